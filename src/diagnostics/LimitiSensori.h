// The installed sensors in the diagnostic limits: which codes apply to the
// installation, and the limits and defaults the sensor database gives for
// the MAP, water-temperature, gas-temperature and gas-pressure sensors.
#pragma once

namespace cadrix {

// From the installation values of the calibration model: Presente of the
// codes that depend on the installation, then the twenty limit columns of
// each installed sensor's complete row. The sensor database is opened and
// closed; a missing table, column or row leaves the code's values.
void CaricoCaratteristicheSensori();

}  // namespace cadrix
