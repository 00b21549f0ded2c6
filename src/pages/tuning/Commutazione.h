// The changeover page (page 17): the rules by which the ECU changes between
// petrol and gas (block 0xC3) and, with VSR, the gas-shortage compensation
// (block 0xD3). Every accepted edit is written at once; the switch picture
// shows the live fuel and asks for a changeover; leaving keeps, reverts or
// stays.
#pragma once
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/TextBox.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cadrix {

struct ContestoTimeOut;

class Commutazione : public forms::Form {
public:
    Commutazione();
    ~Commutazione() override;

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Frame> BoxCom{*this, 3};
    forms::ControlArray<forms::Frame> BoxMacchina{BoxCom[0], 2};
    forms::Frame BoxSvpBG{BoxCom[2]};
    forms::Frame BoxSvpGB{BoxCom[2]};
    forms::Frame BoxBG{BoxCom[1]};
    forms::Frame BoxRicomm{BoxCom[1]};
    forms::Frame BoxCommPotenza{BoxCom[1]};
    forms::Frame fraCompensazione{BoxCom[1]};
    // Each field lives in its frame (see the constructor).
    std::vector<std::unique_ptr<forms::TextBox>> campi;
    std::vector<std::unique_ptr<forms::Label>> etichette;
    std::vector<std::unique_ptr<forms::Label>> unita;
    forms::TextBox& DatoComm(int i) { return *campi[size_t(i)]; }
    forms::Label& LabComm(int i) { return *etichette[size_t(i)]; }
    forms::Label& MisComm(int i) { return *unita[size_t(i)]; }
    forms::HScrollBar sldTempoBG{BoxSvpBG};
    forms::HScrollBar sldPercBG{BoxSvpBG};
    forms::HScrollBar sldTempoGB{BoxSvpGB};
    forms::HScrollBar sldPercGB{BoxSvpGB};
    // Limits at the ends of the sliders: min and max of 19, 20 (BG), 21, 22 (GB).
    forms::ControlArray<forms::Label> lblSvp{BoxCom[2], 8};
    forms::CheckBox chkLedRedMezzoLitro{BoxCommPotenza};
    forms::CheckBox chkLedRedSempre{BoxCommPotenza};
    forms::CheckBox chkCompGas{fraCompensazione};
    forms::TextBox DatoVSR0{fraCompensazione};
    forms::CommandButton Esci{*this};
    forms::CommandButton Avanzate{*this};
    forms::CommandButton TastoOKR{BoxCom[1]};
    forms::CommandButton TastoAnnullaR{BoxCom[1]};
    forms::Image Commutatore{*this};

    bool UscitaInCorso = false;
    double ValoreInizialeVSR = 0;

    forms::HScrollBar& Cursore(int i);
    // The model on the page.
    void AggiornoPaginaCommutazione();
    // The reads done: the overlap and high-power frames by the count.
    void DopoLettura();
    bool ControlloDati(bool mostra);
    void MostroAvanzate(bool avanzate);
    // 0: current values (edit, 402); 1: as read (exit, 401).
    void MandoParametri(uint8_t cheMando, int16_t codice);

    void DatoComm_GotFocus(int i);
    void DatoComm_KeyPress(int i, int16_t& tasto);
    void DatoComm_LostFocus(int i);
    void DatoComm_Validate(int i, bool& annulla);
    void DatoVSR_GotFocus();
    void DatoVSR_LostFocus();
    void Cursore_Change(int i);
    void chkCompGas_Click();
    void chkLed_Click(int32_t bit, forms::CheckBox& c);
    void Avanzate_Click();
    void TastoOKR_Click();
    void TastoAnnullaR_Click();
    void Esci_Click();
    void Commutatore_Click();

private:
    void Form_Load();
    void Form_Resize();
    void costruisco();
    void testi();
    void fallisco(forms::TextBox& campo);
    int32_t lunghezza(int i) const;
    // The frame that holds field i.
    forms::Frame& riquadro(int i);
    bool riquadroVisibile(int i);
    bool aggiorno_ = false;
};

// The open page (nullptr when none).
Commutazione* PaginaCommutazione();
// Opens the page afresh (calibration function, option 4).
void MostroCommutazione();
// Its row of the reply time-out.
void TimeOutCommutazione(ContestoTimeOut& contesto);
// The status line's red warning that the ECU may not hold the page's values
// (the shared page warning), kept until a write of the page is acknowledged.
void AvvisoScritturaCommutazione();
void CancelloAvvisoCommutazione();

}  // namespace cadrix
