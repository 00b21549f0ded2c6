// Shared state of the main window and the main menu (the session facts are
// in base/Stato.h).
// One record, reset by AzzeroStato.
#pragma once
#include <array>
#include <cstdint>

#include "base/Stato.h"

namespace cadrix {

class MDISeqF;

// Label text colours of a menu key, by look.
struct ColoriTasto {
    int32_t ColoreNormale = 0;
    int32_t ColoreEvidenziato = 0;
    int32_t ColoreDisabilitato = 0;
    int32_t ColorePremuto = 0;
    bool operator==(const ColoriTasto&) const = default;
};
// Colours of one function's keys and the highest option index it has.
struct StileTasto {
    std::array<ColoriTasto, 14> ColoriOpzione{};
    ColoriTasto ColoriFunzione{};
    int16_t UltimaOpzione = 0;
    bool operator==(const StileTasto&) const = default;
};

struct StatoShell {
    // Key styles for the edition (ImpostoColoriTasti), and whether they were set.
    std::array<StileTasto, 4> StileTasti{};
    StileTasto StileUscita{};
    bool ColoriTastiImpostati = false;

    bool operator==(const StatoShell&) const = default;
};

inline StatoShell Shell_;
CADRIX_RECORD_STATO(Shell_);

inline std::array<StileTasto, 4>& StileTasti = Shell_.StileTasti;
inline StileTasto& StileUscita = Shell_.StileUscita;

// The one main window while it exists (built by FormMDISeqF, MDISeqF.h): a
// binding to the window, not state, so AzzeroStato leaves it.
inline MDISeqF* FinestraMDISeqF = nullptr;

}  // namespace cadrix
