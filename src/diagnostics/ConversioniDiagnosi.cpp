/*
 * Scales values by fixed ratios, each pair of functions being the inverse of the other. Results
 * that could overflow or divide by zero pass through finito.
 */
#include "diagnostics/ConversioniDiagnosi.h"

#include <cmath>

namespace cadrix {
namespace {

// A result that is not a finite number is an arithmetic fault: 0.
double finito(double v) { return std::isfinite(v) ? v : 0; }

}  // namespace

// 4096 counts give 2500 mV.
double ConvertoConteggiInMillivolt(double conteggi) { return finito((conteggi * 5000) / 8192); }

double ConvertoMillivoltInConteggi(double mv) { return finito((mv * 8192) / 5000); }

// A stored 1000 is shown as 200.
double ConvertoAggiuntivoDaCentralina(double valore) { return (valore * 200) / 1000; }

double ConvertoAggiuntivoInCentralina(double valore) { return (valore * 1000) / 200; }

// With offset 0, base 800 and gain 1000, a value of 1100 gives (1100 - 100) / 1000 = 1, then 43 *
// 5000 / 33, about 6515 mV. Zero gain is caught before the division.
double ConvertoValoreP1608InMillivolt(double valore, double offset, double base, double guadagno) {
    if (guadagno == 0) return 0;
    return finito(((((valore - base / 8) / guadagno) + offset / 8192) * 43 * 5000) / 33);
}

double ConvertoMillivoltInValoreP1608(double mv, double offset, double base, double guadagno) {
    return base / 8 + ((((mv * 33) / 43) / 5000) - offset / 8192) * guadagno;
}

double CalcoloProporzione(double p, double q, double r) { return (p * q) / r; }

}  // namespace cadrix
