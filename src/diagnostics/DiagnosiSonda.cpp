/*
 * Maps a probe number to its table code and lets DisabilitoCodiceDiagnosi clear the bit.
 */
#include "diagnostics/DiagnosiSonda.h"

#include "diagnostics/TabellaCodici.h"

namespace cadrix {

bool DisabilitoDiagnosiSonda(FileImmagine& f, int16_t sonda) {
    return DisabilitoCodiceDiagnosi(f, sonda == 0 ? kCodiceSonda0 : kCodiceSonda1);
}

}  // namespace cadrix
