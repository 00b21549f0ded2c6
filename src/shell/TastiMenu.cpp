/*
 * Turns keys pressed in the main menu into choices and carries out the choice of a function and
 * the exit. GestiscoTastiMenu sorts by the shift mask and ends in ScelgoFunzione, ScelgoOpzione or
 * EscoProgramma, the same functions the mouse handlers call. Choosing a function or leaving can
 * first open the save page, with the menu disabled meanwhile. ChiudoProgramma does the final
 * closing.
 */
#include "shell/TastiMenu.h"

#include "base/Edizione.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "link/TabellaMenu.h"
#include "link/Servizi.h"
#include "link/Trama.h"
#include "calibration/Stato.h"
#include "pages/comune/Pagina.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "shell/AbilitazioneMenu.h"
#include "shell/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/MDISeqF.h"
#include "shell/Pagine.h"
#include "shell/Registrazione.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

#include <QCoreApplication>

namespace cadrix {

namespace {

const TestiSezione segnalazione{QLatin1String(kSezioneSegnalazioni)};

// The online title of the main window, the RVK edition's among them.
QString titoloInLinea() {
    return LeggoTestoLingua(QStringLiteral("MDISEQF"), QStringLiteral("CAPTION") + SuffissoTestiEdizione());
}

void tornoInLinea() {
    ModoFuoriLinea = false;
    forms::MsgBox(LeggoTestoLingua(QString::fromLatin1(kFinestraSeqFasato), QStringLiteral("MODALITA.0")),
                  forms::vbOKOnly | forms::vbInformation, segnalazione("TITOLO_1"));
    FormMDISeqF().SetCaption(titoloInLinea());
    AbilitoFunzioni();
}

// Looks for the letter in the caption tags: functions, then exit, then options. The first match
// ends the search even if its key is disabled, so a letter used twice reaches only the earlier
// key. Codes A to Z equal their characters, 65 being "A".
void tastoRapido(SeqFasato& menu, int16_t codice) {
    const QString lettera(QChar(static_cast<char16_t>(codice)));
    for (int16_t f = 0; f < kFunzioniMenu; ++f) {
        if (menu.LabFunzione[f].Tag() != lettera) continue;
        if (menu.Funzione[f].Enabled()) ScelgoFunzione(f);
        return;
    }
    if (menu.LabUscita.Tag() == lettera) {
        EscoProgramma();
        return;
    }
    for (int16_t i = 0; i < kTastiOpzione; ++i) {
        if (menu.LabOpzioni[i].Tag() != lettera) continue;
        if (menu.Opzioni[i].Enabled()) ScelgoOpzione(i);
        return;
    }
}

}  // namespace

void GestiscoTastiMenu(int16_t codice, int16_t maiuscole) {
    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    const int16_t f1 = forms::vbKeyF1;
    // The mask is compared as a whole, so combinations not listed, such as Shift+Ctrl, do nothing.
    switch (maiuscole) {
    case 0:
        if (codice >= f1 && codice < f1 + kFunzioniMenu) {
            const int16_t n = static_cast<int16_t>(codice - f1);
            if (menu->Funzione[n].Enabled()) ScelgoFunzione(n);
        } else if (codice == forms::vbKeyEscape) {
            const int16_t r = forms::MsgBox(segnalazione("SEGNALAZIONE_50"), forms::vbYesNo | forms::vbQuestion,
                                            segnalazione("TITOLO_1"));
            if (r == forms::vbYes) EscoProgramma();
        }
        break;
    case forms::vbShiftMask:
        // F1 to F12 reach options 0 to 11, Shift+F3 being option 2; the last two of the fourteen
        // need the mouse or their Alt letter.
        if (codice >= f1 && codice <= f1 + 11) {
            const int16_t n = static_cast<int16_t>(codice - f1);
            if (menu->Opzioni[n].Enabled()) ScelgoOpzione(n);
        }
        break;
    case forms::vbCtrlMask:
    case forms::vbCtrlMask | forms::vbAltMask:
        if (codice == f1 + 4 && ModoFuoriLinea) tornoInLinea();
        break;
    case forms::vbAltMask:
        if (codice >= forms::vbKeyA && codice <= forms::vbKeyA + 25) tastoRapido(*menu, codice);
        break;
    default:
        break;
    }
}

void ScelgoFunzione(int16_t n) {
    if (n < 0 || n >= kFunzioniMenu || !TabellaMenu[n].Abilitata) return;
    if (ModoFuoriLinea) {
        RiempioOpzioniFuoriLinea(n);
        return;
    }
    // True only on a change of function. Programming and utility always count; the others count
    // only while SoftwareVariatoreScelto has a value.
    const bool controllo = n != PosizioneMenu.Funzione && (n == kProgrammazione || n == kUtilita || !SoftwareVariatoreScelto.isEmpty());
    if (controllo) {
        // Returns before PosizioneMenu changes, so the old function stays current while the save
        // page is open.
        if (ImmagineModificata) {
            AproSalvataggio(TestoPosto(n), TestoPosto(std::nullopt));
            AbilitoMenuPrincipale(false);
            return;
        }
        // Temporary files are kept while an image is read.
        if (!ImmagineLetta) CancelloFileTemporanei();
    }
    PosizioneMenu.Funzione = n;
    PosizioneMenu.Opzione = -1;
    EvidenzioFunzione(n);
    RiempioOpzioni();

    // Starts the link for a function that needs it when none is up. Counters and flags are reset
    // before the InvioMessaggio timer is enabled, so its first tick finds a clean state.
    if (n != kUtilita && !CollegamentoAttivo && !ModoFuoriLinea) {
        SequenzaLettura.Indice = -1;
        ImpostoTesterPresent(100, ParametriCollegamento.Tempo_TP);
        TentativiFalliti = 0;
        PossoInviare = true;
        ImmagineLetta = false;
        MDISeqF& m = FormMDISeqF();
        m.InvioMessaggio.SetInterval(50);
        m.InvioMessaggio.SetEnabled(true);
    }
}

void EscoProgramma() {
    const int16_t f = PosizioneMenu.Funzione;
    // Unsaved changes hold up the exit only online and in these two functions; the save page is
    // told that the destination is the end of the program.
    if (!ModoFuoriLinea && (f == kMessaPunto || f == kDiagnostica) && (ImmagineModificata || DiagnosiModificata)) {
        PosizioneMenu.Opzione = -1;
        AproSalvataggio(TestoPosto(kPostoFine), TestoPosto(std::nullopt));
        AbilitoMenuPrincipale(false);
        return;
    }
    ChiudoProgramma();
}

void ChiudoProgramma() {
    ChiudoTracciaTrama();
    ScaricoMenuPrincipale();
    // Tests the pointer rather than calling FormMDISeqF(), which would build a main window just to
    // close it. The menu, its child, is unloaded before it.
    if (FinestraMDISeqF && FinestraMDISeqF->Loaded()) forms::Unload(*FinestraMDISeqF);
    // A registered TerminoProgramma takes the place of the normal application exit.
    if (Servizi().TerminoProgramma)
        Servizi().TerminoProgramma();
    else
        QCoreApplication::exit(0);
}

}  // namespace cadrix
