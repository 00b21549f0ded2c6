// The copy of calibration files to removable media (utilities, no ECU): an
// ECU folder chosen in the archive tree, some of its files selected, a
// destination folder typed or chosen in the folder browser; the files land
// at destination/USER_MAPS/<fuel>/<make>/<model>/<ECU>.
#pragma once
#include "pages/archive/PaginaUtilita.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FileListBox.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TreeView.h"
#include "platform/forms/Treefolder.h"

namespace cadrix {

class CreaDisco : public PaginaUtilita {
public:
    CreaDisco();

    forms::ImageList Immagini{32, 32};
    forms::TreeView LMappe{*this};
    forms::FileListBox ListaFile{*this, 2};
    forms::ControlArray<forms::Label> LabDisco{*this, 1};
    forms::TextBox Destinazione{*this};
    forms::Treefolder Treefolder1{*this};
    forms::Label Segnalazione{*this};
    forms::CommandButton Salva{*this};

    void LMappe_NodeClick(int32_t nodo);
    void Salva_Click();
    // Copies the selected files of the chosen ECU folder under `destinazione`.
    // On failure MotivoCopia() says what failed and why.
    bool CreaDischetto(const QString& destinazione);
    QString MotivoCopia() const { return motivo_; }

private:
    QString motivo_;
    QStringList oraPersa_;  // copied, their file time not kept by the destination
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
};

void MostroCreaDisco();

}  // namespace cadrix
