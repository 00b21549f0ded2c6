/*
 * Adds the injector block 0xCD to a simulated Ecu by wrapping its present read and write services,
 * which still get the requests for other blocks. Both handlers hold the same state object, so a
 * delay that is written comes back in the next read.
 */
#include "ecusim/Iniettori.h"

#include "ecusim/Ecu.h"
#include "ecusim/LiveData.h"

namespace cadrix::ecusim {

void InstallInjectors(Ecu& ecu, std::shared_ptr<Engine> engine, InjectorBlock block) {
    auto state = std::make_shared<InjectorBlock>(block);
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [state, read](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2 && uint8_t(r[1]) == 0xCD) {
            if (r.size() != 2) return Ecu::negative(0x21, 0x13);
            QByteArray b = QByteArray::fromHex("61CD");
            b.append(char(uint8_t(state->count)));
            b.append(char(uint8_t(state->delay)));
            return b;
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [state, engine, write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2 && uint8_t(r[1]) == 0xCD) {
            if (r.size() != 4) return Ecu::negative(0x3B, 0x13);
            // The mask goes to the engine and not into the shared state, so the count that a read
            // reports does not change.
            engine->injectorMask = uint8_t(r[2]);
            state->delay = uint8_t(r[3]);
            return QByteArray::fromHex("7BCD");
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
}

}  // namespace cadrix::ecusim
