// Opening, creation and upgrade of the sensor database. Shared state:
// database/Stato.h; the ECU look-up's handle: database/DatabaseCentraline.h.
#pragma once
#include "database/Schema.h"

#include <QString>

namespace cadrix {

// The connect string of the sensor database: the locale part, then the
// password part with the password setting.
QString ConnessioneSensori();

// Makes folder/SENSORI, opens the database file there (with `creo`, creates
// it when missing, encrypted with the password; without, a missing file is
// said in a box and gives false), adds every missing table, field
// and index of SchemaSensori in order, repairs the file once when it is
// damaged, and leaves it open again in DatabaseSensori. False when the pass
// stopped at an error, when a repair did not help, or when the final open
// failed (DatabaseSensori is then empty). The caller always ends with
// ChiudoDatabaseSensori.
bool AproDatabaseSensori(const QString& cartella, const QString& nomeFile, bool creo = false);

// The steps of AproDatabaseSensori for the given tables, into db.
bool AproDatabaseConSchema(dao::Database& db, const QString& cartella, const QString& nomeFile,
                           const std::vector<DefinizioneTabella>& tabelle, bool creo = false);

// The schema pass on an open database: the first error outside the
// "already exists" set (and, for an index on existing rows, duplicates or
// Nulls), or 0.
int AggiornoSchema(dao::Database& db, const std::vector<DefinizioneTabella>& tabelle);

}  // namespace cadrix
