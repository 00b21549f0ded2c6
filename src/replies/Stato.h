// Shared state of the read-data reply decoders.
#pragma once
#include <array>
#include <cstdint>

namespace cadrix {

// Added by the start-up foundation (reset by InizializzoStatoGlobale).
// The configured channel list: the layout of the ECU's live-data record.
struct VoceListaCanali {
    int16_t Canale = -1;      // channel number of TabellaCanali, -1 none
    int16_t Memorizzato = 0;  // recorded: 1 checked, 0 unchecked
};
inline std::array<VoceListaCanali, 53> ListaCanali{};

}  // namespace cadrix

// Added by the main menu (ChiudoPagina sets it back to -1).
namespace cadrix {

// Petrol/gas changeover request: -1 idle, 0 asked by a page, 1 command sent.
inline int16_t RichiestaCommutazione = -1;

}  // namespace cadrix

// Added by the ECU identification (the session continuation starts a memory
// read and a new security access with these).
namespace cadrix {

inline int16_t ContatoreRipetizioni = 0;     // repeats after busy / pending negative replies
inline int32_t IndirizzoLetturaMemoria = 0;  // address of the next memory-read block

}  // namespace cadrix

// Added by the service reply handlers.
namespace cadrix {

inline double BloccoCorrente = 0;                    // block of the block write in progress
inline int16_t RichiesteSemeRipetute = 0;            // seed requests the continuation made in a row
inline constexpr int16_t kRichiesteSemeMassime = 3;  // then the flow ends as a final refusal

}  // namespace cadrix
