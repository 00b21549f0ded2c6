/*
 * Exercises the system layer against real files in temporary folders: path lookup, folder listing,
 * tree copy and removal, the single-instance lock, the program folder, the system date and the
 * version record. Much of that state is global to the process, so a test that overrides a path,
 * the registry value, the date setter or the version puts it back before it ends. The lock tests
 * go further and use a second QLockFile, a forked child and, when run as root, a file given to
 * another user.
 */
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/system/Program.h"
#include "platform/system/VersionInfo.h"

#include "support/FakeClock.h"
#include "support/File.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

using namespace cadrix;

namespace {

// Creates the parent folders as well, so a test can name a nested file in one call.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    test::ScrivoFile(path, bytes);
}

QByteArray contents(const QString& path) { return test::LeggoFile(path, "<missing>"); }

}  // namespace

TEST(Paths, ResolvesEachComponentWithoutRegardToCase) {
    QTemporaryDir d;
    const QString root = d.path();
    touch(root + "/Sensori/SensoriQY.mdb");
    // Backslashes come out as slashes, and each part takes the spelling found on disk.
    EXPECT_EQ(system::ResolvePath(root + "\\SENSORI\\SENSORIQY.MDB"), root + "/Sensori/SensoriQY.mdb");
    EXPECT_EQ(system::ResolvePath(root + "/sensori/NEW.TXT"), root + "/Sensori/NEW.TXT");  // to be made
    EXPECT_EQ(system::ResolvePath(root + "/NO/SUCH/x"), root + "/NO/SUCH/x");
    // The slash at the end is kept, while the folder name before it is still corrected.
    EXPECT_EQ(system::ResolvePath(root + "/SENSORI/"), root + "/Sensori/");
    // Two names that differ only in case can stand side by side only on a case-sensitive file
    // system, which this step needs.
    touch(root + "/exact.ini");
    touch(root + "/EXACT.INI");
    EXPECT_EQ(system::ResolvePath(root + "/EXACT.INI"), root + "/EXACT.INI");  // an exact name wins
}

TEST(Paths, ListFolderMatchesPatternsWithoutRegardToCase) {
    QTemporaryDir d;
    touch(d.path() + "/b.lsr");
    touch(d.path() + "/A.LSR");
    touch(d.path() + "/c.dsr");
    QDir().mkpath(d.path() + "/D.LSR");
    // The order ignores case too: in byte order b.lsr would come after D.LSR in the next check.
    // D.LSR is a folder, so it is listed only when the last argument is true.
    EXPECT_EQ(system::ListFolder(d.path(), "*.LSR", false), QStringList({"A.LSR", "b.lsr"}));
    EXPECT_EQ(system::ListFolder(d.path(), "*.lsr", true), QStringList({"A.LSR", "b.lsr", "D.LSR"}));
    EXPECT_EQ(system::ListFolder(d.path(), "?.dsr", false), QStringList({"c.dsr"}));
    // Read as a character class, [ab] would match both A.LSR and b.lsr; taken literally it matches
    // nothing here.
    EXPECT_EQ(system::ListFolder(d.path(), "[ab].lsr", false), QStringList());  // no character classes
}

TEST(Files, RemoveAndCopyFolderTrees) {
    QTemporaryDir d;
    const QString src = d.path() + "/SRC";
    touch(src + "/a.txt", "a");
    touch(src + "/sub/b.txt", "b");
    // A read-only file one level down goes through both the copy and the removal of the tree, and
    // must stop neither.
    QFile::setPermissions(src + "/sub/b.txt", QFile::ReadOwner);
    touch(d.path() + "/DST/a.txt", "old");

    EXPECT_TRUE(system::CopyFolderTree(src, d.path() + "/DST"));
    EXPECT_EQ(contents(d.path() + "/DST/a.txt"), "a");  // overwritten
    EXPECT_EQ(contents(d.path() + "/DST/sub/b.txt"), "b");
    // The target lies inside the source, so a copy would keep meeting its own output; it has to be
    // refused.
    EXPECT_FALSE(system::CopyFolderTree(src, src + "/sub/inside"));
    EXPECT_FALSE(system::CopyFolderTree(d.path() + "/NONE", d.path() + "/X"));

    EXPECT_FALSE(system::RemoveEmptyFolder(src));  // holds files
    EXPECT_TRUE(system::RemoveFolderTree(src));
    EXPECT_FALSE(QFileInfo::exists(src));
    QDir().mkpath(d.path() + "/EMPTY");
    // The folder on disk is EMPTY: removal finds it without regard to case, as ResolvePath does.
    EXPECT_TRUE(system::RemoveEmptyFolder(d.path() + "/empty"));
    EXPECT_FALSE(system::RemoveFolderTree(d.path() + "/EMPTY"));  // gone already
}

TEST(Program, SingleInstanceLock) {
    QTemporaryDir d;
    const QString lock = d.path() + "/cadrix.lock";
    // Sends the lock to the temporary folder, so that the test does not meet the lock of a program
    // really running.
    system::SetInstanceLockPathForTest(lock);
    {
        // Lives only to the end of this block, where its destructor lets the lock go and the next
        // call can succeed.
        QLockFile other(lock);  // another running instance
        ASSERT_TRUE(other.tryLock(0));
        EXPECT_FALSE(system::AcquireSingleInstance());
    }
    EXPECT_TRUE(system::AcquireSingleInstance());
    EXPECT_TRUE(system::AcquireSingleInstance());  // held: still ours
    QLockFile second(lock);
    EXPECT_FALSE(second.tryLock(0));
    // Changing the path also gives up the lock held on the old one, which is why the second
    // QLockFile gets it below.
    system::SetInstanceLockPathForTest(QString());
    EXPECT_TRUE(second.tryLock(0));  // released
}

TEST(Program, LockOfARunThatDiedOrOfAnotherUserDoesNotBlock) {
    QTemporaryDir d;
    const QString lock = d.path() + "/cadrix.lock";
    system::SetInstanceLockPathForTest(lock);
    // A run that took the lock and died: its file stays, its lock does not.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The result cannot reach the parent through an EXPECT here; the parent checks instead
        // that the lock file exists.
        system::AcquireSingleInstance();
        // _exit skips static destructors and exit handlers, which could otherwise remove the lock
        // file.
        _exit(0);  // ends without releasing
    }
    int status = 0;
    // The child must be over before the parent tries the lock, or the parent could still find it
    // held by a living process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFileInfo::exists(lock));
    EXPECT_TRUE(system::AcquireSingleInstance());
    EXPECT_EQ(system::InstanceLockPath(), lock);
    system::ReleaseSingleInstance();
    EXPECT_FALSE(QFileInfo::exists(lock));

    // Another user's file where ours would be: passed over.
    if (geteuid() == 0) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // Giving a file to another user takes root rights, so this part runs only with an
        // effective user id of 0. The lock then moves to the same path with .alt added.
        ASSERT_EQ(chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);
        EXPECT_TRUE(system::AcquireSingleInstance());
        EXPECT_EQ(system::InstanceLockPath(), lock + ".alt");
    }
    system::SetInstanceLockPathForTest(QString());
}

TEST(Program, LockLivesInTheUsersRuntimeFolder) {
    QTemporaryDir runtime, program;
    system::SetInstanceLockPathForTest(QString());
    // Set beforehand because the program folder is the fallback once the runtime folder is turned
    // down.
    system::SetProgramFolderForTest(program.path());
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Owner-only permissions, which the lock code asks for before it uses this folder.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(system::AcquireSingleInstance());
    EXPECT_EQ(system::InstanceLockPath(), runtime.path() + "/cadrix.lock");
    system::ReleaseSingleInstance();
    // A runtime folder that others may enter is not used: the program folder is.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    EXPECT_TRUE(system::AcquireSingleInstance());
    // The name carries the effective user id, so users sharing one program folder get separate
    // locks: for id 1000 it is cadrix-1000.lock.
    EXPECT_EQ(system::InstanceLockPath(), program.path() + QString("/cadrix-%1.lock").arg(geteuid()));
    system::ReleaseSingleInstance();
    // A null value means the variable was not set, so it is removed again and not left behind as
    // an empty one.
    if (before.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", before);
    system::SetProgramFolderForTest(QString());
}

TEST(Program, ProgramFolderAndRegistry) {
    system::SetProgramFolderForTest("/some/folder/");
    EXPECT_EQ(system::ProgramFolder(), "/some/folder");
    system::SetProgramFolderForTest(QString());
    EXPECT_FALSE(system::ProgramFolder().isEmpty());

    // An explicit nullopt stands for a registry without the value, and differs from the reset
    // below, which drops the override so that the environment variable is consulted.
    system::SetRegistryProgramFilesDirForTest(std::nullopt);
    EXPECT_FALSE(system::RegistryProgramFilesDir().has_value());
    system::SetRegistryProgramFilesDirForTest(QString("C:\\Programmi"));
    EXPECT_EQ(system::RegistryProgramFilesDir().value_or(""), "C:\\Programmi");
    system::ResetRegistryForTest();
    qputenv("CADRIX_PROGRAMFILESDIR", "C:\\Program Files");
    EXPECT_EQ(system::RegistryProgramFilesDir().value_or(""), "C:\\Program Files");
    qunsetenv("CADRIX_PROGRAMFILESDIR");
    EXPECT_FALSE(system::RegistryProgramFilesDir().has_value());
}

TEST(Program, SystemDateOnTheFakeClockMovesOnlyTheFakeClock) {
    test::FakeClock fake(QDateTime(QDate(2007, 5, 6), QTime(10, 20, 30)));
    // The step is in microseconds: 1500000 is 1.5 s, taking 10:20:30 to 10:20:31.500. Setting the
    // date afterwards must keep that time of day.
    clock::Advance(1500000);
    EXPECT_TRUE(system::SetSystemDate(QDate(2026, 1, 31)));
    EXPECT_EQ(clock::Now(), QDateTime(QDate(2026, 1, 31), QTime(10, 20, 31, 500)));
    // Timer counts seconds since midnight: 36000 + 1200 + 31.5 = 37231.5.
    EXPECT_DOUBLE_EQ(clock::Timer(), 10 * 3600 + 20 * 60 + 31.5);
    EXPECT_FALSE(system::SetSystemDate(QDate()));

    std::vector<QDate> seen;
    // With a setter installed the date goes to it even though the fake clock is still in place,
    // and its false comes back as the result. The lambda holds seen by reference, so it has to be
    // taken out before the test returns.
    system::SetSystemDateSetterForTest([&](const QDate& date) {
        seen.push_back(date);
        return false;  // no privileges
    });
    EXPECT_FALSE(system::SetSystemDate(QDate(2027, 2, 3)));
    EXPECT_EQ(seen, std::vector<QDate>{QDate(2027, 2, 3)});
    system::SetSystemDateSetterForTest(nullptr);
}

TEST(VersionInfo, BuiltInValuesAndTestOverride) {
    EXPECT_EQ(system::Version().Comments, system::BuiltInVersion().Comments);
    system::VersionInfo v;
    v.Comments = "ZLT NRK";
    v.Minor = 5;
    // The override replaces the whole record and is global, so ResetVersion must follow or later
    // tests would read these values.
    system::SetVersionForTest(v);
    EXPECT_EQ(system::Version().Comments, "ZLT NRK");
    EXPECT_EQ(system::Version().Minor, 5);
    system::ResetVersion();
    EXPECT_EQ(system::Version().Comments, system::BuiltInVersion().Comments);
}
