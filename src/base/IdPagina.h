// The page ids: which page is open (PaginaAttiva) and which id a window's
// entry answers to. The values are the ids the program has always used.
#pragma once
#include <cstdint>

namespace cadrix {

enum class IdPagina : uint8_t {
    Menu = 0,  // the main menu: no page open
    VisualDati = 1,
    TranRil = 2,
    Serbatoio = 3,
    PagVSR = 4,
    Deformazione = 5,
    Memorf = 6,
    TestAttuatori = 7,
    CancECU = 8,
    T_Impianto = 10,
    T_MAP = 11,
    T_PressBenz = 12,
    T_Giri = 13,
    T_Lambda = 14,
    T_TPS = 15,
    ImpReg = 16,
    Commutazione = 17,
    T_ParOBD = 18,
    ModiLight = 19,
    TaraturaA = 20,
    SalvaCDX = 21,
    VisInf = 22,
    InizioTunnel = 24,
    FineTunnel = 25,
    UpLoad = 30,
    Diagnostica = 31,
};

// The id as a number, for messages.
constexpr int NumeroPagina(IdPagina p) { return static_cast<int>(p); }

}  // namespace cadrix
