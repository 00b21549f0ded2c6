// The export dialog of the acquisition archive: the target folder typed or
// chosen in the drive and folder lists, handed back in CartellaEsportazione
// ("" when cancelled).
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/DirListBox.h"
#include "platform/forms/DriveListBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"

namespace cadrix {

class EsportaFile : public forms::Form {
public:
    EsportaFile();

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Label> LabSF{*this, 1};
    forms::TextBox DirEsporta{*this};
    forms::DriveListBox DiscoOrigine{*this};
    forms::DirListBox DirectoryOrigine{*this};
    forms::CommandButton Esporta{*this};
    forms::CommandButton AnnullaNF{*this};

    void Esporta_Click();
    void AnnullaNF_Click();

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void Form_Unload(int16_t& annulla);
    void DiscoOrigine_Change();
    void DirectoryOrigine_Change();
    void DirectoryOrigine_KeyPress(int16_t& tasto);
    void DirEsporta_KeyPress(int16_t& tasto);
    void DirEsporta_Change();
    void ScrivoCartella(const QString& testo);

    bool scelta_ = false;      // closed through Esporta
    bool daCodice_ = false;    // the page itself writes DirEsporta
    QString ultimoTesto_;      // DirEsporta as last accepted
};

// Shows the dialog modally on CartellaEsportazione; returns when it has closed.
void MostroEsportaFile();

}  // namespace cadrix
