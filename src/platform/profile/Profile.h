// Private-profile (INI) files, one key at a time, as the program's INI calls
// expect: section and key names match without regard to case; the first
// occurrence counts; a missing file, section or key gives the caller's
// default; values lose surrounding blanks and one pair of surrounding quotes;
// "key=" is an empty value; lines starting with ";" are comments.
// A write changes one key's line and keeps every other line byte for byte,
// appends a new key at the end of its section and a new section at the end of
// the file, and creates the file on the first write. A line reads as UTF-8
// when it is valid UTF-8, else as Windows-1252; new and changed lines are
// written in Windows-1252 when that is the only non-ASCII text of the file,
// else in UTF-8, with the file's line ends (CRLF for a new file). A file in
// UTF-16 LE with its byte-order mark is read and written back in it. A file
// the reader cannot take (UTF-16 BE, UTF-32, a damaged UTF-16 file, a NUL
// byte) reads as empty and is never written: a write gives Failed.
// Parsed files are kept while their size and times are unchanged.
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

enum class WriteResult {
    Written,
    Refused,  // CR, LF or NUL in the value, a name that would not read back, or a
              // value the file's encoding cannot hold: the file is not changed
    Failed,   // the file cannot be written
};
WriteResult Write(const QString& section, const QString& key, const QString& value, const QString& file);
// Write() == Written.
bool WriteString(const QString& section, const QString& key, const QString& value,
                 const QString& file);

// The whole value, for callers without a buffer.
QString Read(const QString& section, const QString& key, const QString& defaultValue,
             const QString& file);

// Names of the keys of a section, in file order (empty when missing).
QStringList Keys(const QString& section, const QString& file);

// Drops every parsed file (the next read reads the file again).
void ForgetCachedFiles();

// Removes what writes cut short (a kill, a power cut) left in the folder: the
// temporary files "<name>.INI.XXXXXX" beside the INI files. The INI files
// themselves are whole, old or new.
void RemoveUnfinishedWrites(const QString& folder);

}  // namespace cadrix::profile
