/*
 * Hooks the archive's functions into the shared tables of the link layer, so callers can reach
 * them without including these pages. RegistroArchivio stores the placeholder function in
 * Servizi() and gives RegistroFinestra a name and an Apri callback for each page. Nothing opens
 * here: a callback shows its page only when it is invoked.
 */
#include "archive/Registrazione.h"

#include "archive/AggModel.h"
#include "archive/ArchMappe.h"
#include "archive/CreaDisco.h"
#include "archive/ElenchiFile.h"
#include "archive/EsportaReport.h"
#include "archive/SchemiEl.h"
#include "link/Registro.h"
#include "link/Servizi.h"

namespace cadrix {

void RegistroArchivio() {
    Servizi().SostituiscoEstensione = [](const QString& t, const QString& s, const QString& e) {
        return SostituiscoEstensione(t, s, e);
    };
    // ---- the offline utility pages (no ECU) ----
    RegistroFinestra(QStringLiteral("ArchMappe"), {.Apri = [] { MostroArchMappe(); }});
    RegistroFinestra(QStringLiteral("CreaDisco"), {.Apri = [] { MostroCreaDisco(); }});
    RegistroFinestra(QStringLiteral("AggModel"), {.Apri = [] { MostroAggModel(); }});
    RegistroFinestra(QStringLiteral("EsportaReport"), {.Apri = [] { MostroEsportaReport(); }});
    // Reached by its name only: no menu option opens it.
    RegistroFinestra(QStringLiteral("SchemiEl"), {.Apri = [] { MostroSchemiEl(); }});
}

}  // namespace cadrix
