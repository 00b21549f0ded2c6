// Shared state of the guided-session pages. One record, reset by AzzeroStato.
#pragma once
#include <QString>

namespace cadrix {

class PaginaSensore;

struct StatoGuidata {
    QString SoftwareVariatoreScelto;  // variator software chosen on the RPM page
    // The loaded pressure-sensor pages (kept by the shell; bindings, not owners).
    PaginaSensore* PaginaMAPAperta = nullptr;
    PaginaSensore* PaginaPressBenzAperta = nullptr;

    bool operator==(const StatoGuidata&) const = default;
};

inline StatoGuidata Guidata_;

inline QString& SoftwareVariatoreScelto = Guidata_.SoftwareVariatoreScelto;

}  // namespace cadrix
