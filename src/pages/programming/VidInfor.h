// The software catalogue page: the sensor database's data version and date,
// and the software files the products INI offers with the identification
// each carries, split into line, version (red) and variant.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Grid.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"

namespace cadrix {

class VidInfor : public forms::Form {
public:
    VidInfor();

    void VisInfVerDati();
    void ListaSoftware();
    // ELENCOS19PROD.TXT rebuilt from the products INI's values; true when it
    // holds at least one byte (an empty one is deleted).
    bool SoftwareInProdottiINI();

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxSW{*this};
    forms::ControlArray<forms::Label> LabInfor{BoxSW, 2};
    forms::ControlArray<forms::TextBox> VerDati{BoxSW, 2};
    forms::Grid ElencoSW{BoxSW};
    forms::CommandButton Esci{*this};

    void Form_Load();
    void Form_Resize();
    void Esci_Click();
};

void MostroVidInfor();
void RegistroVidInfor();

}  // namespace cadrix
