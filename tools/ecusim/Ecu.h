// The test ECU: a KWP2000 ECU on a K-line. It echoes every tester byte, wakes
// up by the fast or the 5-baud initialisation, answers the services registered
// in its table (setService adds more) and can be told to misbehave.
#pragma once

#include "ecusim/Identification.h"
#include "ecusim/Line.h"
#include "ecusim/Memory.h"
#include "ecusim/Programming.h"

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

inline constexpr uint8_t kTester = 0xF1;

// Bytes({0x81, 0x91, 0xF1}).
inline QByteArray Bytes(std::initializer_list<int> bytes) {
    QByteArray b;
    for (int v : bytes) b.append(char(uint8_t(v)));
    return b;
}

// Sum of the bytes modulo 256.
uint8_t Checksum(const QByteArray& bytes);
// A reply frame: 0x80 + n, 0xF1, source, n service bytes, checksum (n <= 127).
QByteArray ReplyFrame(uint8_t source, const QByteArray& service);

struct EcuConfig {
    uint8_t address = 0x91;
    uint8_t synchro = 0x55;
    uint8_t keyByte1 = 0xE9;
    uint8_t keyByte2 = 0x8F;
    bool echo = true;  // the K-line returns every tester byte
    // 5-baud answer times in ms on the program clock (in-process line only).
    double w1 = 40;  // stop bit of the address -> synchronisation byte
    double w2 = 10;  // -> key byte 1
    double w3 = 10;  // -> key byte 2
    double w4 = 30;  // tester's inverted key byte 2 -> inverted address
    double w4Max = 300;  // longest wait for the tester's inverted key byte
    uint8_t storedErrors = 0;  // second byte of the TesterPresent reply (255: no information)
    double p3Max = 5000;  // ms without a request after which it falls asleep (0: never)
};

enum class Fault {
    Silent,       // no reply
    BadChecksum,  // checksum + 1
    Negative,     // 7F sid code instead of the reply
    Truncate,     // only the first `keep` bytes of the frame
    Noise,        // `noise` bytes before the frame
    Split,        // the frame in two writes
    Repeat,       // the same frame twice
    Result,       // reply byte 3 (a routine's status or result) becomes `code`
    Cut,          // only the first `keep` service bytes, in a sound frame
    Pending,      // 7F sid 78 (response pending) at once, the reply `delayMs` later
};

// A rule strikes the replies to the requests it matches: service `sid` (-1
// any) and, when `sub` is not -1, the request's second byte (sub-function,
// routine or local identifier). It lets `nth` - 1 matching requests pass,
// then spoils `times` replies in a row (-1 every one).
struct FaultRule {
    Fault kind = Fault::Silent;
    int sid = -1;        // request service id it applies to, -1 any
    int times = 1;       // replies it spoils, -1 every one
    uint8_t code = 0x22; // Negative: response code; Result: the byte
    int keep = 3;        // Truncate: frame bytes; Cut: service bytes
    int delayMs = 1000;  // Pending: ms from 7F sid 78 to the reply
    QByteArray noise;    // Noise
    int sub = -1;        // request byte 2 it applies to, -1 any
    int nth = 1;         // first matching request it strikes (1: the next)
    int seen = 0;        // matching requests so far

    // Aimed at request `nth` of service `sid` with second byte `sub`.
    FaultRule& at(int sub_, int nth_ = 1) {
        sub = sub_;
        nth = nth_;
        return *this;
    }

    static FaultRule Silent(int sid = -1, int times = 1) { return make(Fault::Silent, sid, times); }
    static FaultRule BadChecksum(int sid = -1, int times = 1) { return make(Fault::BadChecksum, sid, times); }
    static FaultRule Negative(uint8_t code, int sid = -1, int times = 1) {
        FaultRule r = make(Fault::Negative, sid, times);
        r.code = code;
        return r;
    }
    static FaultRule Truncate(int keep, int sid = -1, int times = 1) {
        FaultRule r = make(Fault::Truncate, sid, times);
        r.keep = keep;
        return r;
    }
    static FaultRule Noise(const QByteArray& noise, int sid = -1, int times = 1) {
        FaultRule r = make(Fault::Noise, sid, times);
        r.noise = noise;
        return r;
    }
    static FaultRule Split(int sid = -1, int times = 1) { return make(Fault::Split, sid, times); }
    static FaultRule Repeat(int sid = -1, int times = 1) { return make(Fault::Repeat, sid, times); }
    static FaultRule Result(uint8_t value, int sid = -1, int times = 1) {
        FaultRule r = make(Fault::Result, sid, times);
        r.code = value;
        return r;
    }
    static FaultRule Cut(int keep, int sid = -1, int times = 1) {
        FaultRule r = make(Fault::Cut, sid, times);
        r.keep = keep;
        return r;
    }
    static FaultRule Pending(int delayMs, int sid = -1, int times = 1) {
        FaultRule r = make(Fault::Pending, sid, times);
        r.delayMs = delayMs;
        return r;
    }
    // A rule from its text, as the executable's --fault takes it:
    // KIND:SID[/SUB][@N][*TIMES][=VALUE], KIND one of silent, negative (VALUE
    // the response code, default 0x22), repeat, result (VALUE the byte,
    // default 0x01), short (VALUE the service bytes kept, default 2),
    // checksum, pending (VALUE the ms to the reply, default 1000). Numbers in C notation (0x27). False on a bad text.
    static bool Parse(const QString& text, FaultRule& out);

private:
    static FaultRule make(Fault kind, int sid, int times) {
        FaultRule r;
        r.kind = kind;
        r.sid = sid;
        r.times = times;
        return r;
    }
};

// A fault aimed at one memory read (21 F0): the `read`-th since it was armed.
struct MemoryReadFault {
    enum Kind {
        WrongCount,   // `words` words instead of those asked
        Silent,       // no reply
        Negative,     // 7F 21 code
        BadChecksum,  // the reply with checksum + 1
        Drop,         // no reply, and the link is down until a new initialisation
    };
    Kind kind = Silent;
    int read = 1;
    int words = 49;
    uint8_t code = 0x22;
};

struct Request {
    QByteArray service;  // service bytes of a well-formed frame
    int32_t rate = 0;    // the tester's rate when it arrived (0 unknown)
    int64_t counter = 0; // program-clock counter of the tester's write
};

class Ecu : public QObject {
    Q_OBJECT
public:
    // Returns the reply's service bytes; empty for no reply.
    using Service = std::function<QByteArray(Ecu&, const QByteArray& request)>;

    explicit Ecu(EcuLine& line, EcuConfig config = {});
    ~Ecu() override;

    EcuConfig& config() { return cfg_; }
    Memory& memory() { return memory_; }
    Identification& identification() { return ident_; }
    Programming& programming() { return programming_; }

    void setService(uint8_t sid, Service service);
    Service service(uint8_t sid) const;  // empty when none
    void removeService(uint8_t sid);

    // Local identifiers: a block of calibration memory, or a record of its own.
    void defineBlock(uint8_t lid, uint32_t address, int length);
    void setRecord(uint8_t lid, const QByteArray& bytes);
    QByteArray record(uint8_t lid) const;
    // A record whose fields the calibration memory holds: the bytes at
    // `offset` are the low byte (`bytes` 1) or the word (2, low byte first)
    // of image record `record`. Setting or writing the record stores them
    // there; reading it takes them from there, so every block and memory
    // read gives back what a write put in.
    struct RecordField {
        int offset;
        int bytes;
        int record;
    };
    void mapRecord(uint8_t lid, std::vector<RecordField> fields);

    // Faults.
    void setSilent(bool silent) { silent_ = silent; }
    void addFault(const FaultRule& rule) { faults_.push_back(rule); }
    void clearFaults();
    void dropLinkAfter(int requests);  // answers that many more, then falls asleep
    // A stall: replies are held (the echo is not), then all sent in one write.
    void holdReplies() { holding_ = true; }
    void releaseHeld();
    bool holding() const { return holding_; }
    // Arms one fault of the memory read and counts the reads from 0 again.
    void failMemoryRead(const MemoryReadFault& fault);
    int memoryReads() const { return memoryReads_; }  // 21 F0 requests since the last failMemoryRead
    void hangUp() { line_.hangUp(); }

    // State and record.
    bool awake() const { return awake_; }
    void sleep();
    void restart();  // after ECUReset: asleep, no session
    int32_t sessionRate() const { return sessionRate_; }  // rate asked by the last session start
    int baudCode() const { return baudCode_; }
    uint8_t session() const { return session_; }
    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    int fastInits() const { return fastInits_; }
    int fiveBaudInits() const { return fiveBaudInits_; }
    std::function<void(const QString&)> log;
    void say(const QString& s);
    std::function<void(const Request&)> onRequest;  // each well-formed frame, before it is answered
    std::function<void(const QByteArray&)> onReply;  // each reply frame, once its last byte is written

    static QByteArray negative(uint8_t sid, uint8_t code);

private:
    void bytesIn(const QByteArray& bytes, int64_t at);
    void breakCall(const BreakCall& call);
    void poll();
    void parse(int64_t at);
    void handle(const QByteArray& service, int64_t at);
    void reply(const QByteArray& request, QByteArray service);
    void send(const QByteArray& bytes);
    void sendAt(const QByteArray& bytes, int64_t counter);
    void fiveBaudCheck();
    bool levelAt(int64_t t) const;
    int64_t ms(double m) const;
    void registerBuiltins();

    EcuLine& line_;
    EcuConfig cfg_;
    Memory memory_;
    Identification ident_;
    Programming programming_;
    std::map<uint8_t, Service> services_;
    struct Block {
        uint32_t address;
        int length;
    };
    std::map<uint8_t, Block> blocks_;
    std::map<uint8_t, QByteArray> records_;
    std::map<uint8_t, std::vector<RecordField>> mapped_;

    QByteArray rx_;
    bool awake_ = false;
    bool silent_ = false;
    bool holding_ = false;
    QByteArray held_;
    std::vector<FaultRule> faults_;
    int dropAfter_ = -1;
    std::vector<MemoryReadFault> readFaults_;
    int memoryReads_ = 0;
    int32_t sessionRate_ = 0;
    int baudCode_ = -1;
    uint8_t session_ = 0;
    std::vector<Request> requests_;
    int fastInits_ = 0;
    int fiveBaudInits_ = 0;

    // Line pattern since the last low edge.
    std::vector<BreakCall> calls_;
    int64_t wakeUpAt_ = -1;        // end of a valid fast-init low pulse
    int64_t awaitKeyFrom_ = -1;    // 5-baud: waiting for the inverted key byte since
    int64_t lastRequestAt_ = -1;
    struct Timed {
        QByteArray bytes;
        int64_t at;
    };
    std::vector<Timed> timed_;
};

}  // namespace cadrix::ecusim
