/*
 * Runs one serial port through an exchangeable backend. setPortOpen gets a backend from
 * MakeBackend, wires its callbacks, opens it, applies the default state and only then stores it in
 * backend_, which is what counts as open. Arriving bytes go through received into input_, and
 * raise tells the owner when the threshold is reached; a lost device ends in lostLink, which
 * closes the port and raises its own event. generation_ ties callbacks to one opening, and
 * inEvent_ shows whether a backend must outlive the current call. Open ports are also listed in a
 * shared map, where the free functions look up their handle.
 */
#include "platform/serial/CommControl.h"

#include "platform/serial/InProcessLine.h"
#include "platform/system/Program.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <map>

namespace cadrix {
namespace {

std::map<intptr_t, CommControl*>& handles() {
    static std::map<intptr_t, CommControl*> h;
    return h;
}

// The first handle is 0x101 and numbers are not reused, so a handle kept from a closed port finds
// nothing after a reopen.
intptr_t nextHandle() {
    static intptr_t n = 0x100;
    return ++n;
}

CommControl* byHandle(intptr_t handle) {
    auto it = handles().find(handle);
    return it == handles().end() ? nullptr : it->second;
}

// A backend may be closed from inside its own callback (a receive event that
// reopens the port): then delete it only once that call has returned.
void retire(std::unique_ptr<SerialBackend> b, bool inEvent) {
    if (!b) return;
    b->onBytes = nullptr;
    b->onLost = nullptr;
    if (inEvent && QCoreApplication::instance()) {
        SerialBackend* raw = b.release();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [raw] { delete raw; }, Qt::QueuedConnection);
    }
}

}  // namespace

CommControl::CommControl(QObject* parent) : QObject(parent) {}

CommControl::~CommControl() {
    if (backend_) {
        backend_->onBytes = nullptr;
        backend_->onLost = nullptr;
        backend_->close();
        backend_.reset();
    }
    handles().erase(handle_);
}

bool CommControl::setCommPort(int16_t n) {
    if (PortOpen() || n < 1) return false;
    port_ = n;
    return true;
}

bool CommControl::setPortOpen(bool open) {
    if (open == PortOpen()) return true;
    if (!open) {
        // A held break is released before the close, so that the line is not left low.
        if (breakOn_) backend_->setBreak(false);
        breakOn_ = false;
        backend_->close();
        retire(std::move(backend_), inEvent_ > 0);
        handles().erase(handle_);
        handle_ = -1;
        ++generation_;
        return true;
    }
    std::unique_ptr<SerialBackend> b = serial::MakeBackend(port_);
    if (!b) {
        lastError_ = QStringLiteral("no device for port %1").arg(port_);
        return false;
    }
    // Closing raises the number too: a loss report queued under 5 finds 6 after the close and is
    // dropped.
    const int gen = ++generation_;
    b->onBytes = [this, gen](const QByteArray& bytes) {
        if (gen == generation_) received(bytes);
    };
    b->onLost = [this, gen] {
        // Reported from inside the backend, possibly during a write: act later.
        QTimer::singleShot(0, this, [this, gen] {
            if (gen == generation_) lostLink();
        });
    };
    // backend_ is still null here, so received() ignores bytes that arrive during the open.
    if (!b->open()) {
        lastError_ = b->errorText();
        b->onBytes = nullptr;
        b->onLost = nullptr;
        return false;
    }
    // Each open starts from 9600 baud, 8 data bits, no parity and one stop bit; settings of an
    // earlier open do not carry over.
    dcb_ = DeviceControlBlock{};
    if (!b->setState(dcb_)) {
        lastError_ = b->errorText();
        b->close();
        return false;
    }
    // No check follows, so a failed open leaves input_ and lost_ as they were.
    backend_ = std::move(b);
    input_.clear();
    breakOn_ = false;
    lost_ = false;
    lastError_.clear();
    handle_ = nextHandle();
    handles()[handle_] = this;
    return true;
}

void CommControl::setRThreshold(int n) { rThreshold_ = n < 0 ? 0 : n; }

int CommControl::InBufferCount() const {
    if (backend_) backend_->poll();
    return int(input_.size());
}

void CommControl::setInBufferCount(int n) {
    if (n != 0) return;
    input_.clear();
    if (backend_) backend_->discardInput();
}

void CommControl::ReceiveUnread() {
    if (backend_) received(backend_->takeUnread());
}

QByteArray CommControl::Input() {
    if (backend_) backend_->poll();
    QByteArray out;
    out.swap(input_);
    return out;
}

bool CommControl::Output(const QByteArray& bytes) {
    if (!backend_ || lost_) return false;
    return backend_->write(bytes);
}

bool CommControl::GetCommState(DeviceControlBlock& dcb) const {
    if (!backend_) return false;
    // Answers with the last block the backend accepted; the device itself is not asked.
    dcb = dcb_;
    return true;
}

bool CommControl::SetCommState(const DeviceControlBlock& dcb) {
    if (!backend_ || dcb.BaudRate <= 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8) return false;
    if (!backend_->setState(dcb)) {
        lastError_ = backend_->errorText();
        return false;
    }
    dcb_ = dcb;
    return true;
}

bool CommControl::SetCommBreak() {
    if (!backend_ || !backend_->setBreak(true)) return false;
    breakOn_ = true;
    return true;
}

bool CommControl::ClearCommBreak() {
    if (!backend_ || !backend_->setBreak(false)) return false;
    breakOn_ = false;
    return true;
}

void CommControl::received(const QByteArray& bytes) {
    if (!backend_ || bytes.isEmpty()) return;
    input_.append(bytes);
    // With a threshold of 8, 5 bytes raise nothing and 4 more raise the event at 9. The buffer is
    // not emptied here, so further bytes raise it again until Input() takes them.
    if (rThreshold_ > 0 && input_.size() >= rThreshold_) raise(kComEvReceive);
}

void CommControl::lostLink() {
    if (!backend_) return;
    lost_ = true;
    // The error text is fetched while the backend still exists. The event comes last, so that a
    // handler finds the port closed and may reopen it at once; input_ is kept, so bytes received
    // before the loss can still be read.
    lastError_ = backend_->errorText();
    backend_->close();
    retire(std::move(backend_), inEvent_ > 0);
    handles().erase(handle_);
    handle_ = -1;
    breakOn_ = false;
    ++generation_;
    raise(kComEventLinkLost);  // LinkLost() stays set until the next successful open
}

void CommControl::raise(int event) {
    commEvent_ = event;
    // A depth rather than a flag, because a handler that runs an event loop can bring on another
    // event before it returns.
    ++inEvent_;
    if (OnComm) OnComm();
    emit OnCommSignal();
    --inEvent_;
}

bool GetCommState(intptr_t handle, DeviceControlBlock& dcb) {
    CommControl* c = byHandle(handle);
    return c && c->GetCommState(dcb);
}

bool SetCommState(intptr_t handle, const DeviceControlBlock& dcb) {
    CommControl* c = byHandle(handle);
    return c && c->SetCommState(dcb);
}

bool SetCommBreak(intptr_t handle) {
    CommControl* c = byHandle(handle);
    return c && c->SetCommBreak();
}

bool ClearCommBreak(intptr_t handle) {
    CommControl* c = byHandle(handle);
    return c && c->ClearCommBreak();
}

namespace serial {
namespace {

QString& folder() {
    static QString f;
    return f;
}

BackendFactory& factory() {
    static BackendFactory f;
    return f;
}

}  // namespace

void SetProgramFolder(const QString& f) { folder() = f; }
QString ProgramFolder() { return folder().isEmpty() ? system::ProgramFolder() : folder(); }

QString PortDevicePath(int n) {
    const QString base = ProgramFolder();
    if (!base.isEmpty()) {
        QString p = base + QStringLiteral("/PORTE/COM") + QString::number(n);
        // A dangling symlink counts as missing.
        if (QFileInfo::exists(p)) return p;
    }
    return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
}

void SetBackendFactory(BackendFactory f) { factory() = std::move(f); }

std::unique_ptr<SerialBackend> MakeBackend(int n) {
    // A set factory wins over an attached line, and an attached line over the device path. A null
    // result from the factory makes setPortOpen fail.
    if (factory()) return factory()(n);
    if (std::shared_ptr<InProcessLine> line = AttachedLine(n)) return MakeInProcessBackend(line);
    return MakeDeviceBackend(PortDevicePath(n));
}

}  // namespace serial
}  // namespace cadrix
