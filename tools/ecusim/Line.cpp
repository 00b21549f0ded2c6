/*
 * Connects the simulated Ecu to a tester in two ways, with the same callbacks for incoming bytes.
 * PairLine forwards the events of an in-process line, while PtyLine opens a pseudo-terminal and
 * reads it whenever the event loop reports data. If PtyLine cannot be set up, it keeps an error
 * text and both descriptors are -1; write then does nothing and testerRate gives 0.
 */
#include "ecusim/Line.h"

#include "platform/system/Clock.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace cadrix::ecusim {

PairLine::PairLine(std::shared_ptr<InProcessLine> line) : line_(std::move(line)) {
    line_->onTesterBytes = [this](const QByteArray& b, int64_t at) {
        // Tested at each call, so the callback may be set after construction or left empty.
        if (onBytes) onBytes(b, at);
    };
    line_->onBreak = [this](const BreakCall& c) {
        if (onBreak) onBreak(c);
    };
    line_->onPoll = [this] {
        if (onPoll) onPoll();
    };
}

PairLine::~PairLine() {
    // The line is shared and may outlive this object, whose address the callbacks hold.
    line_->onTesterBytes = nullptr;
    line_->onBreak = nullptr;
    line_->onPoll = nullptr;
}

PtyLine::PtyLine(const QString& linkPath) {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error_ = QStringLiteral("openpty: ") + QString::fromLocal8Bit(strerror(errno));
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    termios t{};
    tcgetattr(slave_, &t);
    // Without raw mode the terminal would echo bytes, translate line ends and act on control
    // characters, which would spoil binary data.
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // readable() reads until nothing is left and would block on its last read otherwise.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Keeping this end open as well lets a tester close and reopen the device without a hang-up
    // showing on the master.
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    if (!linkPath.isEmpty()) {
        QFile::remove(linkPath);  // a link left by an earlier run
        // The link call does not replace an existing name, hence the removal before it. The path
        // is stored only on success, so hangUp() removes only a link made here.
        if (!QFile::link(slavePath_, linkPath)) {
            error_ = QStringLiteral("cannot link ") + linkPath;
            ::close(master_);
            ::close(slave_);
            master_ = slave_ = -1;
            return;
        }
        linkPath_ = linkPath;
    }
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { readable(); });
}

PtyLine::~PtyLine() { hangUp(); }

void PtyLine::readable() {
    char buf[512];
    QByteArray got;
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    // All bytes of one burst go out in a single call, stamped after the last read.
    if (!got.isEmpty() && onBytes) onBytes(got, clock::PerformanceCounter());
}

void PtyLine::write(const QByteArray& bytes) {
    if (master_ < 0) return;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(master_, p, size_t(left));
        if (n > 0) {
            p += n;
            left -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // the tester is not reading: the rest is lost, as on a line
        }
    }
}

int32_t PtyLine::testerRate() const { return master_ < 0 ? 0 : PtyRate(master_); }

void PtyLine::hangUp() {
    // The notifier watches the master descriptor, so it goes before that is closed. All members
    // are reset, which lets the destructor call this again after an explicit hang-up.
    if (notifier_) {
        notifier_->setEnabled(false);
        delete notifier_;
        notifier_ = nullptr;
    }
    if (!linkPath_.isEmpty()) {
        QFile::remove(linkPath_);
        linkPath_.clear();
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    master_ = slave_ = -1;
}

}  // namespace cadrix::ecusim
