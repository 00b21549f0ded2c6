// Build tooling: the sample diagnostic database from its readable rows
// (CODICI_DIAGNOSTICA.TXT and PARAMETRI_AGGIUNTIVI.TXT, the format of the
// sensor rows). The program only reads this database; its two tables are
// defined here.
#pragma once

#include "platform/dao/Dao.h"

#include <QString>

namespace cadrix::campione {

// CODICI_DIAGNOSTICA: key PCODE (index PER_PCODE), a description, the
// columns the program reads. VerSW_Min is text.
dao::TableDef DefinizioneCodiciDiagnostica();
// PARAMETRI_AGGIUNTIVI: key CODICE, the parameter number (index PER_CODICE).
dao::TableDef DefinizioneParametriAggiuntivi();

// Makes `cartella`/SENSORI/`nomeFile` anew, encrypted with the password
// setting of the program folder `cartella`, with both tables and every rows
// file of `righe`, written in one transaction. The number of rows, or -1
// with the reason in `errore`.
int CreoDatabaseDiagnosiCampione(const QString& righe, const QString& cartella, const QString& nomeFile,
                                 QString* errore = nullptr);

}  // namespace cadrix::campione
