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
    bool operator==(const StatoSerbatoioCommutazione&) const = default;
};
inline StatoSerbatoioCommutazione SerbatoioCommutazione_;
CADRIX_RECORD_STATO(SerbatoioCommutazione_);

}  // namespace cadrix
