// The fine-tuning model: the image's two-word M and Q, the sliders' and the
// minimum time's arithmetic, the offset rule, the percentages after an idle
// adjustment, and the working-point records.
#include <gtest/gtest.h>

#include "pages/autocal/Affinamento.h"
#include "pages/autocal/Stato.h"
#include "base/AzzeroStato.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "platform/basic/Basic.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace cadrix::test {
namespace {

using namespace affinamento;

class AffinamentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        AzzeroStato();
        BaseTempiCentralina = 8;
        EsponenteScala = 9;
        ASSERT_TRUE(dir.isValid());
        percorso = dir.filePath(QStringLiteral("CDXMAPPA.TMP"));
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 3200; ++i) f.write(RigaImmagineMappa(0));
    }
    void Metto(std::initializer_list<std::pair<int, double>> r) {
        for (auto [n, v] : r) ASSERT_TRUE(ScrivoValoreImmagine(percorso, n, v));
    }
    QTemporaryDir dir;
    QString percorso;
};

TEST_F(AffinamentoTest, TheLoaderReadsTheTwoWords) {
    struct Caso {
        double r283, r284, q;
    };
    // The high word signed, the low word its 16 bits.
    for (const Caso& c : {Caso{0, 512, 0.5}, Caso{-1, -512, -0.5}, Caso{0, -16384, 48}}) {
        Metto({{283, c.r283}, {284, c.r284}});
        ASSERT_TRUE(CaricoParametriModiLight(percorso, true));
        EXPECT_DOUBLE_EQ(ParametriCalibrazioneGas.Q.Valore, c.q) << c.r283 << " " << c.r284;
    }
    Metto({{281, 0}, {282, -23593}, {381, 13}, {285, 125}, {3157, 900}});
    PercentualiCursori = {7, 8};
    ASSERT_TRUE(CaricoParametriModiLight(percorso, false));
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    EXPECT_NEAR(g.M.Valore, 41943.0 * 1000 / 8 / 524288, 1e-12);
    EXPECT_DOUBLE_EQ(g.TOnMaxExtraInj.Valore, 0.104);
    EXPECT_DOUBLE_EQ(Affinamento.FondoScalaAffinamento, 900);
    // Without the copy the values as read and the percentages stay.
    EXPECT_EQ(g.M.ValoreLetto, 0);
    EXPECT_EQ(PercentualiCursori[1], 8);
    ASSERT_TRUE(CaricoParametriModiLight(percorso, true));
    EXPECT_EQ(g.M.ValoreLetto, g.M.Valore);
    EXPECT_EQ(PercentualiCursori[0], 0);
    // A missing image changes nothing.
    Affinamento.FondoScalaAffinamento = 5;
    EXPECT_FALSE(CaricoParametriModiLight(dir.filePath(QStringLiteral("NO.TMP")), true));
    EXPECT_EQ(Affinamento.FondoScalaAffinamento, 5);
}

TEST_F(AffinamentoTest, TheSaverWritesTheLineAndTheValuesAsRead) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    g.M.Valore = 10;
    g.Q.Valore = 0.5;
    g.TOnMinGas.Valore = 125;
    g.TOnMaxExtraInj.Valore = 0.5;
    g.M.ValoreLetto = 1;
    g.Q.ValoreLetto = -0.5;
    ASSERT_TRUE(SalvoParametriAffinamento(percorso));
    auto v = [this](int n) { return LeggoValoreImmagine(percorso, n); };
    EXPECT_EQ(v(281), 0);
    EXPECT_EQ(v(282), -23593);
    EXPECT_EQ(v(283), 0);
    EXPECT_EQ(v(284), 512);
    EXPECT_EQ(v(285), 125);
    EXPECT_EQ(v(381), 62);  // 62.5 ticks, halves to even
    EXPECT_TRUE(ImmagineModificata);
    EXPECT_EQ(g.M.ValoreLetto, 1);  // online the values as read stay for the revert
    // The values as read into the image (the exit's No).
    ASSERT_TRUE(SalvoParametriAffinamento(percorso, true));
    EXPECT_EQ(v(283), -1);
    EXPECT_EQ(v(284), -512);
    // A line that cannot be stored writes nothing.
    g.M.Valore = std::nan("");
    EXPECT_FALSE(SalvoParametriAffinamento(percorso));
    EXPECT_EQ(v(282), 4194);  // M 1 as read
}

// Fresh state, the ECU's time base 8 and scale 9; the line of slope `m`
// (as read too) and offset `q`, the minimum time 125.
ModelloCalibrazioneGas& Retta(double m, double q) {
    AzzeroStato();
    BaseTempiCentralina = 8;
    EsponenteScala = 9;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    g.M.Valore = g.M.ValoreLetto = m;
    g.Q.Valore = q;
    g.TOnMinGas.Valore = 125;
    return g;
}

TEST(AffinamentoConti, TheSlidersMoveTheLine) {
    ModelloCalibrazioneGas& g = Retta(10, 0.5);
    CalcoloRiferimento(0);
    EXPECT_DOUBLE_EQ(Affinamento.QDMinGas, 10752);
    CalcoloRiferimento(-5);
    EXPECT_NEAR(Affinamento.QDRiferimento, 10752 * 100 / 95.0, 1e-9);
    CalcoloRiferimento(0);
    // MARCIA turns the line about the minimum time: the flow there stays.
    for (int v : {-99, 100}) {
        ASSERT_TRUE(MuovoMarcia(v, 0));
        EXPECT_DOUBLE_EQ(g.M.Valore, 10 * (100 + v) / 100.0);
        EXPECT_NEAR(CalcoloDatoTOn(125, g.M.Valore, g.Q.Valore), 10752, 1e-6);
        EXPECT_EQ(PercentualiCursori[1], v);
    }
    // MINIMO +10 at 2048: 2252.8, shown 2.20; Q rises by 0.2, M stays.
    g.M.Valore = 1;
    g.Q.Valore = 1;
    g.TOnMinGas.Valore = 125;
    Affinamento.QDRiferimento = 2048;
    ASSERT_TRUE(MuovoMinimo(10));
    EXPECT_DOUBLE_EQ(Affinamento.QDMinGas, 2252.8);
    EXPECT_EQ(basic::Format(Affinamento.QDMinGas / 1024, QStringLiteral("#0.00")), QStringLiteral("2.20"));
    EXPECT_NEAR(g.Q.Valore, 1.2, 1e-12);
    EXPECT_EQ(g.M.Valore, 1);
}

TEST(AffinamentoConti, TheMinimumTimeAndTheOffsetRule) {
    struct Caso {
        double digitato;
        bool tdx;
        double atteso;
    };
    for (const Caso& c : {Caso{0.3, true, 0.4}, Caso{0.3, false, 1.0}, Caso{25, false, 20}, Caso{1.5, false, 1.5}})
        EXPECT_DOUBLE_EQ(LimitoTOn(c.digitato, c.tdx), c.atteso) << c.digitato;
    AzzeroStato();
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    g.TOnMaxExtraInj.Valore = 1.234;
    g.M.Valore = 1;
    g.Q.Valore = -5.2;
    g.OpzioniGas.Valore = 2;  // bit 1: the offset is never recomputed
    RegoloOffset();
    EXPECT_EQ(g.TOnMaxExtraInj.Valore, 1.234);
    g.OpzioniGas.Valore = 0;
    RegoloOffset();
    EXPECT_EQ(g.TOnMaxExtraInj.Valore, 4.0);
    g.Q.Valore = -0.4567;
    RegoloOffset();
    EXPECT_EQ(g.TOnMaxExtraInj.Valore, 0.457);
    g.M.Valore = 0;
    RegoloOffset();
    EXPECT_EQ(g.TOnMaxExtraInj.Valore, 0);
}

TEST(AffinamentoConti, ThePercentagesAfterAnIdleAdjustment) {
    ModelloCalibrazioneGas& g = Retta(1, 0);
    Affinamento.QDRiferimento = CalcoloDatoTOn(125, 1, 0) / 1.25;
    CalcoloValoriMinimo();
    EXPECT_EQ(PercentualiCursori[0], 25);
    EXPECT_EQ(PercentualiCursori[1], 0);
    // A zero divisor keeps the percentage; a huge one is clamped.
    Affinamento.QDRiferimento = 0;
    g.M.ValoreLetto = 0;
    PercentualiCursori = {3, 4};
    CalcoloValoriMinimo();
    EXPECT_EQ(PercentualiCursori[0], 3);
    EXPECT_EQ(PercentualiCursori[1], 4);
    Affinamento.QDRiferimento = 1e-9;
    CalcoloValoriMinimo();
    EXPECT_EQ(PercentualiCursori[0], 32767);
}

TEST(AffinamentoConti, PointRecords) {
    const auto r = RecordPunto(1234.5, 3.25);
    ASSERT_TRUE(r);
    const QString sep = basic::DecimalSeparator();
    EXPECT_EQ(*r, QStringLiteral("  1234.500     3.250\r\n").replace(QLatin1Char('.'), sep).toLatin1());
    EXPECT_EQ(r->size(), 22);
    const auto letto = LeggoRecordPunto(*r);
    ASSERT_TRUE(letto);
    EXPECT_DOUBLE_EQ(letto->first, 1234.5);
    EXPECT_DOUBLE_EQ(letto->second, 3.25);
    // Texts past 10 characters would be cut: no record.
    EXPECT_FALSE(RecordPunto(1000000, 1));
    EXPECT_FALSE(RecordPunto(1, -100000));
    EXPECT_TRUE(RecordPunto(999999.999, -99999.999));
    EXPECT_FALSE(LeggoRecordPunto(QByteArray("  12")));
    // A gas point on the current line; a negative one at 0.
    EXPECT_DOUBLE_EQ(*PuntoGasCorrente(2, 0, 1, 1, 0, 1), 2);
    EXPECT_DOUBLE_EQ(*PuntoGasCorrente(-3, 0, 1, 1, 0, 1), 0);
    EXPECT_FALSE(PuntoGasCorrente(2, 0, 1, 1, 0, 0));
}

}  // namespace
}  // namespace cadrix::test
