#include "database/DatabaseCentraline.h"

#include "database/DatabaseSensori.h"
#include "database/Stato.h"

namespace cadrix {

bool AproDatabaseCentraline(const QString& cartella, const QString& nomeFile) {
    return AproDatabaseConSchema(DatabaseCentraline, cartella, nomeFile, SchemaCentraline());
}

}  // namespace cadrix
