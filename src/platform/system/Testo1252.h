// Windows-1252 text: the code page of the program's text files.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace cadrix::system {

// Bytes 0x80..0x9F map to their code-page characters; the five unassigned
// ones stand for the C1 control of their value.
QString FromWindows1252(QByteArrayView bytes);
// Empty when a character lies outside the code page.
std::optional<QByteArray> ToWindows1252Exact(const QString& text);
// A character outside the code page becomes "?".
QByteArray ToWindows1252(const QString& text);

// Writes the lines, each followed by CR LF, in one write: appended to the
// file (created when missing) or, with `append` false, as its new content.
// False on failure, the file then holding exactly what it held before.
bool WriteLinesWindows1252(const QString& path, const QStringList& lines, bool append);
// The same; `error` takes the system's error number of a failure (ENOSPC for
// a full disk), 0 when the write went.
bool WriteLinesWindows1252(const QString& path, const QStringList& lines, bool append, int* error);

// Test seam: appends fail from the k-th from now on (1 = the next one) with
// the system error `error`, after half of the bytes reached the file, as a
// disk that fills up in the middle of a write. SimulateAppendFailures(0) ends it.
void SimulateAppendFailures(int fromWrite, int error);

}  // namespace cadrix::system
