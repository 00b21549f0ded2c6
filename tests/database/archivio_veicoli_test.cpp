// The vehicle archive: made, kept, completed and repaired on opening, a file
// of another engine left alone, seeks blind to case and padding, and the walk
// of the cards by the beginning of make and model.
#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include "database/ArchivioVeicoli.h"
#include "base/Stato.h"
#include "database/Stato.h"
#include "platform/dao/Dao.h"
#include "support/base/ProgramFolder.h"

namespace cadrix::test {
namespace {

// Checks the vehicle archive on real files in a fresh program folder: how opening it creates,
// completes or repairs the file, and how the list of cards is found. Apro opens the archive
// through the program's function and then fills the global TabellaDati, which Scheda needs to add
// cards. Righe turns the fixed-width list lines into short make/model texts for comparison. Tests
// that alter the file from outside do so while the archive is closed, then open it to see what the
// program makes of it.
class Archivio : public ProgramFolderTest {
protected:
    // Runs before the base class is destroyed, so the global handles are closed while the folder's
    // object still exists, even when an ASSERT ended the test early.
    ~Archivio() override { ChiudoArchivioVeicoli(); }
    QString File() const { return folder.path() + QStringLiteral("/ARCHIVI/ARCHDATI.MDB"); }
    bool Apro() {
        const bool ok = AproArchivioVeicoli(CartellaApplicazione, QLatin1String(kArchivioVeicoli));
        if (ok) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that gives a bool.
            EXPECT_EQ(DatabaseArchivio.OpenTable(QStringLiteral("DATI"), TabellaDati), dao::err::Ok);
        }
        return ok;
    }
    void Scheda(const QVariant& marca, const QVariant& modello, const QString& file, const QString& note = QString()) {
        ASSERT_EQ(TabellaDati.AddNew(), dao::err::Ok);
        TabellaDati.SetField(QStringLiteral("MARCA"), marca);
        TabellaDati.SetField(QStringLiteral("MODELLO"), modello);
        TabellaDati.SetField(QStringLiteral("FILE"), file);
        if (!note.isEmpty()) TabellaDati.SetField(QStringLiteral("NOTE"), note);
        ASSERT_EQ(TabellaDati.Update(), dao::err::Ok);
    }
    static QStringList Righe(const std::vector<VoceArchivio>& v) {
        QStringList r;
        // The make takes the first 50 characters and the model the rest; ABCO and PALA, each
        // padded, come out as ABCO/PALA.
        for (const VoceArchivio& e : v) r << e.Riga.left(50).trimmed() + '/' + e.Riga.mid(50).trimmed();
        return r;
    }
};

TEST_F(Archivio, MadeWithItsTableAndIndexesThenKept) {
    ASSERT_FALSE(QFileInfo::exists(folder.path() + "/ARCHIVI"));
    ASSERT_TRUE(Apro());
    EXPECT_TRUE(QFileInfo::exists(File()));
    dao::TableDef dati;
    ASSERT_EQ(DatabaseArchivio.GetTableDef(QStringLiteral("DATI"), dati), dao::err::Ok);
    ASSERT_EQ(dati.Fields().size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dati.Fields()[size_t(i)].Name, QLatin1String(kCampiScheda[i]));
    EXPECT_EQ(dati.FindField(QStringLiteral("MARCA"))->Size, 50);
    EXPECT_EQ(dati.FindField(QStringLiteral("FILE"))->Size, 10);
    EXPECT_EQ(dati.FindField(QStringLiteral("NOTE"))->Type, dao::FieldType::Memo);
    ASSERT_NE(dati.FindIndex(QStringLiteral("PER_FILE")), nullptr);
    EXPECT_TRUE(dati.FindIndex(QStringLiteral("PER_FILE"))->Primary);
    ASSERT_NE(dati.FindIndex(QStringLiteral("PER_MARCAMOD")), nullptr);
    EXPECT_EQ(TabellaDati.RecordCount(), 0);
    Scheda(QStringLiteral("Abco").leftJustified(50), QStringLiteral("Pala").leftJustified(50), QStringLiteral("AB12"));
    ChiudoArchivioVeicoli();
    // Opened again (read-only on disk meanwhile): the card is there.
    QFile::setPermissions(File(), QFile::ReadOwner);
    // Opening has to lift the read-only permission first, or the handle could not be writable as
    // the next line expects.
    ASSERT_TRUE(Apro());
    EXPECT_FALSE(DatabaseArchivio.IsReadOnly());
    EXPECT_EQ(TabellaDati.RecordCount(), 1);
    // Seeks ignore case and trailing blanks.
    ASSERT_EQ(TabellaDati.SetIndex(QStringLiteral("PER_FILE")), dao::err::Ok);
    // The key follows the index's field order, make, model, file; the padded ABCO and the unpadded
    // pala must both match the padded stored texts.
    ASSERT_EQ(TabellaDati.Seek(QStringLiteral("="), {QStringLiteral("ABCO").leftJustified(50), QStringLiteral("pala"),
                                                    QStringLiteral("AB12")}),
              dao::err::Ok);
    EXPECT_FALSE(TabellaDati.NoMatch());
}

TEST_F(Archivio, AMissingIndexIsAddedAndADamagedFileRepaired) {
    {
        dao::Database db;
        QFile::remove(File());
        ASSERT_TRUE(QDir().mkpath(folder.path() + "/ARCHIVI"));
        ASSERT_EQ(dao::CreateDatabase(File(), QString(), 0, db), dao::err::Ok);
        dao::TableDef t(QStringLiteral("DATI"));
        for (const char* c : kCampiScheda) t.AppendField({QLatin1String(c), dao::FieldType::Text, 50});
        // Only the primary index is made, so PER_MARCAMOD is what the next opening has to add.
        t.AppendIndex({QStringLiteral("PER_FILE"), {QStringLiteral("MARCA"), QStringLiteral("MODELLO"), QStringLiteral("FILE")}, true, true});
        ASSERT_EQ(db.AppendTableDef(t), dao::err::Ok);
        db.Close();
    }
    ASSERT_TRUE(Apro());
    dao::TableDef dati;
    ASSERT_EQ(DatabaseArchivio.GetTableDef(QStringLiteral("DATI"), dati), dao::err::Ok);
    EXPECT_NE(dati.FindIndex(QStringLiteral("PER_MARCAMOD")), nullptr);
    for (int i = 0; i < 120; ++i) Scheda(QStringLiteral("M%1").arg(i), QStringLiteral("X"), QStringLiteral("F%1").arg(i));
    dao::Recordset q;
    // The stored index name is matched by a part of it, and rootpage gives the page where its tree
    // begins.
    ASSERT_EQ(DatabaseArchivio.OpenQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND name LIKE '%PER_MARCAMOD%'"), {}, q),
              dao::err::Ok);
    const int pagina = q.Fields(0).toInt();
    q.Close();
    ChiudoArchivioVeicoli();
    {
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray testa = f.read(18);
        // SQLite keeps its page size big-endian in bytes 16 and 17 of the header: 0x10 0x00 means
        // 4096, and the value 1 stands for 65536.
        const int dimensione = (uchar(testa[16]) << 8 | uchar(testa[17])) == 1 ? 65536 : (uchar(testa[16]) << 8 | uchar(testa[17]));
        ASSERT_GT(pagina, 1);
        // Page numbers start at 1. Only a page of an index is overwritten, so the table's pages
        // still hold all 120 cards for the repair.
        ASSERT_TRUE(f.seek(qint64(pagina - 1) * dimensione));
        f.write(QByteArray(16, '\x33'));
    }
    dao::Database prova;
    // Proves that the damage is seen before the program's own opening is asked to deal with it.
    ASSERT_EQ(dao::OpenDatabase(File(), 1, false, QString(), prova), dao::err::Damaged);
    ASSERT_TRUE(Apro());
    EXPECT_EQ(TabellaDati.RecordCount(), 120);
}

TEST_F(Archivio, AFileOfAnotherEngineIsLeftAlone) {
    QDir().mkpath(folder.path() + "/ARCHIVI");
    // Zeros with just the Jet signature at byte 4: enough to be known as foreign, and the file
    // must come back byte for byte.
    QByteArray straniero(4096, '\0');
    straniero.replace(4, 15, "Standard Jet DB");
    folder.write(QStringLiteral("ARCHIVI/ARCHDATI.MDB"), straniero);
    EXPECT_FALSE(AproArchivioVeicoli(CartellaApplicazione, QLatin1String(kArchivioVeicoli)));
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), straniero);
    ChiudoArchivioVeicoli();
}

TEST_F(Archivio, TheWalkStopsAtTheFirstCardThatDoesNotBeginAsTyped) {
    ASSERT_TRUE(Apro());
    Scheda(QStringLiteral("ABCO"), QStringLiteral("PALA"), QStringLiteral("A1"));
    Scheda(QStringLiteral("abco"), QStringLiteral("PERO"), QStringLiteral("A2"));
    Scheda(QStringLiteral("ABCO"), QStringLiteral("TANO"), QStringLiteral("A3"));
    Scheda(QStringLiteral("ABRIL"), QStringLiteral("PICO"), QStringLiteral("A4"));
    Scheda(QStringLiteral("Fiat"), QStringLiteral("Uno"), QStringLiteral("F1"));
    struct Caso {
        const char *marca, *modello;
        QStringList attese;
    };
    // AB with P ends at ABCO/TANO, so ABRIL/PICO is not reached although it would fit. With no
    // make the walk begins at ABCO/PALA, whose model does not begin with PICO, and the list is
    // empty. The make is shown in capitals, the model as stored.
    const Caso casi[] = {
        {"AB", "P", {"ABCO/PALA", "ABCO/PERO"}},
        {"  ab ", "", {"ABCO/PALA", "ABCO/PERO", "ABCO/TANO", "ABRIL/PICO"}},
        {"f", "", {"FIAT/Uno"}},
        {"", "PICO", {}},
        {"", "", {"ABCO/PALA", "ABCO/PERO", "ABCO/TANO", "ABRIL/PICO", "FIAT/Uno"}},
        {"Z", "", {}},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Righe(ElencoArchivio(QLatin1String(c.marca), QLatin1String(c.modello))), c.attese) << c.marca << '/' << c.modello;
    const auto tutte = ElencoArchivio(QString(), QString());
    ASSERT_EQ(tutte.size(), 5u);
    EXPECT_EQ(tutte[1].Riga.size(), 100);
    EXPECT_EQ(tutte[1].File, "A2");
    // A card added before them takes the seek: nothing is listed.
    Scheda(QStringLiteral("ABCO"), QStringLiteral("ALTO"), QStringLiteral("A0"));
    EXPECT_TRUE(ElencoArchivio(QStringLiteral("AB"), QStringLiteral("P")).empty());
}

TEST(SchedaVeicolo, TheCardsCharacters) {
    for (const char* buono : {"Abc 12", "(X)-_[Y]", " a "}) EXPECT_TRUE(NomeScheda(QLatin1String(buono))) << buono;
    // A name needs at least one character that is not a blank; dots, slashes and accented letters
    // are refused.
    for (const QString& cattivo : {QString(), QStringLiteral("   "), QStringLiteral(".."), QStringLiteral("a/b"),
                                   QStringLiteral("a\\b"), QStringLiteral("caf\u00e9"), QStringLiteral("a.b")})
        EXPECT_FALSE(NomeScheda(cattivo)) << cattivo.toStdString();
}

}  // namespace
}  // namespace cadrix::test
