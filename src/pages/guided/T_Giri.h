// The RPM-signal page (page 13): the signal source, sequential or semi-
// sequential injection and the injection crossing, the live engine speed,
// injection times and firing order, the automatic RPM-signal calibration,
// the signal parameters and the variator software. Everything it edits is
// block 0xC8, read on opening and written back whole after every change.
#pragma once
#include "pages/guided/Registrazione.h"
#include "pages/guided/tasti/TastiGuidati.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"

#include <array>
#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

inline constexpr int16_t kTaraturaGiri = 6;  // TaraturaInCorso while the result panel is shown

class T_Giri : public forms::Form {
public:
    T_Giri();
    ~T_Giri() override;

    // One control per panel, indexed as the page numbers them.
    template <class T, size_t N>
    struct Serie {
        std::array<T*, N> p;
        T& operator[](int16_t i) { return *p.at(size_t(i)); }
    };

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxGiri{*this};
    forms::ControlArray<forms::Label> LTarGiri{BoxGiri, 2};
    forms::ControlArray<forms::Label> LabTarGiri{BoxGiri, 10};
    forms::ControlArray<forms::Label> DatiTarGiri{BoxGiri, 10};
    forms::Frame BoxAbil{BoxGiri};
    forms::ControlArray<forms::OptionButton> AbilSensGiri{BoxAbil, 3};
    forms::CheckBox AbilDiagnosi{BoxGiri};
    forms::Frame BoxIniezione{BoxGiri};
    forms::ControlArray<forms::OptionButton> CadrixSemi{BoxIniezione, 2};
    forms::CheckBox IncrocioInj{BoxGiri};
    forms::Label Sequenza{BoxGiri};
    forms::CommandButton Avanzate{BoxGiri};
    forms::Label Segnalazione{BoxGiri};

    forms::Frame BoxTaratura{BoxGiri};
    forms::ControlArray<forms::Frame> BoxTGiri{BoxTaratura, 3};
    // Panel 0: the count being measured.
    forms::Label MsgGiri{BoxTGiri[0]};
    forms::Label SegnalazioneGiri0{BoxTGiri[0]};
    forms::CommandButton TastoOKGiri0{BoxTGiri[0]};
    forms::CommandButton TastoEsciGiri0{BoxTGiri[0]};
    // Panel 1: the count and the recognised type.
    forms::ControlArray<forms::Label> LabTGiri{BoxTGiri[1], 3};
    forms::Label GiriUC{BoxTGiri[1]};
    forms::Label TipoSRPM{BoxTGiri[1]};
    forms::Label Msg_Giri{BoxTGiri[1]};
    forms::Label SegnalazioneGiri1{BoxTGiri[1]};
    forms::CommandButton TastoOKGiri1{BoxTGiri[1]};
    forms::CommandButton TastoEsciGiri1{BoxTGiri[1]};
    forms::CommandButton TastoManualeGiri{BoxTGiri[1]};
    // Panel 2: the signal parameters.
    forms::ControlArray<forms::Label> LParGiri{BoxTGiri[2], 11};
    forms::ControlArray<forms::Label> MisGiri{BoxTGiri[2], 8};
    forms::ComboBox TipoSegnaleGiri{BoxTGiri[2], forms::vbComboDropdownList};
    forms::ComboBox cmbConfFonica{BoxTGiri[2], forms::vbComboDropdownList};
    forms::ComboBox cmbSWVariatore{BoxTGiri[2], forms::vbComboDropdownList};
    forms::Label lblVerEcuQvr{BoxTGiri[2]};
    forms::ControlArray<forms::TextBox> DatiTarRPM{BoxTGiri[2], 8};
    forms::ComboBox PercSafTON{BoxTGiri[2], forms::vbComboDropdownList};
    forms::ComboBox PercWinDP{BoxTGiri[2], forms::vbComboDropdownList};
    forms::ComboBox PercWinTON{BoxTGiri[2], forms::vbComboDropdownList};
    forms::ControlArray<forms::CommandButton> TastoTarGiri{BoxTGiri[2], 1};
    forms::CommandButton TastoOKGiri2{BoxTGiri[2]};
    forms::CommandButton TastoEsciGiri2{BoxTGiri[2]};

    Serie<forms::CommandButton, 3> TastoOKGiri{{&TastoOKGiri0, &TastoOKGiri1, &TastoOKGiri2}};
    Serie<forms::CommandButton, 3> TastoEsciGiri{{&TastoEsciGiri0, &TastoEsciGiri1, &TastoEsciGiri2}};
    Serie<forms::Label, 2> SegnalazioneGiri{{&SegnalazioneGiri0, &SegnalazioneGiri1}};

    // Hidden: the pulse ranges of the listed signal types.
    forms::ComboBox MinImpulsi{*this, forms::vbComboDropdownList};
    forms::ComboBox MaxImpulsi{*this, forms::vbComboDropdownList};
    forms::Timer AttesaCalGiri{*this, 5000, false};

    TastiGuidati Tasti{*this, QString::fromLatin1(kFinestraT_Giri)};
    forms::CommandButton& Esci = Tasti.Esci;
    forms::CommandButton& AvantiTar = Tasti.AvantiTar;
    forms::CommandButton& IndietroTar = Tasti.IndietroTar;
    forms::CommandButton& EsciTar = Tasti.EsciTar;

    // The recognised type's position in TipoSegnaleGiri (0 none) and its range.
    double TipoSegnaleRilevato = 0;
    std::array<double, 2> LimitiSegnaleRilevato{0, 0};

    // ---- Page ----
    void AggiornoPaginaGiri();
    // The end of the page's read: type lists filled, page refreshed.
    void FineLettura();
    // After every decoded block: outside the guided session an ECU without an
    // RPM input is switched back to no signal.
    void ControlloSegnaleGiri();
    // The live record: engine speed, injection times, firing order; with the
    // result panel shown the count is evaluated.
    void RecordLive(int16_t cilindri, const QString& sequenza, int16_t modo);
    void AbilSensGiri_Click(int16_t indice);
    void ScelgoSorgenteGiri(int16_t indice);
    void CadrixSemi_Click(int16_t indice);
    void IncrocioInj_Click();
    // A write of the page as it is edited (the current values, or with
    // `usoOriginale` 1 the confirmed ones put back).
    void MandoModifica(int16_t codice, uint8_t usoOriginale = 0);
    // A write went out as the page was edited: the ECU may hold what it shows.
    bool ModificaInviata = false;
    bool ControlloDati();
    void Esci_Click();
    // Controls restored after a refused or lost write of the page.
    void RipristinoComandi();

    // ---- Calibration frame and signal parameters ----
    void ImpostoStatoPaginaGiri(int16_t stato);
    void ImpostoCampiSegnaleGiri();
    void ChiudoTaraturaGiri();
    bool PrendoParametriGiri(double configurazione, double sorgente);
    bool ControlloDati_Giri();
    void Avanzate_Click();
    void TastoTarGiri_Click(int16_t indice);
    void AttesaCalGiri_Timer();
    void TastoOKGiri_Click(int16_t indice);
    void TastoEsciGiri_Click(int16_t indice);
    void MostroRisultato();
    void TipoSegnaleGiri_Click();
    void cmbConfFonica_Click();
    void DatiTarRPM_GotFocus(int16_t indice);
    void DatiTarRPM_KeyPress(int16_t indice, int16_t& tasto);
    void DatiTarRPM_LostFocus(int16_t indice);

    // ---- Variator software ----
    void SelezionaSwVariatore();
    void cmbSWVariatore_Click();

private:
    void Form_Load();
    void Form_Resize();
    void costruisco();
    void costruiscoTaratura();
    void testi();
    // The three lists show the model's values.
    // The lists from the model; with no equal entry a selection stays, but
    // after the block read the window list falls to its first entry.
    void selezionoListe(bool letturaBlocco = false);
    void seleziono(forms::OptionButton& o, bool valore);
};

// The open page (nullptr when none).
T_Giri* PaginaT_Giri();
// Opens the page afresh (calibration function, option 6; guided step 3).
void MostroT_Giri();
// Its row of the reply time-out.
void TimeOutT_Giri(ContestoTimeOut& contesto);

}  // namespace cadrix
