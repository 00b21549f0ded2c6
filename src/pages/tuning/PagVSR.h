// The VSR page (page 4): the ECU's VSR correction, a 4 x 8 table of petrol
// percentages over its own MAP and RPM breakpoints, its flags and limits
// and a simplified mode that derives the table from four values. Every
// accepted edit is written at once (351); the live record 0xAA every 250 ms
// shows the live values, the working cell, the injectors and two charts;
// leaving keeps (saved into the image), reverts (352) or stays.
#pragma once
#include "calibration/Stato.h"
#include "pages/tuning/ModelloVSR.h"
#include "platform/forms/Chart.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Grid.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace cadrix {

class Risposta;
struct ContestoTimeOut;
struct RecordParametroTaratura;

class PagVSR : public forms::Form {
public:
    PagVSR();
    ~PagVSR() override;

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxVSR{*this};
    forms::Frame fraCompensazione{*this};
    forms::Frame BoxVSRSempl{BoxVSR};
    forms::CheckBox AttivaVSR{BoxVSR};
    forms::CheckBox chkVSRTonFisso{BoxVSR};
    forms::CheckBox chkSmoothOff{BoxVSR};
    forms::CheckBox chkCompGas{fraCompensazione};
    forms::Grid VettoreGiri{BoxVSR};
    forms::Grid VettoreMAP{BoxVSR};
    forms::Grid TabPercPetrol{BoxVSR};
    forms::TextBox ModifVSR{BoxVSR};
    forms::TextBox ModifGiri{BoxVSR};
    forms::TextBox ModifMAP{BoxVSR};
    forms::CommandButton cmdEraseQBVSR{BoxVSR};
    // What the last QB VSR erase did.
    forms::Label EsitoQBVSR{BoxVSR};
    forms::Line LineaA{BoxVSR};
    forms::ControlArray<forms::Label> LabA{BoxVSR, 2};
    forms::ControlArray<forms::TextBox> DatoVSRSempl{BoxVSRSempl, 4};
    // The simplified fields' captions.
    forms::ControlArray<forms::Label> LabSempl{BoxVSRSempl, 4};
    forms::ControlArray<forms::Label> MisVSR{BoxVSR, 1};
    forms::ControlArray<forms::Label> DatoVisVSR{*this, 12};
    forms::ControlArray<forms::Label> LabDatoVSR{*this, 12};
    forms::ControlArray<forms::Label> LabInj{*this, 1};
    forms::ControlArray<forms::Shape> Cilindro{*this, 8};
    forms::ControlArray<forms::Label> LabCil{*this, 8};
    forms::Chart GraficoLambda{*this};
    forms::Chart GraficoDC{*this};
    forms::Image Commutatore{*this};
    forms::CommandButton Esci{*this};

    // Arrays whose elements live in different frames (see the constructor).
    forms::Label& LabVSR(int i) { return *etichette_[size_t(i)]; }
    forms::TextBox& DatoVSR(int i) { return *campi_[size_t(i)]; }
    forms::Label& MisDatoVSR(int i) { return *unita_[size_t(i)]; }

    // ---- Model onto the page; the check ----
    void AggiornoPaginaVSR();
    bool ControlloDatiVSR(bool blocco, bool tabella);
    // The end of the page's reads: refreshed.
    void FineLetture();

    // ---- Boxes, buttons, keys, exit ----
    void AttivaVSR_Click();
    void chkCompGas_Click();
    void chkSmoothOff_Click();
    void chkVSRTonFisso_Click();
    void cmdEraseQBVSR_Click();
    void Commutatore_Click();
    void Esci_Click();

    // ---- Fields and editors ----
    void DatoVSR_GotFocus(int i);
    void DatoVSR_KeyPress(int i, int16_t& tasto);
    void DatoVSR_LostFocus(int i);
    void DatoVSRSempl_Click(int k);
    void DatoVSRSempl_KeyPress(int k, int16_t& tasto);
    void DatoVSRSempl_LostFocus(int k);
    void ApplicoModoSemplificato();
    void VettoreGiri_GotFocus();
    void VettoreMAP_GotFocus();
    void TabPercPetrol_GotFocus();
    void TabPercPetrol_SelChange();
    void ModifGiri_KeyPress(int16_t& tasto);
    void ModifMAP_KeyPress(int16_t& tasto);
    void ModifVSR_KeyPress(int16_t& tasto);
    void ModifGiri_LostFocus();
    void ModifMAP_LostFocus();
    void ModifVSR_LostFocus();
    void ModificoParametriGiri();
    void ModificoParametriMAP();
    void ModificoParametriVSR();

    // ---- Live record 0xAA (decoded into the cells first) ----
    void MostroRecordLive(const Risposta& risposta);

    double ValoreInizialeCampo = 0;
    int32_t ColonnaGiriInModifica = -1;
    int32_t RigaMAPInModifica = -1;

private:
    void Form_Load();
    void Form_Resize();
    void costruisco();
    void testi();
    void impostoGrafici();
    void strategia(bool attiva);
    void mostroTabella();
    void fallisco(forms::TextBox& campo);
    bool tonFisso() const;
    void sopraCella(forms::Grid& g, forms::TextBox& editor);
    // An axis' editor over grid `g` (`colonne`: the RPM row of columns, else
    // the MAP column of rows), the index edited in `inModifica`: opened on the
    // current cell; closed, the block written when the point changed and holds.
    void aproAsse(forms::Grid& g, forms::TextBox& e, bool colonne, int32_t& inModifica,
                  std::span<const RecordParametroTaratura> asse);
    void chiudoAsse(forms::Grid& g, forms::TextBox& e, bool colonne, int32_t& inModifica,
                    std::span<const RecordParametroTaratura> asse);
    static bool filtro(forms::TextBox& box, int16_t& tasto, bool decimali);
    RecordParametroTaratura& campo(int i);
    std::vector<std::unique_ptr<forms::Label>> etichette_;
    std::vector<std::unique_ptr<forms::TextBox>> campi_;
    std::vector<std::unique_ptr<forms::Label>> unita_;
    // Writes are held while the page loads (the read queued after takes their place).
    bool carico_ = false;
    // The live decoder moves the table's current cell.
    bool dipingo_ = false;
    // The model and the 0xD3 words as the page's first read left them.
    struct PrimaLettura {
        ModelloVSR modello;
        std::array<double, 16> grezzi{};
    };
    std::optional<PrimaLettura> primaLettura_;
};

// The open page (nullptr when none).
PagVSR* PaginaPagVSR();
// Opens the page afresh (calibration function, option 12).
void MostroPagVSR();
// The live record 0x61 0xAA.
void DecodificoRispostaVSR(const Risposta& risposta);
// A write of the page refused or lost: the warning on the status line;
// cleared when a write of the page is acknowledged.
void AvvisoScritturaVSR();
void CancelloAvvisoVSR();
// The QB VSR erase acknowledged: the page says so.
void QBVSRCancellati();

}  // namespace cadrix
