// Names typed on the utility pages, and the folders they may reach.
#pragma once
#include <QString>

namespace cadrix {

// One path component: not empty, "." or "..", with no "/", "\", control
// character or any of : * ? " < > |.
bool NomeDigitatoValido(const QString& nome);
// The archive folder, program folder + "/USER_MAPS".
QString CartellaArchivio();
// `percorso` (resolved, links followed, case-blind) lies strictly inside the archive folder.
bool DentroArchivio(const QString& percorso);

// The copy's progress line: `testo` with its first "XXX" (any case) made
// `percorso`, the parts around it trimmed; unchanged without it.
QString TestoConPercorso(const QString& testo, const QString& percorso);

}  // namespace cadrix
