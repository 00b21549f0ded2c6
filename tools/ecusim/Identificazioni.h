// Sample ECUs of every family the program serves, with the identification
// records (0x1A 0x80 in each length class, 0x1A 0x81 for the VLA family),
// and the security access that the programming and erase flows ask for.
#pragma once

#include "ecusim/Ecu.h"
#include "ecusim/Identification.h"
#include "link/ChiaveAccesso.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

struct SampleEcu {
    QString family;           // column Tipo of its ECU-table row ("" when it has none)
    StandardRecord record;    // its 0x5A 0x80 record
    bool extended = false;    // answers 0x1A 0x81 (family VLA)
};

// One per family, each in another length class; then an ECU with no row.
const std::vector<SampleEcu>& SampleEcus();
// The sample of a family (the one without a row for ""); nullptr when none.
const SampleEcu* SampleOf(const QString& family);
// The 8-character key of its ECU-table row.
QString TableCode(const SampleEcu& sample);

// The ECU answers as the sample: its 0x80 record and, only when extended, 0x81.
void UseSample(Ecu& ecu, const SampleEcu& sample);

// SecurityAccess 0x27: 0x01 gives the seed, 0x02 with the key computed by the
// program's own function (CalcoloChiave) for the family grants access.
struct SecurityAccess {
    QByteArray seed = Bytes({0x3C, 0x91, 0x0E, 0x57});
    CostantiChiave constants;
    int seedRequests = 0;
    int wrongKeys = 0;
    bool granted = false;
};
// Installs the service with the default constants of the family's variant.
std::shared_ptr<SecurityAccess> InstallSecurityAccess(Ecu& ecu, const QString& family);

}  // namespace cadrix::ecusim
