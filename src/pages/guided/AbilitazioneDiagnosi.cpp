/*
 * Tells whether one diagnostic code, or any code at all, is enabled in a calibration image,
 * answering false for a missing file, a code out of range or an image that does not open.
 */
#include "pages/guided/AbilitazioneDiagnosi.h"

#include "base/File.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ParoleImpianto.h"
#include "link/Servizi.h"
#include "link/Stato.h"

namespace cadrix {

bool LeggoAbilitazioneDiagnosi(const QString& percorso, int16_t codice) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return false;
    if (codice != kQualsiasiCodiceDiagnosi && (codice < 0 || codice > 47)) return false;
    if (codice >= 0) {
        // The code's gates come first: no record is read when they fail.
        const int16_t minima = RisultatoServizio(Servizi().VersioneMinimaCodiceDiagnosi, int16_t(0), codice);
        const bool previsto = RisultatoServizio(Servizi().CodiceDiagnosiPrevisto, false, codice);
        if (NumeroVersioneCentralina < minima || !previsto) return false;
    }
    FileImmagine f;
    if (!f.Apro(percorso, true)) return false;
    if (codice == kQualsiasiCodiceDiagnosi) {
        for (int32_t n = 481; n <= 483; ++n)
            if (f.Valore(n) != 0) return true;
        return false;
    }
    // Each word holds sixteen codes: code 37 is bit 5 of record 483, and 47 is the last bit there.
    return BitParola(f.Valore(481 + codice / 16), codice % 16);
}

}  // namespace cadrix
