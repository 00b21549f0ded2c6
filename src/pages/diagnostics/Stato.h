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

    // ECU information page: the counter resets pending (1 minutes, 2 counts),
    // and the ECU's OBD link bytes as its read gave them (written back as read).
    uint8_t RichiestaAzzeramento = 0;
    bool ConfigurazioneOBDLetta = false;
    uint8_t TipoCollegamentoOBDLetto = 0;
    uint8_t ModoMemory6Letto = 0;

    // Actuator test page: the injector block, -1 until read.
    int16_t NumeroIniettori = 0;
    int16_t MascheraIniettori = -1;       // as edited (bit k: injector k + 1 on)
    int16_t RitardoIniettori = -1;        // as edited, 0..30
    int16_t MascheraIniettoriLetta = -1;  // found at opening
    int16_t RitardoIniettoriLetto = -1;   // found at opening
    bool operator==(const StatoPaginaDiagnostica&) const = default;
};

inline StatoPaginaDiagnostica PaginaDiagnostica_;
CADRIX_RECORD_STATO(PaginaDiagnostica_);

inline int16_t& VersioneCentralinaPagina = PaginaDiagnostica_.VersioneCentralinaPagina;
inline bool& TabellaCodiciPronta = PaginaDiagnostica_.TabellaCodiciPronta;
inline bool& SelezioneAutomatica = PaginaDiagnostica_.SelezioneAutomatica;
inline bool& StatoTastoCancella = PaginaDiagnostica_.StatoTastoCancella;

}  // namespace cadrix
