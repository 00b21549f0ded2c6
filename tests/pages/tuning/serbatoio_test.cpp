// The tank-level model: the level scale and its conversions, the working
// image's loader and saver, the read reply 61 B6 and the write blocks 0xB6 /
// 0xB7, the sensor kinds and the defaults.
#include "support/models/ImpiantoTest.h"

#include "base/Conversioni.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "calibration/Stato.h"
#include "link/Risposta.h"
#include "support/Hex.h"
#include "support/models/RecordImmagine.h"
#include "platform/system/RecordFile.h"

#include <map>
#include <utility>

using namespace cadrix;
using test::H;

namespace {

// Checks the tank-level model against fixed numbers. The model is the global ParametriSerbatoio:
// two end points, levels 0 and 1, pair a voltage with a percentage, and levels 2 to 6 are
// thresholds whose voltage is derived from that line. The end points must therefore be in place
// before a conversion runs. Values come in from the working image, a 61 B6 reply or the defaults,
// and go out through the saver or the write blocks. Every value carries a current side, Valore,
// and an as-read side, ValoreLetto, and much of the checking is about when the second follows the
// first.
class ModelloSerbatoioTest : public test::ImpiantoTest {
protected:
    static void Punti(double e0, double e1, double p0, double p1) {
        auto& l = ParametriSerbatoio.Livelli;
        l[0].Elettrico.Valore = e0;
        l[1].Elettrico.Valore = e1;
        l[0].Percentuale.Valore = p0;
        l[1].Percentuale.Valore = p1;
    }
    // 400 records are enough for the highest number used here, 368.
    void Scrivo(const std::map<int, int>& valori) { folder.write(QStringLiteral("CDXMAPPA.TMP"), test::ImmagineDi(400, valori)); }
    QString Immagine() const { return folder.file(QStringLiteral("CDXMAPPA.TMP")); }
    // Record numbers start at 1. Each takes 8 bytes, of which the first 6 are the text compared:
    // record 367 starts at byte 2928.
    QString Record(int n) const { return folder.read(QStringLiteral("CDXMAPPA.TMP")).mid((n - 1) * 8, 6); }
    static double Soglia(size_t k) { return ParametriSerbatoio.Livelli[k].Elettrico.Valore; }
};

// Percentage to voltage is x * (e1 - e0) / (p1 - p0) + e0, so 7 gives 7 * 945 / 80 + 45 =
// 127.6875. A failure gives -1 in this direction and 0 in the other, so a returned 0 can also be a
// real empty level.
TEST_F(ModelloSerbatoioTest, ConversionsRoundHalvesToEvenAndFailToTheirMarks) {
    struct Caso {
        double e0, e1, p0, p1;
        bool versoElettrico;
        double x;
        int atteso;
    } casi[] = {
        {45, 990, 0, 80, true, 7, 128},       // 127.6875
        {45, 990, 0, 80, true, 85, 1049},     // beyond the full point
        {70, 2200, 0, 100, true, 25, 602},    // 602.5: to even
        {70, 2200, 0, 100, true, 26.5, 634},  // 634.45
        {45, 990, 0, 80, false, 500, 39},     // 38.52
        {70, 2200, 0, 100, false, 6000, 0},   // 278.4: outside a byte
        {70, 70, 0, 100, false, 70, 0},       // zero by zero
        {70, 2200, 0, 0, true, 20, -1},       // division by zero
        {0, 30000, 0, 100, true, 110, -1},    // 33000: outside 16 bits
        {0, 1000, 10, 90, true, 50, 625},     // the range's start only enters the span
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.e0 << ".." << c.e1 << " " << c.x);
        Punti(c.e0, c.e1, c.p0, c.p1);
        // In the last case p0 = 10 is not subtracted from x: 50 * 1000 / 80 = 625, where
        // subtracting it would give 500.
        const int v = c.versoElettrico ? ConvertoPercentualeInElettrico(c.x) : ConvertoElettricoInPercentuale(c.x);
        EXPECT_EQ(v, c.atteso);
    }
}

// Full scale is 100 or 80 by installation type. The offline flag matters for type 18, which drops
// from 100 to 80, but not for type 2.
TEST_F(ModelloSerbatoioTest, ScaleFollowsTheInstallationType) {
    struct Caso {
        double tipo;
        bool fuoriLinea;
        double massimo;
    } casi[] = {{2, false, 100}, {6, false, 80}, {0, false, 80}, {18, false, 100}, {18, true, 80}, {2, true, 100}};
    for (const Caso& c : casi) {
        ModoFuoriLinea = c.fuoriLinea;
        // A non-zero start proves that the call itself puts the empty point at 0.
        ParametriSerbatoio.Livelli[0].Percentuale.Valore = 7;
        ImpostoScalaLivello(c.tipo);
        EXPECT_EQ(ParametriSerbatoio.Livelli[0].Percentuale.Valore, 0) << c.tipo;
        EXPECT_EQ(ParametriSerbatoio.Livelli[1].Percentuale.Valore, c.massimo) << c.tipo << " " << c.fuoriLinea;
    }
    // The flag is a global, so it is put back after the last case, which leaves it set.
    ModoFuoriLinea = false;
}

// The image holds voltages for the end points but percentages for the thresholds; the loader works
// out the others. Record 362 holds 20, so with 500..4500 the first threshold is 500 + 20 * 4000 /
// 100 = 1300 on the 100 scale and 1500 on the 80 scale. Equal end points have no span: the full
// percentage ends at 0 and the threshold at -1.
TEST_F(ModelloSerbatoioTest, LoaderDerivesTheSideTheImageDoesNotHold) {
    struct Caso {
        int e0, e1, tipo;
        double p1, soglia2;
    } casi[] = {{500, 4500, 2, 100, 1300}, {500, 4500, 6, 80, 1500}, {1000, 1000, 2, 0, -1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        Scrivo({{367, c.e0}, {368, c.e1}, {362, 20}, {363, 40}, {364, 60}, {365, 80}, {366, 95}, {360, 7},
                {163, 2}, {164, 3}, {161, c.tipo}, {361, 1}, {356, 13096}, {357, -2426}});
        ASSERT_TRUE(CaricoParametriSerbatoio(Immagine()));
        const ModelloSerbatoio& s = ParametriSerbatoio;
        EXPECT_EQ(s.Livelli[0].Percentuale.Valore, 0);
        EXPECT_EQ(s.Livelli[1].Percentuale.Valore, c.p1);
        EXPECT_EQ(s.Livelli[2].Elettrico.Valore, c.soglia2);
        EXPECT_EQ(s.Livelli[6].Percentuale.Valore, 95);
        // Derived values count as read too, otherwise a freshly loaded model would already look
        // edited.
        for (const LivelloSerbatoio& l : s.Livelli) {
            EXPECT_EQ(l.Elettrico.ValoreLetto, l.Elettrico.Valore);
            EXPECT_EQ(l.Percentuale.ValoreLetto, l.Percentuale.Valore);
        }
        EXPECT_EQ(s.Tempo.ValoreLetto, 7);
        EXPECT_EQ(s.CostanteSensoreB.Valore, -2426);
    }
}

// With no image, both calls must return false without creating one, and a failed load must not
// reset the model.
TEST_F(ModelloSerbatoioTest, NoImageNoFileAndTheModelAsItWas) {
    ParametriSerbatoio.Tempo.Valore = 42;
    EXPECT_FALSE(CaricoParametriSerbatoio(Immagine()));
    EXPECT_FALSE(QFile::exists(Immagine()));
    EXPECT_EQ(ParametriSerbatoio.Tempo.Valore, 42);
    EXPECT_FALSE(SalvoParametriSerbatoio(Immagine()));
    EXPECT_FALSE(QFile::exists(Immagine()));
}

TEST_F(ModelloSerbatoioTest, SaverWritesItsRecordsAndTheValuesBecomeAsRead) {
    Scrivo({});
    auto& s = ParametriSerbatoio;
    s.Livelli[0].Elettrico.Valore = -12;
    s.Livelli[1].Elettrico.Valore = 990;
    for (size_t k = 2; k < 7; ++k) s.Livelli[k].Percentuale.Valore = double(10 + 5 * k);
    // Level k is stored in record 360 + k, so this 35 replaces the loop's 25 and must appear in
    // record 363.
    s.Livelli[3].Percentuale.Valore = 35;
    s.Tempo.Valore = 30;
    s.TipoSensore.Valore = 2;
    s.CostanteSensoreA.Valore = -4128;
    // Cleared first, so that the final check can only pass if the saver raises the flag.
    ImmagineModificata = false;
    ASSERT_TRUE(SalvoParametriSerbatoio(Immagine()));
    // The sign takes one of the six characters, leaving five digits for a negative number.
    EXPECT_EQ(Record(367), "-00012");
    EXPECT_EQ(Record(368), "000990");
    EXPECT_EQ(Record(363), "000035");
    EXPECT_EQ(Record(366), "000040");
    EXPECT_EQ(Record(360), "000030");
    EXPECT_EQ(Record(361), "000002");
    EXPECT_EQ(Record(356), "-04128");
    EXPECT_EQ(s.Livelli[3].Percentuale.ValoreLetto, 35);
    EXPECT_EQ(s.Livelli[0].Elettrico.ValoreLetto, -12);
    EXPECT_TRUE(ImmagineModificata);
}

// The as-read side may move only after the whole save has succeeded. A failure at record 14 is the
// telling case: a saver updating value by value would already have moved the earlier ones.
TEST_F(ModelloSerbatoioTest, AnImageThatDoesNotTakeTheSaveLeavesTheValuesAsRead) {
    auto& s = ParametriSerbatoio;
    // A full disk at the first, a middle and the last record, or no open for writing.
    for (const auto& [scrittura, apertura] : {std::pair{1, false}, std::pair{9, false}, std::pair{14, false},
                                              std::pair{1, true}}) {
        SCOPED_TRACE(testing::Message() << scrittura << (apertura ? " open" : ""));
        // A fresh image each round keeps one failed save from influencing the next.
        Scrivo({});
        for (LivelloSerbatoio& l : s.Livelli) {
            l.Percentuale.ValoreLetto = 20;
            l.Elettrico.ValoreLetto = 500;
            l.Percentuale.Valore = 30;
            l.Elettrico.Valore = 600;
        }
        s.Tempo.ValoreLetto = 5;
        s.Tempo.Valore = 30;
        s.CostanteSensoreB.ValoreLetto = 7;
        s.CostanteSensoreB.Valore = -4128;
        system::RecordFile::SimulateFailures(scrittura, apertura);
        const bool salvato = SalvoParametriSerbatoio(Immagine());
        // The simulated failure is static state, so it is switched off before the final save,
        // which has to succeed.
        system::RecordFile::SimulateFailures(0);
        EXPECT_FALSE(salvato);
        for (const LivelloSerbatoio& l : s.Livelli) {
            EXPECT_EQ(l.Percentuale.ValoreLetto, 20);
            EXPECT_EQ(l.Elettrico.ValoreLetto, 500);
        }
        EXPECT_EQ(s.Tempo.ValoreLetto, 5);
        EXPECT_EQ(s.CostanteSensoreB.ValoreLetto, 7);
    }
    // The same image writable again takes the save and the values as read follow.
    ASSERT_TRUE(SalvoParametriSerbatoio(Immagine()));
    EXPECT_EQ(s.Livelli[4].Percentuale.ValoreLetto, 30);
    EXPECT_EQ(s.Tempo.ValoreLetto, 30);
    EXPECT_EQ(s.CostanteSensoreB.ValoreLetto, -4128);
}

// The reply of the run: 45 and 990 mV, thresholds 7, 26, 45, 63, 85, LPG.
const char* const kRisposta = "61B62D00DE0307001A002D003F0055000000000000";

// After the two header bytes come seven words, low byte first: 2D 00 is 45 and DE 03 is 990. The
// thresholds' voltages are then derived, 7 giving 128. A reply needs all 21 bytes.
TEST_F(ModelloSerbatoioTest, BlockReplyFillsTheModelAndShortOnesChangeNothing) {
    ASSERT_TRUE(DecodificoBloccoSerbatoio(Risposta(H(kRisposta))));
    const ModelloSerbatoio& s = ParametriSerbatoio;
    EXPECT_EQ(s.Livelli[0].Elettrico.Valore, 45);
    EXPECT_EQ(s.Livelli[1].Elettrico.Valore, 990);
    EXPECT_EQ(s.Livelli[1].Percentuale.Valore, 80);
    EXPECT_EQ(s.Livelli[2].Percentuale.Valore, 7);
    EXPECT_EQ(Soglia(2), 128);
    EXPECT_EQ(Soglia(6), 1049);
    EXPECT_EQ(s.Livelli[6].Elettrico.ValoreLetto, 1049);
    // A full copy, because s refers to the live model and would change along with it.
    const ModelloSerbatoio prima = s;
    // One byte short, empty, garbled length: nothing changes.
    for (const char* r : {"61B62D00DE0307001A002D003F00550000000000", "61B6", "61"})
        EXPECT_FALSE(DecodificoBloccoSerbatoio(Risposta(H(r)))) << r;
    EXPECT_EQ(ParametriSerbatoio, prima);
    // Extra bytes are ignored; 0x8000 reads -32768.
    ASSERT_TRUE(DecodificoBloccoSerbatoio(Risposta(H("61B60080DE0307001A002D003F0055000000000002FFFF"))));
    EXPECT_EQ(s.Livelli[0].Elettrico.Valore, -32768);
    // The installation type is the 21st byte, here 02, and it also moves the full point from 80 to
    // 100.
    EXPECT_EQ(s.TipoImpianto.Valore, 2);
    EXPECT_EQ(s.Livelli[1].Percentuale.Valore, 100);
}

// Argument 0 builds a block from the current values and 1 from the as-read ones, so editing 7 to 8
// shows only in the first.
TEST_F(ModelloSerbatoioTest, WriteBlocksFromCurrentOrAsReadValues) {
    ASSERT_TRUE(DecodificoBloccoSerbatoio(Risposta(H(kRisposta))));
    ParametriSerbatoio.Livelli[2].Percentuale.Valore = 8;
    EXPECT_EQ(BloccoSerbatoio(0), H("2D00DE0308001A002D003F00550000000000"));
    EXPECT_EQ(BloccoSerbatoio(1), H("2D00DE0307001A002D003F00550000000000"));
    BlocchiProgrammazione = {551, 552, 1272, 513, 532, 512};
    // This block carries the same seven values high byte first, after three leading bytes: 990 is
    // 03 DE here and DE 03 in the other.
    EXPECT_EQ(SecondoBloccoSerbatoio(0), H("05020E002D03DE0008001A002D003F0055"));
    // A negative point goes as its unsigned word; a half goes up in the block.
    ParametriSerbatoio.Livelli[0].Elettrico.Valore = -12;
    ParametriSerbatoio.Livelli[3].Percentuale.Valore = 26.5;
    // -12 is the word FFF4, sent as F4 FF. 26.5 becomes 27, 1B; the half-to-even rule of the
    // conversions would give 26.
    EXPECT_EQ(BloccoSerbatoio(0).left(8), H("F4FFDE0308001B00"));
    EXPECT_EQ(SecondoBloccoSerbatoio(0).mid(3, 2), H("FFF4"));
}

// Choosing kind 2 sets bit 1 of the configuration, 0x41 to 0x43, and loads both constants. Kind 0
// clears that bit alone and leaves the constants.
TEST_F(ModelloSerbatoioTest, SensorKindsAndDefaults) {
    auto& s = ParametriSerbatoio;
    s.ConfigurazioneImpianto.Valore = 0x41;
    ScelgoSensoreSerbatoio(2);
    EXPECT_EQ(s.ConfigurazioneImpianto.Valore, 0x43);
    EXPECT_EQ(s.CostanteSensoreA.Valore, -4128);
    EXPECT_EQ(s.CostanteSensoreB.Valore, 8516);
    ScelgoSensoreSerbatoio(0);
    EXPECT_EQ(s.ConfigurazioneImpianto.Valore, 0x41);
    EXPECT_EQ(s.TipoSensore.Valore, 0);
    EXPECT_EQ(s.CostanteSensoreA.Valore, -4128);  // unchanged
    struct Caso {
        double tipo;
        int16_t tasto, chiave;
    } chiavi[] = {{0, 0, 0}, {0, 1, 1}, {1, 1, 3}, {2, 2, 2}, {7, 1, 0}};
    // The key depends on sensor type and button together: button 1 gives 1 with type 0 but 3 with
    // type 1. The unlisted type 7 falls back to 0.
    for (const Caso& c : chiavi) {
        s.TipoSensore.Valore = c.tipo;
        EXPECT_EQ(ChiavePredefinitiSerbatoio(c.tasto), c.chiave) << c.tipo << " " << c.tasto;
    }
    // Built-ins without a database; a row of the database over them; none for key 3.
    ValoriPredefinitiSerbatoio(0);
    EXPECT_EQ(s.Livelli[1].Elettrico.Valore, 990);
    EXPECT_EQ(Soglia(2), 128);
    CreoDatabase();
    Riga("SERBATOIO", {{"Carburante", 1}, {"Liv_Min_Elettrico", 400}, {"Liv_Max_Elettrico", 4400},
                       {"Liv_Max_Percentuale", 100}, {"Liv_1", 15}, {"Tempo", 30}});
    ValoriPredefinitiSerbatoio(1);
    EXPECT_EQ(s.Livelli[0].Elettrico.Valore, 400);
    EXPECT_EQ(s.Livelli[2].Percentuale.Valore, 15);
    EXPECT_EQ(s.Livelli[3].Percentuale.Valore, 40);  // Null: the built-in stays
    // Derived again from the row's own end points: 400 + 15 * 4000 / 100 = 1000.
    EXPECT_EQ(Soglia(2), 1000);
    EXPECT_EQ(s.Tempo.Valore, 30);
    // A key with neither row nor built-in leaves the previous values standing, so 400 remains from
    // key 1.
    ValoriPredefinitiSerbatoio(3);
    EXPECT_EQ(s.Livelli[0].Elettrico.Valore, 400);
}

}  // namespace
