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
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

inline constexpr uint8_t kIdPaginaDiagnostica = 31;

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

    // The CALIBRAZIONE frame and its panels.
    forms::Frame BoxCal{*this};
    forms::Frame BoxDati{BoxCal};
    forms::Frame BoxAggiuntivi{BoxCal};
    forms::PictureBox PicDis{BoxCal};
    forms::CheckBox AttivaBuzzer{BoxDati};
    forms::CheckBox AttivaRicommutazione{BoxDati};
    forms::CheckBox SpiaCheck{BoxDati};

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

private:
    void costruisco();
    void collegoEventi();
    bool lasciata_ = false;
};

// The loaded page, or nullptr.
Diagnostica* PaginaDiagnosi();
void MostroDiagnostica();
// Its row of the reply time-out.
void TimeOutDiagnostica(ContestoTimeOut& contesto);
// The handler of the 0x58 reply (fault list), for codes 700 and 704.
void DecodificoElencoErrori(const Risposta& risposta);

}  // namespace cadrix
