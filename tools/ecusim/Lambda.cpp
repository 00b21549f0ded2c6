/*
 * Answers reads and writes of the lambda probe block 0xBA and plays scripted probe signals. The
 * block has no copy of its own: both handlers work on calibration memory, so a write shows at once
 * in the next read and in the memory itself. Requests for other blocks go to the services
 * installed before. LambdaScript is independent of this: Parse turns text into stretches, and at()
 * finds the stretch for a given time and computes speed and signal from it.
 */
#include "ecusim/Lambda.h"

#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"

#include <QStringList>
#include <cmath>

namespace cadrix::ecusim {

namespace {

constexpr uint32_t kRecord1 = 0xE0000;
// Record numbers start at 1, so record 260 lies at 0xE0206.
uint32_t address(int record) { return kRecord1 + 2 * uint32_t(record - 1); }

// Sample probe records: voltage probe, straight, not emulated; limits and thresholds in mV.
constexpr int kOptions = 0x00;
constexpr int kValues[4] = {100, 900, 400, 500};  // min, max, lower and upper threshold

}  // namespace

bool HasLambda(const SampleEcu& sample, int probe) {
    return probe == 0 || sample.family == QLatin1String("VLA");
}

void UseLambdaProbes(Ecu& ecu, bool probe0, bool probe1) {
    Memory& m = ecu.memory();
    for (int p = 0; p < 2; ++p) {
        // Probe records are six apart: 260-264 for probe 0 and 266-270 for probe 1. Both sets are
        // filled whichever probes are present.
        m.setWord(address(260 + 6 * p), kOptions);
        for (int k = 0; k < 4; ++k) m.setWord(address(261 + 6 * p + k), uint16_t(kValues[k]));
    }
    // The handler captures this array by value, since it runs after this function has returned.
    const bool has[2] = {probe0, probe1};
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [read, has](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() < 2 || uint8_t(r[1]) != 0xBA) return read ? read(e, r) : Ecu::negative(0x21, 0x11);
        if (r.size() != 3) return Ecu::negative(0x21, 0x13);
        const int p = uint8_t(r[2]);
        // The range test comes first because it guards the array index.
        if (p > 1 || !has[p]) return Ecu::negative(0x21, 0x31);
        const Memory& mem = e.memory();
        QByteArray b = QByteArray::fromHex("61BA");
        b.append(char(p));
        // Only the low bytes are sent, in the order 163, 164, 162; the write handler takes them in
        // the same order.
        for (int n : {163, 164, 162, 260 + 6 * p}) b.append(char(mem.word(address(n)) & 0xFF));
        for (int k = 1; k <= 4; ++k) {
            const uint16_t w = mem.word(address(260 + 6 * p + k));
            b.append(char(w & 0xFF));
            b.append(char(w >> 8));
        }
        return b;
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() < 2 || uint8_t(r[1]) != 0xBA) return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
        // Three header bytes, four single bytes and four words of two bytes.
        if (r.size() != 15) return Ecu::negative(0x3B, 0x13);
        const int p = uint8_t(r[2]);
        if (p > 1) return Ecu::negative(0x3B, 0x31);
        Memory& mem = e.memory();
        auto low = [&mem](int n, uint8_t v) {
            // The high byte of the record is kept: 0x1234 with the new value 0x56 becomes 0x1256.
            const uint16_t w = mem.word(address(n));
            mem.setWord(address(n), uint16_t((w & 0xFF00) | v));
        };
        // Header words into the low bytes of 163, 164, 162, the option byte into 260 + 6p.
        low(163, uint8_t(r[3]));
        low(164, uint8_t(r[4]));
        low(162, uint8_t(r[5]));
        low(260 + 6 * p, uint8_t(r[6]));
        for (int k = 0; k < 4; ++k)
            mem.setWord(address(261 + 6 * p + k), uint16_t(uint8_t(r[7 + 2 * k]) | (uint8_t(r[8 + 2 * k]) << 8)));
        return QByteArray::fromHex("7BBA");
    });
}

bool LambdaScript::Parse(const QString& text, std::shared_ptr<LambdaScript>& out) {
    // Stretches collect in a local list, so out stays untouched when any part of the text is bad.
    std::vector<LambdaStretch> list;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        LambdaStretch s;
        QString body = part.trimmed();
        bool ok = true;
        // The suffixes are cut from the end, first the length and then the speed, so '@' has to
        // come before '/'. For example, square:100:900:2@1500/10 yields 10 s, then 1500 rpm, then
        // low 100, high 900 and period 2.
        const int slash = body.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            s.seconds = body.mid(slash + 1).toDouble(&ok);
            if (!ok || s.seconds <= 0) return false;
            body = body.left(slash);
        }
        const int at = body.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            s.rpm = body.mid(at + 1).toDouble(&ok);
            if (!ok || s.rpm < 0) return false;
            body = body.left(at);
        }
        const QStringList f = body.split(QLatin1Char(':'));
        if (f.size() < 2 || f.size() > 4) return false;
        if (f[0] == QLatin1String("level")) s.kind = LambdaStretch::Level;
        else if (f[0] == QLatin1String("square")) s.kind = LambdaStretch::Square;
        else if (f[0] == QLatin1String("sine")) s.kind = LambdaStretch::Sine;
        else return false;
        s.low = f[1].toDouble(&ok);
        if (!ok) return false;
        // Without a high value the signal is constant at low for every kind.
        s.high = f.size() >= 3 ? f[2].toDouble(&ok) : s.low;
        if (!ok) return false;
        if (f.size() == 4) {
            s.period = f[3].toDouble(&ok);
            if (!ok || s.period <= 0) return false;
        }
        list.push_back(s);
    }
    if (list.empty()) return false;
    out = std::make_shared<LambdaScript>(std::move(list));
    return true;
}

void LambdaScript::at(double t, double& rpm, double& lambda) {
    // A negative start marks a script not used yet, so t has to be zero or more.
    if (start_ < 0) start_ = t;
    double u = t - start_;
    double total = 0;
    bool loops = true;
    for (const LambdaStretch& s : stretches_) {
        if (s.seconds < 0) loops = false;
        else total += s.seconds;
    }
    // With stretches of 10 and 5 seconds, second 32 becomes second 2 and falls into the first one
    // again.
    if (loops && total > 0) u = std::fmod(u, total);
    // Needs at least one stretch, which Parse ensures. The last one also serves when rounding
    // leaves u at the very end of the total.
    const LambdaStretch* cur = &stretches_.back();
    double from = 0;
    for (const LambdaStretch& s : stretches_) {
        // An endless stretch always matches, so those after it are not reached.
        if (s.seconds < 0 || u < from + s.seconds) {
            cur = &s;
            break;
        }
        from += s.seconds;
    }
    const double v = u - from;
    rpm = cur->rpm;
    switch (cur->kind) {
    case LambdaStretch::Level: lambda = cur->low; break;
    case LambdaStretch::Square:
        // Each period starts with its low half: with period 2, v = 2.5 gives low and v = 3.5 gives
        // high.
        lambda = std::fmod(v, cur->period) < cur->period / 2 ? cur->low : cur->high;
        break;
    case LambdaStretch::Sine: {
        const double mid = (cur->low + cur->high) / 2;
        const double amp = (cur->high - cur->low) / 2;
        // Starts at the middle and rises: for 100 and 900 it goes from 500 to 900 in a quarter of
        // the period.
        lambda = mid + amp * std::sin(2 * 3.14159265358979323846 * v / cur->period);
        break;
    }
    }
}

}  // namespace cadrix::ecusim
