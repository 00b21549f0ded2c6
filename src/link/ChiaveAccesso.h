// SecurityAccess: the 4-byte key that answers the ECU's 4-byte seed.
// Two variants, one for family Q31MY07 and one for every other family; each
// takes two 16-bit constants from the settings file, section ACCESSO, keys
// CHIAVE and CHIAVE_MY07, as eight hexadecimal digits (first constant, then
// second). The defaults below are this program's own and match the test ECU;
// real ECUs need their maker's constants in these keys.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace cadrix {

inline constexpr const char* kSezioneAccesso = "ACCESSO";
inline constexpr const char* kChiaveCostanti = "CHIAVE";
inline constexpr const char* kChiaveCostantiMY07 = "CHIAVE_MY07";
inline constexpr const char* kCostantiPredefinite = "5A3C9E17";
inline constexpr const char* kCostantiPredefiniteMY07 = "C3A51B2D";

struct CostantiChiave {
    uint16_t Prima = 0;
    uint16_t Seconda = 0;
    bool MY07 = false;  // the variant of family Q31MY07
};

// Constants of a setting text; nothing valid (eight hex digits) gives the default.
CostantiChiave LeggoCostantiChiave(const QString& testo, bool my07);
// The constants for a family, from the settings file.
CostantiChiave CostantiChiaveAccesso(const QString& famiglia);

// Key of a 4-byte seed with given constants; empty when the seed is not 4 bytes.
QByteArray CalcoloChiave(const QByteArray& seme, const CostantiChiave& costanti);
// Key of a 4-byte seed for the ECU family (constants from the settings file).
QByteArray CalcoloChiaveAccesso(const QByteArray& seme, const QString& famiglia);

}  // namespace cadrix
