/*
 * Checks names for the calibration archive, finds its folders and writes its files. Names are
 * tested character by character and joined into paths under CartellaApplicazione, while
 * DentroCartellaCarburante compares resolved paths, so links are followed before a folder is
 * accepted. ScrivoCoppiaTaratura writes a pair, which CoppiaTaraturaEsistente and
 * ListoFileTaratura find again by the same two extensions. Paths are built with backslashes, and
 * suDiscoNomi converts them just before the Qt file calls.
 */
#include "pages/programming/NomiArchivio.h"

#include "base/File.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "platform/forms/ListBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "pages/programming/FileAppoggio.h"
#include "pages/programming/FileMappa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cadrix {
namespace {

QString suDiscoNomi(const QString& percorso) {
    QString p = percorso;
    // Backslashes are turned first, since outside Windows Qt would take them as part of a name.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return system::ResolvePath(p);
}

bool carattereNome(QChar c) {
    const char16_t u = c.unicode();
    // The first range takes #, $, % and & and stops just before the apostrophe.
    return (u >= '#' && u <= '&') || u == '(' || u == ')' || u == '+' || u == '-' || (u >= '0' && u <= '9') ||
           (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// The canonical form of the deepest existing folder of `percorso`, with the
// missing levels after it.
QString canonico(const QString& percorso) {
    QString p = QDir::cleanPath(suDiscoNomi(percorso));
    QString resto;
    // Missing levels move from p to resto: with only /a/b present, /a/b/x/y ends as p = /a/b and
    // resto = /x/y. The climb stops at the root or when no slash is left.
    while (!p.isEmpty() && !QFileInfo(p).exists()) {
        const qsizetype s = p.lastIndexOf(QLatin1Char('/'));
        if (s <= 0) break;
        resto = p.mid(s) + resto;
        p = p.left(s);
    }
    // Qt gives an empty canonical path for something that does not exist; the cleaned path is used
    // then.
    const QString c = QFileInfo(p).canonicalFilePath();
    return (c.isEmpty() ? p : c) + resto;
}

}  // namespace

// The range is tested before the key becomes a character, so negative codes and those past ASCII
// are refused.
bool TastoNomeAccettato(int16_t tasto) { return tasto == 8 || (tasto > 0 && tasto < 128 && carattereNome(QChar(tasto))); }

bool NomeDigitabile(const QString& nome) {
    if (nome.isEmpty()) return false;
    for (QChar c : nome)
        if (!carattereNome(c)) return false;
    return true;
}

bool NomeComponente(const QString& nome) {
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) return false;
    for (QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|").contains(c)) return false;
    return true;
}

// A folder name from the tree may hold spaces or dots, as "Model 2.0" does, which typing refuses.
// It passes while the text still equals it; once edited, the text must meet the stricter typed
// set.
bool NomeCampoValido(const QString& testo, const QString& dalAlbero) {
    const QString t = testo.trimmed();
    if (!dalAlbero.isEmpty() && t == dalAlbero.trimmed()) return NomeComponente(t);
    return NomeDigitabile(t);
}

QString CartellaCentralinaEsistente(const QString& carburante, const QString& marca, const QString& modello,
                                    const QString& centralina, const QString& marcaAlbero,
                                    const QString& modelloAlbero, const QString& centralinaAlbero) {
    if (!NomeCampoValido(marca, marcaAlbero) || !NomeCampoValido(modello, modelloAlbero) ||
        !NomeCampoValido(centralina, centralinaAlbero))
        return {};
    const QString cartella =
        CartellaApplicazione + QLatin1Char('\\') + CartellaRelativaArchivio(carburante, marca, modello, centralina);
    return VerificoEsistenzaFile(cartella, kFileECartelle) ? cartella : QString();
}

QString CartellaRelativaArchivio(const QString& carburante, const QString& marca, const QString& modello,
                                 const QString& centralina) {
    const QChar s = QLatin1Char('\\');
    return carburante + s + marca + s + modello + s + centralina;
}

bool CartellaCarburanteValida(const QString& cartella) {
    return cartella.compare(QLatin1String("USER_MAPS\\LPG"), Qt::CaseInsensitive) == 0 ||
           cartella.compare(QLatin1String("USER_MAPS\\CNG"), Qt::CaseInsensitive) == 0;
}

bool DentroCartellaCarburante(const QString& cartellaCarburante, const QString& cartella) {
    const QString radice = canonico(CartellaApplicazione + QLatin1Char('/') + cartellaCarburante);
    const QString dentro = canonico(cartella);
    // The slash after the root keeps a sibling such as LPG2 from passing as LPG, and the length
    // test refuses the fuel folder itself.
    return dentro.startsWith(radice + QLatin1Char('/'), Qt::CaseInsensitive) && dentro.size() > radice.size() + 1;
}

bool CreoCartellaCoppia(const QString& cartella) {
    // The second test also refuses a plain file standing at that path.
    return CreoPercorso(cartella + QLatin1Char('\\')) && QFileInfo(suDiscoNomi(cartella)).isDir();
}

bool CoppiaTaraturaEsistente(const QString& base, bool copia) {
    return VerificoEsistenzaFile(base + EstensioneFileMappa) ||
           (copia && VerificoEsistenzaFile(base + EstensioneImmagineMappa));
}

void RicordoUltimoSalvataggio(const QString& percorso, const QString& nome) {
    // The value in memory keeps its blanks; only the one in the settings is trimmed.
    UltimoPercorsoOnline = percorso;
    const QString ini = IniImpostazioni();
    ScrivoIni(ini, QStringLiteral("ULTIMI_PERCORSI"), QStringLiteral("SALVAONLINE"), UltimoPercorsoOnline.trimmed());
    UltimoFileOnline = nome;
    ScrivoIni(ini, QStringLiteral("ULTIMI_PERCORSI"), QStringLiteral("SALVAFILEONLINE"), UltimoFileOnline.trimmed());
}

void ListoFileTaratura(forms::ListBox& lista, const QString& cartella, bool copia) {
    lista.Clear();
    auto aggiungo = [&](const QString& estensione) {
        for (const QString& f : ElencoFile(cartella + QStringLiteral("\\*") + estensione, kSoloFile)) {
            const QString n = f.trimmed();
            // Takes off a four-character extension: nine characters leave the first five. The max
            // avoids a negative length, for which left would return the whole text.
            const QString nome = n.left(std::max<qsizetype>(n.size() - 4, 0));
            bool gia = false;
            for (int32_t i = 0; i < lista.ListCount() && !gia; ++i)
                gia = lista.List(i).trimmed().compare(nome, Qt::CaseInsensitive) == 0;
            if (!gia) lista.AddItem(nome);
        }
    };
    aggiungo(EstensioneFileMappa);
    if (copia) aggiungo(EstensioneImmagineMappa);
}

// Works in a fixed order: the raw copy is staged, the calibration file written, and the staged
// copy moved onto its target last. With `copia` false only the calibration file is written.
int16_t ScrivoCoppiaTaratura(const QString& immagine, const QString& base, bool copia) {
    const QString bersaglio = base + EstensioneImmagineMappa;
    const QString parte = FileParziale(bersaglio);
    auto togloParte = [&] {
        if (QFileInfo::exists(suDiscoNomi(parte))) QFile::remove(suDiscoNomi(parte));
    };
    if (copia) {
        // Refused at the start, before anything is written, rather than at the final replacement.
        if (FileSolaLettura(bersaglio)) return kFileMappaErrore;
        QFile f(suDiscoNomi(immagine));
        if (!f.open(QIODevice::ReadOnly)) return kFileMappaErrore;
        const QByteArray dati = f.readAll();
        // Taken before close, which can reset the file's error state.
        const bool letto = f.error() == QFileDevice::NoError;
        f.close();
        QFile p(suDiscoNomi(parte));
        // The flush pushes buffered bytes out, so a full disk can show here, before the
        // calibration file is touched.
        if (!letto || !p.open(QIODevice::WriteOnly | QIODevice::Truncate) || p.write(dati) != dati.size() || !p.flush()) {
            // If the source could not be read, p was not opened and carries no error, so
            // kFileMappaErrore is returned.
            const bool pieno = p.error() == QFileDevice::ResourceError;  // ENOSPC
            p.close();
            togloParte();
            return pieno ? kFileMappaDiscoPieno : kFileMappaErrore;
        }
        p.close();
    }
    const int16_t esito = ScrivoFileMappa(immagine, base);
    if (esito != kFileMappaScritto) {
        togloParte();
        return esito;
    }
    if (copia && !SostituiscoFile(parte, bersaglio)) {
        togloParte();
        return kFileMappaErrore;
    }
    return kFileMappaScritto;
}

}  // namespace cadrix
