// ProseguoSessione: once the session is up, the flow that asked for the link
// goes on by the open page and the request code that survived the re-link.
#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Identificazione.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <functional>
#include <utility>

namespace cadrix {
namespace {

const RecordServizi& s() { return Servizi(); }

// 0x27 0x01 at once; TimeOutReq keeps the interval of the request that led here.
void invioRichiestaSeme() {
    ByteInviatiProgrammazione = 0;
    InvioDiretto(QByteArray("\x27\x01", 2));
}

// The seed is asked again at most three times in a row (a delivered seed
// starts the count again); the fourth time nothing is sent and the flow ends
// as a final refusal of the security access.
bool possoRichiedereSeme() {
    if (RichiesteSemeRipetute < kRichiesteSemeMassime) {
        ++RichiesteSemeRipetute;
        return true;
    }
    const int16_t codice = CodiceAtteso;
    RichiesteSemeRipetute = 0;
    CodiceAtteso = -1;
    ImpostoPuntatore(forms::vbDefault);
    AbilitoFinestraAttiva(true);
    Servizio(s().SemeNegato, codice);
    return false;
}

// The page is disabled while its flow waits for the ECU.
void attesaAccesso() {
    PossoInviare = false;
    AbilitoFinestraAttiva(false);
}

void menuPrincipale() {
    CodiceAtteso = codice::Nessuno;
    PosizioneMenu.Opzione = -1;
    Servizio(s().DisegnoFunzioni);
    Servizio(s().RiempioOpzioni);
}

// The flow that asked for the link, by the open page and the surviving code.
void proseguoFlusso() {
    if (const VoceFinestra* v = PaginaAperta(); v && v->Prosecuzione) {
        v->Prosecuzione();
        return;
    }
    if (PaginaAttiva == IdPagina::Menu) {
        menuPrincipale();
        return;
    }
    // An open page with no flow of its own to resume: the link's set-up
    // codes are answered, nothing is awaited any more.
    if (!CodiceDiFlusso(CodiceAtteso)) CodiceAtteso = codice::Nessuno;
}

}  // namespace

bool PossoRichiedereSeme() { return possoRichiedereSeme(); }
void InvioRichiestaSeme() { invioRichiestaSeme(); }
void AttesaAccesso() { attesaAccesso(); }

bool RichiedoSeme(const std::function<void()>& prima) {
    if (!possoRichiedereSeme()) return false;
    attesaAccesso();
    prima();
    invioRichiestaSeme();
    return true;
}

void ProseguoSessione() {
    PossoInviare = true;
    proseguoFlusso();
    // An exit answered while the link was down writes now, its frames built
    // for the ECU linked and identified.
    if (std::function<void()> uscita = std::exchange(UscitaInAttesa(), {})) uscita();
    // The open page has taken in the ECU now connected (another ECU noticed
    // and acted on): the next link is compared with this one.
    RicordoCentralinaPrecedente();
}

void ProseguoCollegamento() {
    if (!PaginaInterrogaIdentificazione()) return ProseguoSessione();
    if (std::function<void()> uscita = std::exchange(UscitaInAttesa(), {})) uscita();
}

}  // namespace cadrix
