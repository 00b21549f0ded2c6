#include "platform/system/Testo1252.h"

#include "platform/system/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace cadrix::system {
namespace {

QByteArray contenuto(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Testo1252, CodePageBothWaysAndQuestionMarkOutside) {
    const QString t = QString::fromUtf8("a\xC3\xA8\xE2\x82\xAC\xC5\x93");  // a è € œ
    EXPECT_EQ(ToWindows1252(t), QByteArray("a\xE8\x80\x9C"));
    EXPECT_EQ(FromWindows1252(QByteArray("a\xE8\x80\x9C")), t);
    EXPECT_EQ(ToWindows1252(QString::fromUtf8("x\xE2\x86\x92y")), QByteArray("x?y"));  // →
    EXPECT_FALSE(ToWindows1252Exact(QString::fromUtf8("\xE2\x86\x92")).has_value());
    EXPECT_EQ(FromWindows1252(QByteArray("\x81")), QString(QChar(0x81)));
}

TEST(Testo1252, AppendsOrWritesAnewWithCrLfAndKeepsTheFileOnFailure) {
    QTemporaryDir d;
    const QString p = d.filePath("REPORT.CSV");
    ASSERT_TRUE(WriteLinesWindows1252(p, {"a;b"}, true));  // created
    ASSERT_TRUE(WriteLinesWindows1252(p, {QString::fromUtf8("\xC3\xA8"), ""}, true));
    EXPECT_EQ(contenuto(p), QByteArray("a;b\r\n\xE8\r\n\r\n"));
    ASSERT_TRUE(WriteLinesWindows1252(p, {"new"}, false));
    EXPECT_EQ(contenuto(p), QByteArray("new\r\n"));
    EXPECT_FALSE(QFileInfo::exists(p + ".PART"));

    // A folder that is not there: nothing written, nothing left behind.
    const QString manca = d.filePath("NO/REPORT.CSV");
    EXPECT_FALSE(WriteLinesWindows1252(manca, {"x"}, true));
    EXPECT_FALSE(WriteLinesWindows1252(manca, {"x"}, false));
    EXPECT_FALSE(QFileInfo::exists(manca));
}

TEST(Testo1252, AnAppendTheDiskCutsShortLeavesTheLinesBeforeAndSaysWhy) {
    QTemporaryDir d;
    const QString p = d.filePath("REC.ACQ");
    int e = -1;
    ASSERT_TRUE(WriteLinesWindows1252(p, {"h1", "h2"}, true, &e));
    EXPECT_EQ(e, 0);
    // Half of the next lines reach the disk, then it is full.
    SimulateAppendFailures(2, ENOSPC);
    ASSERT_TRUE(WriteLinesWindows1252(p, {"l1"}, true, &e));
    EXPECT_FALSE(WriteLinesWindows1252(p, {"l2", "l3"}, true, &e));
    SimulateAppendFailures(0, 0);
    EXPECT_EQ(e, ENOSPC);
    EXPECT_EQ(contenuto(p), QByteArray("h1\r\nh2\r\nl1\r\n"));
    // Told as a full disk even with space left after the cut.
    EXPECT_EQ(FileErrorNumber(e, p, true), 61);
    EXPECT_EQ(FileErrorNumber(0, d.filePath("NO/REC.ACQ"), true), 76);
    // A file the failed append made is gone again.
    SimulateAppendFailures(1, ENOSPC);
    EXPECT_FALSE(WriteLinesWindows1252(d.filePath("NEW.ACQ"), {"x"}, true, &e));
    SimulateAppendFailures(0, 0);
    EXPECT_FALSE(QFileInfo::exists(d.filePath("NEW.ACQ")));
    EXPECT_TRUE(WriteLinesWindows1252(p, {"l4"}, true, &e));
}

}  // namespace
}  // namespace cadrix::system
