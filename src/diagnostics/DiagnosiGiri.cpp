/*
 * Switches off one fixed diagnostic code through DisabilitoCodiceDiagnosi and checks its constants
 * at compile time.
 */
#include "diagnostics/DiagnosiGiri.h"

#include "diagnostics/TabellaCodici.h"

namespace cadrix {

bool DisabilitoDiagnosiGiri(FileImmagine& f) {
    // 34 / 16 and 34 % 16 are both 2: two records past the first, bit value 4.
    static_assert(kCodiceDiagnosiGiri / 16 == kRecordDiagnosiGiri - kRecordAbilitazione &&
                  1 << (kCodiceDiagnosiGiri % 16) == kBitDiagnosiGiri);
    return DisabilitoCodiceDiagnosi(f, kCodiceDiagnosiGiri);
}

}  // namespace cadrix
