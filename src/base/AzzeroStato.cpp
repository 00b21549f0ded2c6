/*
 * Resets the registered records in two passes, so every Prima runs while the other records still
 * hold their values.
 */
#include "base/AzzeroStato.h"

#include "base/Avvisi.h"
#include "base/Azzeramento.h"

namespace cadrix {

void AzzeroStato() {
    const std::vector<RecordStato>& records = RecordStatoRegistrati();
    for (const RecordStato& r : records)
        if (r.Prima) r.Prima();
    for (const RecordStato& r : records) r.Azzero();
    AzzeroAvvisi();  // messages shown once per run
}

}  // namespace cadrix
