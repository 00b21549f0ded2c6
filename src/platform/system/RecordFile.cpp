#include "platform/system/RecordFile.h"

#include "platform/system/Paths.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace cadrix::system {

namespace {

struct Guasti {
    int daScrittura = 0;  // 0: off; else writes left before the failing one, plus one
    bool aperture = false;
};

Guasti& guasti() {
    static Guasti g;
    return g;
}

// True when the simulated disk refuses this write.
bool scritturaRifiutata() {
    Guasti& g = guasti();
    if (g.daScrittura <= 0) return false;
    if (g.daScrittura == 1) return true;
    --g.daScrittura;
    return false;
}

QString testoErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

}  // namespace

void RecordFile::SimulateFailures(int fromWrite, bool opens) {
    guasti().daScrittura = fromWrite > 0 ? fromWrite : 0;
    guasti().aperture = fromWrite > 0 && opens;
}

QString RecordFile::CannotWriteIn(const QString& folder) {
    const QString probe = ResolvePath(folder) + QStringLiteral("/.scrittura-%1.tmp").arg(::getpid());
    RecordFile f;
    QString why;
    if (!f.Open(probe, 8, Mode::Create) || !f.Put(1, "000000\r\n") || !f.Close()) why = f.ErrorString();
    f.Close();
    QFile::remove(probe);
    return why;
}

// The system's reason for a failed write (Qt says "Unknown error" for a full disk).
QString RecordFile::perche() const { return errno != 0 ? testoErrno(errno) : file_.errorString(); }

bool RecordFile::failed(const QString& why) {
    error_ = why;
    return false;
}

bool RecordFile::Open(const QString& path, int recordLength, Mode mode) {
    Close();
    error_.clear();
    if (recordLength <= 0) return failed(QStringLiteral("record length %1").arg(recordLength));
    file_.setFileName(ResolvePath(path));
    if (mode != Mode::ReadOnly && guasti().aperture) return failed(testoErrno(EROFS));
    QIODevice::OpenMode m;
    switch (mode) {
    case Mode::Existing:
        m = QIODevice::ReadWrite | QIODevice::ExistingOnly;
        break;
    case Mode::ReadOnly:
        m = QIODevice::ReadOnly | QIODevice::ExistingOnly;
        break;
    case Mode::Create:
        m = QIODevice::ReadWrite | QIODevice::Truncate;
        break;
    }
    if (!file_.open(m)) return failed(file_.errorString());
    length_ = recordLength;
    writable_ = mode != Mode::ReadOnly;
    dirty_ = false;
    return true;
}

bool RecordFile::Close() { return close(true); }

bool RecordFile::CloseUnsynced() { return close(false); }

bool RecordFile::close(bool sync) {
    bool ok = true;
    if (file_.isOpen()) {
        if (sync && dirty_ && !Sync()) ok = false;
        if (!sync) {
            errno = 0;
            if (!file_.flush()) ok = failed(perche());
        }
        file_.close();
        if (ok && file_.error() != QFileDevice::NoError) ok = failed(file_.errorString());
    }
    length_ = 0;
    writable_ = false;
    dirty_ = false;
    return ok;
}

int64_t RecordFile::Count() const { return IsOpen() ? file_.size() / length_ : 0; }

QByteArray RecordFile::Get(int64_t n) {
    if (!IsOpen() || n < 1) return {};
    const int64_t at = (n - 1) * length_;
    if (at >= file_.size() || !file_.seek(at)) return {};
    return file_.read(length_);
}

QByteArray RecordFile::fit(const QByteArray& r) const {
    return r.size() >= length_ ? r.left(length_) : r + QByteArray(length_ - r.size(), ' ');
}

bool RecordFile::Put(int64_t n, const QByteArray& record, const QByteArray& filler) {
    return PutRun(n, fit(record), filler);
}

bool RecordFile::PutRun(int64_t n, const QByteArray& records, const QByteArray& filler) {
    if (!IsOpen() || !writable_ || n < 1 || records.isEmpty() || records.size() % length_ != 0) return false;
    const int64_t count = Count();
    QByteArray out;
    int64_t from = n;
    if (n > count + 1) {
        // The gap, from the first record that is not whole.
        const QByteArray f = fit(filler);
        out.reserve(int((n - 1 - count) * length_ + records.size()));
        for (int64_t i = count + 1; i < n; ++i) out += f;
        from = count + 1;
    }
    out += records;
    if (scritturaRifiutata()) {
        // As a full disk: nothing of the run reaches the file.
        return failed(testoErrno(ENOSPC));
    }
    if (!file_.seek((from - 1) * length_)) return failed(file_.errorString());
    dirty_ = true;
    errno = 0;
    const bool scritto = file_.write(out) == out.size();
    // Through to the file system now: a full disk shows here, not at close.
    if (!file_.flush() || !scritto) return failed(perche());
    return true;
}

bool RecordFile::Sync() {
    if (!IsOpen()) return failed(QStringLiteral("not open"));
    errno = 0;
    if (!file_.flush()) return failed(perche());
    if (::fsync(file_.handle()) != 0) return failed(testoErrno(errno));
    dirty_ = false;
    return true;
}

}  // namespace cadrix::system
