// What the test ECU sits on: a pty (the real serial path of the tester) or an
// in-process line (break calls and their times visible).
#pragma once

#include "platform/serial/InProcessLine.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace cadrix::ecusim {

class EcuLine {
public:
    virtual ~EcuLine() = default;
    virtual void write(const QByteArray& bytes) = 0;   // ECU -> tester
    virtual bool seesBreak() const = 0;                // break calls reach the ECU
    virtual int32_t testerRate() const = 0;            // 0 when not known
    virtual int chunkGapMs() const = 0;                // pause between the parts of a split write
    virtual void hangUp() = 0;                         // the device vanishes

    // Set by the ECU.
    std::function<void(const QByteArray&, int64_t counter)> onBytes;  // tester -> ECU
    std::function<void(const BreakCall&)> onBreak;
    std::function<void()> onPoll;
};

// On an in-process line: the tester's control opens the port number the line
// is attached to (serial::AttachInProcess).
class PairLine : public EcuLine {
public:
    explicit PairLine(std::shared_ptr<InProcessLine> line);
    ~PairLine() override;
    void write(const QByteArray& bytes) override { line_->ecuWrite(bytes); }
    bool seesBreak() const override { return true; }
    int32_t testerRate() const override { return line_->testerOpen() ? line_->testerRate() : 0; }
    int chunkGapMs() const override { return 0; }
    void hangUp() override { line_->hangUp(); }
    InProcessLine& line() { return *line_; }

private:
    std::shared_ptr<InProcessLine> line_;
};

// On a pty made with openpty. The tester opens slavePath() (or linkPath, a
// symlink to it). A pty carries no break and no real rate: the ECU cannot see
// a wake-up pattern there and takes StartCommunication as the end of a fast
// initialisation; the rate the tester set is read back from the pty.
class PtyLine : public EcuLine {
public:
    explicit PtyLine(const QString& linkPath = {});
    ~PtyLine() override;
    bool ok() const { return master_ >= 0; }
    QString error() const { return error_; }
    QString slavePath() const { return slavePath_; }
    QString linkPath() const { return linkPath_; }

    void write(const QByteArray& bytes) override;
    bool seesBreak() const override { return false; }
    int32_t testerRate() const override;
    int chunkGapMs() const override { return 5; }
    void hangUp() override;

private:
    void readable();

    int master_ = -1;
    int slave_ = -1;  // held open so that the tester's closes do not hang the pty up
    QString slavePath_;
    QString linkPath_;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
};

int32_t PtyRate(int masterFd);  // the rate set on the pty's tester side, 0 when unknown

}  // namespace cadrix::ecusim
