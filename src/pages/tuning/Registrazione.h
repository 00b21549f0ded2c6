// The five calibration pages of this folder (transients, VSR, tank,
// changeover, deformation): their window names, the registration of each
// page (its rows of the lower layers' replies on its entry) and the request
// codes each page owns.
#pragma once
#include <cstdint>
#include <functional>

#include "link/Codici.h"
#include "link/Registro.h"

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraTranRil[] = "TranRil";
inline constexpr char kFinestraSerbatoio[] = "Serbatoio";
inline constexpr char kFinestraPagVSR[] = "PagVSR";
inline constexpr char kFinestraDeformazione[] = "Deformazione";
inline constexpr char kFinestraCommutazione[] = "Commutazione";

// The entries of the five pages: openers, time-out rows and reply rows.
void RegistroPagineTaratura();

// A read block of the page `finestra` taken: after the pause between
// requests, the read sequence's next request; after its last, the page
// usable again and `aggiorno` run, the pointer back, the sequence ended and
// the link free. True (the block was handled).
bool ProssimaLettura(const char* finestra, const std::function<void()>& aggiorno);

}  // namespace cadrix

namespace cadrix::taratura {

void RegistroTranRil();
void RegistroPagVSR();
void RegistroSerbatoio();
void RegistroCommutazione();
void RegistroDeformazione();

// The transients page's read sequence: SequenzaLettura filled with 10, 12 or
// 30 reads by data level and variator, then the end mark; index 0. The
// number of reads.
int PreparoLettureTranRil();
// The end mark moves for a rerun after a lost reply: entry 6 below level 9,
// entry 7 without the variator (the first pass only), entry 26 with it (the
// first pass and the variator's blocks of the second).
void TaglioLettureTranRil();

// The VSR page's read after a block 0xD3: the next read, or the page filled
// and released.
void ProsecuzioneLetturaVSR();

}  // namespace cadrix::taratura

namespace cadrix::codice {

// Transients (TranRil); its two read passes (its model's read sequence):
// 300 fills the current and acknowledged values, 303 the values as read.
inline constexpr IntervalloCodici IntervalloTranRil{300, 309};
inline constexpr int16_t LetturaTranRil = 300;
inline constexpr int16_t RiletturaTranRil = 303;
inline constexpr int16_t ModificaTranRil = 301;  // a tab's whole block after an edit
inline constexpr int16_t UscitaTranRil = 302;    // the revert on leaving
inline constexpr int16_t ComandoTranRil = 309;   // the changeover command 3B CE

// VSR (PagVSR).
inline constexpr IntervalloCodici IntervalloVSR{350, 399};
inline constexpr int16_t LetturaVSR = 350;    // the page's reads of 0xD3 and the rows
inline constexpr int16_t ScritturaVSR = 351;  // an edit
inline constexpr int16_t UscitaVSR = 352;     // the revert on exit
inline constexpr int16_t ComandoVSR = 399;    // the changeover command 3B CE
inline constexpr int16_t CancellazioneQBVSR = 0;  // the QB VSR erase 3B 9D, outside the range

// Tank (Serbatoio): the block 0xB6 under 310-319, the second block 0xB7 of
// the extended families under the same code + 100.
inline constexpr IntervalloCodici IntervalloSerbatoio{310, 319};
inline constexpr IntervalloCodici IntervalloSerbatoioB7{410, 419};
inline constexpr int16_t LetturaSerbatoio = 310;     // the page's read of 0xB6
inline constexpr int16_t ScritturaSerbatoio = 311;   // an edit
inline constexpr int16_t UscitaSerbatoio = 312;      // the exit write
inline constexpr int16_t ScritturaSerbatoioB7 = 411;
inline constexpr int16_t UscitaSerbatoioB7 = 412;

// Changeover (Commutazione).
inline constexpr IntervalloCodici IntervalloCommutazione{400, 409};
inline constexpr int16_t LetturaCommutazione = 400;    // the page's reads of 0xC3 and 0xD3
inline constexpr int16_t UscitaCommutazione = 401;     // the exit write
inline constexpr int16_t ScritturaCommutazione = 402;  // an edit
inline constexpr int16_t ComandoCommutazione = 403;    // the changeover command 3B CE

// Deformation (Deformazione).
inline constexpr IntervalloCodici IntervalloDeformazione{230, 239};
inline constexpr int16_t AssiDeformazione = 230;      // 21 B8, 21 B9
inline constexpr int16_t LetturaDeformazione = 231;   // 21 BA p, the map rows
inline constexpr int16_t ComandoDeformazione = 232;   // 3B CE from the live record
inline constexpr int16_t ModificaDeformazione = 235;  // rows after an edit
inline constexpr int16_t OpzioniDeformazione = 236;   // both 3B BA after AbilDef
inline constexpr int16_t UscitaDeformazione = 237;    // the revert on leaving

}  // namespace cadrix::codice
