// The test ECU's two pressure-sensor blocks and their live record:
//   21 D9 -> 61 D9 + 17 bytes: records 119, 120, 121 (words), the low bytes
//            of 163, 164, 161, then records 408, 410, 409, 411;
//   21 DA -> 61 DA + the same layout from 149, 150, 151 and 412, 414, 413, 415;
//   3B D9 | 3B DA + 17 bytes -> 7B D9 | 7B DA, the bytes written back into
//            those records (a read then returns them);
//   21 C7 -> 61 C7 + MAP word, petrol-pressure word, rpm word, feed state,
//            changeover state and one byte (channel 41), from a script of
//            steps that the program clock walks through (cyclically).
// Words least significant byte first.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

class Ecu;

struct PressureStep {
    double seconds = 10;  // how long the step lasts
    int map = 0;          // raw MAP sensor value
    int petrol = 0;       // raw petrol-pressure sensor value
    int rpm = 0;
    int feed = 0;         // feed state (0 and 1: the pages may take a point)
    int changeover = 0;
    int extra = 0;        // channel 41
};

class PressureScript {
public:
    // Idle, high speed and engine off, ten seconds each.
    PressureScript();
    // Steps from a text "S:MAP:PB:RPM:FEED[:CHG],..."; false on a bad text.
    static bool Parse(const QString& text, PressureScript& out);

    // The step the script is in at second t (the last one when the script is empty).
    PressureStep at(double t) const;
    // One step for ever from now on.
    void hold(const PressureStep& step) { steps = {step}; }

    std::vector<PressureStep> steps;
};

// The record 61 C7 of a step.
QByteArray RecordC7(const PressureStep& step);

// Answers the requests above on `ecu` (before its other 0x21 and 0x3B
// services) and gives the script the live record follows.
std::shared_ptr<PressureScript> InstallPressureSensors(Ecu& ecu, PressureScript script = {});

}  // namespace cadrix::ecusim
