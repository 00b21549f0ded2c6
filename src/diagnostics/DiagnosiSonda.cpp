#include "diagnostics/DiagnosiSonda.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Stato.h"
#include "base/Stato.h"

namespace cadrix {

bool DisabilitoDiagnosiSonda(FileImmagine& f, int16_t sonda) {
    const int16_t k = sonda == 0 ? kCodiceSonda0 : kCodiceSonda1;
    if (!ModoFuoriLinea) {
        const RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[k];
        if (!c.Previsto || NumeroVersioneCentralina < c.VerSW_Min) return true;
    }
    // A mask that is no whole number stays as it is: all its bits would go.
    const QString testo = ControlloTestoIntero(f.Testo(kRecordAbilitazione));
    if (testo.isEmpty()) return false;
    const auto valore = static_cast<int32_t>(ConvertoTestoInNumero(testo));
    return f.Scrivo(kRecordAbilitazione, valore & ~(int32_t(1) << k));
}

}  // namespace cadrix
