// The installation page (page 10): engine, injectors, sensors, switch and
// signals of the installation, the breakpoint limits, the injector
// parameters and, in one edition, the sensors' electrical readings. It loads
// from the working image, reads its blocks from the ECU, polls 0x21 0xA6
// and on its exit checks, saves and writes the changed blocks under code 421.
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
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

inline constexpr uint8_t kBoxLimiti = 0;
inline constexpr uint8_t kBoxPInj = 1;
inline constexpr uint8_t kBoxTarature = 2;

class T_Impianto : public forms::Form {
public:
    T_Impianto();
    ~T_Impianto() override;

    using Lista = forms::ComboBox;

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxImpianto{*this};
    forms::ControlArray<forms::Label> LTarImpianto{BoxImpianto, 23};
    forms::Label GPLMetano{BoxImpianto};
    Lista TurboAsp{BoxImpianto, forms::vbComboDropdownList};
    Lista SensoriP1TGAS{BoxImpianto, forms::vbComboDropdownList};
    Lista CadrixSemi{BoxImpianto, forms::vbComboDropdownList};
    Lista NCilindri{BoxImpianto, forms::vbComboDropdownList};
    forms::CheckBox ChkStartStop{BoxImpianto};
    forms::TextBox Cilindrata{BoxImpianto};
    forms::ControlArray<forms::Label> UMis{BoxImpianto, 2};
    Lista ListaIniettori{BoxImpianto, forms::vbComboDropdownList};
    forms::CommandButton AvanzateIniettore{BoxImpianto};
    Lista ListaSensMAP{BoxImpianto, forms::vbComboDropdownList};
    Lista ListaSensAcqua{BoxImpianto, forms::vbComboDropdownList};
    Lista ListaCommutatori{BoxImpianto, forms::vbComboDropdownList};
    Lista SegnaleLambda1{BoxImpianto, forms::vbComboDropdownList};
    Lista SegnaleLambda2{BoxImpianto, forms::vbComboDropdownList};
    Lista Debimetro{BoxImpianto, forms::vbComboDropdownList};
    Lista ComunicOBD{BoxImpianto, forms::vbComboDropdownList};
    Lista ListaGiri{BoxImpianto, forms::vbComboDropdownList};
    Lista Pressostato{BoxImpianto, forms::vbComboDropdownList};
    Lista PressBenzina{BoxImpianto, forms::vbComboDropdownList};
    Lista PWMPompa{BoxImpianto, forms::vbComboDropdownList};
    Lista cmbConfBobine{BoxImpianto, forms::vbComboDropdownList};
    Lista cmbConfFonica{BoxImpianto, forms::vbComboDropdownList};
    Lista cmbNBobine{BoxImpianto, forms::vbComboDropdownList};
    Lista cmbSCam{BoxImpianto, forms::vbComboDropdownList};
    forms::CommandButton AvanzateImpianto{BoxImpianto};
    forms::CommandButton TastoTarature{BoxImpianto};

    forms::Frame BoxLimiti{BoxImpianto};
    forms::ControlArray<forms::TextBox> LimGiri{BoxLimiti, 16};
    forms::ControlArray<forms::TextBox> LimMAP{BoxLimiti, 16};
    forms::ControlArray<forms::Label> LabLM{BoxLimiti, 2};
    forms::CommandButton OKLimiti{BoxLimiti};
    forms::CommandButton AnnullaLimiti{BoxLimiti};

    forms::Frame BoxPInj{BoxImpianto};
    forms::ControlArray<forms::TextBox> ParInj{BoxPInj, 22};
    forms::ControlArray<forms::Label> LabInj{BoxPInj, 22};
    forms::ControlArray<forms::Label> MisInj{BoxPInj, 22};
    forms::Label EspInj{BoxPInj};
    forms::CommandButton OkIniettore{BoxPInj};
    forms::CommandButton AnnullaIniettore{BoxPInj};

    forms::Frame BoxTarature{BoxImpianto};
    forms::ControlArray<forms::Label> LTarature{BoxTarature, 5};
    forms::ControlArray<forms::Label> DatoTar{BoxTarature, 5};
    forms::CommandButton TastoOKTar{BoxTarature};

    forms::Label Segnalazione{*this};
    TastiGuidati Tasti{*this, QString::fromLatin1(kFinestraT_Impianto)};
    forms::CommandButton& Esci = Tasti.Esci;
    forms::CommandButton& AvantiTar = Tasti.AvantiTar;
    forms::CommandButton& IndietroTar = Tasti.IndietroTar;
    forms::CommandButton& EsciTar = Tasti.EsciTar;

    bool ParametriIniettoreValidati = false;
    // An exit write got no reply: the next exit saves and writes again.
    bool ScritturaPersa = false;
    // A Yes with the engine changed not taken yet: the next Yes writes the
    // engine's blocks too.
    bool MotoreDaScrivere = false;

    void Form_Load();
    void Form_Resize();
    void AggiornoPaginaImpianto();
    void StatoAbilVideata(bool stato, uint8_t cheAvanzate);
    // The settings lock of the ECU (1 on, 0 off) and the electrical readings.
    void RecordLive(int16_t blocco);
    void ApplicoBlocco(int16_t blocco);

    bool ControlloDati();
    bool ControlloDati_ProcGuidata();
    void Esci_Click();
    // The exit's blocks built from what the page shows, sent.
    void scrivoUscitaImpianto(bool motore);

    void AvanzateImpianto_Click();
    void OKLimiti_Click();
    void AnnullaLimiti_Click();
    // Even spacing of a row's fields 1 to 14 between its first and last.
    void CalcoloLimGiri();
    void CalcoloLimMAP();

    void AvanzateIniettore_Click();
    void OkIniettore_Click();
    void AnnullaIniettore_Click();

    void TastoTarature_Click();
    void TastoOKTar_Click();

private:
    void costruisco();
    void riempioListe();
    void righeCentralina();
    void collegoEventi();
    void ListaSensAcqua_Click();
    void TurboAsp_Click();
    void SensoriP1TGAS_Click();
    void PressBenzina_Click();
    void ListaSensMAP_Click();
    bool regoleIncrociate(bool guidata);
    void rifiuto(const char* chiave);
    // The displacement missing or out of range: the field and its range.
    QString testoCilindrata() const;
    // A list left without a choice: the field, by its label.
    QString testoSceltaMancante(int16_t etichetta) const;
    bool controlloRiga(forms::ControlArray<forms::TextBox>& riga);

    QString avvisoCurvaGas_;  // the message of a gas-temperature curve not read, while shown
};

T_Impianto* PaginaT_Impianto();
void MostroT_Impianto();
void TimeOutT_Impianto(ContestoTimeOut& contesto);

}  // namespace cadrix
