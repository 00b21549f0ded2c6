#include "platform/system/RecordFile.h"

#include "platform/system/Paths.h"

#include <unistd.h>

namespace cadrix::system {

bool RecordFile::Open(const QString& path, int recordLength, Mode mode) {
    Close();
    if (recordLength <= 0) return false;
    file_.setFileName(ResolvePath(path));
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
    if (!file_.open(m)) return false;
    length_ = recordLength;
    writable_ = mode != Mode::ReadOnly;
    return true;
}

void RecordFile::Close() {
    if (file_.isOpen()) file_.close();
    length_ = 0;
    writable_ = false;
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
    return file_.seek((from - 1) * length_) && file_.write(out) == out.size();
}

bool RecordFile::Sync() {
    if (!IsOpen()) return false;
    if (!file_.flush()) return false;
    return ::fsync(file_.handle()) == 0;
}

}  // namespace cadrix::system
