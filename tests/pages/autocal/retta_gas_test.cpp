// The gas-line arithmetic of the automatic calibration, against the values
// it is defined by.
#include "pages/autocal/RettaGas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cadrix::retta {
namespace {

// Pins the formulas of the gas line, gas time = M * petrol time + Q, with small numbers that can
// be worked by hand. The tests cover building a first line from the peaks, evaluating and
// inverting it, limiting its error and turning it when it crosses zero outside the permitted
// range. The functions are called with plain values and share no state here, so the tests can run
// in any order.
TEST(RettaGas, AccelerationThresholdsAndTheirBlock) {
    struct Caso {
        double ton, map, c40;
        double mapPicco;
        const char* blocco;
    };
    // The peak is MAP * 1.7, at least 750, and the return MAP * 1.3. With channel 40 at 800, 800 -
    // 100 = 700 replaces the 750. The block ends with return and peak, low byte first: 0802 is
    // 520, ee02 is 750.
    const Caso casi[] = {{2.6, 400, 1000, 750, "030006000802ee02"},   // 680 raised to 750; 900 is not below it
                         {2.6, 400, 800, 700, "030006000802bc02"},    // 700 < 750 and 600 > 520
                         {2.0, 500, 1200, 850, "030004008a025203"}};  // 850; channel 40 does not apply
    for (const Caso& c : casi) {
        const Soglie s = CalcoloSoglie(c.ton, c.map, c.c40);
        EXPECT_DOUBLE_EQ(s.MAPPicco, c.mapPicco) << c.c40;
        EXPECT_DOUBLE_EQ(s.MAPRitorno, c.map * 1.3);
        EXPECT_EQ(BloccoSoglie(s).toHex(), QByteArray(c.blocco)) << c.c40;
    }
}

TEST(RettaGas, CorrectionFactorByOptionsAndFuel) {
    struct Caso {
        double opzioni, tipo, fattore;
    };
    // Only the top two bits count: 01 gives 1, 10 the fuel's own factor, and 00 or 11 the
    // midpoint, such as (1 + 0.91) / 2 = 0.955.
    for (auto [o, t, f] : {Caso{0x40, 0, 1.0}, Caso{0x40, 2, 1.0}, Caso{0x80, 0, 0.96}, Caso{0x80, 2, 0.91},
                           Caso{0x00, 0, 0.98}, Caso{0xC0, 2, 0.955}, Caso{0x3F, 2, 0.955}})
        EXPECT_DOUBLE_EQ(CalcoloFattoreCorrezione(o, t), f) << o << " " << t;
}

TEST(RettaGas, WindowErrorIsLimitedToFivePercent) {
    for (auto [e, applicato] : {std::pair{0.12, 0.05}, std::pair{-0.03, -0.03}, std::pair{-0.07, -0.05},
                                std::pair{0.05, 0.05}})
        EXPECT_DOUBLE_EQ(ErroreApplicato(e), applicato) << e;
    // Mean error 0.1 over T minus the zero crossing: 2.5 - 0.5.
    EXPECT_DOUBLE_EQ(ErroreFinestra(0.5, 5, 2.5, -1, 2), 0.05);
    // A count of zero yields a non-finite result rather than 0, so a caller has to test for it.
    EXPECT_FALSE(std::isfinite(ErroreFinestra(0.5, 0, 2.5, -1, 2)));  // an empty window
}

TEST(RettaGas, GasTimeAndItsInverse) {
    EXPECT_DOUBLE_EQ(CalcoloTempoGas(1, 2, -0.5, 1.5, 0), 2.5);
    // 0.1 * (1.5 * 2 - 0.5) = 0.25, raised by 20 percent to 0.3.
    EXPECT_DOUBLE_EQ(CalcoloTempoGas(0.1, 2, -0.5, 1.5, 20), 0.3);
    EXPECT_DOUBLE_EQ(CalcoloTempoGas(1, 2, -0.5, 1.5, -100), 0);
    EXPECT_DOUBLE_EQ(CalcoloInversoRettaGas(2.5, -0.5, 1.5), 2);
    // The pressure difference 500 - 400 adds 100 * 0.004 = 0.4 before the 0.98 weight; the last
    // argument gets the remaining 0.02.
    EXPECT_DOUBLE_EQ(CalcoloMediaPesata(500, 0.98, 2.6, 0.004, 400, 1), (2.6 + 0.4) * 0.98 + 0.02);
    const auto [alta, bassa] = CalcoloBanda(2, 1, -0.5, 1.2);
    EXPECT_DOUBLE_EQ(alta, 1.5 * 1.3 - 2.4);
    EXPECT_DOUBLE_EQ(bassa, 1.5 * 0.7 - 2.4);
}

TEST(RettaGas, FirstLineFromThePeaks) {
    const auto r = CalcoloPrimaRetta({8, 8, 8}, {900, 950, 1000}, 1, 1600, 4, 2, false);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->MAPMax, 950);
    // This comes to 7.6. The slope divides it by 8 - 1 = 7, and Q makes the line cross zero at Tb0
    // = 1.
    EXPECT_DOUBLE_EQ(r->TempoGasMassimo, 1600 * 950 / 4.0 * 2 * 1e-5);
    EXPECT_DOUBLE_EQ(r->M, r->TempoGasMassimo / 7);
    EXPECT_DOUBLE_EQ(r->Q, -r->M);
    const auto semi = CalcoloPrimaRetta({8, 8, 8}, {900, 950, 1000}, 1, 1600, 4, 2, true);
    EXPECT_DOUBLE_EQ(semi->TempoGasMassimo, r->TempoGasMassimo / 2);
    EXPECT_FALSE(CalcoloPrimaRetta({2, 2, 2}, {900, 950, 1000}, 1, 1600, 4, 2, false));  // 2 Tb0 reaches the mean
}

TEST(RettaGas, TheLineTurnsAboutItsOperatingPoint) {
    struct Caso {
        double m, q;
        bool gira;
        double limite;
    };
    // A zero crossing, -q / m, from 0.35 to 1.1 is left alone, both ends included. Outside, the
    // nearer end is the limit: 0.2 goes to 0.35 and 2.4 / 2 = 1.2 goes to 1.1.
    const Caso casi[] = {{1, -0.2, true, 0.35}, {1, -1.1, false, 0}, {1, -0.35, false, 0}, {2, -2.4, true, 1.1}};
    for (const Caso& c : casi) {
        const auto l = LimiteAttraversamento(c.m, c.q);
        ASSERT_EQ(l.has_value(), c.gira) << c.q;
        if (!c.gira) continue;
        EXPECT_DOUBLE_EQ(*l, c.limite);
        const double z = 2.6;
        // For the first row the value at 2.6 is 2.4, so the new slope is 2.4 / (2.6 - 0.35) =
        // 1.067.
        const auto [m, q] = GiroRetta(c.m, c.q, z, *l);
        EXPECT_NEAR(q + m * z, c.q + c.m * z, 1e-12);  // the gas time at Z is kept
        EXPECT_NEAR(-q / m, *l, 1e-12);
    }
    // The crossing 0.50025 is rounded to 0.5; a negative one, -0.5 below, becomes 0.
    EXPECT_DOUBLE_EQ(OffsetTOn(2, -1.0005), 0.5);
    EXPECT_DOUBLE_EQ(OffsetTOn(2, 1), 0);
}

}  // namespace
}  // namespace cadrix::retta
