// Single files: copy, delete past read-only, the file-error numbers and the
// case-blind containment test of resolved paths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/system/Files.h"

namespace cadrix::system {
namespace {

// Makes the parent folders first, since QFile::open creates the file but not the folder it goes
// in. A failed ASSERT_TRUE returns from this helper only; the test that called it goes on.
void scrivo(const QString& p, const QByteArray& b) {
    QDir().mkpath(p.left(p.lastIndexOf('/')));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

TEST(FileSingoli, CopyReplacesAndDeleteClearsReadOnly) {
    QTemporaryDir d;
    const QString a = d.filePath("A.ACQ"), b = d.filePath("B.ACQ");
    scrivo(a, "uno");
    scrivo(b, "vecchio");
    // The target is read-only when the copy starts, so the copy must get past that as well as
    // replace "vecchio".
    QFile::setPermissions(b, QFile::ReadOwner);
    EXPECT_TRUE(CopyOneFile(a, b));
    QFile f(b);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "uno");
    EXPECT_FALSE(CopyOneFile(d.filePath("NONE.ACQ"), b));
    EXPECT_FALSE(CopyOneFile(a, a));  // never over itself
    QFile::setPermissions(a, QFile::ReadOwner);
    EXPECT_TRUE(DeleteOneFile(d.filePath("a.acq")));  // found without regard to case
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(DeleteOneFile(d.path()));  // not a file
}

TEST(FileSingoli, ErrorNumbers) {
    QTemporaryDir d;
    scrivo(d.filePath("X/F.ACQ"), "x");
    EXPECT_EQ(FileErrorNumber(d.filePath("X/NONE.ACQ"), false), 53);
    EXPECT_EQ(FileErrorNumber(d.filePath("NONE/F.ACQ"), true), 76);
    // A missing folder gives 76 with either flag; 53 above needs the folder X to be there and only
    // the file to be missing.
    EXPECT_EQ(FileErrorNumber(d.filePath("NONE/F.ACQ"), false), 76);
    EXPECT_EQ(FileErrorNumber(d.filePath("X"), true), 75);
}

TEST(FileSingoli, InsideAFolderWhateverTheCaseAndTheDots) {
    QTemporaryDir d;
    const QString base = d.path() + "/ARCHIVI/DIR_DATI";
    QDir().mkpath(base + "/Abco/Pala");
    QDir().mkpath(d.path() + "/FUORI");
    // By its text a path through LINK lies under the base, but resolved it lands in FUORI, beside
    // ARCHIVI.
    QFile::link(d.path() + "/FUORI", base + "/LINK");
    struct Caso {
        QString percorso;
        bool dentro, dentroOUguale;
    };
    // The fifth row climbs out: Abco/.. is DIR_DATI again and the next .. is ARCHIVI, so X.ACQ
    // lies outside. In the seventh, DIR_DATIX merely begins with the same letters as the base.
    const Caso casi[] = {
        {base + "/Abco/Pala/A.ACQ", true, true},
        {d.path() + "/archivi/dir_dati/ABCO/PALA/new/B.ACQ", true, true},
        {base, false, true},
        {d.path() + "/archivi/Dir_Dati/", false, true},
        {base + "/Abco/../../X.ACQ", false, false},
        {base + "/../DIR_DATI2/X.ACQ", false, false},
        {base + "X/A.ACQ", false, false},
        {base + "/LINK/A.ACQ", false, false},  // a link leading out
        {QStringLiteral("/etc/passwd"), false, false},
        {QString(), false, false},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(PathInside(c.percorso, base), c.dentro) << c.percorso.toStdString();
        // The base is passed in lower case here, so its own spelling must not matter either.
        EXPECT_EQ(PathAtOrInside(c.percorso, base.toLower()), c.dentroOUguale) << c.percorso.toStdString();
    }
}

}  // namespace
}  // namespace cadrix::system
