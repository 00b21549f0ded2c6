// Shared state of the guided-session pages. One record, reset by AzzeroStato.
#pragma once
#include <QString>

namespace cadrix {

struct StatoGuidata {
    QString SoftwareVariatoreScelto;  // variator software chosen on the RPM page

    bool operator==(const StatoGuidata&) const = default;
};

inline StatoGuidata Guidata_;

inline QString& SoftwareVariatoreScelto = Guidata_.SoftwareVariatoreScelto;

}  // namespace cadrix
