#include "pages/diagnostics/Registrazione.h"

#include "base/Stato.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/diagnostics/Diagnostica.h"
#include "pages/diagnostics/PaginaAttuatori.h"
#include "pages/diagnostics/TestAttuatori.h"
#include "pages/diagnostics/VisInf.h"
#include "replies/Passi.h"

namespace cadrix {

namespace {

// A final refusal under the diagnostics page's codes, or of the security step
// of its "Bloc Diag": the page usable again.
void paginaUsabile() { risposte::Abilito("Diagnostica"); }

}  // namespace

void RegistroPagineDiagnostica() {
    RegistroFinestra(QStringLiteral("Diagnostica"), {.Apri = [] { MostroDiagnostica(); },
                                                     .TimeOut = &TimeOutDiagnostica,
                                                     .Pagina = IdPagina::Diagnostica,
                                                     .Codici = {codice::IntervalloDiagnostica},
                                                     .Rifiuto = [](int16_t, const RifiutoRichiesta&) { paginaUsabile(); },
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
    RegistroFinestra(QStringLiteral("TestAttuatori"), std::move(attuatori));
    g.RicevoControlloAttuatore = &RicevoControlloAttuatore;
    RegistroFinestra(QStringLiteral("VisInf"), VoceVisInf());
}

}  // namespace cadrix
