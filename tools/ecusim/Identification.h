// The ECU's identification records: what follows 5A <option> in the reply to
// 1A <option>. A missing option is refused.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>

namespace cadrix::ecusim {

// Fields of the standard record (option 0x80), in reply order. Texts are cut
// or padded with blanks to their width.
struct StandardRecord {
    QByteArray hardware = "1H393001";        // 8
    QByteArray hardwareSuffix = "  ";        // 2 (blank: no suffix)
    QByteArray software = "SWSIM000100";     // 11, after 2 unused bytes
    QByteArray calibration = "CALSI005001";  // 11, after 1 unused byte; characters 6-8: version
    uint16_t number38 = 1;                   // bytes 38-39
    QByteArray beta = QByteArray(6, '\0');   // 6
    uint16_t number46 = 0xFFFF;              // bytes 46-47
    QByteArray tester = QByteArray(10, char(0xFF));  // bytes 51-60, after 3 unused bytes
    QByteArray date{"\x07\xDA\x03\x0F", 4};  // bytes 61-64: year (2), month, day
    QByteArray unit = "SIMUNIT0001 ";        // bytes 65-76
    QByteArray unit2 = "0001";               // bytes 77-80
    QByteArray date2{"\x07\xEA\x0C\x0F", 4}; // bytes 81-84
    QByteArray twoChars = "AA";              // bytes 85-86
    QByteArray micro{"\x12\x34", 2};         // bytes 87-88
    uint32_t minutes1 = 1500;                // bytes 89-92
    uint32_t minutes2 = 60;                  // bytes 93-96
    uint16_t count1 = 3;                     // bytes 97-98
    uint16_t count2 = 7;                     // bytes 99-100
    int length = 100;                        // reply length with 5A 80, 64..100

    QByteArray bytes() const;  // the reply from byte 3 on
};

// The extended record (option 0x81): variator firmware and software codes.
struct VariatorRecord {
    QByteArray firmware = "VFWSIM00010";  // 11
    QByteArray firmwareBeta = "     ";    // 5
    QByteArray software = "VSWSIM00020";  // 11
    QByteArray softwareBeta = "     ";    // 5

    QByteArray bytes() const;
};

class Identification {
public:
    Identification();
    bool has(uint8_t option) const { return records_.count(option) != 0; }
    QByteArray record(uint8_t option) const;
    void setRecord(uint8_t option, const QByteArray& bytes) { records_[option] = bytes; }
    void setStandard(const StandardRecord& r) { records_[0x80] = r.bytes(); }
    void remove(uint8_t option) { records_.erase(option); }
    // The standard record's minute counters (bytes 89-96) or counts (97-100) zeroed.
    void clearCounters(bool minutes);

private:
    std::map<uint8_t, QByteArray> records_;
};

}  // namespace cadrix::ecusim
