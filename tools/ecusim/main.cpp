// ecusim --link <path>: the test ECU on a new pty, with <path> a symlink to it
// (e.g. build/bin/PORTE/COM1, which the program opens as COM1). Runs until
// SIGINT or SIGTERM, then removes the link.
#include "ecusim/Ecu.h"
#include "ecusim/Line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

void onSignal(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(quitPipe[1], &c, 1);
}

QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecusim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("KWP2000 test ECU on a pty"));
    p.addHelpOption();
    QCommandLineOption link(QStringLiteral("link"), QStringLiteral("Symlink to create to the pty."),
                            QStringLiteral("path"));
    QCommandLineOption address(QStringLiteral("address"), QStringLiteral("ECU address (default 0x91)."),
                               QStringLiteral("byte"), QStringLiteral("0x91"));
    QCommandLineOption errors(QStringLiteral("errors"),
                              QStringLiteral("Stored-error count in the TesterPresent reply (default 0)."),
                              QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print nothing but errors."));
    QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Print every request."));
    p.addOptions({link, address, errors, quiet, trace});
    p.process(app);

    bool ok = false;
    cadrix::ecusim::EcuConfig cfg;
    const uint addr = p.value(address).toUInt(&ok, 0);
    if (!ok || addr > 0xFF) {
        std::fprintf(stderr, "ecusim: bad --address\n");
        return 2;
    }
    cfg.address = uint8_t(addr);
    const uint errs = p.value(errors).toUInt(&ok, 0);
    if (!ok || errs > 0xFF) {
        std::fprintf(stderr, "ecusim: bad --errors\n");
        return 2;
    }
    cfg.storedErrors = uint8_t(errs);

    if (p.isSet(link)) QDir().mkpath(QFileInfo(p.value(link)).absolutePath());
    cadrix::ecusim::PtyLine line(p.value(link));
    if (!line.ok()) {
        std::fprintf(stderr, "ecusim: %s\n", qPrintable(line.error()));
        return 1;
    }
    cadrix::ecusim::Ecu ecu(line, cfg);
    if (!p.isSet(quiet)) {
        ecu.log = [](const QString& s) {
            std::printf("ecusim: %s\n", qPrintable(s));
            std::fflush(stdout);
        };
        if (p.isSet(trace)) {
            ecu.onRequest = [&line](const cadrix::ecusim::Request& r) {
                std::printf("ecusim: <- %s (%d baud)\n", qPrintable(hex(r.service)), int(line.testerRate()));
                std::fflush(stdout);
            };
        }
        std::printf("ecusim: ECU 0x%02X on %s%s%s\n", addr, qPrintable(line.slavePath()),
                    line.linkPath().isEmpty() ? "" : " linked from ", qPrintable(line.linkPath()));
        std::fflush(stdout);
    }

    if (pipe(quitPipe) != 0) return 1;
    QSocketNotifier quitter(quitPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitter, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    const int rc = app.exec();
    line.hangUp();  // removes the link
    return rc;
}
