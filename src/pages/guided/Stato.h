// Shared state of the guided-session pages. One record, reset by AzzeroStato.
#pragma once
#include <QString>

namespace cadrix {

class T_Impianto;

struct StatoGuidata {
    QString SoftwareVariatoreScelto;  // variator software chosen on the RPM page
    T_Impianto* ImpiantoAperto = nullptr;  // the loaded installation page

    bool operator==(const StatoGuidata&) const = default;
};

inline StatoGuidata Guidata_;

inline QString& SoftwareVariatoreScelto = Guidata_.SoftwareVariatoreScelto;
inline T_Impianto*& ImpiantoAperto = Guidata_.ImpiantoAperto;

}  // namespace cadrix
