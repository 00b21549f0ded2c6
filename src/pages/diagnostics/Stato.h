// State of the diagnostics page.
#pragma once
#include <cstdint>

#include "base/Azzeramento.h"

namespace cadrix {

struct StatoPaginaDiagnostica {
    int16_t VersioneCentralinaPagina = 0;  // characters 6-8 of the calibration code
    bool TabellaCodiciPronta = false;      // the code table was built at load
    bool SelezioneAutomatica = false;      // the list decoder moves the grid's cell itself
    bool StatoTastoCancella = false;       // Cancella's state while the calibration panel is open
    bool operator==(const StatoPaginaDiagnostica&) const = default;
};

inline StatoPaginaDiagnostica PaginaDiagnostica_;
CADRIX_RECORD_STATO(PaginaDiagnostica_);

inline int16_t& VersioneCentralinaPagina = PaginaDiagnostica_.VersioneCentralinaPagina;
inline bool& TabellaCodiciPronta = PaginaDiagnostica_.TabellaCodiciPronta;
inline bool& SelezioneAutomatica = PaginaDiagnostica_.SelezioneAutomatica;
inline bool& StatoTastoCancella = PaginaDiagnostica_.StatoTastoCancella;

}  // namespace cadrix
