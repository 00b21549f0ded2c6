// The arithmetic of the automatic calibration on the gas line Q + M x over
// the petrol injection time x (ms): the acceleration thresholds, the first
// line from the full-load point, the petrol line, the window error and the
// correction of Q, the turn of the line about its operating point. Pure
// functions: a caller checks that a result is finite before it keeps it.
#pragma once
#include <QByteArray>
#include <array>
#include <optional>

namespace cadrix::retta {

struct Soglie {
    double TONRitorno = 0;
    double TONPicco = 0;
    double MAPRitorno = 0;
    double MAPPicco = 0;
};

// From the idle petrol time, MAP and channel 40.
Soglie CalcoloSoglie(double ton, double map, double canale40);
// The 8 data bytes of 0x3B 0xDC: TON return, TON peak, MAP return, MAP peak,
// each rounded half up, 16 bits least significant first.
QByteArray BloccoSoglie(const Soglie& s);

// The weight of the petrol line: bits 7-6 of OpzioniGas, CNG from bit 1 of
// the type word.
double CalcoloFattoreCorrezione(double opzioniGas, double tipoImpianto);

// Target petrol time at MAP x: the petrol line through (MAPBenzina,
// TONBenzina) with slope KBenzina, pulled towards Tb0 by 1 - w.
double CalcoloMediaPesata(double x, double w, double tonBenzina, double kBenzina, double mapBenzina, double tb0);

// The fraction `fattore` of the gas time at `tempoBenzina`, enlarged by the
// correction speed (percent).
double CalcoloTempoGas(double fattore, double tempoBenzina, double q, double m, double velocita);

// The petrol time at which the line gives `valore`.
double CalcoloInversoRettaGas(double valore, double q, double m);

// The ±30 % band of Q around the reference line (m0, q0) at T.
std::pair<double, double> CalcoloBanda(double t, double m0, double q0, double m);

struct PrimaRetta {
    double TONMax = 0;
    double MAPMax = 0;
    double TempoGasMassimo = 0;
    double M = 0;
    double Q = 0;
};
// From the three peaks; nothing when 2 Tb0 reaches the mean petrol peak.
std::optional<PrimaRetta> CalcoloPrimaRetta(const std::array<double, 3>& picchiTON,
                                            const std::array<double, 3>& picchiMAP, double tb0, double cilindrata,
                                            double cilindri, double kd, bool semisequenziale);

// The window error: mean error over (T + Q / M).
double ErroreFinestra(double sommaErrori, double campioni, double t, double q, double m);
// Limited to ±5 %.
double ErroreApplicato(double e);

// The line turned about Z (ms) to cross zero at t: new M and Q.
std::pair<double, double> GiroRetta(double m, double q, double z, double t);
// The zero-crossing limit the line violates (0.35, 1.1), nothing when inside.
std::optional<double> LimiteAttraversamento(double m, double q);

// max(-Q/M, 0) rounded to 3 decimals.
double OffsetTOn(double m, double q);

}  // namespace cadrix::retta
