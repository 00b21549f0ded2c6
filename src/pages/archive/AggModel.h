// The data update (utilities, no ECU): a source folder chosen in the folder
// browser is checked against this edition, then the program's data files
// are brought up to date from it in ten steps. A destination newer than its
// source is replaced only after a question (databases always); every copy
// is written beside its target and renamed over it, keeping the source's
// modification time.
#pragma once
#include "pages/archive/PaginaUtilita.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/Treefolder.h"

#include <QStringList>

namespace cadrix {

enum class EsitoPasso { Fatto, Annullato, Errore };

// The progress line of one file: prefix + " (" + sub-folder + "\" + name + ")",
// or prefix + " (" + name + ")" without a sub-folder.
QString RigaProgresso(const QString& prefisso, const QString& sottocartella, const QString& nome);
// The folders of a tree copy, relative to the source root: `cima`, then its
// sub-folders level by level ("CIMA\A", "CIMA\A\B"), links not followed.
// `cima` alone when it is missing from the source, nothing when it is a link.
// A link, or a sub-folder whose name is not one plain component, is left out
// and, with `saltati`, named there.
QStringList CartelleAlbero(const QString& radice, const QString& cima, QStringList* saltati = nullptr);

class AggModel : public PaginaUtilita {
public:
    AggModel();

    forms::Treefolder Treefolder1{*this};
    forms::ControlArray<forms::Label> LabAggio{*this, 1};
    forms::Label Segnalazione{*this};
    forms::CommandButton Aggiorna{*this};

    void Aggiorna_Click();
    // The file-set copy: one name, or a pattern when it begins with "*".
    EsitoPasso Aggiorno(const QString& sottocartella, const QString& nome, const QString& origine,
                        const QString& destinazione, bool chiedo);
    // The folder-tree copy of the calibration files under `cima`.
    EsitoPasso Aggiorno1(const QString& cima, const QString& origine, const QString& destinazione);

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    // One file, asking first when its destination is newer.
    EsitoPasso CopioFile(const QString& da, const QString& a, const QString& riga, bool chiedo);
    void Abilito(bool on);
    // What the run left out: a name that is not one plain component, or a
    // target that would lie outside the program folder.
    QStringList saltati_;
    // The copies whose file time the destination did not keep.
    QStringList oraPersa_;
};

void MostroAggModel();

}  // namespace cadrix
