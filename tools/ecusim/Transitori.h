// The test ECU's transients-page blocks, read from and written into its
// calibration memory at the image records they belong to: 21/3B C9, D7, D8,
// D1, D2 and the advance-map rows 21/3B B5 60..67; and the live record
// 21 A3 from the engine model (45 bytes, or 39 / 41 on option).
#pragma once

#include <memory>

namespace cadrix::ecusim {

class Ecu;
class Engine;

struct TransientsOptions {
    int recordA3 = 45;  // the length of 61 A3: 45, 41 or 39
};

// Seeds the records the page reads with working values, then answers.
void InstallTransients(Ecu& ecu, std::shared_ptr<Engine> engine, TransientsOptions options = {});

}  // namespace cadrix::ecusim
