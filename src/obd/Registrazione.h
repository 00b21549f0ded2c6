#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix {

// The OBD parameters page (18, codes 1400-1499), not built yet: what its
// refusal row leaves to the page's own controls (the requested-PID counts
// shown, BoxParOBD and BoxM6 disabled), empty until the page is built.
struct AgganciPaginaOBD {
    std::function<void(int16_t codice, const QString& testo)> RifiutoT_ParOBD;
};
// The hooks, emptied by each registration.
AgganciPaginaOBD& AgganciOBD();

// Binds the OBD parameters page's entry (rows only).
void RegistroOBD();

}  // namespace cadrix
