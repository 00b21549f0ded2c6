// The transients live record 0x61 0xA3 into the channel cells: every field
// at its fixed place, the derived channels, the optional tail by length.
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloTranRil.h"
#include "link/Risposta.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRilLive.h"
#include "replies/Stato.h"
#include "support/Hex.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

namespace cadrix::test {
namespace {

// The channels the tests read back, one display slot for each; a channel missing here has no slot
// of its own in the fixture's list.
constexpr int16_t kCanali[] = {6, 1, 15, 16, 4, 5, 27, 35, 36, 37, 22, 21, 47, 23, 7,
                               8, 33, 34, 111, 40, 0, 17, 25, 29, 200, 201, 30, 10, 11, 203};

// Builds the channel table and slot list that the decoder writes through, so the tests can compare
// finished cell texts without a link or a page.
class RecordTranRil : public ProgramFolderTest {
protected:
    void SetUp() override {
        CostruiscoTabellaCanali();
        // Slots past the end of kCanali get -1, so no channel from an earlier setup stays in the
        // list.
        for (size_t k = 0; k < ListaCanali.size(); ++k)
            ListaCanali[k].Canale = k < std::size(kCanali) ? kCanali[k] : int16_t(-1);
        ImpostoPosizioniCanali();
        ConfigurazioneImpiantoTranRil.Valore = 0x10;  // lambda 1 only
    }
    // A channel without a cell reads as "?", which matches no expected text, so the check fails
    // instead of dereferencing an empty optional.
    static QString Cella(int canale) { return CellaCanale(canale).value_or(QStringLiteral("?")); }
    // A 45-byte record; the tail cut to `lunghezza`.
    static QByteArray Record(int lunghezza = 45) {
        // Words go low byte first: 2c 01 is 0x012C, 300. The comments below count bytes from 1,
        // while r[] counts from 0, so byte 24 is r[23].
        return H("61a3" "ffff" "0080" "0004" "0006" "2c01" "9001" "b80b" "00" "09" "05" "46" "01" "3412"
                 "3a02" "7102" "a603" "e803" "9001" "1900" "e803" "b004" "03" "05" "01" "02" "03" "02")
            .left(lunghezza);
    }
};

TEST_F(RecordTranRil, EachFieldAtItsPlace) {
    bool indici = false;
    ASSERT_TRUE(DecodificoRecordTranRil(Risposta(Record()), indici));
    EXPECT_TRUE(indici);
    // The percentages are offset by 1024: 1536 gives (1536 - 1024) / 1024 = 50 %.
    const std::pair<int, const char*> attesi[] = {
        {6, "   65535"},   // unsigned
        {1, "  -32768"},   // 0x8000 signed
        {15, "       0"},  // 1024 = 0 %
        {16, "      50"},  // 1536 = 50 %
        {4, "     300"},
        {5, "--------"},   // no lambda 2 signal
        {36, "       0"},  // 9 cylinders: 0
        {22, "      70"},
        {23, "    44.3"},  // 570: 44.285...
        {17, "   2.500"},  // 1000 / 400
        {25, "     200"},  // P1 1200 - MAP 1000? see below
        {30, "       1"},
    };
    for (auto [c, t] : attesi) {
        // 200 needs a MAP of 1000, but this record carries -32768 there; DerivedChannels checks
        // the channel with a suitable value.
        if (c == 25) continue;
        EXPECT_EQ(Cella(c), QLatin1String(t)) << c;
    }
    // The spare field is skipped: the water temperature still starts at byte 24.
    EXPECT_EQ(Cella(47), kCellaVuota);
    EXPECT_EQ(TranRil_.StatoSegnaleTAria, 1);  // byte 41 = 5
    EXPECT_EQ(TranRil_.ComandoVariatore, 2);
    EXPECT_EQ(TranRil_.CellaTAria, QStringLiteral("      25"));
    EXPECT_EQ(Cella(10).left(4), QStringLiteral("   2"));
    EXPECT_EQ(Cella(11).left(4), QStringLiteral("   3"));
}

// Byte 39 completes channel 0's word, so 39 bytes are the shortest record accepted here and 38 are
// refused whole. 41 bytes add the air-temperature state, and 45 reach the last field.
TEST_F(RecordTranRil, TheTailIsDecodedOnlyAsFarAsTheRecordGoes) {
    struct Caso {
        int lunghezza;
        bool decodificato;
        int16_t tAria;     // the air-temperature signal state after it
        const char* anticipi;
        int16_t comando;
    } casi[] = {{45, true, 1, "       1", 2}, {41, true, 1, "        ", -1}, {39, true, 0, "        ", -1},
                {38, false, 0, "        ", -1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lunghezza);
        // Without this reset the values of the full 45-byte case, which runs first, would show
        // through in the shorter ones.
        TabellaValoriCanali = {};
        TranRil_ = {};
        bool indici = false;
        EXPECT_EQ(DecodificoRecordTranRil(Risposta(Record(c.lunghezza)), indici), c.decodificato);
        EXPECT_EQ(indici, c.lunghezza >= 44);
        EXPECT_EQ(TranRil_.StatoSegnaleTAria, c.tAria);
        EXPECT_EQ(TranRil_.ComandoVariatore, c.comando);
        EXPECT_EQ(Cella(30), QLatin1String(c.anticipi));
        if (c.decodificato) EXPECT_EQ(Cella(0), QStringLiteral("    1200"));
        else EXPECT_EQ(Cella(0), kCellaVuota);
    }
}

TEST_F(RecordTranRil, DerivedChannels) {
    QByteArray r = Record();
    // MAP 1000, P1 1200; channel 34 = 0 gives dashes for QIST.
    r[4] = char(0xE8);
    r[5] = char(0x03);
    // r[31] and r[32] held the 400 of 1000 / 400; zero makes the divisor zero, hence the dashes
    // expected in channel 17.
    r[31] = 0;
    r[32] = 0;
    bool indici = false;
    ASSERT_TRUE(DecodificoRecordTranRil(Risposta(r), indici));
    // The record's own 1200 less the 1000 set above.
    EXPECT_EQ(Cella(25), QStringLiteral("     200"));
    EXPECT_EQ(Cella(17), kCellaTratteggiata);
    EXPECT_FALSE(Cella(29).trimmed().isEmpty());
}

}  // namespace
}  // namespace cadrix::test
