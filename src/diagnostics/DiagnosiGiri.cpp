#include "diagnostics/DiagnosiGiri.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "diagnostics/Stato.h"
#include "link/Stato.h"
#include "base/Stato.h"

namespace cadrix {

bool DisabilitoDiagnosiGiri(FileImmagine& f) {
    if (!ModoFuoriLinea) {
        const RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[kCodiceDiagnosiGiri];
        if (!c.Previsto || NumeroVersioneCentralina < c.VerSW_Min) return true;
    }
    const QString testo = ControlloTestoIntero(f.Testo(kRecordDiagnosiGiri));
    if (testo.isEmpty()) return false;
    const auto valore = static_cast<int32_t>(ConvertoTestoInNumero(testo));
    return f.Scrivo(kRecordDiagnosiGiri, valore & ~kBitDiagnosiGiri);
}

}  // namespace cadrix
