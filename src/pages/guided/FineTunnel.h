// The guided session's end page (page 25): two writes close the installation
// session in the ECU; FINE ends the guided session and brings the menu.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

namespace cadrix {

struct ContestoTimeOut;

class FineTunnel : public forms::Form {
public:
    FineTunnel();
    ~FineTunnel() override;

    forms::Image SfondoFinestre{*this};
    forms::Label Segnalazione{*this};
    forms::CommandButton EsciTar{*this};

    void EsciTar_Click();
    // The closing writes refused or lost: the page usable, its text saying
    // that the ECU did not confirm the end; nothing is sent again.
    void FineNonConfermata();

private:
    void Form_Load();
    void Form_Resize();
};

FineTunnel* PaginaFineTunnel();
void MostroFineTunnel();
void TimeOutFineTunnel(ContestoTimeOut& contesto);

}  // namespace cadrix
