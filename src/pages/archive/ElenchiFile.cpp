/*
 * Builds the archive's folder tree level by level, looks for a file breadth first under a start
 * folder, loads the make logos and overwrites an extension placeholder in a text. The tree is
 * first collected as a flat list of coded folders, parents ahead of their children, and then
 * turned into nodes whose keys come from those codes. The logos have to be in the tree's image
 * list before the tree is filled, since each node's picture is chosen at that moment.
 */
#include "pages/archive/ElenchiFile.h"

#include "base/File.h"
#include "base/Stato.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/TreeView.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QFileInfo>
#include <vector>

namespace cadrix {
namespace {

struct Cartella {
    QString codice;    // level code: "1", "1_2", ...
    QString percorso;  // relative to the program folder, with "\"
};

// Sub-folders of a folder of the program folder, links left out.
QStringList sottocartelle(const QString& percorso) {
    QString relativo = percorso;
    relativo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList r;
    for (const QString& nome : system::RealSubFolders(CartellaApplicazione + QLatin1Char('/') + relativo)) {
        const QString n = nome.trimmed();
        if (!n.isEmpty()) r << n;
    }
    return r;
}

}  // namespace

QString SostituiscoEstensione(const QString& testo, const QString& segnaposto, const QString& estensione) {
    // An empty placeholder would be "found" at position 0 and the start of the text overwritten,
    // so it leaves here.
    if (segnaposto.isEmpty()) return testo;
    const qsizetype p = testo.indexOf(segnaposto, 0, Qt::CaseInsensitive);
    if (p < 0) return testo;
    QString r = testo;
    // Characters are replaced in place, so the text keeps its length: "*.XXX" with placeholder
    // "XXX" and extension ".AB" becomes "*.ABX", the third "X" staying because the extension has
    // run out.
    for (qsizetype i = 0; i < 3 && i + 1 < estensione.size() && p + i < r.size(); ++i) r[p + i] = estensione[i + 1];
    return r;
}

}  // namespace cadrix

namespace cadrix {

int32_t CreoElenchiFile(const QString& radice1, const QString& radice2, bool lpg, bool cng, bool liquid,
                        forms::TreeView& albero, const QString& selezione) {
    std::vector<Cartella> tutte{{QStringLiteral("1"), radice1}};
    if (!radice2.trimmed().isEmpty()) tutte.push_back({QStringLiteral("2"), radice2});
    std::vector<Cartella> livello = tutte;
    // `livello` holds only the folders found in the last round, `tutte` all of them. The loop ends
    // when a round finds no sub-folder; as links are left out, no folder leads back to one above
    // it.
    while (!livello.empty()) {
        std::vector<Cartella> prossimo;
        for (const Cartella& c : livello) {
            const bool radice = !c.codice.contains(QLatin1Char('_'));
            int numero = 1;
            for (const QString& nome : sottocartelle(c.percorso)) {
                if (radice) {
                    const QString n = nome.toUpper();
                    if (!((lpg && n == QLatin1String("LPG")) || (cng && n == QLatin1String("CNG")) ||
                          (liquid && n == QLatin1String("LIQUID"))))
                        continue;
                }
                // The number advances only for a folder that is kept, so codes have no gaps: if
                // the first folder below root "1" is filtered out, the second one gets "1_1".
                prossimo.push_back({c.codice + QLatin1Char('_') + QString::number(numero++),
                                    c.percorso + QLatin1Char('\\') + nome});
            }
        }
        // Appending whole levels puts each parent ahead of its children, so its key is already in
        // the tree when they are added below.
        tutte.insert(tutte.end(), prossimo.begin(), prossimo.end());
        livello = std::move(prossimo);
    }

    albero.Clear();
    const forms::ImageList* immagini = albero.Images();
    for (const Cartella& c : tutte) {
        const qsizetype barra = c.percorso.lastIndexOf(QLatin1Char('\\'));
        const QString testo = barra < 0 ? c.percorso : c.percorso.mid(barra + 1);
        int32_t figura = immagini ? immagini->IndexOf(testo.toUpper()) : 0;
        if (figura == 0 && immagini) figura = 1;
        const qsizetype sotto = c.codice.lastIndexOf(QLatin1Char('_'));
        // Code "1_2_3" gives key "C1_2_3" and parent key "C1_2"; a root such as "1" has no "_" and
        // so an empty parent key.
        const QString padre = sotto < 0 ? QString() : QStringLiteral("C") + c.codice.left(sotto);
        const QString chiave = QStringLiteral("C") + c.codice;
        // A result of 0 is taken as a refusal, and the node is tried once more with picture 1.
        if (albero.Add(padre, chiave, testo, figura) == 0 && immagini) albero.Add(padre, chiave, testo, 1);
        if (!padre.isEmpty()) albero.SetSorted(albero.IndexOfKey(padre), true);
    }

    const QString cercato = selezione.trimmed().toUpper();
    if (cercato.isEmpty()) return -1;
    for (int32_t i = 1; i <= albero.Count(); ++i)
        if (albero.FullPath(i).trimmed().toUpper() == cercato) return i;
    return -1;
}

QString CercoFileSuDischi(const QString& inizio, const QString& nomeFile) {
    // No disk is searched for a program.
    if (inizio.trimmed() == QLatin1String("*") || nomeFile.isEmpty()) return {};
    QString radice = system::ResolvePath(inizio);
    while (radice.size() > 1 && radice.endsWith(QLatin1Char('/'))) radice.chop(1);
    if (!QFileInfo(radice).isDir()) return {};
    QStringList livello{radice};
    while (!livello.isEmpty()) {
        // The whole level is looked through before any deeper folder, so the shallowest match
        // wins.
        for (const QString& f : livello) {
            for (const QString& nome : system::ListFolder(f, nomeFile, false)) {
                const QFileInfo fi(f + QLatin1Char('/') + nome);
                if (fi.isFile() && nome.toUpper().startsWith(nomeFile)) return f;
            }
        }
        QStringList prossimo;
        // "/" already ends in a slash; a second one would give "//name".
        for (const QString& f : livello)
            for (const QString& n : system::RealSubFolders(f)) prossimo << (f == QLatin1String("/") ? f + n : f + QLatin1Char('/') + n);
        livello = std::move(prossimo);
    }
    return {};
}

void CaricoImmaginiMarchi(forms::ImageList& immagini) {
    const QString cartella = CartellaApplicazione + QStringLiteral("/MARK");
    if (!VerificoEsistenzaFile(cartella, kFileECartelle)) return;
    const QString risolta = system::ResolvePath(cartella);
    for (const QString& nome : system::ListFolder(risolta, QStringLiteral("*.BMP"), false)) {
        // Four characters are cut off as the extension, "abc.bmp" giving key "ABC"; a name of just
        // ".bmp" would leave an empty key. Upper case matches the lookup in CreoElenchiFile.
        if (nome.size() <= 4) continue;
        immagini.AddFile(nome.left(nome.size() - 4).toUpper(), risolta + QLatin1Char('/') + nome);
    }
}

}  // namespace cadrix
