// The changeover model and the VSR extension block: the encodings, the
// blocks 0xC3 / 0xD3 as read and as written (an unedited value goes back as
// it came), the image's loaders and saver, the change test.
#include "support/models/ImpiantoTest.h"

#include "base/Conversioni.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "calibration/Stato.h"
#include "link/Risposta.h"
#include "support/Hex.h"
#include "support/models/RecordImmagine.h"

#include <map>

using namespace cadrix;
using test::H;

namespace {

// Exercises the changeover parameters and the VSR block as global model state: each test fills
// them from a built 61 C3 / 61 D3 reply or from a temporary image, edits values, then checks the
// blocks, records or change flags that come out. A parameter holds its shown value beside the word
// it came from, because the shown value is rounded and could not always give that word back. Index
// 0 of the block builders uses the current values, index 1 those last read.
class ModelloCommutazioneTest : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        // The time expectations below rest on 8 µs ticks: 10 ms is 1250 ticks, and 312 ticks are
        // 2.496 ms.
        BaseTempiCentralina = 8;
    }
    void Scrivo(const std::map<int, int>& valori) { folder.write(QStringLiteral("CDXMAPPA.TMP"), test::ImmagineDi(3400, valori)); }
    QString Immagine() const { return folder.file(QStringLiteral("CDXMAPPA.TMP")); }
    // Records are numbered from 1 and lie 8 bytes apart; the first six characters are the number.
    // Record 204 starts at byte 1624.
    QString Record(int n) const { return folder.read(QStringLiteral("CDXMAPPA.TMP")).mid((n - 1) * 8, 6); }
    // A reply 61 C3 whose parameter i is the word 100 + i, `n` of them.
    static QByteArray Risposta(int n) {
        QByteArray b = H("61C3");
        for (int i = 0; i < n; ++i) b += ConvertoNumeroInByte(100 + i, 2);
        return b;
    }
    static double V(int i) { return ParametriCommutazione[size_t(i)].Valore; }
};

TEST_F(ModelloCommutazioneTest, EncodingsBothWays) {
    struct Caso {
        int indice;
        double grezzo, fisico;  // word -> shown value
        // A separate pair, since the two directions need not mirror each other: for index 19 the
        // word 188 (1.504 ms) shows as 2, while 1.5 converts to 188.
        double indietro, parola;  // shown value -> word
    } casi[] = {
        {1, 541, 12.8, 12.8, 540.98}, {1, 560, 33.3, -5, 523.86}, {17, 512, -17.0, -17.0, 512},
        {8, 13, 2.6, 2.4, 12},       {3, 50, 10, 10, 50},        {13, 1110, 1.5, 1.5, 1110},
        {19, 188, 2, 1.5, 188},      {19, 25, 0, 2, 250},        {20, 338, 33, 33, 337.92},
        {20, 512, 50, 50, 512},      {0, 7, 7, 7, 7},            {24, -3, -3, 8000, 8000},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.indice << " " << c.grezzo);
        EXPECT_NEAR(ConvertoCommutazioneInFisico(c.grezzo, c.indice), c.fisico, 1e-9);
        EXPECT_NEAR(ConvertoCommutazioneInGrezzo(c.indietro, c.indice), c.parola, 0.005);
    }
    // An index beyond the 26 parameters passes the value through unchanged.
    EXPECT_EQ(ConvertoCommutazioneInGrezzo(12.5, 30), 12.5);
    // Records do not follow index order here: 20 maps to 385 and 21 to 384.
    EXPECT_EQ(RecordCommutazione(20), 385);
    EXPECT_EQ(RecordCommutazione(21), 384);
}

TEST_F(ModelloCommutazioneTest, BlockCountsWholeParametersOnly) {
    struct Caso {
        int byteDati;  // data bytes of the reply
        // This is the highest index filled, not the number of words: 52 bytes carry 26 words and
        // give 25. Longer replies stop there too, so 60 bytes also give 25.
        int numero;    // NumeroParametriCommutazione after it
    } casi[] = {{52, 25}, {46, 22}, {47, 22}, {38, 18}, {60, 25}, {2, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.byteDati);
        QByteArray r = Risposta(c.byteDati / 2);
        // The odd byte of the 47-byte case is half a word and must be dropped, leaving the same 22
        // as 46 bytes.
        if (c.byteDati % 2) r += char(0x55);
        // The type needs its namespace because the fixture's own Risposta(int) hides it.
        ASSERT_TRUE(DecodificoBloccoCommutazione(cadrix::Risposta(r)));
        EXPECT_EQ(NumeroParametriCommutazione, c.numero);
        EXPECT_EQ(V(0), 100);
        // The first case fills all 26 entries, so this shows that a shorter reply clears the
        // values left by a longer one.
        for (int i = c.numero + 1; i < 26; ++i) EXPECT_EQ(V(i), 0) << i;
        EXPECT_EQ(BloccoCommutazione(0).size(), 2 * (c.numero + 1));
    }
    // Without one whole parameter: a failed read, nothing touched.
    const auto prima = ParametriCommutazione;
    // A marker unlike the 0 left by the last case, so that a failed read resetting the count would
    // show.
    NumeroParametriCommutazione = 7;
    for (const char* r : {"61C3", "61C301", "61"}) EXPECT_FALSE(DecodificoBloccoCommutazione(cadrix::Risposta(H(r)))) << r;
    EXPECT_EQ(ParametriCommutazione, prima);
    EXPECT_EQ(NumeroParametriCommutazione, 7);
    // 0x8000 reads -32768.
    ASSERT_TRUE(DecodificoBloccoCommutazione(cadrix::Risposta(H("61C30080"))));
    EXPECT_EQ(V(0), -32768);
}

TEST_F(ModelloCommutazioneTest, UneditedValuesGoBackAsTheyCame) {
    QByteArray r = Risposta(26);
    r.replace(2 + 2 * 3, 2, ConvertoNumeroInByte(12, 2));    // 2.4 s shown as 2
    r.replace(2 + 2 * 19, 2, ConvertoNumeroInByte(25, 2));   // 0.2 ms shown as 0
    ASSERT_TRUE(DecodificoBloccoCommutazione(cadrix::Risposta(r)));
    // Converting the shown 2 back would give 10, not 12, so the block has to reuse the word as
    // read.
    EXPECT_EQ(V(3), 2);
    EXPECT_EQ(V(19), 0);
    EXPECT_EQ(BloccoCommutazione(0), r.mid(2));
    // 15 typed in the overlap time and clamped to 10: 1250 ticks, the rest as read.
    ParametriCommutazione[19].Valore = 10;
    QByteArray atteso = r.mid(2);
    // Parameter 19 sits at byte 2 x 19 = 38 once the header is gone; 1250 is 0x04E2, sent low byte
    // first.
    atteso.replace(38, 2, H("E204"));
    EXPECT_EQ(BloccoCommutazione(0), atteso);
    EXPECT_EQ(BloccoCommutazione(1), r.mid(2));
    // Typed back to what was read: the word as read again.
    ParametriCommutazione[19].Valore = 0;
    EXPECT_EQ(BloccoCommutazione(0), r.mid(2));
}

TEST_F(ModelloCommutazioneTest, ImageLoadAndSaveKeepTheWords) {
    Scrivo({{204, 12}, {202, 560}, {218, 3700}, {383, 25}, {385, 512}, {3350, 0x81}, {3359, 64}, {3364, 625},
            {3387, 77}, {3347, 900}});
    ASSERT_TRUE(CaricoTabellaCommutazione(Immagine()));
    ASSERT_TRUE(CaricoParametriCommutazione(Immagine()));
    EXPECT_EQ(V(1), 33.3);
    EXPECT_EQ(V(3), 2);
    EXPECT_EQ(V(13), 5);
    EXPECT_EQ(V(20), 50);
    // These percentages are stored at 1.28 per unit: 64 / 1.28 = 50, and 77 / 1.28 = 60.16, shown
    // as 60.2.
    EXPECT_EQ(ParametriVSR.MaxDCInjGCompensazione.Valore, 50);
    EXPECT_EQ(ParametriVSR.MinimoTONGestito.Valore, 5);
    EXPECT_EQ(ParametriVSR.TabellaVSR[2][5].Valore, 60.2);
    EXPECT_EQ(ParametriVSR.ParametriSemplificati.GiriMinimi.Valore, 900);
    // Unedited: saved as they came; edited: converted.
    ParametriCommutazione[2].Valore = 33.3;
    ParametriVSR.MaxDCInjGCompensazione.Valore = 45;
    NumeroParametriCommutazione = 18;
    ImmagineModificata = false;
    ASSERT_TRUE(SalvoParametriCommutazione(Immagine(), true));
    EXPECT_EQ(Record(204), "000012");
    EXPECT_EQ(Record(202), "000560");
    EXPECT_EQ(Record(203), "000560");
    EXPECT_EQ(Record(383), "000025");
    // 45 x 1.28 = 57.6, rounded to 58.
    EXPECT_EQ(Record(3359), "000058");
    EXPECT_EQ(Record(3350), "000129");
    EXPECT_TRUE(ImmagineModificata);
    // Saving with true also makes the saved values the new reference for index 1, so the edits no
    // longer count as changes.
    EXPECT_FALSE(ControlloCambiamentiCommutazione(1, true));
    // Past the count nothing is written.
    ParametriCommutazione[20].Valore = 10;
    ASSERT_TRUE(SalvoParametriCommutazione(Immagine(), false));
    EXPECT_EQ(Record(385), "000512");
    EXPECT_FALSE(SalvoParametriCommutazione(folder.file(QStringLiteral("NESSUNA.TMP")), false));
}

TEST_F(ModelloCommutazioneTest, VsrBlockReadAndWritten) {
    QByteArray r = H("61D3");
    const uint16_t parole[] = {0x0081, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500,
                               109,    300,  600,  900,  1200, 312,  1500};
    for (uint16_t p : parole) r += ConvertoNumeroInByte(p, 2);
    ASSERT_TRUE(DecodificoBloccoVSR(cadrix::Risposta(r)));
    // 109 / 1.28 = 85.16, shown as 85.
    EXPECT_EQ(ParametriVSR.MaxDCInjGCompensazione.Valore, 85);
    EXPECT_EQ(ParametriVSR.MinimoTONGestito.Valore, 2.496);
    EXPECT_EQ(ParametriVSR.PuntiMAPVSR[3].TerzaCopia, 1200);
    EXPECT_EQ(BloccoVSR(0), r.mid(2));
    ParametriVSR.MaxDCInjGCompensazione.Valore = 86;
    ParametriVSR.MinimoTONGestito.Valore = 2.5;
    const QByteArray b = BloccoVSR(0);
    EXPECT_EQ(b.mid(18, 2), H("6E00"));  // 110.08
    EXPECT_EQ(b.mid(28, 2), H("3801"));  // 312.5 to even
    EXPECT_EQ(BloccoVSR(1), r.mid(2));
    const ModelloVSR prima = ParametriVSR;
    // One byte short of the full 34: unlike the changeover block, this one is refused whole and
    // the model stays as it was.
    EXPECT_FALSE(DecodificoBloccoVSR(cadrix::Risposta(r.left(33))));
    EXPECT_EQ(ParametriVSR, prima);
}

TEST_F(ModelloCommutazioneTest, ChangeTestByBankCountAndCapability) {
    ASSERT_TRUE(DecodificoBloccoCommutazione(cadrix::Risposta(Risposta(26))));
    // Parameter 20 now lies past the count, so its edit is ignored.
    NumeroParametriCommutazione = 18;
    ParametriCommutazione[20].Valore = 1;
    EXPECT_FALSE(ControlloCambiamentiCommutazione(0, true));
    ParametriVSR.FlagVSR.Valore = 1;
    EXPECT_FALSE(ControlloCambiamentiCommutazione(1, false));
    // The VSR edit counts only when the second argument is true.
    EXPECT_TRUE(ControlloCambiamentiCommutazione(1, true));
    ParametriCommutazione[5].Valore = 1;
    EXPECT_TRUE(ControlloCambiamentiCommutazione(0, false));
    ParametriCommutazione[5].ValoreConfermato = 1;
    // Index 0 compares with ValoreConfermato, so confirming the value ends that change; index 1
    // still sees the difference from the value read.
    EXPECT_FALSE(ControlloCambiamentiCommutazione(0, false));
    EXPECT_TRUE(ControlloCambiamentiCommutazione(1, false));
    // Index 2 reports no change even though edits are pending.
    EXPECT_FALSE(ControlloCambiamentiCommutazione(2, true));
}

}  // namespace
