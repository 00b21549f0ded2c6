// ecusim --link <path>: the test ECU on a new pty, with <path> a symlink to it
// (e.g. build/bin/PORTE/COM1, which the program opens as COM1). Runs until
// SIGINT or SIGTERM, then removes the link.
// Fault options (--silent-after, --noise-before, --stall, ...): README.md.
// ecusim --ecu-table <program folder>: puts the sample ECUs into the
// program's ECU table (then goes on with --link when given).
#include "base/Edizione.h"
#include "base/Stato.h"
#include "ecusim/Commutazione.h"
#include "ecusim/Serbatoio.h"
#include "ecusim/Demo.h"
#include "ecusim/Diagnosis.h"
#include "ecusim/Download.h"
#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Guida.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Transitori.h"
#include "ecusim/VSR.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Veicolo.h"
#include "ecusim/Lambda.h"
#include "ecusim/Line.h"
#include "ecusim/LiveData.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"
#include "ecusim/TabellaCentraline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

// Read end and write end of the pipe that carries a signal into the event loop. Both stay -1 until
// main opens it, which has to happen before the handlers are installed.
int quitPipe[2] = {-1, -1};

// Only write() is called here, because a signal may interrupt Qt or the allocator halfway and
// their functions are not allowed in a handler. The byte's value does not matter; its arrival
// wakes the notifier in main, which then quits the loop normally.
void onSignal(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(quitPipe[1], &c, 1);
}

QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

// The monotonic clock in ms, the one other processes on this machine read too.
double monotonicMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Works in stages: parse, optional table and demo files, check the values, open the pty, build the
// ECU layer by layer, run the loop. The installation order is part of the behaviour, since a layer
// such as the vehicle falls back on the handlers it finds and later memory writes replace earlier
// ones. Exit code 1 stands for a failed table, file, pty or pipe step, 2 for an option value
// refused here.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecusim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("KWP2000 test ECU on a pty"));
    p.addHelpOption();
    QCommandLineOption link(QStringLiteral("link"), QStringLiteral("Symlink to create to the pty."),
                            QStringLiteral("path"));
    // Parsed with base 0 further down, so 0x91, 145 and 0221 all name the same address.
    QCommandLineOption address(QStringLiteral("address"), QStringLiteral("ECU address (default 0x91)."),
                               QStringLiteral("byte"), QStringLiteral("0x91"));
    QCommandLineOption errors(QStringLiteral("errors"),
                              QStringLiteral("Stored-error count in the TesterPresent reply (default 0)."),
                              QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print nothing but errors."));
    QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Print every request."));
    QCommandLineOption times(QStringLiteral("times"),
                             QStringLiteral("With --trace: every request and reply with its time (monotonic ms)."));
    QCommandLineOption table(QStringLiteral("ecu-table"),
                             QStringLiteral("Add the sample ECUs to the ECU table of this program folder."),
                             QStringLiteral("folder"));
    QCommandLineOption family(QStringLiteral("family"),
                              QStringLiteral("Identify as the sample of this family, \"none\" for one the "
                                             "table does not know (default S&R)."),
                              QStringLiteral("name"), QStringLiteral("S&R"));
    QCommandLineOption silentAfter(QStringLiteral("silent-after"),
                                   QStringLiteral("Answer n requests, then nothing at all."), QStringLiteral("n"));
    QCommandLineOption dropAfter(QStringLiteral("drop-after"),
                                 QStringLiteral("Answer n requests, then drop the link (a new "
                                                "initialisation wakes it)."),
                                 QStringLiteral("n"));
    // The service number is read with base 0: 0x21 means the read service, while a plain 21 is
    // decimal and means 0x15.
    QCommandLineOption badChecksum(QStringLiteral("bad-checksum"),
                                   QStringLiteral("Spoil the checksum of the next reply to service sid "
                                                  "(sid:n for n replies, sid:-1 for every one)."),
                                   QStringLiteral("sid[:n]"));
    QCommandLineOption noiseBefore(QStringLiteral("noise-before"),
                                   QStringLiteral("Send these bytes (hex, e.g. 0083F191) before every reply."),
                                   QStringLiteral("hex"));
    QCommandLineOption stall(QStringLiteral("stall"),
                             QStringLiteral("Answer n requests, then hold every reply for s seconds and send "
                                            "them all at once (n:s; with :r again r requests after a stall began)."),
                             QStringLiteral("n:s[:r]"));
    QCommandLineOption readFault(QStringLiteral("read-fault"),
                                 QStringLiteral("Spoil memory read k (21 F0): silent:k, negative:k, checksum:k, "
                                                "drop:k or words:k:m (m words instead of those asked)."),
                                 QStringLiteral("kind:k[:m]"));
    QCommandLineOption fault(QStringLiteral("fault"),
                             QStringLiteral("Spoil replies: KIND:SID[/SUB][@N][*TIMES][=VALUE], KIND silent, "
                                            "negative, repeat, result, short, checksum or pending (repeatable)."),
                             QStringLiteral("rule"));
    QCommandLineOption demo(QStringLiteral("demo-files"),
                            QStringLiteral("Write the demonstration calibrations, software and loaders into "
                                           "this program folder (existing files are kept)."),
                            QStringLiteral("folder"));
    QCommandLineOption refuseDownload(QStringLiteral("refuse-download"),
                                      QStringLiteral("Answer the next n download requests 74 80."),
                                      QStringLiteral("n"));
    QCommandLineOption marevo(QStringLiteral("marevo-alpha"),
                              QStringLiteral("The Alpha read's words with their high byte first."));
    QCommandLineOption obdNotReady(QStringLiteral("obd-not-ready"),
                                   QStringLiteral("The OBD link status: K-line set, protocol 1, not ready."));
    QCommandLineOption routineOrder(QStringLiteral("routine-order"),
                                    QStringLiteral("Routine results (33 nn) only after a start of the routine "
                                                   "(31 nn) since the last reset, else 7F 33 24."));
    // ---- Diagnostics and negative replies ----
    QCommandLineOption negativeReply(QStringLiteral("negative"),
                                     QStringLiteral("Answer the next n requests of service sid with 7F sid code "
                                                    "(sid:code[:n], n default 1, -1 every one; repeatable)."),
                                     QStringLiteral("sid:code[:n]"));
    QCommandLineOption storedFaults(QStringLiteral("stored-faults"),
                                    QStringLiteral("Hold three stored trouble codes in three states."));
    QCommandLineOption countUnknown(QStringLiteral("errors-unknown"),
                                    QStringLiteral("The TesterPresent count says 255 (no information)."));
    QCommandLineOption switchGas(QStringLiteral("switch-gas"),
                                 QStringLiteral("The changeover switch test reads the switch on gas."));
    // An option has to be registered before p.process() runs, otherwise the parser rejects it as
    // unknown and ends the program. The later groups are added page by page for the same reason.
    p.addOptions({link, address, errors, quiet, trace, times, table, family, silentAfter, dropAfter, badChecksum,
                  noiseBefore, stall, readFault, fault, demo, refuseDownload, marevo, obdNotReady, routineOrder});
    p.addOptions({negativeReply, storedFaults, countUnknown, switchGas});
    // ---- RPM-signal page ----
    QCommandLineOption rpmCount(QStringLiteral("rpm-count"),
                                QStringLiteral("Pulse counts of the RPM record 0xA4, one per read, the last kept "
                                               "(default: none, 65535)."),
                                QStringLiteral("n[,n...]"));
    p.addOption(rpmCount);
    QCommandLineOption a4Length(QStringLiteral("a4-length"),
                                QStringLiteral("The length of the RPM record 61 A4 with its two header bytes (32, the "
                                               "default; 31 leaves the mode off, 30 or less also the firing order)."),
                                QStringLiteral("n"));
    p.addOption(a4Length);
    QCommandLineOption feedState(QStringLiteral("feed-state"),
                                 QStringLiteral("The supply state the status words 0xA7 / 0xCE report (0-255)."),
                                 QStringLiteral("n"));
    p.addOption(feedState);
    QCommandLineOption injectors(QStringLiteral("injectors"),
                                 QStringLiteral("The injector count 21 CD reports (default: the sample's cylinders)."),
                                 QStringLiteral("n"));
    QCommandLineOption injectorDelay(QStringLiteral("injector-delay"),
                                     QStringLiteral("The changeover delay 21 CD reports, seconds (default 3)."),
                                     QStringLiteral("d"));
    p.addOptions({injectors, injectorDelay});
    // ---- Automatic calibration page ----
    QCommandLineOption mappingAccelerate(QStringLiteral("mapping-accelerate"),
                                         QStringLiteral("In the mapping mode, an acceleration every <s> seconds once the thresholds are set (three in all; default 5, 0 none)."),
                                         QStringLiteral("s"), QStringLiteral("5"));
    QCommandLineOption mappingLose(QStringLiteral("mapping-lose"),
                                   QStringLiteral("supply@<s> or mode@<s>: the supply state or channel 24 reads 0 <s> seconds into the mapping mode."),
                                   QStringLiteral("what@s"));
    p.addOptions({mappingAccelerate, mappingLose});
    // ---- The tank-level page ----
    QCommandLineOption tankLevel(QStringLiteral("tank-level"),
                                 QStringLiteral("The tank levels 21 37 answers in turn, mV (default: 400 to 3600 and back)."),
                                 QStringLiteral("v[,v...]"));
    p.addOption(tankLevel);
    // ---- The changeover page ----
    QCommandLineOption changeoverCount(QStringLiteral("changeover-params"),
                                       QStringLiteral("The changeover parameters 21 C3 carries (1-26, default 26)."),
                                       QStringLiteral("n"));
    QCommandLineOption changeoverOdd(QStringLiteral("changeover-odd"),
                                     QStringLiteral("21 C3 answers one byte more after the parameters."));
    p.addOptions({changeoverCount, changeoverOdd});
    // ---- The VSR page ----
    QCommandLineOption vsrRecord(QStringLiteral("vsr-record"),
                                 QStringLiteral("The length of 61 AA: 35 (default), 33, 31, 29 or 27."),
                                 QStringLiteral("n"));
    QCommandLineOption vsrIx4(QStringLiteral("vsr-ix4"), QStringLiteral("61 AA names MAP row 4, outside the table."));
    QCommandLineOption vsrFlags(QStringLiteral("vsr-flags"),
                                QStringLiteral("The VSR flags word at start (record 3350; default 1, the strategy on; "
                                               "0 the strategy off)."),
                                QStringLiteral("n"));
    p.addOptions({vsrRecord, vsrIx4, vsrFlags});
    // ---- The pressure-sensor pages ----
    QCommandLineOption sensorScript(QStringLiteral("sensor-script"),
                                    QStringLiteral("Steps of the live record 21 C7, cyclic: "
                                                   "seconds:map:petrol:rpm:feed[:changeover],..."),
                                    QStringLiteral("steps"));
    p.addOption(sensorScript);
    // ---- Lambda probes ----
    QCommandLineOption lambdaScript(QStringLiteral("lambda-script"),
                                    QStringLiteral("Engine speed and probe signals from a script: stretches "
                                                   "KIND:LOW[:HIGH[:PERIOD]][@RPM][/SECONDS] split by ',', KIND "
                                                   "level, square or sine (e.g. square:150:800:1@3000)."),
                                    QStringLiteral("script"));
    p.addOption(lambdaScript);
    // ---- Fine tuning page ----
    QCommandLineOption drive(QStringLiteral("drive"),
                             QStringLiteral("Outside the mapping mode 21 A8's MAP and petrol time wander from idle to "
                                            "part load and back in so many seconds (e.g. 20)."),
                             QStringLiteral("s"));
    p.addOption(drive);
    // ---- Vehicle OBD data ----
    QCommandLineOption vehicle(QStringLiteral("vehicle"),
                               QStringLiteral("A vehicle behind the ECU's OBD link (21 DE, 21 DC, 21 DF, 3B DE)."));
    QCommandLineOption obdProtocol(QStringLiteral("obd-protocol"),
                                   QStringLiteral("The protocol 21 DC reports found (default 3; 0 none, 4 no data)."),
                                   QStringLiteral("n"));
    QCommandLineOption obdNotReadyPolls(QStringLiteral("obd-not-ready-polls"),
                                        QStringLiteral("21 DC answers not ready n times first (default 0)."),
                                        QStringLiteral("n"));
    QCommandLineOption obd1D(QStringLiteral("obd-1d"), QStringLiteral("Oxygen sensors by 0x1D in place of 0x13."));
    QCommandLineOption obdNoConfig(QStringLiteral("obd-no-configuring"),
                                   QStringLiteral("None of 0x4F, 0x50, 0x13, 0x1D supported."));
    QCommandLineOption obdEmpty(QStringLiteral("obd-empty-pid"),
                                QStringLiteral("The records of this PID have L = 0."), QStringLiteral("pid"));
    QCommandLineOption obdLengthOne(QStringLiteral("obd-l1-pid"),
                                    QStringLiteral("The records of this PID have L = 1."), QStringLiteral("pid"));
    QCommandLineOption obdDrop(QStringLiteral("obd-drop-after"),
                               QStringLiteral("After n 21 DF replies the protocol found is 0."), QStringLiteral("n"));
    QCommandLineOption obdPolled(QStringLiteral("obd-polled"),
                                 QStringLiteral("The ECU's polled PIDs at start, hex, comma separated "
                                                "(default 0C,05)."),
                                 QStringLiteral("list"));
    QCommandLineOption obdE0(QStringLiteral("obd-e0"),
                             QStringLiteral("Link type and MEMORY 6 mode of 21 E0, hex (default 10:11)."),
                             QStringLiteral("t:m"));
    p.addOptions({vehicle, obdProtocol, obdNotReadyPolls, obd1D, obdNoConfig, obdEmpty, obdLengthOne, obdDrop,
                  obdPolled, obdE0});
    // ---- Installation page ----
    QCommandLineOption lockA6(QStringLiteral("lock"),
                              QStringLiteral("The installation lock bit of 0xA6 set from second FROM of the "
                                             "run until second UNTIL (none: for ever)."),
                              QStringLiteral("FROM[:UNTIL]"));
    p.addOption(lockA6);
    // ---- Transients page ----
    QCommandLineOption recordA3(QStringLiteral("a3-length"),
                                QStringLiteral("The length of the transients live record 61 A3: 45 (default), "
                                               "41 or 39 bytes."),
                                QStringLiteral("n"));
    p.addOption(recordA3);
    // ---- Lambda-deformation page ----
    QCommandLineOption recordA5(QStringLiteral("a5-length"),
                                QStringLiteral("The length of the deformation live record 61 A5: 29 (default) or 23 bytes."),
                                QStringLiteral("n"));
    QCommandLineOption defLambda(QStringLiteral("def-lambda"),
                                 QStringLiteral("With --ecu-table: the VLA row (both probes) offers the deformation "
                                                "page (DefLambda)."));
    QCommandLineOption defCell(QStringLiteral("def-cell"),
                               QStringLiteral("A deformation map word in memory after the seeds: record N (1027.. "
                                              "MappaAnt, 1283.. MappaRit) holds the signed value V (repeatable)."),
                               QStringLiteral("N=V"));
    p.addOptions({recordA5, defLambda, defCell});
    // Ends the program by itself on --help or an unknown option. No file, link or pty has been
    // touched up to this point.
    p.process(app);

    // Table work comes before the checks of the ECU options, so rows may already have been added
    // when a later option value is refused with code 2.
    if (p.isSet(table)) {
        QString folder = QDir(p.value(table)).absolutePath();
        // The global folder is set before ImpostoEdizione runs, and NomeDatabaseSensori is read
        // only after that call. Keep the three in this order.
        cadrix::CartellaApplicazione = folder;
        cadrix::ImpostoEdizione();
        QString why;
        const int added = cadrix::ecusim::FillEcuTable(folder, cadrix::NomeDatabaseSensori, &why);
        // Only a negative result is a failure, with the reason in why. 0 is an ordinary outcome
        // and is printed as 0 rows added.
        if (added < 0) {
            std::fprintf(stderr, "ecusim: %s\n", qPrintable(why));
            return 1;
        }
        if (!p.isSet(quiet))
            std::printf("ecusim: %d row(s) added to the ECU table of %s/SENSORI/%s\n", added, qPrintable(folder),
                        qPrintable(cadrix::NomeDatabaseSensori));
        // ---- Lambda-deformation page ----
        if (p.isSet(defLambda) &&
            !cadrix::ecusim::EnableDeformation(folder, cadrix::NomeDatabaseSensori, QStringLiteral("VLA"), &why)) {
            std::fprintf(stderr, "ecusim: %s\n", qPrintable(why));
            return 1;
        }
        // Without --link or --demo-files the run was for the table alone and is done. With
        // --demo-files it goes on to the next block, which makes its own decision about --link.
        if (!p.isSet(link) && !p.isSet(demo)) return 0;
    }
    // May follow the table step in the same run, with a different folder: the global folder is set
    // again here and from then on names the demonstration folder.
    if (p.isSet(demo)) {
        const QString folder = QDir(p.value(demo)).absolutePath();
        cadrix::CartellaApplicazione = folder;
        cadrix::ImpostoEdizione();
        QString why;
        if (!cadrix::ecusim::WriteDemoFiles(folder, cadrix::NomeIniProdotti, &why)) {
            std::fprintf(stderr, "ecusim: %s\n", qPrintable(why));
            return 1;
        }
        if (!p.isSet(quiet)) std::printf("ecusim: demonstration files in %s\n", qPrintable(folder));
        // The early ends belong to the table and demo steps. A run with neither of them and no
        // --link still starts the ECU, on a pty without a symlink.
        if (!p.isSet(link)) return 0;
    }

    // "none" becomes an empty family name, under which the sample unknown to the table is looked
    // up. The same emptiness selects the "no table row" text in the start message.
    const QString familyName = p.value(family) == QLatin1String("none") ? QString() : p.value(family);
    const cadrix::ecusim::SampleEcu* sample = cadrix::ecusim::SampleOf(familyName);
    if (!sample) {
        std::fprintf(stderr, "ecusim: no sample of family %s\n", qPrintable(p.value(family)));
        return 2;
    }
    // An option that is not set leaves out untouched, so the caller's initial value serves as the
    // default. Hex is accepted: 0x10 gives 16. Negative numbers are refused, which keeps -1 free
    // to mean "off" for the callers.
    auto number = [&](const QCommandLineOption& o, int& out) {
        if (!p.isSet(o)) return true;
        bool good = false;
        out = p.value(o).toInt(&good, 0);
        if (good && out >= 0) return true;
        std::fprintf(stderr, "ecusim: bad --%s\n", qPrintable(o.names().first()));
        return false;
    };
    // -1 switches silence and link dropping off, because 0 is a meaningful count for both. For
    // refused downloads 0 is already "none".
    int silentN = -1, dropN = -1, refuseN = 0;
    if (!number(silentAfter, silentN) || !number(dropAfter, dropN) || !number(refuseDownload, refuseN)) return 2;
    int badSid = -1, badTimes = 1;
    // "0x21:3" gives service 0x21 and three replies, "0x21" alone one reply. A count of 0 would do
    // nothing and is refused; -1 is the only negative count allowed. Each parse runs only while
    // good still holds, so an earlier failure is not overwritten by a later success.
    if (p.isSet(badChecksum)) {
        const QStringList parts = p.value(badChecksum).split(QLatin1Char(':'));
        bool good = parts.size() <= 2;
        if (good) badSid = parts[0].toInt(&good, 0);
        if (good && parts.size() == 2) badTimes = parts[1].toInt(&good, 0);
        if (!good || badSid < 0 || badSid > 0xFF || badTimes == 0 || badTimes < -1) {
            std::fprintf(stderr, "ecusim: bad --bad-checksum\n");
            return 2;
        }
    }

    QByteArray noise;
    if (p.isSet(noiseBefore)) {
        const QString h = p.value(noiseBefore).remove(QLatin1Char(' '));
        noise = QByteArray::fromHex(h.toLatin1());
        // fromHex skips characters that are not hex digits, so its result alone proves nothing.
        // Turning the bytes back into text and comparing exposes them: "00GG" has an even length
        // but comes back as "00" and is refused. Spaces were removed before, so "00 83" passes.
        if (h.isEmpty() || h.size() % 2 != 0 || noise.toHex().toUpper() != h.toUpper().toLatin1()) {
            std::fprintf(stderr, "ecusim: bad --noise-before\n");
            return 2;
        }
    }
    // stallAfter at -1 means no stall at all, stallEvery at 0 a single one.
    int stallAfter = -1, stallEvery = 0;
    double stallSeconds = 0;
    if (p.isSet(stall)) {
        const QStringList parts = p.value(stall).split(QLatin1Char(':'));
        bool good = parts.size() == 2 || parts.size() == 3;
        if (good) stallAfter = parts[0].toInt(&good);
        if (good) stallSeconds = parts[1].toDouble(&good);
        if (good && parts.size() == 3) stallEvery = parts[2].toInt(&good);
        // The range of the seconds is written as a negated "inside" test so that a NaN, for which
        // each comparison is false, is refused too. The limit of 3600 also keeps the later
        // conversion to milliseconds, at most 3,600,000, well within an int.
        if (!good || stallAfter < 0 || !(stallSeconds > 0 && stallSeconds <= 3600) || stallEvery < 0) {
            std::fprintf(stderr, "ecusim: bad --stall\n");
            return 2;
        }
    }
    // Stays empty unless the option is given, and an empty one installs nothing further down.
    std::optional<cadrix::ecusim::MemoryReadFault> memoryFault;
    if (p.isSet(readFault)) {
        using F = cadrix::ecusim::MemoryReadFault;
        const QStringList parts = p.value(readFault).split(QLatin1Char(':'));
        const std::map<QString, F::Kind> kinds = {{"silent", F::Silent},       {"negative", F::Negative},
                                                  {"checksum", F::BadChecksum}, {"drop", F::Drop},
                                                  {"words", F::WrongCount}};
        F f;
        // The size is tested first because parts[0] and parts[1] are indexed without another
        // check. An unknown kind fails here as well, so kinds.at() below cannot throw.
        bool good = parts.size() >= 2 && kinds.count(parts[0]) != 0;
        if (good) {
            f.kind = kinds.at(parts[0]);
            f.read = parts[1].toInt(&good);
            // Reads are numbered from 1. Only the "words" kind takes a third field: "words:2:10"
            // makes the second memory read answer 10 words, whereas "silent:2:10" is refused for
            // having a field too many.
            good = good && f.read >= 1 && parts.size() == (f.kind == F::WrongCount ? 3 : 2);
        }
        if (good && f.kind == F::WrongCount) {
            f.words = parts[2].toInt(&good);
            good = good && f.words >= 0 && f.words <= 62;
        }
        if (!good) {
            std::fprintf(stderr, "ecusim: bad --read-fault\n");
            return 2;
        }
        memoryFault = f;
    }
    // Collects the --fault rules and then the --negative ones, each in command-line order. They
    // reach the ECU only near the end of main, after the checksum and noise rules, and that order
    // is kept.
    std::vector<cadrix::ecusim::FaultRule> rules;
    for (const QString& text : p.values(fault)) {
        cadrix::ecusim::FaultRule r;
        if (!cadrix::ecusim::FaultRule::Parse(text, r)) {
            std::fprintf(stderr, "ecusim: bad --fault %s\n", qPrintable(text));
            return 2;
        }
        rules.push_back(r);
    }

    for (const QString& text : p.values(negativeReply)) {
        const QStringList parts = text.split(QLatin1Char(':'));
        bool good = parts.size() == 2 || parts.size() == 3;
        // Without a third field the rule is used once. "0x21:0x12:-1" answers each request of
        // service 0x21 with 7F 21 12.
        int sid = 0, code = 0, n = 1;
        if (good) sid = parts[0].toInt(&good, 0);
        if (good) code = parts[1].toInt(&good, 0);
        if (good && parts.size() == 3) n = parts[2].toInt(&good, 0);
        if (!good || sid < 0 || sid > 0xFF || code < 0 || code > 0xFF || n == 0 || n < -1) {
            std::fprintf(stderr, "ecusim: bad --negative %s\n", qPrintable(text));
            return 2;
        }
        rules.push_back(cadrix::ecusim::FaultRule::Negative(uint8_t(code), sid, n));
    }

    bool ok = false;
    cadrix::ecusim::EcuConfig cfg;
    // toUInt refuses a minus sign, so the upper bound is the only range check needed before the
    // value is narrowed to a byte.
    const uint addr = p.value(address).toUInt(&ok, 0);
    if (!ok || addr > 0xFF) {
        std::fprintf(stderr, "ecusim: bad --address\n");
        return 2;
    }
    cfg.address = uint8_t(addr);
    // Kept in a variable of its own because the count is written a second time, after the
    // diagnosis layer has been installed.
    const uint errs = p.value(errors).toUInt(&ok, 0);
    if (!ok || errs > 0xFF) {
        std::fprintf(stderr, "ecusim: bad --errors\n");
        return 2;
    }
    cfg.storedErrors = uint8_t(errs);

    // The folder of the link has to exist before the line below creates the symlink in it. Without
    // --link nothing is made and the line gets an empty path.
    if (p.isSet(link)) QDir().mkpath(QFileInfo(p.value(link)).absolutePath());
    cadrix::ecusim::PtyLine line(p.value(link));
    if (!line.ok()) {
        std::fprintf(stderr, "ecusim: %s\n", qPrintable(line.error()));
        return 1;
    }
    // Declared after the line it works on, so it is destroyed before it. Keep these two
    // declarations in this order.
    cadrix::ecusim::Ecu ecu(line, cfg);
    cadrix::ecusim::UseSample(ecu, *sample);
    auto access = cadrix::ecusim::InstallSecurityAccess(ecu, sample->family);
    auto download = cadrix::ecusim::InstallDownload(ecu, access);
    download->refuse = refuseN;
    ecu.programming().routineOrder = p.isSet(routineOrder);
    // The general fill comes first among the memory writes. Whatever has to differ from it, such
    // as the installation records, the zeroed sensor points or a --def-cell word, is written later
    // and wins; moving this call down would wipe those values.
    cadrix::ecusim::FillSample(ecu.memory());
    cadrix::ecusim::UseInstallation(ecu, *sample);  // its records over the sample fill
    if (memoryFault) ecu.failMemoryRead(*memoryFault);
    cadrix::ecusim::LiveDataOptions live;
    live.marevo = p.isSet(marevo);
    live.obdNotReady = p.isSet(obdNotReady);
    live.tdx = sample->family == QLatin1String("TDX");
    cadrix::ecusim::UseLambdaProbes(ecu, cadrix::ecusim::HasLambda(*sample, 0), cadrix::ecusim::HasLambda(*sample, 1));
    live.shortA6 = sample->family == QLatin1String("TDX");
    // "10:60" sets both ends of the lock, "10" only the start and leaves the end at its default.
    // An empty start does not parse as a number and is refused, as is a third field. The inner ok
    // is a separate variable from the one used for the address.
    if (p.isSet(lockA6)) {
        const QStringList t = p.value(lockA6).split(QLatin1Char(':'));
        bool ok = true;
        live.lockFrom = t.value(0).toDouble(&ok);
        if (ok && t.size() > 1) live.lockUntil = t.value(1).toDouble(&ok);
        if (!ok || t.size() > 2) {
            std::fprintf(stderr, "ecusim: bad --lock\n");
            return 2;
        }
    }
    // The engine is the state that the later layers share: injectors, transients, deformation,
    // vehicle, mapping and VSR all get this same pointer. Options stored in it afterwards, such as
    // the supply state or the OBD link type, need no further call to reach whoever reads those
    // fields.
    auto engine = cadrix::ecusim::InstallLiveData(ecu, live);
    {
        cadrix::ecusim::PressureScript script;
        if (p.isSet(sensorScript) && !cadrix::ecusim::PressureScript::Parse(p.value(sensorScript), script)) {
            std::fprintf(stderr, "ecusim: bad --sensor-script\n");
            return 2;
        }
        // Sensors never calibrated: their points and the petrol line at 0.
        for (int r : {149, 150, 151, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415})
            ecu.memory().setWord(0xE0000 + 2 * uint32_t(r - 1), 0);
        // Installed after the loop above has cleared the points, and with an empty script when the
        // option is not given. The loop uses the usual record address: record 149 lies at 0xE0000
        // + 2 x 148 = 0xE0128.
        cadrix::ecusim::InstallPressureSensors(ecu, script);
    }
    // Parsed straight into the engine that is already installed. A script that fails halfway does
    // no harm there, because the program ends before the loop starts.
    if (p.isSet(lambdaScript) && !cadrix::ecusim::LambdaScript::Parse(p.value(lambdaScript), engine->lambdaScript)) {
        std::fprintf(stderr, "ecusim: bad --lambda-script\n");
        return 2;
    }
    auto diagnosis = cadrix::ecusim::InstallDiagnosis(
        ecu, p.isSet(storedFaults) ? cadrix::ecusim::SampleFaults() : std::vector<cadrix::ecusim::StoredFault>{},
        p.isSet(countUnknown));
    diagnosis->switchState = p.isSet(switchGas) ? 1 : 0;
    // The configuration has held this count since the start, but it is written again so that an
    // explicit --errors stands after the diagnosis layer is in place. With --stored-faults or
    // --errors-unknown that layer decides, and --errors gives way.
    if (p.isSet(errors) && !p.isSet(storedFaults) && !p.isSet(countUnknown)) ecu.config().storedErrors = uint8_t(errs);
    // ---- RPM-signal page ----
    if (p.isSet(feedState)) {
        bool ok = false;
        const int n = p.value(feedState).toInt(&ok, 0);
        if (!ok || n < 0 || n > 0xFF) {
            std::fprintf(stderr, "ecusim: bad --feed-state\n");
            return 2;
        }
        engine->feedState = n;
    }
    {
        cadrix::ecusim::InjectorBlock block;
        // The sample's cylinder count comes first and --injectors replaces it. The check below
        // covers both sources, so a count from the sample has to fit a byte too.
        block.count = cadrix::ecusim::InstallationOf(*sample).cilindri;
        bool ok = true;
        if (p.isSet(injectors)) block.count = p.value(injectors).toInt(&ok, 0);
        if (ok && p.isSet(injectorDelay)) block.delay = p.value(injectorDelay).toInt(&ok, 0);
        if (!ok || block.count < 0 || block.count > 0xFF || block.delay < 0 || block.delay > 0xFF) {
            std::fprintf(stderr, "ecusim: bad --injectors or --injector-delay\n");
            return 2;
        }
        cadrix::ecusim::InstallInjectors(ecu, engine, block);
    }
    // ---- Transients page ----
    {
        cadrix::ecusim::TransientsOptions transitori;
        bool ok = true;
        if (p.isSet(recordA3)) transitori.recordA3 = p.value(recordA3).toInt(&ok);
        // Exactly three lengths are accepted. The test also runs when the option is absent, so the
        // default in the options struct has to be one of them.
        if (!ok || (transitori.recordA3 != 45 && transitori.recordA3 != 41 && transitori.recordA3 != 39)) {
            std::fprintf(stderr, "ecusim: bad --a3-length\n");
            return 2;
        }
        cadrix::ecusim::InstallTransients(ecu, engine, transitori);
    }
    // ---- Lambda-deformation page ----
    {
        cadrix::ecusim::DeformationOptions deformazione;
        // The probes come from the chosen sample and not from an option, by the same HasLambda
        // answers that were given to UseLambdaProbes. Both layers therefore agree on which probes
        // exist.
        deformazione.probe0 = cadrix::ecusim::HasLambda(*sample, 0);
        deformazione.probe1 = cadrix::ecusim::HasLambda(*sample, 1);
        bool ok = true;
        if (p.isSet(recordA5)) deformazione.recordA5 = p.value(recordA5).toInt(&ok);
        if (!ok || (deformazione.recordA5 != 29 && deformazione.recordA5 != 23)) {
            std::fprintf(stderr, "ecusim: bad --a5-length\n");
            return 2;
        }
        cadrix::ecusim::InstallDeformation(ecu, engine, deformazione);
        // Runs after InstallDeformation so that its seeds do not overwrite the given words. If a
        // record is named twice, the last value stays.
        for (const QString& c : p.values(defCell)) {
            const QStringList t = c.split(QLatin1Char('='));
            bool a = false, b = false;
            const int record = t.value(0).toInt(&a);
            const int valore = t.value(1).toInt(&b);
            // value() on the list gives an empty text for a missing half, so "1027" without "=" is
            // caught here instead of being indexed out of range. The value has to fit a signed
            // 16-bit word.
            if (t.size() != 2 || !a || !b || record < 1027 || record > 2050 || valore < -32768 || valore > 32767) {
                std::fprintf(stderr, "ecusim: bad --def-cell\n");
                return 2;
            }
            // The two casts keep the sign in two's complement: "1027=-5" stores 0xFFFB at 0xE0000
            // + 2 x 1026 = 0xE0804.
            ecu.memory().setWord(0xE0000 + 2 * uint32_t(record - 1), uint16_t(int16_t(valore)));
        }
    }
    // ---- Vehicle OBD data ----
    if (p.isSet(obdE0)) {
        const QStringList t = p.value(obdE0).split(QLatin1Char(':'));
        bool a = false, b = false;
        const uint tipo = t.value(0).toUInt(&a, 16);
        const uint modo = t.value(1).toUInt(&b, 16);
        if (t.size() != 2 || !a || !b || tipo > 0xFF || modo > 0xFF) {
            std::fprintf(stderr, "ecusim: bad --obd-e0\n");
            return 2;
        }
        engine->obdLinkType = uint8_t(tipo);
        engine->obdMode6 = uint8_t(modo);
    }
    // The other vehicle options are read only in here; without --vehicle they are accepted by the
    // parser and have no effect.
    if (p.isSet(vehicle)) {
        cadrix::ecusim::VehicleOptions v;
        bool ok = true;
        // Hides the outer number() on purpose of its extra base argument. The first failure stays
        // in ok, since later calls do nothing once it is false, and one check after all of them is
        // enough. Negative values pass through, as -1 is how the vehicle switches its PID and drop
        // faults off.
        auto number = [&](const QCommandLineOption& o, int& out, int base) {
            if (ok && p.isSet(o)) out = p.value(o).toInt(&ok, base);
        };
        number(obdProtocol, v.protocol, 0);
        number(obdNotReadyPolls, v.notReadyPolls, 0);
        // PIDs are read as hex, like the polled list: "0C" or "0x0C" is 12, and "10" is 0x10. The
        // counts and the protocol around them use base 0, where "10" is ten.
        number(obdEmpty, v.emptyPid, 16);
        number(obdLengthOne, v.lengthOnePid, 16);
        number(obdDrop, v.protocolDropAfter, 0);
        v.oxygen1D = p.isSet(obd1D);
        v.noConfiguring = p.isSet(obdNoConfig);
        if (ok && p.isSet(obdPolled)) {
            // The given list replaces the default one and does not extend it. Empty entries are
            // skipped, so "0C,,05" gives two PIDs. The vehicle itself cuts the list after 16.
            v.polled.clear();
            for (const QString& t : p.value(obdPolled).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const uint n = t.trimmed().toUInt(&ok, 16);
                if (!ok || n > 0xFF) break;
                v.polled.push_back(uint8_t(n));
            }
        }
        if (!ok || v.protocol < 0 || v.protocol > 0xFF) {
            std::fprintf(stderr, "ecusim: bad vehicle OBD option\n");
            return 2;
        }
        cadrix::ecusim::InstallVehicle(ecu, engine, v);
    }
    // ---- Automatic calibration page ----
    {
        // Created here and shared with the mapping layer, so its options are filled in before
        // InstallMapping takes it. It is installed whether or not an option is given.
        auto mapping = std::make_shared<cadrix::ecusim::Mapping>();
        bool ok = true;
        mapping->options.accelerateEvery = p.value(mappingAccelerate).toDouble(&ok);
        ok = ok && mapping->options.accelerateEvery >= 0;
        for (const QString& l : p.values(mappingLose)) {
            const QStringList parts = l.split(QLatin1Char('@'));
            bool okS = false;
            // Anything but exactly one "@" leaves okS false and is refused. "supply@4" sets the
            // supply loss at 4 seconds; a second "supply" entry replaces the first, while one
            // "supply" and one "mode" can be combined.
            const double s = parts.size() == 2 ? parts[1].toDouble(&okS) : -1;
            if (!okS || s < 0) ok = false;
            else if (parts[0] == QLatin1String("supply")) mapping->options.loseSupplyAfter = s;
            else if (parts[0] == QLatin1String("mode")) mapping->options.loseModeAfter = s;
            else ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "ecusim: bad --mapping-accelerate or --mapping-lose\n");
            return 2;
        }
        cadrix::ecusim::InstallMapping(ecu, engine, mapping);
    }
    // ---- Fine tuning page ----
    if (p.isSet(drive)) {
        cadrix::ecusim::DriveOptions d;
        bool ok = false;
        d.period = p.value(drive).toDouble(&ok);
        if (!ok || d.period <= 0) {
            std::fprintf(stderr, "ecusim: bad --drive\n");
            return 2;
        }
        cadrix::ecusim::InstallDrive(ecu, d);
    }
    // ---- The tank-level page ----
    {
        // Starts from the default sweep, which the parser is given to replace. When parsing fails
        // the program ends, so a half-filled list is not used.
        std::vector<uint16_t> levels = cadrix::ecusim::DefaultTankScript();
        if (p.isSet(tankLevel) && !cadrix::ecusim::ParseTankScript(p.value(tankLevel), levels)) {
            std::fprintf(stderr, "ecusim: bad --tank-level\n");
            return 2;
        }
        cadrix::ecusim::InstallTank(ecu, levels);
    }
    // ---- The changeover page ----
    {
        cadrix::ecusim::ChangeoverBlock block;
        bool ok = true;
        if (p.isSet(changeoverCount)) block.count = p.value(changeoverCount).toInt(&ok, 0);
        // Also checks the default when the option is absent. At least one parameter has to remain:
        // 0 is refused.
        if (!ok || block.count < 1 || block.count > 26) {
            std::fprintf(stderr, "ecusim: bad --changeover-params\n");
            return 2;
        }
        block.oddByte = p.isSet(changeoverOdd);
        // Writes the changeover sample into memory before the layer that answers from it is
        // installed, and well after the general fill, which would otherwise overwrite it.
        cadrix::ecusim::UseChangeoverSample(ecu.memory());
        cadrix::ecusim::InstallChangeover(ecu, block);
    }
    // ---- The VSR page ----
    {
        cadrix::ecusim::VsrOptions vsr;
        bool ok = true;
        if (p.isSet(vsrRecord)) vsr.record = p.value(vsrRecord).toInt(&ok);
        // Only the five odd lengths from 27 to 35 are accepted. The number is read as decimal
        // here, while the flags below also take hex.
        if (!ok || (vsr.record != 27 && vsr.record != 29 && vsr.record != 31 && vsr.record != 33 && vsr.record != 35)) {
            std::fprintf(stderr, "ecusim: bad --vsr-record\n");
            return 2;
        }
        vsr.ix4 = p.isSet(vsrIx4);
        if (p.isSet(vsrFlags)) {
            vsr.flags = p.value(vsrFlags).toInt(&ok, 0);
            // The flags go into a single 16-bit record, hence the upper limit. 0 is a real value,
            // the strategy off, and not a missing one.
            if (!ok || vsr.flags < 0 || vsr.flags > 0xFFFF) {
                std::fprintf(stderr, "ecusim: bad --vsr-flags\n");
                return 2;
            }
        }
        vsr.tdx = sample->family == QLatin1String("TDX");
        cadrix::ecusim::InstallVsr(ecu, engine, vsr);
    }
    auto rpm = cadrix::ecusim::UseRpmSignal(ecu, *sample);
    if (p.isSet(rpmCount)) {
        // Empty entries are not skipped here, so "100,,200" is refused. Counts are appended in the
        // order given, one for each read, and 65535 is the largest because a count is a 16-bit
        // word.
        for (const QString& t : p.value(rpmCount).split(QLatin1Char(','))) {
            bool ok = false;
            const int n = t.trimmed().toInt(&ok);
            if (!ok || n < 0 || n > 0xFFFF) {
                std::fprintf(stderr, "ecusim: bad --rpm-count\n");
                return 2;
            }
            rpm->conteggi.push_back(n);
        }
    }
    if (p.isSet(a4Length)) {
        bool ok = false;
        const int n = p.value(a4Length).toInt(&ok);
        // Any length from 9 to 32 is allowed, not just the ones named in the option's text, so
        // that shorter records can be tried as well.
        if (!ok || n < 9 || n > 32) {
            std::fprintf(stderr, "ecusim: bad --a4-length\n");
            return 2;
        }
        rpm->lunghezza = n;
    }
    // Faults go in after all layers are installed. The checksum rule is added first, then the
    // noise, then the collected rules.
    if (dropN >= 0) ecu.dropLinkAfter(dropN);
    if (badSid >= 0) ecu.addFault(cadrix::ecusim::FaultRule::BadChecksum(badSid, badTimes));
    if (!noise.isEmpty()) ecu.addFault(cadrix::ecusim::FaultRule::Noise(noise, -1, -1));
    for (const cadrix::ecusim::FaultRule& r : rules) ecu.addFault(r);
    // Counts requests as they arrive, the current one included.
    int answered = 0;
    int nextStall = stallAfter;
    // Filled in further down when tracing is wanted. onRequest captures it by reference, so it may
    // be set after the callback is installed; an empty one is skipped.
    std::function<void(const cadrix::ecusim::Request&)> printRequest;
    ecu.onRequest = [&](const cadrix::ecusim::Request& r) {
        if (printRequest) printRequest(r);
        ++answered;
        // With --silent-after 3 the fourth request is the one that turns silence on. 0 does so at
        // the first.
        if (silentN >= 0 && answered > silentN) ecu.setSilent(true);
        // Traced for "5:2:10": request 6 exceeds 5 and starts a stall, and the next threshold
        // becomes 6 + 10 = 16, so request 17 starts another. holding() keeps a second stall from
        // starting while one is running; if the threshold passes meanwhile, the first request
        // after the release starts it.
        if (nextStall >= 0 && answered > nextStall && !ecu.holding()) {
            nextStall = stallEvery > 0 ? answered + stallEvery : -1;
            ecu.holdReplies();
            if (ecu.log) ecu.log(QStringLiteral("stalled for %1 s").arg(stallSeconds));
            // The timer leaves the event loop running, so requests are still received and counted
            // during the stall. With ecu as its context object the callback is dropped if the ECU
            // is destroyed first. log is tested again because it is empty under --quiet.
            QTimer::singleShot(int(stallSeconds * 1000), &ecu, [&ecu] {
                ecu.releaseHeld();
                if (ecu.log) ecu.log(QStringLiteral("stall over: the held replies in one burst"));
            });
        }
    };
    // Tracing is set up inside this block, so --quiet switches it off even when --trace is given.
    if (!p.isSet(quiet)) {
        ecu.log = [](const QString& s) {
            std::printf("ecusim: %s\n", qPrintable(s));
            // Output to a pipe or file is block-buffered; without the flush a reader would see the
            // lines late and in batches.
            std::fflush(stdout);
        };
        // --times works only together with --trace. The reply callback is set in this branch
        // alone, so plain --trace shows requests without their replies.
        if (p.isSet(trace) && p.isSet(times)) {
            printRequest = [&line](const cadrix::ecusim::Request& r) {
                std::printf("ecusim: <- %s (%d baud) at %.3f\n", qPrintable(hex(r.service)), int(line.testerRate()),
                            monotonicMs());
                std::fflush(stdout);
            };
            ecu.onReply = [](const QByteArray& frame) {
                std::printf("ecusim: -> %s at %.3f\n", qPrintable(hex(frame)), monotonicMs());
                std::fflush(stdout);
            };
        } else if (p.isSet(trace)) {
            printRequest = [&line](const cadrix::ecusim::Request& r) {
                std::printf("ecusim: <- %s (%d baud)\n", qPrintable(hex(r.service)), int(line.testerRate()));
                std::fflush(stdout);
            };
        }
        std::printf("ecusim: ECU 0x%02X on %s%s%s\n", addr, qPrintable(line.slavePath()),
                    line.linkPath().isEmpty() ? "" : " linked from ", qPrintable(line.linkPath()));
        std::printf("ecusim: identifies as %s (%s)\n", qPrintable(QString::fromLatin1(sample->record.hardware)),
                    sample->family.isEmpty() ? "no table row" : qPrintable(sample->family));
        std::fflush(stdout);
    }

    // Opened before the handlers are installed, so a handler cannot write to descriptor -1. Until
    // then SIGINT and SIGTERM keep their default action and end the process on the spot.
    if (pipe(quitPipe) != 0) return 1;
    QSocketNotifier quitter(quitPipe[0], QSocketNotifier::Read);
    // The notifier fires inside the event loop, where calling quit() is allowed, unlike in the
    // handler. The byte is left unread because the loop ends right after.
    QObject::connect(&quitter, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    const int rc = app.exec();
    // Called explicitly once the loop has ended, so a run stopped by either signal comes past here
    // and leaves no stale symlink behind.
    line.hangUp();  // removes the link
    return rc;
}
