// The lambda-deformation page (page 5): for the chosen probe its two 16 x 16
// maps over RPM (rows) and MAP (columns), MappaAnt on tab 0 and MappaRit on
// tab 1, with their axes; the deformation switch; the live operating point
// marked on both maps and the probe signals before and after deformation on
// one chart per fitted probe. A typed block of cells goes to the ECU at once
// (0xB5 rows, 235); AbilDef writes both probe blocks (236); leaving keeps
// the maps in the image or writes all rows back as read (237).
#pragma once
#include "platform/forms/Chart.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Grid.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TabControl.h"

#include <QString>
#include <array>
#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;
struct RecordDeformazione;

class Deformazione : public forms::Form {
public:
    Deformazione();
    ~Deformazione() override;

    forms::Image SfondoFinestre{*this};
    forms::TabControl Cartelle{*this, 2};
    forms::Grid VettGiriA{Cartelle.Scheda(0)};
    forms::Grid VettMAPA{Cartelle.Scheda(0)};
    forms::Grid MappaAnt{Cartelle.Scheda(0)};
    forms::Grid VettGiriR{Cartelle.Scheda(1)};
    forms::Grid VettMAPR{Cartelle.Scheda(1)};
    forms::Grid MappaRit{Cartelle.Scheda(1)};
    forms::ControlArray<forms::OptionButton> SondaInMem{*this, 3};
    forms::CheckBox AbilDef{*this};
    forms::ControlArray<forms::Label> LabAnt{*this, 3};
    forms::ControlArray<forms::Label> DatoAnt{*this, 5};
    forms::Label Label1{*this};
    forms::Label Label2{*this};
    forms::Label Label3{*this};
    forms::Label Label4{*this};
    forms::Label StatoRicCiclo{*this};
    forms::Chart Grafico{*this};
    forms::Chart Grafico1{*this};
    forms::Image Commutatore{*this};
    forms::CommandButton Esci{*this};
    forms::Label Segnalazione{*this};

    // The map grid m (0 MappaAnt, 1 MappaRit).
    forms::Grid& Mappa(int m) { return m == 0 ? MappaAnt : MappaRit; }

    // The model onto the page for probe p (-1 none); the option and check
    // box set without their click handling.
    void AggiornoPaginaDeformazione(int16_t p);
    // The end of the read sequence.
    void FineLetture();
    // A final refusal under the page's codes: the probe options, AbilDef and
    // the tabs off; `testo` in Segnalazione when not empty.
    void Rifiuto(const QString& testo);
    // One live record onto the page.
    void MostroRecord(const RecordDeformazione& r);
    // The operating point (nX the MAP column, nY the RPM row) painted blue
    // on one map, the cell marked before back to white; the selection kept.
    void ChangeBKCellColorAnt(int16_t nX, int16_t nY) { segno(0, nX, nY); }
    void ChangeBKCellColorRit(int16_t nX, int16_t nY) { segno(1, nX, nY); }
    int16_t ControlloDati() { return 0; }

    void SondaInMem_Click(int16_t i);
    void AbilDef_Click();
    // A click on the page: on the maps while they cannot be edited, the reason.
    void Form_MouseDown(float x, float y);
    void Commutatore_Click();
    void Esci_Click();
    static void MandoTuttoDeformazione(uint8_t uso);
    void VettGiri_Click(forms::Grid& g);
    void VettMAP_Click(forms::Grid& g);
    void Mappa_KeyPress(int m, int16_t& tasto);
    void Mappa_LeaveCell(int m);
    // Enter, or a changed cell left: the selected rows written (235).
    void Confermo(int m);

    // The leave-cell flag of each map (false while the page paints a mark).
    std::array<bool, 2> UscitaAttiva{true, true};
    // Per map: the current cell's text is selected (the next key replaces it).
    std::array<bool, 2> TestoSelezionato{true, true};
    // The marked cell of each map: column, row.
    std::array<std::array<int16_t, 2>, 2> CellaSegnata{};

private:
    void Form_Load();
    void Layout();
    void costruisco();
    void grafici();
    void segno(int m, int16_t nX, int16_t nY);
    void schede(double opzioni);
    void punto(forms::Chart& g, int profilo, double tempo, double y);
    void scala(forms::Chart& g, double v);
};

// The open page (nullptr when none).
Deformazione* PaginaDeformazione();
// Opens the page afresh (calibration function, option 11).
void MostroDeformazione();
// Its row of the reply time-out.
void TimeOutDeformazione(ContestoTimeOut& contesto);
// The status line's red text that the ECU may not hold the maps shown.
void AvvisoUscitaDeformazione();
// The exit's write of the page's values was the one refused or lost: the
// page kept open, warned (true); else false.
bool RiscritturaDeformazionePersa();

}  // namespace cadrix
