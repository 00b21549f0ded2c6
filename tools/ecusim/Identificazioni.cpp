/*
 * Keeps a table of sample control units and makes a simulated Ecu answer as one of them. A caller
 * finds a sample by family, UseSample puts its identification into the Ecu, and
 * InstallSecurityAccess adds the seed and key exchange. The samples are built on the first call
 * and live until the program ends, so pointers from SampleOf stay valid. The security state is
 * shared by the service handler and the caller, who can watch or change it while requests come in.
 */
#include "ecusim/Identificazioni.h"

namespace cadrix::ecusim {
namespace {

SampleEcu sample(const char* family, const char* hardware, const char* suffix, const char* calibration,
                 int length, bool extended = false) {
    SampleEcu s;
    s.family = QLatin1String(family);
    s.record.hardware = hardware;
    s.record.hardwareSuffix = suffix;
    s.record.calibration = calibration;
    s.record.length = length;
    s.extended = extended;
    return s;
}

}  // namespace

const std::vector<SampleEcu>& SampleEcus() {
    static const std::vector<SampleEcu> all = {
        sample("S&R", "7H393010", "  ", "CSNRA012001", 100),
        sample("VLS", "7H394020", "  ", "CVLSA010002", 96),
        sample("VLA", "7H394030", "A1", "CVLAA011001", 88, true),
        sample("VLN", "7H394040", "  ", "CVLNA009001", 86),
        sample("VLX", "7H395050", "  ", "CVLXA013001", 84),
        sample("Q31MY07", "7H392060", "  ", "C31MA007001", 80),
        sample("Q31MY10", "7H395070", "  ", "C31MB010001", 76),
        sample("TDX", "7H393080", "  ", "TDXAA005001", 64),
        sample("BRX", "7H393090", "  ", "CBRXA010001", 100),
        sample("Q31", "7H391100", "  ", "CQ31A003001", 100),
        sample("", "7H396999", "  ", "CUNKA001001", 100),
    };
    return all;
}

const SampleEcu* SampleOf(const QString& family) {
    for (const SampleEcu& s : SampleEcus())
        if (s.family == family) return &s;
    return nullptr;
}

QString TableCode(const SampleEcu& s) { return QString::fromLatin1(s.record.hardware.left(8)); }

void UseSample(Ecu& ecu, const SampleEcu& s) {
    Identification& id = ecu.identification();
    id.setStandard(s.record);
    // The removal matters when the same Ecu answered as an extended sample before: its 0x81 record
    // would otherwise stay.
    if (s.extended)
        id.setRecord(0x81, VariatorRecord{}.bytes());
    else
        id.remove(0x81);
}

std::shared_ptr<SecurityAccess> InstallSecurityAccess(Ecu& ecu, const QString& family) {
    auto state = std::make_shared<SecurityAccess>();
    // Only this family sets the flag; the others, unknown names included, take the default
    // variant.
    const bool my07 = family == QLatin1String("Q31MY07");
    state->constants = LeggoCostantiChiave(QString(), my07);
    ecu.setService(0x27, [state](Ecu&, const QByteArray& r) {
        if (r.size() < 2) return Ecu::negative(0x27, 0x13);
        switch (uint8_t(r[1])) {
        case 0x01:
            ++state->seedRequests;
            // A new seed request withdraws access granted earlier, so the key has to be sent
            // again.
            state->granted = false;
            return Bytes({0x67, 0x01}) + state->seed;
        case 0x02:
            // All bytes after the sub-function count as the key, so one of the wrong length is
            // refused and counted too.
            if (r.mid(2) != CalcoloChiave(state->seed, state->constants)) {
                ++state->wrongKeys;
                return Ecu::negative(0x27, 0x35);
            }
            state->granted = true;
            return Bytes({0x67, 0x02});
        default:
            return Ecu::negative(0x27, 0x12);
        }
    });
    return state;
}

}  // namespace cadrix::ecusim
