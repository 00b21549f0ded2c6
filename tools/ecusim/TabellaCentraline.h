// Test tooling: puts the sample ECUs into the program's ECU table, so that the
// program recognises the test ECU. Uses the program's own database layer.
#pragma once

#include <QString>

namespace cadrix::ecusim {

// Opens (creating it with the full schema when missing) the sensor database
// `fileName` of the program folder `folder`, adds to table ECU the columns
// the look-up reads beyond the schema (Dis_MessaPunto, Dis_Prog, Dis_Delete,
// VSR) and a row for every sample family that has no row yet. Rows already
// there are left alone. Returns the number of rows added, or -1 on a failure
// with the reason in `error`.
int FillEcuTable(const QString& folder, const QString& fileName, QString* error = nullptr);

}  // namespace cadrix::ecusim
