// The copy written beside its target and renamed over it, and the folder
// walk that leaves symbolic links out.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/system/Files.h"
#include "support/File.h"

namespace cadrix::system {
namespace {

void scrivoAccanto(const QString& p, const QByteArray& b) {
    QDir().mkpath(QFileInfo(p).absolutePath());
    test::ScrivoFile(p, b);
}

QByteArray leggoAccanto(const QString& p) { return test::LeggoFile(p); }

TEST(CopiaAccanto, KeepsTheSourceTimeAndMakesTheCopyWritable) {
    QTemporaryDir d;
    const QString a = d.filePath("a/UNO.FSR"), b = d.filePath("b/UNO.FSR");
    scrivoAccanto(a, "nuovo");
    scrivoAccanto(b, "vecchio");
    const QDateTime quando(QDate(2020, 3, 4), QTime(5, 6, 7));
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    QFile::setPermissions(a, QFile::ReadOwner);
    QFile::setPermissions(b, QFile::ReadOwner);
    ASSERT_TRUE(CopyKeepingTime(a, b));
    EXPECT_EQ(leggoAccanto(b), "nuovo");
    EXPECT_EQ(QFileInfo(b).lastModified(), quando);
    EXPECT_TRUE(QFile::permissions(b) & QFile::WriteOwner);
    EXPECT_FALSE(QFileInfo::exists(PartPath(b)));
    EXPECT_FALSE(CopyKeepingTime(a, a));  // onto itself
    EXPECT_EQ(leggoAccanto(a), "nuovo");
}

// Both times go on the copy, and the modification time is read back: a
// driver that drops it while answering success is told apart.
TEST(CopiaAccanto, SetsBothTimesAndSaysWhenTheTimeDidNotHold) {
    QTemporaryDir d;
    const QString a = d.filePath("UNO.FSR"), b = d.filePath("dest/UNO.FSR");
    scrivoAccanto(a, "nuovo");
    scrivoAccanto(b, "vecchio");
    const QDateTime letto(QDate(2021, 1, 2), QTime(3, 4, 5)), scritto(QDate(2020, 3, 4), QTime(5, 6, 7));
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(letto, QFileDevice::FileAccessTime));
        ASSERT_TRUE(f.setFileTime(scritto, QFileDevice::FileModificationTime));
    }
    QString perche;
    bool tenuto = false;
    ASSERT_TRUE(CopyKeepingTime(a, b, &perche, &tenuto)) << perche.toStdString();
    EXPECT_TRUE(tenuto);
    EXPECT_EQ(perche, "");
    EXPECT_EQ(QFileInfo(b).lastModified(), scritto);
    EXPECT_EQ(QFileInfo(b).lastRead(), letto);

    SimulateTimeNotKept(true);
    const bool copiato = CopyKeepingTime(a, b, &perche, &tenuto);
    SimulateTimeNotKept(false);
    EXPECT_TRUE(copiato);
    EXPECT_FALSE(tenuto);
    EXPECT_EQ(leggoAccanto(b), "nuovo");
    EXPECT_NE(QFileInfo(b).lastModified(), scritto);
}

TEST(CopiaAccanto, AFailedCopyKeepsTheOldFile) {
    QTemporaryDir d;
    const QString a = d.filePath("UNO.FSR"), b = d.filePath("dest/UNO.FSR");
    scrivoAccanto(a, "nuovo");
    scrivoAccanto(b, "vecchio");
    // The part's place taken by a folder: the copy cannot be written.
    ASSERT_TRUE(QDir().mkpath(PartPath(b)));
    EXPECT_FALSE(CopyKeepingTime(a, b));
    EXPECT_EQ(leggoAccanto(b), "vecchio");
    EXPECT_FALSE(CopyKeepingTime(d.filePath("MISSING.FSR"), b));
    EXPECT_EQ(leggoAccanto(b), "vecchio");
    // No folder for the target at all.
    EXPECT_FALSE(CopyKeepingTime(a, d.filePath("none/UNO.FSR")));
    EXPECT_FALSE(QFileInfo::exists(d.filePath("none")));
}

TEST(CopiaAccanto, SubFoldersWithoutLinks) {
    QTemporaryDir d;
    ASSERT_TRUE(QDir().mkpath(d.filePath("r/b")));
    ASSERT_TRUE(QDir().mkpath(d.filePath("r/A")));
    ASSERT_TRUE(QFile::link(d.filePath("r"), d.filePath("r/giro")));  // a loop
    scrivoAccanto(d.filePath("r/file"), "x");
    EXPECT_EQ(RealSubFolders(d.filePath("r")), (QStringList{"A", "b"}));
    // Hidden folders on request only.
    ASSERT_TRUE(QDir().mkpath(d.filePath("r/.nascosta")));
    EXPECT_EQ(RealSubFolders(d.filePath("r")), (QStringList{"A", "b"}));
    EXPECT_EQ(RealSubFolders(d.filePath("r"), true), (QStringList{".nascosta", "A", "b"}));
}

}  // namespace
}  // namespace cadrix::system
