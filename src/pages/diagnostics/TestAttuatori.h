// The actuator test page (page 7): one output test at a time (0x30), single
// gas injectors switched off and the changeover delay set (0x3B 0xCD), a
// petrol/gas changeover asked from its switch picture, the injectors and
// the switch shown from the status polling. Leaving stops a running test and
// puts back the injector settings found at opening unless they are kept.
#pragma once
#include "link/Risposta.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Timer.h"

#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

class TestAttuatori : public forms::Form {
public:
    static constexpr int16_t kTest = 27;

    TestAttuatori();
    ~TestAttuatori() override;

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Frame> BoxAttuatori{*this, 2};
    // Families other than Q31MY07.
    forms::PictureBox IniettoriVLK{BoxAttuatori[0]};
    forms::ControlArray<forms::CheckBox> Iniettore{IniettoriVLK, 8};
    forms::ControlArray<forms::Label> LabInj{IniettoriVLK, 10};
    forms::ControlArray<forms::Shape> Cilindro{IniettoriVLK, 8};
    forms::CheckBox InjectorConfLock{IniettoriVLK};
    // Family Q31MY07: box 0 injectors 1 and 4, box 1 injectors 2 and 3.
    forms::PictureBox IniettoriQ31MY07{BoxAttuatori[0]};
    forms::ControlArray<forms::CheckBox> IniettoreQ31{IniettoriQ31MY07, 2};
    forms::ControlArray<forms::Label> LabInjQ31{IniettoriQ31MY07, 4};
    forms::ControlArray<forms::Shape> CilindroQ31{IniettoriQ31MY07, 4};
    forms::ControlArray<forms::Line> LineeQ31{IniettoriQ31MY07, 2};
    forms::HScrollBar ValRitardo{BoxAttuatori[0]};
    forms::Label ValRit{BoxAttuatori[0]};
    forms::Image Commutatore{BoxAttuatori[0]};
    forms::ControlArray<forms::OptionButton> TestAttua{BoxAttuatori[1], kTest};
    forms::ControlArray<forms::CommandButton> StartStop{BoxAttuatori[1], 2};
    forms::Label StatoComm{BoxAttuatori[1]};
    forms::Label Segnalazione{*this};
    forms::CommandButton Esci{*this};
    forms::Timer CosaFaccio{*this, 150, false};

    void Form_Load();
    void Form_Resize();
    void TestAttua_Click(int16_t indice);
    void StartStop_Click(int16_t indice);
    void Iniettore_Click(int16_t indice);
    void IniettoreQ31_Click(int16_t indice);
    void ValRitardo_Change();
    void InjectorConfLock_Click();
    void Commutatore_Click();
    void Esci_Click();
    void CosaFaccio_Timer();

    // The injector block read (0x61 0xCD under 500): false when it is not
    // one (shorter than 4 bytes, more than 8 injectors).
    bool BloccoIniettori(const Risposta& risposta);
    // The status words: circles and switch picture; true when the injector
    // frame is enabled (no test running).
    bool StatoCentralina();
    // The reply time-out while the page is open.
    void TimeOut();
    // Running (Start off, Stop on, injector frame off) or idle.
    void Comandi(bool inCorso);
    bool Uscita() const { return uscitaRichiesta_ == 99; }

private:
    void costruisco();
    void collegoEventi();
    void impostoIniettori();
    void deselezionoTest();
    void mandoTestAttuatori(int chiMando, int16_t codice, int posizione);
    bool lasciata_ = false;
    bool riempio_ = false;  // test options set by the page itself
    int16_t uscitaRichiesta_ = -1;
};

// The loaded page, or nullptr.
TestAttuatori* PaginaAttuatori();
void MostroTestAttuatori();
void TimeOutTestAttuatori(ContestoTimeOut& contesto);
// The page's handler of the injector block 0xCD.
bool BloccoIniettoriAttuatori(const Risposta& risposta);

}  // namespace cadrix
