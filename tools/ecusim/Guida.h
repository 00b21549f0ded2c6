// A drive for the test ECU's fine-tuning records: outside the mapping mode
// the 61 A8 record's MAP wanders between idle and part load with its petrol
// time following it; on gas the petrol time is the one at which the last
// written 3B D0 line gives the gas time the engine needs, and the gas time
// and QB follow that line. In the mapping mode the record is left as it is.
#pragma once

#include <memory>

namespace cadrix::ecusim {

class Ecu;

struct DriveOptions {
    double period = 20;      // seconds of one wander from idle to part load and back
    double needSlope = 1.0;  // the gas time the engine needs over the petrol time
    double needZero = 0.8;   // and its zero crossing, ms
};

void InstallDrive(Ecu& ecu, DriveOptions options);

// The petrol ECU's own wander of its injection time at a steady idle, ms at
// `seconds`: a ripple of 1.5 ticks, so that the ticks reported over a few
// records average to the time between them.
double IdleRipple(double seconds);

}  // namespace cadrix::ecusim
