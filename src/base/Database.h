// Database helpers: the repair of a damaged file (the closers of the shared
// recordsets and handles are in database/Stato.h).
#pragma once
#include "platform/dao/Dao.h"

#include <QString>

namespace cadrix {

// Repairs and compacts the database x + ".MDB": everything that can be read
// goes into x + ".REP" with the same key and encryption (a stale x.REP is
// deleted first), the copy is checked, and only then does it replace x.MDB.
// A file that cannot be salvaged is left as it was. The key is that of the
// connect string, or, when none is given, the one last used to open x.MDB.
// A repair that keeps fewer rows than the damaged file showed keeps that file
// as x + ".BAD" (an older one replaced) and says so in a box naming the
// database, the kept file and the tables that lost rows.
// Returns the engine's error code (0 when repaired).
int RiparoDatabase(const QString& x, const QString& connessione = QString());

}  // namespace cadrix
