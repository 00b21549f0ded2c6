// The ECU erase page (page 8): a warning, then, on CANCELLA, the erase chain
// (first write, sweeps, security access, tester and date, erase routine,
// result, reset and a new link). The buttons only set CosaFare; the 150 ms
// timer acts while no request is in flight.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"

#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

class CancECU : public forms::Form {
public:
    CancECU();
    ~CancECU() override;

    int16_t CosaFare = -1;  // -1 idle, 1 erase requested, 99 close requested

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxCancella{*this};
    forms::Label Segnalazione1{BoxCancella};
    forms::CommandButton Cancella{BoxCancella};
    forms::Label Segnalazione{*this};
    forms::CommandButton Esci{*this};
    forms::Timer CosaFaccio{*this, 150, false};

    void Form_Load();
    void Form_Resize();
    void Cancella_Click();
    void Esci_Click();
    void CosaFaccio_Timer();
};

CancECU* PaginaCancECU();
void MostroCancECU();
void TimeOutCancECU(ContestoTimeOut& contesto);
void RegistroCancECU();

}  // namespace cadrix
