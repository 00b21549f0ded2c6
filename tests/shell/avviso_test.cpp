// The link-lost advice window.
#include "support/app/Banco.h"

#include "base/Ini.h"
#include "base/Lingua.h"
#include "link/Stato.h"
#include "shell/OutAgganci.h"

namespace cadrix::test {
namespace {

class FinestraAvviso : public Banco {
protected:
    // Writes the keys SEGNALAZIONE.0, SEGNALAZIONE.1 and so on. Keys past the end of the list are
    // not removed, so a shorter list would leave the lines of an earlier case in the file; both
    // cases here give four.
    void Righe(std::initializer_list<const char*> righe) {
        int n = 0;
        for (const char* r : righe)
            ScrivoIni(FileLingua(), "OutAgganci", QString("SEGNALAZIONE.%1").arg(n++), r);
    }
};

// Each line is shown with its own line end. A line holding only spaces counts as blank and ends
// the text, so "Quattro" after it is left out.
TEST_F(FinestraAvviso, LinesUpToTheFirstBlankOne) {
    struct Caso { std::initializer_list<const char*> righe; const char* testo; };
    const Caso casi[] = {
        {{"Uno", "Due", "Tre", "Quattro"}, "Uno\r\nDue\r\nTre\r\nQuattro\r\n"},
        {{"Uno", "Due", "  ", "Quattro"}, "Uno\r\nDue\r\n"},
    };
    for (const Caso& c : casi) {
        Righe(c.righe);
        MostroAvvisoAgganci();
        ASSERT_TRUE(AvvisoAgganciAperto());
        EXPECT_EQ(AvvisoAgganci()->Segnalazione.Caption(), c.testo);
        EXPECT_EQ(AvvisoAgganci()->Caption(), LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"));
        EXPECT_EQ(AvvisoAgganci()->Esci.Caption(), LeggoTestoLingua("TASTI", "OK"));
        ChiudoAvvisoAgganci();
        EXPECT_FALSE(AvvisoAgganciAperto());
    }
}

TEST_F(FinestraAvviso, OkClosesAtTheNextTickAndGivesTheMainWindowBack) {
    // Any value but 0 will do: closing the window must bring it back to 0.
    TentativiFalliti = 30;
    MostroAvvisoAgganci();
    OutAgganci* a = AvvisoAgganci();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(m().Enabled());
    EXPECT_TRUE(a->CosaFaccio.Enabled());

    a->CosaFaccio.Fire();  // not acknowledged yet
    EXPECT_TRUE(AvvisoAgganciAperto());

    // Showing it again while loaded only brings it forward.
    MostroAvvisoAgganci();
    EXPECT_EQ(AvvisoAgganci(), a);

    a->Esci.SetValue(true);  // OK
    // OK only leaves this mark; the window goes when the CosaFaccio timer next fires and finds it.
    EXPECT_EQ(a->StatoAvviso, 99);
    EXPECT_TRUE(AvvisoAgganciAperto());
    a->CosaFaccio.Fire();
    EXPECT_FALSE(AvvisoAgganciAperto());
    EXPECT_TRUE(m().Enabled());
    EXPECT_EQ(TentativiFalliti, 0);

    // The next opening builds it afresh.
    Giro();
    MostroAvvisoAgganci();
    ASSERT_TRUE(AvvisoAgganciAperto());
    // A 99 kept from the last time would close the new window at its first tick.
    EXPECT_EQ(AvvisoAgganci()->StatoAvviso, 0);
}

}  // namespace
}  // namespace cadrix::test
