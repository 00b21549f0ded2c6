/*
 * Joins a control to an ECU side in the same process, with InProcessLine holding the state that
 * both ends share. Its Backend registers itself as tester_ on open, and the other calls act on the
 * line only while that registration stands, apart from discardInput, which just moves the epoch
 * on. Data crosses in both directions through zero-length timers, while state, break and open
 * changes are reported during the call itself. A separate map assigns lines to port numbers for
 * MakeBackend.
 */
#include "platform/serial/InProcessLine.h"

#include "platform/system/Clock.h"

#include <QTimer>
#include <map>

namespace cadrix {

class InProcessLine::Backend : public SerialBackend {
public:
    explicit Backend(std::shared_ptr<InProcessLine> line) : line_(std::move(line)) {}
    ~Backend() override { close(); }

    bool open() override {
        if (line_->hungUp_) {
            error_ = QStringLiteral("device not present");
            return false;
        }
        // One tester at a time: a second control on the same line is refused until the first has
        // closed.
        if (line_->tester_) {
            error_ = QStringLiteral("port already in use");
            return false;
        }
        line_->tester_ = this;
        line_->testerOpen_ = true;
        line_->breakOn_ = false;
        ++line_->epoch_;
        if (line_->onOpen) line_->onOpen(true);
        return true;
    }

    void close() override {
        // Makes a repeated close harmless, including the one from the destructor, and keeps a
        // backend whose open was refused from disconnecting the current tester.
        if (line_->tester_ != this) return;
        line_->tester_ = nullptr;
        line_->testerOpen_ = false;
        line_->breakOn_ = false;
        if (line_->onOpen) line_->onOpen(false);
    }

    bool write(const QByteArray& bytes) override {
        if (line_->tester_ != this) return false;
        line_->written_.append(bytes);
        // The counter is read now, not in the timer, so that the ECU side gets the time of the
        // write and not of its delivery.
        int64_t at = clock::PerformanceCounter();
        std::weak_ptr<InProcessLine> weak = line_;
        QTimer::singleShot(0, line_.get(), [weak, bytes, at] {
            if (auto l = weak.lock(); l && l->onTesterBytes) l->onTesterBytes(bytes, at);
        });
        return true;
    }

    bool setState(const DeviceControlBlock& dcb) override {
        if (line_->tester_ != this) return false;
        line_->state_ = dcb;
        line_->rates_.push_back(dcb.BaudRate);
        if (line_->onState) line_->onState(dcb);
        return true;
    }

    bool setBreak(bool on) override {
        if (line_->tester_ != this) return false;
        BreakCall call{on, clock::PerformanceCounter()};
        line_->breakOn_ = on;
        line_->breaks_.push_back(call);
        if (line_->onBreak) line_->onBreak(call);
        return true;
    }

    // Nothing is stored here to empty. Moving the epoch on is enough: bytes sent by ecuWrite under
    // epoch 3 find 4 on delivery and are dropped.
    void discardInput() override { ++line_->epoch_; }

    void poll() override {
        if (line_->tester_ == this && line_->onPoll) line_->onPoll();
    }

    QString errorText() const override { return error_; }

    void lost() {
        error_ = QStringLiteral("device removed");
        if (onLost) onLost();
    }

private:
    std::shared_ptr<InProcessLine> line_;
    QString error_;
};

std::vector<BreakCall> InProcessLine::breakEdges() const {
    // The line starts as released, so the calls on, on, off, off give two edges: the first on and
    // the first off.
    std::vector<BreakCall> edges;
    bool level = false;
    for (const BreakCall& c : breaks_) {
        if (c.on != level) edges.push_back(c);
        level = c.on;
    }
    return edges;
}

void InProcessLine::clearRecord() {
    rates_.clear();
    breaks_.clear();
    written_.clear();
}

void InProcessLine::ecuWrite(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    const int epoch = epoch_;
    QTimer::singleShot(0, this, [this, bytes, epoch] {
        // Bytes still in flight when the tester discarded its input are gone too.
        if (tester_ && epoch == epoch_ && tester_->onBytes) tester_->onBytes(bytes);
    });
}

void InProcessLine::hangUp() {
    hungUp_ = true;
    // The tester stays registered until its control handles the report and closes it, which is
    // also when onOpen(false) comes.
    if (tester_) tester_->lost();
}

void InProcessLine::restore() { hungUp_ = false; }

namespace serial {
namespace {

std::map<int, std::shared_ptr<InProcessLine>>& lines() {
    static std::map<int, std::shared_ptr<InProcessLine>> l;
    return l;
}

}  // namespace

void AttachInProcess(int n, std::shared_ptr<InProcessLine> line) { lines()[n] = std::move(line); }
void DetachInProcess(int n) { lines().erase(n); }

std::shared_ptr<InProcessLine> AttachedLine(int n) {
    auto it = lines().find(n);
    return it == lines().end() ? nullptr : it->second;
}

std::unique_ptr<SerialBackend> MakeInProcessBackend(std::shared_ptr<InProcessLine> line) {
    return std::make_unique<InProcessLine::Backend>(std::move(line));
}

}  // namespace serial
}  // namespace cadrix
