// The requested-PID lists (as read, current, proposed) built from the display
// records and the catalogue, the PIDs that configure others, the record walk
// of 0x61 0xDF, and the two OBD configuration writes.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <functional>

namespace cadrix {

class Risposta;
struct ListaPID;

// Every Valore dashes; then, in slot order up to MassimoValoriOBD, the PIDs of
// the slots flagged DaVisualizzare into PIDRichiestiProposti (selezione -1) or
// Visualizzato into PIDRichiestiVisualizzazione (any other value).
void AzzeroValoriOBD(int16_t selezione);

// The shown flags and PIDRichiestiVisualizzazione from PIDRichiestiLetti:
// supported PIDs with a slot, in the ECU's order.
void ImpostoPIDVisualizzati();

// Both PIDRichiestiLetti and PIDRichiestiVisualizzazione from a 0x61 0xDE
// (count at 3, at most 16 PIDs kept; a PID past the reply reads 0).
void MemorizzoPIDRichiesti(const Risposta& risposta);

// The PIDs that configure others, in order: 0x4F, 0x50, then 0x13 or else
// 0x1D, each if supported; they replace PIDRichiestiVisualizzazione when
// there is one. True when the list is not empty.
bool ListaPIDConfigurazione();

// The supported default PIDs with a slot (at most 16, lowest first) into
// PIDRichiestiProposti; bit 0x02 of the open-loop options when one of them is
// the intake air temperature.
void CostruiscoListaPIDPredefiniti();

// The service bytes 0x3B 0xDE, count, 16 entries.
QByteArray ScritturaPIDRichiesti(const ListaPID& lista);
// The service bytes 0x3B 0xE0 with the link type and MEMORY 6 mode, one byte each.
QByteArray ScritturaConfigurazioneOBD(double tipo, double modo);

// 0x3B 0xE0 with the current values (usoSalvati 0) or the two bytes of the
// last good 0x61 0xE0 into entry `voce` of the write sequence under `codice`;
// started unless `differito`. False, with nothing put, for the stored bytes
// when no good read is kept.
bool MandoConfigurazioneOBD(uint8_t usoSalvati, int16_t voce, int16_t codice, bool differito);
// 0x3B 0xDE with PIDRichiestiVisualizzazione (0) or PIDRichiestiLetti.
void MandoPIDRichiesti(uint8_t usoSalvati, int16_t voce, int16_t codice, bool differito);

// 0x3B 0xDE with `lista` into entry `voce` of the write sequence.
void MandoListaPID(const ListaPID& lista, int16_t voce, int16_t codice, bool differito);

// A page about to write the ECU's polled list for its own needs: `lista`,
// the ECU's list as read, kept to be given back, unless one is kept already
// (the first page's write stands until the give-back).
void TengoListaDaRestituire(const ListaPID& lista);
// The page closes: the kept list is owed to the ECU (0x3B 0xDE, code
// RestituzionePIDOBD, the owed request of the link queue): written before
// the next page's requests, after the new link when the link is down, and
// owed until the ECU acknowledges it.
void RestituiscoPIDRichiesti();
// The give-back went out and its reply was lost with the link: owed again,
// written once the link is back.
void RestituzioneNonConfermata();
// The ECU took the list chosen on the OBD set-up: nothing is owed, a
// give-back not yet sent goes.
void RinuncioRestituzione();
// The give-back acknowledged (true) or refused (false: the warning).
void EsitoRestituzionePID(bool riuscita);

// The records of a 0x61 0xDF, one per PID of PIDRichiestiVisualizzazione.
// `r` gets (PID, data) of every record with L not 0; a record with L = 0 goes
// to `vuoto` when given. False on a malformed reply: L = 1, or the record's
// data past its 8 bytes or past the reply, or `r` failing.
struct EsitoRecordDF {
    bool valido = true;
    bool completo = true;  // every record had a value
    bool tutti = true;     // and every requested PID was among them
};
EsitoRecordDF PercorroRecordDF(const Risposta& risposta, const std::function<bool(uint8_t, const QByteArray&)>& r,
                               const std::function<void(uint8_t)>& vuoto = {});

}  // namespace cadrix
