// Files written beside their target and put over it in one step once
// complete, so that a failure leaves the target as it was.
#pragma once
#include <QByteArray>
#include <QString>

namespace cadrix {

// The name a file is written under beside `bersaglio` before it replaces it.
QString FileParziale(const QString& bersaglio);
// Puts `parziale` over `bersaglio` in one step; false (nothing changed) on failure.
bool SostituiscoFile(const QString& parziale, const QString& bersaglio);
// Writes `contenuto` beside `bersaglio` and puts it over it; on failure the
// target is unchanged and no partial file remains. A read-only target is
// refused (as deleting it would be).
bool ScrivoFileSostituendo(const QString& bersaglio, const QByteArray& contenuto);
// The target exists and carries the read-only attribute (no owner write bit).
bool FileSolaLettura(const QString& percorso);

}  // namespace cadrix
