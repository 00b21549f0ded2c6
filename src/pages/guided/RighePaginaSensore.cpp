// The entries of the two pressure-sensor pages, T_MAP (page 11) and
// T_PressBenz (page 12): their openers, time-out rows, the exit write's
// acknowledgement, the refusal under their codes, their blocks and live record.
#include "pages/guided/PaginaSensore.h"

#include "base/IdPagina.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/RecordLive.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/SensoriPressione.h"
#include "replies/Passi.h"

namespace cadrix {

namespace {

void apro(bool benzina) {
    AproPagina<PaginaSensore>(Apertura::Mostrata, benzina);
}

// Pages 11 and 12 after a lost or refused request: the page usable, the write
// sequence emptied, its exit enabled; nothing is sent again.
void ripristino(PaginaSensore* p) {
    AbilitoFinestraAttiva(true);
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    if (p) p->Ripristino();
}

}  // namespace

void MostroT_MAP() { apro(false); }
void MostroT_PressBenz() { apro(true); }

void TimeOutT_MAP(ContestoTimeOut&) { ripristino(PaginaMAP()); }
void TimeOutT_PressBenz(ContestoTimeOut&) { ripristino(PaginaPressBenz()); }

namespace {

EsitoRiga scritturaSensore(uint8_t lid, int16_t c, bool benzina) {
    const uint8_t blocco = benzina ? 0xDA : 0xD9;
    const IdPagina pagina = benzina ? IdPagina::T_PressBenz : IdPagina::T_MAP;
    const int16_t uscita = benzina ? codice::UscitaPressBenz : codice::UscitaMAP;
    if (lid != blocco || PaginaAttiva != pagina || c != uscita) return EsitoRiga::Ignorata;
    return risposte::Scrivo({benzina ? kFinestraT_PressBenz : kFinestraT_MAP, &SequenzaScrittura, false, 0, {}});
}

// A refusal under the pages' codes, which no row of the negative-reply
// handler covers: restored as by the time-out row.
void rifiutoSensore(int16_t codice, const RifiutoRichiesta&) {
    if (codice == codice::LetturaMAP || codice == codice::UscitaMAP) {
        if (PaginaSensore* p = PaginaMAP()) ripristino(p);
    } else if (codice == codice::LetturaPressBenz || codice == codice::UscitaPressBenz) {
        if (PaginaSensore* p = PaginaPressBenz()) ripristino(p);
    }
}

// The sensor block stored at the end of the page's read: the page shows it.
void lettoSensore(bool benzina) {
    if (PaginaAttiva != (benzina ? IdPagina::T_PressBenz : IdPagina::T_MAP)) return;
    if (PaginaSensore* p = benzina ? PaginaPressBenz() : PaginaMAP()) p->AggiornoPagina();
}

}  // namespace

void RegistroPagineSensori() {
    struct Sensore {
        const char* Nome;
        void (*Apri)();
        RigaTimeOut TimeOut;
        IdPagina Pagina;
        IntervalloCodici Codici;
        uint8_t Blocco;
        GestoreBlocco Gestore;
        bool Benzina;
    };
    for (const Sensore& x : {Sensore{kFinestraT_MAP, &MostroT_MAP, &TimeOutT_MAP, IdPagina::T_MAP, codice::IntervalloMAP,
                                     0xD9, &GestoreBloccoD9, false},
                             Sensore{kFinestraT_PressBenz, &MostroT_PressBenz, &TimeOutT_PressBenz, IdPagina::T_PressBenz,
                                     codice::IntervalloPressBenz, 0xDA, &GestoreBloccoDA, true}}) {
        const bool benzina = x.Benzina;
        RegistroFinestra(QLatin1String(x.Nome),
                         {.Apri = x.Apri,
                          .TimeOut = x.TimeOut,
                          .Pagina = x.Pagina,
                          .Codici = {x.Codici},
                          .Scrittura = [benzina](uint8_t lid, int16_t c) { return scritturaSensore(lid, c, benzina); },
                          .RifiutoAltroCodice = &rifiutoSensore,
                          .Modificata = [benzina] { return benzina ? ControlloCambiamentiPressBenz() : ControlloCambiamentiMAP(); },
                          .Blocchi = {{x.Blocco, x.Gestore}},
                          .RecordLive = [benzina](const Risposta& r) { return RecordLiveSensore(r, benzina); },
                          .DopoBlocco = {{x.Blocco, [benzina] { lettoSensore(benzina); }}}});
    }
}

}  // namespace cadrix
