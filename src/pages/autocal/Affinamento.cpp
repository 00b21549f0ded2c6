/*
 * Converts the gas line between the working image and the calibration model, and does the
 * arithmetic behind the page's two sliders and its minimum time. The current line (M, Q), the
 * minimum gas time and the offset live in ParametriCalibrazioneGas, while Affinamento holds the
 * flow at that minimum time and its reference at slider zero. A load comes first, because MARCIA
 * scales the M as read; CalcoloRiferimento must then set flow and reference before a slider moves.
 * The slider and minimum-time functions finish with RegoloOffset, so the offset follows the line.
 */
#include "pages/autocal/Affinamento.h"

#include "pages/autocal/Stato.h"
#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "platform/basic/Basic.h"

#include <algorithm>
#include <cmath>

namespace cadrix::affinamento {

namespace {

// Fixed-point factors: 2^22 scales slope times ticks into flow units, 2^19 scales M in its two
// image words.
constexpr double k2_22 = 4194304.0;
constexpr double k2_19 = 524288.0;

double Scala() { return std::ldexp(1.0, EsponenteScala); }
// Image units per unit of M. The load divides by the same factor, so both directions must change
// together.
double ScalaM() { return BaseTempiCentralina * k2_19 / 1000.0; }
double SenzaSegno16(double v) { return v < 0 ? v + 65536 : v; }
double ConSegno16(double v) { return v > 32767 ? v - 65536 : v; }

// The two image words of a 32-bit scaled value, high then low; nothing when
// it does not fit 32 bits.
std::optional<std::pair<double, double>> DueParole(double x) {
    // The accepted range joins the signed and the unsigned 32-bit ranges, and negatives wrap by
    // 2^32. So 70000 gives 1 and 4464, while -1 gives 65535 and 65535, returned as -1 and -1
    // because the words are handled as signed.
    if (!std::isfinite(x)) return std::nullopt;
    const double n = std::nearbyint(x);
    if (n < -2147483648.0 || n > 4294967295.0) return std::nullopt;
    const double u = n < 0 ? n + 4294967296.0 : n;
    const double alto = std::floor(u / 65536.0);
    const double basso = u - alto * 65536.0;
    return std::pair{ConSegno16(alto), ConSegno16(basso)};
}

// Leaves ValoreLetto alone; the load copies it separately when asked.
void Tutte(RecordParametroTaratura& r, double v) { r.Valore = r.TerzaCopia = v; }

bool Finiti(std::initializer_list<double> v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

double CalcoloDatoTOn(double tOn, double m, double q) { return k2_22 * tOn * m / 1000.0 / Scala() + 1024.0 * q; }

double CalcoloQ(double m, double qdMin, double tOnMin) {
    return (qdMin - (k2_22 * tOnMin * m / 1000.0) / Scala()) / 1024.0;
}

bool CaricoParametriModiLight(const QString& percorso, bool copiaLetti) {
    FileImmagine f;
    if (!f.Apro(percorso, true)) return false;
    // Words 281 and 282 are both taken without sign, so M cannot load as negative, while Q keeps
    // the sign of its high word.
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double m = (SenzaSegno16(f.Valore(281)) * 65536 + SenzaSegno16(f.Valore(282))) * 1000 /
                     BaseTempiCentralina / k2_19;
    // The high word signed, the low word its 16 bits.
    const double q = (f.Valore(283) * 65536 + SenzaSegno16(f.Valore(284))) / 1024;
    // A zero BaseTempiCentralina makes the division non-finite; M then keeps its previous value.
    if (std::isfinite(m)) Tutte(g.M, m);
    Tutte(g.Q, q);
    Tutte(g.TOnMinGas, f.Valore(285));
    g.Cilindrata.Valore = f.Valore(166);
    g.NumeroCilindri.Valore = f.Valore(167);
    g.ConfigurazioneImpianto.Valore = f.Valore(163);
    g.ConfigurazioneSensori.Valore = f.Valore(164);
    g.TipoImpianto.Valore = f.Valore(161);
    g.SogliaTemperaturaAcqua.Valore = f.Valore(203);
    g.SogliaTempoAccensione.Valore = f.Valore(204);
    g.SogliaDeltaP.Valore = f.Valore(217);
    g.SogliaTemperaturaGas.Valore = f.Valore(222);
    g.OpzioniGas.Valore = g.OpzioniGas.ValoreLetto = f.Valore(317);
    const double cutoff = Arrotondo(ConvertoTickInMillisecondi(f.Valore(381)), 3);
    g.TOnMaxExtraInj.Valore = g.TOnMaxExtraInj.ValoreLetto = g.TOnMaxExtraInj.TerzaCopia = cutoff;
    Affinamento.FondoScalaAffinamento = f.Valore(3157);
    f.Chiudo();
    // From here the loaded values count as unchanged, which is what
    // ControlloCambiamentiAffinamento compares against and what MARCIA scales from.
    if (copiaLetti) {
        for (RecordParametroTaratura* r : {&g.M, &g.Q, &g.TOnMinGas, &g.NumeroCilindri, &g.ConfigurazioneSensori,
                                           &g.TipoImpianto, &g.SogliaTemperaturaAcqua, &g.SogliaTempoAccensione,
                                           &g.SogliaDeltaP, &g.SogliaTemperaturaGas, &g.TOnMaxExtraInj, &g.OpzioniGas})
            r->ValoreLetto = r->Valore;
        PercentualiCursori = {0, 0};
    }
    return true;
}

bool SalvoParametriAffinamento(const QString& percorso, bool letti) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    auto v = [letti](const RecordParametroTaratura& r) { return letti ? r.ValoreLetto : r.Valore; };
    // The words are worked out and range-checked before the image is opened, so a value that does
    // not fit leaves the image untouched.
    const auto m = DueParole(v(g.M) * ScalaM());
    const auto q = DueParole(v(g.Q) * 1024);
    const double ton = v(g.TOnMinGas);
    const double cutoff = ConvertoMillisecondiInTick(v(g.TOnMaxExtraInj));
    if (!m || !q || !std::isfinite(ton) || ton < -32768 || ton > 32767) return false;
    FileImmagine f;
    if (!f.Apro(percorso)) return false;
    bool ok = f.Scrivo(282, m->second);
    // The call stands before "&& ok" so that a failed write does not skip the remaining ones; the
    // result still reports the failure.
    ok = f.Scrivo(281, m->first) && ok;
    ok = f.Scrivo(284, q->second) && ok;
    ok = f.Scrivo(283, q->first) && ok;
    ok = f.Scrivo(285, ton) && ok;
    ok = f.Scrivo(381, cutoff) && ok;
    ok = f.Chiudo() && ok;
    // Writing the values as read changes neither the model nor the modified flag.
    if (letti) return ok;
    if (ModoFuoriLinea) {
        for (RecordParametroTaratura* r : {&g.M, &g.Q, &g.TOnMinGas, &g.TOnMaxExtraInj}) r->ValoreLetto = r->Valore;
    } else {
        // In the guided session this assignment also clears the flag.
        ImmagineModificata = !ModoGuidato;
    }
    return ok;
}

bool ControlloCambiamentiAffinamento() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // An exact comparison without tolerance: the smallest difference counts as a change.
    for (const RecordParametroTaratura* r : {&g.M, &g.Q, &g.TOnMinGas, &g.TOnMaxExtraInj})
        if (r->Valore != r->ValoreLetto) return true;
    return false;
}

void RegoloOffset() {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    if (BitParola(g.OpzioniGas.Valore, 1)) return;
    // The offset is the time at which the line crosses zero flow. With M 2 and Q -3 it is 1.5; a
    // positive Q over a positive M gives a negative time, which the clamp turns into 0.
    double x = g.M.Valore != 0 ? -g.Q.Valore / g.M.Valore : 0;
    if (!std::isfinite(x)) return;
    x = std::clamp(x, 0.0, 4.0);
    g.TOnMaxExtraInj.Valore = Arrotondo(x, 3);
}

void CalcoloRiferimento(int32_t valoreQD) {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    MacchinaAffinamento& a = Affinamento;
    const double qd = CalcoloDatoTOn(g.TOnMinGas.Valore, g.M.Valore, g.Q.Valore);
    if (!std::isfinite(qd)) return;
    a.QDMinGas = qd;
    // The inverse of MuovoMinimo: a flow of 1100 with the slider at 10 gives a reference of 1000,
    // and MuovoMinimo(10) leads back to 1100.
    a.QDRiferimento = qd * 100 / (valoreQD + 100.0);
}

bool MuovoMarcia(int32_t v, int32_t valoreQD) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    MacchinaAffinamento& a = Affinamento;
    // Starts from M as read, not from the current M, so repeated moves do not add up: 2 as read at
    // 10 % gives 2.2 however often the slider moved before.
    const double m = 2 * g.M.ValoreLetto * (v + 100.0) / 200.0;
    const double q = CalcoloQ(m, a.QDMinGas, g.TOnMinGas.Valore);
    const double riferimento = a.QDMinGas * 100 / (valoreQD + 100.0);
    // Checked before the first assignment, so that line, reference and percentage change together
    // or not at all.
    if (!Finiti({m, q, riferimento})) return false;
    g.M.Valore = m;
    g.Q.Valore = q;
    a.QDRiferimento = riferimento;
    PercentualiCursori[1] = v;
    RegoloOffset();
    return true;
}

bool MuovoMinimo(int32_t v) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    MacchinaAffinamento& a = Affinamento;
    // Starts from the reference, so moves do not accumulate here either. With M fixed, the new Q
    // shifts the line parallel to itself.
    const double qd = 2 * a.QDRiferimento * (v + 100.0) / 200.0;
    const double q = CalcoloQ(g.M.Valore, qd, g.TOnMinGas.Valore);
    if (!Finiti({qd, q})) return false;
    a.QDMinGas = qd;
    g.Q.Valore = q;
    PercentualiCursori[0] = v;
    RegoloOffset();
    return true;
}

double LimitoTOn(double ms, bool tdx) { return std::clamp(ms, tdx ? 0.4 : 1.0, 20.0); }

bool ImpostoTOnMinGas(double ms, int32_t valoreQD) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // The model keeps the minimum time in ticks, the page gives it in milliseconds. M and Q stay,
    // so the flow moves along the line.
    const double tick = ConvertoMillisecondiInTick(ms);
    const double qd = CalcoloDatoTOn(tick, g.M.Valore, g.Q.Valore);
    if (!std::isfinite(qd)) return false;
    g.TOnMinGas.Valore = tick;
    Affinamento.QDMinGas = qd;
    Affinamento.QDRiferimento = qd * 100 / (valoreQD + 100.0);
    RegoloOffset();
    return true;
}

void CalcoloValoriMinimo() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    MacchinaAffinamento& a = Affinamento;
    const double qd = 1024.0 * g.Q.Valore + (k2_22 * (g.M.Valore * g.TOnMinGas.Valore) / 1000.0) / Scala();
    if (!std::isfinite(qd)) return;
    a.QDMinGas = qd;
    // A non-finite percentage leaves the slider's old value. M at 2.2 against 2 as read gives 10.
    auto percentuale = [](double p, double& dove) {
        if (!std::isfinite(p)) return;
        dove = std::nearbyint(std::clamp(p, -32767.0, 32767.0));
    };
    if (a.QDRiferimento != 0) percentuale(qd * 100 / a.QDRiferimento - 100, PercentualiCursori[0]);
    if (g.M.ValoreLetto != 0) percentuale((g.M.Valore * 200 / g.M.ValoreLetto) / 2 - 100, PercentualiCursori[1]);
}

std::optional<QByteArray> RecordPunto(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    QByteArray r;
    for (double v : {x, y}) {
        const QByteArray t = basic::Format(v, QStringLiteral("#0.000")).toLatin1();
        // Also keeps the padding count below from going negative. 12.5 becomes "12.500", six
        // characters after four blanks.
        if (t.size() > 10) return std::nullopt;
        r += QByteArray(10 - t.size(), ' ') + t;
    }
    return r + "\r\n";
}

std::optional<std::pair<double, double>> LeggoRecordPunto(const QByteArray& record) {
    // Only the two 10-character fields are needed; a record without its line end is still read.
    if (record.size() < 20) return std::nullopt;
    const QString x = QString::fromLatin1(record.mid(0, 10)).trimmed();
    const QString y = QString::fromLatin1(record.mid(10, 10)).trimmed();
    if (!basic::IsNumeric(x) || !basic::IsNumeric(y)) return std::nullopt;
    return std::pair{ConvertoTestoInNumero(x), ConvertoTestoInNumero(y)};
}

std::optional<double> PuntoGasCorrente(double y, double qr, double mr, double deltaVE, double q, double m) {
    // Takes the stored line's flow at y, corrects it by deltaVE and looks up its time on the
    // current line. With y 4, Qr -1, Mr 2, deltaVE 1, Q -3 and M 2 the result is (7 + 3) / 2 = 5.
    // A zero M or deltaVE ends in a non-finite value.
    const double v = ((qr + mr * y) / deltaVE - q) / m;
    if (!std::isfinite(v)) return std::nullopt;
    return v < 0 ? 0 : v;
}

}  // namespace cadrix::affinamento
