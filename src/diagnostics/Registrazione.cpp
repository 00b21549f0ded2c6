#include "diagnostics/Registrazione.h"

#include "diagnostics/DiagnosiGiri.h"
#include "diagnostics/DiagnosiSonda.h"
#include "link/Servizi.h"

namespace cadrix {

void RegistroDiagnostica() {
    Servizi().DisabilitoDiagnosiGiri = [](FileImmagine& f) { return DisabilitoDiagnosiGiri(f); };
    Servizi().DisabilitoDiagnosiSonda = &DisabilitoDiagnosiSonda;
}

}  // namespace cadrix
