/*
 * Keeps built sample files in a temporary folder of the process. The first successful call for a
 * key runs crea and stores a copy with its result; later calls copy that back and return the same
 * result, or -1 when the copying fails.
 */
#include "support/link/CampioneCondiviso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace cadrix::test {

namespace {

struct Fatto {
    QString copia;
    int risultato;
};

struct Deposito {
    QTemporaryDir cartella;
    QHash<QString, Fatto> fatti;
};

Deposito& deposito() {
    static Deposito d;
    return d;
}

bool copio(const QString& da, const QString& a) {
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (QFileInfo::exists(a) && !QFile::remove(a)) return false;
    QDir().mkpath(QFileInfo(a).absolutePath());
    return QFile::copy(da, a);
}

}  // namespace

int CampioneCondiviso(const QString& file, const QString& chiave, const std::function<int()>& crea) {
    Deposito& d = deposito();
    if (const auto it = d.fatti.constFind(chiave); it != d.fatti.constEnd())
        return copio(it->copia, file) ? it->risultato : -1;
    const int n = crea();
    if (n < 0 || !d.cartella.isValid()) return n;
    const QString copia = d.cartella.filePath(QString::number(d.fatti.size()));
    // If this copy fails the caller still has its own file, and the next call for the key builds
    // again.
    if (copio(file, copia)) d.fatti.insert(chiave, {copia, n});
    return n;
}

}  // namespace cadrix::test
