// The fine-tuning page: the MARCIA and MINIMO sliders on the gas line, the
// live values and charts, the correctors, the "ALTRO" area with the minimum
// gas time, the easy-tuning area with the working points, the idle
// adjustment area, and the exit with its writes.
#pragma once
#include "link/Stato.h"
#include "platform/forms/Chart.h"
#include "platform/forms/CheckBox.h"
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
#include "platform/forms/Timer.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace cadrix {

// The entry of the page's read sequence that writes its tuning state (3B C0).
inline constexpr int16_t kVoceStatoML = 3;

class Risposta;
namespace system {
class RecordFile;
}

// The working-point chart's traces: petrol 1, gas 2, the marker 3.
namespace tracciaAffinamento {
inline constexpr int Benzina = 1;
inline constexpr int Gas = 2;
inline constexpr int Marcatore = 3;
}  // namespace tracciaAffinamento

// The steps of the idle adjustment. A step that writes moves to the wait
// after it, and the write's acknowledgement moves on by one.
enum class FaseMinimo : int16_t {
    Nessuna = -1,
    Avvio = 1,  // petrol with the calibration flag
    AttesaAvvio = 2,
    MisuraBenzina = 3,
    AttesaLineaBenzina = 4,
    Iniettori = 5,  // every gas injector on, delay 15
    AttesaIniettori = 6,
    PassaggioGas = 7,
    AttesaPassaggioGas = 8,
    InizioCicli = 9,
    CicloGas = 10,
    AttesaCicloGas = 11,
    Stabilita = 12,
    AttesaTOnMinimo = 20,
    ControlloAttraversamento = 21,
    AttesaRettaRuotata = 30,
    Assestamento = 31,
    CicloGasRuotata = 40,
    AttesaCicloGasRuotata = 41,
    StabilitaRuotata = 42,
    AttesaOffset = 50,
    OffsetScritto = 51,
    RipristinoRitardo = 60,
    AttesaRitardo = 61,
    RitornoGas = 62,  // gas without the flag
    AttesaRitornoGas = 63,
    RitornoGasScritto = 64,
    Fine = 100,           // this and above: the end
    FineMAPUguale = 110,  // the petrol measurement's MAP equal to Map0
};
inline constexpr FasiProcedura<FaseMinimo> RegolazioneMinimo{};

class ModiLight : public forms::Form {
public:
    ModiLight();
    ~ModiLight() override;

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Label> Labdc{*this, 6};
    forms::ControlArray<forms::Label> DatoM{*this, 6};
    forms::ControlArray<forms::Label> LabTT{*this, 20};
    forms::Label SegnalazioneStrategie{*this};
    forms::Label Segnalazione{*this};
    forms::Label StatoScrittura{*this};  // a write the ECU may not hold
    forms::ControlArray<forms::Frame> BoxTar{*this, 2};
    forms::Slider ModiQD{BoxTar[0]};
    forms::Slider ModiM{BoxTar[1]};
    forms::Label DatoDC3{BoxTar[0]};  // MINIMO %
    forms::Label DatoDC0{BoxTar[1]};  // MARCIA %
    forms::CommandButton Aff_Minimo{BoxTar[0]};
    forms::CommandButton Aff_Facile{BoxTar[1]};
    forms::Image Commutatore{*this};
    forms::ControlArray<forms::Frame> Correttori{*this, 2};
    forms::ControlArray<forms::Label> LabCorr{*this, 4};
    forms::ControlArray<forms::Label> DatoCorrettore{*this, 4};
    forms::ControlArray<forms::Label> UMisC{*this, 4};
    // The four correctors again, prefixed (NRK edition only).
    forms::Label lblL1{*this};
    forms::Label lblV1{*this};
    forms::Label lblL2{*this};
    forms::Label lblV2{*this};
    forms::Chart GraficoLambda{*this};
    forms::Chart GRAFICOTON{*this};
    forms::CommandButton Avanzate{*this};
    forms::CommandButton Esci{*this};

    // "ALTRO".
    forms::Frame BoxMolt{*this};
    forms::ControlArray<forms::Label> LabB{BoxMolt, 12};
    forms::Label DatoDC1{BoxMolt};  // Q
    forms::Label DatoDC2{BoxMolt};  // not shown
    forms::Label DatoDC4{BoxMolt};  // QDMinGas / 1024
    forms::Label DatoDC5{BoxMolt};  // M
    forms::TextBox DatoTOn{BoxMolt};
    forms::CheckBox MAFPresente{BoxMolt};
    forms::ControlArray<forms::Label> DatoTT2{BoxMolt, 5};
    forms::ControlArray<forms::ProgressBar> BarraTT2{BoxMolt, 2};
    forms::ControlArray<forms::TextBox> TT2Color{BoxMolt, 2};
    forms::CommandButton OKErr{BoxMolt};

    // Easy tuning.
    forms::Frame BoxAffi{*this};
    forms::Chart GraficoAffinamento{BoxAffi};
    forms::Chart GraficoLambdaAff{BoxAffi};
    forms::CommandButton StartAcq{BoxAffi};
    forms::CommandButton StopAcq{BoxAffi};
    forms::CommandButton CancellaG{BoxAffi};
    forms::CommandButton Chiudi{BoxAffi};
    forms::ControlArray<forms::Label> Legenda{BoxAffi, 2};

    // Idle adjustment.
    forms::Frame BoxMinimo{*this};
    forms::Label LabIniettori{BoxMinimo};
    forms::ControlArray<forms::Shape> Cilindro{BoxMinimo, 8};
    forms::ControlArray<forms::Label> LabCil{BoxMinimo, 8};
    forms::Label LabErrore{BoxMinimo};
    forms::Label DatoErrore{BoxMinimo};
    forms::Label SegnalazioneMinimo{BoxMinimo};
    forms::CommandButton TastoStartM{BoxMinimo};
    forms::CommandButton TastoStopM{BoxMinimo};
    forms::CommandButton TastoChiudiM{BoxMinimo};

    // The gas redraw: its first turn after 1 s, then one batch a turn.
    forms::Timer RidisegnoAffi{*this, 1000, false};

    // DatoDC(0) .. DatoDC(5).
    forms::Label& DatoDC(int i);
    // lblL1, lblV1, lblL2, lblV2 in the order of the correctors.
    forms::Label& EtichettaCorrettore(int i);

    bool CursoriAttivi = false;
    // The block as read waits for the link to be written back (left unchanged).
    bool RitornoInAttesa = false;
    QString TestoTOnPrecedente;
    bool RidisegnoDaCapo = false;
    bool RidisegnoInterrotto = false;
    int16_t NumeroFileAffinamento = -1;  // the gas file open for the redraw, -1 closed

    // ---- Model and views ----
    void VisualizzoParametriAffinamento();
    void MostroLinea();            // M, Q, QDMinGas and the minimum time
    void MostroCursori();          // sliders and their captions from the percentages (no write)
    void LimitoCursoreQD();
    void LimitoCursoreM();
    bool ControlloCambiamenti() const;
    void AbilitoBoxTar();
    void RegoloTastiAffinamento();  // the easy-tuning rule (with the supply state)
    void AbilitoCorrettori();
    void MostroRecordA8();
    void MostroRecordA9();
    void MostroStatiECommutatore();  // the two states, the switch and its picture

    // ---- Sliders and the minimum time ----
    void ModiQD_Change();
    void ModiM_Change();
    void DatoTOn_GotFocus();
    void DatoTOn_KeyPress(int16_t& tasto);
    void DatoTOn_LostFocus();
    // The block 0xD0 with the current values under 281; false (and a red
    // status text) when it cannot be sent.
    bool ScrivoLinea();

    // ---- Buttons ----
    void Avanzate_Click();
    void OKErr_Click();
    void Commutatore_Click();
    void Esci_Click();
    void SegnaloUscitaNonScritta();
    void SegnaloNonScritto();

    // ---- Working points ----
    void Aff_Facile_Click();
    void StartAcq_Click();
    void StopAcq_Click();
    void CancellaG_Click();
    void Chiudi_Click();
    void ChiudoFileAffinamento();
    void AvvioRidisegno();        // after a slider move while the area is open
    void RidisegnoAffi_Timer();   // one turn of the gas redraw
    void RidisegnoPuntiBenz();
    void SalvoPuntiAffinamento(int kind);  // 0 petrol, 1 gas
    // One record's collection; false on an arithmetic fault (the trap).
    bool RaccolgoPunto();
    void TracciaLambda();
    void AggiungoPuntiGrafico();  // the trend charts while no points are collected

    // ---- Idle adjustment ----
    void Aff_Minimo_Click();
    void TastoStartM_Click();
    void TastoStopM_Click();
    void TastoChiudiM_Click();
    void FermoRegolazioneMinimo(bool ripristino);
    // One step on the current record; false on an arithmetic fault.
    bool EseguoRegolazioneMinimo();

    // Test seam: the gas redraw's longest turn, ms, and its turns.
    double TurnoPiuLungoMs = 0;
    int64_t TurniRidisegno = 0;

private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload(int16_t& annulla);
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void ScrivoModo(const QByteArray& servizio, int16_t codice);
    bool ScrivoBloccoMinimo(int16_t codice);
    void MostroLineaMinimo();
    void FineRegolazione(FaseMinimo fase);
    bool CicloGas(FaseMinimo prossimo, int16_t codice);
    bool Stabilita(bool offset, FaseMinimo avanti, FaseMinimo indietro);

    bool testoMAPUguale_ = false;  // the idle adjustment ended on an equal MAP: its text stays
    std::unique_ptr<system::RecordFile> fileGas_;
    int64_t recordGas_ = 0;
    std::vector<forms::ChartPoint> lotto_;
    double copiaQ_ = 0;  // the line the gas points were taken with
    double copiaM_ = 0;
};

// The open page (nullptr when none).
ModiLight* PaginaModiLight();
// Opens the page afresh (tuning function option 2).
void MostroModiLight();
// The page's live records 0xA8 / 0xA9; false on a failed read or step.
bool RecordLiveModiLight(const Risposta& risposta);

}  // namespace cadrix
