/*
 * Computes the gas line and its corrections from plain numbers, without shared state, so the
 * caller carries M and Q from one step to the next. CalcoloPrimaRetta produces the first pair; the
 * inverse, window error, turn and crossing check then work on such a pair.
 */
#include "pages/autocal/RettaGas.h"

#include "base/Conversioni.h"

#include <cmath>

namespace cadrix::retta {

namespace {
constexpr double kLimiteBasso = 0.35;
constexpr double kLimiteAlto = 1.1;
}  // namespace

Soglie CalcoloSoglie(double t, double p, double c) {
    Soglie s;
    s.MAPRitorno = p * 1.3;
    s.TONRitorno = t * 1.3;
    s.MAPPicco = p * 1.7;
    if (s.MAPPicco < 750) s.MAPPicco = 750;
    // The peak drops to c - 100 only if that stays more than 100 above the return threshold. With
    // p = 300 and c = 800 the return is 390 and the peak falls from 750 to 700.
    if (c - 100 < s.MAPPicco && c - 200 > s.MAPRitorno) s.MAPPicco = c - 100;
    s.TONPicco = t * 2.2;
    return s;
}

QByteArray BloccoSoglie(const Soglie& s) {
    QByteArray b;
    for (double v : {s.TONRitorno, s.TONPicco, s.MAPRitorno, s.MAPPicco}) b += ConvertoNumeroInByte(v, 2);
    return b;
}

double CalcoloFattoreCorrezione(double opzioni, double tipo) {
    // Yields 0 to 3; 0x80 gives 2. Values 0 and 3 share the last pair of weights.
    const int k = (static_cast<int>(std::lround(opzioni)) & 0xC0) / 64;
    const bool cng = (static_cast<int>(std::lround(tipo)) & 0x02) != 0;
    if (k == 1) return 1.0;
    if (k == 2) return cng ? 0.91 : 0.96;
    return cng ? 0.955 : 0.98;
}

double CalcoloMediaPesata(double x, double w, double ton, double k, double map, double tb0) {
    return (ton + k * (x - map)) * w + tb0 * (1 - w);
}

double CalcoloTempoGas(double fattore, double tempoBenzina, double q, double m, double velocita) {
    return (m * tempoBenzina + q) * fattore * (1 + velocita / 100);
}

double CalcoloInversoRettaGas(double valore, double q, double m) { return (valore - q) / m; }

std::pair<double, double> CalcoloBanda(double t, double m0, double q0, double m) {
    const double g0 = q0 + t * m0;
    // Upper limit first. With t = 5, m0 = m = 1 and q0 = 0 the limits are 1.5 and -1.5.
    return {g0 * (1 + 30.0 / 100) - t * m, g0 * (1 - 30.0 / 100) - t * m};
}

std::optional<PrimaRetta> CalcoloPrimaRetta(const std::array<double, 3>& ton, const std::array<double, 3>& map,
                                            double tb0, double cilindrata, double cilindri, double kd, bool semi) {
    const double m = (ton[0] + ton[1] + ton[2]) / 3;
    if (2 * tb0 >= m) return std::nullopt;
    PrimaRetta r;
    r.TONMax = m;
    r.MAPMax = (map[0] + map[1] + map[2]) / 3;
    r.TempoGasMassimo = cilindrata * r.MAPMax / cilindri * kd * 1e-5 / ((semi ? 1 : 0) + 1);
    r.M = r.TempoGasMassimo / (r.TONMax - tb0);
    // Makes the line cross zero at tb0.
    r.Q = -tb0 * r.M;
    return r;
}

// T + Q / M is the distance from the zero crossing to T: 4 for T = 5 and a crossing at 1.
double ErroreFinestra(double somma, double n, double t, double q, double m) { return (somma / n) / (t + q / m); }

double ErroreApplicato(double e) {
    if (std::fabs(e * 100) > 5) return e >= 0 ? 0.05 : -0.05;
    return e;
}

std::pair<double, double> GiroRetta(double m, double q, double z, double t) {
    // The value at z is kept: m = 2, q = -4, z = 5, t = 1 gives 1.5 and -1.5, and both lines give
    // 6 at z. z must differ from t.
    const double nm = (q + z * m) / (z - t);
    return {nm, -t * nm};
}

std::optional<double> LimiteAttraversamento(double m, double q) {
    // With m = 2 and q = -4 the crossing is 2, so the result is 1.1, which can serve as t in
    // GiroRetta.
    const double x0 = -q / m;
    if (x0 >= kLimiteBasso && x0 <= kLimiteAlto) return std::nullopt;
    return x0 < kLimiteBasso ? kLimiteBasso : kLimiteAlto;
}

double OffsetTOn(double m, double q) { return Arrotondo(std::max(-q / m, 0.0), 3); }

}  // namespace cadrix::retta
