// Shared state of the reply decoders. One record, reset by AzzeroStato.
#pragma once
#include <array>
#include <cstdint>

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
    // The session continuation starts a memory read and a new security access with these.
    int16_t ContatoreRipetizioni = 0;     // repeats after busy / pending negative replies
    int32_t IndirizzoLetturaMemoria = 0;  // address of the next memory-read block
    // The service replies: the block write in progress, and the seed requests
    // the continuation made in a row (kRichiesteSemeMassime, then a final refusal).
    double BloccoCorrente = 0;
    int16_t RichiesteSemeRipetute = 0;

    bool operator==(const StatoRisposte&) const = default;
};

inline StatoRisposte Risposte_;

inline std::array<VoceListaCanali, 53>& ListaCanali = Risposte_.ListaCanali;
inline int16_t& RichiestaCommutazione = Risposte_.RichiestaCommutazione;
inline int16_t& ContatoreRipetizioni = Risposte_.ContatoreRipetizioni;
inline int32_t& IndirizzoLetturaMemoria = Risposte_.IndirizzoLetturaMemoria;
inline double& BloccoCorrente = Risposte_.BloccoCorrente;
inline int16_t& RichiesteSemeRipetute = Risposte_.RichiesteSemeRipetute;
inline constexpr int16_t kRichiesteSemeMassime = 3;

}  // namespace cadrix

