// Whole-folder delete and copy, the read-only attribute, and replacing a file
// by one written beside it.
#pragma once
#include <QString>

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

}  // namespace cadrix::system
