// The entry of each automatic calibration page.
#pragma once

namespace cadrix::autocal {

void RegistroT_TPS();
void RegistroModiLight();

}  // namespace cadrix::autocal
