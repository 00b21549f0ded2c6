// The VSR page (4), codes 350-399: the edit (351) and exit (352) writes, the
// write 0x9D under any code while it is open, and its changeover command (399).
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"

#include "base/Stato.h"
#include "pages/tuning/ModelloVSR.h"
#include "calibration/RigheMappa.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace vsr {
namespace {

using namespace risposte;

constexpr const char* kFinestra = kFinestraPagVSR;

EsitoRiga scrivo(int16_t codice, const std::function<void()>& copie) {
    if (codice == codice::ScritturaVSR)
        return Scrivo({kFinestra, &SequenzaScrittura, false, 0, [copie] {
                           copie();
                           CancelloAvvisoVSR();
                       }});
    // The exit's writes: their end is the exit's.
    return Scrivo({kFinestra, &SequenzaScrittura, false, 0, &CancelloAvvisoVSR});
}

// 0x9D while the page is open, whatever the code.
EsitoRiga scritturaAperta(uint8_t lid, int16_t) {
    if (lid == 0x9D && PaginaAttiva == IdPagina::PagVSR)
        return Scrivo({kFinestra, &SequenzaScrittura, false, 0, &QBVSRCancellati});
    return EsitoRiga::Ignorata;
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool aperta = PaginaAttiva == IdPagina::PagVSR;
    const bool blocco = Tra(c, {codice::ScritturaVSR, codice::UscitaVSR});
    switch (lid) {
    case 0x9D:
        return scritturaAperta(lid, c);
    case 0xB5:
        if (aperta && blocco)
            return scrivo(c, [] {
                for (auto& riga : ParametriVSR.TabellaVSR) TerzaCopia(riga);
            });
        break;
    case 0xCE:
        if (c == codice::ComandoVSR) return CommutazioneConfermata(kFinestra);
        break;
    case 0xD3:
        if (aperta && blocco)
            return scrivo(c, [] {
                ParametriVSR.MinimoTONGestito.TerzaCopia = ParametriVSR.MinimoTONGestito.Valore;
                ParametriVSR.GiriMinimiAttivazione.TerzaCopia = ParametriVSR.GiriMinimiAttivazione.Valore;
                TerzaCopia(ParametriVSR.PuntiGiriVSR);
                TerzaCopia(ParametriVSR.PuntiMAPVSR);
            });
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

// A refused request: the page usable again; after a refused write the
// technician is told that the ECU may not hold what the page shows; a
// refused changeover may be asked again.
void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    if (c == codice::ComandoVSR) RichiestaCommutazione = -1;
    else if (c == codice::ScritturaVSR || c == codice::UscitaVSR) AvvisoScritturaVSR();
}

// The refused QB VSR erase: the shared restore has run.
void rifiutoAltroCodice(int16_t c, const RifiutoRichiesta&) {
    if (c == codice::CancellazioneQBVSR) AvvisoScritturaVSR();
}

// A lost reply: the page usable again (the link is set up anew). A lost
// revert leaves the page open and changed: the next exit writes again.
void timeOut(ContestoTimeOut&) {
    AbilitoFinestraAttiva(true);
    if (CodiceAtteso == codice::ComandoVSR) RichiestaCommutazione = -1;
    else if (CodiceAtteso >= codice::IntervalloVSR.Da && CodiceAtteso <= codice::IntervalloVSR.A) AvvisoScritturaVSR();
    else if (CodiceAtteso == codice::CancellazioneQBVSR && SequenzaScrittura.Indice >= 0) AvvisoScritturaVSR();
}

// ---- Reads (350): 0xD3, then the rows 0x70-0x73 ----

void fineLetture() {
    if (PagVSR* p = PaginaPagVSR()) p->FineLetture();
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
    Abilito(kFinestra);
    ImpostoPuntatore(forms::vbDefault);
    PossoInviare = true;
}

void prosecuzione() {
    Pausa();
    if (!InvioProssimaRichiesta(SequenzaLettura)) fineLetture();
}

bool rigaVSR(const Risposta& r, int riga) { return DecodificoRigaVSR(r, riga); }

}  // namespace
}  // namespace vsr

void ProsecuzioneLetturaVSR() { vsr::prosecuzione(); }

void RegistroPagVSR() {
    RegistroFinestra(QLatin1String(vsr::kFinestra), {.Apri = [] { MostroPagVSR(); },
                                               .TimeOut = &vsr::timeOut,
                                               .Codici = {codice::IntervalloVSR},
                                               .Scrittura = &vsr::scrittura,
                                               .Rifiuto = &vsr::rifiuto,
                                               .RifiutoAltroCodice = &vsr::rifiutoAltroCodice,
                                               .ScritturaAltroCodice = &vsr::scritturaAperta});
    RegistroTipoRigaMappa({.Tipo = kRigaVSR,
                           .Pagina = IdPagina::PagVSR,
                           .Codici = {codice::LetturaVSR},
                           .Decodifico = &vsr::rigaVSR,
                           .Dopo = &vsr::prosecuzione});
    // The live record goes by its identifier, also when the page has closed
    // (the time-out stopped, the scheduler released).
    RegistroBlocco(0xAA, [](const Risposta& r) {
        DecodificoRispostaVSR(r);
        return true;
    });
}

}  // namespace cadrix::taratura
