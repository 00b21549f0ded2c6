// QSerialPort on a device path (a tty, or a symlink to one such as a pty).
#include "platform/serial/CommControl.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>

namespace cadrix::serial {
namespace {

class DeviceBackend : public SerialBackend {
public:
    explicit DeviceBackend(const QString& path) : path_(path) {
        // Handed over from the event loop, not from inside readyRead: the port
        // emits no readyRead while one runs, so a window shown modally from
        // the receive event would stop all reception until it closes.
        QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
            if (queued_) return;
            queued_ = true;
            QMetaObject::invokeMethod(
                &port_,
                [this] {
                    queued_ = false;
                    QByteArray b = port_.readAll();
                    if (!b.isEmpty() && onBytes) onBytes(b);
                },
                Qt::QueuedConnection);
        });
        QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                         [this](QSerialPort::SerialPortError e) {
                             if (!port_.isOpen()) return;
                             if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError ||
                                 e == QSerialPort::WriteError) {
                                 error_ = port_.errorString();
                                 if (onLost) onLost();
                             }
                         });
    }

    bool open() override {
        port_.setPortName(path_);
        if (!port_.open(QIODevice::ReadWrite)) {
            error_ = path_ + QStringLiteral(": ") + port_.errorString();
            return false;
        }
        port_.setFlowControl(QSerialPort::NoFlowControl);
        return true;
    }

    void close() override {
        if (port_.isOpen()) port_.close();
    }

    bool write(const QByteArray& bytes) override {
        if (!port_.isOpen()) return false;
        if (port_.write(bytes) != bytes.size()) return false;
        port_.flush();  // out now, not at the next turn of the event loop
        return true;
    }

    bool setState(const DeviceControlBlock& dcb) override {
        QSerialPort::Parity parity = dcb.Parity == 1   ? QSerialPort::OddParity
                                     : dcb.Parity == 2 ? QSerialPort::EvenParity
                                                       : QSerialPort::NoParity;
        bool ok = port_.setBaudRate(dcb.BaudRate) &&
                  port_.setDataBits(QSerialPort::DataBits(dcb.ByteSize)) &&
                  port_.setParity(parity) &&
                  port_.setStopBits(dcb.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        if (!ok) error_ = port_.errorString();
        return ok;
    }

    bool setBreak(bool on) override {
        bool ok = port_.setBreakEnabled(on);
        if (!ok) error_ = port_.errorString();
        return ok;
    }

    void discardInput() override {
        port_.clear(QSerialPort::Input);
        port_.readAll();
    }

    QByteArray takeUnread() override {
        if (!port_.isOpen()) return {};
        // A pty or an adapter may hand on bytes already sent a little later,
        // and on a loaded machine in pieces: up to 100 ms for the first, then
        // as long as more follow within 20 ms. Paid only when a reply is late anyway.
        QElapsedTimer t;
        t.start();
        QByteArray letti = port_.readAll();
        while (t.elapsed() < kAttesaMassima) {
            const int resto = int(kAttesaMassima - t.elapsed());
            if (!port_.waitForReadyRead(letti.isEmpty() ? resto : std::min(resto, kPausaTraPezzi))) break;
            letti += port_.readAll();
        }
        port_.clearError();  // a wait that ended with nothing is no error
        return letti;
    }

    QString errorText() const override { return error_; }

private:
    static constexpr qint64 kAttesaMassima = 100;  // ms
    static constexpr int kPausaTraPezzi = 20;      // ms
    QString path_;
    QSerialPort port_;
    QString error_;
    bool queued_ = false;
};

}  // namespace

std::unique_ptr<SerialBackend> MakeDeviceBackend(const QString& path) {
    return std::make_unique<DeviceBackend>(path);
}

}  // namespace cadrix::serial
