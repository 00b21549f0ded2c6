/*
 * Answers the diagnostic and actuator-test requests through service handlers that share one
 * Diagnosis object, held by each through a shared pointer. The fault list feeds the status and
 * freeze-frame replies and is emptied by the clear request, while one number remembers which
 * actuator test runs. The TesterPresent count is a separate copy in the ECU's configuration, so
 * UpdateStoredCount has to follow each change of the list. The handlers for 81 and 3B wrap the
 * ones found at installation, so services they should pass on to must be set before.
 */
#include "ecusim/Diagnosis.h"

#include "ecusim/Ecu.h"

namespace cadrix::ecusim {

std::vector<StoredFault> SampleFaults() {
    return {
        {0x0105, 0x08, Bytes({0x14, 0x32, 0x00, 0x00, 0x5A, 0x64, 0x40, 0x40, 0x07})},
        {0x4123, 0x20, Bytes({0x0A, 0x3C, 0x00, 0x00, 0x9B, 0x1E, 0x30, 0x48, 0x02})},
        {0xC100, 0x48, Bytes({0x00, 0x64, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01})},
    };
}

void UpdateStoredCount(Ecu& ecu, const Diagnosis& d) {
    // 255 stands for an unknown count, so a real count stops at 254: 300 faults give 254.
    ecu.config().storedErrors = d.countUnknown ? 255 : uint8_t(std::min<size_t>(d.faults.size(), 254));
}

std::shared_ptr<Diagnosis> InstallDiagnosis(Ecu& ecu, std::vector<StoredFault> faults, bool countUnknown) {
    auto d = std::make_shared<Diagnosis>();
    d->faults = std::move(faults);
    d->countUnknown = countUnknown;
    UpdateStoredCount(ecu, *d);
    // ReadDiagnosticTroubleCodesByStatus 18 00 FF 00 -> 58 n, then high,
    // low, status of each fault (up to 20).
    ecu.setService(0x18, [d](Ecu&, const QByteArray& r) {
        if (r != Bytes({0x18, 0x00, 0xFF, 0x00})) return Ecu::negative(0x18, 0x12);
        // The reply's own count is the capped one, so it matches the bytes that follow: 25 faults
        // give n = 20 and 2 + 3 x 20 = 62 bytes.
        const size_t n = std::min<size_t>(d->faults.size(), 20);
        QByteArray out = Bytes({0x58, int(n)});
        for (size_t i = 0; i < n; ++i) {
            const StoredFault& f = d->faults[i];
            out += Bytes({f.code >> 8, f.code & 0xFF, f.status});
        }
        return out;
    });
    // ReadStatusOfDiagnosticTroubleCodes 17 hh ll -> 57 01 hh ll status and
    // the 9 freeze-frame bytes; 7F 17 31 when not stored.
    ecu.setService(0x17, [d](Ecu&, const QByteArray& r) {
        if (r.size() != 3) return Ecu::negative(0x17, 0x13);
        // The casts keep bytes from 0x80 up from being sign-extended: 17 C1 00 gives 0xC100.
        const uint16_t code = uint16_t(uint8_t(r[1]) << 8 | uint8_t(r[2]));
        // A freeze frame is cut or zero-filled to 9 bytes, so a found code gives 5 + 9 = 14 bytes
        // whatever was stored.
        for (const StoredFault& f : d->faults)
            if (f.code == code)
                return Bytes({0x57, 0x01, code >> 8, code & 0xFF, f.status}) + f.freezeFrame.left(9).leftJustified(9, '\0');
        return Ecu::negative(0x17, 0x31);
    });
    // ClearDiagnosticInformation 14 FF 00 -> 54 FF 00, the list emptied.
    ecu.setService(0x14, [d](Ecu& e, const QByteArray& r) {
        if (r != Bytes({0x14, 0xFF, 0x00})) return Ecu::negative(0x14, 0x12);
        d->faults.clear();
        ++d->clears;
        UpdateStoredCount(e, *d);
        e.say(QStringLiteral("trouble codes cleared"));
        return Bytes({0x54, 0xFF, 0x00});
    });
    // InputOutputControlByLocalIdentifier 30 lid ctl: 07 starts test lid - 1,
    // 01 polls it (70 lid 07 and the state, bit 0 the switch), 00 stops it.
    ecu.setService(0x30, [d](Ecu& e, const QByteArray& r) {
        if (r.size() != 3) return Ecu::negative(0x30, 0x13);
        const uint8_t lid = uint8_t(r[1]), ctl = uint8_t(r[2]);
        if (lid < 1 || lid > 27) return Ecu::negative(0x30, 0x31);
        switch (ctl) {
        case 0x07:
            // A start is not refused while another test runs, it takes its place: lid 5 after lid
            // 3 leaves 4 here, and polling lid 3 then gets 7F 30 22.
            d->runningTest = lid - 1;
            e.say(QStringLiteral("actuator test %1 running").arg(lid - 1));
            return Bytes({0x70, lid, 0x07});
        case 0x01:
            // With no test running the value is -1, which no lid from 1 on can match, so the poll
            // is refused then too.
            if (d->runningTest != lid - 1) return Ecu::negative(0x30, 0x22);
            return Bytes({0x70, lid, 0x07, d->switchState & 0x01});
        case 0x00:
            d->runningTest = -1;
            e.say(QStringLiteral("actuator test %1 stopped").arg(lid - 1));
            return Bytes({0x70, lid, 0x00});
        default:
            return Ecu::negative(0x30, 0x12);
        }
    });
    // A new initialisation gives every output back to the ECU.
    Ecu::Service start = ecu.service(0x81);
    // The earlier handler is captured by value, so the call reaches it and not this wrapper again.
    // Without one the empty answer makes the ECU stay silent.
    ecu.setService(0x81, [d, start](Ecu& e, const QByteArray& r) {
        if (d->runningTest >= 0) e.say(QStringLiteral("actuator test %1 ended by the new link").arg(d->runningTest));
        d->runningTest = -1;
        return start ? start(e, r) : QByteArray();
    });
    // 3B 9C zeroes the two minute counters, 3B 9B the two counts (1A 80 shows them).
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [write](Ecu& e, const QByteArray& r) {
        if (r.size() >= 2 && (uint8_t(r[1]) == 0x9C || uint8_t(r[1]) == 0x9B)) {
            if (r.size() != 2) return Ecu::negative(0x3B, 0x13);
            e.identification().clearCounters(uint8_t(r[1]) == 0x9C);
            e.say(uint8_t(r[1]) == 0x9C ? QStringLiteral("minute counters cleared") : QStringLiteral("counts cleared"));
            return Bytes({0x7B, uint8_t(r[1])});
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
    return d;
}

}  // namespace cadrix::ecusim
