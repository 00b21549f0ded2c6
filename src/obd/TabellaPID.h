// The OBD PID catalogue: handled and default flags from the EOBD database,
// display slots fixed here, supported flags from the 0x61 0xDC bitmap.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

class Risposta;

// The catalogue from scratch: display slots, records cleared, then the flags
// of SERVICE01 of SENSORI/NomeDatabaseEOBD. A missing or unreadable database
// leaves every PID unhandled.
void CostruiscoTabellaPID();

// Opens cartella/SENSORI/nome read-only, read with `leggo` while open. A
// missing file is created encrypted with the empty table; a file without the
// table or its index "PID" gets them (the only write); a damaged file is
// repaired once and the step tried again. False when nothing could be read.
bool LeggoDatabaseEOBD(const QString& cartella, const QString& nome);

// Applies the supported-PID bitmap of a ready 0x61 0xDC (positions 6..17):
// every Supportato from its bit and Gestito, the display records reset. False,
// with nothing changed, when the reply lacks a bitmap byte.
bool DecodificoPIDSupportati(const Risposta& risposta);

// 1 when the first PID whose slot is `slot` has its bit set in the reply's
// bitmap and is handled, else 0 (also when a bitmap byte is missing).
int ControlloPIDSupportato(const Risposta& risposta, int slot);

// The PID's catalogue entry is inside the table.
inline bool PIDInTabella(int pid) { return pid >= 0 && pid <= 0x5A; }
bool PIDSupportato(int pid);
int SlotDelPID(int pid);  // -1 none (and for PIDs above 0x5A)

}  // namespace cadrix
