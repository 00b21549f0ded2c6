// Shared state of the automatic calibration and fine tuning. One record,
// reset by AzzeroStato.
#pragma once
#include <array>
#include <cstdint>

#include "base/Azzeramento.h"

namespace cadrix {

struct StatoAutocal {
    bool AcquisizionePuntiAffinamento = false;  // the fine-tuning page collects working points
    int16_t FaseAutomappatura = -1;             // phase of the automatic procedure, -1 none
    int16_t ProceduraAutomatica = -1;           // the automatic procedure running on T_TPS, -1 none
    bool RegolazioneMinimoInCorso = false;      // the fine-tuning page adjusts idle
    std::array<double, 2> PercentualiCursori{}; // fine-tuning sliders, zeroed by a save

    bool operator==(const StatoAutocal&) const = default;
};

inline StatoAutocal Autocal_;
CADRIX_RECORD_STATO(Autocal_);

inline bool& AcquisizionePuntiAffinamento = Autocal_.AcquisizionePuntiAffinamento;
inline int16_t& FaseAutomappatura = Autocal_.FaseAutomappatura;
inline int16_t& ProceduraAutomatica = Autocal_.ProceduraAutomatica;
inline bool& RegolazioneMinimoInCorso = Autocal_.RegolazioneMinimoInCorso;
inline std::array<double, 2>& PercentualiCursori = Autocal_.PercentualiCursori;

}  // namespace cadrix

