// Whole-folder delete and copy, the read-only attribute, and replacing a file
// by one written beside it.
#pragma once
#include <QString>
#include <QStringList>

namespace cadrix::system {

bool RemoveEmptyFolder(const QString& folder);   // fails when the folder holds anything
bool RemoveFolderTree(const QString& folder);    // folder, files and subfolders, read-only ones too
bool CopyFolderTree(const QString& source, const QString& destination);  // overwrites files
void ClearReadOnly(const QString& file);         // errors ignored

// Puts `part` (a file written beside `target`, on the same file system) over
// `target` in one step: afterwards the target is either the part's whole
// content or, on failure, exactly what it was (missing when it was missing).
// The part's data reach the disk before the rename. False on failure; the
// part then stays where it is.
bool ReplaceByRename(const QString& part, const QString& target);
// The name a file is written under beside `target` before it replaces it.
QString PartPath(const QString& target);  // target + ".PART"

// Copies one file over `target` (replaced when there). False on failure.
bool CopyOneFile(const QString& source, const QString& target);
// Deletes one file, its read-only attribute cleared first. False when it is
// not a file or stays.
bool DeleteOneFile(const QString& file);

// The file-error number of a failed read (`writing` false) or write of `path`:
// 53 file not found, 61 disk full, 76 path not found, 75 any other access
// failure (67 and 71 are not told apart here and read as 75).
int FileErrorNumber(const QString& path, bool writing);
// The same when the system's error number of the failure is known: a full
// disk or quota (ENOSPC, EDQUOT, EFBIG) is 61 whatever space is left after it.
int FileErrorNumber(int systemError, const QString& path, bool writing);

// True when `path`, resolved (case-blind components, "." and ".." and links
// followed as far as they exist), lies strictly inside `folder`, resolved the
// same way; letter case does not count.
bool PathInside(const QString& path, const QString& folder);
// True when `path` is `folder` itself or lies inside it.
bool PathAtOrInside(const QString& path, const QString& folder);

// A name as a folder listing gives it is one plain component: not empty, not
// "." or "..", with no "/", backslash or NUL.
bool IsPlainName(const QString& name);
// `folder` + "/" + `name` when `name` is one plain component and the result,
// resolved and with links followed, lies strictly inside `root`; "" otherwise.
QString JoinInside(const QString& folder, const QString& name, const QString& root);

// Copies `source` beside `target` (PartPath), gives the copy the source's
// access and modification times and no read-only attribute, then puts it over `target`
// with ReplaceByRename. On any failure the part is removed and `target` is
// exactly what it was. False on failure.
bool CopyKeepingTime(const QString& source, const QString& target);
// The same; `why` takes the system's reason of a failure ("File name too
// long", "No space left on device", ...), "" when the copy went.
bool CopyKeepingTime(const QString& source, const QString& target, QString* why);
// The same, setting the access and modification times together; `timeKept`
// tells whether the copy's modification time, read back, is the source's
// (within FAT's 2 s): a driver may drop it and still answer success.
bool CopyKeepingTime(const QString& source, const QString& target, QString* why, bool* timeKept);
// Tests: while on, the copies' times are not set, as such a driver does.
void SimulateTimeNotKept(bool on);

// The sub-folders of `folder` (names as on disk, case-blind name order),
// symbolic links left out; those whose name starts with "." only when
// `hidden` is true.
QStringList RealSubFolders(const QString& folder, bool hidden = false);

}  // namespace cadrix::system
