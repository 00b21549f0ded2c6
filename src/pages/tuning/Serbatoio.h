// The tank-level page (page 3): the sensor's empty and full points, taken
// from the live level or typed, five LED thresholds in percent or in the
// sensor's unit, the sensor kind (CNG) and the time value (NRK). Every
// accepted edit is written at once as block 0xB6 (and 0xB7 for four
// families); leaving keeps, reverts or stays.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

class Serbatoio : public forms::Form {
public:
    Serbatoio();
    ~Serbatoio() override;

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxSerbatoio{*this};
    forms::ControlArray<forms::TextBox> Livello{BoxSerbatoio, 7};
    forms::ControlArray<forms::Label> LabS{BoxSerbatoio, 9};
    forms::TextBox Zero{BoxSerbatoio};
    forms::TextBox Cento{BoxSerbatoio};
    forms::ControlArray<forms::Label> LabS1{BoxSerbatoio, 6};
    forms::ControlArray<forms::CommandButton> Acquisizione{BoxSerbatoio, 2};
    forms::Frame BoxSens{BoxSerbatoio};
    forms::ControlArray<forms::OptionButton> SceltaSens{BoxSens, 3};
    forms::ControlArray<forms::CommandButton> Predefiniti{BoxSerbatoio, 3};
    forms::ControlArray<forms::Label> LabSerb{BoxSerbatoio, 1};
    forms::ControlArray<forms::Label> DuePunti{BoxSerbatoio, 1};
    forms::TextBox DatoTempo{BoxSerbatoio};
    forms::ControlArray<forms::CommandButton> UniTar{*this, 2};
    forms::CommandButton Esci{*this};

    // 0 thresholds in percent, 1 in the sensor's unit.
    uint8_t UnitaSoglie = 0;
    // The text a level field held when it took the focus (or before an acquisition).
    QString TestoPrecedente;
    int16_t PassoGuidatoIniziale = 0;

    // The model on the page (the thresholds in the unit shown).
    void AggiornoPaginaSerbatoio();
    // 0: checked, current values; 1: the values as read, unchecked. Queues
    // 3B B6 under `codice`; nothing when the check fails.
    void MandoParametriSerbatoio(int16_t cheMando, int16_t codice);
    bool ControlloDati();
    // The status words arrived: the points may be taken.
    void AbilitoAcquisizione();

    void Acquisizione_Click(int16_t i);
    void Livello_GotFocus(int16_t i);
    void Livello_KeyPress(int16_t i, int16_t& tasto);
    void Livello_Validate(int16_t i, bool& annulla);
    void Livello_LostFocus(int16_t i);
    void DatoTempo_KeyPress(int16_t& tasto);
    void DatoTempo_LostFocus();
    void SceltaSens_Click(int16_t i);
    void Predefiniti_Click(int16_t i);
    void UniTar_Click(int16_t i);
    void Esci_Click();

private:
    void Form_Load();
    void Form_Resize();
    void costruisco();
    void testi();
    void mostroSoglie();
    void mostroPredefiniti();
    void fallisco(forms::TextBox& campo);
    // Exit by the button or by Esc (which leaves a page that wrote nothing
    // even when its check fails).
    void esco(bool esc);
    QString nomeLivello(int16_t i) const;
    QString limitiLivello(int16_t i) const;
    int32_t lunghezza(int16_t i) const { return i < 2 ? 8 : 6; }
    // A check failed since the last write: the next field left checks again.
    bool controlloFallito_ = false;
    // The field the last failed check named, and its range.
    QString scartoCampo_;
    QString scartoLimiti_;
};

// The open page (nullptr when none).
Serbatoio* PaginaSerbatoio();
// Opens the page afresh (calibration function, option 5).
void MostroSerbatoio();
// Its row of the reply time-out.
void TimeOutSerbatoio(ContestoTimeOut& contesto);
// The status line's red warning that the ECU may not hold the page's values
// (the shared page warning); cleared when a write of the page is acknowledged.
void AvvisoScritturaSerbatoio();
void CancelloAvvisoSerbatoio();

}  // namespace cadrix
