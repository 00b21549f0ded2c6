/*
 * Keeps the one list of state records that registration fills and AzzeroStato walks.
 */
#include "base/Azzeramento.h"

#include <cstring>

namespace cadrix {

namespace {
// A local static, because records register during static initialisation, possibly before a global
// list here would exist.
std::vector<RecordStato>& elenco() {
    static std::vector<RecordStato> e;
    return e;
}
}  // namespace

void RegistroRecordStato(const RecordStato& record) {
    // Names are compared as text, and the first registration wins.
    for (const RecordStato& r : elenco())
        if (std::strcmp(r.Nome, record.Nome) == 0) return;
    elenco().push_back(record);
}

const std::vector<RecordStato>& RecordStatoRegistrati() { return elenco(); }

}  // namespace cadrix
