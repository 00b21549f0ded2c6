// The lambda-probe page: the two pre-catalyst probes (use, straight or
// inverted, voltage or current, emulated), their thresholds and limits, the
// live engine speed and probe signal, and the probe self-calibration.
#pragma once
#include "link/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/tasti/TastiGuidati.h"
#include "platform/forms/Chart.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"

#include <QString>
#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

// The phases of the probe self-calibration, in the order its step runs them;
// the results phase stays after the end.
enum class FaseTaraturaLambda : int16_t {
    AttesaGiri = 1,       // until Avanti with the engine speed in its band
    Preimpostazione = 2,  // 5 s of samples give the thresholds
    Oscillazione = 3,     // the probe's swing across them
    Risultati = 4,
};
inline constexpr FasiProcedura<FaseTaraturaLambda> AutotaraturaLambda{};

class T_Lambda : public forms::Form {
public:
    T_Lambda();
    ~T_Lambda() override;

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::CommandButton> Sonda{*this, 2};
    forms::Frame BoxSonda{*this};
    // Probe p's use options: AbilSensPrecat1 (p = 0) or AbilSensPrecat2 (p = 1) in panel p.
    forms::ControlArray<forms::Frame> AbilSensLambda{BoxSonda, 2};
    forms::ControlArray<forms::OptionButton> AbilSensPrecat1{AbilSensLambda[0], 2};
    forms::ControlArray<forms::OptionButton> AbilSensPrecat2{AbilSensLambda[1], 2};
    // BoxS(4p) straight/inverted, (4p+1) voltage/current, (4p+2) emulation,
    // (4p+3) differential (never shown).
    forms::ControlArray<forms::Frame> BoxS{BoxSonda, 8};
    forms::ControlArray<forms::OptionButton> DirInvPre1{BoxS[0], 2};
    forms::ControlArray<forms::OptionButton> CorrTensPre1{BoxS[1], 2};
    forms::ControlArray<forms::OptionButton> EmulazionePre1{BoxS[2], 2};
    forms::ControlArray<forms::OptionButton> DifferenzialePre1{BoxS[3], 2};
    forms::ControlArray<forms::OptionButton> DirInvPre2{BoxS[4], 2};
    forms::ControlArray<forms::OptionButton> CorrTensPre2{BoxS[5], 2};
    forms::ControlArray<forms::OptionButton> EmulazionePre2{BoxS[6], 2};
    forms::ControlArray<forms::OptionButton> DifferenzialePre2{BoxS[7], 2};

    forms::Frame BoxInfLambda{*this};
    forms::TextBox SogliaLH{BoxInfLambda};
    forms::TextBox SogliaLL{BoxInfLambda};
    forms::ControlArray<forms::TextBox> LambdaM{BoxInfLambda, 2};
    forms::ControlArray<forms::Label> LTarLambda{BoxInfLambda, 4};

    forms::Frame BoxLambda{*this};
    forms::Chart GraficoLambda{BoxLambda};
    forms::Label NomeLambda{BoxLambda};
    forms::ControlArray<forms::Label> LabTarLambda{BoxLambda, 2};
    forms::ControlArray<forms::Label> DatiTarLambda{BoxLambda, 2};
    forms::CommandButton IniTarLambda{BoxLambda};
    forms::CommandButton AvantiLambda{BoxLambda};
    forms::CommandButton AnnullaLambda{BoxLambda};
    forms::Label InformoS{BoxLambda};

    forms::Label Msg_Lambda{*this};
    TastiGuidati Tasti{*this, QString::fromLatin1(kFinestraT_Lambda)};
    forms::CommandButton& Esci = Tasti.Esci;
    forms::CommandButton& EsciTar = Tasti.EsciTar;
    forms::CommandButton& AvantiTar = Tasti.AvantiTar;
    forms::CommandButton& IndietroTar = Tasti.IndietroTar;
    int16_t& PosizionePasso = Tasti.PosizionePasso;
    // An option write was refused or lost: the ECU may not hold the choice
    // shown, so the next exit saves and writes again.
    bool ScritturaPersa = false;
    // An option write went out on this visit: the ECU may hold a choice not saved.
    bool SceltaInviata = false;

    // ---- Probes and options ----
    void Sonda_Click(int16_t indice);
    // Element e of an option pair of probe p: bit of OpzioniSonda.
    void Opzione_Click(int16_t sonda, int bit, int16_t elemento);
    void AbilSens_Click(int16_t sonda, int16_t elemento);
    // The option write: both probes' blocks as shown.
    void MandoScelta();
    // The option write refused or lost: the red warning, the exit writes again.
    void SceltaNonScritta();
    // The option write acknowledged: the ECU holds both probes as shown.
    void SceltaScritta();
    // The page from the model for the probe shown (nothing is written).
    void AggiornoPaginaLambda(int16_t sonda);
    // Guided session: the first probe whose use bit is set is shown.
    bool AbilitoTaratura();

    // ---- Values, check and exit ----
    void Valore_GotFocus(forms::TextBox& box);
    void Valore_KeyPress(forms::TextBox& box, int16_t& tasto);
    void Valore_LostFocus(forms::TextBox& box, int campo);
    bool ControlloDati();
    void Esci_Click();
    // Guided forward (probe 0 to 1) and back (1 to 0): the other probe shown
    // instead of a step change when it is the next one to set (false), else true.
    bool PassoSonda(int16_t da, int16_t a);

    // ---- Self-calibration ----
    void IniTarLambda_Click();
    void AvantiLambda_Click();
    void AnnullaLambda_Click();
    // The live record of this page: live captions, then with a calibration
    // running its step and the chart.
    void RecordLive();
    void EseguoTaraturaLambda(int16_t& procedura);

private:
    void Form_Load();
    void Form_Resize();
    void AvvioTaraturaLambda();
    void MostroValori(int16_t sonda);
    void MostroSoglie(int16_t sonda);
    void LineeSoglia(int16_t sonda);
    void FineTaratura(int16_t sonda);
    void SbloccoComandi(int16_t sonda);
    void NomeGrafico();
    forms::ControlArray<forms::OptionButton>& Coppia(int16_t sonda, int bit);
    forms::ControlArray<forms::OptionButton>& Uso(int16_t sonda) { return sonda == 0 ? AbilSensPrecat1 : AbilSensPrecat2; }
};

// The open page (nullptr when none).
T_Lambda* PaginaT_Lambda();
// Opens the page afresh (calibration function, option 10).
void MostroT_Lambda();
// Its row of the reply time-out.
void TimeOutT_Lambda(ContestoTimeOut& contesto);
// Text of a value as the boxes show it: "#0", right-aligned in 8 characters.
QString TestoValoreLambda(double valore);

}  // namespace cadrix
