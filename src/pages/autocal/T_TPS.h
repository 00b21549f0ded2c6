// The automatic gas-calibration page: the live engine values, the chart and
// cylinder view of a run, its messages and prompts, the advanced panel with
// the run's settings and results, and the exits with their writes.
#pragma once
#include "platform/forms/Chart.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Slider.h"
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

class Risposta;

// The chart's traces: MAP 1 (+1, +2 its levels), lambda 5, petrol time 6
// (+1, +2 its levels), gas time 10.
namespace traccia {
inline constexpr int MAP = 1;
inline constexpr int Lambda = 5;
inline constexpr int Benzina = 6;
inline constexpr int Gas = 10;
}  // namespace traccia

class T_TPS : public forms::Form {
public:
    T_TPS();
    ~T_TPS() override;

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Label> LabDati{*this, 6};
    forms::ControlArray<forms::Label> DatiTPS{*this, 6};
    forms::ControlArray<forms::Label> MisAuto{*this, 2};

    forms::Frame BoxCal{*this};
    forms::Chart GraficoTPS{BoxCal};
    forms::Label Msg_TPS{BoxCal};
    forms::Label Informo{BoxCal};
    forms::CommandButton IniTarTPS{BoxCal};
    forms::CommandButton AnnullaTPS{BoxCal};
    forms::CommandButton OkProseguo{BoxCal};
    forms::CommandButton Avanzate{BoxCal};
    forms::Frame BoxIniettori{BoxCal};
    forms::Label LabErrore{BoxIniettori};      // LabDati(6)
    forms::Label DatoErrore{BoxIniettori};     // DatiTPS(6)
    forms::Label LabIniettori{BoxIniettori};   // LabDati(7)
    forms::ControlArray<forms::Shape> Cilindro{BoxIniettori, 8};
    forms::ControlArray<forms::Label> LabCil{BoxIniettori, 8};
    forms::Frame Box3A{BoxCal};
    forms::Shape TreAccelerate{Box3A};
    forms::Label Lab3Accelerate{Box3A};
    forms::Frame Boxdebug{BoxCal};
    forms::ControlArray<forms::Label> LabDebug{Boxdebug, 10};
    forms::ControlArray<forms::Label> DatoDebug{Boxdebug, 10};

    forms::Frame BoxMolt{*this};
    forms::ControlArray<forms::Label> DatoTT2{BoxMolt, 5};
    forms::ControlArray<forms::ProgressBar> BarraTT2{BoxMolt, 2};
    forms::ControlArray<forms::TextBox> TT2Color{BoxMolt, 2};
    forms::ControlArray<forms::Label> DatoCalMappa{BoxMolt, 4};
    forms::Label DatoCalTON{BoxMolt};
    forms::Label DatoCalMAP{BoxMolt};
    forms::ControlArray<forms::TextBox> DatoCal{BoxMolt, 3};
    forms::Slider ErrMax{BoxMolt};
    forms::Slider CorrezIniziale{BoxMolt};
    forms::Slider PercErr{BoxMolt};
    forms::Label DatoErrMax{BoxMolt};
    forms::Label PortataIni{BoxMolt};
    forms::Label LabPerc{BoxMolt};
    forms::ControlArray<forms::Label> LabCal{BoxMolt, 6};
    forms::ControlArray<forms::Label> LabTT{BoxMolt, 20};
    forms::CommandButton OKErr{BoxMolt};
    forms::CommandButton AnnullaErr{BoxMolt};

    forms::Frame BoxMAP{*this};
    forms::Label SegnalazioneMAP{BoxMAP};
    forms::CommandButton TastoOKMAP{BoxMAP};
    forms::CommandButton TastoAnnullaMAP{BoxMAP};

    forms::Label StatoScrittura{*this};  // a write the ECU may not hold
    forms::CommandButton Esci{*this};
    forms::CommandButton EsciTar{*this};
    forms::CommandButton AvantiTar{*this};
    forms::CommandButton IndietroTar{*this};

    int16_t PosizionePasso = 0;

    // ---- Model and views ----
    void AggiornoPaginaTPS();
    void DisegnoGraficoTPS();
    void VisualizzoDatiCilindri(bool visibile);
    // The end of a run: the cylinder view with the last error found.
    void MostroErroreFinale();
    // The reference levels of a run on the chart.
    void DisegnoSoglie(double mapRitorno, double mapPicco, double tonRitorno, double tonPicco);
    // The live records of the page.
    void MostroRecordA8();
    void MostroRecordA9();
    void AggiungoPuntiGrafico();
    void MostroMessaggio(const QString& chiave, const QString& seconda = {});

    // ---- Buttons ----
    void IniTarTPS_Click();
    void AnnullaTPS_Click();
    void TastoOKMAP_Click();
    void OkProseguo_Click();
    void Avanzate_Click();
    void OKErr_Click();
    void AnnullaErr_Click();
    void Esci_Click();
    void EsciTar_Click();
    void AvantiTar_Click();
    void IndietroTar_Click();
    // The exit writes under 292: 0xCC then 0xD0, current values or as read.
    void ScrivoUscita(bool correnti);
    // A refused or lost exit write: the ECU may not hold the page's values.
    void SegnaloUscitaNonScritta();
    // The same said on the page alone (the exit's end says the rest).
    void MostroUscitaNonScritta();
    // The restore writes of a run refused or lost: said on the page and the status line.
    void SegnaloRipristinoNonScritto();
    // The restore writes of a stopped run all acknowledged: the wait for them,
    // where the page still says it, becomes "put back as it was".
    void SegnaloRipristinoScritto();

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void DatoCal_KeyPress(forms::TextBox& box, int16_t& tasto);
    void DatoCal_LostFocus(int16_t i);
    void Impostazione_Change(int16_t i);
    std::array<double, 3> copie_{};
};

// The open page (nullptr when none).
T_TPS* PaginaT_TPS();
// Opens the page afresh (tuning function option 1, guided step 7).
void MostroT_TPS();
// The page's live records 0xA8 / 0xA9: the cells, the views, the run's step.
// False on a failed read or step (the frame's trap).
bool RecordLiveT_TPS(const Risposta& risposta);

}  // namespace cadrix
