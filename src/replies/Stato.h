// Shared state of the reply decoders. One record, reset by AzzeroStato.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

#include "base/Azzeramento.h"
#include "link/Stato.h"

namespace cadrix {

// An entry of the configured channel list: the layout of the ECU's live-data record.
struct VoceListaCanali {
    int16_t Canale = -1;      // channel number of TabellaCanali, -1 none
    int16_t Memorizzato = 0;  // recorded: 1 checked, 0 unchecked
    bool operator==(const VoceListaCanali&) const = default;
};

struct StatoRisposte {
    std::array<VoceListaCanali, 53> ListaCanali{};
    // Petrol/gas changeover request: -1 idle, 0 asked by a page, 1 command sent.
    int16_t RichiestaCommutazione = -1;
    int16_t ContatoreRipetizioni = 0;     // repeats after busy / pending negative replies
    // The service replies: the block write in progress.
    double BloccoCorrente = 0;

    bool operator==(const StatoRisposte&) const = default;
};

inline StatoRisposte Risposte_;
CADRIX_RECORD_STATO(Risposte_);

inline std::array<VoceListaCanali, 53>& ListaCanali = Risposte_.ListaCanali;
inline int16_t& RichiestaCommutazione = Risposte_.RichiestaCommutazione;
inline int16_t& ContatoreRipetizioni = Risposte_.ContatoreRipetizioni;
inline double& BloccoCorrente = Risposte_.BloccoCorrente;

// ---- Trouble codes and the actuator test ----

inline constexpr int kVociElencoErrori = 51;  // entries 0..50

// One stored trouble code: its five-character text ("P0105"; blank ends the
// list) and its status.
struct VoceElencoErrori {
    QString Codice = QString(5, QLatin1Char(' '));
    int16_t Stato = 0;
    bool operator==(const VoceElencoErrori&) const = default;
};

// The texts of the code being reported, with its grid colours.
struct RecordTestiErrore {
    int32_t ColoreSfondo = 0;
    int32_t ColoreTesto = 0;
    QString TestoNome;
    QString TestoTipo;
    QString TestoStato;
    bool operator==(const RecordTestiErrore&) const = default;
};

struct StatoDiagnosi {
    std::array<VoceElencoErrori, kVociElencoErrori> ElencoErrori{};
    int16_t IndiceErroreCorrente = 0;     // entry whose status reply is awaited
    bool RapportoDiagnosiAttivo = false;  // the text report is being written
    RecordTestiErrore TestiErroreCorrente;
    int16_t TestAttuatoreScelto = -1;     // actuator test 0..26, -1 none
    bool operator==(const StatoDiagnosi&) const = default;
};

inline StatoDiagnosi Diagnosi_;
CADRIX_RECORD_STATO(Diagnosi_);

inline std::array<VoceElencoErrori, kVociElencoErrori>& ElencoErrori = Diagnosi_.ElencoErrori;
inline int16_t& IndiceErroreCorrente = Diagnosi_.IndiceErroreCorrente;
inline bool& RapportoDiagnosiAttivo = Diagnosi_.RapportoDiagnosiAttivo;
inline RecordTestiErrore& TestiErroreCorrente = Diagnosi_.TestiErroreCorrente;
inline int16_t& TestAttuatoreScelto = Diagnosi_.TestAttuatoreScelto;

}  // namespace cadrix
