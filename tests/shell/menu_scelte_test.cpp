// Menu keys and hot keys: function keys, option keys, the exit and its save
// page, the link start of a function, the hot letters and Ctrl+F5.
#include "support/app/Banco.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/archive/Registrazione.h"
#include "pages/guided/Stato.h"
#include "pages/livedata/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Keys.h"
#include "shell/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/Registrazione.h"
#include "support/app/Segnaposto.h"
#include "shell/Stato.h"
#include "support/app/SegnapostiSalva.h"
#include "shell/TastiMenu.h"

namespace cadrix {
namespace {

using test::BancoMenu;

// Sends key codes and clicks to the main menu and checks which function, page or exit they lead
// to. A key press goes through GestiscoTastiMenu, which looks at the modifiers and at whether the
// menu's own key is enabled; choosing a function then goes through ScelgoFunzione, which may show
// the save page, delete the working images or start the link. The tests steer these choices
// through shared globals, so the flags and the menu position must be set just before the call. The
// bench supplies the answers to message boxes and counts the program's ends.
constexpr int16_t F1 = forms::vbKeyF1;

class MenuScelte : public BancoMenu {
protected:
    // The menu's rules against the save page's placeholder openers (the page
    // itself is tested with the programming library).
    void SetUp() override {
        BancoMenu::SetUp();
        test::RegistroSegnaposti();
    }
};

TEST_F(MenuScelte, FunctionKeysChooseFunctionsWhoseKeyIsEnabled) {
    SeqFasato& m = menu();
    for (int16_t n = 0; n < 4; ++n) {
        // Function key codes are consecutive, so F1 + n stands for function n.
        GestiscoTastiMenu(F1 + n, 0);
        EXPECT_EQ(PosizioneMenu.Funzione, n);
    }
    m.Funzione[1].SetEnabled(false);
    GestiscoTastiMenu(F1 + 1, 0);
    // Still 3, the last function chosen by the loop: a disabled key leaves the position where it
    // was.
    EXPECT_EQ(PosizioneMenu.Funzione, 3);
    TabellaMenu[2].Abilitata = false;  // the table is checked too, by mouse as well
    m.LabFunzione[2].Click();
    EXPECT_EQ(PosizioneMenu.Funzione, 3);
    // If the modifiers were ignored, either call would choose function 0 and the position would no
    // longer be 3.
    GestiscoTastiMenu(F1, forms::vbShiftMask | forms::vbCtrlMask);
    GestiscoTastiMenu(F1, forms::vbAltMask);
    EXPECT_EQ(PosizioneMenu.Funzione, 3);
}

TEST_F(MenuScelte, ShiftFKeysChooseOptionsUpToTwelve) {
    ScelgoFunzione(3);
    MenuPrincipale()->Opzioni[8].SetEnabled(false);
    // Codes count from F1, so F1 + 8 is Shift+F9 and means option 8, whose key has just been
    // disabled.
    GestiscoTastiMenu(F1 + 8, forms::vbShiftMask);
    EXPECT_EQ(aperta(kFinestraArchMappe), nullptr);
    GestiscoTastiMenu(F1 + 12, forms::vbShiftMask);  // there is no F13 option key
    EXPECT_NE(MenuPrincipale(), nullptr);
    // A valid key after two refused ones: the menu still responds, and the page that opens takes
    // its place.
    GestiscoTastiMenu(F1 + 9, forms::vbShiftMask);
    EXPECT_NE(aperta(kFinestraArchAcq), nullptr);
    EXPECT_EQ(MenuPrincipale(), nullptr);
}

TEST_F(MenuScelte, EscAsksWhileTheExitKeyAndItsLetterLeaveAtOnce) {
    // The bench answers No until the test changes risposta, so this first Esc asks and the program
    // stays open.
    GestiscoTastiMenu(forms::vbKeyEscape, 0);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0].testo, LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_50"));
    EXPECT_EQ(messaggi[0].titolo, LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"));
    EXPECT_EQ(messaggi[0].pulsanti, forms::vbYesNo | forms::vbQuestion);
    EXPECT_EQ(terminato, 0);
    EXPECT_NE(MenuPrincipale(), nullptr);

    risposta = forms::vbYes;
    GestiscoTastiMenu(forms::vbKeyEscape, 0);
    EXPECT_EQ(terminato, 1);
    EXPECT_EQ(MenuPrincipale(), nullptr);
    EXPECT_FALSE(FormMDISeqF().Loaded());

    // The exit before this one unloaded the window together with the menu, so both are loaded
    // again for the next way out.
    FormMDISeqF().Show();
    menu().Uscita.Click();
    EXPECT_EQ(terminato, 2);
    FormMDISeqF().Show();
    RidisegnoMenu();
    GestiscoTastiMenu(forms::vbKeyA + ('U' - 'A'), forms::vbAltMask);
    EXPECT_EQ(terminato, 3);
    // Still the two questions asked by Esc: neither the exit key nor its letter added another.
    EXPECT_EQ(messaggi.size(), 2u);
}

TEST_F(MenuScelte, ExitShowsTheSavePageFirstOnlyForAChangedCalibrationOnline) {
    struct Caso {
        int16_t funzione;
        bool fuoriLinea, immagine, diagnosi;
        bool salva;
    };
    // Online, function 1 stops for a changed image and function 2 for changed diagnostics.
    // Functions 0 and 3 leave at once even with changes pending, and so does function 1 when
    // offline.
    const Caso casi[] = {
        {1, false, true, false, true},  {2, false, false, true, true}, {0, false, true, true, false},
        {3, false, true, false, false}, {1, true, true, true, false},  {2, false, false, false, false},
    };
    for (const Caso& c : casi) {
        // The rows undo one another's effects: an exit unloads the window, while a save page
        // leaves the menu disabled. Both are put right before the next row.
        if (!FormMDISeqF().Loaded()) FormMDISeqF().Show();
        if (MenuPrincipale()) MenuPrincipale()->SetEnabled(true);
        RilascioIstanze();
        // The count runs on through the rows, so each row is compared with the value it started
        // from.
        const int prima = terminato;
        PosizioneMenu = {c.funzione, 4};
        ModoFuoriLinea = c.fuoriLinea;
        ImmagineModificata = c.immagine;
        DiagnosiModificata = c.diagnosi;
        EscoProgramma();
        if (c.salva) {
            // LabMenu tells the save page what was asked for: 99 is the exit, while a change of
            // function leaves that function's number there.
            EXPECT_EQ(labMenu(), "99");
            EXPECT_EQ(PosizioneMenu.Opzione, -1);
            ASSERT_NE(MenuPrincipale(), nullptr);
            EXPECT_FALSE(MenuPrincipale()->Enabled());
            EXPECT_EQ(terminato, prima);
        } else {
            EXPECT_EQ(terminato, prima + 1) << c.funzione;
            EXPECT_EQ(aperta(kFinestraSalvaCDX), nullptr);
        }
    }
}

TEST_F(MenuScelte, ChangingFunctionOffersTheSavePageWhenTheImageWasChanged) {
    struct Caso {
        int16_t corrente, scelta;
        bool variatore;
        const char* labMenu;  // nullptr: no save page
    };
    // Leaving function 1 with a changed image brings up the save page. Going from function 0 to 1
    // does so only when a variator software has been chosen.
    const Caso casi[] = {
        {1, 0, false, "0"},  {1, 3, false, "3"},     {0, 1, false, nullptr},
        {0, 1, true, "1"},   {3, 2, true, "2"},      {0, 0, false, nullptr},
    };
    for (const Caso& c : casi) {
        RilascioIstanze();
        menu().SetEnabled(true);
        // The starting function is written directly, because choosing it through ScelgoFunzione
        // could bring up the save page too early.
        PosizioneMenu = {c.corrente, -1};
        SoftwareVariatoreScelto = c.variatore ? QStringLiteral("VAR.S19") : QString();
        ImmagineModificata = true;
        ImmagineLetta = true;
        // With the link marked active, the choice does not start it, so the row tests only the
        // question of saving.
        CollegamentoAttivo = true;
        ScelgoFunzione(c.scelta);
        if (c.labMenu) {
            ASSERT_EQ(labMenu(), c.labMenu);
            // An empty option means that a whole function was asked for and not one of its
            // options.
            EXPECT_EQ(dynamic_cast<Segnaposto*>(aperta(kFinestraSalvaCDX))->OpzMenu.Caption(), "");
            EXPECT_FALSE(menu().Enabled());
            // The position stays on the current function while the save page is open; the move is
            // still pending.
            EXPECT_EQ(PosizioneMenu.Funzione, c.corrente);
        } else {
            EXPECT_EQ(aperta(kFinestraSalvaCDX), nullptr);
            EXPECT_EQ(PosizioneMenu.Funzione, c.scelta);
        }
    }
}

TEST_F(MenuScelte, LeavingWithAnUnchangedUnreadImageDeletesTheWorkingImages) {
    folder.write("CDXMAPPA.TMP", "0001\r\n");
    PosizioneMenu = {1, -1};
    ImmagineModificata = false;
    ImmagineLetta = true;
    // The first change of function keeps the file because the image counts as read. Once that flag
    // is cleared, the next change deletes it.
    ScelgoFunzione(3);
    EXPECT_TRUE(QFile::exists(folder.file("CDXMAPPA.TMP")));
    ImmagineLetta = false;
    ScelgoFunzione(0);
    EXPECT_FALSE(QFile::exists(folder.file("CDXMAPPA.TMP")));
}

TEST_F(MenuScelte, FunctionsThatNeedTheEcuStartTheLinkOnce) {
    MDISeqF& p = FormMDISeqF();
    // 321 is an easy value to recognise again in the list's timeout. The failures, the read flag
    // and the read index are leftovers of an earlier session that starting the link must clear.
    ParametriCollegamento.Tempo_TP = 321;
    TentativiFalliti = 4;
    ImmagineLetta = true;
    SequenzaLettura.Indice = 3;
    ScelgoFunzione(3);
    // Function 3 works without the unit, so choosing it leaves the sending timer off.
    EXPECT_FALSE(p.InvioMessaggio.Enabled());

    ScelgoFunzione(1);
    EXPECT_TRUE(p.InvioMessaggio.Enabled());
    EXPECT_EQ(p.InvioMessaggio.Interval(), 50);
    EXPECT_EQ(ListaCiclica.Intervallo, 100);
    EXPECT_EQ(ListaCiclica.TimeOut, 321);
    // The list starts with a frame built from this single byte, so the expected value is made with
    // the same builder and not written out.
    EXPECT_EQ(ListaCiclica.Trame[0], CostruiscoTrama(QByteArray(1, '\x3E')));
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(TentativiFalliti, 0);
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(ImmagineLetta);

    // Linked: nothing is restarted.
    p.InvioMessaggio.SetEnabled(false);
    CollegamentoAttivo = true;
    // Differs from the 100 that a start would write, so a restart of the link would show here as
    // well as in the timer.
    ListaCiclica.Intervallo = 250;
    ScelgoFunzione(2);
    EXPECT_FALSE(p.InvioMessaggio.Enabled());
    EXPECT_EQ(ListaCiclica.Intervallo, 250);

    // Offline: the offline options, no link and no menu position.
    CollegamentoAttivo = false;
    ModoFuoriLinea = true;
    PosizioneMenu = {2, 1};
    ScelgoFunzione(0);
    EXPECT_FALSE(p.InvioMessaggio.Enabled());
    // Function 0 has no offline options, so the position stays at {2, 1} instead of moving to the
    // function asked for.
    EXPECT_EQ(PosizioneMenu.Funzione, 2);
}

TEST_F(MenuScelte, HotLettersPickTheFirstMatchFunctionsFirst) {
    SeqFasato& m = menu();
    CollegamentoAttivo = true;
    ScelgoFunzione(2);
    const int16_t alt = forms::vbAltMask;
    auto lettera = [](char c) { return static_cast<int16_t>(forms::vbKeyA + (c - 'A')); };

    // One letter is put on two functions, the exit and an option. The search takes functions first
    // and the lowest index among them, so function 1 wins and nothing else reacts.
    m.LabFunzione[1].SetTag("X");
    m.LabFunzione[3].SetTag("X");
    m.LabUscita.SetTag("X");
    m.LabOpzioni[0].SetTag("X");
    GestiscoTastiMenu(lettera('X'), alt);
    EXPECT_EQ(PosizioneMenu.Funzione, 1);
    EXPECT_EQ(terminato, 0);

    // A disabled function key ends the search: neither the exit nor an option.
    m.Funzione[1].SetEnabled(false);
    // Put back to 2, because the position was already 1 and a wrongly accepted key would not have
    // shown.
    PosizioneMenu.Funzione = 2;
    GestiscoTastiMenu(lettera('X'), alt);
    EXPECT_EQ(PosizioneMenu.Funzione, 2);
    EXPECT_EQ(terminato, 0);

    // Option letters: the first label with the letter, when its key is enabled.
    RiempioOpzioni();
    // Two options share the letter and the first of them is disabled. The search stops at that
    // first label and does not go on to the enabled one.
    m.LabOpzioni[0].SetTag("Q");
    m.LabOpzioni[2].SetTag("Q");
    m.Opzioni[0].SetEnabled(false);
    GestiscoTastiMenu(lettera('Q'), alt);
    EXPECT_EQ(aperta(kFinestraVisualDati), nullptr);
    // With its tag empty, label 0 no longer matches, so the same letter now reaches option 2 and
    // opens its page.
    m.LabOpzioni[0].SetTag("");
    GestiscoTastiMenu(lettera('Q'), alt);
    EXPECT_NE(aperta(kFinestraVisualDati), nullptr);
}

TEST_F(MenuScelte, CtrlF5LeavesOfflineModeOnce) {
    // The flags are cleared before one is set, so that RVK alone decides the caption expected at
    // the end.
    FlagEdizione = {};
    FlagEdizione.EdizioneRVK = true;
    // Any H392 code would keep the function keys disabled even online, so the test uses a
    // different unit.
    IdentificazioneCentralina.CodiceHardware = QStringLiteral("H0123456789012");
    SeqFasato& m = menu();
    // Disabled by hand, as it would be offline; finding it enabled at the end shows that leaving
    // the mode worked the keys out again.
    m.Funzione[0].SetEnabled(false);

    GestiscoTastiMenu(F1 + 4, forms::vbCtrlMask);  // online: ignored
    EXPECT_TRUE(messaggi.empty());

    ModoFuoriLinea = true;
    // Shift cancels the shortcut, while Alt held with Ctrl, as in the next call, does not.
    GestiscoTastiMenu(F1 + 4, forms::vbCtrlMask | forms::vbShiftMask);
    EXPECT_TRUE(ModoFuoriLinea);
    GestiscoTastiMenu(F1 + 4, forms::vbCtrlMask | forms::vbAltMask);
    EXPECT_FALSE(ModoFuoriLinea);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0].testo, LeggoTestoLingua(kFinestraSeqFasato, "MODALITA.0"));
    EXPECT_EQ(messaggi[0].pulsanti, forms::vbOKOnly | forms::vbInformation);
    EXPECT_EQ(FormMDISeqF().Caption(), LeggoTestoLingua("MDISEQF", "CAPTIONRVK"));
    EXPECT_TRUE(m.Funzione[0].Enabled());
    // Leaving offline mode is a switch like the others, so it also clears the chosen function.
    EXPECT_EQ(PosizioneMenu.Funzione, -1);
}

}  // namespace
}  // namespace cadrix
