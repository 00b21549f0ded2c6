// The database layer: files and keys, schema, values, seeks, recordsets, SQL.
#include "DaoTest.h"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

using namespace cadrix;
using namespace cadrix::dao;
using cadrix::test::DaoTest;
using cadrix::test::kConnect;

namespace {

// The first 16 bytes are where a plain SQLite file has its signature: 15 characters and a closing
// zero, which is why the expected arrays are built with length 16.
QByteArray Head(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.read(16);
}

}  // namespace

TEST_F(DaoTest, PasswordEncryptsTheFileAndOnlyThatKeyOpensIt) {
    {
        Database db = makeEcu(QStringLiteral("S.MDB"));
        addEcu(db, QStringLiteral("AB123456"), 4, true);
        EXPECT_TRUE(db.IsEncrypted());
        // Closed before the raw bytes are read below, so that the check sees the file as it is
        // left on disk.
        db.Close();
    }
    EXPECT_NE(Head(path(QStringLiteral("S.MDB"))), QByteArray("SQLite format 3", 16));
    QFile raw(path(QStringLiteral("S.MDB")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The header alone would not prove much; the code stored in the record must not be readable in
    // the file either.
    EXPECT_FALSE(raw.readAll().contains("AB123456"));

    Database db;
    // A missing password and a wrong one give the same code, and the handle stays closed after
    // either.
    EXPECT_EQ(OpenDatabase(path(QStringLiteral("S.MDB")), 2, false, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"), db),
              err::BadPassword);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(OpenDatabase(path(QStringLiteral("S.MDB")), 2, false, QStringLiteral(";pwd=altra"), db), err::BadPassword);
    ASSERT_EQ(OpenDatabase(path(QStringLiteral("s.mdb")), 2, false, kConnect, db), err::Ok);  // name without regard to case
    EXPECT_EQ(count(db, QStringLiteral("ecu")), 1);

    // Without a password the file is plain, and a password does not hurt.
    Database plain = makeEcu(QStringLiteral("P.MDB"), QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
    plain.Close();
    // makeEcu passes dbEncrypt for this file too, so it is the missing pwd that leaves it plain.
    EXPECT_EQ(Head(path(QStringLiteral("P.MDB"))), QByteArray("SQLite format 3", 16));
    EXPECT_EQ(OpenDatabase(path(QStringLiteral("P.MDB")), 0, false, kConnect, plain), err::Ok);
    // IsEncrypted tells the state of the file, not whether the connect string had a password.
    EXPECT_FALSE(plain.IsEncrypted());
}

TEST_F(DaoTest, CreateAndOpenReportMissingAndExistingFiles) {
    Database db;
    // A missing file in an existing folder and a missing folder have different codes, for opening
    // as for creating.
    EXPECT_EQ(OpenDatabase(path(QStringLiteral("NONE.MDB")), 2, false, kConnect, db), err::FileNotFound);
    EXPECT_EQ(OpenDatabase(path(QStringLiteral("NODIR/NONE.MDB")), 2, false, kConnect, db), err::InvalidPath);
    EXPECT_EQ(CreateDatabase(path(QStringLiteral("NODIR/X.MDB")), kConnect, dbEncrypt, db), err::InvalidPath);
    ASSERT_EQ(CreateDatabase(path(QStringLiteral("X.MDB")), kConnect, dbEncrypt, db), err::Ok);
    Database again;
    // The existing file is refused, not overwritten, while the first handle still has it open.
    EXPECT_EQ(CreateDatabase(path(QStringLiteral("X.MDB")), kConnect, dbEncrypt, again), err::DatabaseExists);
    EXPECT_EQ(db.Close(), err::Ok);
    // Closing twice does no harm but is reported, so a caller can tell that the handle was already
    // closed.
    EXPECT_EQ(db.Close(), err::ObjectClosed);
}

TEST_F(DaoTest, SchemaConditionsComeAsTheirCodes) {
    Database db = makeEcu(QStringLiteral("S.MDB"));
    TableDef dup(QStringLiteral("ecu"));
    // The table gets a field so that the refusal below can only come from its name; a table
    // without fields is refused with a code of its own. "ecu" clashes with "ECU" because names
    // compare without case.
    ASSERT_EQ(dup.AppendField({QStringLiteral("X"), FieldType::Long}), err::Ok);
    EXPECT_EQ(dup.AppendField({QStringLiteral("x"), FieldType::Long}), err::FieldDefinedTwice);
    EXPECT_EQ(db.AppendTableDef(dup), err::TableExists);

    TableDef none;
    EXPECT_EQ(db.GetTableDef(QStringLiteral("NESSUNA"), none), err::ItemNotFound);

    TableDef ecu;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("Ecu"), ecu), err::Ok);
    // The lookup ignores case, but the name comes back as it was stored, not as it was asked for.
    EXPECT_EQ(ecu.Name(), QStringLiteral("ECU"));
    // Fatal because the next lines go through the pointer; a missing field would otherwise crash
    // the test instead of failing it.
    ASSERT_NE(ecu.FindField(QStringLiteral("codicede")), nullptr);
    EXPECT_EQ(ecu.FindField(QStringLiteral("codicede"))->Size, 8);
    EXPECT_EQ(ecu.FindField(QStringLiteral("LAMBDA1"))->Type, FieldType::Boolean);
    ASSERT_NE(ecu.FindIndex(QStringLiteral("per_codice")), nullptr);
    EXPECT_TRUE(ecu.FindIndex(QStringLiteral("per_codice"))->Primary);
    EXPECT_TRUE(ecu.FindIndex(QStringLiteral("per_codice"))->Unique);

    EXPECT_EQ(ecu.AppendField({QStringLiteral("codicede"), FieldType::Text, 8}), err::FieldDefinedTwice);
    EXPECT_EQ(ecu.AppendIndex({QStringLiteral("PER_CODICE"), {QStringLiteral("N_Cilindri")}, false, false}), err::IndexExists);
    // The name is new and the field exists, so the only conflict left is that ECU already has a
    // primary index. The neighbouring cases are likewise built to break one rule each.
    EXPECT_EQ(ecu.AppendIndex({QStringLiteral("ALTRO"), {QStringLiteral("N_Cilindri")}, true, true}), err::PrimaryKeyExists);
    EXPECT_EQ(ecu.AppendIndex({QStringLiteral("MANCA"), {QStringLiteral("Nessuno")}, false, false}), err::ItemNotFound);

    // Indexes over existing rows: duplicates and Nulls are refused.
    addEcu(db, QStringLiteral("A1"), 4, true);
    // Both rows have 4 cylinders, which makes a unique index over N_Cilindri impossible and a
    // plain one possible.
    addEcu(db, QStringLiteral("A2"), 4, false);
    EXPECT_EQ(ecu.AppendIndex({QStringLiteral("PER_CIL"), {QStringLiteral("N_Cilindri")}, false, true}), err::Duplicate);
    // The same name is accepted right after the refusal, so the failed attempt left no half-made
    // index behind.
    EXPECT_EQ(ecu.AppendIndex({QStringLiteral("PER_CIL"), {QStringLiteral("N_Cilindri")}, false, false}), err::Ok);
    EXPECT_EQ(ecu.AppendField({QStringLiteral("VSR"), FieldType::Boolean}), err::Ok);

    // A field added to a stored table keeps the rows; they read it as Null.
    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), rs), err::Ok);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_TRUE(rs.HasField(QStringLiteral("vsr")));
    // An invalid QVariant is how Null reads. The new yes/no field is therefore not false in the
    // old rows, and code that reads it has to expect a third state.
    EXPECT_FALSE(rs.Fields(QStringLiteral("VSR")).isValid());
    EXPECT_EQ(rs.Fields(QStringLiteral("codicede")).toString(), QStringLiteral("A1"));

    TableDef again;
    // Read anew from the database, not from ecu, so that the list shows what was stored. Of all
    // the attempts above only PER_CIL has joined PER_CODICE.
    ASSERT_EQ(db.GetTableDef(QStringLiteral("ECU"), again), err::Ok);
    ASSERT_EQ(again.Indexes().size(), 2u);
    EXPECT_EQ(again.Indexes()[1].Name, QStringLiteral("PER_CIL"));
    EXPECT_FALSE(again.Indexes()[1].Unique);
}

TEST_F(DaoTest, ATableWithIndexesIsCreatedWholeOrNotAtAll) {
    Database db;
    ASSERT_EQ(CreateDatabase(path(QStringLiteral("S.MDB")), kConnect, dbEncrypt, db), err::Ok);
    TableDef t(QStringLiteral("T"));
    ASSERT_EQ(t.AppendField({QStringLiteral("A"), FieldType::Long}), err::Ok);
    // Here the index is added before the table is stored: it waits in the TableDef and is created
    // together with the table by AppendTableDef. makeEcu goes the other way round.
    ASSERT_EQ(t.AppendIndex({QStringLiteral("I"), {QStringLiteral("A")}, true, true}), err::Ok);
    EXPECT_EQ(t.AppendIndex({QStringLiteral("J"), {QStringLiteral("B")}, false, false}), err::ItemNotFound);
    EXPECT_EQ(t.AppendIndex({QStringLiteral("bad.name"), {QStringLiteral("A")}, false, false}), err::InvalidName);
    ASSERT_EQ(db.AppendTableDef(t), err::Ok);
    EXPECT_TRUE(t.IsStored());
    TableDef stored;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("T"), stored), err::Ok);
    ASSERT_EQ(stored.Indexes().size(), 1u);
    EXPECT_TRUE(stored.Indexes()[0].Primary);
    // A TableDef that has been stored cannot be appended a second time; its own table now takes
    // the name.
    EXPECT_EQ(db.AppendTableDef(t), err::TableExists);

    // A primary index over a Null is refused.
    TableDef u(QStringLiteral("U"));
    ASSERT_EQ(u.AppendField({QStringLiteral("A"), FieldType::Long}), err::Ok);
    ASSERT_EQ(db.AppendTableDef(u), err::Ok);
    // The Null goes in through SQL while the table has no index yet, so it is the building of the
    // index that has to notice it.
    ASSERT_EQ(db.Execute(QStringLiteral("INSERT INTO U VALUES (NULL)")), err::Ok);
    EXPECT_EQ(u.AppendIndex({QStringLiteral("PK"), {QStringLiteral("A")}, true, true}), err::NullInKey);
    // Only a primary index refuses Null: the same field with the same Null row is accepted as
    // merely unique. The index name PK plays no part in it.
    EXPECT_EQ(u.AppendIndex({QStringLiteral("PK"), {QStringLiteral("A")}, false, true}), err::Ok);

    TableDef empty(QStringLiteral("E"));
    EXPECT_EQ(db.AppendTableDef(empty), err::NoFieldDefined);
    EXPECT_FALSE(db.HasTable(QStringLiteral("E")));
    // Names come without the refused table E, which left nothing in the file.
    EXPECT_EQ(db.TableNames(), (QStringList{QStringLiteral("T"), QStringLiteral("U")}));
}

TEST_F(DaoTest, ValuesAreStoredByTheFieldType) {
    Database db;
    ASSERT_EQ(CreateDatabase(path(QStringLiteral("V.MDB")), kConnect, dbEncrypt, db), err::Ok);
    TableDef t(QStringLiteral("V"));
    // Only the text field is given a size; 7 is the length of the longest text accepted below.
    const std::vector<Field> fields = {
        {QStringLiteral("B"), FieldType::Byte},     {QStringLiteral("I"), FieldType::Integer},
        {QStringLiteral("L"), FieldType::Long},     {QStringLiteral("S"), FieldType::Single},
        {QStringLiteral("D"), FieldType::Double},   {QStringLiteral("T"), FieldType::Text, 7},
        {QStringLiteral("Y"), FieldType::Boolean},  {QStringLiteral("M"), FieldType::Memo},
        {QStringLiteral("W"), FieldType::Date},
    };
    for (const Field& f : fields) ASSERT_EQ(t.AppendField(f), err::Ok);
    ASSERT_EQ(db.AppendTableDef(t), err::Ok);
    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("V"), rs), err::Ok);
    // The whole test works on this one record. It is opened here, and each pass of the loop ends
    // with an Edit, so SetField finds a record open for change at the start of the next pass.
    ASSERT_EQ(rs.AddNew(), err::Ok);

    struct Case {
        const char* field;
        QVariant in;
        int error;
        QVariant out;
    };
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
    // Limits are tried on both sides: 255 fits a Byte and 256 does not, 7 characters fit T and 8
    // are refused, not cut. Numbers round halves to even, so 2.5 becomes 2 and 3.5 becomes 4. Text
    // is converted, with a comma taken as the decimal sign. Any yes reads back as -1, even when 5
    // was put in, so comparing such a field with 1 fails. A Single keeps 0.1 only as precisely as
    // a float can, hence double(0.1f). The qint64 keeps the shift by 31 from overflowing an int.
    const Case cases[] = {
        {"B", 255, err::Ok, 255},
        {"B", 256, err::NumericOverflow, QVariant()},
        {"B", -1, err::NumericOverflow, QVariant()},
        {"I", -32768, err::Ok, -32768},
        {"I", 32768, err::NumericOverflow, QVariant()},
        {"I", 2.5, err::Ok, 2},                // halves to even
        {"I", QStringLiteral("12"), err::Ok, 12},
        {"I", QStringLiteral("dodici"), err::TypeConversion, QVariant()},
        {"L", 3.5, err::Ok, 4},
        {"L", qint64(1) << 31, err::NumericOverflow, QVariant()},
        {"S", 0.1, err::Ok, double(0.1f)},
        {"D", QStringLiteral("1,25"), err::Ok, 1.25},
        {"T", QStringLiteral("Q31MY07"), err::Ok, QStringLiteral("Q31MY07")},
        {"T", QStringLiteral("Q31MY07X"), err::FieldTooSmall, QVariant()},
        {"Y", true, err::Ok, -1},
        {"Y", 5, err::Ok, -1},
        {"Y", 0, err::Ok, 0},
        {"M", QString(300, QLatin1Char('m')), err::Ok, QString(300, QLatin1Char('m'))},
        {"W", when, err::Ok, when},
        {"W", QDate(2024, 2, 29), err::Ok, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"W", QStringLiteral("ieri"), err::TypeConversion, QVariant()},
    };
    for (const Case& c : cases) {
        // The text is cut to 20 characters because the memo case would otherwise put 300 into the
        // trace.
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().left(20).toStdString());
        const QString f = QLatin1String(c.field);
        // Null first: a refused value must leave the field as it was, and without this the value
        // of an earlier case could be taken for the result.
        ASSERT_EQ(rs.SetField(f, QVariant()), err::Ok);
        EXPECT_EQ(rs.SetField(f, c.in), c.error);
        ASSERT_EQ(rs.Update(), err::Ok);
        // Update after AddNew does not make the new record current, so the first pass has to move
        // to it. Reading after the Update shows the stored value, not the one in the edit buffer.
        ASSERT_EQ(rs.MoveLast(), err::Ok);
        EXPECT_EQ(rs.Fields(f), c.out);
        ASSERT_EQ(rs.Edit(), err::Ok);
    }
    // The last pass left an Edit open. The count then shows that the repeated updates changed one
    // record and added no others.
    ASSERT_EQ(rs.CancelUpdate(), err::Ok);
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(DaoTest, TextComparesWithoutCaseOrTrailingBlanks) {
    Database db = makeEcu(QStringLiteral("S.MDB"));
    addEcu(db, QStringLiteral("abc12345"), 4, true);
    addEcu(db, QStringLiteral("Zed"), 6, false);
    addEcu(db, QStringLiteral("MID"), 8, false);

    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), rs), err::Ok);
    ASSERT_EQ(rs.SetIndex(QStringLiteral("per_codice")), err::Ok);
    for (const QString& key : {QStringLiteral("ABC12345"), QStringLiteral("abc12345  "), QStringLiteral("AbC12345")}) {
        // Seek returns Ok whether or not it finds anything; an error code means a bad call. The
        // result of the search is in NoMatch.
        ASSERT_EQ(rs.Seek(QStringLiteral("="), {key}), err::Ok);
        EXPECT_FALSE(rs.NoMatch()) << key.toStdString();
        EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("abc12345"));
    }
    // Index order ignores case: abc12345, MID, Zed.
    QStringList order;
    // By plain byte values MID and Zed would come before abc12345, as capitals sort below small
    // letters. The order expected here holds only if the index itself ignores case.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) order << rs.Fields(QStringLiteral("CodiceDE")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("abc12345"), QStringLiteral("MID"), QStringLiteral("Zed")}));

    // The unique index takes "ZED" for "Zed".
    ASSERT_EQ(rs.AddNew(), err::Ok);
    // The trailing blank is deliberate: neither it nor the capitals make this key different from
    // "Zed".
    ASSERT_EQ(rs.SetField(QStringLiteral("CodiceDE"), QStringLiteral("ZED ")), err::Ok);
    EXPECT_EQ(rs.Update(), err::Duplicate);
    // The refused Update left the new record open, so it has to be given up explicitly.
    ASSERT_EQ(rs.CancelUpdate(), err::Ok);

    // SQL compares the same way.
    Recordset q;
    ASSERT_EQ(db.OpenQuery(QStringLiteral("SELECT * FROM ECU WHERE CodiceDE = ? ORDER BY CodiceDE"), {QStringLiteral("mid")}, q),
              err::Ok);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(QStringLiteral("n_cilindri")).toInt(), 8);
    EXPECT_EQ(q.Fields(QStringLiteral("Lambda1")).toInt(), 0);
}

TEST_F(DaoTest, SeekFindsByComparisonInIndexOrder) {
    Database db;
    ASSERT_EQ(CreateDatabase(path(QStringLiteral("G.MDB")), kConnect, dbEncrypt, db), err::Ok);
    TableDef t(QStringLiteral("GIRI"));
    ASSERT_EQ(t.AppendField({QStringLiteral("TipoInstallazione"), FieldType::Byte}), err::Ok);
    ASSERT_EQ(t.AppendField({QStringLiteral("ImpulsiRPM"), FieldType::Byte}), err::Ok);
    ASSERT_EQ(db.AppendTableDef(t), err::Ok);
    // The key has two fields, compared in this order: ImpulsiRPM decides only between records with
    // the same TipoInstallazione.
    ASSERT_EQ(t.AppendIndex({QStringLiteral("PER_IMPULSI"), {QStringLiteral("TipoInstallazione"), QStringLiteral("ImpulsiRPM")}, true, true}),
              err::Ok);
    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("GIRI"), rs), err::Ok);
    // Stored in an order different from the index order.
    for (auto [tipo, imp] : std::vector<std::pair<int, int>>{{1, 8}, {0, 4}, {2, 1}, {1, 2}, {0, 9}, {1, 4}}) {
        ASSERT_EQ(rs.AddNew(), err::Ok);
        rs.SetField(QStringLiteral("TipoInstallazione"), tipo);
        rs.SetField(QStringLiteral("ImpulsiRPM"), imp);
        ASSERT_EQ(rs.Update(), err::Ok);
    }
    // No index is chosen by default, not even the primary one, so a Seek before SetIndex is an
    // error and not a failed search.
    EXPECT_EQ(rs.Seek(QStringLiteral("="), {1}), err::NoCurrentIndex);
    EXPECT_EQ(rs.SetIndex(QStringLiteral("PER_NOME")), err::NotAnIndex);
    ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_IMPULSI")), err::Ok);

    struct Case {
        const char* op;
        QVariantList keys;
        int tipo;  // -1: no match
        int imp;
    };
    // In index order the rows are (0,4) (0,9) (1,2) (1,4) (1,8) (2,1). A shorter key compares only
    // its own fields, so = with 1 stops at the first of that group, (1,2). > and >= take the first
    // row that fits, < and <= the last: below (1,2) lies (0,9). Keys are converted to the field
    // type, so the text "1" with 7 finds (1,8).
    const Case cases[] = {
        {"=", {1, 4}, 1, 4},  {"=", {1}, 1, 2},    {"=", {1, 5}, -1, 0}, {">=", {1, 0}, 1, 2},
        {">=", {1, 3}, 1, 4}, {">", {1, 4}, 1, 8}, {">", {2, 1}, -1, 0}, {"<", {1, 2}, 0, 9},
        {"<=", {1, 4}, 1, 4}, {"<", {0, 4}, -1, 0}, {">=", {QStringLiteral("1"), 7}, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + QVariant(c.keys).toStringList().join(',').toStdString());
        ASSERT_EQ(rs.Seek(QLatin1String(c.op), c.keys), err::Ok);
        EXPECT_EQ(rs.NoMatch(), c.tipo < 0);
        if (c.tipo < 0) {
            // After a failed search there is no record to read, and a loop that tests Eof does not
            // start.
            EXPECT_TRUE(rs.Eof());
            continue;
        }
        EXPECT_EQ(rs.Fields(QStringLiteral("TipoInstallazione")).toInt(), c.tipo);
        EXPECT_EQ(rs.Fields(QStringLiteral("ImpulsiRPM")).toInt(), c.imp);
    }
    // After a seek the walk goes on in index order.
    ASSERT_EQ(rs.Seek(QStringLiteral(">="), {1, 0}), err::Ok);
    QList<int> walk;
    // A range is read by seeking its start and testing the key on each step. Here (2,1) ends the
    // walk; Eof is tested first because the group could also be the last in the table.
    while (!rs.Eof() && rs.Fields(QStringLiteral("TipoInstallazione")).toInt() == 1) {
        walk << rs.Fields(QStringLiteral("ImpulsiRPM")).toInt();
        rs.MoveNext();
    }
    EXPECT_EQ(walk, (QList<int>{2, 4, 8}));
    // An unknown operator, or more keys than the index has fields, is an error of the call.
    // NoMatch is not the place to look for it.
    EXPECT_EQ(rs.Seek(QStringLiteral("=="), {1}), err::InvalidArgument);
    EXPECT_EQ(rs.Seek(QStringLiteral("="), {1, 2, 3}), err::InvalidArgument);
}

TEST_F(DaoTest, RecordsetMovesAndChanges) {
    Database db = makeEcu(QStringLiteral("S.MDB"));
    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), rs), err::Ok);
    // An empty table is at both ends at once, and moving in it is an error, not a silent no-op.
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.MoveFirst(), err::NoCurrentRecord);
    EXPECT_EQ(rs.MoveNext(), err::NoCurrentRecord);
    EXPECT_EQ(rs.Edit(), err::NoCurrentRecord);
    EXPECT_EQ(rs.SetField(QStringLiteral("CodiceDE"), QStringLiteral("X")), err::UpdateWithoutEdit);
    EXPECT_EQ(rs.Update(), err::UpdateWithoutEdit);
    QVariant v;
    EXPECT_EQ(rs.GetField(QStringLiteral("CodiceDE"), v), err::NoCurrentRecord);
    // The field name is checked before the position: with no current record, an unknown field is
    // still reported as unknown.
    EXPECT_EQ(rs.GetField(QStringLiteral("Manca"), v), err::ItemNotFound);

    // A primary key cannot be Null.
    ASSERT_EQ(rs.AddNew(), err::Ok);
    // The refused Update keeps the AddNew open. The key is set next in the same new record and the
    // second Update succeeds, so a caller can correct a value without starting again.
    EXPECT_EQ(rs.Update(), err::NullInKey);
    ASSERT_EQ(rs.SetField(QStringLiteral("CodiceDE"), QStringLiteral("B")), err::Ok);
    EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("B"));  // the edited value
    ASSERT_EQ(rs.Update(), err::Ok);
    EXPECT_TRUE(rs.Eof());  // the current record stays where it was
    addEcu(db, QStringLiteral("A"), 4, true);
    addEcu(db, QStringLiteral("C"), 4, true);

    // Choosing an index also moves to its first record: rs was at the end, and below it stands on
    // A. The records added through other recordsets are seen as well.
    ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_CODICE")), err::Ok);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("A"));
    ASSERT_EQ(rs.AddNew(), err::Ok);
    // "0" sorts before A, yet A stays current after the Update. LastModified is the way to reach
    // the record just added.
    rs.SetField(QStringLiteral("CodiceDE"), QStringLiteral("0"));
    ASSERT_EQ(rs.Update(), err::Ok);
    EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("A"));
    ASSERT_EQ(rs.SetBookmark(rs.LastModified()), err::Ok);
    EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("0"));

    // An edited key moves the record; it stays current.
    ASSERT_EQ(rs.Edit(), err::Ok);
    // The key goes from the first place in the index to the last. The record is followed to its
    // new place, which is why one MoveNext reaches the end.
    rs.SetField(QStringLiteral("CodiceDE"), QStringLiteral("Z"));
    ASSERT_EQ(rs.Update(), err::Ok);
    EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("Z"));
    // Stepping from the last record to the end still succeeds; only a further step from there is
    // an error.
    EXPECT_EQ(rs.MoveNext(), err::Ok);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.MoveNext(), err::NoCurrentRecord);

    // Delete: no current record until the next move, which finds the next one.
    ASSERT_EQ(rs.Seek(QStringLiteral("="), {QStringLiteral("b")}), err::Ok);
    ASSERT_EQ(rs.Delete(), err::Ok);
    EXPECT_EQ(rs.GetField(QStringLiteral("CodiceDE"), v), err::RecordDeleted);
    EXPECT_EQ(rs.Delete(), err::RecordDeleted);
    // The place of the deleted record is remembered, so the move goes to C and does not skip it.
    // Delete followed by MoveNext can therefore run in a loop.
    ASSERT_EQ(rs.MoveNext(), err::Ok);
    EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("C"));
    ASSERT_EQ(rs.MovePrevious(), err::Ok);
    EXPECT_EQ(rs.Fields(QStringLiteral("CodiceDE")).toString(), QStringLiteral("A"));
    ASSERT_EQ(rs.MovePrevious(), err::Ok);
    EXPECT_TRUE(rs.Bof());
    // A, C and Z: the record first added as "0" is the one now called Z.
    EXPECT_EQ(rs.RecordCount(), 3);

    // Closing the database closes its recordsets.
    ASSERT_EQ(db.Close(), err::Ok);
    // The recordset notices the Close of its database by itself; its own Close then only reports
    // that it is already closed.
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(rs.MoveFirst(), err::ObjectClosed);
    EXPECT_EQ(rs.Close(), err::ObjectClosed);
}

TEST_F(DaoTest, ATransactionReachesTheFileWholeAtItsCommitOrNotAtAll) {
    const QString file = path(QStringLiteral("S.MDB"));
    Database db = makeEcu(QStringLiteral("S.MDB"));
    // Without an open transaction both calls are errors, so each needs its own BeginTrans before
    // it.
    EXPECT_EQ(db.CommitTrans(), err::NoTransaction);
    EXPECT_EQ(db.Rollback(), err::NoTransaction);

    // Until the commit another handle on the file sees nothing of it.
    ASSERT_EQ(db.BeginTrans(), err::Ok);
    addEcu(db, QStringLiteral("A"), 4, true);
    addEcu(db, QStringLiteral("B"), 6, false);
    // A second handle of the same program, opened for shared use, stands for any other reader of
    // the file. It must count 0 while db already counts its own 2.
    Database other;
    ASSERT_EQ(OpenDatabase(file, 0, false, kConnect, other), err::Ok);
    EXPECT_EQ(count(other, QStringLiteral("ECU")), 0);
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 2);
    ASSERT_EQ(db.CommitTrans(), err::Ok);
    EXPECT_EQ(db.TransactionLevel(), 0);
    EXPECT_EQ(count(other, QStringLiteral("ECU")), 2);
    other.Close();

    // Nested: an inner commit is undone with the outer transaction, an inner
    // rollback undoes only its own changes; schema changes go the same way.
    ASSERT_EQ(db.BeginTrans(), err::Ok);
    addEcu(db, QStringLiteral("C"), 4, true);
    ASSERT_EQ(db.BeginTrans(), err::Ok);
    EXPECT_EQ(db.TransactionLevel(), 2);
    addEcu(db, QStringLiteral("D"), 4, true);
    TableDef t(QStringLiteral("NUOVA"));
    ASSERT_EQ(t.AppendField({QStringLiteral("X"), FieldType::Long}), err::Ok);
    ASSERT_EQ(db.AppendTableDef(t), err::Ok);
    // Takes back D and the table NUOVA, both from level 2, and keeps C from level 1: A, B and C
    // make 3.
    ASSERT_EQ(db.Rollback(), err::Ok);
    EXPECT_FALSE(db.HasTable(QStringLiteral("NUOVA")));
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 3);
    ASSERT_EQ(db.BeginTrans(), err::Ok);
    addEcu(db, QStringLiteral("E"), 4, true);
    // The inner commit only hands E over to the outer transaction, making 4. The outer rollback
    // below takes C and E away and leaves the 2 that were committed before.
    ASSERT_EQ(db.CommitTrans(), err::Ok);
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 4);
    ASSERT_EQ(db.Rollback(), err::Ok);
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 2);

    // Closing with a transaction open rolls it back.
    ASSERT_EQ(db.BeginTrans(), err::Ok);
    ASSERT_EQ(db.Execute(QStringLiteral("DELETE FROM ECU")), err::Ok);
    ASSERT_EQ(db.Close(), err::Ok);
    // A closed handle reports level 0 and takes no new transaction.
    EXPECT_EQ(db.BeginTrans(), err::ObjectClosed);
    EXPECT_EQ(db.TransactionLevel(), 0);
    ASSERT_EQ(OpenDatabase(file, 0, false, kConnect, db), err::Ok);
    // The DELETE was never committed, so both rows are back when the file is opened again.
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 2);
    EXPECT_EQ(db.TransactionLevel(), 0);
}

TEST_F(DaoTest, ARollbackLeavesTheRecordsetsOnWhatIsStillThere) {
    Database db = makeEcu(QStringLiteral("S.MDB"));
    // The gaps in the sequence leave room for B and D, which will exist only inside a transaction.
    for (const char* c : {"A", "C", "E"}) addEcu(db, QLatin1String(c), 4, true);
    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), rs), err::Ok);
    ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_CODICE")), err::Ok);
    const QString codice = QStringLiteral("CodiceDE");

    // An edit undone: the record stays current and reads its old values.
    ASSERT_EQ(rs.Seek(QStringLiteral("="), {QStringLiteral("C")}), err::Ok);
    ASSERT_EQ(db.BeginTrans(), err::Ok);
    ASSERT_EQ(rs.Edit(), err::Ok);
    ASSERT_EQ(rs.SetField(QStringLiteral("N_Cilindri"), 8), err::Ok);
    ASSERT_EQ(rs.Update(), err::Ok);
    // Inside the transaction the recordset reads its own change. After the rollback the same
    // position must give the stored 4 again without a new Seek, so no old copy of the record may
    // be kept.
    EXPECT_EQ(rs.Fields(QStringLiteral("N_Cilindri")).toInt(), 8);
    ASSERT_EQ(db.Rollback(), err::Ok);
    EXPECT_EQ(rs.Fields(codice).toString(), QStringLiteral("C"));
    EXPECT_EQ(rs.Fields(QStringLiteral("N_Cilindri")).toInt(), 4);

    // Records added and deleted in it: gone and back again; a current record
    // that is gone is no longer current and the next move finds its successor.
    ASSERT_EQ(db.BeginTrans(), err::Ok);
    for (const char* c : {"B", "D"}) addEcu(db, QLatin1String(c), 4, true);
    ASSERT_EQ(db.Execute(QStringLiteral("DELETE FROM ECU WHERE CodiceDE = 'E'")), err::Ok);
    Recordset in;
    ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), in), err::Ok);
    ASSERT_EQ(in.SetIndex(QStringLiteral("PER_CODICE")), err::Ok);
    // A, B, C and D: the two added records count, the deleted E does not.
    EXPECT_EQ(in.RecordCount(), 4);
    // The hardest case for a rollback: the current record exists only in the transaction, and a
    // new record is open on top of it.
    ASSERT_EQ(in.Seek(QStringLiteral("="), {QStringLiteral("B")}), err::Ok);
    ASSERT_EQ(in.AddNew(), err::Ok);
    ASSERT_EQ(db.Rollback(), err::Ok);
    EXPECT_EQ(in.RecordCount(), 3);
    QVariant v;
    // The code is the same as after a Delete, so callers need to deal with only one way of losing
    // the current record.
    EXPECT_EQ(in.GetField(codice, v), err::RecordDeleted);
    EXPECT_EQ(in.Update(), err::UpdateWithoutEdit);  // the AddNew went with it
    // B is gone, but its key still marks the place, so the next record in index order is C. E
    // follows, back from its deletion.
    ASSERT_EQ(in.MoveNext(), err::Ok);
    EXPECT_EQ(in.Fields(codice).toString(), QStringLiteral("C"));
    ASSERT_EQ(in.MoveNext(), err::Ok);
    EXPECT_EQ(in.Fields(codice).toString(), QStringLiteral("E"));
    // rs was not touched during the second transaction and did not lose its record.
    EXPECT_EQ(rs.Fields(codice).toString(), QStringLiteral("C"));
}

TEST_F(DaoTest, QueriesTakeValuesOnlyAsParameters) {
    Database db = makeEcu(QStringLiteral("S.MDB"));
    addEcu(db, QStringLiteral("A"), 4, true);
    addEcu(db, QStringLiteral("B"), 6, false);
    addEcu(db, QStringLiteral("C"), 8, true);

    Recordset q;
    // The bound true has to match the way a yes is stored, which reads back as -1. A and C
    // qualify; the descending order puts C first, with 8 x 2 = 16 in the computed column.
    ASSERT_EQ(db.OpenQuery(QStringLiteral("SELECT CodiceDE, N_Cilindri * 2 AS Doppio FROM ECU WHERE Lambda1 = ? ORDER BY CodiceDE DESC"),
                           {true}, q),
              err::Ok);
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.Fields(QStringLiteral("codicede")).toString(), QStringLiteral("C"));
    EXPECT_EQ(q.Fields(QStringLiteral("DOPPIO")).toInt(), 16);
    ASSERT_EQ(q.MoveNext(), err::Ok);
    EXPECT_EQ(q.Fields(0).toString(), QStringLiteral("A"));
    // A query result cannot be changed and has no indexes; its order comes from ORDER BY alone.
    EXPECT_EQ(q.AddNew(), err::ReadOnly);
    EXPECT_EQ(q.SetIndex(QStringLiteral("PER_CODICE")), err::NotSupported);

    // The three mistakes have separate codes: a ? without its value, a table that does not exist,
    // and text that is not SQL.
    EXPECT_EQ(db.OpenQuery(QStringLiteral("SELECT * FROM ECU WHERE CodiceDE = ?"), {}, q), err::TooFewParameters);
    EXPECT_EQ(db.OpenQuery(QStringLiteral("SELECT * FROM NESSUNA"), {}, q), err::InputTableNotFound);
    EXPECT_EQ(db.OpenQuery(QStringLiteral("SELEC * FROM ECU"), {}, q), err::SyntaxError);
    // One call takes one statement. The text is refused as a whole before its first part runs: A
    // is still among the rows counted at the end.
    EXPECT_EQ(db.Execute(QStringLiteral("DELETE FROM ECU WHERE CodiceDE = ?; DROP TABLE ECU"), {QStringLiteral("A")}),
              err::SyntaxError);
    // A closing semicolon with a blank after it is no second statement, and deleting no rows is
    // not an error.
    EXPECT_EQ(db.Execute(QStringLiteral("DELETE FROM ECU WHERE CodiceDE = ?; "), {QStringLiteral("Z")}), err::Ok);

    // A hostile value stays a value.
    int n = -1;
    // n starts at -1 so that the 0 shows the number was really written. Had the quotes in the
    // value become part of the SQL, the condition would have been true for every row.
    ASSERT_EQ(db.Execute(QStringLiteral("UPDATE ECU SET N_Cilindri = ? WHERE CodiceDE = ?"),
                         {3, QStringLiteral("A' OR '1'='1")}, &n),
              err::Ok);
    EXPECT_EQ(n, 0);
    // The small "b" matches B here too, which leaves A and C.
    ASSERT_EQ(db.Execute(QStringLiteral("DELETE FROM ECU WHERE CodiceDE = ?"), {QStringLiteral("b")}, &n), err::Ok);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 2);
}

TEST_F(DaoTest, ExclusiveOpenKeepsOtherProgramsOut) {
    Database db = makeEcu(QStringLiteral("S.MDB"));
    db.Close();
    const QString file = path(QStringLiteral("S.MDB"));

    // Another program holds the file.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A lock made with flock belongs to the opened file, not to the process, so this separate open
    // conflicts with the library just as another program's would. LOCK_NB makes a refused lock
    // return at once instead of waiting.
    ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
    // The second argument decides: 2 asks for the file exclusively and fails even against a shared
    // lock, while 0 goes along with it.
    EXPECT_EQ(OpenDatabase(file, 2, false, kConnect, db), err::InUse);
    ASSERT_EQ(OpenDatabase(file, 0, false, kConnect, db), err::Ok);  // shared use is allowed
    db.Close();
    ::close(fd);

    // This program's own handles share the file; others are kept out.
    ASSERT_EQ(OpenDatabase(file, 2, false, kConnect, db), err::Ok);
    Database second;
    // The exclusive hold is one for the whole program, so a second exclusive open here succeeds,
    // and what one handle writes the other sees.
    ASSERT_EQ(OpenDatabase(file, 2, false, kConnect, second), err::Ok);
    addEcu(second, QStringLiteral("X"), 4, true);
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 1);
    const int other = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
    db.Close();
    // The hold lasts until the last of the program's handles is closed. If the first Close
    // released it, others could get in while second is still working.
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
    second.Close();
    EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
    ::close(other);

    // Read-only: reads work, changes are refused.
    ASSERT_EQ(OpenDatabase(file, 0, true, kConnect, db), err::Ok);
    EXPECT_EQ(count(db, QStringLiteral("ECU")), 1);
    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), rs), err::Ok);
    // The refusal comes already at AddNew, before any value is set. SQL and changes to the table's
    // structure are refused with the same code.
    EXPECT_EQ(rs.AddNew(), err::ReadOnly);
    EXPECT_EQ(db.Execute(QStringLiteral("DELETE FROM ECU")), err::ReadOnly);
    TableDef t;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("ECU"), t), err::Ok);
    EXPECT_EQ(t.AppendField({QStringLiteral("VSR"), FieldType::Boolean}), err::ReadOnly);
}
