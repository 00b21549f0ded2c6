// The file-system boundary: paths keep the program's form ("\" or "/") until
// here; ResolvePath maps "\" to "/" and finds each existing component without
// regard to case, so files made on another system are found.
#pragma once
#include <QString>
#include <QStringList>

namespace cadrix::system {

// The path with "/" separators and every existing component spelled as on disk.
// Components that do not exist are kept as given (so a file can be created).
QString ResolvePath(const QString& path);

// Entries of a folder whose names match a pattern with "*" and "?", without
// regard to case, in case-insensitive name order. Folders only when withFolders.
QStringList ListFolder(const QString& folder, const QString& pattern, bool withFolders);

// The drives of a drive list: the file-system root first, then the mount
// points of mounted media (under /media, /mnt, /run/media), each once, in
// name order.
QStringList DriveRoots();
// The drive of DriveRoots() that holds `path` (the longest root it begins
// with); "/" for any absolute path outside the media.
QString DriveOf(const QString& path);

}  // namespace cadrix::system
