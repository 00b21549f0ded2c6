#include "diagnostics/DiagnosiSonda.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "shell/Stato.h"

namespace cadrix {

void DisabilitoDiagnosiSonda(FileImmagine& f, int16_t sonda) {
    const int16_t k = sonda == 0 ? kCodiceSonda0 : kCodiceSonda1;
    if (!ModoFuoriLinea) {
        // The code table's gates, through the seam the installation model uses too.
        const int16_t minima = RisultatoServizio(Servizi().VersioneMinimaCodiceDiagnosi, int16_t(0), k);
        const bool previsto = RisultatoServizio(Servizi().CodiceDiagnosiPrevisto, false, k);
        if (!previsto || NumeroVersioneCentralina < minima) return;
    }
    const int32_t valore = static_cast<int32_t>(f.Valore(481));
    f.Scrivo(481, valore & ~(int32_t(1) << k));
}

}  // namespace cadrix
