#include "pages/diagnostics/Registrazione.h"

#include "base/Stato.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/diagnostics/Diagnostica.h"
#include "pages/diagnostics/TestAttuatori.h"
#include "replies/Passi.h"

namespace cadrix {

namespace {

constexpr uint8_t kIdPaginaVisInf = 22;  // ECU information

// A final refusal under the diagnostics page's codes, or of the security step
// of its "Bloc Diag": the page usable again.
void paginaUsabile() { risposte::Abilito("Diagnostica"); }

// The ECU information page's block writes 0x9B / 0x9C (code 1200) on the page.
EsitoRiga scritturaVisInf(uint8_t lid, int16_t c) {
    if ((lid != 0x9B && lid != 0x9C) || PaginaAttiva != kIdPaginaVisInf || c != 1200) return EsitoRiga::Ignorata;
    return risposte::Scrivo({"VisInf", &SequenzaScrittura, false, 0, {}});
}

// A final refusal under its codes: the page usable, closed when it was leaving (1202).
void rifiutoVisInf(int16_t c, const RifiutoRichiesta&) {
    risposte::Abilito("VisInf");
    if (c == 1202) risposte::Chiudo("VisInf", false);
}

}  // namespace

void RegistroPagineDiagnostica() {
    RegistroFinestra(QStringLiteral("Diagnostica"), {.Apri = [] { MostroDiagnostica(); },
                                                     .TimeOut = &TimeOutDiagnostica,
                                                     .Pagina = kIdPaginaDiagnostica,
                                                     .Codici = {{700, 709}},
                                                     .Rifiuto = [](int16_t, const RifiutoRichiesta&) { paginaUsabile(); },
                                                     .AccessoRifiutato = &paginaUsabile});
    TabellaGestori& g = Gestori();
    g.DecodificoElencoErrori = &DecodificoElencoErrori;
    g.RicevoStatoErrore = &RicevoStatoErrore;
    g.RicevoCancellazioneErrori = &RicevoCancellazioneErrori;

    // ---- Pages not built yet: their rows (navigation shows the placeholder) ----
    PaginaTestAttuatori() = {};
    RegistroFinestra(QStringLiteral("TestAttuatori"), VoceTestAttuatori());
    g.RicevoControlloAttuatore = &RicevoControlloAttuatore;
    RegistroFinestra(QStringLiteral("VisInf"), {.Pagina = kIdPaginaVisInf,
                                                .Codici = {{1200, 1250}},
                                                .Scrittura = &scritturaVisInf,
                                                .Rifiuto = &rifiutoVisInf});
}

}  // namespace cadrix
