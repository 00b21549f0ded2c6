// The transients and releases page: return to idle and cut-off changeover,
// cold strategies, transients, the open-loop strategy with its lambda chart
// and the ignition-advance variator, one tab each, with the live values, the
// injection-time and lambda charts and the petrol/gas switch below the tabs.
#pragma once
#include "platform/forms/Chart.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Grid.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TabControl.h"
#include "platform/forms/TextBox.h"

#include <QString>
#include <cstdint>
#include <span>
#include <functional>

namespace cadrix {

class Risposta;
struct RecordParametroLimiti;

inline constexpr int16_t kTabRitorno = 0;
inline constexpr int16_t kTabFreddo = 1;
inline constexpr int16_t kTabTransitori = 2;
inline constexpr int16_t kTabOL = 3;
inline constexpr int16_t kTabAnticipi = 4;

class TranRil : public forms::Form {
public:
    TranRil();
    ~TranRil() override;

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Label> LabDatoTR{*this, 2};
    forms::ControlArray<forms::Label> DatoM{*this, 2};
    forms::TabControl Cartelle{*this, 5};
    forms::Chart GraficoTON{*this};
    forms::Chart Grafico{*this};
    forms::TextBox SegnaLambda{*this};
    forms::Image Commutatore{*this};
    forms::CommandButton SalvaConf{*this};
    forms::CommandButton Ripristina{*this};
    forms::CommandButton Esci{*this};

    // Page-wide arrays, each element placed in its tab (see the constructor).
    forms::ControlArray<forms::Label> DatoA5{Cartelle.Scheda(kTabRitorno), 22};
    forms::ControlArray<forms::Label> MisComm{Cartelle.Scheda(kTabRitorno), 9};
    forms::ControlArray<forms::Label> TempH2O{Cartelle.Scheda(kTabFreddo), 2};
    forms::ControlArray<forms::Label> LabPerc{Cartelle.Scheda(kTabRitorno), 16};

    // ---- Tab 0, return to idle and cut-off changeover ----
    forms::Frame BoxRM{Cartelle.Scheda(kTabRitorno)};
    forms::Frame BOXMC{Cartelle.Scheda(kTabRitorno)};
    forms::Frame BoxSmag{Cartelle.Scheda(kTabRitorno)};
    forms::Frame AltroCO{Cartelle.Scheda(kTabRitorno)};
    forms::CommandButton AvanzateCO{Cartelle.Scheda(kTabRitorno)};
    forms::CommandButton AnnullaAltroCo{AltroCO};
    forms::ControlArray<forms::TextBox> DatoRComm{Cartelle.Scheda(kTabRitorno), 8};
    forms::ControlArray<forms::Label> LabComm{Cartelle.Scheda(kTabRitorno), 15};
    forms::HScrollBar X_Film_Tipin_CO{Cartelle.Scheda(kTabRitorno)};
    forms::HScrollBar Tau_Film_Tipin_CO{AltroCO};
    forms::ControlArray<forms::TextBox> DatoRC{AltroCO, 2};
    forms::ControlArray<forms::Shape> Cilindro{Cartelle.Scheda(kTabRitorno), 8};
    forms::ControlArray<forms::Label> LabCil{Cartelle.Scheda(kTabRitorno), 8};

    // ---- Tab 1, cold strategies ----
    forms::Frame Parametri{Cartelle.Scheda(kTabFreddo)};
    forms::ControlArray<forms::Label> LabFreddo{Parametri, 5};
    forms::ControlArray<forms::Label> LabDatiFreddo{Cartelle.Scheda(kTabFreddo), 2};
    forms::ControlArray<forms::Label> MisFreddo{Parametri, 5};
    forms::ControlArray<forms::TextBox> DatoFreddo{Parametri, 3};
    forms::HScrollBar X_Film_TipIN{Parametri};
    forms::HScrollBar X_Film_TipOUT{Parametri};
    forms::ControlArray<forms::TextBox> DatoF{Parametri, 2};
    // The unit of DatoF, percent as on the transients tab.
    forms::ControlArray<forms::Label> MisF{Parametri, 2};
    forms::Label DatoSmagr{Cartelle.Scheda(kTabFreddo)};
    forms::ControlArray<forms::Label> LabPercF{Parametri, 4};

    // ---- Tab 2, transients and releases ----
    forms::Frame TransAltro{Cartelle.Scheda(kTabTransitori)};
    forms::HScrollBar X_Film_MAP_Tra{Cartelle.Scheda(kTabTransitori)};
    forms::HScrollBar Tau_Film_MAP_Tra{TransAltro};
    forms::HScrollBar X_Film_MAP_Ril{Cartelle.Scheda(kTabTransitori)};
    forms::HScrollBar Tau_Film_MAP_Ril{TransAltro};
    forms::HScrollBar PercWinDP{TransAltro};
    forms::HScrollBar DelayGasInj{TransAltro};
    forms::CommandButton AvanzateTra{Cartelle.Scheda(kTabTransitori)};
    forms::CommandButton AnnullaAltro{TransAltro};
    forms::ControlArray<forms::TextBox> DatoTR{Cartelle.Scheda(kTabTransitori), 7};
    forms::ControlArray<forms::Label> LabtrM{Cartelle.Scheda(kTabTransitori), 8};
    forms::ControlArray<forms::Label> MistrM{Cartelle.Scheda(kTabTransitori), 8};
    forms::ControlArray<forms::OptionButton> TipoTrans{Cartelle.Scheda(kTabTransitori), 2};

    // ---- Tab 3, open-loop strategy ----
    forms::CheckBox AbilStrOL{Cartelle.Scheda(kTabOL)};
    forms::ControlArray<forms::Label> LabOL{Cartelle.Scheda(kTabOL), 13};
    forms::CommandButton HideParametri{Cartelle.Scheda(kTabOL)};
    forms::CommandButton VisParametri{Cartelle.Scheda(kTabOL)};
    forms::CheckBox AbilTAria{Cartelle.Scheda(kTabOL)};
    forms::Label SegnalaTAria{Cartelle.Scheda(kTabOL)};
    forms::TextBox txtMapMinOl{Cartelle.Scheda(kTabOL)};
    forms::CheckBox chkMapMinOL{Cartelle.Scheda(kTabOL)};
    forms::Label lblMapMinOL{Cartelle.Scheda(kTabOL)};
    forms::Grid ParamOL{Cartelle.Scheda(kTabOL)};
    forms::TextBox ParametroOL{Cartelle.Scheda(kTabOL)};
    forms::Label FrecciaOL{Cartelle.Scheda(kTabOL)};
    forms::ControlArray<forms::Label> MisOL{Cartelle.Scheda(kTabOL), 9};
    forms::ControlArray<forms::TextBox> DatoOL{Cartelle.Scheda(kTabOL), 1};
    forms::ControlArray<forms::CommandButton> AddPerc{Cartelle.Scheda(kTabOL), 4};
    forms::CommandButton CancellaGraf{Cartelle.Scheda(kTabOL)};
    forms::Chart GraficoLambda{Cartelle.Scheda(kTabOL)};
    forms::Label Segnalazione1{Cartelle.Scheda(kTabOL)};
    forms::PictureBox PicLabel{Cartelle.Scheda(kTabOL)};

    // ---- Tab 4, ignition-advance variator ----
    forms::Frame VarEsterno{Cartelle.Scheda(kTabAnticipi)};
    forms::Frame VarInterno{Cartelle.Scheda(kTabAnticipi)};
    forms::ControlArray<forms::TextBox> DatoAnticipi{VarEsterno, 2};
    forms::ControlArray<forms::Label> LabAnticipi{Cartelle.Scheda(kTabAnticipi), 14};
    forms::ControlArray<forms::Label> MisAnticipi{Cartelle.Scheda(kTabAnticipi), 8};
    forms::Shape CmdVariatore{VarEsterno};
    forms::CheckBox AttivaVar{VarInterno};
    forms::CheckBox TipoMappa{VarInterno};
    forms::Grid VettoreGiri{VarInterno};
    forms::Grid VettoreMAP{VarInterno};
    forms::Grid TabAnticipi{VarInterno};
    forms::TextBox ModifGiri{VarInterno};
    forms::TextBox ModifMAP{VarInterno};
    forms::TextBox ModifAnt{VarInterno};
    forms::Line LineaA{VarInterno};
    forms::ControlArray<forms::Label> LabA{VarInterno, 2};

    // ---- Model onto the page ----
    void AggiornoPaginaTranRil();
    // The end of the read sequence: Ripristina enabled, the page refreshed.
    void FineLetture();

    // ---- Live record 0xA3 (the cells already written) ----
    void MostroRecordLive(bool conIndici);

    // ---- Exit and changeover ----
    void Esci_Click();
    static void MandoTuttoTranRil(uint8_t uso);
    void Commutatore_Click();

    // ---- The tabs' checks: the culprit shown (its tab, red where the tab
    // says, the focus on it); true when every value passes ----
    bool ControlloDatiRitorno();
    bool ControlloDatiFreddo();
    bool ControlloDatiTransitori();
    // With `sposto` the failing field is shown and given the focus; without,
    // only named (ScartoCampo, ScartoLimiti).
    bool ControlloDatiOL(bool sposto = true);
    // A grid edit not written: the point out of range named in a box.
    void RifiutoOL();
    bool ControlloDatiAnticipi(bool parametri, bool assi, bool mappa);

    // ---- Tab 0 and tab 2: the advanced frames ----
    void AvanzateCO_Click();
    void AnnullaAltroCo_Click();
    void AvanzateTra_Click();
    void AnnullaAltro_Click();
    void TipoTrans_Click(int16_t indice);

    // ---- Tab 3 ----
    void AbilStrOL_Click();
    void AbilTAria_Click();
    void AddPerc_Click(int16_t indice);
    void HideParametri_Click();
    void VisParametri_Click();
    void TolgoSelezioneCelle();
    void ModificoParametriOL();
    void CancellaGraf_Click();
    // The lambda chart's mouse (plot, X and Y in twips in the chart).
    void GraficoLambda_MouseDown(int16_t plot, float x, float y);
    void GraficoLambda_MouseMove(int16_t plot, float x, float y);
    void GraficoLambda_MouseUp();

    // ---- Tab 4 ----
    void AttivaVar_Click();
    void TipoMappa_Click();
    // An axis editor over grid `g`: its current column (`colonne`) or row
    // opens editor `e`, the index edited in `inModifica`; Enter takes the
    // point, a close writes the axes when the value changed and they hold.
    void CollegoAsse(forms::Grid& g, forms::TextBox& e, bool colonne, int32_t& inModifica,
                     std::span<RecordParametroLimiti> asse);
    void ModificoParametriAnticipi();

    // ---- Saved conditions of a tab ----
    void SalvaCondizione(int16_t scheda);
    void RipristinaCondizione(int16_t scheda);

    int32_t Ridimensionamenti = 0;
    // What the last failed check stopped on: the field's caption and its range.
    QString ScartoCampo;
    QString ScartoLimiti;
    // The back colour of a cell of the curve's grid: red for a value out of range.
    int32_t ColoreCellaOL(int32_t riga, int32_t colonna) const;
    void ColoroCellaOL(int32_t colonna);

private:
    // A check's failure remembered for the exit's message.
    bool Scarto(const QString& campo, const QString& limiti);
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void Layout();
    void CollegoCampi();
    void CollegoRitorno();
    void CollegoFreddo();
    void CollegoTransitori();
    void CollegoOL();
    void CollegoAnticipi();
    void ImpostoGraficoLambda();
    // The advance tab's display rules for the option word (`righe`: the map's
    // row count set from bit 1 too).
    void RegoleVariatore(bool righe);
    // Chart helpers of the open-loop curve.
    std::pair<double, double> PosizioneInValori(int16_t plot, double x, double y) const;
    int32_t CercoPuntoGrafico(int16_t plot, double x, double y) const;
    void VisualizzoCoordinatePunto();
    void NascondoMarcatore();
    void PuntoCurva(int32_t colonna);
    void ImpostoGrafici();
    void FrecciaGiri(double giri);
    void PuntoAnticipi();
    void GraficiTempo(double tempo);
    void PuntiOL();
    bool in_aggiornamento_ = false;
    // The live record paints the map's operating point: the selection is not the user's.
    bool dipingoMappa_ = false;
};

// The open page (nullptr when none).
TranRil* PaginaTranRil();
// Opens the page afresh (calibration function, option 3).
void MostroTranRil();

}  // namespace cadrix
