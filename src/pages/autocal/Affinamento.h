// The fine-tuning model on the gas line flow = M x t + Q (t the injection
// time in ms, the flow in the units of QDMinGas / 1024): its load from and
// save to the working image, the two sliders' and the minimum time's
// arithmetic, the offset rule, the change test, and the working-point
// records of the point files.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace cadrix::affinamento {

// The flow at gas time tOn (ticks) of the line (m, q): 2^22 tOn m / 1000 / 2^9 + 2^10 q.
double CalcoloDatoTOn(double tOn, double m, double q);
// The Q by which the line of slope m passes through (tOnMin, qdMin).
double CalcoloQ(double m, double qdMin, double tOnMin);

// The model from the working image (M, Q, TOnMinGas, the installation copies,
// the changeover thresholds, 381, 317, the chart's x maximum from 3157). With
// `copiaLetti` the loaded values become the values as read and both slider
// percentages 0. False, and nothing changed, when the image is missing.
bool CaricoParametriModiLight(const QString& percorso, bool copiaLetti);
// M, Q, TOnMinGas and 381 into the image (current values, or with `letti`
// the values as read). Saving the current values online marks the image
// changed outside the guided session; offline they become the values as
// read. False when the image is missing, a value does not fit or a write failed.
bool SalvoParametriAffinamento(const QString& percorso, bool letti = false);

// M, Q, TOnMinGas or the offset differ from the values as read.
bool ControlloCambiamentiAffinamento();

// The offset rule: unless bit 1 of OpzioniGas is set, the offset is -Q / M
// (0 when M is 0) within 0..4, rounded to 3 decimals.
void RegoloOffset();

// MARCIA at v %: M as read x (100 + v) / 100, Q so that QDMinGas stays.
// False, with nothing changed, when a result is not finite.
bool MuovoMarcia(int32_t v, int32_t valoreQD);
// MINIMO at v %: QDMinGas = QDRiferimento x (100 + v) / 100, M stays.
bool MuovoMinimo(int32_t v);
// The minimum gas time as typed (ms), clamped to 0.4 (TDX) or 1.0 .. 20.
double LimitoTOn(double ms, bool tdx);
// TOnMinGas from the typed time; QDMinGas and its reference follow.
bool ImpostoTOnMinGas(double ms, int32_t valoreQD);

// QDMinGas from the current line and both slider percentages from it: a zero
// divisor keeps that percentage, a percentage past ±32767 is clamped first.
void CalcoloValoriMinimo();

// QDMinGas and its reference from the current model and the MINIMO slider.
void CalcoloRiferimento(int32_t valoreQD);

// A point as its 22-byte record: x and y "#0.000", right-aligned in 10
// characters each, then CR LF. Nothing when a text is longer than 10.
std::optional<QByteArray> RecordPunto(double x, double y);
// x and y of a record (at least 20 characters); nothing when either is no number.
std::optional<std::pair<double, double>> LeggoRecordPunto(const QByteArray& record);

// A stored gas point's y on the current line: ((Qr + Mr y) / deltaVE - Q) / M,
// 0 when negative; nothing when not finite.
std::optional<double> PuntoGasCorrente(double y, double qr, double mr, double deltaVE, double q, double m);

}  // namespace cadrix::affinamento
