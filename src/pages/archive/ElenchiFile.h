// Services of the calibration-file archive that other pages share: the
// folder tree of the calibration archive, the make logos, and the placeholder
// of the calibration-file kind in texts and file masks.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace cadrix {

namespace forms {
class ImageList;
class TreeView;
}  // namespace forms

// `testo` with its first `segnaposto` (found without regard to case)
// overwritten by the characters of `estensione` after its first one, at most
// three and never past the end of the text.
QString SostituiscoEstensione(const QString& testo, const QString& segnaposto, const QString& estensione);

// Refills `albero` with the folders under one or two roots of the program
// folder: directly below a root only the folders LPG, CNG and LIQUID whose
// flag is set (any case), below them every folder. Node keys "C" + level code
// ("C1", "C1_2", ...), texts the folder names (a root's as passed), pictures
// the image list's make logo of the upper-case name, else picture 1; each
// parent's children sorted by name. Returns the index of the first node whose
// full path equals `selezione` (trimmed, any case), -1 when none or empty.
int32_t CreoElenchiFile(const QString& radice1, const QString& radice2, bool lpg, bool cng, bool liquid,
                        forms::TreeView& albero, const QString& selezione);

// The first folder, breadth first from `inizio` (the start folder itself,
// then shallower before deeper, each level in listing order), that holds a
// file whose name, found without regard to case and turned to upper case,
// begins with `nomeFile` (so a name given in lower case is never found).
// Symbolic links are not followed. `inizio` "*" stands for every fixed disk:
// none is searched here, and the result is empty. Empty when none holds it.
QString CercoFileSuDischi(const QString& inizio, const QString& nomeFile);

// Appends every MARK/*.BMP of the program folder to the image list, keyed by
// its name without the last four characters, in upper case. A picture that
// cannot be loaded is skipped.
void CaricoImmaginiMarchi(forms::ImageList& immagini);

}  // namespace cadrix
