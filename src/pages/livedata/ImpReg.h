// The recording settings page over the live-data window: the recorded flag
// of each recordable channel (shown, not changed), the NRK edition's option
// to drop the samples taken before a start, and SALVA.
#pragma once
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

#include <functional>
#include <memory>

namespace cadrix {

class ImpReg : public forms::Form {
public:
    static constexpr int16_t kRighe = 23;

    ImpReg();

    forms::ControlArray<forms::ComboBox> Elenco{*this, kRighe, forms::vbComboDropdownList};
    forms::ControlArray<forms::CheckBox> Memorizzato{*this, kRighe};
    forms::ControlArray<forms::Label> LabImpR{*this, 4};
    forms::CheckBox DisMem{*this};
    forms::Label Segnalazione{*this};
    forms::CommandButton Salva{*this};
    forms::CommandButton Esci{*this};

    void Salva_Click();
    void Esci_Click();

private:
    void Form_Load();
    void Form_Resize();
    void Elenco_Click(int16_t indice);
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void Form_QueryUnload(int16_t& annulla, int16_t modo);
    void Form_Unload(int16_t& annulla);
};

ImpReg* FinestraImpReg();
// Loads and shows the page over the live-data window.
void MostroImpReg();
// Its row of the reply time-out: the live-data window's, the page kept enabled.
struct ContestoTimeOut;
void TimeOutImpReg(ContestoTimeOut& contesto);

// The live-data window comes back when a page over it closes: page 1 again,
// the window enabled, maximised and laid out.
void RitornoVisualDati();

// What the pages over the live-data window share: the opening (kept by the
// shell, shown with the focus), the time-out row (the window's row, then the
// page named `pagina`, when loaded, enabled instead of the window) and Esc
// without shifts while `esci` is enabled (true, the key cleared).
void MostroSopraVisualDati(const std::function<std::unique_ptr<forms::Form>()>& nuova);
void TimeOutSopraVisualDati(ContestoTimeOut& contesto, const QString& pagina);
bool TastoEsciSopraVisualDati(int16_t& tasto, int16_t maiuscole, const forms::CommandButton& esci);

}  // namespace cadrix
