#include "pages/diagnostics/Registrazione.h"

#include "base/Stato.h"
#include "calibration/BlocchiImpianto.h"
#include "calibration/RisposteBlocchi.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/diagnostics/Diagnostica.h"
#include "pages/diagnostics/TestAttuatori.h"
#include "pages/diagnostics/RigheTestAttuatori.h"
#include "pages/diagnostics/VisInf.h"
#include "platform/forms/Form.h"
#include "replies/Passi.h"

namespace cadrix {

namespace {

// A final refusal under the diagnostics page's codes, or of the security step
// of its "Bloc Diag": the page usable again.
void paginaUsabile() { risposte::Abilito(kFinestraDiagnostica); }

// The installation block under the page's read: the sensors' characteristics,
// then the fault list's read. Under another code only the scheduler is freed.
bool bloccoC5(const Risposta& r) {
    risposte::Fermo();
    if (CodiceAtteso != codice::LetturaDiagnostica) {
        PossoInviare = true;
        return true;
    }
    if (!DecodificoBloccoC5(r)) return false;
    Servizio(Servizi().CaricoCaratteristicheSensori);
    risposte::Pausa();
    if (InvioProssimaRichiesta(SequenzaLettura)) return true;
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = codice::Nessuno;
    SequenzaLettura.Indice = -1;
    AbilitoPaginaAperta();
    PossoInviare = true;
    return true;
}

}  // namespace

void RegistroPagineDiagnostica() {
    RegistroFinestra(QString::fromLatin1(kFinestraDiagnostica), {.Apri = [] { MostroDiagnostica(); },
                                                     .TimeOut = &TimeOutDiagnostica,
                                                     .Codici = {codice::IntervalloDiagnostica},
                                                     .Rifiuto = [](int16_t, const RifiutoRichiesta&) { paginaUsabile(); },
                                                     .Blocchi = {{0xC5, &bloccoC5}},
                                                     .AccessoRifiutato = &paginaUsabile});
    TabellaGestori& g = Gestori();
    g.DecodificoElencoErrori = &DecodificoElencoErrori;
    g.RicevoStatoErrore = &RicevoStatoErrore;
    g.RicevoCancellazioneErrori = &RicevoCancellazioneErrori;

    PaginaTestAttuatori() = {};
    VoceFinestra attuatori = VoceTestAttuatori();
    attuatori.Apri = &MostroTestAttuatori;
    attuatori.TimeOut = &TimeOutTestAttuatori;
    attuatori.Blocchi = {{0xCD, &BloccoIniettoriAttuatori}};
    attuatori.Prosecuzione = [] { CodiceAtteso = -1; };  // the link back up: nothing awaited
    RegistroFinestra(QString::fromLatin1(kFinestraTestAttuatori), std::move(attuatori));
    g.RicevoControlloAttuatore = &RicevoControlloAttuatore;
    RegistroFinestra(QString::fromLatin1(kFinestraVisInf), VoceVisInf());
}

}  // namespace cadrix
