#include "diagnostics/Registrazione.h"

#include "diagnostics/DiagnosiGiri.h"
#include "link/Servizi.h"

namespace cadrix {

void RegistroDiagnostica() {
    Servizi().DisabilitoDiagnosiGiri = [](FileImmagine& f) { return DisabilitoDiagnosiGiri(f); };
}

}  // namespace cadrix
