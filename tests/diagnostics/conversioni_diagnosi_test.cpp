// The diagnostic value conversions: fixed points, round trips, the P1608
// line's argument order and a gain of 0.
#include "diagnostics/ConversioniDiagnosi.h"

#include <gtest/gtest.h>

using namespace cadrix;

TEST(ConversioniDiagnosi, CountsMillivoltsAndAdditionalParameters) {
    // The scale is linear, with 8192 counts to 5000 mV, and keeps the sign: 4096 gives 4096 * 5000
    // / 8192 = 2500.
    struct Caso {
        double conteggi, mv;
    } casi[] = {{8192, 5000}, {4096, 2500}, {1, 0.6103515625}, {-8192, -5000}, {1638.4, 1000}};
    for (const Caso& c : casi) {
        EXPECT_DOUBLE_EQ(ConvertoConteggiInMillivolt(c.conteggi), c.mv) << c.conteggi;
        EXPECT_DOUBLE_EQ(ConvertoMillivoltInConteggi(c.mv), c.conteggi) << c.mv;
    }
    EXPECT_DOUBLE_EQ(ConvertoAggiuntivoDaCentralina(100), 20);
    EXPECT_DOUBLE_EQ(ConvertoAggiuntivoInCentralina(20), 100);
    // The third argument divides the product of the first two: 200 * 8 / 1000 = 1.6.
    EXPECT_DOUBLE_EQ(CalcoloProporzione(200, 8, 1000), 1.6);
}

TEST(ConversioniDiagnosi, TheP1608LineWithItsArgumentOrder) {
    EXPECT_NEAR(ConvertoValoreP1608InMillivolt(0.5, 0, 0, 1), 3257.5757575757, 1e-9);
    // The inverse takes the same three trailing arguments in the same order, so feeding the
    // millivolts back must return the starting 0.5.
    EXPECT_NEAR(ConvertoMillivoltInValoreP1608(ConvertoValoreP1608InMillivolt(0.5, 0, 0, 1), 0, 0, 1), 0.5, 1e-12);
    const double mv = ConvertoValoreP1608InMillivolt(1000, 410, 80, 2000);
    EXPECT_NEAR(mv, 3551.0756, 1e-4);
    EXPECT_NEAR(ConvertoMillivoltInValoreP1608(mv, 410, 80, 2000), 1000, 1e-9);
    EXPECT_NE(ConvertoValoreP1608InMillivolt(1000, 410, 2000, 80), mv);  // base before gain
    // The last argument is the gain; at 0 the result must be exactly 0, so an infinity or NaN
    // would fail here.
    for (double v : {0.0, 1000.0, -5.0}) EXPECT_EQ(ConvertoValoreP1608InMillivolt(v, 410, 80, 0), 0);
}
