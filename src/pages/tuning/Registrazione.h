// The five calibration pages of this folder (transients, VSR, tank,
// changeover, deformation): their rows of the lower layers' replies are
// registered on their entries here. The hooks below are seams on those rows,
// beside the page's own step: tests bind them to see a row's step or put
// their own; the VSR page binds BloccoVSRLetto for its read's continuation.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix {

namespace pagina {
inline constexpr uint8_t TranRil = 2;
inline constexpr uint8_t Serbatoio = 3;
inline constexpr uint8_t PagVSR = 4;
inline constexpr uint8_t Deformazione = 5;
inline constexpr uint8_t Commutazione = 17;
}  // namespace pagina

struct AgganciPagineTaratura {
    // A probe block 0xBA read by the deformation page (231) or the transients
    // page (300), the model already filled. Empty: the block is left to the
    // shared handler (the time-out armed, the model not touched).
    std::function<void()> BloccoSondaDeformazione;
    std::function<void()> BloccoSondaTranRil;
    // The tank page's status words: its acquisition buttons enabled.
    std::function<void()> StatoCentralinaSerbatoio;
    // The changeover page's switch picture redrawn.
    std::function<void()> AggiornoCommutatore;
    // A block 0xD3 read by the VSR page (350), the model already filled.
    // Empty: the block ends nothing (the time-out armed).
    std::function<void()> BloccoVSRLetto;
    // A final refusal under 230-239 with the row's text: Cartelle, AbilDef,
    // SondaInMem off; Segnalazione.
    std::function<void(int16_t codice, const QString& testo)> RifiutoDeformazione;
};
// The hooks, emptied by each registration.
AgganciPagineTaratura& AgganciTaratura();

// The entries of the five pages: openers, time-out rows and reply rows.
void RegistroPagineTaratura();

}  // namespace cadrix
