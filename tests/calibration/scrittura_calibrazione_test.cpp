// The block-writer pattern on a writer of the test's own: field bytes,
// slots and end mark, deferred and started sequences, TimeOutReq kept.
#include "base/RecordParametro.h"
#include "calibration/ScritturaBlocchi.h"

#include "link/Principale.h"
#include "link/Stato.h"
#include "platform/forms/Timer.h"
#include "support/FakeClock.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>
#include <array>

namespace cadrix {
namespace {

// A block of three fields: a signed 2-byte, an unsigned 1-byte, a 2-byte.
std::array<RecordParametroTaratura, 3> Campi;

void MandoBloccoProva(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice) {
    ScrivoBlocco(0xE5, slot, differito, codice, [&](BloccoScrittura& b) {
        b.Campo(ValoreDaInviare(Campi[0], usoOriginale), 2);
        b.Campo(ValoreDaInviare(Campi[1], usoOriginale), 1, false);
        b.Campo(ValoreDaInviare(Campi[2], usoOriginale) * 10, 2);  // a field with scaling
    });
}

class Scrittura : public ::testing::Test {
protected:
    // The main window of the tests below the pages, fresh with the folder.
    Scrittura() { Principale(); }
    ControlliPrincipale& m() { return Principale(); }

    test::ProgramFolder cartella;
    test::FakeClock orologio;
};

QByteArray Campo(double v, int16_t n) {
    BloccoScrittura b;
    b.Campo(v, n);
    return b.Dati();
}

TEST_F(Scrittura, FieldsGoLeastSignificantByteFirstRoundedAndInTwosComplement) {
    struct Caso {
        double valore;
        int16_t numByte;
        const char* byte;
    } casi[] = {
        {-1, 2, "ffff"}, {300, 2, "2c01"}, {300, 1, "2c"},   {2.5, 1, "03"},        {-2.5, 2, "feff"},
        {0, 2, "0000"},  {65535, 2, "ffff"}, {-32768, 2, "0080"}, {70000, 4, "70110100"},
    };
    for (const Caso& c : casi) EXPECT_EQ(Campo(c.valore, c.numByte).toHex(), c.byte) << c.valore;
}

TEST_F(Scrittura, CurrentOrReadValuesFillTheSlotAndTheEndMarkFollows) {
    Campi[0].Valore = -1;
    Campi[0].ValoreLetto = 5;
    Campi[1].Valore = 300;
    Campi[1].ValoreLetto = 7;
    Campi[2].Valore = 2.5;
    Campi[2].ValoreLetto = -0.25;
    SequenzaScrittura.Codici.fill(420);
    CodiceAtteso = 77;
    m().TimeOutReq.SetInterval(2000);
    m().TimeOutReq.SetEnabled(true);  // a reply is awaited meanwhile

    MandoBloccoProva(0, 3, true, 311);
    MandoBloccoProva(1, 4, true, 312);
    EXPECT_EQ(SequenzaScrittura.Messaggi[3].toHex(), "3be5ffff2c1900");
    EXPECT_EQ(SequenzaScrittura.Messaggi[4].toHex(), "3be5050007feff");
    EXPECT_EQ(SequenzaScrittura.Codici[3], 311);
    EXPECT_EQ(SequenzaScrittura.Codici[4], 312);
    EXPECT_EQ(SequenzaScrittura.TimeOut[4], 2000);
    EXPECT_EQ(SequenzaScrittura.Codici[5], -1);
    // Deferred: nothing queued, nothing awaited changed, the time-out still running.
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    EXPECT_EQ(CodiceAtteso, 77);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_EQ(m().TimeOutReq.Interval(), 2000);

    // A slot without room for its end mark changes nothing.
    const auto prima = SequenzaScrittura.Codici;
    MandoBloccoProva(0, kVociSequenza - 1, false, 1);
    MandoBloccoProva(0, -1, false, 1);
    EXPECT_EQ(SequenzaScrittura.Codici, prima);
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
}

TEST_F(Scrittura, TheLastWriterStartsTheSequenceWithSlotZero) {
    m().TimeOutReq.SetEnabled(false);
    m().InvioMessaggio.SetInterval(500);
    for (int i = 0; i < 3; ++i) Campi[i].Valore = i + 1;
    MandoBloccoProva(0, 0, true, 250);
    Campi[0].Valore = 9;
    MandoBloccoProva(0, 1, true, 251);
    MandoBloccoProva(0, 2, false, 252);
    EXPECT_EQ(SequenzaScrittura.Indice, 0);
    EXPECT_EQ(SequenzaScrittura.Codici[3], -1);
    EXPECT_EQ(RichiestaSingola.Messaggio.toHex(), "3be50100021e00");  // slot 0's block
    EXPECT_EQ(RichiestaSingola.Codice, 250);
    EXPECT_EQ(RichiestaSingola.TimeOut, 2000);
    EXPECT_EQ(m().InvioMessaggio.Interval(), 100);
    EXPECT_FALSE(m().TimeOutReq.Enabled());  // stopped before, stopped after
}

}  // namespace
}  // namespace cadrix
