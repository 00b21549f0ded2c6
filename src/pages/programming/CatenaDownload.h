// The download chain of the programming flows: ECU software and calibration
// (TaraturaA 100-199), the save with programming (SalvaCDX 600-699), the
// guided session's download (InizioTunnel 800-899) and the erase (CancECU
// 1500-1599). Seed, key, tester identification and date, the block sweeps,
// the erase, the check and the reset are one chain; each page's entry takes
// these rows for its codes and shows the chain's messages and progress.
#pragma once
#include <QString>
#include <cstdint>

#include "link/Registro.h"

namespace cadrix {

// The chain's message line on the page that owns `codice` (Messaggio1 of
// TaraturaA and SalvaCDX, Messaggio of InizioTunnel and CancECU).
void SegnalazioneCatena(int16_t codice, const QString& testo);
// The hooks of the entry that owns `codice`; nothing when it has none.
void MessaggioPagina(int16_t codice, const QString& testo);
void Messaggio1Pagina(int16_t codice, const QString& testo);
void BarraPagina(int16_t codice, int16_t massimo, bool mostra);
void ValoreBarraPagina(int16_t codice, int16_t valore);

// The chain's write acknowledgements (0x98, 0x99, 0xB7, 0xCE) under its codes.
EsitoRiga ScritturaCatena(uint8_t lid, int16_t codice);
// The chain's positive replies: the passed check and the erase result
// (0x73), the ECU reset of the programming and save runs (0x51).
EsitoRiga RispostaCatena(const Risposta& risposta, int16_t codice);

// The hooks of a page's entry: SuPagina(&Finestra)(azione) runs
// azione(page, arguments...) on the page Finestra finds open, nothing while
// it is closed.
template <class P>
auto SuPagina(P* (*finestra)()) {
    return [finestra](auto azione) {
        return [finestra, azione](auto... argomenti) {
            if (P* p = finestra()) azione(*p, argomenti...);
        };
    };
}

}  // namespace cadrix
