/*
 * Receives a download and judges it afterwards: a range is opened by 34, filled by 36, closed by
 * 37, and 33 01 asks for the verdict. The handlers share one Download, in which srecord notes a
 * bad line while the tester still gets its 76, so an error shows only in the check result.
 * S-record data are checked and may reach the memory; software lines of format 05 are just
 * collected. The handler for 33 wraps the one installed before, which must therefore already be in
 * place.
 */
#include "ecusim/Download.h"

#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"

namespace cadrix::ecusim {
namespace {

// Needs three bytes from `at` on, which the callers make sure of by checking the length first. 0E
// 00 04 gives 0x0E0004.
uint32_t be3Download(const QByteArray& r, int at) {
    return uint32_t(uint8_t(r[at])) << 16 | uint32_t(uint8_t(r[at + 1])) << 8 | uint8_t(r[at + 2]);
}

QString hexDownload(uint32_t v) { return QStringLiteral("0x%1").arg(v, 6, 16, QLatin1Char('0')).toUpper(); }

// Record bytes of the running software's identification (reply bytes 27-37).
constexpr int kSoftwareAt = 24;

// The text of the first bad line is kept until the flag is cleared; later ones are only logged.
// The text must be set before the flag, which decides whether this is the first.
void bad(Download& d, Ecu& e, const QString& why) {
    if (!d.badLine) d.fault = why;
    d.badLine = true;
    e.say(QStringLiteral("bad line %1: %2").arg(d.lines).arg(why));
}

void accumulate(Download& d, uint32_t address, const QByteArray& data) {
    // Only the line's start address decides whether its words enter the check word; lines for
    // other addresses leave it alone.
    if (address < 0x10000 || address > 0x3FFF7) return;
    // Words high byte first; an odd last byte pairs with the checksum, which
    // the caller appends.
    for (int i = 0; i + 1 < data.size(); i += 2) {
        // 12 34 00 FF gives the words 0x1234 and 0x00FF, and a check word of 0x1234 ^ 0x00FF =
        // 0x12CB.
        const uint16_t w = uint16_t(uint8_t(data[i]) << 8 | uint8_t(data[i + 1]));
        d.xorWord = d.xorFirst ? w : uint16_t(d.xorWord ^ w);
        d.xorFirst = false;
    }
}

// One S-record line as TransferData carries it: 'S', type digit, count,
// address, data, checksum.
void srecord(Download& d, Ecu& e, const QByteArray& r) {
    // Five bytes leave at least three in `body`, so the count byte and the checksum read below
    // exist.
    if (r.size() < 5 || r[0] != 'S') return bad(d, e, QStringLiteral("not an S-record"));
    const char type = r[1];
    const QByteArray body = r.mid(2);  // count .. checksum
    const int count = uint8_t(body[0]);
    // The count covers everything after itself. For S804000000FB the body is 04 00 00 00 FB: 5
    // bytes, count 4.
    if (count != body.size() - 1) return bad(d, e, QStringLiteral("count %1 for %2 bytes").arg(count).arg(body.size() - 1));
    unsigned sum = 0;
    for (int i = 0; i + 1 < body.size(); ++i) sum += uint8_t(body[i]);
    // The checksum is the ones' complement of the sum's low byte, count included: 04 + 00 + 00 +
    // 00 = 04, and FF - 04 = FB.
    if (uint8_t(0xFF - (sum & 0xFF)) != uint8_t(body.back())) return bad(d, e, QStringLiteral("checksum"));
    switch (type) {
    case '0': return;
    case '1':
        // Drops the count in front and the checksum behind, which leaves the two address bytes and
        // the data.
        d.variator += body.mid(1, body.size() - 2);
        return;
    case '2': {
        if (body.size() < 5) return bad(d, e, QStringLiteral("short S2"));
        const uint32_t a = be3Download(body, 1);
        // The 5 bytes taken off are the count, three of address and the checksum: a body of 37
        // bytes holds 32 of data.
        QByteArray data = body.mid(4, body.size() - 5);
        QByteArray words = data;
        if (words.size() % 2) words.append(body.back());
        accumulate(d, a, words);
        // Returns ahead of the range test, so these lines are neither held against the requested
        // range nor counted in s2Bytes.
        if (a >= 0x10000 && a <= 0x3FFF7) return;  // software window: only checked
        // The end of the range is inclusive, hence the - 1: 32 bytes at 0xE0000 end at 0xE001F.
        // Nothing of a line that reaches past it is written.
        if (a < d.current.start || a + uint32_t(data.size()) - 1 > d.current.end || !e.memory().contains(a, int(data.size())))
            return bad(d, e, QStringLiteral("S2 at %1 outside %2-%3").arg(hexDownload(a), hexDownload(d.current.start), hexDownload(d.current.end)));
        e.memory().write(a, data);
        d.s2Bytes += int(data.size());
        // The name takes bytes 4 to 14 of the calibration, so the line must start at 0xE0000 and
        // bring 15 bytes. An identification record too short for the name is left unchanged.
        if (d.followName && a == 0xE0000 && data.size() >= 15) {
            QByteArray record = e.identification().record(0x80);
            if (record.size() >= kSoftwareAt + 11) {
                record.replace(kSoftwareAt, 11, data.mid(4, 11));
                e.identification().setRecord(0x80, record);
            }
        }
        return;
    }
    case '8': {
        // Count, two words of 2 bytes and checksum make 6. An S8 with a plain 3-byte address has 5
        // and ends the file without a check.
        if (body.size() == 6) {  // two check words
            const uint16_t w1 = uint16_t(uint8_t(body[1]) << 8 | uint8_t(body[2]));
            const uint16_t w2 = uint16_t(uint8_t(body[3]) << 8 | uint8_t(body[4]));
            // Without data in the software window both words have to be 0.
            const uint16_t expected = d.xorFirst ? 0 : d.xorWord;
            if (w1 != expected || w2 != expected)
                return bad(d, e, QStringLiteral("check word %1 %2, expected %3").arg(w1, 4, 16).arg(w2, 4, 16).arg(expected, 4, 16));
        }
        return;
    }
    default:
        return bad(d, e, QStringLiteral("record type %1").arg(QLatin1Char(type)));
    }
}

}  // namespace

std::shared_ptr<Download> InstallDownload(Ecu& ecu, std::shared_ptr<SecurityAccess> access) {
    auto state = std::make_shared<Download>();
    ecu.setService(0x34, [state, access](Ecu& e, const QByteArray& r) {
        // Access is tested before the length, so a locked ECU answers 33 even to a malformed
        // request. A null `access` counts as locked.
        if (!access || !access->granted) return Ecu::negative(0x34, 0x33);
        if (r.size() != 8) return Ecu::negative(0x34, 0x13);
        const uint8_t format = uint8_t(r[4]);
        if (format != 0x00 && format != 0x05) return Ecu::negative(0x34, 0x31);
        Download::Range range{be3Download(r, 1), be3Download(r, 5), format};
        if (range.end < range.start) return Ecu::negative(0x34, 0x31);
        // Tested after the format and range, so a request refused for those does not use up one of
        // the planned refusals. The state stays as it was.
        if (state->refuse > 0) {
            --state->refuse;
            e.say(QStringLiteral("download refused"));
            return Bytes({0x74, 0x80});
        }
        state->requests.push_back(range);
        state->current = range;
        state->active = true;
        // A new run: what an abandoned one left is forgotten.
        if (format == 0x00 || !state->sinceCheck) {
            // A format 05 download that follows an S-record one still waiting for 33 01 skips
            // this, so the earlier errors and check word survive until the result is asked for. A
            // format 00 download resets them in every case.
            state->badLine = false;
            state->xorWord = 0;
            state->xorFirst = true;
        }
        if (format == 0x00) state->sinceCheck = true;
        e.say(QStringLiteral("download %1 to %2, format %3").arg(hexDownload(range.start), hexDownload(range.end)).arg(format, 2, 16, QLatin1Char('0')));
        return Bytes({0x74, 0xFF});
    });
    ecu.setService(0x36, [state](Ecu& e, const QByteArray& r) {
        if (!state->active) return Ecu::negative(0x36, 0x24);
        // Counted before the line is parsed, so the message of a bad line names that line,
        // starting from 1.
        ++state->lines;
        const QByteArray data = r.mid(1);
        if (state->current.format == 0x05) {
            state->software += data;
            ++state->softwareLines;
        } else {
            srecord(*state, e, data);
        }
        return QByteArray(1, char(0x76));
    });
    ecu.setService(0x37, [state](Ecu& e, const QByteArray&) {
        if (!state->active) return Ecu::negative(0x37, 0x24);
        // Further 36 requests get 7F 36 24 until the next 34. The totals are not reset and run on
        // over several downloads.
        state->active = false;
        ++state->exits;
        e.say(QStringLiteral("transfer exit: %1 lines, %2 bytes into memory, %3 software bytes")
                  .arg(state->lines)
                  .arg(state->s2Bytes)
                  .arg(state->software.size()));
        return QByteArray(1, char(0x77));
    });
    // The check result reports a bad line once; everything else is the
    // service installed before.
    Ecu::Service before = ecu.service(0x33);
    ecu.setService(0x33, [state, before](Ecu& e, const QByteArray& r) {
        // Cleared for a good result as well, so that the next download of either format starts a
        // new run.
        if (r.size() == 2 && uint8_t(r[1]) == 0x01) state->sinceCheck = false;
        if (r.size() == 2 && uint8_t(r[1]) == 0x01 && state->badLine) {
            state->badLine = false;
            e.say(QStringLiteral("check failed: %1").arg(state->fault));
            return Bytes({0x73, 0x01, 0x01});
        }
        // Reached with no bad line waiting. Without an earlier handler the check passes here;
        // otherwise the earlier one decides.
        if (r.size() == 2 && uint8_t(r[1]) == 0x01 && !before) return Bytes({0x73, 0x01, 0x00});
        return before ? before(e, r) : Ecu::negative(0x33, 0x11);
    });
    return state;
}

}  // namespace cadrix::ecusim
