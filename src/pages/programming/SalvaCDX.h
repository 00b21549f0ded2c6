// The calibration save page (page 21): the working image stored as a
// calibration file pair under USER_MAPS\<fuel>\<make>\<model>\<ECU>, then the
// ECU programmed with exactly the file saved. Opened over the menu (LabMenu
// and OpzMenu hold the opener's request) or as guided steps 6 and 8.
#pragma once
#include "platform/forms/CheckBox.h"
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
#include <functional>

namespace cadrix {

struct CampiArchivio;
struct ContestoTimeOut;

class SalvaCDX : public forms::Form {
public:
    SalvaCDX();
    ~SalvaCDX() override;

    enum class Fase { Attesa, Pronta, Salvata, Programmazione, Fatta };

    forms::Image SfondoFinestre{*this};
    forms::TreeView LMappe{*this};
    forms::ImageList Immagini{32, 32};
    forms::ControlArray<forms::Label> LabSF{*this, 4};
    forms::ControlArray<forms::Label> DuePunti{*this, 4};
    forms::TextBox NomeMarca{*this};
    forms::TextBox NomeModello{*this};
    forms::TextBox NomeCentralina{*this};
    forms::TextBox NomeCdxMod{*this};
    forms::Label LabEste{*this};
    forms::ListBox ListaFXW1{*this};
    forms::Label Segnalazione{*this};
    forms::Label Segnalazione1{*this};
    forms::ProgressBar BarraPercentuale{*this};
    forms::CheckBox CancellaErrori{*this};
    forms::CommandButton SalvaF{*this};
    forms::CommandButton EsciF{*this};
    forms::CommandButton Esci{*this};
    forms::CommandButton NoF{*this};
    forms::CommandButton TastoOK{*this};
    forms::CommandButton AvantiTar{*this};
    forms::CommandButton IndietroTar{*this};
    forms::Timer PossoProg{*this, 200, false};
    forms::Label LabMenu{*this};
    forms::Label OpzMenu{*this};

    // Page state.
    QString CartellaCarburante;   // USER_MAPS\LPG or USER_MAPS\CNG, empty until chosen
    int16_t PosizionePasso = 0;   // guided step at load
    Fase Stato = Fase::Attesa;
    bool RunCompletata = false;   // a programming run ended with the ECU back
    // The names the tree gave (make, model, ECU): taken as they stand.
    QString MarcaAlbero, ModelloAlbero, CentralinaAlbero;

    void Form_Load();
    void Form_Resize();
    void LMappe_NodeClick(int32_t nodo);
    void SalvaF_Click();
    void EsciF_Click();
    void Esci_Click();
    void TastoOK_Click();
    void AvantiTar_Click();
    void IndietroTar_Click();
    void NoF_Click();
    void PossoProg_Timer();
    void SeInvio();
    void RiempioAlberoMappeSalvataggio();
    void ImpostoNomiSalvataggioGuidato(const QString& percorso);

    // Ready again after a failure: SalvaF, EsciF and NoF (menu) or IndietroTar (guided).
    void TornoPronta();
    void MostroBarra(bool mostra);
    // Buttons at the end of a run (link back): guided and menu forms.
    void TastiGuidati();
    void TastiMenu();
    // The ECU answered the status poll.
    void StatoCentralina();

private:
    CampiArchivio Campi();
    bool Guidato() const;
    bool SecondoSalvataggio() const;
    void Mostro(forms::CommandButton& b, bool si);
    void FineSenzaProgrammazione();
    void FuocoNome();
    // The guided run left on a yes to its question: `lascio`, the temporary
    // files deleted, guided mode off, the page closed; on a no the page and
    // EsciF enabled again.
    void ChiedoUscitaGuidata(const std::function<void()>& lascio);
};

// The open page, nullptr when it is not loaded.
SalvaCDX* PaginaSalvaCDX();
// Merges the calibration file (without its S8 lines, then its last S8 line)
// with the S1 lines of the software file into CartellaApplicazione\MAP_VAR.tmp
// and returns that path; a missing input or a failed read leaves no file.
QString UniscoSoftwareTaratura(const QString& taratura, const QString& software);
// Row of the reply time-out for page 21.
void TimeOutSalvaCDX(ContestoTimeOut& contesto);
// The page's own controls after a refused step of the run (600-699): the
// negative-reply handler has restored the rest and sent the reset.
void RifiutoSalvaCDX(int16_t codice);
// The page's entry: its rows of the download chain, its restore and continuation.
void RegistroSalvaCDX();

// A fresh page over the disabled menu, with its LabMenu and OpzMenu captions.
void MostroSalvaCDX(const QString& labMenu, const QString& opzMenu);
// As a guided step (code 6; code 8 after ImpostoNomiSalvataggioGuidato).
void MostroSalvaCDXPasso();
// A fresh page prepared for the second guided save from the first one's path.
void ImpostoNomiSalvataggioGuidato(const QString& percorso);
// The caption of LabMenu ("" when the page is not loaded).
QString MenuSalvataggio();
// CancellaErrori checked (false when the page is not loaded).
bool SalvataggioCancellaErrori();
// Esci enabled.
void AbilitoEsciSalvataggio();

}  // namespace cadrix
