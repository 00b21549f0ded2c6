// Parameter records of the page models.
//
// A record holds a parameter's value with its reference copies and, for most
// kinds, a descriptor: display format, byte width in the ECU block, minimum and
// maximum. The descriptors are set once at start-up (ImpostoDescrittoriModelli)
// and only read afterwards; the values belong to the page loaders and decoders.
#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>

namespace cadrix {

// Breakpoint tables and other simple parameters.
struct RecordParametro {
    double Valore = 0;       // current value, shown and edited
    double ValoreLetto = 0;  // value last read from the ECU or the image
    int16_t NumByte = 0;     // bytes in the ECU block
    bool operator==(const RecordParametro&) const = default;
};

// Installation, sensor, injector and calibration models.
struct RecordParametroTaratura {
    double Valore = 0;
    double ValoreLetto = 0;
    double TerzaCopia = 0;  // spare copy (restore point of the automatic calibration)
    QString Formato;        // "#0", "#0.00", ...; empty when none is set
    int16_t NumByte = 0;
    double Minimo = 0;
    double Massimo = 0;
    bool operator==(const RecordParametroTaratura&) const = default;
};

// Changeover, transients, RPM-signal and VSR models.
struct RecordParametroLimiti {
    double Valore = 0;
    double ValoreLetto = 0;        // copy 1: what a revert sends back
    double ValoreConfermato = 0;   // copy 2: what the ECU last acknowledged
    double CondizioneSalvata = 0;  // copy 3: the transients page's saved condition
    QString Formato;
    int16_t NumByte = 0;
    double Minimo = 0;
    double Massimo = 0;
    bool operator==(const RecordParametroLimiti&) const = default;
};

// A value with a descriptor and no copies (the open-loop option byte).
struct RecordParametroSemplice {
    double Valore = 0;
    QString Formato;
    int16_t NumByte = 0;
    double Minimo = 0;
    double Massimo = 0;
    bool operator==(const RecordParametroSemplice&) const = default;
};

// One descriptor for every cell of a map.
struct LimitiMappa {
    QString Formato;
    int16_t NumByte = 0;
    double Minimo = 0;
    double Massimo = 0;
    bool operator==(const LimitiMappa&) const = default;
};

// Sets a record's descriptor; the value and its copies are left alone.
template <class R>
void ImpostoDescrittore(R& r, const QString& formato, int16_t numByte, double minimo = 0,
                        double massimo = 0) {
    r.Formato = formato;
    r.NumByte = numByte;
    r.Minimo = minimo;
    r.Massimo = massimo;
}

// Whether a typed value lies within a record's limits. The limit fields may be
// stored in either order (the film factors keep 900 in Minimo and -900 in
// Massimo, for their scroll bars); the accepted range is the same either way.
template <class R>
bool ValoreAmmesso(const R& r, double valore) {
    const double basso = std::min(r.Minimo, r.Massimo);
    const double alto = std::max(r.Minimo, r.Massimo);
    return valore >= basso && valore <= alto;
}

// What a page shows of a value outside its record's limits, as an erased
// word reads: not available. Such a value is not the technician's, so it
// counts as no change and goes back as it was read.
inline const QString kNonDisponibile = QStringLiteral("--");

// Whether a value is what an erased word reads: every bit of its width set,
// taken signed (-1) or not (255, 65535); a width of 0 stands for one or two bytes.
inline bool ParolaCancellata(double valore, int16_t numByte) {
    if (valore == -1) return true;
    if (numByte <= 0) return valore == 0xFF || valore == 0xFFFF;
    return numByte <= 4 && valore == double((uint64_t(1) << (8 * numByte)) - 1);
}
// A record's value still as read from an erased word: shown as not available,
// left alone by the page's own rules and no change of the technician's.
template <class R>
bool CancellataComeLetta(const R& r) {
    return r.Valore == r.ValoreLetto && ParolaCancellata(r.ValoreLetto, r.NumByte);
}

}  // namespace cadrix
