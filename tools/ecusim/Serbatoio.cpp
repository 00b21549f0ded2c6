/*
 * Answers the tank requests by wrapping the ECU's handlers for services 0x21 and 0x3B: each new
 * handler takes its own block numbers and passes the rest to the handler that was there before.
 * Block B6 is kept in the ECU memory, so a write shows in the next read. The level script, its
 * position and the last B7 request sit in one TankLevel shared by the handlers and the caller.
 */
#include "ecusim/Serbatoio.h"

#include "ecusim/Ecu.h"
#include "ecusim/Memory.h"

#include <QStringList>

namespace cadrix::ecusim {

namespace {

uint32_t recordAddress(int n) { return 0xE0000 + 2 * uint32_t(n - 1); }

// Wire order of the words in B6, not ascending; read and write both walk this list, so they stay
// in step.
constexpr int kTankWords[] = {367, 368, 362, 363, 364, 365, 366, 360};
constexpr int kTankBytes[] = {163, 164};

}  // namespace

std::vector<uint16_t> DefaultTankScript() {
    std::vector<uint16_t> s;
    for (int v = 400; v <= 3600; v += 200) s.push_back(uint16_t(v));
    // Stops at 600, so the wrap to 400 does not repeat it: 17 values up and 15 down make a cycle
    // of 32 reads.
    for (int v = 3400; v > 400; v -= 200) s.push_back(uint16_t(v));
    return s;
}

bool ParseTankScript(const QString& text, std::vector<uint16_t>& out) {
    std::vector<uint16_t> s;
    for (const QString& t : text.split(QLatin1Char(','))) {
        bool ok = false;
        // Base 0 takes C-style prefixes: 0x190 is 400, and 010 is 8.
        const int v = t.trimmed().toInt(&ok, 0);
        if (!ok || v < 0 || v > 0xFFFF) return false;
        s.push_back(uint16_t(v));
    }
    if (s.empty()) return false;
    out = std::move(s);
    return true;
}

std::shared_ptr<TankLevel> InstallTank(Ecu& ecu, std::vector<uint16_t> script) {
    auto state = std::make_shared<TankLevel>();
    state->script = std::move(script);
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [state, read](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        if (lid == 0xB6) {
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            QByteArray b = QByteArray::fromHex("61B6");
            for (int n : kTankWords) b += e.memory().readWordsLowFirst(recordAddress(n), 1);
            for (int n : {163, 164, 161}) b.append(char(e.memory().word(recordAddress(n)) & 0xFF));
            return b;
        }
        if (lid == 0x37) {
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            uint16_t v = 0;
            if (!state->script.empty()) {
                // The caller may swap in a shorter script between reads; the modulo keeps the
                // index inside it, so next = 20 with 3 values reads index 2.
                v = state->script[state->next % state->script.size()];
                state->next = (state->next + 1) % state->script.size();
            }
            QByteArray b = QByteArray::fromHex("6137");
            b.append(char(v & 0xFF));
            b.append(char(v >> 8));
            return b;
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [state, write](Ecu& e, const QByteArray& r) -> QByteArray {
        const uint8_t lid = r.size() >= 2 ? uint8_t(r[1]) : 0;
        if (lid == 0xB6) {
            if (r.size() != 2 + 18) return Ecu::negative(0x3B, 0x13);
            int p = 2;
            for (int n : kTankWords) {
                e.memory().setWord(recordAddress(n), uint16_t(uint8_t(r[p]) | uint8_t(r[p + 1]) << 8));
                p += 2;
            }
            for (int n : kTankBytes) {
                // Only the low byte belongs to the block: 0x1234 with byte 0x56 becomes 0x1256.
                const uint16_t old = e.memory().word(recordAddress(n));
                e.memory().setWord(recordAddress(n), uint16_t((old & 0xFF00) | uint8_t(r[p++])));
            }
            return QByteArray::fromHex("7BB6");
        }
        // The second block goes on to the block writes as before (logged there).
        if (lid == 0xB7 && r.size() == 2 + 17) state->secondBlock = r;
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
    return state;
}

}  // namespace cadrix::ecusim
