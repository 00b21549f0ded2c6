// What the ECU does for the diagnostics: its stored trouble codes (read by
// status, each code's status and freeze frame, cleared) and the actuator tests.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

class Ecu;

struct StoredFault {
    uint16_t code = 0;        // two-byte form: letter in bits 15-14
    uint8_t status = 0;
    QByteArray freezeFrame;   // 9 bytes (reply bytes 6-14)
};

struct Diagnosis {
    std::vector<StoredFault> faults;
    bool countUnknown = false;  // the TesterPresent count says 255 whatever the list
    uint8_t switchState = 0;    // bit 0 of the switch test's poll reply
    int runningTest = -1;       // actuator test running (local identifier - 1), -1 none
    int clears = 0;             // 14 FF 00 answered
};

// Three faults in three states, for trying the diagnostics page.
std::vector<StoredFault> SampleFaults();

// Installs 0x18, 0x17, 0x14 and 0x30; the TesterPresent count follows the list.
std::shared_ptr<Diagnosis> InstallDiagnosis(Ecu& ecu, std::vector<StoredFault> faults = {},
                                            bool countUnknown = false);
// The TesterPresent count after a change of the list.
void UpdateStoredCount(Ecu& ecu, const Diagnosis& d);

}  // namespace cadrix::ecusim
