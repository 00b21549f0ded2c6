// Page placement, opening and closing, the working-image files, and the
// guided session's steps.
#include "support/app/Banco.h"

#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Coda.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/autocal/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/Registrazione.h"
#include "platform/basic/Basic.h"
#include "pages/programming/Stato.h"
#include "replies/Stato.h"
#include "shell/Finestre.h"
#include "shell/Pagine.h"
#include "shell/PassiGuidati.h"
#include "shell/SceltaOpzioni.h"
#include "link/Registro.h"
#include "support/app/Segnaposto.h"
#include "shell/Stato.h"
#include "support/app/SegnapostiSalva.h"

#include <QFile>

namespace cadrix {
namespace {

using test::BancoMenu;

// Opens, places and closes pages through the menu and walks a guided session from its first step
// to its last. Placeholder pages take the place of the real ones where a test only needs something
// to open, click and leave, and the window registry decides which opener a name leads to. Opening
// a page unloads the menu and closing it brings the menu back, so tests that open several pages
// reload the menu in between. The plain tests cover the text and step-list functions, which need
// no window.
class MenuPagine : public BancoMenu {
protected:
    // The walk goes through placeholder pages: the start and installation
    // pages' own windows and the save page are replaced by their placeholders.
    void SetUp() override {
        // Has to run before the registrations below: they reuse names that are already taken, and
        // the last opener registered under a name is the one used.
        BancoMenu::SetUp();
        test::RegistroSegnaposti();
        // The page number is given twice, to the placeholder and to the registry entry, and the
        // two must agree. The opener captures nothing, so it does not depend on the fixture
        // staying alive.
        RegistroFinestra(QString::fromLatin1(kFinestraInizioTunnel), {.Apri = [] {
                                                               AproSegnaposto(QString::fromLatin1(kFinestraInizioTunnel),
                                                                              Segnaposto::Tipo::Pagina, IdPagina::InizioTunnel);
                                                           },
                                                           .Pagina = IdPagina::InizioTunnel});
        RegistroFinestra(QString::fromLatin1(kFinestraT_Impianto), {.Apri = [] {
                                                             AproSegnaposto(QString::fromLatin1(kFinestraT_Impianto),
                                                                            Segnaposto::Tipo::Pagina, IdPagina::T_Impianto);
                                                         },
                                                         .Pagina = IdPagina::T_Impianto});
    }
    // The guided step's placeholder page now open.
    Segnaposto* passoAperto() {
        // A negative step marks a placeholder opened outside the guided session, and hidden pages
        // are passed over as well. The first match in the list of forms is returned.
        for (forms::Form* f : forms::Forms())
            if (auto* s = dynamic_cast<Segnaposto*>(f); s && s->Visible() && s->Passo() >= 0) return s;
        return nullptr;
    }
};

TEST_F(MenuPagine, PagesFillTheClientAreaAboveTheStatusBar) {
    forms::Form pagina(QStringLiteral("Prova"), forms::FormKind::MdiChild);
    pagina.Show();
    const MDISeqF& m = FormMDISeqF();
    PosizionoPagina(pagina, 0);
    EXPECT_EQ(pagina.Left(), 0);
    EXPECT_EQ(pagina.Top(), 0);
    // The page is 80 twips narrower than the status bar and ends 100 above it: with a bar 12000
    // wide whose top is at 8000, that makes a page of 11920 by 7900.
    EXPECT_NEAR(pagina.Width(), m.BoxMessaggi.Width() - 80, 15);
    const int32_t alta = pagina.Height();
    EXPECT_NEAR(alta, m.BoxMessaggi.Top() - 100, 15);
    // The second argument is taken away from the height, so -300 makes the page 300 twips taller.
    PosizionoPagina(pagina, -300);
    EXPECT_EQ(pagina.Height() - alta, 300);
    // The form is a local object, so it is unloaded before it goes out of scope.
    forms::Unload(pagina);
}

TEST_F(MenuPagine, ClosingAPageCancelsRequestsAndBringsTheMenuBack) {
    collegato();
    ImmagineLetta = true;
    PosizioneMenu.Funzione = 1;
    ScelgoOpzione(kSerbatoio);
    forms::Form* pagina = aperta(kFinestraSerbatoio);
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Serbatoio);
    // From here on, requests, sequences and counts get values that look busy, so the empty and -1
    // values found after closing can only come from ChiudoPagina.
    RichiestaSingola.Messaggio = QByteArray("\x21\xB6", 2);
    SequenzaLettura.Indice = 2;
    SequenzaScrittura.Indice = 1;
    RichiestaCommutazione = 1;
    ErroriMemorizzati = 3;
    ErroriMemorizzatiPrecedenti = 3;
    DirezioneGuidata = true;
    FormMDISeqF().InvioMessaggio.SetEnabled(true);

    ChiudoPagina(*pagina, false);
    EXPECT_EQ(aperta(kFinestraSerbatoio), nullptr);
    ASSERT_NE(MenuPrincipale(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
    // The menu returns to the function the page was opened from, not to its initial state.
    EXPECT_EQ(PosizioneMenu.Funzione, 1);
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    EXPECT_EQ(RichiestaCommutazione, -1);
    EXPECT_EQ(ErroriMemorizzati, -1);
    EXPECT_EQ(ErroriMemorizzatiPrecedenti, -1);
    EXPECT_FALSE(DirezioneGuidata);
    EXPECT_TRUE(FormMDISeqF().InvioMessaggio.Enabled());  // the link is left alone
}

TEST_F(MenuPagine, OnlyThirteenCalibrationPagesOpenByNumber) {
    for (int16_t i = 0; i < kPagineTaratura; ++i) {
        // The menu is brought back on each pass because opening the previous page unloaded it, and
        // the check below needs a menu that can disappear.
        CaricoMenuPrincipale();
        AproPaginaTaratura(i);
        EXPECT_NE(aperta(FinestraDelMenu(kMessaPunto, i)), nullptr) << i;
        EXPECT_EQ(MenuPrincipale(), nullptr);
    }
    CaricoMenuPrincipale();
    const size_t prima = forms::Forms().size();
    // 13 is the first number past the end and -1 the first below the start. Both must leave the
    // menu and the number of open windows as they were.
    AproPaginaTaratura(13);
    AproPaginaTaratura(-1);
    EXPECT_NE(MenuPrincipale(), nullptr);
    EXPECT_EQ(forms::Forms().size(), prima);
}

TEST_F(MenuPagine, TemporaryFilesGoWithTheImageFlags) {
    // Names in mixed case, because files must be found whichever case they were written in, even
    // where the file system tells the cases apart. ALTRO.TMP shows that deletion goes by name and
    // not by extension.
    folder.write("MAP_VAR.tmp", "x");
    folder.write("cdxmappa.tmp", "x");
    folder.write("CDXDIAGNOSI.TMP", "x");
    folder.write("ALTRO.TMP", "x");
    ImmagineLetta = ImmagineModificata = DiagnosiModificata = true;
    CancelloFileTemporanei();
    for (const char* f : {"MAP_VAR.tmp", "cdxmappa.tmp", "CDXDIAGNOSI.TMP"}) EXPECT_FALSE(QFile::exists(folder.file(f))) << f;
    EXPECT_TRUE(QFile::exists(folder.file("ALTRO.TMP")));
    EXPECT_FALSE(ImmagineLetta || ImmagineModificata || DiagnosiModificata);
    CancelloFileTemporanei();  // nothing left to delete
}

TEST(MenuRapporto, OffsetOverMultiplier) {
    struct Caso {
        double m, q;
        const char* testo;
    };
    // The result is q / m without its sign: -1 / 2 shows as 0.500 and 1 / -4 as 0.250. Dashes
    // appear when m is zero and also when the quotient overflows, as 1e300 / 1e-320 does.
    const Caso casi[] = {{2, -1, "0.500"}, {0, 5, "--------"}, {-4, 1, "0.250"}, {1e-320, 1e300, "--------"}};
    // Fixed so that the expected texts do not depend on the regional settings of the machine. It
    // is global, so the end of the test replaces it with a null character.
    basic::SetDecimalSeparator('.');
    for (const Caso& c : casi) {
        ParametriCalibrazioneGas.M.Valore = c.m;
        ParametriCalibrazioneGas.Q.Valore = c.q;
        EXPECT_EQ(FormattoRapporto(), c.testo);
    }
    basic::SetDecimalSeparator(QChar());
}

TEST(MenuPassi, StepListFollowsTheInstallation) {
    struct Caso {
        double sensori, giri, impianto;
        std::vector<int16_t> passi;
    };
    // In these rows step 2 needs both 0x20 and 0x02 in the sensor word, step 3 a speed source
    // other than zero, and step 5 the bit 0x08 of the installation word. In the last row 33.6
    // rounds to 34, which is 0x22, and 7.6 to 8, while cutting the decimals would give 33 and 7
    // and lose steps 2 and 5. The source is not rounded: 0.4 still brings in step 3.
    const Caso casi[] = {
        {0x22, 1, 0x08, {0, 1, 2, 3, 5, 6, 7, 8, 9}}, {0x22, 2, 0, {0, 1, 2, 3, 6, 7, 8, 9}},
        {0, 1, 0x08, {0, 1, 3, 5, 6, 7, 8, 9}},       {0x20, 1, 0, {0, 1, 3, 6, 7, 8, 9}},
        {0x23, 0, 0x0F, {0, 1, 2, 5, 6, 7, 8, 9}},    {0x22, 0, 0x07, {0, 1, 2, 6, 7, 8, 9}},
        {0x02, 0, 0x08, {0, 1, 5, 6, 7, 8, 9}},       {0, 0, 0, {0, 1, 6, 7, 8, 9}},
        {33.6, 0.4, 7.6, {0, 1, 2, 3, 5, 6, 7, 8, 9}},  // words rounded before their bits are read
    };
    for (const Caso& c : casi) {
        ConfigurazioneSensori.Valore = c.sensori;
        ParametriImpianto.SorgenteGiri.Valore = c.giri;
        ConfigurazioneImpianto.Valore = c.impianto;
        EXPECT_EQ(ElencoPassiGuidati(2), c.passi) << c.sensori << " " << c.giri << " " << c.impianto;
        // With 1 the list is the same two steps, whatever the installation.
        EXPECT_EQ(ElencoPassiGuidati(1), (std::vector<int16_t>{0, 1}));
    }
}

TEST(MenuPassi, PlaceholdersTakeTheStepAndTheCount) {
    PassoGuidato = 2;
    NumeroPassiGuidati = 9;
    // The step is counted from zero and shown from one, so 2 becomes 3. Only the first xx and the
    // first yy are replaced, and capitals are left alone.
    EXPECT_EQ(SostituiscoSegnapostiPasso("Passo xx di yy (xx, yy) XX"), "Passo 3 di 9 (xx, yy) XX");
    EXPECT_EQ(SostituiscoSegnapostiPasso("nessuno"), "nessuno");
    EXPECT_EQ(SostituiscoSegnapostiPasso("yyxx"), "93");
    // There is no fixture here to restore these globals, so they are put back by hand for the
    // tests that follow.
    PassoGuidato = 0;
    NumeroPassiGuidati = 0;
}

TEST_F(MenuPagine, TheGuidedSessionWalksItsStepsAndEndsAtTheMenu) {
    // The walk goes through the steps' placeholders, whichever pages are built
    // (the bench registers every module afresh at the end); the save steps
    // keep their placeholder openers.
    AzzeroRegistroFinestre();
    test::RegistroSegnapostiPagine();
    test::RegistroSegnaposti();
    // 0x22 with no speed source and an empty installation word gives the steps 0, 1, 2, 6, 7, 8,
    // 9: seven pages, without 3 and 5.
    ConfigurazioneSensori.Valore = 0x22;
    ParametriImpianto.SorgenteGiri.Valore = 0;
    ConfigurazioneImpianto.Valore = 0;
    PercorsoUltimoSalvataggio = QStringLiteral("C:\\P\\MAPPE\\FIAT\\PUNTO\\ECU\\PRIMA");
    collegato();
    PosizioneMenu.Funzione = 0;
    ScelgoOpzione(1);

    // The save page occurs twice under one name. Only the step number and the page code, 6 and
    // then 8, tell the two apart.
    const char* attese[] = {kFinestraInizioTunnel, kFinestraT_Impianto, kFinestraT_MAP, kFinestraSalvaCDX, kFinestraT_TPS, kFinestraSalvaCDX, kFinestraFineTunnel};
    const int16_t codici[] = {0, 1, 2, 6, 7, 8, 9};
    for (int p = 0; p < 7; ++p) {
        Segnaposto* s = passoAperto();
        ASSERT_NE(s, nullptr) << p;
        EXPECT_EQ(s->Name(), attese[p]);
        // Passo() is the place in the list, while CodicePaginaPasso is the page's code: place 3
        // holds code 6.
        EXPECT_EQ(s->Passo(), p);
        EXPECT_EQ(CodicePaginaPasso, codici[p]);
        EXPECT_EQ(MenuPrincipale(), nullptr);
        if (codici[p] == 8) {
            EXPECT_TRUE(s->Dettaglio.Caption().contains(PercorsoUltimoSalvataggio));
        }
        if (p == 2) {  // one step back and forward again
            s->Indietro.Click();
            EXPECT_EQ(passoAperto()->Name(), kFinestraT_Impianto);
            EXPECT_FALSE(DirezioneGuidata);
            passoAperto()->Avanti.Click();
            // Going back and forward closed the page s pointed to, so the pointer is fetched again
            // before it is used below.
            s = passoAperto();
        }
        // On the last step the same key ends the session, which is what the checks after the loop
        // rely on.
        s->Avanti.Click();
    }
    EXPECT_FALSE(ModoGuidato);
    EXPECT_NE(MenuPrincipale(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
}

TEST_F(MenuPagine, AStepOutsideTheListBringsTheMenuBack) {
    ModoGuidato = true;
    // The menu is unloaded first, so finding one afterwards proves that the failed step brought it
    // back.
    ScaricoMenuPrincipale();
    int16_t passo = 12;
    AproPassoGuidato(passo);
    EXPECT_FALSE(ModoGuidato);
    EXPECT_NE(MenuPrincipale(), nullptr);
}

TEST_F(MenuPagine, LeavingAGuidedPageAbandonsTheSession) {
    collegato();
    PosizioneMenu.Funzione = 0;
    ScelgoOpzione(1);
    // One step forward first, so that the session is left from the middle and not from its opening
    // page.
    passoAperto()->Avanti.Click();
    Segnaposto* s = passoAperto();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name(), kFinestraT_Impianto);
    s->Esci.Click();
    EXPECT_FALSE(ModoGuidato);
    EXPECT_NE(MenuPrincipale(), nullptr);
}

}  // namespace
}  // namespace cadrix
