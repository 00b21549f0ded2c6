// Build tooling: the sample EOBD database (table SERVICE01) from its readable
// rows, under every edition's file name.
#pragma once

#include <QString>

namespace cadrix::campione {

// Makes `cartella`/SENSORI/`nomeFile` anew, encrypted with the password
// setting, with SERVICE01 and the rows of `righe`/SERVICE01.TXT. The number of
// rows, or -1 with the reason in `errore` (and no file left).
int CreoDatabaseEOBDCampione(const QString& righe, const QString& cartella, const QString& nomeFile,
                             QString* errore = nullptr);

// The EOBD file names of every edition, each once.
QStringList NomiDatabaseEOBD();

}  // namespace cadrix::campione
