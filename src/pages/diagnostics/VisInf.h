// The ECU information page (page 22): the fitted ECU's codes, dates and
// counters, kept current by the identification polling and repainted once a
// second; the counter resets, and the ECU's EOBD link switched off while its
// notice frame is shown. Leaving writes back the OBD link bytes it read.
#pragma once
#include "link/Registro.h"
#include "link/Risposta.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"

#include <QString>
#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;


class VisInf : public forms::Form {
public:
    static constexpr int16_t kRighe = 19;

    VisInf();
    ~VisInf() override;

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Label> LabInfC{*this, kRighe};
    forms::ControlArray<forms::Label> InfVis{*this, kRighe};
    forms::ControlArray<forms::Label> NumVis{*this, 7};
    forms::Label VerBeta{*this};
    forms::Label lblVersioneTaratura{*this};
    forms::Label lblBetaCarQvr{*this};
    forms::Label lblBetaSWQvr{*this};
    forms::Label LblMicro{*this};
    forms::CommandButton CancellaContatori{*this};
    forms::CommandButton CancellaContatoriF{*this};
    forms::CommandButton TastoCOMOBD{*this};
    forms::CommandButton TastoOK{*this};
    forms::Frame DisabCOMOBD{*this};
    forms::Label SegnaloDisab{DisabCOMOBD};
    forms::CommandButton TastoAnnulla{DisabCOMOBD};
    forms::Timer AggInfC{*this, 1000, false};
    forms::Timer CancelloContatori{*this, 50, false};

    void Form_Load();
    void Form_Resize();
    void AggInfC_Timer();
    void CancelloContatori_Timer();
    void CancellaContatori_Click();
    void CancellaContatoriF_Click();
    void TastoCOMOBD_Click();
    void TastoAnnulla_Click();
    void TastoOK_Click();

    // The OBD link bytes read (code 1201): the EOBD switch-off possible.
    void ConfigurazioneLetta();

private:
    void costruisco();
    void collegoEventi();
    void righe();
    bool confermoAzzeramento(const char* domanda);
    bool lasciata_ = false;
};

// The loaded page, or nullptr.
VisInf* PaginaVisInf();

// The page's entry: opener, time-out row, codes 1200-1250 with their write
// acknowledgements and refusals, its handler of the OBD link read 0xE0.
VoceFinestra VoceVisInf();

// Record 16 of a working image in records of 8 characters: its integer text's
// last two characters, "" when the file is missing or the record is not an integer.
QString LeggoVersioneTaratura(const QString& percorso);

// The rows' texts and back colours from the identification (row n of InfVis,
// the extra labels by name), as the page's repaint writes them.
struct RigheInformazioni {
    QString Testo[VisInf::kRighe];
    bool Mancante[VisInf::kRighe] = {};
    QString Num[7];
    QString Beta, BetaCar, BetaSW, Micro;
    bool Variatore = false;  // rows 17 and 18 shown
};
RigheInformazioni CalcoloRigheInformazioni();

}  // namespace cadrix
