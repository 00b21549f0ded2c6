// The RPM-signal page model: period conversions, the working image's loader
// and saver, the change test, the phase words, the 0xC8 block as written and
// as decoded.
#include "support/models/ImpiantoTest.h"

#include "app/Registrazione.h"
#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloGiri.h"
#include "calibration/Stato.h"
#include "link/Servizi.h"
#include "pages/guided/Stato.h"
#include "support/Hex.h"

#include <map>

using namespace cadrix;
using test::H;

namespace {

// These tests drive the RPM page model through its globals: each one fills a fresh image file or
// the global ParametriGiri, calls a loader, saver or calculation, then reads back the model, the
// file or the block bytes. Scrivo replaces the whole image, so nothing from an earlier call
// survives it. Valore holds the current setting, and ValoreLetto and ValoreConfermato sit beside
// it so that edits can be told from what was read.
class ModelloGiri : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        // Set after the base class has done its own setup. The expected figures hold for this
        // value: the RPM conversions work with 15,000,000 / value, and a stored time of 200 stands
        // for 1.6.
        BaseTempiCentralina = 8;
    }
    QString Immagine() const { return folder.file(QStringLiteral("CDXMAPPA.TMP")); }
    void Scrivo(const std::map<int, QString>& valori) {
        QByteArray b;
        // Numbers missing from the map get the text of 0, so a test lists just the records it
        // cares about. 600 records reach past 483, the highest one used here.
        for (int n = 1; n <= 600; ++n) {
            auto v = valori.find(n);
            b += (v != valori.end() ? v->second : ConvertoNumeroInTestoRecord(0)).toLatin1() + "\r\n";
        }
        folder.write(QStringLiteral("CDXMAPPA.TMP"), b);
    }
    // Records count from 1 and take 8 bytes, six characters plus CR LF: record 11 starts at byte
    // 80. The file is read again on each call, so the result shows what the saver left on disk.
    QString Record(int n) const { return folder.read(QStringLiteral("CDXMAPPA.TMP")).mid((n - 1) * 8, 6); }
    static QString T(int v) { return ConvertoNumeroInTestoRecord(v); }

    // A model as a 35-byte reply would leave it: sequential, 4 cylinders.
    static void Modello() {
        auto& g = ParametriGiri;
        // Gives the three copies of a field the same value, so the change test starts out false
        // and a later edit of Valore alone is a real difference.
        auto tre = [](RecordParametroLimiti& r, double v) { r.Valore = r.ValoreLetto = r.ValoreConfermato = v; };
        tre(g.ConfigurazioneGiri, 0);
        tre(g.SorgenteGiri, 1);
        tre(g.ConfigurazioneImpiantoGiri, 0x30);
        tre(g.ConfigurazioneSensoriGiri, 0x03);
        tre(g.ImpulsiRPM, 4);
        tre(g.TOut_Safety, 500);
        tre(g.PercWinDP, 6);
        tre(g.TOnMaxExtraInj, 1.6);
        tre(g.PercWinTON, 100);
        tre(g.GiriMaxAttendibilita, 6000);
        tre(g.PercSafetyTOn, 12.5);
        tre(g.TOnMinCutoff, 0.8);
        tre(g.FasiIniezione[0], 4352);
        tre(g.FasiIniezione[1], 13090);
        tre(g.FasiIniezione[2], 0);
        tre(g.OpzioniGiri, 2);
        tre(g.FasiIniezione[3], 0);
        tre(g.NumeroCilindri, 4);
        tre(g.ConfigurazioneFonica, 0xF4);
        tre(g.ConfigurazioneBobine, 0x0102);
        LunghezzaBloccoGiri = 35;
    }
};

// Both directions are the same division: 15,000,000 / 3750 = 4000, halved to 2000 when the
// configuration is 8. They part only at zero, where division is impossible and each returns its
// own fallback, 10000 rpm or a period of 3692.
TEST_F(ModelloGiri, PeriodAndSpeedConvertBothWays) {
    struct Caso {
        double valore;
        int configurazione;
        int32_t giri, periodo;
    } casi[] = {
        {3750, 0, 4000, 4000}, {3750, 8, 2000, 2000}, {6000, 0, 2500, 2500}, {6000, 8, 1250, 1250},
        {7, 0, 2142857, 2142857}, {0, 0, 10000, 3692}, {5000, 8, 1500, 1500},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(ConvertoPeriodoInGiri(c.valore, c.configurazione), c.giri) << c.valore;
        EXPECT_EQ(ConvertoGiriInPeriodo(c.valore, c.configurazione), c.periodo) << c.valore;
    }
}

// The records hold raw units. 374 is a share of 128, so 16 gives 12.5 percent; 381 and 373 divide
// by 125, so 200 gives 1.6 and 100 gives 0.8. Record 161 holds 8, so the period 5000 in 375
// becomes 7,500,000 / 5000 = 1500 rpm. Record 376 is an exponent: 100 / 2^0 = 100.
TEST_F(ModelloGiri, TheLoaderConvertsTheImageIntoPageUnits) {
    Scrivo({{161, T(8)}, {162, T(1)}, {167, T(4)}, {170, T(0xF4)}, {370, T(4)}, {371, T(500)}, {372, T(20)},
            {381, T(200)}, {374, T(16)}, {375, T(5000)}, {376, T(0)}, {377, T(4352)}, {378, T(801)},
            {379, T(0)}, {380, T(-1)}, {317, T(6)}, {373, T(100)}});
    ASSERT_TRUE(CaricoParametriGiri(Immagine()));
    const auto& g = ParametriGiri;
    EXPECT_EQ(g.ConfigurazioneGiri.ValoreConfermato, 8);
    EXPECT_EQ(g.PercWinDP.Valore, 12);
    EXPECT_EQ(g.TOnMaxExtraInj.Valore, 1.6);
    EXPECT_EQ(g.TOnMinCutoff.Valore, 0.8);
    EXPECT_EQ(g.PercWinTON.Valore, 12.5);
    EXPECT_EQ(g.GiriMaxAttendibilita.Valore, 1500);  // semi-sequential
    EXPECT_EQ(g.PercSafetyTOn.Valore, 100);          // exponent 0
    EXPECT_EQ(g.ConfigurazioneFonica.ValoreLetto, 0xF4);
    EXPECT_EQ(FasiNonStandard, 1);
    EXPECT_FALSE(ControlloCambiamentiGiri());

    // Exponents outside 0..5 load as 3; a negative DP index as 0.
    for (int e : {-1, 6, 40}) {
        // Exponent 3 means 100 / 2^3 = 12.5 percent, which is the value expected for each of the
        // three bad exponents.
        Scrivo({{376, T(e)}, {372, T(-3)}});
        ASSERT_TRUE(CaricoParametriGiri(Immagine()));
        EXPECT_EQ(ParametriGiri.PercSafetyTOn.Valore, 12.5) << e;
        EXPECT_EQ(ParametriGiri.PercWinDP.Valore, 0);
    }
    // A load that fails must leave the whole model as it was, hence the comparison with a full
    // copy.
    const auto prima = ParametriGiri;
    EXPECT_FALSE(CaricoParametriGiri(folder.file(QStringLiteral("NESSUNA.TMP"))));
    EXPECT_EQ(ParametriGiri, prima);
}

// The saver runs the loader's conversions backwards: 12.5 percent becomes exponent 3, 6000 rpm the
// period 2500, 100 percent 128. The image starts with marked values in 16, 377 and 380, so that a
// record left alone can be told from one overwritten.
TEST_F(ModelloGiri, TheSaverWritesExactTextsAndTheVariatorName) {
    Scrivo({{16, T(0x1234)}, {377, T(11)}, {380, T(22)}, {483, T(-1)}});
    Modello();
    auto& g = ParametriGiri;
    g.PercSafetyTOn.Valore = 12.5;
    g.GiriMaxAttendibilita.Valore = 6000;
    g.FasiIniezione[3].Valore = -1;  // the block has no phase words
    SoftwareVariatoreScelto = QStringLiteral(" HLABCDEFGH0 ");
    int diagnosi = 0;
    // Counts the calls and reports success, so the test can require exactly one call for this
    // save.
    Servizi().DisabilitoDiagnosiGiri = [&diagnosi](FileImmagine&) { return ++diagnosi > 0; };
    ModoGuidato = false;
    SalvoParametriGiri(Immagine(), true);
    RegistroModuli();
    EXPECT_EQ(Record(376), "000003");
    EXPECT_EQ(Record(375), "002500");
    EXPECT_EQ(Record(374), "000128");
    EXPECT_EQ(Record(381), "000200");
    EXPECT_EQ(Record(373), "000100");
    // The name is trimmed first, then packed two characters to a record with the first in the high
    // byte: 'H' is 72 and 'L' is 76, so 72 * 256 + 76 = 18508. Eleven characters fill records 11
    // to 15 and just the high byte of 16.
    EXPECT_EQ(Record(11), "018508");                     // 'H' 'L'
    EXPECT_EQ(Record(16), T(256 * '0' + 0x34));          // the old low byte stays
    EXPECT_EQ(Record(377), "000011");                    // no phase words: untouched
    EXPECT_EQ(Record(380), "000022");
    EXPECT_EQ(Record(167), "000000");                    // never written
    EXPECT_EQ(diagnosi, 1);
    EXPECT_TRUE(ImmagineModificata);
    EXPECT_EQ(g.PercSafetyTOn.ValoreLetto, 12.5);

    // A name of 10 characters writes nothing into records 11-16.
    Scrivo({});
    SoftwareVariatoreScelto = QStringLiteral("HLABCDEFG0");
    SalvoParametriGiri(Immagine(), false);
    EXPECT_EQ(Record(11), "000000");
}

// Each field is raised by 1 and put back before the next, so every check sees a single difference.
// A field added to the model has to be placed in one of the two lists according to whether the
// change test compares it.
TEST_F(ModelloGiri, TheChangeTestLeavesOutCylindersCoilsAndOptions) {
    Modello();
    EXPECT_FALSE(ControlloCambiamentiGiri());
    auto& g = ParametriGiri;
    for (RecordParametroLimiti* r : {&g.NumeroCilindri, &g.OpzioniGiri, &g.ConfigurazioneBobine}) {
        r->Valore += 1;
        EXPECT_FALSE(ControlloCambiamentiGiri());
        r->Valore -= 1;
    }
    for (RecordParametroLimiti* r : {&g.ConfigurazioneFonica, &g.TOnMinCutoff, &g.FasiIniezione[3], &g.SorgenteGiri}) {
        r->Valore += 1;
        EXPECT_TRUE(ControlloCambiamentiGiri());
        r->Valore -= 1;
    }
    // The chosen variator name counts as a change too, although it is not part of ParametriGiri.
    SoftwareVariatoreScelto = QStringLiteral("HL");
    EXPECT_TRUE(ControlloCambiamentiGiri());
}

// The words are easier to follow in hex. The standard pair 4352 and 13090 is 0x1100 and 0x3322;
// the order 1-3-4-2 gives 0x0321 and 0x1230, and 1-2-3 gives 0x2012 and 0x0001. A computed pair
// needs incrocio 1, semi 0, three or four cylinders and a usable order; the remaining cases, five
// cylinders among them, fall back to the standard pair.
TEST_F(ModelloGiri, PhaseWordsFollowTheFiringOrder) {
    struct Caso {
        double cilindri;
        std::array<int16_t, 8> ordine;
        uint8_t incrocio;
        int16_t semi;
        double f0, f1;
    } casi[] = {
        {4, {1, 3, 4, 2, -1, -1, -1, -1}, 1, 0, 801, 4656},
        {3, {1, 2, 3, -1, -1, -1, -1, -1}, 1, 0, 8210, 1},
        {5, {1, 2, 3, 4, 5, -1, -1, -1}, 1, 0, 4352, 13090},
        {4, {1, 3, 4, 2, -1, -1, -1, -1}, 1, 1, 4352, 13090},
        {4, {1, 3, 4, 2, -1, -1, -1, -1}, 0, 0, 4352, 13090},
        {2, {1, 2, -1, -1, -1, -1, -1, -1}, 1, 0, 4352, 13090},   // too few cylinders
        {4, {1, 3, -1, 2, -1, -1, -1, -1}, 1, 0, 4352, 13090},    // order not reported
        {4, {1, 3, 7, 2, -1, -1, -1, -1}, 1, 0, 4352, 13090},     // outside the table
    };
    for (const Caso& c : casi) {
        Modello();
        // Modello leaves this word at 0, so a non-zero start is needed to show that the
        // calculation clears it.
        ParametriGiri.FasiIniezione[2].Valore = 5;
        CalcoloFasiIniezione(c.cilindri, c.ordine, c.incrocio, c.semi);
        EXPECT_EQ(ParametriGiri.FasiIniezione[0].Valore, c.f0) << c.cilindri;
        EXPECT_EQ(ParametriGiri.FasiIniezione[1].Valore, c.f1) << c.cilindri;
        EXPECT_EQ(ParametriGiri.FasiIniezione[2].Valore, 0);
        EXPECT_EQ(ParametriGiri.FasiIniezione[3].Valore, 0);
    }
    Modello();
    // A -1 here marks a block without phase words, and the calculation then changes nothing: the
    // same arguments gave 801 in the first case above, but the word stays 4352.
    ParametriGiri.FasiIniezione[3].Valore = -1;
    CalcoloFasiIniezione(4, {1, 3, 4, 2, -1, -1, -1, -1}, 1, 0);
    EXPECT_EQ(ParametriGiri.FasiIniezione[0].Valore, 4352);
    EXPECT_EQ(ParametriGiri.FasiIniezione[3].Valore, -1);
}

// Words go low byte first: 500 is 0x01F4 and is sent as f401. The result is two bytes shorter than
// LunghezzaBloccoGiri, so 35, 31 and 28 give 33, 29 and 26 bytes.
TEST_F(ModelloGiri, TheBlockHasTheTailsItsLastReplyHad) {
    Modello();
    EXPECT_EQ(BloccoGiri(0), H("00 01 30 03 04 f401 0600 c800 8000 c409 0300 6400 0011 2233 0000 02 0000 04 f400 0201"));
    ParametriGiri.GiriMaxAttendibilita.Valore = 3000;
    ParametriGiri.ConfigurazioneGiri.Valore = 8;
    EXPECT_EQ(BloccoGiri(0).mid(13, 2), H("c409"));  // 3000 rpm semi-sequential
    // Argument 1 builds the block from the values as read. Speed and configuration must both come
    // from there: 15,000,000 / 6000 = 2500, which is c409, while the old speed with the new
    // configuration would give 1250.
    EXPECT_EQ(BloccoGiri(1).mid(13, 2), H("c409"));  // as read: 6000 sequential
    // Building the block from the values as read must not disturb the current ones.
    EXPECT_EQ(ParametriGiri.GiriMaxAttendibilita.Valore, 3000);
    LunghezzaBloccoGiri = 31;
    EXPECT_EQ(BloccoGiri(0).size(), 29);
    LunghezzaBloccoGiri = 28;
    ParametriGiri.FasiIniezione[3].Valore = -1;
    EXPECT_EQ(BloccoGiri(0).size(), 26);
}

}  // namespace
