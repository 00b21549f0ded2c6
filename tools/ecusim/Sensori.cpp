/*
 * Serves the two pressure-sensor blocks D9 and DA from calibration memory and the live record C7
 * from a timed script. Blocks have no storage of their own: reads assemble them from memory words
 * and writes spread them back, so both directions must follow the same Layout. The script loops
 * over its steps by the program clock. Requests for other identifiers go to the handlers that were
 * installed before.
 */
#include "ecusim/Sensori.h"

#include "ecusim/Ecu.h"
#include "platform/system/Clock.h"

#include <QStringList>
#include <cmath>

namespace cadrix::ecusim {

namespace {

uint32_t addressOf(int record) { return 0xE0000 + 2 * uint32_t(record - 1); }

void addWord(QByteArray& b, int v) {
    b.append(char(uint8_t(v & 0xFF)));
    b.append(char(uint8_t((v >> 8) & 0xFF)));
}

// The block's words and bytes, by record: line, configuration copies, points.
struct Layout {
    int line[3];
    int points[4];  // El0, Fis0, El1, Fis1
};
// The block pairs each El with its Fis, while memory holds both El words before both Fis words,
// hence 408, 410, 409, 411.
constexpr Layout kMap{{119, 120, 121}, {408, 410, 409, 411}};
constexpr Layout kPetrol{{149, 150, 151}, {412, 414, 413, 415}};
// Both blocks carry these same three words, so writing one block also changes what the other
// returns.
constexpr int kCopies[3] = {163, 164, 161};

// Builds 17 bytes: three words, three single bytes, four words. Words go out low byte first.
QByteArray readBlock(const Memory& m, const Layout& l) {
    QByteArray b;
    for (int r : l.line) addWord(b, m.word(addressOf(r)));
    for (int r : kCopies) b.append(char(uint8_t(m.word(addressOf(r)) & 0xFF)));
    for (int r : l.points) addWord(b, m.word(addressOf(r)));
    return b;
}

void writeBlock(Memory& m, const Layout& l, const QByteArray& d) {
    auto word = [&d](int i) { return uint16_t(uint8_t(d[i]) | uint8_t(d[i + 1]) << 8); };
    for (int i = 0; i < 3; ++i) m.setWord(addressOf(l.line[i]), word(2 * i));
    for (int i = 0; i < 3; ++i) {
        const uint32_t a = addressOf(kCopies[i]);
        // The block holds just the low byte, so the high byte of the word must be kept: 0x1234
        // with 56 becomes 0x1256.
        m.setWord(a, uint16_t((m.word(a) & 0xFF00) | uint8_t(d[6 + i])));
    }
    for (int i = 0; i < 4; ++i) m.setWord(addressOf(l.points[i]), word(9 + 2 * i));
}

double secondiSensori() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

}  // namespace

PressureScript::PressureScript() {
    steps = {{10, 200, 300, 850, 1, 0, 0}, {10, 500, 600, 3000, 1, 0, 0}, {10, 800, 700, 0, 0, 0, 0}};
}

// Takes comma-separated steps of seconds:map:petrol:rpm:feed with an optional changeover, such as
// 10:500:600:3000:1. One bad step or no step at all gives false and leaves out untouched.
bool PressureScript::Parse(const QString& text, PressureScript& out) {
    PressureScript s;
    s.steps.clear();
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = item.split(QLatin1Char(':'));
        if (f.size() < 5 || f.size() > 6) return false;
        bool good = true;
        PressureStep p;
        p.seconds = f[0].toDouble(&good);
        // Written as a negation so that NaN is refused along with zero and negative times.
        if (!good || !(p.seconds > 0)) return false;
        int* fields[] = {&p.map, &p.petrol, &p.rpm, &p.feed, &p.changeover};
        for (int i = 1; i < f.size(); ++i) {
            *fields[i - 1] = f[i].toInt(&good, 0);
            // Base 0 above also accepts 0x notation. The first three values are sent as words and
            // may reach 0xFFFF, the others as bytes up to 0xFF.
            if (!good || *fields[i - 1] < 0 || *fields[i - 1] > (i <= 3 ? 0xFFFF : 0xFF)) return false;
        }
        s.steps.push_back(p);
    }
    if (s.steps.empty()) return false;
    out = s;
    return true;
}

PressureStep PressureScript::at(double t) const {
    if (steps.empty()) return {};
    double total = 0;
    for (const PressureStep& s : steps) total += s.seconds;
    if (steps.size() == 1 || !(total > 0)) return steps.front();
    // With three steps of 10 s, t = 35 leaves 5 and picks the first step again; a negative time
    // counts as 0.
    double x = std::fmod(std::max(0.0, t), total);
    for (const PressureStep& s : steps) {
        if (x < s.seconds) return s;
        x -= s.seconds;
    }
    // Reached if rounding leaves a remainder past the last step.
    return steps.back();
}

QByteArray RecordC7(const PressureStep& s) {
    QByteArray b = QByteArray::fromHex("61C7");
    addWord(b, s.map);
    addWord(b, s.petrol);
    addWord(b, s.rpm);
    for (int v : {s.feed, s.changeover, s.extra}) b.append(char(uint8_t(v)));
    return b;
}

std::shared_ptr<PressureScript> InstallPressureSensors(Ecu& ecu, PressureScript script) {
    auto live = std::make_shared<PressureScript>(std::move(script));
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [live, read](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2) {
            const uint8_t lid = uint8_t(r[1]);
            if (lid == 0xD9 || lid == 0xDA || lid == 0xC7) {
                if (r.size() != 2) return Ecu::negative(0x21, 0x13);
                if (lid == 0xC7) return RecordC7(live->at(secondiSensori()));
                return QByteArray(1, char(0x61)) + char(lid) + readBlock(e.memory(), lid == 0xD9 ? kMap : kPetrol);
            }
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2 && (uint8_t(r[1]) == 0xD9 || uint8_t(r[1]) == 0xDA)) {
            // Two header bytes and the 17 of the block; writeBlock indexes up to byte 16 without a
            // test of its own and relies on this one.
            if (r.size() != 19) return Ecu::negative(0x3B, 0x13);
            writeBlock(e.memory(), uint8_t(r[1]) == 0xD9 ? kMap : kPetrol, r.mid(2));
            e.say(QStringLiteral("block %1 written: %2")
                      .arg(uint8_t(r[1]), 2, 16, QLatin1Char('0'))
                      .arg(QString::fromLatin1(r.mid(2).toHex(' ').toUpper())));
            return QByteArray(1, char(0x7B)) + r[1];
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
    return live;
}

}  // namespace cadrix::ecusim
