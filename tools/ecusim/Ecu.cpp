/*
 * Plays the ECU on a serial diagnostic line: bytes and break changes arrive through the line's
 * callbacks, and framed answers go back. bytesIn collects bytes, parse cuts frames out of them,
 * handle checks that the link is awake and calls the handler for the service, and reply frames the
 * answer and applies the planned faults. The link is woken by a fast pulse or a 5-baud address,
 * both recognised from the recorded break calls. Delayed bytes and timeouts advance in poll, which
 * the line has to keep calling. FaultRule::Parse makes fault rules from text.
 */
#include "ecusim/Ecu.h"

#include "platform/system/Clock.h"

#include <QTimer>

namespace cadrix::ecusim {
namespace {

// Fast-init low pulse accepted (ms); the tester then keeps the line high a
// while before StartCommunication.
constexpr double kWakeLowMin = 20, kWakeLowMax = 35, kWakeHighMin = 15, kWakeValid = 1000;
constexpr double kBitMs = 200;  // 5 baud

// An unknown or missing code (-1) gives 0, meaning no session rate.
int32_t rateOfCode(int code) {
    switch (code) {
        case 1: return 10400;
        case 2: return 19200;
        case 3: return 38400;
        default: return 0;
    }
}

}  // namespace

// The sum modulo 256: 80 and 90 add up to 0x110 and give 0x10.
uint8_t Checksum(const QByteArray& bytes) {
    unsigned sum = 0;
    for (char c : bytes) sum += uint8_t(c);
    return uint8_t(sum & 0xFF);
}

// The length shares the first byte with the 0x80 mark, so a service may have at most 127 bytes;
// reply() cuts longer ones before. Two bytes such as 50 81 start with 0x82. The checksum covers
// the three header bytes too.
QByteArray ReplyFrame(uint8_t source, const QByteArray& service) {
    QByteArray f;
    f.append(char(0x80 + (service.size() & 0x7F)));
    f.append(char(kTester));
    f.append(char(source));
    f.append(service);
    f.append(char(Checksum(f)));
    return f;
}

QByteArray Ecu::negative(uint8_t sid, uint8_t code) {
    return Bytes({0x7F, sid, code});
}

Ecu::Ecu(EcuLine& line, EcuConfig config) : line_(line), cfg_(config) {
    line_.onBytes = [this](const QByteArray& b, int64_t at) { bytesIn(b, at); };
    line_.onBreak = [this](const BreakCall& c) { breakCall(c); };
    line_.onPoll = [this] { poll(); };
    registerBuiltins();
}

Ecu::~Ecu() {
    // The callbacks hold `this`, and the line is only referenced and may outlive the ECU, so they
    // must go before the object does.
    line_.onBytes = nullptr;
    line_.onBreak = nullptr;
    line_.onPoll = nullptr;
}

void Ecu::setService(uint8_t sid, Service service) { services_[sid] = std::move(service); }
void Ecu::removeService(uint8_t sid) { services_.erase(sid); }
Ecu::Service Ecu::service(uint8_t sid) const {
    // Looked up with find, because indexing would add an empty handler, and handle() would then
    // call it instead of answering 7F sid 11. The caller can test the empty result.
    auto it = services_.find(sid);
    return it == services_.end() ? Service() : it->second;
}

// A block takes precedence over a stored record of the same identifier, both in reading and in 3B
// writes.
void Ecu::defineBlock(uint8_t lid, uint32_t address, int length) { blocks_[lid] = {address, length}; }
namespace {

// Records are 16-bit words numbered from 1: record 1 is at 0xE0000, record 1027 at 0xE0000 + 2 x
// 1026 = 0xE0804.
uint32_t mappedRecordAddress(int record) { return 0xE0000 + 2 * uint32_t(record - 1); }

}  // namespace

void Ecu::setRecord(uint8_t lid, const QByteArray& bytes) {
    records_[lid] = bytes;
    auto m = mapped_.find(lid);
    if (m == mapped_.end()) return;
    for (const RecordField& f : m->second) {
        // A field that does not fit completely into the given bytes leaves its memory word alone.
        if (f.offset + f.bytes > bytes.size()) continue;
        const uint32_t a = mappedRecordAddress(f.record);
        const uint16_t low = uint8_t(bytes[f.offset]);
        // A one-byte field changes only the low half: 0x56 over 0x1234 gives 0x1256. Two bytes
        // come low first: 34 12 gives 0x1234.
        memory_.setWord(a, f.bytes == 1 ? uint16_t((memory_.word(a) & 0xFF00) | low)
                                        : uint16_t(low | uint8_t(bytes[f.offset + 1]) << 8));
    }
}

QByteArray Ecu::record(uint8_t lid) const {
    if (auto b = blocks_.find(lid); b != blocks_.end()) return memory_.read(b->second.address, b->second.length);
    auto r = records_.find(lid);
    if (r == records_.end()) return QByteArray();
    // Works on a copy: mapped fields are filled from memory at each read, so a change made there
    // by another service shows up, while the stored bytes stay as they were written.
    QByteArray bytes = r->second;
    if (auto m = mapped_.find(lid); m != mapped_.end()) {
        for (const RecordField& f : m->second) {
            if (f.offset + f.bytes > bytes.size()) continue;
            const uint16_t w = memory_.word(mappedRecordAddress(f.record));
            bytes[f.offset] = char(uint8_t(w & 0xFF));
            if (f.bytes == 2) bytes[f.offset + 1] = char(uint8_t(w >> 8));
        }
    }
    return bytes;
}

// Copies nothing by itself. A record set earlier shows the memory's values in its mapped fields
// from now on, and only a later setRecord writes them to memory.
void Ecu::mapRecord(uint8_t lid, std::vector<RecordField> fields) { mapped_[lid] = std::move(fields); }

void Ecu::clearFaults() {
    faults_.clear();
    readFaults_.clear();
    silent_ = false;
    dropAfter_ = -1;
}

// Counts the requests still let through: 2 answers two and drops the link on the third, 0 drops it
// on the next, -1 switches this off.
void Ecu::dropLinkAfter(int requests) { dropAfter_ = requests; }

void Ecu::releaseHeld() {
    holding_ = false;
    const QByteArray burst = held_;
    // Emptied before the send, so the same bytes cannot go out again if sending leads back here.
    held_.clear();
    if (!burst.isEmpty()) send(burst);
}

void Ecu::failMemoryRead(const MemoryReadFault& fault) {
    readFaults_.push_back(fault);
    // Restarts the numbering for all queued faults, so read 1 is the first memory read after the
    // latest call.
    memoryReads_ = 0;
}

void Ecu::sleep() {
    awake_ = false;
    // Half a frame left here would otherwise be joined to the first bytes of the next link.
    rx_.clear();
    awaitKeyFrom_ = -1;
}

// Ends the link and the session only; memory, records, services and planned faults stay.
void Ecu::restart() {
    sleep();
    programming_.started = 0;
    session_ = 0;
    sessionRate_ = 0;
    baudCode_ = -1;
}

// Converts milliseconds to counter ticks, the unit of the times compared in this code. At
// 10,000,000 ticks per second, 25 ms are 250,000.
int64_t Ecu::ms(double m) const { return int64_t(m * double(clock::PerformanceFrequency()) / 1000.0); }

void Ecu::say(const QString& s) {
    if (log) log(s);
}

// ---- line ----

void Ecu::send(const QByteArray& bytes) { line_.write(bytes); }

// poll() looks only at the front of the queue, so entries have to be added in rising order of
// time.
void Ecu::sendAt(const QByteArray& bytes, int64_t counter) { timed_.push_back({bytes, counter}); }

void Ecu::poll() {
    const int64_t now = clock::PerformanceCounter();
    fiveBaudCheck();
    while (!timed_.empty() && timed_.front().at <= now) {
        send(timed_.front().bytes);
        timed_.erase(timed_.begin());
    }
    // The start of the wait is the planned time of the second key byte. Until that is reached the
    // difference is negative and cannot expire.
    if (awaitKeyFrom_ >= 0 && now - awaitKeyFrom_ > ms(cfg_.w4Max)) {
        say(QStringLiteral("5-baud: no inverted key byte"));
        awaitKeyFrom_ = -1;
    }
}

void Ecu::bytesIn(const QByteArray& bytes, int64_t at) {
    // The echo goes out first, as on a single-wire line, where the tester reads its own bytes back
    // before the answer.
    if (cfg_.echo) send(bytes);
    // Run before the bytes are looked at, so an expired wait for the key byte is already closed
    // and they are treated as a normal request.
    poll();
    if (awaitKeyFrom_ >= 0) {
        // 5-baud: the tester answers the key bytes with one unframed byte.
        const uint8_t expected = uint8_t(0xFF - cfg_.keyByte2);
        const bool good = bytes.size() == 1 && uint8_t(bytes[0]) == expected;
        // There is one try: right or wrong, the wait ends, and the bytes do not reach the frame
        // parser.
        awaitKeyFrom_ = -1;
        if (good) {
            awake_ = true;
            rx_.clear();
            lastRequestAt_ = at;
            ++fiveBaudInits_;
            // The handshake closes with the inverted address after w4; address 0x33 would send
            // 0xCC.
            sendAt(QByteArray(1, char(0xFF - cfg_.address)), at + ms(cfg_.w4));
            say(QStringLiteral("5-baud initialisation done"));
        } else {
            say(QStringLiteral("5-baud: wrong answer to the key bytes"));
        }
        return;
    }
    rx_.append(bytes);
    parse(at);
}

// Frames from the tester: 0x80 + n, our address, the tester, n bytes, checksum.
void Ecu::parse(int64_t at) {
    // Runs until the buffer is empty or holds only the start of a frame, so several requests
    // arriving together are all handled, in order.
    for (;;) {
        if (rx_.isEmpty()) return;
        const uint8_t fmt = uint8_t(rx_[0]);
        // Each header byte is tested only once it has arrived, so a frame that comes in pieces is
        // not thrown away early. Otherwise one byte is dropped and the search goes on from the
        // next.
        if (fmt < 0x80 || (rx_.size() >= 2 && uint8_t(rx_[1]) != cfg_.address) ||
            (rx_.size() >= 3 && uint8_t(rx_[2]) != kTester)) {
            rx_.remove(0, 1);  // not the start of a frame for us
            continue;
        }
        const int n = fmt - 0x80;
        // Three header bytes, n of service and the checksum make n + 4. The buffer is kept for the
        // next call.
        if (rx_.size() < n + 4) return;  // wait for the rest
        QByteArray frame = rx_.left(n + 4);
        if (Checksum(frame.left(n + 3)) != uint8_t(frame[n + 3])) {
            say(QStringLiteral("bad checksum from the tester"));
            // Only the first byte goes, since the false start may have swallowed the beginning of
            // a real frame.
            rx_.remove(0, 1);
            continue;
        }
        // Taken out before handling, because handle() can reach sleep(), which empties the buffer.
        rx_.remove(0, n + 4);
        handle(frame.mid(3, n), at);
    }
}

void Ecu::breakCall(const BreakCall& call) {
    // A complete 5-baud pattern needs 10 bits, 2000 ms. After 2200 ms the old calls cannot belong
    // to the new one.
    if (!calls_.empty() && call.counter - calls_.front().counter > ms(11 * kBitMs))
        calls_.clear();  // what is left of an unfinished pattern
    if (calls_.empty() && !call.on) return;  // a release with nothing before
    calls_.push_back(call);
    // Fast init: one short low pulse.
    if (!call.on && calls_.size() == 2 && calls_[0].on) {
        const int64_t low = call.counter - calls_[0].counter;
        // A 25 ms pulse qualifies, a 200 ms start bit does not and stays recorded for the 5-baud
        // check. The release time is stored, because StartCommunication is timed from it.
        if (low >= ms(kWakeLowMin) && low <= ms(kWakeLowMax)) {
            wakeUpAt_ = call.counter;
            calls_.clear();
            return;
        }
    }
    fiveBaudCheck();
}

// Level (true: low) at counter t, from the recorded break calls.
bool Ecu::levelAt(int64_t t) const {
    // The line counts as high before the first call. The calls are in order of time, so the last
    // one not after t decides.
    bool low = false;
    for (const BreakCall& c : calls_) {
        if (c.counter > t) break;
        low = c.on;
    }
    return low;
}

void Ecu::fiveBaudCheck() {
    if (calls_.empty() || !calls_.front().on) return;
    const int64_t t0 = calls_.front().counter;
    const int64_t now = clock::PerformanceCounter();
    // The start bit and eight data bits last 9 x 200 = 1800 ms. Until then, or while the line is
    // still low, the calls are kept and a later poll tries again.
    if (now - t0 < ms(9 * kBitMs) || calls_.back().on) return;  // stop bit not reached yet
    // Sample the middle of the start bit and the eight data bits.
    bool ok = levelAt(t0 + ms(kBitMs / 2));
    uint8_t address = 0;
    // Data bits come lowest first, and a high line means 1. Bit i is sampled at 200 x (i + 1) +
    // 100 ms: bit 0 at 300, bit 4 at 1100, bit 7 at 1700. A line high only at 1100 ms gives 0x10.
    for (int i = 0; i < 8; ++i)
        if (!levelAt(t0 + ms(kBitMs * (i + 1) + kBitMs / 2))) address |= uint8_t(1 << i);
    // When the top bit is 1 the line was released earlier, so the stop bit is taken from 1800 ms;
    // a late release moves it back. The reply delay w1 runs from here.
    const int64_t stop = std::max(calls_.back().counter, t0 + ms(9 * kBitMs));
    calls_.clear();
    if (!ok || address != cfg_.address) {
        say(QStringLiteral("5-baud: address %1 is not ours").arg(address, 2, 16, QLatin1Char('0')));
        return;
    }
    if (silent_) return;
    // A new address ends the old link: requests are ignored until the key byte exchange succeeds,
    // and bytes still queued from before are dropped.
    awake_ = false;
    timed_.clear();
    // The three bytes start at s, s + w2 and s + w2 + w3, which keeps the queue in order of time.
    const int64_t s = stop + ms(cfg_.w1);
    sendAt(QByteArray(1, char(cfg_.synchro)), s);
    sendAt(QByteArray(1, char(cfg_.keyByte1)), s + ms(cfg_.w2));
    sendAt(QByteArray(1, char(cfg_.keyByte2)), s + ms(cfg_.w2 + cfg_.w3));
    awaitKeyFrom_ = s + ms(cfg_.w2 + cfg_.w3);
}

// ---- requests ----

void Ecu::handle(const QByteArray& service, int64_t at) {
    // Recorded before any check, so the list also holds requests that get no answer.
    requests_.push_back({service, line_.testerRate(), at});
    if (onRequest) onRequest(requests_.back());
    if (service.isEmpty()) return;
    const uint8_t sid = uint8_t(service[0]);
    // A pause longer than p3Max ends the link, and this request then finds the ECU asleep unless
    // it is 81. A p3Max of 0 switches the limit off.
    if (awake_ && cfg_.p3Max > 0 && lastRequestAt_ >= 0 && at - lastRequestAt_ > ms(cfg_.p3Max)) {
        say(QStringLiteral("no request for too long: asleep"));
        awake_ = false;
    }
    lastRequestAt_ = at;

    if (sid == 0x81) {
        // StartCommunication ends a fast initialisation: on a line that shows
        // break it must follow a wake-up pulse.
        if (line_.seesBreak()) {
            // The request must come 15 to 1000 ms after the pulse was released.
            const bool woke = wakeUpAt_ >= 0 && at - wakeUpAt_ >= ms(kWakeHighMin) &&
                              at - wakeUpAt_ <= ms(kWakeValid);
            // A pulse serves one attempt, whether it succeeds or not.
            wakeUpAt_ = -1;
            if (!woke) {
                say(QStringLiteral("StartCommunication without a wake-up pattern"));
                return;
            }
        }
        awake_ = true;
        ++fastInits_;
        say(QStringLiteral("fast initialisation at %1 baud").arg(line_.testerRate()));
    } else if (!awake_) {
        say(QStringLiteral("request while asleep"));
        return;
    }

    // Tested before the countdown below, so the request that finds 0 is the one left unanswered.
    if (dropAfter_ == 0) {
        say(QStringLiteral("link dropped"));
        dropAfter_ = -1;
        sleep();
        return;
    }
    if (dropAfter_ > 0) --dropAfter_;

    auto it = services_.find(sid);
    // A handler returns the service bytes without header or checksum; an empty result means
    // silence, not an error.
    QByteArray answer = it == services_.end() ? negative(sid, 0x11) : it->second(*this, service);
    if (answer.isEmpty()) return;
    reply(service, answer);
}

void Ecu::reply(const QByteArray& request, QByteArray service) {
    if (silent_) return;
    const uint8_t sid = uint8_t(request[0]);
    const int sub = request.size() >= 2 ? uint8_t(request[1]) : -1;
    QByteArray noise;
    bool badSum = false, split = false, twice = false;
    int keep = -1;
    int pending = -1;  // ms to the reply after 7F sid 78
    for (auto it = faults_.begin(); it != faults_.end();) {
        // The order of the tests matters: `seen` goes up only when sid and sub match, so it counts
        // matching replies. With nth 3 the rule skips two and then acts on each match until
        // `times` is used up.
        if ((it->sid != -1 && it->sid != sid) || (it->sub != -1 && it->sub != sub) || ++it->seen < it->nth) {
            ++it;
            continue;
        }
        // Several rules can act on one reply. Those that change `service` take effect before
        // framing, so the checksum still fits; the flags and `keep` are applied to the finished
        // frame below.
        switch (it->kind) {
            case Fault::Silent: service.clear(); break;
            case Fault::BadChecksum: badSum = true; break;
            case Fault::Negative: service = negative(sid, it->code); break;
            case Fault::Truncate: keep = it->keep; break;
            case Fault::Noise: noise += it->noise; break;
            case Fault::Split: split = true; break;
            case Fault::Repeat: twice = true; break;
            case Fault::Result:
                // The third byte carries the result: code 01 turns 73 01 00 into 73 01 01. Shorter
                // answers are filled with zeros so that it exists.
                if (service.size() < 3) service.resize(3, '\0');
                service[2] = char(it->code);
                break;
            // At least the service byte is kept.
            case Fault::Cut: service = service.left(std::max(it->keep, 1)); break;
            case Fault::Pending: pending = it->delayMs; break;
        }
        say(QStringLiteral("fault on the reply to %1").arg(QString::fromLatin1(request.left(2).toHex(' ').toUpper())));
        // A positive `times` counts down and the rule goes at 0; a value of -1 never does.
        if (it->times > 0 && --it->times == 0)
            it = faults_.erase(it);
        else
            ++it;
    }
    if (service.isEmpty()) return;
    if (pending >= 0) {
        // Response pending: the final reply follows on its own, unasked.
        const QByteArray attesa = ReplyFrame(cfg_.address, negative(sid, 0x78));
        send(attesa);
        if (onReply) onReply(attesa);
        const QByteArray finale = ReplyFrame(cfg_.address, service.left(127));
        QTimer::singleShot(pending, this, [this, finale] {
            // The link may have ended during the wait, and a sleeping ECU must not send the final
            // reply. With `this` as context the timer also ends with the ECU.
            if (!awake_) return;
            send(finale);
            if (onReply) onReply(finale);
        });
        return;
    }
    QByteArray frame = ReplyFrame(cfg_.address, service.left(127));
    // Spoils the sum while it is still the last byte; a cut may then remove it, noise goes in
    // front, and a repeat doubles all of it.
    if (badSum) frame[frame.size() - 1] = char(uint8_t(frame.back()) + 1);
    if (keep >= 0) frame = frame.left(keep);
    frame.prepend(noise);
    if (twice) frame += frame;
    // onReply once the reply's last byte is written.
    if (holding_) {
        // Held frames are joined in order and leave as one burst in releaseHeld().
        held_ += frame;
    } else if (split && frame.size() > 1) {
        // 7 bytes go out as 3 and 4, the second part after the line's chunk gap, so the tester has
        // to put the frame together.
        const int half = int(frame.size() / 2);
        send(frame.left(half));
        QByteArray rest = frame.mid(half);
        QTimer::singleShot(line_.chunkGapMs(), this, [this, rest, frame] {
            send(rest);
            if (onReply) onReply(frame);
        });
        return;
    } else {
        send(frame);
    }
    if (onReply) onReply(frame);
}

// Runs in the constructor, so a later setService can replace any of these, or wrap one fetched
// with service().
void Ecu::registerBuiltins() {
    // StartCommunication: C1 and the key bytes.
    setService(0x81, [](Ecu& e, const QByteArray&) {
        return Bytes({0xC1, e.cfg_.keyByte1, e.cfg_.keyByte2});
    });
    // StopCommunication: answered, then asleep.
    setService(0x82, [](Ecu& e, const QByteArray&) {
        // Put off to the next turn of the event loop, so the C2 is sent before the link state is
        // cleared.
        QTimer::singleShot(0, &e, [&e] { e.sleep(); });
        return QByteArray(1, char(0xC2));
    });
    // TesterPresent: 7E and the stored-error count.
    setService(0x3E, [](Ecu& e, const QByteArray&) {
        return Bytes({0x7E, e.cfg_.storedErrors});
    });
    // StartDiagnosticSession: 10 session [baud code] -> 50 session.
    setService(0x10, [](Ecu& e, const QByteArray& r) {
        if (r.size() < 2) return negative(0x10, 0x13);
        const uint8_t s = uint8_t(r[1]);
        if (s != 0x81 && s != 0x85 && s != 0x86) return negative(0x10, 0x12);
        e.session_ = s;
        // Without a code this is -1 and the rate 0; code 3 gives 38400. The values are only noted,
        // the line is not switched here.
        e.baudCode_ = r.size() >= 3 ? uint8_t(r[2]) : -1;
        e.sessionRate_ = rateOfCode(e.baudCode_);
        e.say(QStringLiteral("session %1, baud code %2").arg(s, 2, 16, QLatin1Char('0')).arg(e.baudCode_));
        return Bytes({0x50, s});
    });
    // ReadEcuIdentification: 1A option -> 5A option record.
    setService(0x1A, [](Ecu& e, const QByteArray& r) {
        if (r.size() < 2) return negative(0x1A, 0x13);
        const uint8_t option = uint8_t(r[1]);
        if (!e.ident_.has(option)) return negative(0x1A, 0x12);
        return Bytes({0x5A, option}) + e.ident_.record(option);
    });
    // ReadDataByLocalIdentifier: 21 F0 a0 a1 a2 n reads n words of memory
    // (address least significant byte first); 21 lid reads a block or record.
    setService(0x21, [](Ecu& e, const QByteArray& r) {
        if (r.size() < 2) return negative(0x21, 0x13);
        const uint8_t lid = uint8_t(r[1]);
        QByteArray head = Bytes({0x61, lid});
        if (lid == 0xF0) {
            if (r.size() != 6) return negative(0x21, 0x13);
            // 00 00 0E gives 0xE0000.
            const uint32_t a = uint8_t(r[2]) | uint32_t(uint8_t(r[3])) << 8 | uint32_t(uint8_t(r[4])) << 16;
            int words = uint8_t(r[5]);
            ++e.memoryReads_;
            for (auto f = e.readFaults_.begin(); f != e.readFaults_.end(); ++f) {
                if (f->read != e.memoryReads_) continue;
                // Copied because the erase invalidates `f`; each fault serves one read, and the
                // loop is left after it.
                const MemoryReadFault fault = *f;
                e.readFaults_.erase(f);
                e.say(QStringLiteral("memory read %1: fault %2").arg(e.memoryReads_).arg(int(fault.kind)));
                switch (fault.kind) {
                // Changes only how many words are sent; the count asked for is still checked for 0
                // below.
                case MemoryReadFault::WrongCount: words = fault.words; break;
                case MemoryReadFault::Silent: return QByteArray();
                case MemoryReadFault::Negative: return negative(0x21, fault.code);
                // The handler cannot touch the checksum itself, so it leaves a rule for reply(),
                // which runs after it.
                case MemoryReadFault::BadChecksum: e.addFault(FaultRule::BadChecksum(0x21)); break;
                case MemoryReadFault::Drop:
                    e.sleep();
                    return QByteArray();
                }
                break;
            }
            // The reply must fit into 127 bytes: 62 words make 2 + 124 = 126 and pass, 63 make 128
            // and are refused.
            if (uint8_t(r[5]) == 0 || 2 + 2 * words > 127 || !e.memory_.contains(a, 2 * words))
                return negative(0x21, 0x31);
            return head + e.memory_.readWordsLowFirst(a, words);
        }
        if (!e.blocks_.count(lid) && !e.records_.count(lid)) return negative(0x21, 0x31);
        return head + e.record(lid);
    });
    // WriteDataByLocalIdentifier: 3B lid data -> 7B lid.
    setService(0x3B, [](Ecu& e, const QByteArray& r) {
        if (r.size() < 2) return negative(0x3B, 0x13);
        const uint8_t lid = uint8_t(r[1]);
        const QByteArray data = r.mid(2);
        if (auto b = e.blocks_.find(lid); b != e.blocks_.end()) {
            // Data shorter than the block is accepted and overwrites only its beginning.
            if (data.size() > b->second.length) return negative(0x3B, 0x13);
            e.memory_.write(b->second.address, data);
        } else {
            // An identifier not known before becomes a new record, readable with 21 from then on.
            e.setRecord(lid, data);
        }
        NoteWrite(e, lid, data);
        return Bytes({0x7B, lid});
    });
    InstallProgramming(*this);
}

}  // namespace cadrix::ecusim

namespace cadrix::ecusim {

// Reads kind:sid[/sub][@nth][*times][=value]; negative:0x21/0xF0@2*3=0x31 answers 7F 21 31 to the
// second, third and fourth 21 F0. `out` is written only on success.
bool FaultRule::Parse(const QString& text, FaultRule& out) {
    const int colon = int(text.indexOf(QLatin1Char(':')));
    if (colon <= 0) return false;
    const QString kind = text.left(colon).toLower();
    QString rest = text.mid(colon + 1);
    auto number = [](const QString& t, int& v) {
        bool good = false;
        // Base 0 takes the prefix into account: 0x21 is hexadecimal, while a bare 21 is decimal,
        // that is 0x15.
        v = t.toInt(&good, 0);
        return good;
    };
    // Splits off the part after the last `mark`, if any.
    auto take = [&rest](QChar mark, QString& part) {
        const int at = int(rest.lastIndexOf(mark));
        if (at < 0) return false;
        part = rest.mid(at + 1);
        rest = rest.left(at);
        return true;
    };
    QString valueText, timesText, nthText, subText;
    // The parts are taken off from the end, so they must be written in the order / @ * =. In
    // another order a mark stays inside a number, which then fails to convert.
    const bool hasValue = take(QLatin1Char('='), valueText);
    const bool hasTimes = take(QLatin1Char('*'), timesText);
    const bool hasNth = take(QLatin1Char('@'), nthText);
    const bool hasSub = take(QLatin1Char('/'), subText);
    int sid = 0, sub = -1, nth = 1, times = 1, value = -1;
    if (!number(rest, sid) || sid < 0 || sid > 0xFF) return false;
    if (hasSub && (!number(subText, sub) || sub < 0 || sub > 0xFF)) return false;
    if (hasNth && (!number(nthText, nth) || nth < 1)) return false;
    // -1 stands for no limit; 0 is refused because such a rule would never be used up either.
    if (hasTimes && (!number(timesText, times) || times == 0 || times < -1)) return false;
    // For pending the value is a delay in ms, up to a minute; for the other kinds it has to fit
    // into a byte.
    const int largest = kind == QLatin1String("pending") ? 60000 : 0xFF;
    if (hasValue && (!number(valueText, value) || value < 0 || value > largest)) return false;

    FaultRule r;
    if (kind == QLatin1String("silent")) {
        r = Silent(sid, times);
    } else if (kind == QLatin1String("negative")) {
        r = Negative(uint8_t(hasValue ? value : 0x22), sid, times);
    } else if (kind == QLatin1String("repeat")) {
        r = Repeat(sid, times);
    } else if (kind == QLatin1String("result")) {
        r = Result(uint8_t(hasValue ? value : 0x01), sid, times);
    } else if (kind == QLatin1String("short")) {
        r = Cut(hasValue ? value : 2, sid, times);
    } else if (kind == QLatin1String("checksum")) {
        r = BadChecksum(sid, times);
    } else if (kind == QLatin1String("pending")) {
        r = Pending(hasValue ? value : 1000, sid, times);
    } else {
        return false;
    }
    // These kinds have no use for a value, so giving one is an error and not silently ignored.
    if ((kind == QLatin1String("silent") || kind == QLatin1String("repeat") ||
         kind == QLatin1String("checksum")) && hasValue)
        return false;
    r.at(sub, nth);
    out = r;
    return true;
}

}  // namespace cadrix::ecusim
