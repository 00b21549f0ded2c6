// Private-profile (INI) files, one key at a time, as the program's INI calls
// expect: section and key names match without regard to case; the first
// occurrence counts; a missing file, section or key gives the caller's
// default; values lose surrounding blanks and one pair of surrounding quotes;
// "key=" is an empty value; lines starting with ";" are comments.
// A write changes one key and keeps every other line, appends a new key at
// the end of its section and a new section at the end of the file, and
// creates the file on the first write. Files are written in UTF-8 with CRLF
// line ends; files that are not valid UTF-8 are read as Windows-1252.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace cadrix::profile {

// Reads into buffer at most size - 1 characters of the value (or of the
// default) and returns their count; buffer is filled up to size characters
// with NULs after the value.
int32_t GetString(const QString& section, const QString& key, const QString& defaultValue,
                  QString& buffer, int32_t size, const QString& file);

// Writes one key; false when the file cannot be written.
bool WriteString(const QString& section, const QString& key, const QString& value,
                 const QString& file);

// The whole value, for callers without a buffer.
QString Read(const QString& section, const QString& key, const QString& defaultValue,
             const QString& file);

// Names of the keys of a section, in file order (empty when missing).
QStringList Keys(const QString& section, const QString& file);

}  // namespace cadrix::profile
