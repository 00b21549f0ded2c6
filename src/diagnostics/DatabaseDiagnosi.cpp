#include "diagnostics/DatabaseDiagnosi.h"

#include "base/Stato.h"

namespace cadrix {

QString PercorsoDatabaseDiagnosi() { return CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseDiagnosi; }

bool AproDatabaseDiagnosi() { return false; }

void ChiudoDatabaseDiagnosi() {}

bool CaricoCodiciDatabaseDiagnosi() { return false; }

}  // namespace cadrix
