// Shared state of the main window, the main menu and the page navigation.
// One record, reset by AzzeroStato.
#pragma once
#include <array>
#include <cstdint>

namespace cadrix {

class MDISeqF;

// The main-menu position: Funzione -1 none, 0 programming, 1 calibration,
// 2 diagnostics, 3 utilities; Opzione -1 none, else the option key 0..13.
struct RecordPosizioneMenu {
    int16_t Funzione = -1;
    int16_t Opzione = -1;
    bool operator==(const RecordPosizioneMenu&) const = default;
};

// Label text colours of a menu key, by look.
struct ColoriTasto {
    int32_t ColoreNormale = 0;
    int32_t ColoreEvidenziato = 0;
    int32_t ColoreDisabilitato = 0;
    int32_t ColorePremuto = 0;
    bool operator==(const ColoriTasto&) const = default;
};
// Colours of one function's keys and the highest option index it has.
struct StileTasto {
    std::array<ColoriTasto, 14> ColoriOpzione{};
    ColoriTasto ColoriFunzione{};
    int16_t UltimaOpzione = 0;
    bool operator==(const StileTasto&) const = default;
};

// One flag per calibration page 0..12: that page changed the working image.
inline constexpr int kPagineTaratura = 13;

struct StatoShell {
    // ---- Main menu ----
    RecordPosizioneMenu PosizioneMenu;
    bool ModoFuoriLinea = false;  // the program works offline on files
    // Key styles for the edition (ImpostoColoriTasti), and whether they were set.
    std::array<StileTasto, 4> StileTasti{};
    StileTasto StileUscita{};
    bool ColoriTastiImpostati = false;
    // 1 just before the memory-read page LeggoCdx is shown: it reads the memory.
    uint8_t RichiestaLetturaImmagine = 0;

    // ---- Pages ----
    uint8_t PaginaAttiva = 0;  // id of the open page; 0 for the main menu
    // The working image holds the ECU's calibration memory / was changed since.
    bool ImmagineLetta = false;
    bool ImmagineModificata = false;
    // The diagnostics page changed a device setting in the working image.
    bool DiagnosiModificata = false;
    std::array<bool, kPagineTaratura> PagineModificate{};

    // ---- Guided session ----
    bool ModoGuidato = false;
    int16_t PassoGuidato = 0;        // step list position to show next
    bool DirezioneGuidata = false;   // entered going forward
    int16_t CodicePaginaPasso = -1;  // page code of the step last opened
    int16_t NumeroPassiGuidati = 0;

    bool operator==(const StatoShell&) const = default;
};

inline StatoShell Shell_;

inline RecordPosizioneMenu& PosizioneMenu = Shell_.PosizioneMenu;
inline bool& ModoFuoriLinea = Shell_.ModoFuoriLinea;
inline std::array<StileTasto, 4>& StileTasti = Shell_.StileTasti;
inline StileTasto& StileUscita = Shell_.StileUscita;
inline uint8_t& RichiestaLetturaImmagine = Shell_.RichiestaLetturaImmagine;
inline uint8_t& PaginaAttiva = Shell_.PaginaAttiva;
inline bool& ImmagineLetta = Shell_.ImmagineLetta;
inline bool& ImmagineModificata = Shell_.ImmagineModificata;
inline bool& DiagnosiModificata = Shell_.DiagnosiModificata;
inline std::array<bool, kPagineTaratura>& PagineModificate = Shell_.PagineModificate;
inline bool& ModoGuidato = Shell_.ModoGuidato;
inline int16_t& PassoGuidato = Shell_.PassoGuidato;
inline bool& DirezioneGuidata = Shell_.DirezioneGuidata;
inline int16_t& CodicePaginaPasso = Shell_.CodicePaginaPasso;
inline int16_t& NumeroPassiGuidati = Shell_.NumeroPassiGuidati;

// The one main window while it exists (built by FormMDISeqF, MDISeqF.h): a
// binding to the window, not state, so AzzeroStato leaves it.
inline MDISeqF* FinestraMDISeqF = nullptr;

}  // namespace cadrix
