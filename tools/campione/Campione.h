// Build tooling: the sample sensor database from its readable rows. Each
// file <TABLE>.TXT of the rows folder holds the rows of one table: lines that
// start with "#" are comments, the first other line names the columns
// (separated by ";"), every further line is a row; an empty value is Null.
// Uses the program's own database layer and schema.
#pragma once

#include "platform/dao/Dao.h"

#include <QString>
#include <functional>

namespace cadrix::campione {

// The water-sensor table the readers expect: NOME, Tipoprodotto,
// Tipo_Sensore and the 48 curve columns VT_n, Slope_n, VOffset_n.
dao::TableDef TabellaTemperaturaAcqua();

// The diagnostic limit columns beyond the schema: the twenty limit columns
// in TEMPERATURA_GAS and TEMPERATURA_ACQUA, and in TEMPERATURA_ACQUA the
// fuel and aspiration columns and the sensor line. 0 or the engine's error.
int AggiungoColonneDiagnosi(dao::Database& db);

// Loads one rows file into its table of db; the number of rows, or -1 with
// the reason in `perche`.
int CaricoFile(dao::Database& db, const QString& percorso, const QString& tabella, QString& perche);

// Loads every rows file <TABLE>.TXT of the folder `righe` into db; the total
// of rows, or -1 with the reason (also when the folder holds none).
int CaricoCartella(dao::Database& db, const QString& righe, QString& perche);

// Runs `riempio` (rows loaded, or -1 with the reason) in one transaction of
// db, so the file is written once, at the commit; rolled back on a failure.
int InTransazione(dao::Database& db, const std::function<int(dao::Database&, QString&)>& riempio, QString& perche);

// Makes the encrypted database `cartella`/SENSORI/`nomeFile` anew with the
// password given and fills it in one transaction; the rows loaded, or -1
// with the reason in `errore` (and no file left).
int CreoDatabaseCifrato(const QString& cartella, const QString& nomeFile, const QString& password,
                        const std::function<int(dao::Database&, QString&)>& riempio, QString* errore);

// Makes `cartella`/SENSORI/`nomeFile` anew: the old file is deleted, the
// program creates the database with its schema and password (the settings
// of the program folder `cartella`), then, in one transaction, the table
// TEMPERATURA_ACQUA, which the schema does not make, and the diagnostic limit
// columns are added and every rows file is loaded. Returns the number of
// rows loaded, or -1 with the reason in `errore` (and no file left).
int CreoDatabaseCampione(const QString& righe, const QString& cartella, const QString& nomeFile,
                         QString* errore = nullptr);

}  // namespace cadrix::campione
