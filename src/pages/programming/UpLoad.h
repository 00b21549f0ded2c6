// The calibration upload page (page 30): the ECU's calibration memory read
// and stored at once as a calibration file pair in the archive. Its save
// sends 0x3B 0xCE 0x00 (code 900); the acknowledgement starts the memory
// read, and at its end the timer Converto writes the pair.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/TreeView.h"

#include <QString>
#include <cstdint>

namespace cadrix {

struct CampiArchivio;
struct ContestoTimeOut;

class UpLoad : public forms::Form {
public:
    UpLoad();
    ~UpLoad() override;

    forms::Image SfondoFinestre{*this};
    forms::TreeView LMappe{*this};
    forms::ImageList Immagini{32, 32};
    forms::ControlArray<forms::Label> LabSF{*this, 5};
    forms::TextBox NomeMarca{*this};
    forms::TextBox NomeModello{*this};
    forms::TextBox NomeCentralina{*this};
    forms::TextBox NomeCdxMod{*this};
    forms::ListBox ListaFXW1{*this};
    forms::Label LabEste{*this};
    forms::ProgressBar BarraPercentuale{*this};
    forms::Label Segnalazione1{*this};
    forms::CommandButton Salva{*this};
    forms::CommandButton Esci{*this};
    forms::Timer Converto{*this, 200, false};

    QString CartellaCarburante;   // USER_MAPS\LPG or USER_MAPS\CNG, empty until chosen
    QString PercorsoSalvataggio;  // base path of the pair being written
    QString MarcaAlbero, ModelloAlbero, CentralinaAlbero;  // the names the tree gave

    void Form_Load();
    void Form_Resize();
    void IniVariabili();
    void LMappe_NodeClick(int32_t nodo);
    void Salva_Click();
    void Esci_Click();
    void Converto_Timer();
    // The read or its request failed: message, bar hidden, page enabled.
    void LetturaFallita(const QString& causa);  // the read stopped: why, after SEGNALAZIONE1.3

private:
    CampiArchivio Campi();
    void RiempioAlbero(const QString& selezione, int32_t& indice);
};

// The open page, nullptr when it is not loaded.
UpLoad* PaginaUpLoad();
// Row of the reply time-out for page 30.
void TimeOutUpLoad(ContestoTimeOut& contesto);
void RegistroUpLoad();
// The page's calibration read (code 900), started from the acknowledgement of
// its 0x3B 0xCE write: the memory read prepared, its progress bar at 0 of 80,
// enabled and shown, its Segnalazione1 "SEGNALAZIONE1.5" of section UpLoad
// ("Fxx" the calibration-file extension), then the first request framed,
// traced and sent at once with TimeOutReq started.
void AvvioLetturaUpLoad();

}  // namespace cadrix
