// The live-data channel table: one descriptor per ECU channel number 0 to 52.
// Built by CostruiscoTabellaCanali at start-up, after an edition switch and
// after a language change; rows 20 and 27 also follow the ECU family.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

inline constexpr int kNumeroCanali = 53;
inline constexpr int kLunghezzaNomeCanale = 20;

struct DescrittoreCanale {
    QString Nome;               // exactly 20 characters once built; readers trim it
    uint8_t AsseTitolo = 0;     // 0: name in the value axis label, else in its vertical label
    uint8_t ScalaFissa = 0;     // 1: axis fixed from Minimo to Massimo; 0: automatic
    QString Unita;              // empty when the channel has none
    double Minimo = 0;
    double Massimo = 0;
    int32_t Colore = 0;         // red + 256 green + 65536 blue
    uint8_t StileA = 0;         // first line code; 1 also makes the axis texts bold
    uint8_t StileB = 0;         // second line code
    int16_t StileC = 0;         // 1: a marker at each sample
    int16_t StileD = 0;         // marker code
    int16_t LineeGriglia = 0;   // grid lines across a fixed scale, both ends included
    bool Graficabile = false;   // may be charted in the live-data window
    bool Visualizzabile = false;  // may be shown in a value box
    QString Formato;            // "#0", "#0.0", "#0.00", "#0.000"
    uint8_t NumByte = 0;        // bytes in the live-data record (0: not sent by the ECU)
};

inline std::array<DescrittoreCanale, kNumeroCanali> TabellaCanali{};

// Writes every row the program defines, texts from section PAR_CANALI of the
// current language's .LSR file. Rows 38, 39 and 41 to 44 are left untouched.
void CostruiscoTabellaCanali();

// Puts every row back to its program-start value (empty texts, zeros).
void AzzeroTabellaCanali();

// A name stored left-aligned in the 20 characters of the field.
QString NomeCanaleFisso(const QString& testo);

}  // namespace cadrix
