/*
 * Computes the answer to an ECU's seed from two 16-bit constants. The family name picks both the
 * settings key and the arithmetic, and the MY07 flag carries that choice from the reading of the
 * constants to CalcoloChiave.
 */
#include "link/ChiaveAccesso.h"

#include "base/Ini.h"

namespace cadrix {
namespace {

// The cast drops what was shifted past bit 15: 0x8001 turned by 3 gives 0x000C.
uint16_t ruoto(uint16_t v, int n) { return uint16_t((v << n) | (v >> (16 - n))); }

bool famigliaMY07(const QString& famiglia) {
    return famiglia.trimmed().compare(QLatin1String("Q31MY07"), Qt::CaseInsensitive) == 0;
}

}  // namespace

CostantiChiave LeggoCostantiChiave(const QString& testo, bool my07) {
    const QString t = testo.trimmed();
    bool valido = t.size() == 8;
    // Checked by hand because toUInt would also accept a prefix such as 0x.
    for (QChar c : t) {
        const char h = c.unicode() < 128 ? char(c.toUpper().unicode()) : 0;
        valido = valido && ((h >= '0' && h <= '9') || (h >= 'A' && h <= 'F'));
    }
    const QString usato = valido ? t : QLatin1String(my07 ? kCostantiPredefiniteMY07 : kCostantiPredefinite);
    // Cannot fail or overflow here: eight hex digits fill exactly 32 bits.
    const uint32_t v = usato.toUInt(nullptr, 16);
    return {uint16_t(v >> 16), uint16_t(v & 0xFFFF), my07};
}

CostantiChiave CostantiChiaveAccesso(const QString& famiglia) {
    const bool my07 = famigliaMY07(famiglia);
    const QString testo =
        LeggoIni(IniImpostazioni(), QLatin1String(kSezioneAccesso),
                 QLatin1String(my07 ? kChiaveCostantiMY07 : kChiaveCostanti),
                 QLatin1String(my07 ? kCostantiPredefiniteMY07 : kCostantiPredefinite));
    return LeggoCostantiChiave(testo, my07);
}

QByteArray CalcoloChiave(const QByteArray& seme, const CostantiChiave& k) {
    if (seme.size() != 4) return {};
    // The uint8_t step stops bytes from 0x80 up spreading their sign.
    const uint16_t alto = uint16_t(uint8_t(seme[0]) << 8 | uint8_t(seme[1]));
    const uint16_t basso = uint16_t(uint8_t(seme[2]) << 8 | uint8_t(seme[3]));
    uint16_t a, b;
    if (k.MY07) {
        // a comes first because it is mixed into b; sums wrap at 16 bits.
        a = uint16_t(ruoto(uint16_t(alto + k.Prima), 3) ^ k.Seconda);
        b = uint16_t(ruoto(uint16_t(basso + k.Seconda), 11) ^ a);
    } else {
        a = uint16_t(ruoto(uint16_t(alto ^ k.Prima), 5) + k.Seconda);
        b = uint16_t(ruoto(uint16_t(basso ^ k.Seconda), 9) + a);
    }
    QByteArray chiave;
    chiave.append(char(a >> 8)).append(char(a & 0xFF)).append(char(b >> 8)).append(char(b & 0xFF));
    return chiave;
}

QByteArray CalcoloChiaveAccesso(const QByteArray& seme, const QString& famiglia) {
    return CalcoloChiave(seme, CostantiChiaveAccesso(famiglia));
}

}  // namespace cadrix
