// The recording set-up page over the live-data window: the vehicle cards of
// the archive filtered by make and model, the card typed or picked, stored,
// and its acquisition file made the recording file.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"

namespace cadrix {

class Memorf : public forms::Form {
public:
    Memorf();

    forms::ListBox ElencoEsi{*this};
    forms::ListBox NomeEsi{*this};
    forms::Frame Scheda{*this};
    forms::ControlArray<forms::TextBox> Inf_Scheda{Scheda, 9};
    forms::ControlArray<forms::Label> LabScheda{Scheda, 9};
    forms::ControlArray<forms::Label> DuePunti{Scheda, 9};
    // What names the file and how to record; the archive's failure in red.
    forms::Label Guida{*this};
    forms::CommandButton Memorizza{*this};
    forms::CommandButton Esci{*this};

    bool FiltroAttivo = true;

    void ElencoEsi_Click();
    void Memorizza_Click();
    void Esci_Click();

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void Form_QueryUnload(int16_t& annulla, int16_t modo);
    void Form_Unload(int16_t& annulla);
    void Inf_Scheda_Change(int16_t indice);
    void Inf_Scheda_KeyPress(int16_t indice, int16_t& tasto);
    void Inf_Scheda_GotFocus(int16_t indice);
    void Inf_Scheda_LostFocus(int16_t indice);
    void TitoloScheda();
    bool chiuso_ = false;
};

Memorf* FinestraMemorf();
void MostroMemorf();
struct ContestoTimeOut;
void TimeOutMemorf(ContestoTimeOut& contesto);

}  // namespace cadrix
