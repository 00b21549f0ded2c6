// The about box: over the disabled main menu, it shows the edition's logo
// and title, the version number, the file description and the company text
// of the version information. OK or Esc closes it and enables the menu.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"

#include <QString>

namespace cadrix {

class Infor : public forms::Form {
public:
    Infor();

    forms::Image SfondoFinestre{*this};
    forms::Image PicIcon{*this};
    forms::Label lblTitle{*this};
    forms::Label lblVersion{*this};
    forms::Label lblDescription{*this};
    forms::ControlArray<forms::Shape> Line1{*this, 2};
    forms::Label lblDisclaimer{*this};
    forms::CommandButton cmdOK{*this};

    void cmdOK_Click();

private:
    void Form_Load();
    void Form_Resize();
};

// "<prefix> 3.05.17": major and revision as they are, minor on two digits.
QString TestoVersioneInfor(const QString& prefisso, int maggiore, int minore, int revisione);

// Opens the about box (loaded and shown, not modal; kept until it closes).
void AproInfor();

}  // namespace cadrix
