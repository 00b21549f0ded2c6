// Shared state of the guided-session pages. One record, reset by AzzeroStato.
#pragma once
#include <QString>
#include <cstdint>

#include "base/Azzeramento.h"
#include "calibration/Stato.h"

namespace cadrix {

// The lambda page's probe self-calibration (its phase is FaseAutomappatura,
// the running probe's channel TaraturaInCorso).
struct StatoTaraturaLambda {
    double InizioFase = -1;     // clock value at which the phase's wait began; -1 none
    double InizioAttesa = -1;   // first out-of-band step; -1 none
    double ValoreLambda = 0;    // the sample the chart plots
    int32_t SommaCampioni = 0;  // the window's rounded sum, then its mean
    int32_t MinimoCampioni = 0;
    int32_t MassimoCampioni = 0;
    int32_t NumeroCampioni = 0;
    uint8_t LatoSoglia = 2;     // 2 nowhere yet, 1 above SogliaLH, 0 below SogliaLL
    uint8_t NumeroSalite = 0;
    uint8_t NumeroDiscese = 0;
    bool operator==(const StatoTaraturaLambda&) const = default;
};

// The start page's choice.
struct StatoInizioTunnel {
    QString CodiceProdottoCentralina;  // the products INI section (and folder) of the ECU
    QString FileProdotti;              // the products INI once a fuel is chosen, else empty
    QString SoftwareScelto;            // file name in SOFTWARE, empty none
    QString ChiaveVersione;            // "STANDARD" or "VERSIONE_n", empty none
    bool operator==(const StatoInizioTunnel&) const = default;
};

struct StatoGuidata {
    StatoTaraturaLambda TaraturaLambda;
    StatoInizioTunnel Tunnel;

    bool operator==(const StatoGuidata&) const = default;
};

inline StatoGuidata Guidata_;
CADRIX_RECORD_STATO(Guidata_);

inline StatoTaraturaLambda& TaraturaLambda = Guidata_.TaraturaLambda;
inline StatoInizioTunnel& SceltaTunnel = Guidata_.Tunnel;

}  // namespace cadrix
