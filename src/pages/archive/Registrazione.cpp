/*
 * Enters the archive's pages in the window registry, each under its name with the function that
 * opens it, and offers the placeholder replacement to other pages through Servizi(). It has to run
 * before a page is opened by name or that service is used.
 */
#include "pages/archive/Registrazione.h"

#include "pages/archive/AggModel.h"
#include "pages/archive/ArchMappe.h"
#include "pages/archive/CreaDisco.h"
#include "pages/archive/ElenchiFile.h"
#include "pages/archive/EsportaReport.h"
#include "pages/archive/SchemiEl.h"
#include "link/Registro.h"
#include "link/Servizi.h"

namespace cadrix {

void RegistroArchivio() {
    Servizi().SostituiscoEstensione = [](const QString& t, const QString& s, const QString& e) {
        return SostituiscoEstensione(t, s, e);
    };
    // ---- the offline utility pages (no ECU) ----
    RegistroFinestra(QString::fromLatin1(kFinestraArchMappe), {.Apri = [] { MostroArchMappe(); }});
    RegistroFinestra(QString::fromLatin1(kFinestraCreaDisco), {.Apri = [] { MostroCreaDisco(); }});
    RegistroFinestra(QString::fromLatin1(kFinestraAggModel), {.Apri = [] { MostroAggModel(); }});
    // The same constant is the form's name and its text section in EsportaReport.cpp, so all three
    // change together.
    RegistroFinestra(QString::fromLatin1(kFinestraEsportaReport), {.Apri = [] { MostroEsportaReport(); }});
    // Reached by its name only: no menu option opens it.
    RegistroFinestra(QString::fromLatin1(kFinestraSchemiEl), {.Apri = [] { MostroSchemiEl(); }});
}

}  // namespace cadrix
