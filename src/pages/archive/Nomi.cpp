/*
 * Checks a typed name as a single path component and tests whether a path lies inside the archive
 * folder.
 */
#include "pages/archive/Nomi.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "platform/system/Files.h"

namespace cadrix {

bool NomeDigitatoValido(const QString& nome) {
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) return false;
    // One forbidden character is enough: "a:b" fails at its second, while "a.b" passes, dots being
    // refused only as a whole name.
    for (const QChar c : nome) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
    }
    return true;
}

QString CartellaArchivio() { return CartellaApplicazione + QStringLiteral("/USER_MAPS"); }

bool DentroArchivio(const QString& percorso) { return system::PathInside(percorso, CartellaArchivio()); }

QString TestoConPercorso(const QString& testo, const QString& percorso) { return SostituiscoXXXTraSpazi(testo, percorso); }

}  // namespace cadrix
