// What the ECU does with a download: RequestDownload 34 (start, format, end,
// 3 bytes each, most significant first) -> 74 FF once the security access is
// granted (7F 34 33 before); TransferData 36 -> 76, with format 00 the data of
// one S-record line (the codes of "S" and the type digit, then the line's
// bytes: S2 data go into memory at their address, S1 records are kept as
// variator software, S8 carries the check word), with format 05 one line of a
// software image, kept as it came; RequestTransferExit 37 -> 77. A line that
// fails its count, checksum, type, range or check word makes the next check
// result 33 01 answer 73 01 01. The memory survives resets.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

class Ecu;
struct SecurityAccess;

struct Download {
    struct Range {
        uint32_t start = 0;
        uint32_t end = 0;
        uint8_t format = 0;
    };
    std::vector<Range> requests;    // every 34 accepted
    bool active = false;            // between 34 and 37
    Range current;
    int lines = 0;                  // 36 accepted in all
    int s2Bytes = 0;                // S2 data bytes written to memory
    QByteArray variator;            // S1 records (address and data)
    QByteArray software;            // format 05 data, in order
    int softwareLines = 0;
    int exits = 0;                  // 37 answered
    bool badLine = false;           // a bad line since the last check result
    bool sinceCheck = false;        // an S-record download since the last check result
    QString fault;                  // what was wrong with the first bad line
    uint16_t xorWord = 0;           // check word of the software window so far
    bool xorFirst = true;
    // Faults: the next `refuse` downloads are answered 74 80.
    int refuse = 0;
    // The identification record's software name followed from the calibration
    // downloaded at 0xE0004 (the ECU then reports what it runs).
    bool followName = true;
};

// Installs 34, 36, 37 and wraps 33 (check result) on `ecu`; `access` tells
// whether the security access was granted.
std::shared_ptr<Download> InstallDownload(Ecu& ecu, std::shared_ptr<SecurityAccess> access);

}  // namespace cadrix::ecusim
