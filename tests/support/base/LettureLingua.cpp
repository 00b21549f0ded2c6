/*
 * Logs distinct language-file lookups to a text file of this process. RegistroLettureLingua opens
 * that file and installs annoto as the observer; annoto drops repeats and lookups in altered
 * files, then writes the rest. The open file, the lines written and the verdicts on files sit in
 * one Registro shared by all calls.
 */
#include "support/base/LettureLingua.h"

#include "base/Lingua.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace cadrix::test {
namespace {

struct Registro {
    QFile uscita;
    QSet<QString> scritte;
    // Per file: size and time seen, and whether it was the shipped copy then.
    QHash<QString, std::pair<QString, bool>> spedito;
};

Registro& registro() {
    static Registro r;
    return r;
}

// The file as dati/ ships it: a test that wrote its own texts is not recorded.
bool fileSpedito(const QString& percorso) {
    const QFileInfo f(percorso);
    if (!f.exists()) return false;
    // Size and time stand for the content: while both are unchanged the earlier verdict is reused
    // and the files are not read again.
    const QString firma = QString::number(f.size()) + QLatin1Char('/') +
                          QString::number(f.lastModified().toMSecsSinceEpoch());
    auto& visti = registro().spedito;
    if (auto it = visti.constFind(percorso); it != visti.constEnd() && it->first == firma) return it->second;
    QFile a(percorso), b(QStringLiteral(CADRIX_DATI_DIR "/") + f.fileName());
    const bool uguale = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    visti.insert(percorso, {firma, uguale});
    return uguale;
}

void annoto(const QString& file, const QString& sezione, const QString& chiave) {
    Registro& r = registro();
    if (!r.uscita.isOpen() || !fileSpedito(file)) return;
    // Upper case throughout, so lookups that differ only in case count as one.
    const QString riga = file.right(3).toUpper() + QLatin1Char('\t') + sezione.toUpper() + QLatin1Char('\t') +
                         chiave.toUpper();
    if (r.scritte.contains(riga)) return;
    r.scritte.insert(riga);
    r.uscita.write(riga.toUtf8() + '\n');
    // Flushed line by line, so what is recorded survives a crash of the test process.
    r.uscita.flush();
}

}  // namespace

void RegistroLettureLingua() {
    Registro& r = registro();
    // Each ProgramFolder calls this, so a file already open is kept and only the observer is set
    // again.
    if (!r.uscita.isOpen()) {
        const QString cartella = QStringLiteral(CADRIX_LETTURE_LINGUA_DIR);
        if (!QDir(cartella).exists()) return;
        r.uscita.setFileName(cartella + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid()) +
                             QStringLiteral(".txt"));
        if (!r.uscita.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    }
    OsservoLettureLingua(&annoto);
}

}  // namespace cadrix::test
