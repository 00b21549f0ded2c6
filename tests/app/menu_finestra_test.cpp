// The main menu window: what its load sets, the version text, the layout
// after a resize and the logo's about box.
#include "support/app/Banco.h"

#include "app/Infor.h"
#include "app/Registrazione.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/forms/Keys.h"
#include "platform/system/VersionInfo.h"
#include "shell/Registrazione.h"
#include "shell/Stato.h"

#include <QFile>

namespace cadrix {
namespace {

using test::BancoMenu;

class MenuFinestra : public BancoMenu {};

// Unloads the menu, dirties the shared state as another page might leave it, then checks what a
// fresh load puts back.
TEST_F(MenuFinestra, LoadLeavesALoneTesterPresentAndTheMenuPosition) {
    EXPECT_TRUE(QFile::exists(folder.file(NomeIniCollegamento)));
    ScaricoMenuPrincipale();
    // A leftover frame in the second slot; the load must empty it, or it would stay in the cyclic
    // list beside the tester present request.
    ListaCiclica.Trame[1] = QByteArray("\x82\x11\xF1\x21\xB6", 5);
    ListaCiclica.Intervallo = 250;
    SequenzaLettura.Indice = 4;
    SequenzaLettura.Codici[0] = 310;
    PossoInviare = false;
    PosizioneMenu = {1, 5};
    PaginaAttiva = IdPagina::Serbatoio;
    FormMDISeqF().Segnalazione.SetCaption(QStringLiteral("vecchio"));
    FormMDISeqF().SetEnabled(false);

    CaricoMenuPrincipale();
    EXPECT_EQ(PosizioneMenu.Funzione, 1);
    // The option goes from 5 to -1, no option chosen, while the function is still 1.
    EXPECT_EQ(PosizioneMenu.Opzione, -1);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(SequenzaLettura.Codici[0], -1);
    EXPECT_EQ(ListaCiclica.Indice, 0);
    EXPECT_EQ(ListaCiclica.Trame[0], CostruiscoTrama(QByteArray(1, '\x3E')));
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());
    EXPECT_EQ(ListaCiclica.Intervallo, 500);
    // The time-out follows the link parameters, unlike the interval, which is expected as a fixed
    // 500.
    EXPECT_EQ(ListaCiclica.TimeOut, ParametriCollegamento.Tempo_TP);
    // Loading prepares the list but leaves the sending timer stopped.
    EXPECT_FALSE(FormMDISeqF().InvioMessaggio.Running());
    EXPECT_TRUE(FormMDISeqF().Segnalazione.Caption().isEmpty());
    EXPECT_TRUE(FormMDISeqF().Enabled());
}

TEST_F(MenuFinestra, TitleFollowsModeAndEdition) {
    // One edition and mode, with the key in section MDISEQF whose text the title must show. The
    // same pair of flags, EdizioneKitBRX and EdizioneDiagV1, gives CAPTIONDIAGNOSTIC on line but
    // CAPTIONBRXOFF off line.
    struct Caso {
        void (*edizione)(FlagsEdizione&);
        bool fuoriLinea;
        const char* chiave;
    };
    const Caso casi[] = {
        {[](FlagsEdizione& e) { e.EdizioneRVK = true; }, false, "CAPTION"},
        {[](FlagsEdizione& e) { e.EdizioneRVK = true; }, true, "CAPTIONOFF"},
        {[](FlagsEdizione& e) { e.EdizioneKitBRX = true; e.EdizioneDiagV1 = true; }, false, "CAPTIONDIAGNOSTIC"},
        {[](FlagsEdizione& e) { e.EdizioneKitBRX = true; e.EdizioneDiagV1 = true; }, true, "CAPTIONBRXOFF"},
        {[](FlagsEdizione& e) { e.EdizioneQY = true; }, true, "CAPTIONQYOFF"},
        {[](FlagsEdizione& e) { e.EdizioneDovrani = true; }, false, "CAPTIONDOVRANI"},
    };
    for (const Caso& c : casi) {
        // Cleared each time, or the flags of earlier cases would add up.
        FlagEdizione = {};
        c.edizione(FlagEdizione);
        ModoFuoriLinea = c.fuoriLinea;
        // The title is set during the load, so new flags show only after the menu is unloaded and
        // loaded again.
        ScaricoMenuPrincipale();
        CaricoMenuPrincipale();
        EXPECT_EQ(FormMDISeqF().Caption(), LeggoTestoLingua("MDISEQF", c.chiave)) << c.chiave;
        // A missing key reads as an empty text, so two empty strings would satisfy the comparison
        // above.
        EXPECT_FALSE(FormMDISeqF().Caption().isEmpty());
    }
}

// The minor number is padded to two digits, not cut: 8 becomes 08 and 123 stays whole. Blanks
// around the label and the description are trimmed, then single spaces join the parts.
TEST(MenuVersione, MinorNumberHasTwoDigits) {
    EXPECT_EQ(TestoVersione(" Versione ", 3, 8, 3, " Programma "), "Versione 3.08.3 Programma");
    EXPECT_EQ(TestoVersione("V", 1, 123, 0, "X"), "V 1.23.0 X");
    EXPECT_EQ(TestoVersione("V", 2, 10, 7, ""), "V 2.10.7 ");
}

TEST_F(MenuFinestra, VersionLineInTheLanguageOfTheTexts) {
    // The program's own description, which must not show up in the version line of the other
    // languages.
    const QString italiano = system::Version().FileDescription;
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        ScaricoMenuPrincipale();
        CaricoMenuPrincipale();
        const QString riga = menu().Versione.Caption();
        const QString descrizione = LeggoTestoLingua(kFinestraSeqFasato, "DESCRIZIONE");
        // Without this check an empty description would let the ending test pass on a bare space.
        EXPECT_FALSE(descrizione.isEmpty()) << lingua;
        EXPECT_TRUE(riga.startsWith(LeggoTestoLingua(kFinestraSeqFasato, "VERSIONE") + ' ')) << lingua;
        EXPECT_TRUE(riga.endsWith(' ' + descrizione)) << lingua;
        if (LinguaCorrente != "ITALIANO") {
            EXPECT_FALSE(riga.contains(italiano)) << lingua;
        }
    }
}

// Resize only arms the Ridimensiono timer; the layout is done when it fires, and the timer then
// switches itself off. Fire() stands in for the elapsed interval.
TEST_F(MenuFinestra, ResizeLaysOutOnceAndNotWhileMinimised) {
    SeqFasato& m = menu();
    // A marker: the layout moves the button back to 0, so its position tells whether a layout took
    // place.
    m.Funzione[0].SetLeft(4500);
    m.Resize();
    ASSERT_TRUE(m.Ridimensiono.Enabled());
    m.Ridimensiono.Fire();
    EXPECT_FALSE(m.Ridimensiono.Enabled());
    EXPECT_EQ(m.Funzione[0].Left(), 0);
    EXPECT_TRUE(m.Logo.Visible());
    EXPECT_TRUE(m.Logo.Enabled());
    EXPECT_EQ(m.Logo.Width(), m.Logo.Height());
    EXPECT_EQ(m.Versione.Top(), m.Logo.Top() + m.Logo.Height());
    EXPECT_FALSE(m.fraZLT.Visible());
    const MDISeqF& p = FormMDISeqF();
    EXPECT_EQ(p.Segnalazione1.Left(), p.Segnalazione.Left() + p.Segnalazione.Width() + 15);

    FormMDISeqF().SetWindowState(forms::vbMinimized);
    m.Funzione[0].SetLeft(4500);
    // Armed by hand, so that the minimised check in the timer itself is tested. It must still
    // switch off, but leave the marker at 4500.
    m.Ridimensiono.SetEnabled(true);
    m.Ridimensiono.Fire();
    EXPECT_FALSE(m.Ridimensiono.Enabled());
    EXPECT_EQ(m.Funzione[0].Left(), 4500);
}

TEST_F(MenuFinestra, LogoInDovraniAndServicePanelInZlt) {
    FlagEdizione = {};
    FlagEdizione.EdizioneDovrani = true;
    FlagEdizione.EdizioneZLT = true;
    // Applies the new flags at once, without going through the resize timer.
    RidisegnoMenu();
    SeqFasato& m = menu();
    // The logo is a wide strip here, not a square: at a width of 3000 the height should be 690,
    // give or take 15.
    EXPECT_NEAR(m.Logo.Height(), m.Logo.Width() * 0.23, 15);
    EXPECT_TRUE(m.fraZLT.Visible());
    EXPECT_TRUE(m.fraZLT.Enabled());
    // The bottom edge of the panel meets the top edge of the logo, with no gap or overlap.
    EXPECT_EQ(m.fraZLT.Top() + m.fraZLT.Height(), m.Logo.Top());
}

TEST_F(MenuFinestra, LogoOpensTheAboutBoxOverTheDisabledMenu) {
    SeqFasato& m = menu();
    m.Logo.Click();
    forms::Form* infor = aperta(kFinestraInfor);
    ASSERT_NE(infor, nullptr);
    EXPECT_FALSE(m.Enabled());
    // The box lies over the menu without replacing it as the main menu.
    EXPECT_EQ(MenuPrincipale(), &m);
    // The lookup returns a plain form, and the OK handler belongs to Infor.
    auto* about = dynamic_cast<Infor*>(infor);
    ASSERT_NE(about, nullptr);
    about->cmdOK_Click();
    EXPECT_EQ(aperta(kFinestraInfor), nullptr);
    EXPECT_TRUE(m.Enabled());
}

TEST_F(MenuFinestra, KeysReachTheMenuThroughKeyPreview) {
    // The key is F2, sent to the form and not to a control on it; it selects function index 1.
    forms::PressKey(menu(), forms::vbKeyF1 + 1);
    EXPECT_EQ(PosizioneMenu.Funzione, 1);
}

}  // namespace
}  // namespace cadrix
