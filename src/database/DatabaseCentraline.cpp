/*
 * Hands the shared open, repair and upgrade pass the reduced ECU schema and a separate handle.
 */
#include "database/DatabaseCentraline.h"

#include "database/DatabaseSensori.h"
#include "database/Stato.h"

namespace cadrix {

bool AproDatabaseCentraline(const QString& cartella, const QString& nomeFile, bool creo) {
    return AproDatabaseConSchema(DatabaseCentraline, cartella, nomeFile, SchemaCentraline(), creo);
}

}  // namespace cadrix
