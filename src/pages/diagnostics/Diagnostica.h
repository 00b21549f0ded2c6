// The diagnostics page (page 31): the ECU's stored faults in a grid with the
// freeze frame and the repair guidance of the one selected; re-read, clear,
// "Bloc Diag", the text report and the CSV export; and the CALIBRAZIONE
// frame with the devices' diagnostic settings.
#pragma once
#include "link/Risposta.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Grid.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;


class Diagnostica : public forms::Form {
public:
    Diagnostica();
    ~Diagnostica() override;

    forms::Image SfondoFinestre{*this};
    forms::Grid MappaErrori{*this};
    forms::ControlArray<forms::Label> LabDia{*this, 1};
    forms::ControlArray<forms::Label> DuePunti{*this, 21};
    forms::Label NErrori{*this};
    forms::TextBox ContestoAss{*this, true};
    forms::TextBox GuidaDiagnosi{*this, true};
    forms::Label Segnalazione{*this};
    forms::Label Segnalazione1{*this};
    forms::CommandButton Rileggi{*this};
    forms::CommandButton Cancella{*this};
    forms::CommandButton cmdBloccoDiagnosi{*this};
    forms::CommandButton Esci{*this};
    forms::CommandButton Calibrazione{*this};
    forms::CommandButton MemErrori{*this};
    forms::CommandButton cmdExportCSV{*this};

    // The CALIBRAZIONE frame: the device enable list and its keys.
    forms::Frame BoxCal{*this};
    forms::ControlArray<forms::Label> LabCal{BoxCal, 1};
    forms::ListBox CalibraErrori{BoxCal, 0, forms::vbListBoxCheckbox};
    forms::ControlArray<forms::CommandButton> AbilitoDisabilito{BoxCal, 2};
    forms::CommandButton Avanzate{BoxCal};
    forms::CommandButton PAggiuntivi{BoxCal};
    forms::CommandButton TastoOK1{BoxCal};

    // The device detail panel, drawn on PicDis. DuePunti 4..19 are its colons.
    forms::Frame BoxDati{BoxCal};
    forms::PictureBox PicDis{BoxDati};
    forms::ControlArray<forms::TextBox> DatiDia{PicDis, 13};
    forms::ControlArray<forms::Label> LabDati{PicDis, 13};
    forms::ControlArray<forms::Label> LabAgg{PicDis, 5};
    forms::ControlArray<forms::Label> Umi{PicDis, 9};
    forms::ControlArray<forms::Label> UmiT{PicDis, 1};
    forms::Label TempoRicErrore{PicDis};
    forms::CheckBox AttivaBuzzer{PicDis};
    forms::CheckBox AttivaRicommutazione{PicDis};
    forms::CheckBox SpiaCheck{PicDis};
    forms::CommandButton TastoOK{PicDis};
    forms::CommandButton TastoAnnulla{PicDis};

    // The additional parameters panel; element n is parameter n (0 unused).
    forms::Frame BoxAggiuntivi{BoxCal};
    forms::ControlArray<forms::Label> LabAggiuntivi{BoxAggiuntivi, 35};
    forms::ControlArray<forms::Label> DuePuntiAgg{BoxAggiuntivi, 35};
    forms::ControlArray<forms::TextBox> DatoAgg{BoxAggiuntivi, 35};
    forms::ControlArray<forms::Label> UmiAgg{BoxAggiuntivi, 35};
    forms::CommandButton TastoOKA{BoxAggiuntivi};
    forms::CommandButton TastoAnnullaA{BoxAggiuntivi};

    void Form_Load();
    void Form_Resize();
    void Esci_Click();
    void Rileggi_Click();
    void MemErrori_Click();
    void Cancella_Click();
    void cmdBloccoDiagnosi_Click();
    void cmdExportCSV_Click();
    void MappaErrori_RowColChange();
    void MappaErrori_SelChange();

    // The fault list of a 0x58 reply into the grid (list read, code 700).
    void MostroElenco(int n);
    // The keys and frames after a list read.
    void DopoElenco();
    // The grid back to its heading row, the texts and the count emptied.
    void SvuotoErrori();
    // The text boxes of the fault shown.
    void MostroTestiErrore(const QString& contesto, const QString& guida);
    // cmdBloccoDiagnosi by its rule: no unsaved diagnosis, a fault count known.
    void AbilitoBloccoDiagnosi();

    // Calibration panel.
    void Calibrazione_Click();
    void CalibraErrori_ItemCheck(int32_t riga);
    void AbilitoDisabilito_Click(int16_t indice);
    void TastoOK1_Click();
    bool ControlloDati(QString& dettaglio);
    // A sub-panel opens over the list: the list and its keys locked, OK hidden.
    void BloccoPannelloCalibrazione();
    // A sub-panel closed: the list and its keys back, the list focused.
    void SbloccoPannelloCalibrazione();

    // Device detail panel.
    void Avanzate_Click();
    void DatiDia_GotFocus(int16_t indice);
    void DatiDia_KeyPress(int16_t indice, int16_t& tasto);
    void DatiDia_LostFocus(int16_t indice);
    void TastoOK_Click();
    void TastoAnnulla_Click();

    // Additional parameters panel.
    void PAggiuntivi_Click();
    void DatoAgg_GotFocus(int16_t indice);
    void DatoAgg_KeyPress(int16_t indice, int16_t& tasto);
    void DatoAgg_LostFocus(int16_t indice);
    void TastoOKA_Click();
    void TastoAnnullaA_Click();

private:
    void costruisco();
    void collegoEventi();
    // Each panel's design, wiring and captions (at Load), in its own file.
    void costruiscoPannelloCalibrazione();
    void collegoPannelloCalibrazione();
    void testiPannelloCalibrazione();
    void abilitoPannelloCalibrazione(bool stato);
    void costruiscoPannelloDettaglio();
    void collegoPannelloDettaglio();
    void testiPannelloDettaglio();
    void costruiscoPannelloAggiuntivi();
    void collegoPannelloAggiuntivi();
    void testiPannelloAggiuntivi();
    bool lasciata_ = false;
};

// The loaded page, or nullptr.
Diagnostica* PaginaDiagnosi();
// Calibrazione's rule: the code table built, no edition or ECU lock against it.
bool CalibrazioneAbilitabile();
void MostroDiagnostica();
// Its row of the reply time-out.
void TimeOutDiagnostica(ContestoTimeOut& contesto);
// The handler of the 0x58 reply (fault list), for codes 700 and 704.
void DecodificoElencoErrori(const Risposta& risposta);
// The handlers of the 0x57 reply (a fault's status and freeze frame, codes
// 701 and 703) and of the 0x54 reply (the faults cleared, codes 702 and 704).
void RicevoStatoErrore(const Risposta& risposta);
void RicevoCancellazioneErrori(const Risposta& risposta);

}  // namespace cadrix
