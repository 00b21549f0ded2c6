// The test ECU's injector block 0xCD: 21 CD reads the injector count and the
// changeover delay (61 CD n d); 3B CD m d switches single gas injectors by
// mask m (bit i = injector i + 1 on) and sets the delay (7B CD). The mask
// is what status word 5 of 0xA7 / 0xCE shows.
#pragma once

#include <memory>

namespace cadrix::ecusim {

class Ecu;
class Engine;

struct InjectorBlock {
    int count = 4;  // injectors reported by 61 CD
    int delay = 3;  // changeover delay, seconds
};

void InstallInjectors(Ecu& ecu, std::shared_ptr<Engine> engine, InjectorBlock block);

}  // namespace cadrix::ecusim
