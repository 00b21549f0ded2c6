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
// call and kept); false when another running instance holds it.
// The lock file defaults to one per user in the temporary folder.
bool AcquireSingleInstance();
void SetInstanceLockPathForTest(const QString& path);  // releases a held lock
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
