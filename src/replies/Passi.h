// What the service reply handlers share: the steps of their common frame
// (stop the reply time-out, wait, send the next step, release), the page
// effects they reach through the services record, and the request builders
// of the programming flows.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "link/Registro.h"

namespace cadrix {
struct SequenzaRichieste;
}

namespace cadrix::risposte {

// Stops TimeOutReq.
void Fermo();
// The inter-message delay (MsgSuccessivi).
void Pausa();
// Sends the service bytes now: frame, trace, write, TimeOutReq started
// (with that interval when > 0, else the one it has).
void Invio(const QByteArray& servizio, int32_t timeOutMs = 0);
// Releases a flow: pointer back, PossoInviare true, CodiceAtteso -1.
void Rilascio();
// The end of a row's step: the time-out stopped, the page of that window
// enabled, the flow released.
void FinePasso(const char* finestra);
// The changeover (mode) command acknowledged on the page of that window:
// the time-out stopped, the request cleared, the page enabled, released.
EsitoRiga CommutazioneConfermata(const char* finestra);
// The link set up again from the next scheduler tick (after an ECU reset).
void Ricollego();

// The page of that window name enabled (or not); the main menu is never touched.
void Abilito(const char* finestra, bool abilitata = true);
// ChiudoPagina with the page of that window name.
void Chiudo(const char* finestra, bool guidato);
// A text of the interface language file.
QString Testo(const char* sezione, const char* chiave);

// True when `codice` is one of `codici`.
bool Tra(int16_t codice, std::initializer_list<int16_t> codici);

// `n` bytes of a value, least significant first (MSB first with `msb`).
QByteArray Numero(double valore, int n, bool msb = false);

// Block write 0x3B 0xB7, block (2 bytes LSB first), count, the bytes.
QByteArray ScritturaBlocco(double blocco, const QByteArray& dati);
// The first block write's eight mask bytes for the connected family.
QByteArray MascheraPrimoBlocco();
// A second-sweep write's eight mask bytes: 0x00 from block 1280 on, else 0xFF.
QByteArray MascheraSecondoGiro(double blocco);
// Erase routine 0x31 0x02, start and end (3 bytes MSB first each).
QByteArray RichiestaCancellazione(int32_t inizio, int32_t fine);
// The five extended families (VLS, VLA, VLN, Q31MY10, VLX): their first block
// write and their tank page differ.
bool FamigliaEstesa();

// ---- Rows of a write acknowledgement (0x7B) ----

// A page write's row: the page form, the sequence it advances (nullptr: the
// write sequence), and what its completion does besides the common steps.
struct RigaScrittura {
    const char* finestra;
    SequenzaRichieste* sequenza = nullptr;
    bool indiceTenuto = false;     // the write sequence's index is left as it is
    int fase = 0;                  // FaseAutomappatura moved by this on completion
    std::function<void()> azione;  // last
};
// The common step of a page write: the next request of the sequence, or the
// sequence complete (page enabled, released, the row's phase and action).
EsitoRiga Scrivo(const RigaScrittura& riga);
// The exit writes all acknowledged: the waiting tick set, the exit done.
void ApplicoSpunta();
// The end of an exit whose last write was acknowledged: a Yes ticks, moves
// the page's values as read to what it shows and closes (the page kept open
// when its image did not take the save, as ConfermoUscita); a No closes.
void ConcludoUscita();
// The Yes taken: `confermo` run (empty, nothing to save); the image took it,
// the tick set and true; else no tick, the page kept open with the warning
// of the image not saved, and false.
bool ConfermoUscita(const std::function<bool()>& confermo);
// After a page's row took the acknowledgement of `ingresso`: the exit ends
// when that was its last write.
void DopoConferma(int16_t ingresso);
// An exit write refused or lost: no tick, and the warning that the ECU may
// not hold what the image holds (red, until the next page). A final refusal
// and a reply time-out do this themselves while an exit's writes are out.
void ScritturaUscitaNonRiuscita();
// The acknowledged values become the ECU's: the second reference copy.
template <class Tabella>
void Confermo(Tabella& t) {
    for (auto& r : t) r.ValoreConfermato = r.Valore;
}
// The third copy of the VSR records.
template <class Tabella>
void TerzaCopia(Tabella& t) {
    for (auto& r : t) r.TerzaCopia = r.Valore;
}

// ---- Restores of a final refusal (0x7F) ----

// The write sequence emptied (index -1, first code -1).
void AzzeroSequenzaScrittura();
// The programming file closed when open; no file in flight.
void ChiudoFileProgrammazione();
// The ECU reset after a refused programming step, under `dopo`.
void RiavvioDopoRifiuto(int16_t dopo);

// FaseAutomappatura moved by `passo` with 16-bit overflow checking; false
// (phase unchanged) on overflow.
bool MuovoFase(int passo);

}  // namespace cadrix::risposte
