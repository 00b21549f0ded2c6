// The 54 OBD display records: cleared with their default PIDs, and given
// their names, units, tooltips, format and chart attributes.
#pragma once

namespace cadrix {

// Every record empty (no name, not available or shown, dashes) with its
// default PID; the shown count 0 and the value scalings back to their defaults.
void AzzeroTabellaValoriOBD();
// Names, units and tooltips from section PARAMETRIOBD of the language file,
// then each record's format and chart attributes.
void CaricoTestiPID();

}  // namespace cadrix
