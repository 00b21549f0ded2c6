// Fixed-length record files and replacing a file by one written beside it.
#include "platform/system/Files.h"
#include "platform/system/RecordFile.h"

#include <gtest/gtest.h>

#include "support/File.h"

#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace cadrix;
using system::RecordFile;

namespace {

void write(const QString& path, const QByteArray& bytes) { test::ScrivoFile(path, bytes); }
QByteArray contenutoRecord(const QString& path) { return test::LeggoFile(path, "<missing>"); }

}  // namespace

TEST(RecordFile, RecordsFromOneAndAPutPastTheEndFillsTheGap) {
    QTemporaryDir d;
    const QString p = d.path() + "/IMG.TMP";
    RecordFile f;
    ASSERT_TRUE(f.Open(p, 8, RecordFile::Mode::Create));
    EXPECT_EQ(f.Count(), 0);
    EXPECT_TRUE(f.Get(1).isEmpty());
    EXPECT_TRUE(f.Put(1, "000001\r\n"));
    EXPECT_TRUE(f.Put(4, "000004\r\n", "000000\r\n"));
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(f.Get(2), "000000\r\n");
    EXPECT_EQ(f.Get(4), "000004\r\n");
    EXPECT_TRUE(f.Get(5).isEmpty());
    EXPECT_TRUE(f.Get(0).isEmpty());
    EXPECT_FALSE(f.Put(0, "x"));
    // Cut or padded to the record length; the records around stay.
    EXPECT_TRUE(f.Put(2, "0000020000"));
    EXPECT_TRUE(f.Put(3, "3"));
    // A run of whole records in one write, past the end too.
    EXPECT_TRUE(f.PutRun(6, "RUN6RUN6RUN7RUN7", "--------"));
    EXPECT_FALSE(f.PutRun(1, "odd"));
    EXPECT_EQ(f.Count(), 7);
    EXPECT_EQ(f.Get(5), "--------");
    EXPECT_EQ(f.Get(7), "RUN7RUN7");
    f.Close();
    EXPECT_EQ(contenutoRecord(p), QByteArray("000001\r\n00000200") + "3       " + "000004\r\n" + "--------" +
                               "RUN6RUN6RUN7RUN7");
}

TEST(RecordFile, AShortTailIsNoRecordAndTheGapStartsThere) {
    QTemporaryDir d;
    const QString p = d.path() + "/tail.tmp";
    write(p, "AAAAAAAABBBBBBBBCCCC");
    RecordFile f;
    ASSERT_TRUE(f.Open(d.path() + "/TAIL.TMP", 8, RecordFile::Mode::Existing));  // any case
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Get(3), "CCCC");
    EXPECT_TRUE(f.Put(4, "DDDDDDDD", "--------"));
    f.Close();
    EXPECT_EQ(contenutoRecord(p), "AAAAAAAABBBBBBBB--------DDDDDDDD");
}

TEST(RecordFile, OpeningAMissingFileNeverMakesIt) {
    QTemporaryDir d;
    const QString p = d.path() + "/NONE.TMP";
    RecordFile f;
    EXPECT_FALSE(f.Open(p, 8, RecordFile::Mode::Existing));
    EXPECT_FALSE(f.Open(p, 8, RecordFile::Mode::ReadOnly));
    EXPECT_FALSE(QFileInfo::exists(p));
    EXPECT_FALSE(f.Put(1, "000000\r\n"));
    EXPECT_EQ(f.Count(), 0);

    write(p, "000007\r\n");
    ASSERT_TRUE(f.Open(p, 8, RecordFile::Mode::ReadOnly));
    EXPECT_EQ(f.Get(1), "000007\r\n");
    EXPECT_FALSE(f.Put(1, "000008\r\n"));
    ASSERT_TRUE(f.Open(p, 8, RecordFile::Mode::Create));  // truncates
    EXPECT_EQ(f.Count(), 0);
}

// A full disk from the k-th write on, and a read-only folder: each write
// and open says it failed and why; what was written before stays.
TEST(RecordFile, AFullDiskOrAReadOnlyFolderIsReported) {
    QTemporaryDir d;
    const QString p = d.path() + "/IMG.TMP";
    RecordFile f;
    ASSERT_TRUE(f.Open(p, 8, RecordFile::Mode::Create));
    RecordFile::SimulateFailures(3);
    EXPECT_TRUE(f.Put(1, "000001\r\n"));
    EXPECT_TRUE(f.PutRun(2, "000002\r\n"));
    EXPECT_FALSE(f.Put(3, "000003\r\n"));
    EXPECT_EQ(f.ErrorString(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_FALSE(f.PutRun(3, "000003\r\n000004\r\n"));
    EXPECT_EQ(f.Count(), 2);
    RecordFile::SimulateFailures(0);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(contenutoRecord(p), "000001\r\n000002\r\n");

    RecordFile::SimulateFailures(1, true);
    EXPECT_FALSE(f.Open(p, 8, RecordFile::Mode::Existing));
    EXPECT_FALSE(f.Open(d.path() + "/NEW.TMP", 8, RecordFile::Mode::Create));
    EXPECT_EQ(f.ErrorString(), QString::fromLocal8Bit(std::strerror(EROFS)));
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/NEW.TMP"));
    ASSERT_TRUE(f.Open(p, 8, RecordFile::Mode::ReadOnly));
    EXPECT_EQ(f.Get(2), "000002\r\n");
    EXPECT_FALSE(RecordFile::CannotWriteIn(d.path()).isEmpty());
    RecordFile::SimulateFailures(0);
    EXPECT_TRUE(RecordFile::CannotWriteIn(d.path()).isEmpty());
    EXPECT_FALSE(RecordFile::CannotWriteIn(d.path() + "/NONE").isEmpty());
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"IMG.TMP"});
}

// A real short write (a file-size limit, as a nearly full disk): the write
// fails with the system's reason, not the library's "Unknown error".
TEST(RecordFile, AShortWriteGivesTheSystemsReason) {
    QTemporaryDir d;
    RecordFile f;
    ASSERT_TRUE(f.Open(d.path() + "/IMG.TMP", 8, RecordFile::Mode::Create));
    rlimit prima{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &prima), 0);
    void (*segnale)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = prima;
    limite.rlim_cur = 4004;  // the 501st record goes half
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    bool scritto = true;
    int64_t n = 1;
    for (; n <= 1000 && scritto; n += 50) scritto = f.PutRun(n, QByteArray("000001\r\n").repeated(50));
    const QString perche = f.ErrorString();
    ::setrlimit(RLIMIT_FSIZE, &prima);
    std::signal(SIGXFSZ, segnale);
    EXPECT_FALSE(scritto);
    EXPECT_EQ(n, 551);
    EXPECT_EQ(perche, QString::fromLocal8Bit(std::strerror(EFBIG)));
    f.Close();
}

TEST(ReplaceByRename, ThePartGoesOverTheTargetOrTheTargetStays) {
    QTemporaryDir d;
    const QString target = d.path() + "/CDX.TMP";
    const QString part = system::PartPath(target);
    EXPECT_EQ(part, d.path() + "/CDX.TMP.PART");

    write(part, "new");
    EXPECT_TRUE(system::ReplaceByRename(part, target));  // no target yet
    EXPECT_EQ(contenutoRecord(target), "new");
    EXPECT_FALSE(QFileInfo::exists(part));

    write(part, "newer");
    EXPECT_TRUE(system::ReplaceByRename(part, d.path() + "/cdx.tmp"));  // the target as on disk
    EXPECT_EQ(contenutoRecord(target), "newer");
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), QStringList{"CDX.TMP"});

    // No part: the target is left alone.
    EXPECT_FALSE(system::ReplaceByRename(part, target));
    EXPECT_EQ(contenutoRecord(target), "newer");

    // A target that cannot be replaced: both stay as they were.
    QDir().mkpath(d.path() + "/BUSY");
    write(d.path() + "/BUSY/x", "x");
    write(part, "part");
    EXPECT_FALSE(system::ReplaceByRename(part, d.path() + "/BUSY"));
    EXPECT_EQ(contenutoRecord(part), "part");
    EXPECT_EQ(contenutoRecord(d.path() + "/BUSY/x"), "x");
}
