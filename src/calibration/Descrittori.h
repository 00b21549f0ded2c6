// Display formats, byte widths and limits of every page model.
#pragma once
#include "base/RecordParametro.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace cadrix {

// Sets the descriptors of all page models (calibration/Stato.h, then each
// record registered with its own, CADRIX_RECORD_STATO_DESCRITTORI): formats,
// widths, limits and the shape of a block not read yet; values and their
// copies are not touched. Called by InizializzoStatoGlobale at start-up
// and after an edition switch.
void ImpostoDescrittoriModelli();

// What a model's descriptor function is written with.
namespace descrittori {

inline const QString F0 = QStringLiteral("#0");
inline const QString F1 = QStringLiteral("#0.0");
inline const QString F2 = QStringLiteral("#0.00");
inline const QString F3 = QStringLiteral("#0.000");
inline const QString SenzaFormato;  // no display format

template <class Tabella>
void ImpostoTutti(Tabella& t, const QString& formato, int16_t numByte, double minimo = 0,
                  double massimo = 0) {
    for (auto& r : t) ImpostoDescrittore(r, formato, numByte, minimo, massimo);
}

template <class Tabella>
void ImpostoLarghezza(Tabella& t, int16_t numByte) {
    for (auto& r : t) r.NumByte = numByte;
}

struct RigaDescrittore {
    const QString& formato;
    int16_t numByte;
    double minimo;
    double massimo;
};

// One row per entry of the table; a count that differs does not compile.
template <class R, std::size_t N>
void ImpostoRighe(std::array<R, N>& t, const RigaDescrittore (&righe)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        ImpostoDescrittore(t[i], righe[i].formato, righe[i].numByte, righe[i].minimo, righe[i].massimo);
}

}  // namespace descrittori

}  // namespace cadrix
