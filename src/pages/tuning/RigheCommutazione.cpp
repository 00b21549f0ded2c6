// The changeover page (17), codes 400-409: its exit (401) and edit (402)
// writes 0xC3 / 0xD3, its changeover command (403), and the status reply
// 0xA7, which on this page carries its two channels (22, 21) in place of the
// status words.
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "base/Conversioni.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "platform/forms/Units.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/DatiLive.h"
#include "platform/basic/Basic.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace commutazione {
namespace {

using namespace risposte;

constexpr const char* kFinestra = kFinestraCommutazione;

// The values the ECU acknowledged become its own (the second copies).
void confermo() {
    for (auto& r : ParametriCommutazione) r.ValoreConfermato = r.Valore;
    for (RecordParametroLimiti* r : {&ParametriVSR.FlagVSR, &ParametriVSR.MaxDCInjGCompensazione})
        r->ValoreConfermato = r->Valore;
}

// Both writes advance; the exit ends in the exit.
EsitoRiga scrivo(int16_t codice) {
    RigaScrittura w{kFinestra, &SequenzaScrittura, true, 0, {}};
    if (codice == codice::UscitaCommutazione) w.azione = [] {
        CancelloAvvisoCommutazione();  // the ECU holds the values the exit wrote
    };
    else if (PaginaAttiva == IdPagina::Commutazione) w.azione = [] {
        confermo();
        CancelloAvvisoCommutazione();
    };
    return Scrivo(w);
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool blocco = Tra(c, {codice::UscitaCommutazione, codice::ScritturaCommutazione});
    if (lid == 0xC3 && blocco) return scrivo(c);
    if (lid == 0xD3 && blocco && PaginaAttiva == IdPagina::Commutazione) return scrivo(c);
    if (lid == 0xCE && c == codice::ComandoCommutazione) {
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        Rilascio();
        return EsitoRiga::Fatta;
    }
    return EsitoRiga::Ignorata;
}

// A refused read or write: the page usable again, the technician told that
// the ECU may not hold what it shows.
void rifiuto(int16_t, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    if (PaginaCommutazione()) AvvisoScritturaCommutazione();
}

double grezzo(const Risposta& r, int p, int n) { return ConvertoByteInNumero(r.Parte(p, n)); }

// Channels 22 and 21 from the status reply; the switch picture when they moved.
bool paroleStato(const Risposta& r) {
    const auto p22 = PosizioneDi(22);
    const auto p21 = PosizioneDi(21);
    if (!p22 || !p21) return false;
    const int n22 = TabellaCanali[22].NumByte;
    const int n21 = TabellaCanali[21].NumByte;
    ScrivoCella(*p22, basic::Format(grezzo(r, 3, n22), FormatoCanale(22)));
    ScrivoCella(*p21, basic::Format(grezzo(r, 3 + n22, n21), FormatoCanale(21)));
    if (CommutatoreCambiato()) {
        if (Commutazione* p = PaginaCommutazione()) AggiornoCommutatore(p->Commutatore);
        CopioCommutatore();
    }
    return true;
}

// The pending changeover, if any, follows the status words.
void statoCentralina(const Risposta&, int16_t codiceIngresso) {
    if (!PassoCommutazione(codice::ComandoCommutazione)) FallimentoRisposta(codiceIngresso);
}

// The page's reads (400): 0xC3, then 0xD3 with VSR; the page refreshed
// after the last. A reply the decoder refuses is left to the time-out.
bool fineLettura() {
    return ProssimaLettura(kFinestra, [] {
        if (Commutazione* p = PaginaCommutazione()) p->AggiornoPaginaCommutazione();
    });
}

bool bloccoC3(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaCommutazione) return true;
    Fermo();
    if (!DecodificoBloccoCommutazione(r)) return false;
    if (Commutazione* p = PaginaCommutazione()) p->DopoLettura();
    return fineLettura();
}

bool bloccoD3(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaCommutazione) return true;
    Fermo();
    if (!DecodificoBloccoVSR(r)) return false;
    return fineLettura();
}

// 0xD3 outside this page: the VSR page's read (350) decoded, the rest left
// to that page.
bool bloccoD3Condiviso(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaVSR) return true;
    Fermo();
    if (!DecodificoBloccoVSR(r)) return false;
    // The VSR page: its fields from the block, its next read or its end.
    ProsecuzioneLetturaVSR();
    return true;
}

}  // namespace
}  // namespace commutazione

void RegistroCommutazione() {
    RegistroBlocco(0xD3, &commutazione::bloccoD3Condiviso);
    RegistroFinestra(QLatin1String(commutazione::kFinestra), {.Apri = [] { MostroCommutazione(); },
                                               .TimeOut = &TimeOutCommutazione,
                                               .Codici = {codice::IntervalloCommutazione},
                                               .Scrittura = &commutazione::scrittura,
                                               .Rifiuto = &commutazione::rifiuto,
                                               .Modificata =
                                                   [] {
                                                       return ControlloCambiamentiCommutazione(
                                                           1, CaratteristicheCentralina.VSR != 0);
                                                   },
                                               .Blocchi = {{0xC3, &commutazione::bloccoC3},
                                                           {0xD3, &commutazione::bloccoD3}},
                                               .StatoCentralina = &commutazione::statoCentralina,
                                               .LetturaParoleStato = &commutazione::paroleStato});
}

}  // namespace cadrix::taratura
