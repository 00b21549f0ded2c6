// The serial communications control of the main window: port number, open
// state, receive threshold with its event, input buffer, Output, the device
// control block (rate, 8 data bits, no parity) and break. Bytes are raw.
//
// Behind it sits a pluggable backend: QSerialPort for a device path, or an
// in-process line (InProcessLine.h) attached to a port number.
//
// Port n opens <program folder>/PORTE/COMn when that exists (a symlink to a
// device or a pty), else /dev/ttyS<n-1>. A serial error or a vanished device
// closes the port and raises OnComm with CommEvent kComEventLinkLost.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace cadrix {

// CommEvent values.
inline constexpr int kComEvReceive = 2;          // bytes in the input buffer >= RThreshold
inline constexpr int kComEventLinkLost = 1010;   // read/write error or device gone; port closed

// The part of the port state that the link reads and writes.
struct DeviceControlBlock {
    int32_t BaudRate = 9600;
    uint8_t ByteSize = 8;
    uint8_t Parity = 0;    // 0 none, 1 odd, 2 even
    uint8_t StopBits = 0;  // 0 one, 2 two
};

// What a control drives: one open device.
class SerialBackend {
public:
    virtual ~SerialBackend() = default;
    virtual bool open() = 0;                       // false: could not open (errorText() says why)
    virtual void close() = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    virtual bool setState(const DeviceControlBlock& dcb) = 0;
    virtual bool setBreak(bool on) = 0;            // on: line held low
    virtual void discardInput() = 0;               // drop what the device holds unread
    virtual void poll() {}                         // the tester looks at its input (no events)
    virtual QByteArray takeUnread() { return {}; } // what reached the device and no event brought yet
    virtual QString errorText() const = 0;

    // Set by the control before open().
    std::function<void(const QByteArray&)> onBytes;  // bytes arrived (from the event loop)
    std::function<void()> onLost;                    // error or device gone (from the event loop)
};

class CommControl : public QObject {
    Q_OBJECT
public:
    explicit CommControl(QObject* parent = nullptr);
    ~CommControl() override;

    int16_t CommPort() const { return port_; }
    bool setCommPort(int16_t n);            // false while open or n < 1

    bool PortOpen() const { return backend_ != nullptr; }
    bool setPortOpen(bool open);            // false when the port cannot be opened
    QString LastError() const { return lastError_; }

    int RThreshold() const { return rThreshold_; }
    void setRThreshold(int n);              // 0: no receive events
    int SThreshold() const { return sThreshold_; }
    void setSThreshold(int n) { sThreshold_ = n; }

    int InBufferCount() const;
    void setInBufferCount(int n);           // 0 discards the input (also the device's)
    QByteArray Input();                     // every byte received so far; empties the buffer
    // Bytes that reached the device but not yet the event loop, received now
    // (the receive event follows as for any bytes).
    void ReceiveUnread();
    bool Output(const QByteArray& bytes);   // one write; false when closed or refused

    int CommEvent() const { return commEvent_; }
    // The receive event; also emitted as the signal OnCommSignal.
    std::function<void()> OnComm;

    // The port's handle (-1 when closed), for the free functions below.
    intptr_t CommID() const { return handle_; }
    bool GetCommState(DeviceControlBlock& dcb) const;   // false when closed
    bool SetCommState(const DeviceControlBlock& dcb);   // rate incl. 10400, applied to the open port
    bool SetCommBreak();
    bool ClearCommBreak();
    bool BreakOn() const { return breakOn_; }

    // A lost link was reported since the last successful open.
    bool LinkLost() const { return lost_; }

signals:
    void OnCommSignal();

private:
    void received(const QByteArray& bytes);
    void lostLink();
    void raise(int event);

    int16_t port_ = 1;
    int rThreshold_ = 0;
    int sThreshold_ = 0;
    int commEvent_ = 0;
    QByteArray input_;
    std::unique_ptr<SerialBackend> backend_;
    DeviceControlBlock dcb_;
    bool breakOn_ = false;
    bool lost_ = false;
    intptr_t handle_ = -1;
    int generation_ = 0;  // one per open, so that late reports of a closed port are dropped
    int inEvent_ = 0;     // depth of OnComm calls
    QString lastError_;
};

// Platform-call shape on a control's handle; false for an unknown handle.
bool GetCommState(intptr_t handle, DeviceControlBlock& dcb);
bool SetCommState(intptr_t handle, const DeviceControlBlock& dcb);
bool SetCommBreak(intptr_t handle);
bool ClearCommBreak(intptr_t handle);

namespace serial {

// The folder where PORTE/COMn is looked for: the program folder
// (system::ProgramFolder) unless set here; empty goes back to it.
void SetProgramFolder(const QString& folder);
QString ProgramFolder();
QString PortDevicePath(int n);

// Chooses the backend for port n (the default opens PortDevicePath(n) with
// QSerialPort, or the in-process line attached to n). Tests may replace it;
// nullptr restores the default.
using BackendFactory = std::function<std::unique_ptr<SerialBackend>(int n)>;
void SetBackendFactory(BackendFactory factory);
std::unique_ptr<SerialBackend> MakeBackend(int n);
std::unique_ptr<SerialBackend> MakeDeviceBackend(const QString& path);

}  // namespace serial
}  // namespace cadrix
