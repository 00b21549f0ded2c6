// Shared state of the automatic calibration and fine tuning. One record,
// reset by AzzeroStato. The procedure's phase FaseAutomappatura and the
// procedure that owns it, TaraturaInCorso, are in link/Stato.h (100 the
// automatic calibration).
#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "base/Azzeramento.h"
#include "link/Stato.h"

namespace cadrix {

// The automatic calibration's machine: thresholds, measurements, the
// regulation windows, the settings of the page and the log buffer.
struct MacchinaAutomappatura {
    bool AvvioPendente = false;  // the next 0xA9 record starts the run (guided session)
    bool DaEseguire = true;      // no run has reached its end since the page opened
    double TempoFase = -1;       // start of the current timed wait, -1 none
    double TempoAvviso = -1;     // start of the time outside the idle window
    double SogliaTONRitorno = 0;
    double SogliaTONPicco = 0;
    double SogliaMAPRitorno = 0;
    double SogliaMAPPicco = 0;
    int16_t ConteggioMAP = 0;
    int16_t ConteggioTON = 0;
    std::array<double, 3> PicchiMAP{};
    std::array<double, 3> PicchiTON{};
    double TempoGasMassimo = 0;
    double SommaMAP = 0;
    double SommaTON = 0;
    double CampioniBenzina = 0;
    double MAPBenzina = 0;
    double TONBenzina = 0;
    double KBenzina = 0;
    double DeltaVE = 1;
    double TONObiettivo = 0;
    double SommaErrori = 0;
    double CampioniErrore = 0;
    double SommaTONObiettivo = 0;
    double CampioniTONObiettivo = 0;
    double TempoStabile = -1;
    double TempoRegolazione = -1;
    bool RegolazioneScaduta = false;
    uint8_t GruppoCorrente = 0;
    std::array<bool, 5> GruppoScaduto{};
    double BandaSuperiore = 0;
    double BandaInferiore = 0;
    std::optional<double> UltimoErrore;  // percent, of the run's last regulation window
    // The page's settings, percent.
    double ErroreMassimo = 5;
    double CorrezioneIniziale = 0;
    double VelocitaCorrezione = 0;
    // The log lines not written yet.
    std::array<QString, 20> RigheLog{};
    int16_t UltimaRigaLog = -1;
    bool operator==(const MacchinaAutomappatura&) const = default;
};

// The fine-tuning page: the minimum flow of the gas line and its slider
// reference, the chart's x range, the working points not written yet and the
// values the gas cloud is drawn with.
struct PuntoAffinamento {
    double X = 0;  // MAP
    double Y = 0;  // petrol time, ms
    bool operator==(const PuntoAffinamento&) const = default;
};
inline constexpr int16_t kPuntiAffinamento = 501;
struct BufferPuntiAffinamento {
    std::array<PuntoAffinamento, kPuntiAffinamento> Punti{};
    int16_t Numero = -1;  // index of the last point, -1 empty
    bool operator==(const BufferPuntiAffinamento&) const = default;
};
struct MacchinaAffinamento {
    double QDMinGas = 0;                  // flow at the minimum gas time (1024 = 1.0)
    double QDRiferimento = 0;             // QDMinGas at the MINIMO slider's 0
    double FondoScalaAffinamento = 1000;  // x maximum of the working-point chart (record 3157)
    double RapportoQM = 0;                // Q / M at the start of a collection
    double DeltaVE = 1;                   // weight of the petrol line at that start
    double TempoCampioneLambda = -1;      // time of the last lambda sample, -1 none
    bool LettureFatte = false;            // the page's first reads done: a re-read after a new link keeps the values as read
    BufferPuntiAffinamento Benzina;
    BufferPuntiAffinamento Gas;
    bool operator==(const MacchinaAffinamento&) const = default;
};

struct StatoAutocal {
    bool AcquisizionePuntiAffinamento = false;  // the fine-tuning page collects working points
    bool RegolazioneMinimoInCorso = false;      // the fine-tuning page adjusts idle
    std::array<double, 2> PercentualiCursori{}; // fine-tuning sliders, zeroed by a save
    MacchinaAutomappatura Automappatura;
    MacchinaAffinamento Affinamento;

    bool operator==(const StatoAutocal&) const = default;
};

inline StatoAutocal Autocal_;
CADRIX_RECORD_STATO(Autocal_);

inline bool& AcquisizionePuntiAffinamento = Autocal_.AcquisizionePuntiAffinamento;
inline bool& RegolazioneMinimoInCorso = Autocal_.RegolazioneMinimoInCorso;
inline std::array<double, 2>& PercentualiCursori = Autocal_.PercentualiCursori;
inline MacchinaAutomappatura& Automappatura = Autocal_.Automappatura;
inline MacchinaAffinamento& Affinamento = Autocal_.Affinamento;

}  // namespace cadrix
