/*
 * Finds, creates and removes files and folders for paths written with either separator, and
 * unloads a window by name. ElencoFile does the matching; VerificoEsistenzaFile asks it whether
 * anything matched, and CreoPercorso uses that answer to decide which levels to make. Names go
 * through the system path functions, which resolve them to what is on disk.
 */
#include "base/File.h"

#include "platform/forms/Form.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace cadrix {
namespace {

bool isSeparator(QChar c) { return c == '\\' || c == '/'; }

}  // namespace

QStringList ElencoFile(const QString& percorso, int16_t attributi) {
    QString p = percorso.trimmed();
    if (p.isEmpty()) return {};
    const bool withFolders = (attributi & kFileECartelle) != 0;
    int cut = -1;
    for (int i = static_cast<int>(p.size()) - 1; i >= 0; --i)
        if (isSeparator(p[i])) {
            cut = i;
            break;
        }
    // "MAPS\*.FSR" splits into folder "MAPS" and pattern "*.FSR". A path without a separator looks
    // in the current folder, and one whose only separator comes first looks in the root.
    const QString folder = cut < 0 ? QStringLiteral(".") : (cut == 0 ? QStringLiteral("/") : p.left(cut));
    QString name = p.mid(cut + 1);
    // A path ending in a separator has no last component, so it lists the whole folder.
    if (name.isEmpty()) name = QStringLiteral("*");
    if (name.contains('*') || name.contains('?'))
        return system::ListFolder(folder, name, withFolders);
    const QString resolved = system::ResolvePath(p);
    QFileInfo fi(resolved);
    if (!fi.exists()) return {};
    if (fi.isDir() && !withFolders) return {};
    return {fi.fileName()};
}

bool VerificoEsistenzaFile(const QString& percorso, int16_t attributi) {
    const QString p = percorso.trimmed();
    if (p.isEmpty()) return false;
    if (p.endsWith('\\') || p.endsWith('/')) {
        // Any entry inside: a folder always holds "." for the folder search.
        const QString folder = system::ResolvePath(p);
        if (!QFileInfo(folder).isDir()) return false;
        // For a files-only search an existing folder is not enough: the loop below must still find
        // a file in it, so an empty folder gives false.
        if (attributi & kFileECartelle) return true;
    }
    for (const QString& n : ElencoFile(p, attributi))
        if (!n.trimmed().isEmpty()) return true;
    return false;
}

bool CreoPercorso(const QString& percorso) {
    const QString s = percorso.trimmed();
    // Three characters or fewer, such as "C:\", are taken as a root with nothing to make.
    if (s.size() <= 3) return true;
    if (VerificoEsistenzaFile(s.left(s.size() - 1), kFileECartelle)) return true;
    // The root is skipped: "C:\" (first three characters) or "/".
    int skip = 3;
    if (isSeparator(s[0])) skip = 1;
    // mkdir makes one level and needs its parent, so levels go from left to right: "C:\A\B\" tries
    // "C:\A", then "C:\A\B".
    for (int i = skip; i < s.size(); ++i) {
        if (!isSeparator(s[i])) continue;
        const QString level = s.left(i);
        if (VerificoEsistenzaFile(level, kFileECartelle)) continue;
        if (!QDir().mkdir(system::ResolvePath(level))) return false;
    }
    return true;
}

void TolgoSolaLettura(const QString& file) { system::ClearReadOnly(file); }

bool CancelloCartella(const QString& cartella) {
    // The plain removal succeeds only on an empty folder; otherwise the whole tree is deleted with
    // its contents.
    if (system::RemoveEmptyFolder(cartella)) return true;
    return system::RemoveFolderTree(cartella);
}

bool CopioCartella(const QString& origine, const QString& destinazione) {
    return system::CopyFolderTree(origine, destinazione);
}

bool ChiudoFinestraPerNome(const QString& nome) {
    // Returns straight after the unload, so the list of forms is not walked further once unloading
    // may have changed it.
    for (forms::Form* f : forms::Forms())
        if (f->Name().trimmed().toUpper() == nome) return forms::Unload(*f);
    return true;
}

}  // namespace cadrix
