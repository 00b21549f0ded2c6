// The OBD set-up page (page 18): the ECU's OBD link type (written at once),
// MEMORY 6 and the polled PIDs (written on exit, with the link type).
#pragma once
#include "calibration/ImmagineMappa.h"
#include "pages/obd/Registrazione.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/OptionButton.h"
#include "pages/guided/tasti/TastiGuidati.h"

namespace cadrix {

class Risposta;
struct ContestoTimeOut;
enum class EsitoRiga;

class T_ParOBD : public forms::Form {
public:
    T_ParOBD();
    ~T_ParOBD() override;

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxParOBD{*this};
    forms::ComboBox ComImpostata{BoxParOBD, forms::vbComboDropdownList};
    forms::Label ComTrovata{BoxParOBD};
    forms::ListBox ElencoPIDRichiesti{BoxParOBD};
    forms::ListBox ElencoPIDDefault{BoxParOBD};
    forms::CommandButton AbilDefault{BoxParOBD};
    forms::ControlArray<forms::Label> LabOBD{BoxParOBD, 4};
    forms::Frame BoxM6{*this};
    forms::CheckBox AbilM6{BoxM6};
    forms::Frame BoxAbil{BoxM6};
    forms::ControlArray<forms::OptionButton> QuandoAbil{BoxAbil, 2};
    // Esci from the menu; IndietroTar, EsciTar and AvantiTar in the guided session.
    TastiGuidati Tasti{*this, QString::fromLatin1(kFinestraT_ParOBD)};
    forms::CommandButton& Esci = Tasti.Esci;
    forms::CommandButton& IndietroTar = Tasti.IndietroTar;
    forms::CommandButton& EsciTar = Tasti.EsciTar;
    forms::CommandButton& AvantiTar = Tasti.AvantiTar;
    forms::Label Segnalazione{*this};

    // The controls in line with the OBD state (link type, lists, MEMORY 6).
    void AggiornoPaginaParOBD();
    void ComImpostata_Click();
    void AbilM6_Click();
    void QuandoAbil_Click(int16_t indice);
    void AbilDefault_Click();
    void Esci_Click();
    // The polled list for the exit write, PID 0x01 added with MEMORY 6.
    void AggiungoPID01();
    bool ControlloDati_EOBD();
    // The intake air temperature polled over a working link while the
    // open-loop strategy does not yet correct by it.
    bool StatoTAria();

private:
    void Form_Load();
    void Form_Resize();
};

T_ParOBD* PaginaParOBD();
void MostroT_ParOBD();

// The values differ from the stored ones.
bool ControlloCambiamentiOBD();
// Changes held for the exit (the values changed or the defaults applied): a
// new link does not read the page again over them.
bool ModificheParOBD();
// The page's records of the working image into the OBD state, and back (an
// image that cannot be written whole leaves the values as read as they were).
void CaricoParametriOBD(const QString& percorso);
EsitoSalvataggio SalvoParametriOBD(const QString& percorso, bool ariaOBD);

// The page's OBD replies, acknowledgements, refusal and time-out.
bool RispostaParOBD(const Risposta& risposta);
EsitoRiga ConfermaParOBD(uint8_t lid, int16_t codice);
// A final refusal: the lists emptied and unread, the boxes disabled.
void RifiutoParOBD(int16_t codice);
void TimeOutParOBD(ContestoTimeOut& contesto);

}  // namespace cadrix
