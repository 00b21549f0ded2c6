// The diagnostics page's settings between the working image and the tables:
// the snapshot, conversions both ways, saves that change only what changed,
// the changed flag, and loads and saves that fail without changing anything.
#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "diagnostics/ImmagineDiagnosi.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Stato.h"
#include "support/base/ProgramFolder.h"
#include "support/models/RecordImmagine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>

namespace cadrix::test {
namespace {

// Checks the round trip between the working image CDXMAPPA.TMP and the global diagnosis tables.
// Each test writes an image, loads it with PrendoDatiFile, edits table entries as the page would,
// and saves with SalvoTarature. An entry carries its current value, the one last read or saved,
// and an initial one; ControlloCambiamenti compares the first two, while DiagnosiModificata looks
// back to the initial one. The code table must be built before the load, which fills the entries
// in place. Comparing whole images before and after shows that a save touches no other record.
class ImmagineDiagnosi : public ProgramFolderTest {
protected:
    void SetUp() override {
        // An empty sensor database: the limits read from it find no rows.
        ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
        ChiudoDatabaseSensori();
        CostruiscoTabellaCodici();
        Immagine({});
    }
    // Records 1-940: 000000 unless given.
    void Immagine(const std::map<int, const char*>& righe) {
        QByteArray b;
        // A record is eight bytes, six characters and CR LF, so each given text must be exactly
        // six characters long. A shorter one would shift all later records away from where Record
        // looks: record 482, for instance, starts at byte 481 * 8 = 3848.
        for (int n = 1; n <= 940; ++n) b += QByteArray(righe.count(n) ? righe.at(n) : "000000") + "\r\n";
        folder.write(QStringLiteral("CDXMAPPA.TMP"), b);
    }
    QByteArray Mappa() const { return folder.read(QStringLiteral("CDXMAPPA.TMP")).toLatin1(); }
    QString Record(int n) const { return QString::fromLatin1(Mappa().mid((n - 1) * 8, 6)); }
    // The records that differ from `prima`.
    std::map<int, QString> Cambiati(const QByteArray& prima) const { return test::RecordCambiati(prima, Mappa()); }
    static RecordCodiceDiagnosi& C(int k) { return TabellaCodiciDiagnosi[size_t(k)]; }
};

TEST_F(ImmagineDiagnosi, TheSnapshotIsMadeOnceAndGivesThePageLoadBits) {
    Immagine({{482, "000016"}});
    ASSERT_TRUE(PrendoDatiFile());
    EXPECT_EQ(folder.read(QStringLiteral("CDXDIAGNOSI.TMP")), folder.read(QStringLiteral("CDXMAPPA.TMP")));
    EXPECT_EQ(C(kP1230).StatoAbilitazione, 1);
    EXPECT_EQ(C(kP1230).StatoAbilitazioneIniziale, 1);
    // Changes the working image behind the snapshot's back: P1230's bit (16 in record 482) goes
    // off, and -32768 sets only bit 15 of record 481. The second load must take both as current
    // values and leave the initial ones alone.
    Immagine({{482, "000000"}, {481, "-32768"}});
    ASSERT_TRUE(PrendoDatiFile());
    EXPECT_EQ(C(kP1230).StatoAbilitazione, 0);
    EXPECT_EQ(C(kP1230).StatoAbilitazioneLetto, 0);
    EXPECT_EQ(C(kP1230).StatoAbilitazioneIniziale, 1);  // the snapshot stays
    EXPECT_EQ(C(15).StatoAbilitazione, 1);             // P1204: bit 15, the sign
    EXPECT_EQ(C(15).StatoAbilitazioneIniziale, 0);
    EXPECT_NE(folder.read(QStringLiteral("CDXDIAGNOSI.TMP")), folder.read(QStringLiteral("CDXMAPPA.TMP")));
}

TEST_F(ImmagineDiagnosi, LoadConvertsAndAnUntouchedSaveWritesNothing) {
    Immagine({{125, "000410"}, {126, "002000"}, {127, "000080"}, {164, "000001"},
              {705, "001000"},   // P1105 MinConv: 1000 counts -> 610 mV
              {803, "001000"},   // P1120 MinFis: raw 1000 -> 8 %
              {849, "-00001"},   // P1105 MaxFis: 0xFFFF, unsigned
              {802, "000600"},   // P1115 MinFis: 600^2/1024 - 273 = 78.5 -> 79
              {888, "001000"},   // P1608 MaxFis through its line
              {928, "000100"},   // additional 31: 100 ticks -> 1 ms
              {921, "000100"},   // additional 25: 100 -> 20
              {901, "000640"},   // additional 5: 640^2/1024 - 273 = 127
              {482, "032768"}, {483, "-32769"}, {485, "000016"}});
    ASSERT_TRUE(PrendoDatiFile());
    // The scale is 8192 counts for 5000 mV, so 1000 counts are 610.35 mV, shown as 610.
    EXPECT_EQ(C(kP1105).MinConv().Testo, QStringLiteral("     610"));
    // Raw 700 is 0 % and 4500 is 100 %, so 1000 gives 300 / 38 = 7.89, shown as 8.
    EXPECT_EQ(C(kP1120).MinFis().Testo, QStringLiteral("       8"));
    EXPECT_EQ(C(kP1105).MaxFis().Testo, QStringLiteral("   65535"));
    EXPECT_EQ(C(kP1115).MinFis().Testo, QStringLiteral("      79"));
    EXPECT_EQ(C(kP1608).MaxFis().Testo, QStringLiteral("    3551"));
    EXPECT_EQ(C(kP1608).MaxFis().TestoIniziale, C(kP1608).MaxFis().Testo);
    EXPECT_EQ(TabellaParametriAggiuntivi[31].Valore, 1);
    EXPECT_EQ(TabellaParametriAggiuntivi[25].Valore, 20);
    EXPECT_EQ(TabellaParametriAggiuntivi[5].ValoreIniziale, 127);
    EXPECT_EQ(C(31).StatoAbilitazione, 1);   // bit 15 of 032768
    EXPECT_EQ(C(kP1191).StatoAbilitazione, 0);  // -32769: bit 15 clear, bit 14 set
    EXPECT_EQ(C(kP1191 - 1).StatoAbilitazione, 1);
    EXPECT_EQ(C(kP1230).StatoRicommutazione, 1);
    EXPECT_FALSE(ControlloCambiamenti());

    const QByteArray prima = Mappa();
    // Set beforehand so that the save has to clear it; a flag that was already false would prove
    // nothing.
    DiagnosiModificata = true;
    ASSERT_TRUE(SalvoTarature());
    // Converting back what is displayed would change the image: 610 mV gives 999 counts instead of
    // 1000, 8 % gives 1004, and 1 ms gives 125 ticks instead of 100. The save must therefore write
    // only values whose text was edited.
    EXPECT_EQ(Mappa(), prima);  // no value drifts: 610 mV, 8 %, 1 ms are not written back
    EXPECT_FALSE(DiagnosiModificata);
    // A changed value goes in whole: 65535 as the image holds a word above 32767.
    C(kP1105).MaxFis().Testo = QStringLiteral("   65534");
    TabellaParametriAggiuntivi[31].Valore = 2;
    ASSERT_TRUE(SalvoTarature());
    // 65534 - 65536 is -2, the signed form of the same word, and 2 ms at 125 ticks each are 250.
    EXPECT_EQ(Cambiati(prima), (std::map<int, QString>{{849, "-00002"}, {928, "000250"}}));
    EXPECT_TRUE(DiagnosiModificata);
}

TEST_F(ImmagineDiagnosi, SwitchingADeviceChangesOnlyItsBitAndTheFlagFollowsTheBaseline) {
    Immagine({{482, "-00001"}, {488, "000016"}});
    ASSERT_TRUE(PrendoDatiFile());
    const QByteArray prima = Mappa();
    C(kP1230).StatoAbilitazione = 0;
    EXPECT_FALSE(ControlloCambiamenti());  // P1230 is not present (no database)
    C(kP1230).Presente = true;
    EXPECT_TRUE(ControlloCambiamenti());
    ASSERT_TRUE(SalvoTarature());
    // -1 has all sixteen bits set; clearing bit 4 takes away 16 and leaves -17, with the other
    // fifteen devices still on.
    EXPECT_EQ(Cambiati(prima), (std::map<int, QString>{{482, "-00017"}}));
    EXPECT_TRUE(DiagnosiModificata);
    // The two answers differ on purpose: nothing is left to save, because the saved state is now
    // the one last read, yet the image still differs from the initial state.
    EXPECT_FALSE(ControlloCambiamenti());
    C(kP1230).StatoAbilitazione = 1;
    ASSERT_TRUE(SalvoTarature());
    EXPECT_EQ(Mappa(), prima);
    EXPECT_FALSE(DiagnosiModificata);

    // An edited N1 (record 533), then the page left and opened again.
    C(kP1230).N1().Testo = QStringLiteral("       7");
    ASSERT_TRUE(SalvoTarature());
    EXPECT_EQ(Record(533), "000007");
    EXPECT_TRUE(DiagnosiModificata);
    ASSERT_TRUE(PrendoDatiFile());
    ASSERT_TRUE(SalvoTarature());
    // Loading again and saving without an edit clears the flag, although record 533 still holds
    // 000007.
    EXPECT_FALSE(DiagnosiModificata);
    // The buzzer bit (bit 4 of 488) off.
    C(kP1230).StatoBuzzer = 0;
    EXPECT_TRUE(ControlloCambiamenti());
    ASSERT_TRUE(SalvoTarature());
    EXPECT_EQ(Record(488), "000000");
}

TEST_F(ImmagineDiagnosi, ComparisonsSkipDevicesThatAreOff) {
    ASSERT_TRUE(PrendoDatiFile());
    RecordCodiceDiagnosi& r = C(kP1335);
    r.Presente = true;
    r.N1().Testo = QStringLiteral("      99");
    EXPECT_FALSE(ControlloCambiamenti());  // off: its parameters are not compared
    // Both the current and the last read state are set, so the switch itself is no difference and
    // only the edited N1 can make the check answer true.
    r.StatoAbilitazione = r.StatoAbilitazioneLetto = 1;
    EXPECT_TRUE(ControlloCambiamenti());
    r.N1().Testo = r.N1().TestoLetto;
    r.StatoSpiaCheck = 1;
    EXPECT_TRUE(ControlloCambiamenti());
    r.StatoSpiaCheck = 0;
    // The text read from the image is padded to eight characters; the comparison goes by number,
    // so a bare 0 counts as unchanged.
    r.N1().Testo = QStringLiteral("0");  // the same value in another text
    EXPECT_FALSE(ControlloCambiamenti());
    TabellaParametriAggiuntivi[1].Valore = 5;
    EXPECT_TRUE(ControlloCambiamenti());
    TabellaParametriAggiuntivi[1].Abilitato = false;
    EXPECT_FALSE(ControlloCambiamenti());
}

TEST_F(ImmagineDiagnosi, AValueWithoutAnEcuWordFailsTheWholeSave) {
    ASSERT_TRUE(PrendoDatiFile());
    const QByteArray prima = Mappa();
    // A copy of the whole table, put back before each case so that one bad value does not carry
    // over into the next.
    const auto tabella = TabellaCodiciDiagnosi;
    struct Caso {
        const char* cosa;
        int k, parametro;
        const char* testo;
    } casi[] = {
        {"100000 mV = 163840 counts", kP1190, par::MinConv, "  100000"},
        {"below -273 degrees", kP1115, par::MinFis, "    -300"},
        {"a word below -32768", kP1335, par::MinFis, "  -32769"},
    };
    for (const Caso& c : casi) {
        TabellaCodiciDiagnosi = tabella;
        C(kP1230).StatoAbilitazione = 1;  // a change that must not go in alone
        C(c.k).Parametri[size_t(c.parametro)].Testo = QLatin1String(c.testo);
        EXPECT_FALSE(ValoreCodiceScrivibile(c.k, c.parametro, ConvertoTestoInNumero(QLatin1String(c.testo)))) << c.cosa;
        DiagnosiModificata = false;
        EXPECT_FALSE(SalvoTarature()) << c.cosa;
        EXPECT_EQ(Mappa(), prima) << c.cosa;
        // The last read state must not move on when the save fails, or a later save would take
        // P1230's switch as already written.
        EXPECT_EQ(C(kP1230).StatoAbilitazioneLetto, 0) << c.cosa;
        EXPECT_FALSE(DiagnosiModificata);
    }
    EXPECT_TRUE(ValoreCodiceScrivibile(kP1105, par::MaxFis, 65535));
    EXPECT_TRUE(ValoreCodiceScrivibile(kP1335, par::MinFis, -32768));
    // -274 + 273 is -1, which no raw value squared can give.
    EXPECT_FALSE(ValoreAggiuntivoScrivibile(5, -274));
    EXPECT_TRUE(ValoreAggiuntivoScrivibile(31, 50));
    // Additional parameters are numbered from 1; entry 0 is a placeholder and has no record to
    // write to.
    EXPECT_FALSE(ValoreAggiuntivoScrivibile(0, 1));
}

TEST_F(ImmagineDiagnosi, AFailedLoadChangesNothing) {
    QFile::remove(folder.file(QStringLiteral("CDXMAPPA.TMP")));
    const auto tabella = TabellaCodiciDiagnosi;
    ConfigurazioneSensori.Valore = 7;
    EXPECT_FALSE(PrendoDatiFile());
    EXPECT_FALSE(SalvoTarature());
    EXPECT_TRUE(tabella == TabellaCodiciDiagnosi);
    EXPECT_EQ(ConfigurazioneSensori.Valore, 7);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CDXDIAGNOSI.TMP"))));
}

TEST_F(ImmagineDiagnosi, InstallationValuesAndTheWaterSensorCode) {
    struct Caso {
        // Bit 0 switches the code on and bit 6 cancels it: 65 is 64 + 1 and gives false, while 17
        // is 16 + 1 and stays true.
        const char* sensori;
        bool p1115;
    } casi[] = {{"000001", true}, {"000000", false}, {"000065", false}, {"000017", true}};
    for (const Caso& c : casi) {
        CostruiscoTabellaCodici();
        // Both flags start true in each case, so a false result can only come from the load.
        C(kP1115).Previsto = C(kP1115).Presente = true;
        Immagine({{164, c.sensori}, {161, "000003"}, {167, "000006"}, {209, "000002"}, {316, "000005"}, {120, "001200"}});
        ASSERT_TRUE(PrendoDatiFile());
        EXPECT_EQ(C(kP1115).Previsto, c.p1115) << c.sensori;
        EXPECT_EQ(C(kP1115).Presente, c.p1115) << c.sensori;
    }
    EXPECT_EQ(TipoImpianto.ValoreLetto, 3);
    EXPECT_EQ(ParametriImpianto.NumeroCilindri.Valore, 6);
    EXPECT_EQ(TaraturaSensoreMAP.Amplificazione.ValoreLetto, 1200);
    EXPECT_EQ(ParametriImpianto.ProdottoSensoreAcqua.Valore, 2);
    FamigliaCentralina = QStringLiteral("S&R");
    ASSERT_TRUE(PrendoDatiFile());
    // The same image gives another product once the family is S&R: 5 from record 316 instead of 2
    // from record 209.
    EXPECT_EQ(ParametriImpianto.ProdottoSensoreAcqua.Valore, 5);
}

TEST(FunzioniDiagnostica, FuelIndexAndPercent) {
    // The highest of the tried bits decides: 6 gives the same index as 4, and 20 the same as 16.
    // Bit 0 alone changes nothing.
    for (auto [tipo, indice] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {16, 3}, {20, 3}})
        EXPECT_EQ(CalcoloCodiceImpianto(tipo), indice) << tipo;
    EXPECT_DOUBLE_EQ(ConvertoGrezzoInPercentualeDiag(700), 0);
    EXPECT_DOUBLE_EQ(ConvertoGrezzoInPercentualeDiag(4500), 100);
    EXPECT_NEAR(ConvertoGrezzoInPercentualeDiag(0), -18.421, 1e-3);
    EXPECT_DOUBLE_EQ(ConvertoPercentualeInGrezzoDiag(0), 700);
    EXPECT_DOUBLE_EQ(ConvertoPercentualeInGrezzoDiag(100), 4500);
    EXPECT_EQ(TestoParametroCodice(-2.5), QStringLiteral("      -3"));
    // The text is always eight characters wide; a longer number loses its leading digits, so
    // callers have to keep values within range.
    EXPECT_EQ(TestoParametroCodice(123456789), QStringLiteral("23456789"));
}

}  // namespace
}  // namespace cadrix::test
