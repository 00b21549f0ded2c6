// The splash page of the Dovrani and QY editions: a borderless, maximised
// window that shows the edition's start picture during start-up.
#pragma once
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"

#include <QPixmap>

namespace cadrix {

class PaginaInizio : public forms::Form {
public:
    PaginaInizio();

    forms::Image InizioQY{*this};
    forms::Image InizioDovrani{*this};

private:
    void Form_Resize();
};

// The start pictures, drawn by the program (dovrani false: the QY one).
QPixmap DisegnoInizio(bool dovrani, int larghezza = 1024, int altezza = 768);

// Loads and shows the splash page (not modal).
void MostroPaginaInizio();
// Unloads and releases it; nothing when it is not shown.
void ChiudoPaginaInizio();

}  // namespace cadrix
