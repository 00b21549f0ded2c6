// Shared state of the automatic calibration and fine tuning. One record,
// reset by AzzeroStato.
#pragma once

namespace cadrix {

struct StatoAutocal {
    bool AcquisizionePuntiAffinamento = false;  // the fine-tuning page collects working points

    bool operator==(const StatoAutocal&) const = default;
};

inline StatoAutocal Autocal_;

inline bool& AcquisizionePuntiAffinamento = Autocal_.AcquisizionePuntiAffinamento;

}  // namespace cadrix

// Added by the service reply handlers.
#include <cstdint>
namespace cadrix {

inline int16_t FaseAutomappatura = -1;         // phase of the automatic procedure, -1 none
inline bool RegolazioneMinimoInCorso = false;  // the fine-tuning page adjusts idle

}  // namespace cadrix
