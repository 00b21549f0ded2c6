/*
 * Overwrites a placeholder inside a text with the letters of a file extension, so the text keeps
 * its length.
 */
#include "archive/ElenchiFile.h"

namespace cadrix {

QString SostituiscoEstensione(const QString& testo, const QString& segnaposto, const QString& estensione) {
    if (segnaposto.isEmpty()) return testo;
    const qsizetype p = testo.indexOf(segnaposto, 0, Qt::CaseInsensitive);
    if (p < 0) return testo;
    QString r = testo;
    // The extension's first character is skipped: "a.XXX" with "XXX" and ".bin" gives "a.bin".
    for (qsizetype i = 0; i < 3 && i + 1 < estensione.size() && p + i < r.size(); ++i) r[p + i] = estensione[i + 1];
    return r;
}

}  // namespace cadrix
