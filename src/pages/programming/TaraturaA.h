// The programming page (page 20): a calibration from the archive sent to the
// ECU, with software (and, for family VLA, variator software) when asked, and
// the loader update. Buttons only set CosaFare; the 150 ms timer CosaFaccio
// checks the request and starts the chain while no request is in flight.
#pragma once
#include "pages/programming/SRecord.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FileListBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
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

struct ContestoTimeOut;

class TaraturaA : public forms::Form {
public:
    TaraturaA();
    ~TaraturaA() override;

    // The software files that suit calibration `nome` (relative to the
    // program folder) into ElencoSW; the first of them, "" when none.
    QString LeggoNomeSoftware(const QString& nome);
    // `nomeSoftware` into the identification record of calibration `nome`
    // and into the raw image copy beside it.
    void CorreggoFXWMXJ(const QString& nome, const QString& nomeSoftware);
    // Refills LMappe; `indice` gets the node of `percorso` (-1 none).
    void RiempioAlberoMappeTaratura(const QString& percorso, int32_t& indice);

    // Page state.
    int16_t CosaFare = -1;          // -1 none, 1 programming, 10 loader update, 99 closing
    QString CartellaSelezionata;    // chosen leaf folder, relative to the program folder
    QString RadiceSelezionata;      // its first component, upper case
    QString CodiceHardwareProdotti; // the ECU's hardware code for the products INI

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Frame> BoxProg{*this, 2};
    forms::TreeView LMappe{BoxProg[0]};
    forms::Label lblMappature{BoxProg[0]};
    forms::FileListBox ListaFXW{BoxProg[0]};
    forms::TextBox NomeFXW{BoxProg[0]};
    forms::CheckBox P_Software{BoxProg[0]};
    forms::CheckBox ProgCentralina{BoxProg[0]};
    forms::TextBox NomeFXWSw{BoxProg[0]};
    forms::ListBox ElencoSW{BoxProg[0]};
    forms::ControlArray<forms::Label> Versione{BoxProg[0], 3};
    forms::CommandButton Avanzate{BoxProg[0]};
    forms::ComboBox cmbSWVariatore{BoxProg[0], forms::vbComboDropdownList};
    forms::CheckBox chkSwVariatore{BoxProg[0]};
    forms::CommandButton Programma{BoxProg[0]};
    forms::CommandButton AggCaricatore{*this};
    forms::Label SegnalazioneCar{BoxProg[1]};
    forms::CommandButton ProgrammaC{BoxProg[1]};
    forms::CommandButton AnnullaCar{BoxProg[1]};
    forms::ListBox CosaProgrammo{BoxProg[1]};
    forms::FileListBox ElencoCaricatori{BoxProg[1]};
    forms::Label Segnalazione1{*this};
    forms::ProgressBar BarraPercentuale{*this};
    forms::CommandButton Esci{*this};
    forms::Timer CosaFaccio{*this, 150, false};
    forms::ImageList Immagini{32, 32};

    // Event bodies (also for the tests).
    void Form_Load();
    void Form_Resize();
    void LMappe_NodeClick(int32_t nodo);
    void ListaFXW_DblClick();
    void ProgCentralina_Click();
    void Avanzate_Click();
    void ElencoSW_DblClick();
    void ElencoSW_LostFocus();
    void Programma_Click();
    void AggCaricatore_Click();
    void ProgrammaC_Click();
    void AnnullaCar_Click();
    void Esci_Click();
    void CosaFaccio_Timer();

    // The progress bar shown and enabled, or reset to 0, disabled and hidden.
    void MostroBarra(bool mostra);

private:
    bool RichiestoSoftwareVariatore() const;
    void AggiornoElencoVariatore();
    void MostroVersione(const QString& fileSoftware);
    void ProgrammazioneRichiesta();
    void AggiornamentoCaricatore();
    bool ControlloRichiesta(bool variatore, const QString& voceVariatore, QString& identificazione);
    bool ControlloRighe(const QString& file, bool hex, bool inviato, bool variatore,
                        const AreaProgrammazione& area = {});
    void Rifiuto(const QString& testo, bool bip = true);
    void ImpostoCodiceHardwareProdotti();
};

// The open page, nullptr when it is not loaded.
TaraturaA* PaginaTaraturaA();
// Opens a fresh page over the main window (the caller unloads the menu).
void MostroTaraturaA();
// Its row of the reply time-out (page 20).
void TimeOutTaraturaA(ContestoTimeOut& contesto);
// The page's entry: its rows of the download chain, its restore and continuation.
void RegistroTaraturaA();
// The loader update ended: ProgrammaC disabled and hidden, focus to AnnullaCar.
void FineAggiornamentoCaricatore();
// Focus to Esci (the ECU back after programming).
void FuocoEsciTaraturaA();

// The hardware code as the products INI and the compatibility test take it:
// "DH393002" for a blank (0xFF) field.
QString CodiceHardwareProdotto();

}  // namespace cadrix
