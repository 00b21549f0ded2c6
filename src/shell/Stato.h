// Shared state of the main window, the main menu and the page navigation.
#pragma once
#include <array>
#include <cstdint>

namespace cadrix {

class MDISeqF;

// ---- Main menu -------------------------------------------------------------

// The main-menu position: Funzione -1 none, 0 programming, 1 calibration,
// 2 diagnostics, 3 utilities; Opzione -1 none, else the option key 0..13.
struct RecordPosizioneMenu {
    int16_t Funzione = -1;
    int16_t Opzione = -1;
};
inline RecordPosizioneMenu PosizioneMenu;

// True while the program works offline on files.
inline bool ModoFuoriLinea = false;

// ---- Pages -----------------------------------------------------------------

// The id of the open page; 0 for the main menu.
inline uint8_t PaginaAttiva = 0;

// The working image holds the ECU's calibration memory / was changed since.
inline bool ImmagineLetta = false;
inline bool ImmagineModificata = false;
// The diagnostics page changed a device setting in the working image.
inline bool DiagnosiModificata = false;
// One flag per calibration page 0..12: that page changed the working image.
inline constexpr int kPagineTaratura = 13;
inline std::array<bool, kPagineTaratura> PagineModificate{};

// ---- Guided session ----------------------------------------------------------

inline bool ModoGuidato = false;
inline int16_t PassoGuidato = 0;        // step list position to show next
inline bool DirezioneGuidata = false;   // entered going forward
inline int16_t CodicePaginaPasso = -1;  // page code of the step last opened
inline int16_t NumeroPassiGuidati = 0;

// ---- The main window -----------------------------------------------------------

// The one main window while it exists (built by FormMDISeqF, MDISeqF.h).
inline MDISeqF* FinestraMDISeqF = nullptr;

// Puts every variable of this header but the window back to its value at
// program start.
void AzzeroStatoShell();

}  // namespace cadrix

// Added by the main menu: key styles and the memory-read request.
namespace cadrix {

// Label text colours of a menu key, by look.
struct ColoriTasto {
    int32_t ColoreNormale = 0;
    int32_t ColoreEvidenziato = 0;
    int32_t ColoreDisabilitato = 0;
    int32_t ColorePremuto = 0;
};
// Colours of one function's keys and the highest option index it has.
struct StileTasto {
    std::array<ColoriTasto, 14> ColoriOpzione{};
    ColoriTasto ColoriFunzione{};
    int16_t UltimaOpzione = 0;
};
inline std::array<StileTasto, 4> StileTasti{};
inline StileTasto StileUscita{};

// 1 just before the memory-read page LeggoCdx is shown: it reads the memory.
inline uint8_t RichiestaLetturaImmagine = 0;

}  // namespace cadrix
