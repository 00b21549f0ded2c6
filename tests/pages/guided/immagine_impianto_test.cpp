// The installation model and the working image: the loader, the saver with
// its database defaults, and the diagnosis-enable test.
#include "support/models/ImpiantoTest.h"

#include "base/Conversioni.h"
#include "pages/guided/AbilitazioneDiagnosi.h"
#include "pages/guided/CambiamentiImpianto.h"
#include "pages/guided/ImmagineImpianto.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Servizi.h"

#include <cmath>
#include <map>
#include <set>

using namespace cadrix;

namespace {

// These tests write a complete image, load it into the global installation model, change some
// values, save, and compare single records. The model, the family, the software version and the
// mode flags are globals, so each test sets those its expectations depend on before it loads,
// because they decide which records are used and how.
class ImmagineImpianto : public test::ImpiantoTest {
protected:
    QString Immagine() const { return folder.file(QStringLiteral("CDXMAPPA.TMP")); }
    // An image of 4000 records, record n holding `base(n)` unless `valori` says otherwise.
    void Scrivo(const std::map<int, QString>& valori, int (*base)(int) = [](int) { return 0; }) {
        QByteArray b;
        // The image has to reach past record 3157, the last one the saver owns, so that records
        // beyond its range can be checked as well.
        for (int n = 1; n <= 4000; ++n) {
            auto v = valori.find(n);
            const QString t = v != valori.end() ? v->second : ConvertoNumeroInTestoRecord(base(n));
            b += t.toLatin1() + "\r\n";
        }
        folder.write(QStringLiteral("CDXMAPPA.TMP"), b);
    }
    QString Record(int n) const { return RecordDi(folder.read(QStringLiteral("CDXMAPPA.TMP")), n); }
    // Works on text already in memory, so a loop over the whole image needs to read the file just
    // once.
    static QString RecordDi(const QString& immagine, int n) { return immagine.mid((n - 1) * 8, 6); }
    static QString T(int v) { return ConvertoNumeroInTestoRecord(v); }
};

// Gives values from 100 to 999, never 0, so a record that the saver zeroes stands out, as does one
// copied from a neighbour. The pattern repeats every 900 records: record 209 holds 309, and so
// does 1109.
int Diverso(int n) { return 100 + n % 900; }

}  // namespace

// Raw values are scaled on the way in: 1024 in record 417 is 100 percent, 512 in 418 is 50, 250 in
// 245 is 2.0 and 1250 in 193 is 10. Text that is no number, as in 419, loads as -1. The 9999 in
// record 3124 is a marker, so the first speed centre comes from 3125.
TEST_F(ImmagineImpianto, TheLoaderFillsTheModelAndItComparesUnchanged) {
    FamigliaCentralina = QStringLiteral("S&R");
    Scrivo({{162, T(5)}, {163, T(0x7C)}, {317, T(198)}, {245, T(250)}, {417, T(1024)}, {418, T(512)},
            {419, QStringLiteral("12a456")}, {316, T(2)}, {209, T(7)}, {190, T(0x0F)}, {191, T(512)},
            {3124, T(9999)}, {3125, T(800)}, {166, T(1600)}, {309, T(2)}, {304, T(8)}, {193, T(1250)}});
    ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
    ModelloParametriImpianto& p = ParametriImpianto;
    EXPECT_EQ(p.SorgenteGiri.Valore, 0);
    // 0x7C loses bit 6 (0x40) and becomes 0x3C, while ValoreLetto keeps the word as stored. The
    // gas calibration's copy, checked further down, has 0x3C even as its value as read.
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x3C);
    EXPECT_EQ(ConfigurazioneImpianto.ValoreLetto, 0x7C);
    // 198 is 0xC6: its top two bits make 3, which loads as type 0, and its low bits give the
    // options 6. The 70 used later is 0x46, whose top bits make 1 and load as type 1.
    EXPECT_EQ(p.TipoDebimetro.Valore, 0);
    EXPECT_EQ(p.OpzioniBasse, 6);
    EXPECT_EQ(ParametriIniettore[Iniettore::SpeedUpMax].Valore, 2.0);
    EXPECT_EQ(CurvaCorrezioneOL[0].Valore, 100);
    EXPECT_EQ(CurvaCorrezioneOL[1].ValoreLetto, 50);
    EXPECT_EQ(CurvaCorrezioneOL[2].Valore, -1);
    EXPECT_EQ(p.ProdottoSensoreAcqua.Valore, 2);
    EXPECT_EQ(OpzioniOL.Valore, 7);
    EXPECT_EQ(AbilitazioneOL.Valore, 1);
    EXPECT_EQ(CorrezioneTAria.ValoreLetto, 1);
    EXPECT_EQ(PercentualeOL.Valore, 50);
    EXPECT_EQ(CentriPuntiGiri[0].ValoreLetto, 800);
    EXPECT_EQ(p.StartStop.Valore, 1);
    EXPECT_TRUE(PhiPresente);
    EXPECT_EQ(ParametriCalibrazioneGas.C1.Valore, 8.0 / 1024);
    EXPECT_EQ(ParametriCalibrazioneGas.TOnMax.Valore, 10);
    EXPECT_EQ(ParametriCalibrazioneGas.ConfigurazioneImpianto.ValoreLetto, 0x3C);
    // Only bit 6 of the configuration word differs from its value as read.
    ConfigurazioneImpianto.Valore = ConfigurazioneImpianto.ValoreLetto;
    EXPECT_FALSE(ControlloCambiamentiImpianto());

    Scrivo({{162, T(2)}, {317, T(70)}, {163, T(0x7C)}});
    FamigliaCentralina = QStringLiteral("TDX");
    // With both flags set the loader also clears bits 2 and 3, so 0x7C ends as 0x30 instead of
    // 0x3C.
    ModoGuidato = DirezioneGuidata = true;
    ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
    EXPECT_EQ(p.SorgenteGiri.Valore, 2);
    EXPECT_EQ(p.TipoDebimetro.Valore, 1);
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x30);  // forward guided entry online
    EXPECT_EQ(p.ProdottoSensoreAcqua.Valore, 0);     // record 209

    QFile::remove(Immagine());
    // A value no image here contains, to show that a failed load leaves the model untouched.
    p.Cilindrata.Valore = 1234;
    EXPECT_FALSE(CaricoParametriImpianto(Immagine()));
    EXPECT_EQ(p.Cilindrata.Valore, 1234);
}

// Every record starts with a non-zero value from Diverso, so any write shows up. The test first
// checks what the saver must write, then goes through all 4000 records and requires that those
// outside its set are unchanged.
TEST_F(ImmagineImpianto, TheSaverWritesItsRecordsAndNoOther) {
    CreoDatabase();
    Riga("C2_DEFAULT", {{"Carburante", "LPG"}, {"Valore", 0.5}, {"CorrOL_3", 12.5}});
    FamigliaCentralina = QStringLiteral("S&R");
    NumeroVersioneCentralina = 6;
    Scrivo({}, &Diverso);
    ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
    ModelloParametriImpianto& p = ParametriImpianto;
    p.TipoCommutatore.Valore = 0x35;
    p.NumeroCilindri.Valore = 4;
    p.Cilindrata.Valore = 1600;
    ParametriCalibrazioneGas.Kd.Valore = 2;
    p.DebimetroPresente = 1;
    ImmagineModificata = false;

    SalvoParametriImpianto(Immagine(), true, true);
    // The switch type 0x35 is 53, but the record gets 52: bit 0 is saved as clear.
    EXPECT_EQ(Record(165), QStringLiteral("000052"));
    // C2 is stored in 1/1024 steps, so the 0.5 from the database row becomes 512.
    EXPECT_EQ(Record(305), QStringLiteral("000512"));
    EXPECT_EQ(ParametriCalibrazioneGas.C2.Valore, 0.5);
    // C1 is Kd * displacement / cylinders / 100000 - C2 / 950. Here that is 0.008 - 0.000526 =
    // 0.007474; times 1024 gives 7.65, which rounds to 8.
    EXPECT_EQ(Record(304), T(int(std::floor((2 * 1600 / 4.0 / 100000 - 0.5 / 950) * 1024 + 0.5))));
    // CorrOL_3 is the third point of the curve that starts at record 417: 12.5 percent of 1024 is
    // 128.
    EXPECT_EQ(Record(419), QStringLiteral("000128"));
    EXPECT_EQ(CurvaCorrezioneOL[2].Valore, 12.5);
    EXPECT_EQ(Record(3124), QStringLiteral("009999"));  // software 6: the centre form
    for (int n : {481, 482, 483}) EXPECT_EQ(Record(n), QStringLiteral("000000"));
    EXPECT_TRUE(ImmagineModificata);
    // Saving also brings the values as read into line with the current ones, so the model counts
    // as unchanged afterwards.
    EXPECT_FALSE(ControlloCambiamentiImpianto());

    // Every record the saver does not own keeps its value.
    std::set<int> propri{161, 163, 164, 165, 166, 167, 169, 170, 171, 190, 229, 251, 304, 305, 308, 309, 313, 316, 317, 3075};
    for (int n = 17; n <= 121; ++n) propri.insert(n);  // curves and sensor lines (116-118 below)
    // Records 116 to 118 lie inside the range just added but are not the saver's, so they have to
    // be taken out again to be checked.
    for (int n : {116, 117, 118}) propri.erase(n);
    for (int n = 140; n <= 142; ++n) propri.insert(n);
    for (int n = 230; n <= 250; ++n) propri.insert(n);
    for (int n = 417; n <= 432; ++n) propri.insert(n);
    for (int n = 481; n <= 483; ++n) propri.insert(n);
    for (int n = 3124; n <= 3157; ++n) propri.insert(n);
    const QString salvata = folder.read(QStringLiteral("CDXMAPPA.TMP"));
    // Records in the set are skipped, not verified. If the saver gains a record, add it to the
    // set, or this loop stops at that number.
    for (int n = 1; n <= 4000; ++n) {
        if (!propri.count(n)) {
            ASSERT_EQ(RecordDi(salvata, n), T(Diverso(n))) << "record " << n;
        }
    }
    EXPECT_EQ(Record(209), T(Diverso(209)));  // S&R keeps its water product in 316
}

// With no C2_DEFAULT row and the second argument false, C2 starts from records 283 and 284, read
// as the high and low half of a 32-bit number and limited to 16 bits. The pair 0 and -1 is
// 0x0000FFFF = 65535, cut to 32767; -1 and 0 is -65536, cut to -32768. The low half therefore
// counts as unsigned.
TEST_F(ImmagineImpianto, TheC2StartValueAndTheEngineDefaults) {
    CreoDatabase();
    Riga("LIMITI_GIRI", {{"Tipo", 0}, {"Giri_1", 500}, {"Giri_2", 900}, {"Giri_3", 1300}, {"Giri_4", 1700},
                         {"Giri_5", 2100}, {"Giri_6", 2500}, {"Giri_7", 2900}, {"Giri_8", 3300}, {"Giri_9", 3700},
                         {"Giri_10", 4100}, {"Giri_11", 4500}, {"Giri_12", 4900}, {"Giri_13", 5300}, {"Giri_14", 5700},
                         {"Giri_15", 6100}, {"Giri_16", 6500}, {"Giri_17", 6900}});
    NumeroVersioneCentralina = 5;
    struct Caso {
        int h, l;
        const char* c2;
        double valore;
    } casi[] = {{0, 2048, "002048", 2.0}, {-1, 0, "-32768", -32.0}, {0, -1, "032767", 32767 / 1024.0}};
    for (const Caso& c : casi) {
        Scrivo({{283, T(c.h)}, {284, T(c.l)}, {190, T(0x0F)}, {167, T(0)}, {304, T(77)}});
        ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
        SalvoParametriImpianto(Immagine(), false, true);
        EXPECT_EQ(Record(305), QLatin1String(c.c2)) << c.h << " " << c.l;
        EXPECT_EQ(ParametriCalibrazioneGas.C2.Valore, c.valore);
        EXPECT_EQ(Record(304), QStringLiteral("000077"));  // no cylinders: C1 as it was
        // 0x0F is 1111 in binary; without bits 0 and 3 it is 0110, which is 6.
        EXPECT_EQ(Record(190), QStringLiteral("000006"));  // bits 0 and 3 cleared
        EXPECT_EQ(AbilitazioneOL.Valore, 0);
        EXPECT_EQ(Record(3124), QStringLiteral("000500"));  // the database's bounds, bound form
        // Seventeen bounds start at 3124, so the last one, Giri_17, lands in 3140.
        EXPECT_EQ(Record(3140), QStringLiteral("006900"));
        EXPECT_EQ(Record(481), QStringLiteral("000000"));
    }
    // Kd 2, 1600 cm3, 4 cylinders and C2 0: C1 = 0.008, record 304 = 8.
    Scrivo({{311, T(2000)}, {166, T(1600)}, {167, T(4)}});
    ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
    SalvoParametriImpianto(Immagine(), false, true);
    // The model keeps the exact result. Only the record is rounded, since 0.008 * 1024 = 8.19 is
    // stored as 8.
    EXPECT_EQ(ParametriCalibrazioneGas.C1.Valore, 0.008);
    EXPECT_EQ(Record(304), QStringLiteral("000008"));
}

// In these cases record 313 keeps its value unless it is 0, the installation type differs from the
// one read, or guided mode is on. The replacement depends on the current type: 67 for type 0 and
// 100 for type 1.
TEST_F(ImmagineImpianto, MAP0SwitchStartStopFamiliesAndTheGuidedRecords) {
    CreoDatabase();
    FamigliaCentralina = QStringLiteral("TDX");
    struct Caso {
        int prima, tipo, tipoLetto;
        bool guidato;
        const char* dopo;
    } casi[] = {
        {0, 0, 0, false, "000067"},   {250, 0, 0, false, "000250"}, {250, 1, 0, false, "000100"},
        {250, 0, 1, false, "000067"}, {250, 1, 1, true, "000100"},
    };
    // The guided case comes last on purpose of the check on ImmagineModificata: the unguided
    // rounds before it leave the flag true, so finding it false shows that this round cleared it.
    for (const Caso& c : casi) {
        ModoGuidato = c.guidato;
        Scrivo({{313, T(c.prima)}, {309, T(0x0102)}, {209, T(5)}, {65, T(9)}});
        ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
        TipoImpianto.Valore = c.tipo;
        TipoImpianto.ValoreLetto = c.tipoLetto;
        ParametriImpianto.DebimetroPresente = 1;
        ParametriImpianto.StartStop.Valore = 0;
        // Non-zero centres, because the image holds 0 in record 1010 and a write of 0 could not be
        // seen there. The inner c hides the case only inside this statement.
        for (auto& c : CentriPuntiMAP) c.Valore = 300;
        SalvoParametriImpianto(Immagine(), false, false);
        EXPECT_EQ(Record(313), QLatin1String(c.dopo)) << c.prima << " " << c.tipo << " " << c.tipoLetto;
        // With start-stop off the old 0x0102 is wiped. With it on, as tested after the loop, the
        // record keeps 258, the same 0x0102.
        EXPECT_EQ(Record(309), QStringLiteral("000000"));
        EXPECT_EQ(Record(209), QStringLiteral("000005"));  // TDX: no water sensor records
        EXPECT_EQ(Record(65), QStringLiteral("000009"));
        EXPECT_EQ(Record(1010) != QStringLiteral("000000"), c.guidato);
        EXPECT_EQ(ImmagineModificata, !c.guidato);
    }
    ModoGuidato = false;
    Scrivo({{309, T(0x0102)}});
    ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
    ParametriImpianto.DebimetroPresente = 1;
    ParametriImpianto.StartStop.Valore = 1;
    SalvoParametriImpianto(Immagine(), false, false);
    EXPECT_EQ(Record(309), QStringLiteral("000258"));

    // Offline: the change flag stays and the deformation records are never written.
    ModoFuoriLinea = true;
    ModoGuidato = true;
    // Cleared by hand, since the earlier unguided save set it and the check below needs a known
    // start.
    ImmagineModificata = false;
    Scrivo({});
    ASSERT_TRUE(CaricoParametriImpianto(Immagine()));
    TabellaPuntiMAP[0].Valore = 5;
    SalvoParametriImpianto(Immagine(), false, false);
    EXPECT_FALSE(ImmagineModificata);
    EXPECT_EQ(Record(1010), QStringLiteral("000000"));

    QFile::remove(Immagine());
    // With no image on disk the saver must do nothing, and in particular must not create a new
    // file.
    SalvoParametriImpianto(Immagine(), true, true);
    EXPECT_FALSE(QFile::exists(Immagine()));
}

// Code k is bit k % 16 of record 481 + k / 16, while -1 asks whether any bit is set in the three
// records. A single code also needs both service gates: it must be provided, and the software must
// have reached its minimum version.
TEST_F(ImmagineImpianto, TheDiagnosisEnableTest) {
    EXPECT_FALSE(LeggoAbilitazioneDiagnosi(Immagine(), -1));  // no image
    Scrivo({{481, T(0)}, {482, T(0)}, {483, T(5)}});
    EXPECT_TRUE(LeggoAbilitazioneDiagnosi(Immagine(), -1));
    Scrivo({{481, QStringLiteral("abcdef")}});
    EXPECT_FALSE(LeggoAbilitazioneDiagnosi(Immagine(), -1));

    // -32768 is the 16-bit word with just bit 15 set, so record 483 enables code 32 + 15 = 47.
    // Likewise 0x10 in 482 is code 16 + 4 = 20, and 0x08 in 481 is code 3.
    Scrivo({{483, QStringLiteral("-32768")}, {482, T(0x10)}, {481, T(0x08)}});
    EXPECT_FALSE(LeggoAbilitazioneDiagnosi(Immagine(), 47));  // gates unset: not provided
    // Code 20 needs version 11 and the others version 3, so version 10 accepts 47 and refuses 20
    // although both bits are set.
    Servizi().VersioneMinimaCodiceDiagnosi = [](int16_t k) { return int16_t(k == 20 ? 11 : 3); };
    Servizi().CodiceDiagnosiPrevisto = [](int16_t k) { return k != 3; };
    NumeroVersioneCentralina = 10;
    EXPECT_TRUE(LeggoAbilitazioneDiagnosi(Immagine(), 47));
    EXPECT_FALSE(LeggoAbilitazioneDiagnosi(Immagine(), 20));  // one below its minimum version
    NumeroVersioneCentralina = 11;
    EXPECT_TRUE(LeggoAbilitazioneDiagnosi(Immagine(), 20));
    EXPECT_FALSE(LeggoAbilitazioneDiagnosi(Immagine(), 3));   // not provided for the family
    EXPECT_FALSE(LeggoAbilitazioneDiagnosi(Immagine(), 4));   // bit clear
    // The services are global, so the gates are emptied again to keep them from reaching later
    // tests.
    Servizi().VersioneMinimaCodiceDiagnosi = {};
    Servizi().CodiceDiagnosiPrevisto = {};
}
