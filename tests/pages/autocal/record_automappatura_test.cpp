// The calibration pages' live records 0xA8 and 0xA9: the fixed field walk
// into the cells, the optional tail of 0xA8, the thresholds of 0xA9, the
// records that are too short, and the colours of the state displays.
#include "support/app/BancoLive.h"

#include "base/Colori.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Risposta.h"
#include "pages/autocal/RecordAutomappatura.h"

#include <cmath>

namespace cadrix::test {
namespace {

// Turns hand-built 0xA8 and 0xA9 replies into display cells and stored thresholds, and checks the
// state colours. The decoding tests pass raw bytes through Risposta to a decoder and read the
// cells back as padded text. Cells and ParametriCalibrazioneGas are shared, so the order of
// decodes within a test matters. SetUp runs before each test and sets the channels the decoders
// write to.
class RecordAutomappatura : public BancoLive {
protected:
    void SetUp() override { ImpostoCanaliAutomappatura(); }

    // A 0xA8 record of `lunghezza` bytes (QB from byte 34).
    static QByteArray A8(int lunghezza, QByteArray coda = {}) {
        // Header, eleven words with the low byte first, and six single bytes make 5 + 22 + 6 = 33
        // bytes, so `coda` starts at offset 33.
        QByteArray b = QByteArray::fromHex("61A8010016");
        auto w = [&](int v) {
            b.append(char(v & 0xFF));
            b.append(char((v >> 8) & 0xFF));
        };
        w(3000);  // rpm
        w(400);   // MAP
        w(625);   // petrol 5 ms
        w(1000);  // gas 8 ms
        w(-20);   // lambda 1
        w(450);
        w(3000);
        w(0);
        w(950);
        w(1000);  // 8 ms
        w(1000);
        b.append(char(0x0B));
        b += QByteArray::fromHex("80 00 FF 40");
        b.append(char(3));  // diagnosis
        b += coda;
        // Cuts or zero-pads to the asked length: A8(35) without a tail carries two zero bytes
        // there.
        b.resize(lunghezza, '\0');
        return b;
    }
    static QString Cella(int canale) { return CellaCanale(canale).value_or(QStringLiteral("?")); }
    static QString CellaObd(int id) {
        return TabellaValoriCanali[0].CellaOBD[size_t(PosizioneCanaleAggiuntivo[size_t(id - 100)])];
    }
};

TEST_F(RecordAutomappatura, TheInjectionRecordWithItsOptionalTail) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    g.ConfigurazioneImpianto.Valore = 0x20;  // lambda 2 only
    g.TipoImpianto.Valore = 0;
    // Mask 0x03 turns on two of the four trims, each with its own format. Bits 2 and 3 are clear,
    // so ids 105 and 106 show dashes although their bytes are in the record.
    CorrettoriA8 trim{0x03, {QStringLiteral("#0.0"), QStringLiteral("#0.00"), {}, {}}};
    struct Caso {
        int lunghezza;
        QByteArray coda;
        const char* qb;
    };
    // The tail's length decides its scale: 2048 in four bytes and 64 in two both read 2.0000. The
    // record without a tail runs last, so its dashes also show that the earlier value is cleared.
    const Caso casi[] = {{37, QByteArray::fromHex("00080000"), "  2.0000"},
                         {35, QByteArray::fromHex("4000"), "  2.0000"},
                         {33, {}, "--------"}};
    for (const Caso& c : casi) {
        ASSERT_TRUE(DecodificoBloccoA8(Risposta(A8(c.lunghezza, c.coda)), trim)) << c.lunghezza;
        EXPECT_EQ(Cella(14), QLatin1String(c.qb)) << c.lunghezza;
    }
    EXPECT_EQ(Cella(6), QStringLiteral("    3000"));
    EXPECT_EQ(Cella(7), QStringLiteral("    5.00"));
    EXPECT_EQ(Cella(38), QStringLiteral("    8.00"));
    EXPECT_EQ(Cella(4), QStringLiteral("--------"));  // bit 4 clear, its bytes still skipped
    EXPECT_EQ(Cella(5), QStringLiteral("     450"));
    EXPECT_EQ(Cella(27), QStringLiteral("--------"));
    EXPECT_EQ(Cella(46), QStringLiteral("      11"));
    // A four-stroke cycle is two turns, 40 ms at 3000 rpm, so 5 ms is 12.5 percent and 8 ms is 20.
    // Semi-sequential, below, doubles the share.
    EXPECT_EQ(Cella(28), QStringLiteral("    12.5"));  // 5 ms at 3000 rpm, sequential
    EXPECT_EQ(Cella(29), QStringLiteral("    20.0"));
    // The first trim byte goes to slot 4 and the second to slot 3. 0x80 is the zero point and 0x00
    // is -100 percent.
    EXPECT_EQ(CellaObd(104), QStringLiteral("    0.00"));  // slot 4: 0x80, bit 1
    EXPECT_EQ(CellaObd(103), QStringLiteral("  -100.0"));  // slot 3: 0x00, bit 0
    EXPECT_EQ(CellaObd(106), QStringLiteral("--------"));
    EXPECT_EQ(CellaObd(105), QStringLiteral("--------"));

    g.TipoImpianto.Valore = 8;  // semi-sequential
    ASSERT_TRUE(DecodificoBloccoA8(Risposta(A8(35)), trim));
    EXPECT_EQ(Cella(28), QStringLiteral("    25.0"));
}

TEST_F(RecordAutomappatura, ARecordTooShortOrAChannelNotListedWritesNothing) {
    ASSERT_TRUE(DecodificoBloccoA8(Risposta(A8(33)), {}));
    const QString giri = Cella(6);
    QByteArray corto = A8(33);
    // Changes the low byte of the engine speed, 3000 to 2848, so a partly decoded short record
    // would show in cell 6.
    corto[5] = char(0x20);
    EXPECT_FALSE(DecodificoBloccoA8(Risposta(corto.left(31)), {}));
    // Seventeen bytes, one fewer than the 2 + 8 * 2 of a full record.
    EXPECT_FALSE(DecodificoBloccoA9(Risposta(QByteArray::fromHex("61A90102030405060708090A0B0C0D0E0F"))));
    EXPECT_EQ(Cella(6), giri);
    // The first test accepts a 35-byte record, so the refusal below comes from the channel list
    // and not from the length.
    ListaCanali[0].Canale = -1;  // 24 gone: nothing fits
    ImpostoPosizioniCanali();
    EXPECT_FALSE(DecodificoBloccoA8(Risposta(A8(35)), {}));
}

TEST_F(RecordAutomappatura, TheConditionsAgainstTheirThresholds) {
    // Inverse of raw * raw / 1024 - 273. Rounding turns -10 into 519, which reads back as -9.95,
    // hence the 0.1 tolerance on the gas threshold.
    auto raw = [](double t) { return int(std::lround(std::sqrt((t + 273) * 1024))); };
    auto record = [&](int acqua, int sogliaAcqua, int tempo, int sogliaTempo) {
        QByteArray b = QByteArray::fromHex("61A9");
        for (int v : {acqua, sogliaAcqua, tempo, sogliaTempo, 900, 500, raw(35), raw(-10)}) {
            b.append(char(v & 0xFF));
            b.append(char((v >> 8) & 0xFF));
        }
        return b;
    };
    // The water percentage counts from -40 °C: 542 against 592 gives (13.9 + 40) / (69.2 + 40) =
    // 49.3. Both percentages stop at 100, and a threshold that leaves nothing to divide by gives
    // 0.
    struct Caso {
        int acqua, soglia, tempo, sogliaTempo;
        const char* percentualeAcqua;
        const char* percentualeTempo;
    };
    // raw 542: 13.9 °C; raw 592: 69.2 °C; raw 452 is about -73.5 °C (a threshold at or below -40).
    const Caso casi[] = {{592, 542, 300, 120, "   100.0", "     100"},
                         {542, 592, 60, 120, "    49.3", "      50"},
                         {592, 452, 60, 0, "     0.0", "       0"}};
    for (const Caso& c : casi) {
        ASSERT_TRUE(DecodificoBloccoA9(Risposta(record(c.acqua, c.soglia, c.tempo, c.sogliaTempo))));
        EXPECT_EQ(Cella(42), QLatin1String(c.percentualeAcqua)) << c.acqua << " " << c.soglia;
        EXPECT_EQ(Cella(44), QLatin1String(c.percentualeTempo)) << c.tempo;
    }
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    EXPECT_EQ(g.SogliaDeltaP.Valore, 500);
    EXPECT_NEAR(g.SogliaTemperaturaGas.Valore, -10, 0.1);
    EXPECT_EQ(Cella(45), QStringLiteral("     900"));
}

TEST_F(RecordAutomappatura, StateColours) {
    struct Caso {
        double v;
        int32_t sfondo;
    };
    // Red ends at 21 and again at 214; 22 and 215 already fall back to the colours passed in.
    for (auto [v, sfondo] : {Caso{21, kRosso}, Caso{22, kNero}, Caso{192, kVerde}, Caso{214, kRosso},
                             Caso{215, kNero}, Caso{64, kGiallo}, Caso{0, kRosso}}) {
        const ColoriStato c = ColoroValoreTT2(v, kVerde, kNero);
        EXPECT_EQ(c.Sfondo, sfondo) << v;
        EXPECT_EQ(c.Testo, sfondo == kNero ? kVerde : kNero) << v;
    }
    EXPECT_EQ(ColoroStatoTT2(1), kRosso);
    EXPECT_EQ(ColoroStatoTT2(3), kVerde);
    EXPECT_EQ(ColoroStatoTT2(2), kGiallo);
}

}  // namespace
}  // namespace cadrix::test
