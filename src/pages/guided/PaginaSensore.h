// The two pressure-sensor pages of the guided session and the tuning menu:
// T_MAP (page 11, block 0xD9) and T_PressBenz (page 12, block 0xDA). Each
// point takes the sensor's live electrical value (Acquisisci) and a typed
// physical value (DatoFis); the exit computes the sensor line, saves the
// model into the working image and writes its block, whose acknowledgement
// closes the page (in the guided session onto the next step).
//
// The two pages share one form: what differs is told by `benzina`.
#pragma once
#include "pages/guided/tasti/TastiGuidati.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"

#include <QString>
#include <array>
#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;
enum class EsitoBloccoSensore;

class PaginaSensore : public forms::Form {
public:
    explicit PaginaSensore(bool benzina);
    ~PaginaSensore() override;

    const bool Benzina;  // T_PressBenz, else T_MAP
    // The exit's write went out and was not acknowledged: the page still
    // counts as changed, so the next exit writes again.
    bool ScritturaInSospeso = false;
    // Segnalazione shows why the exit refused the points.
    bool RifiutoInVista = false;

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxMinimo{*this};
    forms::Frame BoxSpento{*this};
    forms::Label LabTar{*this};     // LabTarMAP(0) / LabTarPBenz(0)
    forms::Label DatiTar{*this};    // DatiTarMAP(0) / DatiTarPressBenz(0)
    forms::Label Segnalazione{*this};
    TastiGuidati Tasti{*this, Name()};
    forms::CommandButton& Esci = Tasti.Esci;
    forms::CommandButton& AvantiTar = Tasti.AvantiTar;
    forms::CommandButton& IndietroTar = Tasti.IndietroTar;
    forms::CommandButton& EsciTar = Tasti.EsciTar;
    int16_t& PosizionePasso = Tasti.PosizionePasso;

    // The controls of each box, by index (0 BoxMinimo, 1 BoxSpento).
    forms::Label& DatoEl(int i) { return i == 0 ? datoEl0_ : datoEl1_; }
    forms::TextBox& DatoFis(int i) { return i == 0 ? datoFis0_ : datoFis1_; }
    forms::CommandButton& Acquisisci(int i) { return i == 0 ? acquisisci0_ : acquisisci1_; }
    // LabMAP(0..3) / LabPBenz(0..3): 0, 2 "Valore elettrico", 1, 3 "Valore fisico".
    forms::Label& LabCampo(int i) { return *labCampo_[size_t(i)]; }
    // Mis(0..1) the physical unit, Mis(2..3) "U.C.".
    forms::Label& Mis(int i) { return *mis_[size_t(i)]; }
    forms::Label& Legenda(int i) { return i == 0 ? legenda0_ : legenda1_; }
    forms::Label& SegnalazioneBox(int i) { return i == 0 ? Segnalazione_Minimo : Segnalazione_Spento; }

    void Form_Load();
    void Form_Resize();
    void Acquisisci_Click(int i);
    void DatoFis_GotFocus(int i);
    void DatoFis_KeyPress(int i, int16_t& tasto);
    void DatoFis_LostFocus(int i);
    void Esci_Click();
    void AvantiTar_Click();
    void IndietroTar_Click();
    void EsciTar_Click();
    bool ControlloDati();
    // AggiornoPaginaMAP / AggiornoPaginaPressBenz.
    void AggiornoPagina();
    // A live record 61 C7 was decoded.
    void RecordLive();
    // After a lost or refused request: usable again, the exit to be repeated.
    void Ripristino();

    QString Sezione() const;  // the page's language section, its name
    QString Testo(const QString& chiave) const;

private:
    forms::Label datoEl0_{BoxMinimo}, datoEl1_{BoxSpento};
    forms::TextBox datoFis0_{BoxMinimo}, datoFis1_{BoxSpento};
    forms::CommandButton acquisisci0_{BoxMinimo}, acquisisci1_{BoxSpento};
    forms::Label labCampo0_{BoxMinimo}, labCampo1_{BoxMinimo}, labCampo2_{BoxSpento}, labCampo3_{BoxSpento};
    forms::Label mis0_{BoxMinimo}, mis1_{BoxSpento}, mis2_{BoxMinimo}, mis3_{BoxSpento};
    forms::Label legenda0_{BoxMinimo}, legenda1_{BoxSpento};
    std::array<forms::Label*, 4> labCampo_{&labCampo0_, &labCampo1_, &labCampo2_, &labCampo3_};
    std::array<forms::Label*, 4> mis_{&mis0_, &mis1_, &mis2_, &mis3_};

public:
    forms::Label Segnalazione_Minimo{BoxMinimo};
    forms::Label Segnalazione_Spento{BoxSpento};

private:
    // The exit's refusal on the page follows the points: gone once they make a
    // block the ECU takes, else the reason they give now.
    void AggiornoRifiuto();
    QString TestoRifiuto(EsitoBloccoSensore esito) const;
    // The points make a block the ECU takes; else a beep and the reason shown.
    bool BloccoAmmesso();
    // The line of the exit's block; false when the block was refused.
    bool Preparo();
    // The exit's save once the ECU took the block; false when the image did
    // not take it (said in a box).
    bool Salvo();
    // The write of the exit.
    void Scrivo();
    QString FormatoFisico() const;
};

// The open page of each kind, or nullptr.
PaginaSensore* PaginaMAP();
PaginaSensore* PaginaPressBenz();

void MostroT_MAP();
void MostroT_PressBenz();
// The reply time-out rows of pages 11 and 12.
void TimeOutT_MAP(ContestoTimeOut& contesto);
void TimeOutT_PressBenz(ContestoTimeOut& contesto);

void RegistroPagineSensori();

}  // namespace cadrix
