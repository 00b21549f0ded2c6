/*
 * Stores the diagnostics' functions in the object that Servizi() returns, so callers can reach
 * them through it without including the diagnostics' headers.
 */
#include "diagnostics/Registrazione.h"

#include "diagnostics/DiagnosiGiri.h"
#include "diagnostics/DiagnosiSonda.h"
#include "diagnostics/LimitiSensori.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Servizi.h"

namespace cadrix {

void RegistroDiagnostica() {
    Servizi().DisabilitoDiagnosiGiri = [](FileImmagine& f) { return DisabilitoDiagnosiGiri(f); };
    Servizi().DisabilitoDiagnosiSonda = &DisabilitoDiagnosiSonda;
    // ---- Diagnostic model ----
    Servizi().CostruiscoTabellaCodici = [] { return CostruiscoTabellaCodici(); };
    Servizi().VersioneMinimaCodiceDiagnosi = &VersioneMinimaCodice;
    Servizi().CodiceDiagnosiPrevisto = &CodicePrevisto;
    Servizi().CaricoCaratteristicheSensori = &CaricoCaratteristicheSensori;
}

}  // namespace cadrix
