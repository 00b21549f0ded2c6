// Services of the calibration-file archive that other pages share: the
// folder tree of the calibration archive, the make logos, and the placeholder
// of the calibration-file kind in texts and file masks.
#pragma once
#include <QString>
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

}  // namespace cadrix
