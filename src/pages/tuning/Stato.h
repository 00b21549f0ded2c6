// State of the calibration pages of this folder, one record per page group.
#pragma once
#include <cstdint>

#include "base/Azzeramento.h"

namespace cadrix {

// ---- The transients and releases page ----
struct StatoTranRil {
    bool operator==(const StatoTranRil&) const = default;
};
inline StatoTranRil TranRil_;
CADRIX_RECORD_STATO(TranRil_);

// ---- The tank-level and changeover pages ----
struct StatoSerbatoioCommutazione {
    // The tank page wrote since it opened (its exit then asks).
    bool PaginaModificataSerbatoio = false;
    // A tank write or read was refused or lost: the status line says that
    // the ECU may not hold the page's values until the next one succeeds.
    bool AvvisoSerbatoio = false;
    // The same for a changeover write refused or lost.
    bool AvvisoCommutazione = false;
    bool operator==(const StatoSerbatoioCommutazione&) const = default;
};
inline StatoSerbatoioCommutazione SerbatoioCommutazione_;
CADRIX_RECORD_STATO(SerbatoioCommutazione_);
inline bool& PaginaModificataSerbatoio = SerbatoioCommutazione_.PaginaModificataSerbatoio;
inline bool& AvvisoSerbatoio = SerbatoioCommutazione_.AvvisoSerbatoio;
inline bool& AvvisoCommutazione = SerbatoioCommutazione_.AvvisoCommutazione;

}  // namespace cadrix
