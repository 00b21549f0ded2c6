#include "shell/SceltaOpzioni.h"

#include "base/Stato.h"
#include "link/Coda.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/TabellaMenu.h"
#include "calibration/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/programming/Registrazione.h"
#include "platform/basic/Basic.h"
#include "link/Servizi.h"
#include "shell/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/MDISeqF.h"
#include "shell/Pagine.h"
#include "shell/PassiGuidati.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

namespace cadrix {

namespace {

// The save page over the disabled menu, to go on with (f, o) afterwards.
void salvoPrima(int16_t f, std::optional<int16_t> o) {
    AproSalvataggio(TestoPosto(f), TestoPosto(o));
    AbilitoMenuPrincipale(false);
}

// The memory-read page over the disabled menu; the reply decoder opens the
// chosen window when the read has ended.
void leggoMemoriaPrima() {
    RichiestaLetturaImmagine = 1;
    AproFinestra(QString::fromLatin1(kFinestraLeggoCdx));
    AbilitoMenuPrincipale(false);
}

// The window of option n of function f in place of the menu.
void apro(int16_t f, int16_t n) {
    AproFinestra(FinestraDelMenu(f, n));
    ScaricoMenuPrincipale();
}

// Whether a calibration change must be saved before page n opens.
bool salvataggioNecessario(int16_t n) {
    const auto& p = PagineModificate;
    if (n == kT_TPS || n == kModiLight) {
        for (int16_t i = 0; i < kPagineTaratura; ++i)
            if (i != n && p[static_cast<size_t>(i)]) return true;
        return false;
    }
    return p[kT_TPS] || p[kModiLight] || (p[kT_ParOBD] && n != kT_ParOBD);
}

void programmazione(int16_t n) {
    if (ModoFuoriLinea || !CollegamentoAttivo) return;
    if (n == kOpzioneTaraturaA) {
        PosizioneMenu.Opzione = n;
        AvvioProgrammazione(n);
        return;
    }
    if (IdentificazioneInAttesa) return;
    PosizioneMenu.Opzione = n;
    PassoGuidato = 0;
    ModoGuidato = true;
    AproPassoGuidato(PassoGuidato);
}

void taratura(int16_t n) {
    if (!CollegamentoAttivo) return;
    PosizioneMenu.Opzione = n;
    EvidenzioOpzione(n);
    if (!ImmagineLetta) {
        leggoMemoriaPrima();
        return;
    }
    if (salvataggioNecessario(n) && (!CaratteristicheCentralina.LockHard || FlagEdizione.EdizioneNRK)) {
        salvoPrima(kMessaPunto, n);
        return;
    }
    AproPaginaTaratura(n);
}

void diagnostica(int16_t n) {
    PosizioneMenu.Opzione = n;
    const bool collegato = CollegamentoAttivo;
    switch (n) {
    case kOpzioneVisInf:
        if (collegato) apro(kDiagnostica, n);
        break;
    case kOpzioneTestAttuatori:
        if (ImmagineModificata)
            salvoPrima(kDiagnostica, std::nullopt);
        else if (collegato)
            apro(kDiagnostica, n);
        break;
    case kOpzioneVisualDati:
        if (collegato) apro(kDiagnostica, n);
        break;
    case kOpzioneDiagnostica:
        if (IdentificazioneCentralina.CodiceCalibrazione.trimmed().isEmpty() || !collegato) break;
        if (ImmagineModificata)
            salvoPrima(kDiagnostica, std::nullopt);
        else if (ImmagineLetta)
            apro(kDiagnostica, n);
        else
            leggoMemoriaPrima();
        break;
    default:
        break;
    }
}

// The link for the utilities that need the ECU: chosen again once it is up.
void avvioCollegamentoUtilita() {
    FermoLettura();
    ImpostoTesterPresent();
    TentativiFalliti = 0;
    PossoInviare = true;
    MDISeqF& m = FormMDISeqF();
    m.InvioMessaggio.SetInterval(50);
    m.InvioMessaggio.SetEnabled(true);
}

void utilita(int16_t n) {
    if (n == kOpzioneUpLoad || n == kOpzioneCancECU) {
        if (ModoFuoriLinea) {
            AzzeroCollegamento();
            return;
        }
        if (!CollegamentoAttivo) {
            avvioCollegamentoUtilita();
            return;
        }
        apro(kUtilita, n);
        return;
    }
    // The other utilities work without the ECU.
    AzzeroCollegamento();
    if (n < kOpzioniUtilita) apro(kUtilita, n);
}

}  // namespace

void ScelgoOpzione(int16_t n) {
    const int16_t f = PosizioneMenu.Funzione;
    if (f < 0 || f >= kFunzioniMenu || n < 0 || n >= kOpzioniMenu) return;
    if (!TabellaMenu[f].Opzioni[n].Abilitata) return;
    if (!SoftwareVariatoreScelto.isEmpty()) {
        // A variator software chosen on the RPM page is programmed first.
        ScelgoFunzione(kProgrammazione);
        return;
    }
    switch (f) {
    case kProgrammazione: programmazione(n); break;
    case kMessaPunto: taratura(n); break;
    case kDiagnostica: diagnostica(n); break;
    case kUtilita: utilita(n); break;
    default: break;
    }
}

void AvvioProgrammazione(int16_t opzione) {
    if (opzione == -1) return;
    if (opzione == kOpzioneTaraturaA) {
        AproFinestra(FinestraDelMenu(kProgrammazione, kOpzioneTaraturaA));
    } else if (opzione == kOpzioneGuidata) {
        ModoGuidato = true;
        PassoGuidato = 0;
        AproPassoGuidato(PassoGuidato);
    }
    ScaricoMenuPrincipale();
}

}  // namespace cadrix
