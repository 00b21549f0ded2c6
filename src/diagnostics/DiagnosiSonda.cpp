#include "diagnostics/DiagnosiSonda.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "diagnostics/Stato.h"
#include "link/Stato.h"
#include "shell/Stato.h"

namespace cadrix {

void DisabilitoDiagnosiSonda(FileImmagine& f, int16_t sonda) {
    const int16_t k = sonda == 0 ? kCodiceSonda0 : kCodiceSonda1;
    if (!ModoFuoriLinea) {
        const RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[k];
        if (!c.Previsto || NumeroVersioneCentralina < c.VerSW_Min) return;
    }
    const int32_t valore = static_cast<int32_t>(f.Valore(481));
    f.Scrivo(481, valore & ~(int32_t(1) << k));
}

}  // namespace cadrix
