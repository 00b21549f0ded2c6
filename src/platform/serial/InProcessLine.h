// An in-process K-line: a control that opens a port number with a line
// attached talks to whatever sits on the line's ECU side (the test ECU), with
// no device in between. Bytes travel both ways at the next turn of the event
// loop, never inside the sender's call. Every break call of the tester is
// recorded with the performance counter of the program clock, so that the
// timing of the initialisations can be checked.
#pragma once

#include "platform/serial/CommControl.h"

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cadrix {

struct BreakCall {
    bool on = false;      // true: SetCommBreak (line low), false: ClearCommBreak
    int64_t counter = 0;  // clock::PerformanceCounter() at the call
};

class InProcessLine : public QObject {
    Q_OBJECT
public:
    InProcessLine() = default;

    // What the tester side did.
    bool testerOpen() const { return testerOpen_; }
    DeviceControlBlock testerState() const { return state_; }
    int32_t testerRate() const { return state_.BaudRate; }
    const std::vector<int32_t>& rateHistory() const { return rates_; }  // each SetCommState rate
    bool breakOn() const { return breakOn_; }
    const std::vector<BreakCall>& breakCalls() const { return breaks_; }  // every call, in order
    std::vector<BreakCall> breakEdges() const;                            // level changes only
    QByteArray testerWritten() const { return written_; }                 // all bytes the tester wrote
    void clearRecord();

    // The ECU side.
    void ecuWrite(const QByteArray& bytes);  // reaches the tester's input at the next event-loop turn
    // The tester's writes, from the event loop, with the counter of the write.
    std::function<void(const QByteArray&, int64_t counter)> onTesterBytes;
    std::function<void(const BreakCall&)> onBreak;         // during the tester's break call
    std::function<void(const DeviceControlBlock&)> onState;
    std::function<void(bool open)> onOpen;
    std::function<void()> onPoll;  // the tester read its input or buffer count

    // The device vanishes: an open tester gets a lost-link report, and opens
    // fail until restore().
    void hangUp();
    void restore();
    bool hungUp() const { return hungUp_; }

    // Used by the backend.
    class Backend;
    friend class Backend;

private:
    Backend* tester_ = nullptr;
    bool testerOpen_ = false;
    bool hungUp_ = false;
    bool breakOn_ = false;
    int epoch_ = 0;  // moves on at every open and input discard
    DeviceControlBlock state_;
    std::vector<int32_t> rates_;
    std::vector<BreakCall> breaks_;
    QByteArray written_;
};

namespace serial {

// Port n opens this line instead of a device (until detached).
void AttachInProcess(int n, std::shared_ptr<InProcessLine> line);
void DetachInProcess(int n);
std::shared_ptr<InProcessLine> AttachedLine(int n);
std::unique_ptr<SerialBackend> MakeInProcessBackend(std::shared_ptr<InProcessLine> line);

}  // namespace serial
}  // namespace cadrix
