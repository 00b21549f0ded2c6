// Whole-folder delete and copy, and the read-only attribute.
#pragma once
#include <QString>

namespace cadrix::system {

bool RemoveEmptyFolder(const QString& folder);   // fails when the folder holds anything
bool RemoveFolderTree(const QString& folder);    // folder, files and subfolders, read-only ones too
bool CopyFolderTree(const QString& source, const QString& destination);  // overwrites files
void ClearReadOnly(const QString& file);         // errors ignored

}  // namespace cadrix::system
