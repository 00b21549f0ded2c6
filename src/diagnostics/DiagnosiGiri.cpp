#include "diagnostics/DiagnosiGiri.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "shell/Stato.h"

namespace cadrix {

bool DisabilitoDiagnosiGiri(FileImmagine& f) {
    if (!ModoFuoriLinea) {
        // The code table is reached through the services the diagnostics fill.
        const bool previsto = RisultatoServizio(Servizi().CodiceDiagnosiPrevisto, false, kCodiceDiagnosiGiri);
        const int16_t minima =
            RisultatoServizio(Servizi().VersioneMinimaCodiceDiagnosi, int16_t(0), kCodiceDiagnosiGiri);
        if (!previsto || NumeroVersioneCentralina < minima) return true;
    }
    const QString testo = ControlloTestoIntero(f.Testo(kRecordDiagnosiGiri));
    if (testo.isEmpty()) return false;
    const auto valore = static_cast<int32_t>(ConvertoTestoInNumero(testo));
    return f.Scrivo(kRecordDiagnosiGiri, valore & ~kBitDiagnosiGiri);
}

}  // namespace cadrix
