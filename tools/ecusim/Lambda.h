// The test ECU's lambda probes: block 0xBA read with 21 BA p (61 BA p, the
// low bytes of records 163, 164 and 162, the probe's option byte at record
// 260 + 6p and its four words at 261 + 6p .. 264 + 6p) and written with
// 3B BA p + 13 bytes (7B BA, read back as written), only for the probes its
// ECU-table row has (Lambda1, Lambda2; VLA has both, the others probe 0).
// A script drives the live engine speed and probe signals for the probe
// self-calibration.
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

class Ecu;
struct SampleEcu;

// Which probes a sample ECU has.
bool HasLambda(const SampleEcu& sample, int probe);

// The sample probe records in memory and the two services.
void UseLambdaProbes(Ecu& ecu, bool probe0, bool probe1);

// One stretch of the script: the probe signal (both probes alike) and the
// engine speed for `seconds` (the last stretch lasts for ever; a script
// starts over only when every stretch has a length).
struct LambdaStretch {
    enum Kind { Level, Square, Sine } kind = Level;
    double low = 450;
    double high = 450;
    double period = 1;    // s, square and sine
    double rpm = 3000;
    double seconds = -1;  // -1: for ever
};

class LambdaScript {
public:
    explicit LambdaScript(std::vector<LambdaStretch> stretches) : stretches_(std::move(stretches)) {}
    // From its text: stretches split by ',' each KIND:LOW[:HIGH[:PERIOD]][@RPM][/SECONDS],
    // KIND level, square or sine. False on a bad text.
    static bool Parse(const QString& text, std::shared_ptr<LambdaScript>& out);

    // The speed and the signal at `t` seconds since the script's first use.
    void at(double t, double& rpm, double& lambda);

private:
    std::vector<LambdaStretch> stretches_;
    double start_ = -1;
};

}  // namespace cadrix::ecusim
