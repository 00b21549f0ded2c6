// The test ECU's lambda-deformation blocks, read from and written into its
// calibration memory at the image records they belong to: 21 B8 (16 MAP
// points, records 1010-1025), 21 B9 (17 RPM points, 993-1009), the map rows
// 21 / 3B B5 of both probes (row byte probe x 64 + map x 16 + row; MappaAnt
// cell (i, j) of probe p at 1027 + 512p + 16i + j, MappaRit at 1283 + ...;
// the rows of a probe the ECU lacks are refused), and the live record
// 21 A5 p from the engine model (29 bytes, or 23 on option).
#pragma once

#include <QString>
#include <memory>

namespace cadrix::ecusim {

class Ecu;
class Engine;

struct DeformationOptions {
    bool probe0 = true;
    bool probe1 = false;
    int recordA5 = 29;  // the length of 61 A5: 29 or 23
};

// Seeds the axes and maps with working values, then answers.
void InstallDeformation(Ecu& ecu, std::shared_ptr<Engine> engine, DeformationOptions options = {});

// Test tooling: the ECU-table row of `family` in the program folder's sensor
// database gets DefLambda on (the deformation page is offered). False with
// the reason in `error` when the row or the database is missing.
bool EnableDeformation(const QString& folder, const QString& fileName, const QString& family, QString* error = nullptr);

}  // namespace cadrix::ecusim
