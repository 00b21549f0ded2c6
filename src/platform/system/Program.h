// The program's place on the machine: its folder, the single-instance lock,
// the system date and the registry value read at start-up.
#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace cadrix::system {

// Folder of the executable (or the one a test set), without a trailing "/".
QString ProgramFolder();
void SetProgramFolderForTest(const QString& folder);  // empty: back to the executable's

// True when this process holds the single-instance lock (taken on the first
// call and kept), or when no lock can be kept anywhere; false when another
// running instance of this user holds it. The lock is an advisory lock on a
// file in the user's runtime folder (XDG_RUNTIME_DIR, when it is private to
// the user); without one, on cadrix-<uid>.lock in the program folder, or, when
// that file belongs to another user or cannot be made, in the home folder.
// The system releases it when the process ends, so a lock of a run that died
// does not block a start.
bool AcquireSingleInstance();
// The lock file in use ("" when none is held).
QString InstanceLockPath();
// A test's lock file (its fall-back: path + ".alt"); releases a held lock.
void SetInstanceLockPathForTest(const QString& path);
void ReleaseSingleInstance();

// Sets the system date, keeping the time of day. False when it fails
// (it needs privileges). On the fake clock it moves the fake clock only.
bool SetSystemDate(const QDate& date);
// Test seam: replaces the real call (nullptr: back to the real call).
void SetSystemDateSetterForTest(std::function<bool(const QDate&)> setter);

// Value ProgramFilesDir of the Windows registry key CurrentVersion. There is
// no registry here: no value unless the environment variable
// CADRIX_PROGRAMFILESDIR gives one or a test sets it.
std::optional<QString> RegistryProgramFilesDir();
void SetRegistryProgramFilesDirForTest(std::optional<QString> value);
void ResetRegistryForTest();  // back to the environment variable

}  // namespace cadrix::system
