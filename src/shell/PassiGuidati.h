// The guided session's steps: the step list for the installation as set so
// far, the opening of one step's page, and the step placeholders of the
// pages' texts.
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

namespace cadrix {

// Page codes of the guided session.
inline constexpr int16_t kPassoInizio = 0;          // InizioTunnel
inline constexpr int16_t kPassoImpianto = 1;        // T_Impianto
inline constexpr int16_t kPassoMAP = 2;             // T_MAP
inline constexpr int16_t kPassoGiri = 3;            // T_Giri
inline constexpr int16_t kPassoLambda = 4;          // T_Lambda, in no list
inline constexpr int16_t kPassoPressBenz = 5;       // T_PressBenz
inline constexpr int16_t kPassoPrimoSalvataggio = 6;    // SalvaCDX
inline constexpr int16_t kPassoTaratura = 7;        // T_TPS
inline constexpr int16_t kPassoSecondoSalvataggio = 8;  // SalvaCDX, names of the first save
inline constexpr int16_t kPassoFine = 9;            // FineTunnel

// The page codes of the step list for step passo: 0, 1 up to step 1;
// afterwards with the optional MAP, RPM and petrol-pressure pages that the
// installation words ask for.
std::vector<int16_t> ElencoPassiGuidati(int16_t passo);

// Opens the page of step passo and unloads the main menu. A step outside the
// list has no page: the session is left and the menu comes back.
void AproPassoGuidato(int16_t& passo);

// The first "xx" becomes PassoGuidato + 1, then the first "yy" NumeroPassiGuidati.
QString SostituiscoSegnapostiPasso(const QString& testo);

}  // namespace cadrix
