#include "archive/Registrazione.h"

#include "archive/ElenchiFile.h"
#include "link/Servizi.h"

namespace cadrix {

void RegistroArchivio() {
    Servizi().SostituiscoEstensione = [](const QString& t, const QString& s, const QString& e) {
        return SostituiscoEstensione(t, s, e);
    };
}

}  // namespace cadrix
