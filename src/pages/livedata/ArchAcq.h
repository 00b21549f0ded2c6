// The acquisition archive page (utilities, no ECU): the vehicle cards listed
// and filtered by the beginning of make and model, the card of a line shown,
// the ticked acquisitions deleted (card, file, empty folders) or their files
// copied to a folder chosen in the export dialog.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"

namespace cadrix {

class ArchAcq : public forms::Form {
public:
    ArchAcq();

    forms::Image SfondoFinestre{*this};
    forms::ListBox ElencoEsi{*this, 0, forms::vbListBoxCheckbox};
    forms::ListBox NomeEsi{*this};
    forms::Frame Scheda{*this};
    forms::ControlArray<forms::TextBox> Inf_Scheda{Scheda, 9};
    forms::ControlArray<forms::Label> LabScheda{Scheda, 9};
    forms::Label Segnalazione{*this};
    forms::CommandButton Esporta{*this};
    forms::CommandButton Cancella{*this};
    forms::CommandButton Esci{*this};

    // The list follows boxes 0 and 1 while this is true.
    bool Aggiorno = true;

    void Inf_Scheda_Change(int16_t indice);
    void ElencoEsi_Click();
    void Cancella_Click();
    void Esporta_Click();
    void Esci_Click();
    // The make's and the model's folders, each removed when empty.
    void CancelloDir(const QString& marca, const QString& modello);

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void Form_QueryUnload(int16_t& annulla, int16_t modo);
    void Form_Unload(int16_t& annulla);
    void TitoloScheda();

    bool archivio_ = false;  // the archive opened at load
    bool chiuso_ = false;
};

ArchAcq* FinestraArchAcq();
// Loads and shows the page (the menu unloads itself).
void MostroArchAcq();

}  // namespace cadrix
