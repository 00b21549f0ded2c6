// Lambda-deformation page model: per probe two 16 x 16 maps over RPM and MAP.
#pragma once

#include "base/RecordParametro.h"

#include <array>

namespace cadrix {

struct CellaMappa {
    double Valore = 0;
    double ValoreLetto = 0;
};
using Mappa16x16 = std::array<std::array<CellaMappa, 16>, 16>;  // [RPM row][MAP column]

struct MappeSonda {
    // The probe's option word (260 + 6p): current value and two copies.
    struct {
        double Valore = 0;
        double Copia1 = 0;
        double Copia2 = 0;
    } Opzioni;
    Mappa16x16 MappaAnt;  // 1027 + 512p + 16i + j
    Mappa16x16 MappaRit;  // 1283 + 512p + 16i + j
};
inline std::array<MappeSonda, 2> MappeDeformazione;

// One cell descriptor per map.
inline LimitiMappa LimitiMappaAnt;
inline LimitiMappa LimitiMappaRit;

// Map axes, common to both probes (993-1009, 1010-1026), and their centres.
inline std::array<RecordParametro, 17> PuntiGiriDeformazione;
inline std::array<RecordParametro, 17> PuntiMAPDeformazione;
inline std::array<RecordParametroTaratura, 16> CentriGiriDeformazione;
inline std::array<RecordParametroTaratura, 16> CentriMAPDeformazione;

}  // namespace cadrix
