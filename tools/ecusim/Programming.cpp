/*
 * Answers reset, erase, check and result requests and keeps a log of them in the ECU's Programming
 * state. The handlers check a request's length before they read its addresses. Erasing changes the
 * calibration memory itself, while a check is just recorded. NoteWrite logs identifier writes in
 * the same state and patches the tester and date into identification record 0x80, so a later read
 * of that record can show them.
 */
#include "ecusim/Programming.h"

#include "ecusim/Ecu.h"

#include <QTimer>

namespace cadrix::ecusim {
namespace {

// Reads three bytes, high byte first: 0E 00 FF gives 0x0E00FF. The caller must have made sure that
// r reaches at + 2.
uint32_t be3(const QByteArray& r, int at) {
    return uint32_t(uint8_t(r[at])) << 16 | uint32_t(uint8_t(r[at + 1])) << 8 | uint8_t(r[at + 2]);
}

QString hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 6, 16, QLatin1Char('0')).toUpper(); }

// Standard record bytes 51-60 (tester) and 61-64 (date), 0-based from reply byte 3.
constexpr int kTesterAt = 48;
constexpr int kDateAt = 58;

}  // namespace

void InstallProgramming(Ecu& ecu) {
    // ECUReset 11 01 -> 51 01; the ECU restarts: no session until a new
    // initialisation, memory kept.
    ecu.setService(0x11, [](Ecu& e, const QByteArray& r) {
        if (r.size() != 2) return Ecu::negative(0x11, 0x13);
        if (uint8_t(r[1]) != 0x01) return Ecu::negative(0x11, 0x12);
        ++e.programming().resets;
        e.say(QStringLiteral("reset: asleep until a new initialisation"));
        // The restart waits for the event loop, so this handler returns its 51 01 before the
        // session is dropped. With the ECU as context object, the call is cancelled if the ECU is
        // destroyed first.
        QTimer::singleShot(0, &e, [&e] { e.restart(); });
        return Bytes({0x51, 0x01});
    });
    // StartRoutineByLocalIdentifier: 31 02 start end (3 bytes each, MSB
    // first) erases the range to FF -> 71 02 00; 31 01 start end 00 00 -> 71 01.
    ecu.setService(0x31, [](Ecu& e, const QByteArray& r) {
        if (r.size() < 2) return Ecu::negative(0x31, 0x13);
        const uint8_t routine = uint8_t(r[1]);
        // Routine 1 sets bit 0 and routine 2 sets bit 1, the bits that service 0x33 tests. This
        // comes before the length and range tests, so a start refused there counts as well.
        if (routine == 0x01 || routine == 0x02) e.programming().started |= uint8_t(1 << (routine - 1));
        if (routine == 0x02) {
            if (r.size() != 8) return Ecu::negative(0x31, 0x13);
            const uint32_t start = be3(r, 2), end = be3(r, 5);
            // The end address is included: 0E0000 to 0E00FF is 256 bytes. The order test comes
            // first because the unsigned difference would wrap for a reversed range.
            if (end < start || !e.memory().contains(start, int(end - start + 1))) return Ecu::negative(0x31, 0x31);
            e.memory().write(start, QByteArray(int(end - start + 1), char(0xFF)));
            e.programming().erased.push_back({start, end});
            e.say(QStringLiteral("erased %1 to %2").arg(hex(start), hex(end)));
            return Bytes({0x71, 0x02, 0x00});
        }
        if (routine == 0x01) {
            if (r.size() != 10) return Ecu::negative(0x31, 0x13);
            // The range is logged for tests to look at; memory is not read and the last two
            // request bytes play no part.
            e.programming().checked.push_back({be3(r, 2), be3(r, 5)});
            e.say(QStringLiteral("check of %1 to %2").arg(hex(be3(r, 2)), hex(be3(r, 5))));
            return Bytes({0x71, 0x01});
        }
        return Ecu::negative(0x31, 0x12);
    });
    // RequestRoutineResultsByLocalIdentifier: 33 01 / 33 02 -> 73 nn 00.
    ecu.setService(0x33, [](Ecu& e, const QByteArray& r) {
        if (r.size() != 2) return Ecu::negative(0x33, 0x13);
        const uint8_t routine = uint8_t(r[1]);
        if (routine != 0x01 && routine != 0x02) return Ecu::negative(0x33, 0x12);
        const Programming& p = e.programming();
        if (p.routineOrder && !(p.started & (1 << (routine - 1)))) {
            e.say(QStringLiteral("results of routine %1, not started since the reset").arg(routine));
            return Ecu::negative(0x33, 0x24);
        }
        return Bytes({0x73, routine, 0x00});
    });
}

void NoteWrite(Ecu& e, uint8_t lid, const QByteArray& data) {
    Programming& p = e.programming();
    QByteArray record = e.identification().record(0x80);
    switch (lid) {
    case 0xB7:
        if (data.size() < 2) return;
        // The block number comes low byte first: 05 01 is block 261. The bytes after it are just
        // shown in the log.
        p.blocks.push_back(uint16_t(uint8_t(data[0]) | uint8_t(data[1]) << 8));
        e.say(QStringLiteral("block %1: %2")
                  .arg(p.blocks.back())
                  .arg(QString::fromLatin1(data.mid(2).toHex(' ').toUpper())));
        return;
    case 0x98:
        p.tester = data;
        e.say(QStringLiteral("tester %1").arg(QString::fromLatin1(data)));
        // Ten bytes replace ten, so the date behind them stays in place. A record that is too
        // short or data of another length leaves the record as it was.
        if (record.size() >= kTesterAt + 10 && data.size() == 10) record.replace(kTesterAt, 10, data);
        break;
    case 0x99:
        p.date = data;
        if (data.size() == 4)
            e.say(QStringLiteral("programmed on %1-%2-%3")
                      .arg(uint8_t(data[0]) << 8 | uint8_t(data[1]))
                      .arg(uint8_t(data[2]), 2, 10, QLatin1Char('0'))
                      .arg(uint8_t(data[3]), 2, 10, QLatin1Char('0')));
        if (record.size() >= kDateAt + 4 && data.size() == 4) record.replace(kDateAt, 4, data);
        break;
    default:
        return;
    }
    // Reached for the tester and the date; record is a local copy, so without this call the patch
    // would be lost.
    e.identification().setRecord(0x80, record);
}

}  // namespace cadrix::ecusim
