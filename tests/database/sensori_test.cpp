// The sensor database: creation, upgrade, repair, the ECU-table handle and
// the closers.
#include "SensoriTest.h"

#include "base/Avvisi.h"
#include "base/Database.h"
#include "base/Ini.h"
#include "platform/forms/MsgBox.h"
#include <memory>
#include "support/base/RispostaMsgBox.h"
#include "base/Impostazioni.h"
#include "database/DatabaseCentraline.h"
#include "database/Stato.h"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

using namespace cadrix;
using cadrix::test::SensoriTest;

namespace {

// Checks the life of the sensor database file through the program's openers and closers: made when
// missing and allowed, completed when old, repaired when damaged, refused when locked or under
// another password. SchemaSensori is the reference; Tabella looks up one definition in it and
// TabellaVecchia builds an older table by leaving names out. Tests typically close the global
// handles, change or inspect the file on a connection of their own, and open it again. Others
// cover the second handle, for the ECU tables in the same file, and the repair with its message
// boxes.
const DefinizioneTabella& Tabella(const QString& nome) {
    for (const DefinizioneTabella& t : SchemaSensori())
        if (t.Nome == nome) return t;
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const DefinizioneTabella none;
    return none;
}

// Creates table `nome` of the schema without the fields and indexes named.
void TabellaVecchia(dao::Database& db, const QString& nome, const QStringList& senza) {
    // Field and index names share the one list senza; a name in it is skipped in whichever loop
    // meets it.
    const DefinizioneTabella& t = Tabella(nome);
    dao::TableDef def(nome);
    for (const dao::Field& c : t.Campi)
        if (!senza.contains(c.Name)) {
            ASSERT_EQ(def.AppendField(c), dao::err::Ok);
        }
    ASSERT_EQ(db.AppendTableDef(def), dao::err::Ok);
    for (const dao::Index& i : t.Indici)
        if (!senza.contains(i.Name)) {
            // The table is already in the database here, so each index is added to an existing
            // table through the same definition object.
            ASSERT_EQ(def.AppendIndex(i), dao::err::Ok);
        }
}

}  // namespace

TEST_F(SensoriTest, AMissingFileIsCreatedEncryptedWithTheWholeSchema) {
    ASSERT_FALSE(QFile::exists(folder.file(QStringLiteral("SENSORI"))));
    // The third argument allows the file to be made; without it a missing file stays missing, as
    // the last test shows.
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    ASSERT_TRUE(DatabaseSensori.IsOpen());
    EXPECT_TRUE(DatabaseSensori.IsEncrypted());
    ChiudoDatabaseSensori();
    EXPECT_FALSE(DatabaseSensori.IsOpen());

    int e = 0;
    // An opening with no password must be refused, which shows that the encryption holds for
    // connections other than the program's.
    apro(QString(), &e);
    EXPECT_EQ(e, dao::err::BadPassword);
    dao::Database db = apro();
    ASSERT_TRUE(db.IsOpen());

    // Every table, field and index as the schema gives them, in order.
    QStringList nomi;
    int indici = 0;
    for (const DefinizioneTabella& t : SchemaSensori()) nomi << t.Nome;
    EXPECT_EQ(db.TableNames(), nomi);
    for (const DefinizioneTabella& t : SchemaSensori()) {
        SCOPED_TRACE(t.Nome.toStdString());
        dao::TableDef s;
        ASSERT_EQ(db.GetTableDef(t.Nome, s), dao::err::Ok);
        ASSERT_EQ(s.Fields().size(), t.Campi.size());
        for (size_t i = 0; i < t.Campi.size(); ++i) {
            EXPECT_EQ(s.Fields()[i].Name, t.Campi[i].Name);
            EXPECT_EQ(s.Fields()[i].Type, t.Campi[i].Type);
            if (t.Campi[i].Type == dao::FieldType::Text) {
                EXPECT_EQ(s.Fields()[i].Size, t.Campi[i].Size);
            }
        }
        ASSERT_EQ(s.Indexes().size(), t.Indici.size());
        for (size_t i = 0; i < t.Indici.size(); ++i) {
            EXPECT_EQ(s.Indexes()[i].Name, t.Indici[i].Name);
            EXPECT_EQ(s.Indexes()[i].Fields, t.Indici[i].Fields);
            EXPECT_EQ(s.Indexes()[i].Primary, t.Indici[i].Primary);
            // A primary index is unique by nature, so the file reports it as unique even where the
            // schema sets only Primary.
            EXPECT_EQ(s.Indexes()[i].Unique, t.Indici[i].Unique || t.Indici[i].Primary);
        }
        indici += int(t.Indici.size());
        EXPECT_EQ(righe(db, t.Nome), 0);
    }
    // The loop compares the file with the schema that made it; these fixed counts also catch a
    // table or index dropped from the schema itself.
    EXPECT_EQ(nomi.size(), 22);
    EXPECT_EQ(indici, 44);

    // A few definitions the readers rely on.
    struct Campo {
        const char* tabella;
        const char* campo;
        dao::FieldType tipo;
        int dimensione;
    };
    // Written out by hand for the same reason. A column's type depends on its table: Rpm is a
    // number in AIDED_PROCEDURE and a flag in ECU, Carburante a text in C2_DEFAULT and a byte in
    // SERBATOIO. A size of 0 is not checked.
    const Campo campi[] = {
        {"P1_TGAS_DEFAULT", "TIPO", dao::FieldType::Text, 7},
        {"ECU", "CodiceDE", dao::FieldType::Text, 8},
        {"ECU", "SparkAdv", dao::FieldType::Integer, 0},
        {"AIDED_PROCEDURE", "Rpm", dao::FieldType::Integer, 0},
        {"ECU", "Rpm", dao::FieldType::Boolean, 0},
        {"C2_DEFAULT", "Carburante", dao::FieldType::Text, 3},
        {"SERBATOIO", "Carburante", dao::FieldType::Byte, 0},
        {"COMMUTATORI", "Tipo_Commutatore", dao::FieldType::Double, 0},
        {"BOBINE", "DESCRIZIONE_INTERFACCIA", dao::FieldType::Text, 255},
        {"LIMITI_GIRI", "GIRI_17", dao::FieldType::Integer, 0},
        {"INIETTORI_CNG", "DTonVbat_q2", dao::FieldType::Double, 0},
        {"INIETTORI_LPG", "DTonP1_q2", dao::FieldType::Double, 0},
        {"TEMPERATURA_GAS", "VOffset_16", dao::FieldType::Double, 0},
        {"INFORMAZIONI", "Data_Agg", dao::FieldType::Date, 0},
        {"GIRI_SEMI", "Valore_Segnale", dao::FieldType::Text, 10},
    };
    for (const Campo& c : campi) {
        SCOPED_TRACE(std::string(c.tabella) + "." + c.campo);
        dao::TableDef s;
        ASSERT_EQ(db.GetTableDef(QLatin1String(c.tabella), s), dao::err::Ok);
        const dao::Field* f = s.FindField(QLatin1String(c.campo));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Type, c.tipo);
        if (c.dimensione) {
            EXPECT_EQ(f->Size, c.dimensione);
        }
    }
}

TEST_F(SensoriTest, TheRowsOfTheIndexesFollowTheirRules) {
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    // Gives the first error met, from a field or from Update, so a text too long for its field is
    // told apart from a repeated key; -1 means the table did not open.
    auto aggiungo = [](const QString& tabella, const QVariantList& valori, const QStringList& campi) {
        dao::Recordset rs;
        if (DatabaseSensori.OpenTable(tabella, rs)) return -1;
        rs.AddNew();
        for (qsizetype i = 0; i < campi.size(); ++i)
            if (int e = rs.SetField(campi[i], valori[i])) return e;
        return rs.Update();
    };
    const QStringList map{QStringLiteral("NOME"), QStringLiteral("OffsetC"), QStringLiteral("LPG_Aspirato")};
    EXPECT_EQ(aggiungo(QStringLiteral("MAP"), {QStringLiteral("A"), 1, true}, map), dao::err::Ok);
    EXPECT_EQ(aggiungo(QStringLiteral("MAP"), {QStringLiteral("B"), 1, true}, map), dao::err::Ok);  // same flag
    EXPECT_EQ(aggiungo(QStringLiteral("MAP"), {QStringLiteral("C"), 1, true}, map), dao::err::Ok);
    // The name index is unique and blind to case: a repeats A. The flag differs, so the flag index
    // is not what refuses it.
    EXPECT_EQ(aggiungo(QStringLiteral("MAP"), {QStringLiteral("a"), 2, false}, map), dao::err::Duplicate);

    const QStringList inj{QStringLiteral("NOME"), QStringLiteral("Gaseus_Liquid"), QStringLiteral("AlphaInjG"),
                          QStringLiteral("QInjG")};
    EXPECT_EQ(aggiungo(QStringLiteral("INIETTORI_LPG"), {QStringLiteral("X"), 0, 1, 2}, inj), dao::err::Ok);
    EXPECT_EQ(aggiungo(QStringLiteral("INIETTORI_LPG"), {QStringLiteral("X"), 1, 1, 2}, inj), dao::err::Ok);
    // X is accepted twice because Gaseus_Liquid differs. Y has a new name but repeats 1, 1, 2 in
    // the other three fields, and those must be unique together.
    EXPECT_EQ(aggiungo(QStringLiteral("INIETTORI_LPG"), {QStringLiteral("Y"), 1, 1, 2}, inj), dao::err::Duplicate);
    EXPECT_EQ(aggiungo(QStringLiteral("P1_TGAS_DEFAULT"), {QStringLiteral("Q31MY10")}, {QStringLiteral("Tipo")}),
              dao::err::Ok);
    // Tipo holds 7 characters: Q31MY10 fills it exactly and the added X makes 8.
    EXPECT_EQ(aggiungo(QStringLiteral("P1_TGAS_DEFAULT"), {QStringLiteral("Q31MY10X")}, {QStringLiteral("Tipo")}),
              dao::err::FieldTooSmall);
    ChiudoDatabaseSensori();
}

TEST_F(SensoriTest, AnUpToDateFileIsLeftAsItIs) {
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    dao::Recordset rs;
    ASSERT_EQ(DatabaseSensori.OpenTable(QStringLiteral("C2_DEFAULT"), rs), dao::err::Ok);
    rs.AddNew();
    rs.SetField(QStringLiteral("Carburante"), QStringLiteral("LPG"));
    rs.SetField(QStringLiteral("Valore"), 1.5);
    ASSERT_EQ(rs.Update(), dao::err::Ok);
    // The global becomes a second handle on the same recordset; the closer closes the global, and
    // rs is expected to be closed with it.
    RecordsetC2Default = rs;
    ChiudoDatabaseSensori();
    EXPECT_FALSE(rs.IsOpen());

    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Taken with the row stored and the handles closed; another opening with a seek must leave
    // these bytes as they are.
    const QByteArray prima = bytes();
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    EXPECT_TRUE(QFile::permissions(file()) & QFileDevice::WriteOwner);  // the read-only attribute is cleared
    ASSERT_EQ(DatabaseSensori.OpenTable(QStringLiteral("C2_DEFAULT"), rs), dao::err::Ok);
    ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_CARBURANTE")), dao::err::Ok);
    ASSERT_EQ(rs.Seek(QStringLiteral("="), {QStringLiteral("lpg")}), dao::err::Ok);
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields(QStringLiteral("valore")).toDouble(), 1.5);
    ChiudoDatabaseSensori();
    EXPECT_EQ(bytes(), prima);
}

TEST_F(SensoriTest, AnOldFileGetsWhatItLacksAndKeepsItsRows) {
    QDir().mkpath(folder.file(QStringLiteral("SENSORI")));
    {
        dao::Database db;
        // Made with the password and encryption that the program expects, since otherwise the
        // opening would fail before any upgrade.
        ASSERT_EQ(dao::CreateDatabase(file(), connessione(), dao::dbEncrypt, db), dao::err::Ok);
        // ECU without SparkAdv and its index, with a column of its own.
        TabellaVecchia(db, QStringLiteral("ECU"), {QStringLiteral("SparkAdv"), QStringLiteral("PER_CODICE")});
        ASSERT_EQ(db.Execute(QStringLiteral("ALTER TABLE ECU ADD COLUMN VSR BOOLEAN")), dao::err::Ok);
        ASSERT_EQ(db.Execute(QStringLiteral("INSERT INTO ECU (CodiceDE, Tipo, VSR) VALUES ('AB123456', 'TDX', -1)")),
                  dao::err::Ok);
        // P1 whose rows repeat a key, so PER_CODICE cannot be added.
        TabellaVecchia(db, QStringLiteral("P1"), {QStringLiteral("PER_CODICE"), QStringLiteral("PER_NOME")});
        ASSERT_EQ(db.Execute(QStringLiteral("INSERT INTO P1 (CodiceProdotto, NOME) VALUES ('S1', 'uno'), ('S1', 'due')")),
                  dao::err::Ok);
        // MAP rows sharing their flags, and a table of a later release.
        TabellaVecchia(db, QStringLiteral("MAP"), {QStringLiteral("LPGA"), QStringLiteral("LPGT"),
                                                  QStringLiteral("GNVA"), QStringLiteral("GNVT")});
        // Both rows have the same flags, so LPGA can be added afterwards only as an index that
        // allows repeats.
        ASSERT_EQ(db.Execute(QStringLiteral("INSERT INTO MAP (NOME, LPG_Aspirato, LPG_Turbo) VALUES ('m1', -1, 0), ('m2', -1, 0)")),
                  dao::err::Ok);
        // Not part of the schema, so it makes the 23rd table beside the 22 known ones.
        ASSERT_EQ(db.Execute(QStringLiteral("CREATE TABLE TEMPERATURA_ACQUA (NOME TEXT, TIPO_SENSORE SMALLINT)")), dao::err::Ok);
    }
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    ChiudoDatabaseSensori();

    dao::Database db = apro();
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.TableNames().size(), 23);
    for (const DefinizioneTabella& t : SchemaSensori()) EXPECT_TRUE(db.HasTable(t.Nome)) << t.Nome.toStdString();

    dao::Recordset ecu;
    ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), ecu), dao::err::Ok);
    ASSERT_EQ(ecu.SetIndex(QStringLiteral("PER_CODICE")), dao::err::Ok);
    ASSERT_EQ(ecu.Seek(QStringLiteral("="), {QStringLiteral("ab123456")}), dao::err::Ok);
    ASSERT_FALSE(ecu.NoMatch());
    EXPECT_EQ(ecu.Fields(QStringLiteral("Tipo")).toString(), QStringLiteral("TDX"));
    EXPECT_EQ(ecu.Fields(QStringLiteral("VSR")).toInt(), -1);
    EXPECT_TRUE(ecu.HasField(QStringLiteral("SparkAdv")));
    // A column added later has no value in rows that were there before; it reads as null, not 0.
    EXPECT_FALSE(ecu.Fields(QStringLiteral("SparkAdv")).isValid());

    dao::TableDef p1;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("P1"), p1), dao::err::Ok);
    EXPECT_EQ(p1.FindIndex(QStringLiteral("PER_CODICE")), nullptr);  // left out, the pass went on
    EXPECT_NE(p1.FindIndex(QStringLiteral("PER_NOME")), nullptr);
    EXPECT_EQ(righe(db, QStringLiteral("P1")), 2);
    dao::TableDef map;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("MAP"), map), dao::err::Ok);
    ASSERT_NE(map.FindIndex(QStringLiteral("LPGA")), nullptr);
    EXPECT_EQ(righe(db, QStringLiteral("MAP")), 2);
    EXPECT_EQ(righe(db, QStringLiteral("TEMPERATURA_ACQUA")), 0);
}

TEST_F(SensoriTest, ADamagedFileIsRepairedOnceAndOpenedWithItsRowsAndKey) {
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    ASSERT_EQ(DatabaseSensori.Execute(QStringLiteral("BEGIN")), dao::err::Ok);
    // The codes run from C0000000 to C0000399, eight characters each, which is the size of
    // CodiceDE.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(DatabaseSensori.Execute(QStringLiteral("INSERT INTO ECU (CodiceDE, N_Cilindri) VALUES (?, ?)"),
                                          {QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')), i % 8}),
                  dao::err::Ok);
    ASSERT_EQ(DatabaseSensori.Execute(QStringLiteral("COMMIT")), dao::err::Ok);
    dao::Recordset q;
    ASSERT_EQ(DatabaseSensori.OpenQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'ECU.PER_CODICE.P'"), {}, q),
              dao::err::Ok);
    // The root page of an index is the target: its contents can be built again from the table, so
    // no row is lost and the count stays 400.
    const int pagina = q.Fields(0).toInt();
    ChiudoDatabaseSensori();
    damagePage(file(), pagina);
    int e = 0;
    apro(QStringLiteral("mirta"), &e);
    // Without this the test could pass on a file that was never harmed.
    ASSERT_EQ(e, dao::err::Damaged);

    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    EXPECT_TRUE(DatabaseSensori.IsEncrypted());
    EXPECT_EQ(righe(DatabaseSensori, QStringLiteral("ECU")), 400);
    ChiudoDatabaseSensori();
    // The name without its four-character extension, plus .REP, is the repair's working copy; it
    // must not remain.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori.left(NomeDatabaseSensori.size() - 4) +
                                           QStringLiteral(".REP"))));
    EXPECT_EQ(dao::CheckDatabase(file(), connessione()), dao::err::Ok);
    // The repaired file must still ask for its password, so the repair may not write it
    // unencrypted.
    apro(QString(), &e);
    EXPECT_EQ(e, dao::err::BadPassword);
}

TEST_F(SensoriTest, AFileThatCannotBeOpenedGivesFalseAndStaysAsItWas) {
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    ChiudoDatabaseSensori();

    // Held by another program.
    const int fd = ::open(QFile::encodeName(file()).constData(), O_RDONLY);
    // flock locks belong to the opened file, so this one conflicts with the program's own opening
    // even inside one process. LOCK_NB makes the call fail at once instead of waiting.
    ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
    EXPECT_FALSE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    EXPECT_FALSE(DatabaseSensori.IsOpen());
    ChiudoDatabaseSensori();
    ::close(fd);

    // Protected by another password (the setting changed).
    const QByteArray prima = bytes();
    // Only the setting changes; the file is still under its first password. The refusal must not
    // be taken for damage, so the bytes are compared afterwards.
    ScrivoIni(IniImpostazioni(), QLatin1String(kSezionePassword), QLatin1String(kChiavePasswordSensori), QStringLiteral("altra"));
    EXPECT_FALSE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    EXPECT_FALSE(DatabaseSensori.IsOpen());
    ChiudoDatabaseSensori();
    EXPECT_EQ(bytes(), prima);

    // Not a database at all: no repair can help.
    folder.write(QStringLiteral("SENSORI/") + NomeDatabaseSensori, QByteArray(5000, 'x'));
    EXPECT_FALSE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    EXPECT_FALSE(DatabaseSensori.IsOpen());
    // A repair that cannot read anything must not put an empty database in place of the file.
    EXPECT_EQ(bytes(), QByteArray(5000, 'x'));
    ChiudoDatabaseSensori();
}

TEST_F(SensoriTest, ThePasswordIsTheSetting) {
    // A semicolon separates the parts of a connection string, so this password shows that it is
    // passed whole. The fixture's connessione puts pwd at the end, where nothing follows it.
    ScrivoIni(IniImpostazioni(), QLatin1String(kSezionePassword), QLatin1String(kChiavePasswordSensori), QStringLiteral("p;w d"));
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    ChiudoDatabaseSensori();
    int e = 0;
    apro(QStringLiteral("mirta"), &e);
    EXPECT_EQ(e, dao::err::BadPassword);
    EXPECT_TRUE(apro(QStringLiteral("p;w d")).IsOpen());
}

TEST_F(SensoriTest, TheEcuTableHandleMakesItsTwoTablesAndSeeksWithoutCase) {
    ASSERT_TRUE(AproDatabaseCentraline(CartellaApplicazione, NomeDatabaseSensori, true));
    ASSERT_TRUE(DatabaseCentraline.IsOpen());
    // This opener makes no more than the two tables it uses; the other twenty come from
    // AproDatabaseSensori below.
    EXPECT_EQ(DatabaseCentraline.TableNames(), (QStringList{QStringLiteral("ECU"), QStringLiteral("AIDED_PROCEDURE")}));
    ASSERT_EQ(DatabaseCentraline.Execute(QStringLiteral("INSERT INTO ECU (CodiceDE, Tipo) VALUES (?, ?)"),
                                         {QStringLiteral("abc12345"), QStringLiteral("VLA")}),
              dao::err::Ok);
    ChiudoDatabaseCentraline();
    EXPECT_FALSE(DatabaseCentraline.IsOpen());

    // The sensor database completes the same file, while the ECU handle is open too.
    ASSERT_TRUE(AproDatabaseCentraline(CartellaApplicazione, NomeDatabaseSensori, true));
    // Both handles are open on one file, so the upgrade here has to work without sole use of it.
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    EXPECT_EQ(DatabaseSensori.TableNames().size(), 22);
    ASSERT_EQ(DatabaseSensori.OpenTable(QStringLiteral("SERBATOIO"), RecordsetSerbatoio), dao::err::Ok);

    ASSERT_EQ(DatabaseCentraline.OpenTable(QStringLiteral("ECU"), RecordsetECU), dao::err::Ok);
    ASSERT_EQ(DatabaseCentraline.OpenTable(QStringLiteral("AIDED_PROCEDURE"), RecordsetAidedProcedure), dao::err::Ok);
    ASSERT_EQ(RecordsetECU.SetIndex(QStringLiteral("PER_CODICE")), dao::err::Ok);
    ASSERT_EQ(RecordsetECU.Seek(QStringLiteral("="), {QStringLiteral("ABC12345")}), dao::err::Ok);
    EXPECT_FALSE(RecordsetECU.NoMatch());
    EXPECT_EQ(RecordsetECU.Fields(QStringLiteral("TIPO")).toString(), QStringLiteral("VLA"));

    // Each closer closes its own; closing twice costs nothing.
    ChiudoDatabaseCentraline();
    EXPECT_FALSE(RecordsetECU.IsOpen());
    EXPECT_FALSE(RecordsetAidedProcedure.IsOpen());
    EXPECT_FALSE(DatabaseCentraline.IsOpen());
    EXPECT_TRUE(RecordsetSerbatoio.IsOpen());
    EXPECT_TRUE(DatabaseSensori.IsOpen());
    ChiudoDatabaseSensori();
    ChiudoDatabaseSensori();
    EXPECT_FALSE(RecordsetSerbatoio.IsOpen());
    EXPECT_FALSE(DatabaseSensori.IsOpen());
}

TEST_F(SensoriTest, RepairReplacesTheFileOnlyWithACheckedCopy) {
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    ASSERT_EQ(DatabaseSensori.Execute(QStringLiteral("INSERT INTO COMMUTATORI VALUES ('uno', 1), ('due', 2)")), dao::err::Ok);
    ChiudoDatabaseSensori();
    // RiparoDatabase is given the path without its extension; the .REP copy appears beside the
    // database under the same base name.
    const QString base = folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori.left(NomeDatabaseSensori.size() - 4));
    // A stale working copy must not stop the repair, nor be taken for its result.
    folder.write(QStringLiteral("SENSORI/") + QFileInfo(base).fileName() + QStringLiteral(".REP"), "left from before");

    // The key is the one of the file's last open.
    ASSERT_EQ(RiparoDatabase(base), dao::err::Ok);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".REP")));
    dao::Database db = apro();
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(righe(db, QStringLiteral("COMMUTATORI")), 2);
    db.Close();

    // A file that cannot be salvaged is left in place.
    const QByteArray prima = bytes();
    // With the wrong password the copy cannot be made; the error is passed on, the database keeps
    // its bytes and no half-made .REP is left.
    EXPECT_EQ(RiparoDatabase(base, connessione(QStringLiteral("altra"))), dao::err::BadPassword);
    EXPECT_EQ(bytes(), prima);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".REP")));
}

namespace cadrix::test {

// A sensor database missing when the program needs it is said in a box and
// not made empty; a repair that loses rows keeps the damaged file and says so.
TEST_F(SensoriTest, AMissingDatabaseIsSaidAndARepairThatLosesRowsKeepsTheDamagedFile) {
    // Collects the boxes that reach the general seam, while RispostaMsgBox below collects those of
    // the program's own box.
    QStringList scatole;
    forms::SetMsgBoxSeam([&](const QString& t, int32_t, const QString&) {
        scatole << t;
        return forms::vbOK;
    });
    // Held by pointer so that it can be ended halfway through the test; the box of the later
    // repair goes to scatole.
    auto proprie = std::make_unique<RispostaMsgBox>();  // the program's own box
    // The warning is given once per file, so what was raised before must be forgotten before
    // counting.
    AzzeroAvvisi();
    const QString mdb = file();
    QFile::remove(mdb);
    EXPECT_FALSE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori));
    ChiudoDatabaseSensori();
    // The same missing file through the other opener: one box is expected for the two calls.
    EXPECT_FALSE(AproDatabaseCentraline(CartellaApplicazione, NomeDatabaseSensori));
    ChiudoDatabaseCentraline();
    EXPECT_FALSE(QFile::exists(mdb));
    // In the program's own box, once per file.
    EXPECT_TRUE(scatole.isEmpty());
    ASSERT_EQ(proprie->testi.size(), 1);
    EXPECT_EQ(proprie->testi[0], TestoAvviso(Avviso::DatabaseMancante, CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori));
    proprie.reset();

    // A copy of a shipped-style file: many rows under a unique index, one page flipped.
    scatole.clear();
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    auto pragma = [](const char* nome) {
        dao::Recordset q;
        EXPECT_EQ(DatabaseSensori.OpenQuery(QStringLiteral("PRAGMA ") + QLatin1String(nome), {}, q), dao::err::Ok);
        return q.Eof() ? qint64(0) : q.Fields(0).toLongLong();
    };
    // The rows outgrow the table's root first: its first leaf is the first page after the empty file's.
    const qint64 primaFoglia = pragma("page_count") + 1;
    ASSERT_GT(primaFoglia, 1);
    ASSERT_EQ(DatabaseSensori.Execute(QStringLiteral("BEGIN")), dao::err::Ok);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(DatabaseSensori.Execute(QStringLiteral("INSERT INTO COMMUTATORI VALUES (?, ?)"),
                                          {QStringLiteral("SW-%1 sample switch with a long name").arg(i), i}),
                  dao::err::Ok);
    ASSERT_EQ(DatabaseSensori.Execute(QStringLiteral("COMMIT")), dao::err::Ok);
    const qint64 pagina = pragma("page_size");
    ChiudoDatabaseSensori();
    ASSERT_GT(pagina, 0);
    const QString base = mdb.chopped(4);
    QFile originale(mdb);
    ASSERT_TRUE(originale.open(QIODevice::ReadOnly));
    const QByteArray intatto = originale.readAll();
    originale.close();
    // That leaf flipped: a repair of a copy costs rows of the table, and only of it.
    ASSERT_LT(primaFoglia * pagina, intatto.size());
    QByteArray guasto = intatto;
    // With 1024-byte pages, page 71 starts at 70 * 1024 = 71680 and the damage at 71980. It falls
    // inside a leaf of the table itself, so unlike a harmed index it costs rows.
    guasto.replace(int((primaFoglia - 1) * pagina + 300), 32, QByteArray(32, '\x5a'));
    folder.write(QStringLiteral("SENSORI/PROVA.MDB"), guasto);
    std::vector<dao::RowsLost> perse;
    // A trial on a separate copy: it confirms that this damage loses rows of COMMUTATORI alone
    // before the same bytes are put in place of the database.
    ASSERT_EQ(dao::RepairDatabase(folder.file(QStringLiteral("SENSORI/PROVA.MDB")), folder.file(QStringLiteral("SENSORI/PROVA.REP")),
                                  ConnessioneSensori(), &perse),
              dao::err::Ok);
    ASSERT_EQ(perse.size(), 1u);
    ASSERT_EQ(perse[0].table, QStringLiteral("COMMUTATORI"));
    folder.write(QStringLiteral("SENSORI/") + NomeDatabaseSensori, guasto);
    // Ok even though rows are lost; the loss is told by the box and by the .BAD file, not by the
    // return value.
    ASSERT_EQ(RiparoDatabase(base, ConnessioneSensori()), dao::err::Ok);
    ASSERT_TRUE(QFile::exists(base + QStringLiteral(".BAD")));
    ASSERT_EQ(scatole.size(), 1);
    EXPECT_TRUE(scatole[0].contains(QStringLiteral("COMMUTATORI"))) << scatole[0].toStdString();
    EXPECT_TRUE(scatole[0].contains(base + QStringLiteral(".BAD"))) << scatole[0].toStdString();
    dao::Database db;
    ASSERT_EQ(dao::OpenDatabase(mdb, 0, true, ConnessioneSensori(), db), dao::err::Ok);
    dao::Recordset n;
    ASSERT_EQ(db.OpenQuery(QStringLiteral("SELECT count(*) AS N FROM COMMUTATORI"), {}, n), dao::err::Ok);
    // How many rows survive depends on what the leaf held, so only a loss is asked for.
    EXPECT_LT(n.Fields(QStringLiteral("N")).toInt(), 400);
    // The seam's function refers to scatole, so it is removed before that local ends.
    forms::SetMsgBoxSeam(nullptr);
}

}  // namespace cadrix::test
