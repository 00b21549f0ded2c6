// The diagnostic database applied to the code table: complete rows only,
// the family's column, the editions, the additional parameters, the minimum
// version, and a database that is missing, locked out or damaged.
#include "base/Avvisi.h"
#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "campione/CampioneDiagnosi.h"
#include "diagnostics/DatabaseDiagnosi.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Stato.h"
#include "platform/dao/Dao.h"
#include "platform/forms/MsgBox.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <map>

using namespace cadrix;

namespace {

// Serves both as the header line of the rows file and as the order in which Righe() writes the
// cells. Rows are maps keyed by these names, so a misspelt key in a test would be dropped without
// an error.
const QStringList kColonneCodici = QStringLiteral(
    "PCODE;Descrizione;Enabled_NRK;Enabled_INST;Modificabile_INST;VerSW_Min;Buzzer;Switch_Gasoline;Spia_Check;"
    "N1;N1_Min;N1_Max;Q1;Q1_Min;Q1_Max;N2;N2_Min;N2_Max;Q2;Q2_Min;Q2_Max;MinConvmV;MaxConvmV;MinPhys;MinPhys_Min;"
    "MinPhys_Max;MaxPhys;MaxPhys_Min;MaxPhys_Max;T_Sampling;P_Agg1;P_Agg2;P_Agg3;P_Agg4;P_Agg5;Previsto;"
    "PrevistoMY07;PrevistoTDX;PrevistoBRX").split(QLatin1Char(';'));
// The order matters here: five descriptive and switch columns come first, then default, minimum
// and maximum for one fuel after another. RigaAggiuntivo() skips the first five by position and
// numbers the rest in sequence.
const QStringList kColonneAggiuntivi = QStringLiteral(
    "CODICE;Descrizione;Used;NRK_Enabled;INST_Enabled;Val_Default_LPG;LPG_Min;LPG_Max;Val_Default_CNG;CNG_Min;"
    "CNG_Max;Val_Default_LIQUID;LIQUID_Min;LIQUID_Max;Val_Default_DINJ;DINJ_Min;DINJ_Max").split(QLatin1Char(';'));

using Valori = std::map<QString, QString>;

// A code row: every column given, then the overrides.
Valori RigaCodice(const char* codice, Valori altri = {}) {
    // Flags are written as -1 for true and 0 for false. The NRK and INST switches differ on
    // purpose, so a test can tell which edition's column was read.
    Valori v{{"PCODE", QLatin1String(codice)}, {"Descrizione", "prova"}, {"Enabled_NRK", "-1"},
             {"Enabled_INST", "0"}, {"Modificabile_INST", "0"}, {"VerSW_Min", "6"}, {"Buzzer", "-1"},
             {"Switch_Gasoline", "0"}, {"Spia_Check", "-1"}, {"T_Sampling", "250"}, {"Previsto", "-1"},
             {"PrevistoMY07", "0"}, {"PrevistoTDX", "0"}, {"PrevistoBRX", "0"}};
    // Each numeric column gets its own value, so a swapped column shows up: N1 is 101, N1_Min 102,
    // Q2_Max 112, MinConvmV 113, MaxConvmV 114, MinPhys 115 and MaxPhys_Max 120.
    int i = 1;
    for (const char* c : {"N1", "N1_Min", "N1_Max", "Q1", "Q1_Min", "Q1_Max", "N2", "N2_Min", "N2_Max", "Q2",
                          "Q2_Min", "Q2_Max", "MinConvmV", "MaxConvmV", "MinPhys", "MinPhys_Min", "MinPhys_Max",
                          "MaxPhys", "MaxPhys_Min", "MaxPhys_Max"})
        v[QLatin1String(c)] = QString::number(100 + i++);
    // -1 means no parameter is attached. It has to be written out, because an empty cell here
    // would make the whole row incomplete.
    for (const char* c : {"P_Agg1", "P_Agg2", "P_Agg3", "P_Agg4", "P_Agg5"}) v[QLatin1String(c)] = "-1";
    // Applied last so that they win over the defaults; an override with an empty string is how a
    // test makes a gap in the row.
    for (auto& [k, x] : altri) v[k] = x;
    return v;
}

// Builds a parameter row whose twelve fuel values start at 10 * n. For n = 2, LPG gets 20, 21, 22,
// CNG 23, 24, 25, LIQUID 26, 27, 28 and DINJ 29, 30, 31, in the order default, minimum, maximum.
Valori RigaAggiuntivo(int n, Valori altri = {}) {
    Valori v{{"CODICE", QString::number(n)}, {"Descrizione", "prova"}, {"Used", "-1"}, {"NRK_Enabled", "-1"},
             {"INST_Enabled", "0"}};
    int i = 0;
    for (const QString& c : kColonneAggiuntivi.mid(5)) v[c] = QString::number(10 * n + i++);
    for (auto& [k, x] : altri) v[k] = x;
    return v;
}

// Produces the text form the sample database is made from: a header, then one line per row, cells
// split by semicolons. A column the row lacks becomes an empty cell. Nothing is quoted, so a value
// may hold a comma but not a semicolon.
QByteArray Righe(const QStringList& colonne, const std::vector<Valori>& righe) {
    QByteArray b = colonne.join(QLatin1Char(';')).toUtf8() + "\n";
    for (const Valori& r : righe) {
        QStringList l;
        for (const QString& c : colonne) l << (r.count(c) ? r.at(c) : QString());
        b += l.join(QLatin1Char(';')).toUtf8() + "\n";
    }
    return b;
}

// Gives each test its own program folder and a way to fill it. Database() writes the rows as text
// and has the database file made from them, the test then calls CostruiscoTabellaCodici(), and
// Voce() reads the result from the global code table. Message boxes are caught and their texts
// collected in scatole.
class CaricoDatabase : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        // With this family the load reads the plain Previsto column, which RigaCodice() sets to
        // -1, so default rows count as foreseen.
        FamigliaCentralina = QStringLiteral("VLS");
        // Answers OK at once, so a warning raised by the load cannot stop the test run waiting for
        // a user.
        forms::SetMsgBoxSeam([this](const QString& t, int32_t, const QString&) {
            scatole << t;
            return forms::vbOK;
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { forms::SetMsgBoxSeam(nullptr); }
    QStringList scatole;
    QString File() const { return folder.file(QStringLiteral("SENSORI/") + NomeDatabaseDiagnosi); }
    // The edition's database made from these rows.
    void Database(const std::vector<Valori>& codici, const std::vector<Valori>& aggiuntivi = {}) {
        const QString righe = folder.file(QStringLiteral("RIGHE"));
        // A test may call Database() more than once; clearing the folder makes sure that only the
        // rows of the latest call go into the new file.
        QDir(righe).removeRecursively();
        QDir().mkpath(righe);
        folder.write(QStringLiteral("RIGHE/CODICI_DIAGNOSTICA.TXT"), Righe(kColonneCodici, codici));
        folder.write(QStringLiteral("RIGHE/PARAMETRI_AGGIUNTIVI.TXT"), Righe(kColonneAggiuntivi, aggiuntivi));
        QString perche;
        // ASSERT_GE needs a function returning void, which is why Database() hands nothing back. A
        // negative result means the file was not made, and perche then goes into the failure
        // message.
        ASSERT_GE(campione::CreoDatabaseDiagnosiCampione(righe, folder.path(), NomeDatabaseDiagnosi, &perche), 0)
            << perche.toStdString();
    }
    // Returns a reference into the global table, so it shows the state after the latest build. The
    // index is used unchecked: pass only codes that the table holds.
    static RecordCodiceDiagnosi& Voce(const char* codice) { return TabellaCodiciDiagnosi[size_t(IndiceCodice(QLatin1String(codice)))]; }
};

TEST_F(CaricoDatabase, CompleteRowsOverrideTheBuiltInEntries) {
    Database({RigaCodice("P1190", {{"P_Agg2", "7"}, {"P_Agg3", "0"}, {"P_Agg4", "35"}, {"P_Agg5", "34"}}),
              RigaCodice("P1105", {{"N1", ""}}), RigaCodice("P1335", {{"P_Agg1", ""}}),
              RigaCodice("P1230", {{"PrevistoBRX", ""}})});
    // Skipping incomplete rows is not a failure: the build still reports success with two of the
    // four rows left out.
    EXPECT_TRUE(CostruiscoTabellaCodici());
    const RecordCodiceDiagnosi& r = Voce("P1190");
    EXPECT_TRUE(r.Previsto && r.Presente);
    EXPECT_FALSE(r.Modificabile);  // installer edition: Modificabile_INST
    EXPECT_FALSE(r.AbilitatoDefault);
    EXPECT_TRUE(r.Buzzer && !r.Switch_Gasoline && r.Spia_Check);
    EXPECT_EQ(r.VerSW_Min, 6);
    EXPECT_EQ(r.T_Sampling, 250);
    EXPECT_EQ(r.N1().ValoreDefault, 101);
    EXPECT_EQ(r.N1().ValoreMin, 102);
    EXPECT_EQ(r.Q2().ValoreMax, 112);
    EXPECT_EQ(r.MinConv().ValoreDefault, 113);
    EXPECT_EQ(r.MinConv().ValoreMax, 100000);  // conversion limits stay built in
    EXPECT_EQ(r.MaxConv().ValoreDefault, 114);
    EXPECT_EQ(r.MaxConv().ValoreMin, 0);
    EXPECT_EQ(r.MinFis().ValoreDefault, 115);
    EXPECT_EQ(r.MaxFis().ValoreMax, 120);
    // Slots 3 and 4 held 0 and 35 and come out as -1, while 7 and 34 are kept: a number outside
    // the parameter range is turned into "none" without rejecting the row.
    EXPECT_TRUE((r.P_Agg == std::array<int16_t, 5>{-1, 7, -1, -1, 34}));
    // Parameter 7 is marked because the P1190 row names it, but it stays disabled since the
    // parameter table is empty here.
    EXPECT_TRUE(TabellaParametriAggiuntivi[7].AssociatoCodice);
    EXPECT_FALSE(TabellaParametriAggiuntivi[7].Abilitato);
    EXPECT_TRUE(TabellaParametriAggiuntivi[24].AssociatoCodice);  // no parameter row: built-in mark kept
    // Incomplete rows are skipped whole (a Null family column is no gap).
    for (const char* c : {"P1105", "P1335"}) {
        EXPECT_FALSE(Voce(c).Previsto) << c;
        EXPECT_EQ(Voce(c).VerSW_Min, 4) << c;
    }
    EXPECT_EQ(Voce("P1105").N1().ValoreDefault, 20);
    // Only N1 was blank in this row, yet its P_Agg values of -1 were not taken either: the
    // built-in 1, 19 and 20 are still there.
    EXPECT_TRUE((Voce("P1105").P_Agg == std::array<int16_t, 5>{1, 19, 20, -1, -1}));
    EXPECT_TRUE(Voce("P1230").Previsto);
    // The skipped codes keep a built-in version of 4, and that does not pull the minimum down: it
    // comes from the applied rows, which say 6.
    EXPECT_EQ(VersioneMinimaDiagnosi, 6);
}

TEST_F(CaricoDatabase, TheFamilyChoosesTheColumn) {
    // Each row is foreseen in a different column, so the one code that comes out foreseen tells
    // which column the family selected.
    Database({RigaCodice("P1130", {{"Previsto", "-1"}}),
              RigaCodice("P1150", {{"Previsto", "0"}, {"PrevistoMY07", "-1"}}),
              RigaCodice("P1120", {{"Previsto", "0"}, {"PrevistoTDX", "-1"}}),
              RigaCodice("P1105", {{"Previsto", "0"}, {"PrevistoBRX", "-1"}})});
    FlagEdizione.EdizioneNRK = true;
    // The names are matched exactly: "Q31" without a model year, lower-case "vls" and an empty
    // family select no column, and then no code is foreseen.
    struct Caso {
        const char* famiglia;
        const char* previsto;  // the one code foreseen, "" none
    } casi[] = {
        {"VLS", "P1130"},   {"S&R", "P1130"},     {"VLA", "P1130"}, {"VLN", "P1130"}, {"VLX", "P1130"},
        {"Q31MY07", "P1150"}, {"Q31MY10", "P1150"}, {"TDX", "P1120"}, {"BRX", "P1105"}, {"Q31", ""},
        {"vls", ""},        {"", ""},
    };
    for (const Caso& c : casi) {
        FamigliaCentralina = QLatin1String(c.famiglia);
        // The table is rebuilt from the same file on every round, so marks from the previous
        // family must be cleared: P1130 is foreseen up to VLX and must be off again at Q31MY07.
        EXPECT_TRUE(CostruiscoTabellaCodici());
        for (const char* k : {"P1130", "P1150", "P1120", "P1105"}) {
            const bool atteso = QLatin1String(k) == QLatin1String(c.previsto);
            EXPECT_EQ(Voce(k).Previsto, atteso) << c.famiglia << " " << k;
            EXPECT_EQ(Voce(k).Presente, atteso);
            EXPECT_EQ(Voce(k).Modificabile, atteso);  // NRK: Modificabile follows Presente
        }
    }
}

TEST_F(CaricoDatabase, EditionsChooseTheEnableColumns) {
    // Only the NRK switch of the code is on. Parameters 2 and 3 have opposite edition switches,
    // and parameter 4 has both on but Used off.
    Database({RigaCodice("P1130", {{"Enabled_NRK", "-1"}, {"Enabled_INST", "0"}, {"Modificabile_INST", "0"}})},
             {RigaAggiuntivo(2, {{"NRK_Enabled", "-1"}, {"INST_Enabled", "0"}}),
              RigaAggiuntivo(3, {{"NRK_Enabled", "0"}, {"INST_Enabled", "-1"}}),
              RigaAggiuntivo(4, {{"Used", "0"}, {"NRK_Enabled", "-1"}, {"INST_Enabled", "-1"}})});
    // VK enables the code and makes it modifiable although both INST columns are 0, but for the
    // parameters it follows INST_Enabled just as the installer edition does.
    struct Caso {
        const char* edizione;
        bool nrk, vk;
        bool abilitato, modificabile, par2, par3;
    } casi[] = {
        {"installer", false, false, false, false, false, true},
        {"VK", false, true, true, true, false, true},
        {"NRK", true, false, true, true, true, false},
    };
    for (const Caso& c : casi) {
        // Both flags are global, so both are set on every round; otherwise one edition would leak
        // into the next.
        FlagEdizione.EdizioneNRK = c.nrk;
        FlagEdizione.EdizioneVK = c.vk;
        EXPECT_TRUE(CostruiscoTabellaCodici());
        EXPECT_EQ(Voce("P1130").AbilitatoDefault, c.abilitato) << c.edizione;
        EXPECT_EQ(Voce("P1130").Modificabile, c.modificabile) << c.edizione;
        EXPECT_EQ(TabellaParametriAggiuntivi[2].Abilitato, c.par2) << c.edizione;
        EXPECT_EQ(TabellaParametriAggiuntivi[3].Abilitato, c.par3) << c.edizione;
        // Used = 0 overrides both edition switches, so this holds in all three editions.
        EXPECT_FALSE(TabellaParametriAggiuntivi[4].Abilitato);
    }
}

TEST_F(CaricoDatabase, ParameterRowsGiveValuesPerFuelAndClearTheBuiltInMark) {
    Database({RigaCodice("P1130", {{"P_Agg1", "2"}})},
             {RigaAggiuntivo(2), RigaAggiuntivo(24), RigaAggiuntivo(5, {{"CNG_Max", ""}})});
    FlagEdizione.EdizioneNRK = true;
    EXPECT_TRUE(CostruiscoTabellaCodici());
    const RecordParametroAggiuntivo& p = TabellaParametriAggiuntivi[2];
    EXPECT_TRUE(p.Abilitato && p.AssociatoCodice);
    // The arrays are indexed by fuel, in column order LPG, CNG, LIQUID, DINJ. Row 2 counts up from
    // 20 in threes, so the defaults are 20, 23, 26 and 29.
    EXPECT_TRUE((p.ValoreDefault == std::array<double, 4>{20, 23, 26, 29}));
    EXPECT_TRUE((p.ValoreMin == std::array<double, 4>{21, 24, 27, 30}));
    EXPECT_TRUE((p.ValoreMax == std::array<double, 4>{22, 25, 28, 31}));
    EXPECT_FALSE(TabellaParametriAggiuntivi[24].AssociatoCodice);  // its row read, no code row names it
    // Had the row been applied, this would be 51; the blank CNG_Max discards the LPG values as
    // well.
    EXPECT_EQ(TabellaParametriAggiuntivi[5].ValoreMin[0], -50);    // incomplete row: built in
    // A rebuild without that row in force keeps the values it gave, not the switch.
    Database({});
    // Empty tables are a valid database: the build succeeds.
    EXPECT_TRUE(CostruiscoTabellaCodici());
    EXPECT_FALSE(TabellaParametriAggiuntivi[2].Abilitato);
    EXPECT_EQ(TabellaParametriAggiuntivi[2].ValoreDefault[1], 23);
    EXPECT_TRUE(TabellaParametriAggiuntivi[24].AssociatoCodice);
    // -1 stands for no minimum, as no code row was applied.
    EXPECT_EQ(VersioneMinimaDiagnosi, -1);
}

TEST_F(CaricoDatabase, TheMinimumVersionIsReadThroughItsText) {
    // Halves round to the even neighbour, so 5.5 becomes 6 but 4.5 becomes 4. "4,5" also yields 4,
    // and in " 7x" the leading blank and the trailing letter are ignored, giving 7.
    Database({RigaCodice("P1130", {{"VerSW_Min", "4,5"}}), RigaCodice("P1150", {{"VerSW_Min", "5.5"}}),
              RigaCodice("P1120", {{"VerSW_Min", "4.5"}}), RigaCodice("P1105", {{"VerSW_Min", " 7x"}})});
    EXPECT_TRUE(CostruiscoTabellaCodici());
    EXPECT_EQ(Voce("P1130").VerSW_Min, 4);
    EXPECT_EQ(Voce("P1150").VerSW_Min, 6);
    EXPECT_EQ(Voce("P1120").VerSW_Min, 4);
    EXPECT_EQ(Voce("P1105").VerSW_Min, 7);
    // The lowest of 4, 6, 4 and 7.
    EXPECT_EQ(VersioneMinimaDiagnosi, 4);
}

TEST_F(CaricoDatabase, AMissingLockedOrDamagedDatabase) {
    EXPECT_FALSE(CaricoCodiciDatabaseDiagnosi());  // no file
    Database({RigaCodice("P1130")});
    // Keeps the bytes for the comparison further down. The file object lives only inside the
    // lambda, so the file is closed again before the load opens it.
    const QByteArray prima = [&] {
        QFile f(File());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Another password: fails cleanly, the file untouched, the built-in table kept.
    ScrivoIni(IniImpostazioni(), QLatin1String(kSezionePassword), QLatin1String(kChiavePasswordDiagnosi),
              QStringLiteral("altra"));
    EXPECT_FALSE(CostruiscoTabellaCodici());
    EXPECT_FALSE(Voce("P1130").Previsto);
    EXPECT_FALSE(DatabaseDiagnosi.IsOpen());
    EXPECT_FALSE(CostruiscoTabellaCodici());
    // The list covers the whole test, so three failed loads have produced a single box. ASSERT is
    // used because the next line reads element 0.
    ASSERT_EQ(scatole.size(), 1);  // said once
    EXPECT_EQ(scatole[0], TestoAvviso(Avviso::DatabaseDiagnosiInutilizzabile, File()));
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A wrong password must not be taken for damage: the repair that a damaged file gets later in
    // this test would have changed these bytes.
    EXPECT_EQ(f.readAll(), prima);
    // Closed here because the same object is opened again below in another mode.
    f.close();
    ScrivoIni(IniImpostazioni(), QLatin1String(kSezionePassword), QLatin1String(kChiavePasswordDiagnosi),
              QStringLiteral("QERTMB"));
    EXPECT_TRUE(CostruiscoTabellaCodici());
    EXPECT_TRUE(Voce("P1130").Previsto);

    // Damaged: repaired once, then read.
    int pagina = 0;
    {
        dao::Database db;
        ASSERT_EQ(dao::OpenDatabase(File(), 0, true, QStringLiteral(";pwd=QERTMB"), db), dao::err::Ok);
        // The root page of the index on PCODE tells where in the file to do the damage; SQLite
        // lists it in sqlite_master.
        dao::Recordset q;
        ASSERT_EQ(db.OpenQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name LIKE 'CODICI_DIAGNOSTICA.PER_PCODE%'"), {}, q),
                  dao::err::Ok);
        pagina = q.Fields(0).toInt();
        // The connection is closed before the file is changed directly, behind the database
        // engine's back.
        db.Close();
    }
    // Page 1 holds the SQLite header and the schema, and 0 would mean the index was not found.
    // Damage must land on a later page, so that the file can still be recognised as a database.
    ASSERT_GT(pagina, 1);
    // ReadWrite leaves the contents in place, whereas WriteOnly alone would truncate the file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages count from 1 and are taken as 1024 bytes long, so page 5 would begin at 4096 and the
    // write would start at 4396, inside the page.
    ASSERT_TRUE(f.seek(qint64(pagina - 1) * 1024 + 300));
    f.write(QByteArray(16, '\x33'));
    f.close();
    dao::Database prova;
    // Proves that the damage is detected on opening; without this the build below could succeed
    // without repairing anything.
    ASSERT_EQ(dao::OpenDatabase(File(), 0, true, QStringLiteral(";pwd=QERTMB"), prova), dao::err::Damaged);
    // Unset by hand, so that a mark found here after the build must come from a fresh load and not
    // from the earlier one.
    TabellaCodiciDiagnosi[3].Previsto = false;
    EXPECT_TRUE(CostruiscoTabellaCodici());
    EXPECT_TRUE(Voce("P1130").Previsto);
    // The repair has to reach the file on disk, not just rescue the rows for this one load.
    EXPECT_EQ(dao::CheckDatabase(File(), QStringLiteral(";pwd=QERTMB")), dao::err::Ok);

    // A table that lacks a column the load reads: a failure, not a skip.
    {
        dao::Database db;
        ASSERT_EQ(dao::OpenDatabase(File(), 0, false, QStringLiteral(";pwd=QERTMB"), db), dao::err::Ok);
        ASSERT_EQ(db.Execute(QStringLiteral("DROP TABLE PARAMETRI_AGGIUNTIVI")), dao::err::Ok);
        // The table comes back under its old name with the same PER_CODICE index but just two
        // columns, so the edition switches and the fuel values cannot be read.
        dao::TableDef t(QStringLiteral("PARAMETRI_AGGIUNTIVI"));
        t.AppendField({QStringLiteral("CODICE"), dao::FieldType::Integer, 0});
        t.AppendField({QStringLiteral("Used"), dao::FieldType::Boolean, 0});
        t.AppendIndex({QStringLiteral("PER_CODICE"), {QStringLiteral("CODICE")}, true, true});
        ASSERT_EQ(db.AppendTableDef(t), dao::err::Ok);
        ASSERT_EQ(db.Execute(QStringLiteral("INSERT INTO PARAMETRI_AGGIUNTIVI (CODICE, Used) VALUES (1, -1)")),
                  dao::err::Ok);
        db.Close();
    }
    // The code table in the same file is intact, but the build as a whole still reports failure,
    // and the shared connection must not stay open.
    EXPECT_FALSE(CostruiscoTabellaCodici());
    EXPECT_FALSE(DatabaseDiagnosi.IsOpen());
}

TEST_F(CaricoDatabase, TheSampleDatabase) {
    QString perche;
    // The result is pinned to 25 here, where Database() accepts anything not negative. This and
    // the totals below depend on the sample data and must be kept in step with it.
    ASSERT_EQ(campione::CreoDatabaseDiagnosiCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_DIAGNOSI"),
                                                     folder.path(), NomeDatabaseDiagnosi, &perche),
              25)
        << perche.toStdString();
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(CostruiscoTabellaCodici());
    const qint64 ms = t.elapsed();
    // The build time goes into the test report only; no limit is checked, so a slow machine cannot
    // fail the test.
    RecordProperty("build_ms", int(ms));
    int previsti = 0;
    // Each foreseen code adds 1, as true converts to 1. The total holds for the family set in
    // SetUp(), because another family may read another column.
    for (const RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) previsti += r.Previsto;
    EXPECT_EQ(previsti, 13);
    EXPECT_EQ(VersioneMinimaDiagnosi, 4);
    EXPECT_TRUE(Voce("P1173").Previsto);
    EXPECT_TRUE(TabellaParametriAggiuntivi[24].AssociatoCodice);
}

}  // namespace
