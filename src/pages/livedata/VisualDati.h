// The live-data window: value boxes of the ECU channels and of the OBD values,
// up to ten traces on one to three charts, the petrol/gas switch, the
// toolbar of the recording and chart commands and the Alpha read.
#pragma once
#include "platform/forms/Chart.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Toolbar.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace cadrix {

class VisualDati : public forms::Form {
public:
    VisualDati();
    ~VisualDati() override;

    forms::Toolbar MenuPrinc{*this};
    forms::TextBox txtAlpha{MenuPrinc};
    forms::TextBox LabRegistro{MenuPrinc, true};

    forms::Frame BoxDati{*this};
    forms::ControlArray<forms::Label> LabMot{BoxDati, 1};
    forms::ControlArray<forms::Label> DatiMot{BoxDati, 1};

    forms::Frame BoxOBD{*this};
    forms::ControlArray<forms::Label> LabOBD{BoxOBD, 1};
    forms::ControlArray<forms::Label> DatiOBD{BoxOBD, 1};
    forms::CommandButton BloccoDatiOBD{BoxOBD};
    forms::Line Separatore{BoxOBD};
    forms::Label ComImpostata{BoxOBD};
    forms::Label ComTrovata{BoxOBD};

    forms::Chart GraficoDati{*this};
    forms::Image Commutatore{*this};

    forms::Timer VisDati{*this, 150, false};
    forms::Timer CosaFaccio{*this, 100, false};
    forms::Timer RichiestaOBD{*this, 500, false};
    forms::Timer Ridimensiono{*this, 10, false};

    // Menu bar: MenuP(0..3) with MenuFile(0..2), MenuReg(0..2), MenuG(0..5), MenuImp(0).
    std::vector<std::unique_ptr<forms::Menu>> MenuP;
    std::vector<std::unique_ptr<forms::Menu>> MenuFile;
    std::vector<std::unique_ptr<forms::Menu>> MenuReg;
    std::vector<std::unique_ptr<forms::Menu>> MenuG;
    std::vector<std::unique_ptr<forms::Menu>> MenuImp;
    // Hidden pop-ups.
    forms::Menu CanaliGraficabili{*this};
    std::vector<std::unique_ptr<forms::Menu>> chgrafico;     // 0..52
    std::unique_ptr<forms::Menu> chsep;
    std::vector<std::unique_ptr<forms::Menu>> chgraficoOBD;  // 0..53
    forms::Menu CanaliVisualizzabili{*this};
    std::vector<std::unique_ptr<forms::Menu>> chvisual;      // 0..52
    forms::Menu OBDVisualizzabili{*this};
    std::vector<std::unique_ptr<forms::Menu>> chvisualOBD;   // 0..53

    // Form state.
    QString ComandoInAttesa;
    uint8_t MaxProfili = 10;
    int16_t GraficoSelezionato = -1;
    std::array<int16_t, 53> CanaliVisualizzati{};
    int16_t NumeroCanaliVisualizzati = 0;

    // ---- Commands (toolbar, menus, keys) ----
    void MenuPrinc_ButtonClick(forms::ToolbarButton& tasto);
    void Premo(const QString& chiave);  // the toolbar button of that key, as clicked
    void CosaFaccio_Timer();
    void RichiestaOBD_Timer();
    void BloccoDatiOBD_Click();
    void Commutatore_Click();
    void VisDati_Timer();
    // Leaving: the polling period back from the link file, buffered samples
    // written, the page closed to the menu.
    void Esci();

    // ---- Shown channels and layout ----
    void ConfigMenuVisualizzabili();
    void InitFormatoVisualizzazione();
    void VisualizzoCanaliVisualizzati(bool aggiungo, int16_t chiAggiungo);
    double CalcoloAltezzaRiga(uint8_t righe);
    void chvisual_Click(int16_t indice);
    void chvisualOBD_Click(int16_t indice);
    void Ridimensiono_Timer();
    void DispongoEtichetteOBD();
    void CambioEtichettaOBD(forms::Label& l);
    // The OBD column from the shown flags (box enabled, pairs made or dropped).
    void DispongoValoriOBD();
    // The shown OBD pairs placed in the column as it is now.
    void PosizionoValoriOBD();
    // The width (twips) a column needs for every caption it can show.
    int32_t LarghezzaColonnaDati() const;
    int32_t LarghezzaColonnaOBD() const;
    // The value strings of the shown slots into their boxes.
    void VisualizzoValoriOBD();
    // The display menu of OBD values from the available slots.
    void ConfiguroMenuVisualizzabiliOBD();
    // The OBD request of the cyclic list (behind the Alpha read when it is down).
    void ImpostoRichiestaOBD(const QByteArray& trama);

    // ---- Charts ----
    void ConfigMenuGraficabili();
    void SvuotoVettore();
    void InizializzoFormatoGrafici();
    void VisualizzoGraficiSel(bool cancello, int16_t profiloMod);
    void SegnoCanaliGraficati(int16_t grafi);
    void GraficoDati_PremutoSuGrafico(int16_t tasto, int16_t piano);
    void chgrafico_Click(int16_t indice);
    void chgraficoOBD_Click(int16_t indice);
    void MenuG_Click(int16_t indice);
    void ConfiguroMenuGraficiOBD(int16_t riempio, int16_t spunta);
    // A batch of the chart buffer onto the traces (the live decoder's step).
    void DisegnoBloccoGrafici();

    // ---- Recording state of the toolbar ----
    void VisualizzoStatoRegistrazione(int16_t stato);
    void FermoRegistrazione();
    void ImpostoFileRegistrazione();
    // The recording label: the file, with the text of a failed write's error.
    // A write that stopped the recording (a full disk) stops the toolbar's
    // state too and says so in a message.
    void MostroEsitoRegistrazione(int16_t errore);
    // The recording stopped on its own: what was buffered written, the state
    // stopped, the label and a message: the text of key `perche` naming the
    // file, or its "_NULLA" text when no sample reached the file.
    void InterrompoRegistrazione(const char* perche);

    // The changeover state's word and the switch picture (display timer).
    bool AlphaPremuto() const;

private:
    void Form_Load();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void Form_QueryUnload(int16_t& annulla, int16_t modo);
    void Form_Unload(int16_t& annulla);
    void CaricoMenu();
    void AggiungoCanale(int16_t c, int16_t canale);
    void RimuovoCanale(int16_t c, int16_t canale, bool obd);
    // The pop-up's channel `voce` (ticked: on the chart) taken off the chosen chart or put on it.
    void CommutoCanaleGrafico(const forms::Menu& voce, int16_t canale, bool obd);
    void ChiudoGrafico(int16_t c);
    void LayoutSlot(int16_t k, int16_t grafico, int16_t scala);
    void SpostoLabRegistro();
    void PopupCanali(int16_t tasto);
    void PopupOBD(int16_t tasto);

    bool uscendo_ = false;
};


// The one instance while it is open (nullptr when none).
VisualDati* FinestraVisualDati();
// The buffered samples written while recording; a changed result shown on
// the window's recording label.
void ScrivoCampioniFinestra();
// Opens the window afresh (main menu, DIAGNOSTICA option 2).
void MostroVisualDati();
// Its row of the reply time-out.
struct ContestoTimeOut;
void TimeOutVisualDati(ContestoTimeOut& contesto);
// The framed Alpha read 0x21 0x20 0x29 0x02 0x04.
QByteArray RichiestaAlpha();

// A value's caption: its name, then its unit in brackets where it has one.
QString DidascaliaValore(const QString& nome, const QString& unita);
// The caption in `larghezza` twips of the label's font: whole, else shortened
// by whole words (left out at the end of the name, marked by an ellipsis).
QString DidascaliaInLarghezza(const forms::Label& l, const QString& nome, const QString& unita, int32_t larghezza);
// A label made at run time takes what its model has beyond geometry and colours.
void ComeModello(forms::Label& l, const forms::Label& modello);

}  // namespace cadrix
