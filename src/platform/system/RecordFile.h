// A file of fixed-length records, addressed from 1 as the random-access files
// of the original runtime: record n starts at byte (n - 1) * length, the count
// is the file length divided by the record length (a short tail is no record).
// A put past the end fills the records between with a filler record, so that
// readers of lines see whole records only.
//
// Every write goes through to the file system before it counts as done: a
// put is flushed, Close() flushes and syncs what was written, and each
// reports a failure (disk full, read-only folder) with ErrorString().
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace cadrix::system {

class RecordFile {
public:
    enum class Mode {
        Existing,  // read and write a file that is there; fails when it is missing
        ReadOnly,  // read a file that is there
        Create,    // a new, empty file (an old one is truncated)
    };

    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() { Close(); }

    bool Open(const QString& path, int recordLength, Mode mode);
    // Flushes and syncs what was written, then closes. False when any of it
    // failed; the file is closed all the same.
    bool Close();
    // Closes without the sync: what was written is in the file system (each
    // put was flushed) and reaches the disk at the next Sync() or Close() of
    // this file, whatever handle makes it (a sync takes the whole file).
    bool CloseUnsynced();
    bool IsOpen() const { return file_.isOpen(); }
    int RecordLength() const { return length_; }
    QString Path() const { return file_.fileName(); }

    int64_t Count() const;
    // Record n (1-based); empty when it is not in the file (n < 1 or past the
    // end), the bytes there when it is the short tail.
    QByteArray Get(int64_t n);
    // Writes record n, cut or padded with blanks to the record length. Past
    // the end, the records between take `filler` (cut or padded the same way).
    // False on n < 1, a read-only or closed file, or a write error.
    bool Put(int64_t n, const QByteArray& record, const QByteArray& filler = {});
    // Records n, n + 1, ... in one write: `records` holds whole records
    // (false when its length is no multiple of the record length).
    bool PutRun(int64_t n, const QByteArray& records, const QByteArray& filler = {});
    // Writes what is buffered through to the disk (before a rename).
    bool Sync();
    // Why the last open, write or close failed ("" when none did).
    QString ErrorString() const { return error_; }

    // Test seam: the record files fail as on a full disk from their k-th
    // write from now on (1 = the next one), and with `opens` every open for
    // writing fails as in a read-only folder. SimulateFailures(0) ends it.
    static void SimulateFailures(int fromWrite, bool opens = false);

    // Why a record file cannot be written in `folder` ("" when one can): a
    // probe file is made, written, synced and removed.
    static QString CannotWriteIn(const QString& folder);

private:
    QByteArray fit(const QByteArray& r) const;
    bool failed(const QString& why);
    bool close(bool sync);
    QString perche() const;
    QFile file_;
    int length_ = 0;
    bool writable_ = false;
    bool dirty_ = false;  // written since the last sync
    QString error_;
};

}  // namespace cadrix::system
