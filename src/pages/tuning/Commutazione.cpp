/*
 * Shows, edits and writes to the ECU the parameters that govern the change between petrol and gas.
 * Form_Load fills the model from the map image, shows it and queues the first read; DopoLettura
 * then enables the frames that the number of parameters allows. An edit goes from box or slider
 * into the model, through ControlloDati and, for most fields, a comparison that finds changes, and
 * leaves by MandoParametri. The flags aggiorno_ and UscitaInCorso keep the page's own updates and
 * the exit from passing for edits. The advanced view works on the same model but saves a copy
 * first, which its cancel key puts back.
 */
#include "pages/tuning/Commutazione.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "replies/Passi.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "replies/Stato.h"

#include <cmath>

namespace cadrix {

namespace {

const QString kNome = QString::fromLatin1(kFinestraCommutazione);
const TestiSezione testoComm(kNome);
constexpr int kEtichette = 29;
constexpr int kUnita = 25;

RecordParametroLimiti& par(int i) { return ParametriCommutazione[size_t(i)]; }

QString formato(const RecordParametroLimiti& r, double v) {
    return basic::Format(v, FormatoValore(r.Formato));
}

// A value as its box shows it: not available outside its limits.
QString mostrato(const RecordParametroLimiti& r) {
    return ValoreAmmesso(r, r.Valore) ? formato(r, r.Valore) : kNonDisponibile;
}

// Pads on the left up to n characters, so that 7 with n = 3 becomes two spaces and 7; longer text
// is left whole. The GotFocus handlers trim these spaces before editing.
QString aDestraComm(const QString& t, int32_t n) { return t.size() >= n ? t : QString(n - t.size(), u' ') + t; }

bool numerico(const QString& t) { return basic::IsNumeric(t); }

// Fields 19 to 22 are the ones paired with a slider. They belong to the main view, so the loops of
// the advanced view, which start at 5, must step over them.
bool cursore(int i) { return i >= 19 && i <= 22; }

bool conVSR() { return CaratteristicheCentralina.VSR != 0; }

// Gives exactly 1 or 0, the values a check box takes, rather than the masked number: 0x24 with
// mask 0x20 gives 1, not 32.
int32_t bit(double v, int32_t maschera) { return (basic::CLng(v) & maschera) != 0 ? 1 : 0; }

void listaCiclicaComm() {
    ImpostoInterrogazione(QByteArray::fromHex("21A7"), 250, 2000);
}

}  // namespace

Commutazione* PaginaCommutazione() { return forms::FindLoadedForm<Commutazione>(kNome); }

Commutazione::Commutazione() : Form(kNome, forms::FormKind::MdiChild) {
    // The fields are created by costruisco, so it has to run before the loops below attach
    // handlers to them.
    PreparoPagina(*this, 11880, 8595);
    costruisco();

    for (int i = 0; i < kParametriCommutazione; ++i) {
        forms::TextBox& t = DatoComm(i);
        t.GotFocus = [this, i] { DatoComm_GotFocus(i); };
        t.KeyPress = [this, i](int16_t& k) { DatoComm_KeyPress(i, k); };
        t.LostFocus = [this, i] { DatoComm_LostFocus(i); };
        t.Validate = [this, i](bool& annulla) { DatoComm_Validate(i, annulla); };
    }
    for (int i = 19; i <= 22; ++i) Cursore(i).Change = [this, i] { Cursore_Change(i); };
    DatoVSR0.GotFocus = [this] { DatoVSR_GotFocus(); };
    // Index -1 stands for DatoVSR0, which is no member of the numbered fields; the handler also
    // refuses it the minus sign.
    DatoVSR0.KeyPress = [this](int16_t& k) { DatoComm_KeyPress(-1, k); };
    DatoVSR0.LostFocus = [this] { DatoVSR_LostFocus(); };
    chkCompGas.Click = [this] { chkCompGas_Click(); };
    chkLedRedMezzoLitro.Click = [this] { chkLed_Click(0x04, chkLedRedMezzoLitro); };
    chkLedRedSempre.Click = [this] { chkLed_Click(0x20, chkLedRedSempre); };
    Avanzate.Click = [this] { Avanzate_Click(); };
    TastoOKR.Click = [this] { TastoOKR_Click(); };
    TastoAnnullaR.Click = [this] { TastoAnnullaR_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    Commutatore.Click = [this] { Commutatore_Click(); };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        if (maiuscole != 0) return;
        // The second key is tried only when the first call returns false, so one key press runs at
        // most one of the two actions.
        PremoTasto(codice, forms::vbKeyEscape, Esci, [this] { Esci_Click(); }) || PremoTasto(codice, kTastoCommutatore, Commutatore, [this] { Commutatore_Click(); });
    };
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        // Closing from the window's menu is refused while Exit is disabled, as it is under the
        // advanced view; otherwise the page could go without passing through the OK or cancel key
        // there.
        if (modo == forms::vbFormControlMenu && !Esci.Enabled()) annulla = -1;
    };
}

Commutazione::~Commutazione() = default;

forms::HScrollBar& Commutazione::Cursore(int i) {
    // Any index outside 19 to 21 ends at the last slider, so callers must keep to 19..22.
    switch (i) {
    case 19: return sldTempoBG;
    case 20: return sldPercBG;
    case 21: return sldTempoGB;
    default: return sldPercGB;
    }
}

int32_t Commutazione::lunghezza(int i) const {
    // Serves twice: as the most characters a box accepts and as the width to which
    // DatoComm_LostFocus pads the text. Changing it for a field alters both.
    if (i == 19 || i == 21) return 2;
    if (i == 20 || i == 22) return 3;
    return 8;
}

forms::Frame& Commutazione::riquadro(int i) {
    // Gives the outer frame that is switched with the view, not the direct container: field 7 sits
    // in BoxBG but answers to BoxCom(1). The slider fields must be caught before the last line, or
    // 19 to 22 would count as advanced.
    if (i <= 4) return BoxCom[0];
    if (cursore(i)) return BoxCom[2];
    return BoxCom[1];
}

bool Commutazione::riquadroVisibile(int i) { return riquadro(i).Visible(); }

void Commutazione::costruisco() {
    BoxCom[0].Move(0, 240, 10200, 2150);
    BoxCom[1].Move(0, 240, 10200, 7400);
    BoxCom[2].Move(0, 2500, 10200, 1650);
    BoxMacchina[1].Move(150, 800, 4900, 1200);
    BoxMacchina[0].Move(5150, 800, 4900, 1200);
    BoxBG.Move(150, 250, 9900, 1900);
    BoxRicomm.Move(150, 2250, 9900, 2400);
    BoxCommPotenza.Move(150, 4750, 5500, 1750);
    fraCompensazione.Move(5750, 4750, 4300, 1750);
    BoxSvpBG.Move(150, 250, 4900, 1250);
    BoxSvpGB.Move(5150, 250, 4900, 1250);
    TastoOKR.Move(3000, 6750, 1600, 450);
    TastoAnnullaR.Move(5600, 6750, 1600, 450);

    // Field i in its frame.
    auto parente = [this](int i) -> forms::Container& {
        // The tests go in rising order, so each range needs only its upper end: 12 fails i <= 8
        // and stops at i <= 18, in BoxRicomm. A new range must keep this order.
        if (i == 0) return BoxCom[0];
        if (i == 1 || i == 3) return BoxMacchina[1];
        if (i == 2 || i == 4) return BoxMacchina[0];
        if (i <= 8) return BoxBG;
        if (i <= 18) return BoxRicomm;
        if (i <= 20) return BoxSvpBG;
        if (i <= 22) return BoxSvpGB;
        return BoxCommPotenza;
    };
    for (int i = 0; i < kParametriCommutazione; ++i) {
        forms::Container& c = parente(i);
        campi.push_back(std::make_unique<forms::TextBox>(c));
        etichette.push_back(std::make_unique<forms::Label>(c));
        unita.push_back(std::make_unique<forms::Label>(c));
    }
    for (int i = kParametriCommutazione; i < kEtichette; ++i)
        etichette.push_back(std::make_unique<forms::Label>(i <= 26 ? static_cast<forms::Container&>(BoxCommPotenza)
                                                                   : static_cast<forms::Container&>(fraCompensazione)));
    // The loop above made one unit label per field. The list is now set to kUnita entries and unit
    // 24 is made anew in the compensation frame, because it stands beside DatoVSR0 and not beside
    // field 24.
    unita.resize(kUnita);
    unita[24] = std::make_unique<forms::Label>(fraCompensazione);

    // One row: label, field and unit from x, the field w wide.
    auto riga = [this](int i, int etichetta, int32_t x, int32_t top, int32_t lab, int32_t w, int32_t mis) {
        LabComm(etichetta).Move(x, top + 40, lab, 330);
        DatoComm(i).Move(x + lab + 50, top, w, 330);
        DatoComm(i).SetAlignment(1);
        DatoComm(i).SetMaxLength(lunghezza(i));
        // Fields numbered from kUnita up have no unit of their own number, so the move is skipped;
        // field 25 borrows unit 23, placed by hand further down.
        if (i < kUnita) MisComm(i).Move(x + lab + 50 + w + 50, top + 40, mis, 330);
    };
    riga(0, 0, 150, 300, 6500, 1000, 700);
    // Odd and even fields go to different frames, so the integer division gives each pair the same
    // height: 1 and 2 at 300, 3 and 4 at 720. The pairs thus line up across the two frames.
    for (int i = 1; i <= 4; ++i) riga(i, i, 150, 300 + 420 * ((i - 1) / 2), 3600, 650, 400);
    for (int i = 5; i <= 8; ++i) riga(i, i, 150, 300 + 380 * (i - 5), 7000, 1000, 900);
    // Back to petrol: two columns in order, the hidden 16 leaving no hole.
    int k = 0;
    for (int i = 9; i <= 18; ++i) {
        if (i == 16) {
            riga(i, i, 150, 300, 3400, 750, 550);
            continue;
        }
        // Position follows k, the count of rows already placed, and not the field number. Field 17
        // comes with k = 7, so it lands in the second column at 300 + 380 * 3 = 1440.
        riga(i, i, 150 + 4850 * (k % 2), 300 + 380 * (k / 2), 3400, 750, 550);
        ++k;
    }
    // Overlap rows: label, field, unit, then the slider between its limits.
    for (int i = 19; i <= 22; ++i) {
        // Each overlap frame holds two rows, so r is 0 for fields 19 and 21 and 1 for 20 and 22.
        const int r = (i - 19) % 2;
        const int32_t top = 300 + 450 * r;
        // The label wraps to two lines, so that the slider is long enough to show its thumb.
        riga(i, i, 150, top, 1950, 450, 350);
        LabComm(i).Move(150, top - 60, 1950, 450);
        LabComm(i).SetWordWrap(true);
        forms::HScrollBar& s = Cursore(i);
        s.Move(3330, top + 30, 1200, 270);
        s.SetSmallChange(1);
        s.SetLargeChange(i == 19 || i == 21 ? 2 : 10);
        // The limit labels live in BoxCom(2): the frame's offset added.
        const int32_t x = (i <= 20 ? BoxSvpBG : BoxSvpGB).Left();
        // Two limit labels per slider, the lower one on the even index: field 21 has labels 4 and
        // 5. Form_Load fills the captions with the same formula, so the two must change together.
        const int16_t m = int16_t(2 * (i - 19));
        lblSvp[m].Move(x + 3020, 250 + top + 40, 280, 300);
        lblSvp[m].SetAlignment(1);
        lblSvp[int16_t(m + 1)].Move(x + 4560, 250 + top + 40, 330, 300);
    }
    // High power: RPM (label 24) and MAP (label 23, unit 23), then the LED options.
    riga(24, 24, 150, 300, 2800, 1000, 0);
    riga(25, 23, 150, 700, 2800, 1000, 0);
    MisComm(23).Move(150 + 2800 + 50 + 1000 + 50, 740, 700, 330);
    chkLedRedMezzoLitro.Move(150, 1180, 300, 300);
    LabComm(25).Move(500, 1200, 2200, 300);
    chkLedRedSempre.Move(2750, 1180, 300, 300);
    LabComm(26).Move(3100, 1200, 2300, 300);
    chkCompGas.Move(150, 300, 300, 300);
    LabComm(27).Move(500, 320, 3700, 300);
    LabComm(28).Move(150, 880, 1600, 300);
    DatoVSR0.Move(1800, 840, 1000, 330);
    DatoVSR0.SetAlignment(1);
    DatoVSR0.SetMaxLength(8);
    MisComm(24).Move(2850, 880, 500, 330);
    // Fields 16 and 23 exist only to keep the numbering whole, and ControlloDati skips both. The
    // value of 23 is a set of bits, edited through the two LED check boxes instead of as a number.
    DatoComm(16).SetVisible(false);
    DatoComm(16).SetEnabled(false);
    DatoComm(23).SetVisible(false);
    DatoComm(23).SetEnabled(false);
    LabComm(16).SetVisible(false);
    MisComm(16).SetVisible(false);
    Esci.Move(0, 0, 1400, 450);
    Esci.SetToolTipText(QStringLiteral("ESC"));
    Avanzate.Move(0, 0, 1400, 450);
    Commutatore.SetStretch(true);
    Commutatore.Move(0, 0, 1500, 1000);
    Commutatore.SetToolTipText(QStringLiteral("F5"));
}

void Commutazione::testi() {
    const QString tasti = QLatin1String(kSezioneTasti);
    Esci.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ESCI")));
    TastoOKR.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("OK")));
    Avanzate.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("AVANZATE")));
    TastoAnnullaR.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ANNULLA1")));
    BoxSvpBG.SetCaption(testoComm("BOXSVPBG.CAPTION"));
    BoxSvpGB.SetCaption(testoComm("BOXSVPGB.CAPTION"));
    BoxCommPotenza.SetCaption(testoComm("BOXCOMMPOTENZA.CAPTION"));
    BoxBG.SetCaption(testoComm("BOXBG.CAPTION"));
    BoxRicomm.SetCaption(testoComm("BOXRICOMM.CAPTION"));
    for (int16_t k = 0; k < 3; ++k) BoxCom[k].SetCaption(testoComm(QStringLiteral("BOXCOM.") + QString::number(k)));
    for (int16_t k = 0; k < 2; ++k)
        BoxMacchina[k].SetCaption(testoComm(QStringLiteral("BOXMACCHINA.") + QString::number(k)));
    // The control's index is also the last part of its key in the language texts, so renumbering a
    // label or a unit means renumbering its text.
    for (int i = 0; i < kEtichette; ++i) LabComm(i).SetCaption(testoComm(QStringLiteral("LABCOMM.") + QString::number(i)));
    for (int i = 0; i < kUnita; ++i) MisComm(i).SetCaption(testoComm(QStringLiteral("MISCOMM.") + QString::number(i)));
}

void Commutazione::Form_Load() {
    // Colours and what the edition shows.
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxCom[0], &BoxCom[1], &BoxCom[2], &BoxMacchina[0], &BoxMacchina[1], &BoxSvpBG, &BoxSvpGB,
                            &BoxBG, &BoxRicomm, &BoxCommPotenza, &fraCompensazione}) {
        f->SetBackColor(ColoreSfondo);
        f->SetForeColor(kNero);
    }
    for (forms::CheckBox* c : {&chkLedRedMezzoLitro, &chkLedRedSempre, &chkCompGas}) c->SetBackColor(ColoreSfondo);
    for (auto& l : etichette) l->SetForeColor(kBluScuro);
    for (auto& l : unita) l->SetForeColor(kBluScuro);
    lblSvp.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    const bool nrk = FlagEdizione.EdizioneNRK;
    for (forms::Control* c : {static_cast<forms::Control*>(&chkLedRedMezzoLitro), static_cast<forms::Control*>(&LabComm(25)),
                              static_cast<forms::Control*>(&chkLedRedSempre), static_cast<forms::Control*>(&LabComm(26))})
        c->SetVisible(nrk);
    fraCompensazione.SetVisible(conVSR());

    // The page placed, its title, the main view first.
    PaginaAttiva = IdPagina::Commutazione;
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), 0);
    Principale().Finestra.SetCaption(testoComm("CAPTION.0"));
    // The overlap frame starts hidden, since whether it applies depends on
    // NumeroParametriCommutazione; DopoLettura shows it from 19 parameters up.
    BoxCom[2].SetEnabled(false);
    BoxCom[2].SetVisible(false);
    // The main view first.
    MostroAttivo(BoxCom[1], false);
    testi();

    // The sliders' ranges.
    for (int i = 19; i <= 22; ++i) {
        forms::HScrollBar& s = Cursore(i);
        // The ranges must be set before AggiornoPaginaCommutazione, further down, positions the
        // sliders within them.
        s.SetMin(basic::CLng(par(i).Minimo));
        s.SetMax(basic::CLng(par(i).Massimo));
        const int16_t k = int16_t(2 * (i - 19));
        lblSvp[k].SetCaption(formato(par(i), par(i).Minimo));
        lblSvp[int16_t(k + 1)].SetCaption(formato(par(i), par(i).Massimo));
    }

    // Live channels, the requests, the poll.
    for (size_t k = 0; k < ListaCanali.size(); ++k)
        ListaCanali[k] = {k == 0 ? int16_t(22) : k == 1 ? int16_t(21) : int16_t(-1), int16_t(k < 2 ? 1 : 0)};
    // Comes after the list is filled, with channel 22 in the first place, 21 in the second and -1
    // in the others, because the cells looked up below depend on it.
    ImpostoPosizioniCanali();
    for (int c : {22, 21})
        if (const auto p = PosizioneDi(c)) {
            // The text -1 marks a channel with no reading yet: Commutatore_Click does nothing
            // until both cells hold something else. Without it a value left from earlier could
            // pass for a current one.
            ScrivoCella(*p, QStringLiteral("-1"));
            TabellaValoriCanali[1].Cella[size_t(*p)] = QStringLiteral("-1");
        }
    RichiestaCommutazione = -1;
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    // The list of reads ends at the first code of -1: after one message normally, after two when
    // the control unit has the VSR block. That closing entry has to be written in both cases, or
    // older entries would follow.
    SequenzaLettura.Messaggi[0] = QByteArray::fromHex("21C3");
    SequenzaLettura.Codici[0] = codice::LetturaCommutazione;
    SequenzaLettura.TimeOut[0] = 2000;
    if (conVSR()) {
        SequenzaLettura.Messaggi[1] = QByteArray::fromHex("21D3");
        SequenzaLettura.Codici[1] = codice::LetturaCommutazione;
        SequenzaLettura.TimeOut[1] = 2000;
        SequenzaLettura.Codici[2] = -1;
    } else {
        SequenzaLettura.Codici[1] = -1;
    }
    SequenzaLettura.Indice = 0;
    listaCiclicaComm();

    // The image's tables on the page, the switch picture, then the first read.
    CaricoTabellaCommutazione(PercorsoImmagineMappa());
    if (conVSR()) CaricoParametriCommutazione(PercorsoImmagineMappa());
    AggiornoPaginaCommutazione();
    Servizio(Servizi().AdattoImmagineComm, Commutatore);
    Servizio(Servizi().ImpostoImmagineComm, Commutatore, int16_t(0));
    // Left set, this flag would make the LostFocus handlers drop every edit.
    UscitaInCorso = false;
    AvvisoCommutazione = false;
    // Queued last, when the model, the read sequence and the flags are all ready for the reply.
    AccodoRichiesta(SequenzaLettura.Messaggi[0], SequenzaLettura.Codici[0], 2000, 100);
}

void Commutazione::Form_Resize() {
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    // The advanced view keeps its own keys: Exit and Advanced stay off under it.
    const bool avanzate = BoxCom[1].Visible();
    Esci.SetVisible(true);
    Esci.SetEnabled(!avanzate);
    // The factor 1.2 leaves a fifth of the button's height free beneath it: a height of 450 puts
    // the top at h - 540. The lower bound of 0 keeps the left edge in sight when the window is
    // narrower than the button.
    Esci.Move(std::max(0, (w - Esci.Width()) / 2), static_cast<int32_t>(h - 1.2 * Esci.Height()));
    Commutatore.Move(std::max(0, (w - Commutatore.Width()) / 2), Esci.Top() - Commutatore.Height() - 80);
    // BoxCom(0) is placed first because the advanced frame copies its left edge and the overlap
    // frame hangs below its bottom.
    BoxCom[0].SetLeft(std::max(0, (w - BoxCom[0].Width()) / 2));
    BoxCom[1].Move(BoxCom[0].Left(), static_cast<int32_t>(0.03 * h));
    BoxCom[2].Move(std::max(0, (w - BoxCom[2].Width()) / 2),
                   static_cast<int32_t>(BoxCom[0].Top() + 1.02 * BoxCom[0].Height()));
    MostroAttivo(Avanzate, !avanzate);
    // Below the overlap frame whenever it is shown, as the read places it.
    const forms::Frame& f = NumeroParametriCommutazione >= 19 ? BoxCom[2] : BoxCom[0];
    Avanzate.Move(Esci.Left(), static_cast<int32_t>(f.Top() + f.Height() + 0.1 * Avanzate.Height()));
}

// ---- Page from the model ------------------------------------------------------------------

void Commutazione::AggiornoPaginaCommutazione() {
    // While this is set, moving a slider does not come back through Cursore_Change as a user's
    // edit, which would store the value and might write it to the ECU.
    aggiorno_ = true;
    for (int i = 0; i < kParametriCommutazione; ++i) {
        const RecordParametroLimiti& r = par(i);
        forms::TextBox& t = DatoComm(i);
        t.SetText(mostrato(r));
        t.SetToolTipText(formato(r, r.Minimo) + QStringLiteral("...") + formato(r, r.Massimo));
        t.SetBackColor(kBianco);
        if (cursore(i)) {
            // The slider needs a number even when the box shows the not-available text, so it
            // falls back on the model's value and clamps it. With limits 0 to 100 and a value of
            // 130, the slider stands at 100 while the box and the model stay as they are.
            const double letto = numerico(t.Text()) ? ConvertoTestoInNumero(t.Text()) : r.Valore;
            const double v = std::clamp(letto, r.Minimo, r.Massimo);
            if (numerico(t.Text()) && v != letto) t.SetText(basic::Format(v, QStringLiteral("#0")));
            Cursore(i).SetValue(basic::CLng(v));
        }
    }
    // The flag does not hold back the check boxes' clicks below. For the LED boxes that does no
    // harm to the model: chkLed_Click puts back the very bit the box was set from.
    aggiorno_ = false;
    // Setting a box to another value runs its click, as the user's would.
    chkLedRedMezzoLitro.SetValue(int16_t(bit(par(23).Valore, 0x04)));
    chkLedRedSempre.SetValue(int16_t(bit(par(23).Valore, 0x20)));
    const RecordParametroLimiti& d = ParametriVSR.MaxDCInjGCompensazione;
    chkCompGas.SetValue(int16_t(bit(ParametriVSR.FlagVSR.Valore, 0x80)));
    // Read after the check box is set, so that the field can be edited only while the compensation
    // is on.
    DatoVSR0.SetEnabled(chkCompGas.Value() == 1);
    DatoVSR0.SetText(mostrato(d));
    DatoVSR0.SetToolTipText(formato(d, d.Minimo) + QStringLiteral("...") + formato(d, d.Massimo));
}

void Commutazione::DopoLettura() {
    const bool sovrapposizione = NumeroParametriCommutazione >= 19;
    // The frame is touched only in the main view: a read that ends while the advanced view is open
    // must not lay it on top. MostroAvanzate makes the same test on the way back.
    if (BoxCom[0].Visible()) {
        BoxCom[2].SetEnabled(sovrapposizione);
        BoxCom[2].SetVisible(sovrapposizione);
        if (sovrapposizione)
            Avanzate.SetTop(static_cast<int32_t>(BoxCom[2].Top() + BoxCom[2].Height() + 0.1 * Avanzate.Height()));
    }
    // High power needs a higher count than the overlap: with 22 parameters the sliders are shown
    // but this frame stays disabled.
    const bool potenza = NumeroParametriCommutazione >= 23;
    BoxCommPotenza.SetEnabled(potenza);
    for (int i = 23; i <= 26; ++i) LabComm(i).SetEnabled(potenza);
    DatoComm(24).SetEnabled(potenza);
    DatoComm(25).SetEnabled(potenza);
    MisComm(23).SetEnabled(potenza);
    chkLedRedMezzoLitro.SetEnabled(potenza);
    chkLedRedSempre.SetEnabled(potenza);
}

// ---- Writes and the check -------------------------------------------------------------------

void Commutazione::MandoParametri(uint8_t cheMando, int16_t codice) {
    // Without a link nothing is sent, yet the edited value remains in the model.
    if (!CollegamentoAttivo) return;
    const bool vsr = conVSR();
    // An argument cheMando of 0 sends the page's values and 1 those read from the ECU. The fourth
    // argument is true only when the 0xD3 block follows in the next slot, and both blocks carry
    // the same code.
    MemorizzoBloccoScrittura(0xC3, BloccoCommutazione(cheMando), 0, vsr, codice);
    if (vsr) MemorizzoBloccoScrittura(0xD3, BloccoVSR(cheMando), 1, false, codice);
}

void Commutazione::fallisco(forms::TextBox& campo) {
    forms::Beep();
    campo.SetBackColor(kRosso);
    // Focus is given only to a box that can take it; one that is hidden or disabled just turns
    // red.
    if (campo.Visible() && campo.Enabled()) campo.SetFocus();
}

bool Commutazione::ControlloDati(bool mostra) {
    // The number of parameters is used as the highest index to check, ends included, so it is
    // capped at the last field and not at the field count.
    const int n = std::min<int>(NumeroParametriCommutazione, kParametriCommutazione - 1);
    auto mostro = [this](int i) { MostroAvanzate(&riquadro(i) == &BoxCom[1]); };
    for (int i = 0; i <= n; ++i) {
        if (i == 16 || i == 23) continue;
        const double v = ConvertoTestoInNumero(DatoComm(i).Text());
        const RecordParametroLimiti& r = par(i);
        // Text that is no number fails here too, the not-available text among it, so a field
        // without a valid value stops the write.
        if (!numerico(DatoComm(i).Text()) || v < r.Minimo || v > r.Massimo) {
            if (!riquadroVisibile(i)) {
                // During ordinary edits a bad value in a frame that is not shown is passed over,
                // so that it does not block a change in the visible one. On exit mostra is true
                // and the view holding the field is opened instead.
                if (!mostra) continue;
                mostro(i);
            }
            fallisco(DatoComm(i));
            return false;
        }
    }
    auto valore = [this](int i) { return ConvertoTestoInNumero(DatoComm(i).Text()); };
    int marcato = -1;
    // The pairs must differ strictly: with 30 in both 1 and 2, field 1 is marked. Only the first
    // failing pair is reported, and the third is looked at only when the parameters reach field 6.
    // Unlike a limit, a failed pair refuses the data even when its field is hidden.
    if (!(valore(2) > valore(1))) marcato = 1;
    else if (!(valore(4) < valore(3))) marcato = 3;
    else if (n >= 6 && !(valore(6) > valore(5))) marcato = 5;
    if (marcato >= 0) {
        if (!riquadroVisibile(marcato) && mostra) mostro(marcato);
        fallisco(DatoComm(marcato));
        return false;
    }
    // The compensation's field counts only while its check box is ticked; unticked, the field is
    // disabled and its content is ignored.
    if (conVSR() && chkCompGas.Value() == 1) {
        const double v = ConvertoTestoInNumero(DatoVSR0.Text());
        if (!numerico(DatoVSR0.Text()) || v < 0 || v > 100) return false;
    }
    return true;
}

void Commutazione::MostroAvanzate(bool avanzate) {
    MostroAttivo(BoxCom[0], !avanzate);
    MostroAttivo(BoxCom[1], avanzate);
    for (forms::Control* c : {static_cast<forms::Control*>(&Avanzate), static_cast<forms::Control*>(&Commutatore)}) {
        c->SetVisible(!avanzate);
        c->SetEnabled(!avanzate);
    }
    // With Exit off, the advanced view can be left only through its OK and cancel keys, and
    // QueryUnload refuses the window's close for the same reason.
    Esci.SetEnabled(!avanzate);
    const bool sovrapposizione = !avanzate && NumeroParametriCommutazione >= 19;
    MostroAttivo(BoxCom[2], sovrapposizione);
}

// ---- Fields, sliders, boxes ------------------------------------------------------------------

void Commutazione::DatoComm_GotFocus(int i) { DatoComm(i).SetText(DatoComm(i).Text().trimmed()); }

void Commutazione::DatoComm_KeyPress(int i, int16_t& k) {
    forms::TextBox& t = i < 0 ? DatoVSR0 : DatoComm(i);
    // A key is swallowed by setting k to 0. The space bar is used to empty the field in one
    // stroke.
    if (k == ' ') {
        k = 0;
        t.SetText(QString());
        return;
    }
    if (k == forms::vbKeyBack || (k >= '0' && k <= '9')) return;
    if (k == SeparatoreDecimale && !t.Text().contains(QChar(SeparatoreDecimale))) return;
    if (k == forms::vbKeyReturn) {
        k = 0;
        // Enter only moves the focus on; storing and writing then happen in the LostFocus handler,
        // as with any other way of leaving the field.
        t.Parent().FocusNext();
        return;
    }
    // The minus sign is accepted only as the first character.
    if (k == '-' && i >= 0 && t.Text().trimmed().isEmpty()) return;
    k = 0;
}

void Commutazione::DatoComm_LostFocus(int i) {
    forms::TextBox& t = DatoComm(i);
    // Text that is no number is left as typed and nothing is stored, so the model keeps its
    // previous value.
    if (UscitaInCorso || aggiorno_ || !numerico(t.Text())) return;
    RecordParametroLimiti& r = par(i);
    t.SetBackColor(kBianco);
    t.SetText(aDestraComm(formato(r, ConvertoTestoInNumero(t.Text())), lunghezza(i)));
    if (cursore(i)) {
        const double v = ConvertoTestoInNumero(t.Text());
        // Slider fields are brought to the nearest limit, so 120 with a maximum of 100 becomes
        // 100. The other fields keep what was typed, and ControlloDati marks them red.
        const double c = std::clamp(v, r.Minimo, r.Massimo);
        if (c != v) t.SetText(basic::Format(c, QStringLiteral("#0")));
        // Prevents the slider's Change from calling back into this method.
        aggiorno_ = true;
        Cursore(i).SetValue(basic::CLng(c));
        aggiorno_ = false;
    }
    // Read back from the box, so the model holds the rounded number the user sees. It is stored
    // before the checks, which decide only whether the ECU gets it.
    r.Valore = ConvertoTestoInNumero(t.Text());
    if (!ControlloDati(false)) return;
    // Leaving a field without changing anything must cause no write.
    if (!ControlloCambiamentiCommutazione(0, conVSR())) return;
    MandoParametri(0, codice::ScritturaCommutazione);
}

// The check runs when the focus has left (LostFocus): the focus always leaves.
void Commutazione::DatoComm_Validate(int, bool&) {}

void Commutazione::Cursore_Change(int i) {
    if (aggiorno_) return;
    forms::HScrollBar& s = Cursore(i);
    // Stops here when box and slider already agree; otherwise the new position takes the same path
    // as a typed value, with its checks and its write.
    if (numerico(DatoComm(i).Text()) && ConvertoTestoInNumero(DatoComm(i).Text()) == s.Value()) return;
    DatoComm(i).SetText(QString::number(s.Value()));
    DatoComm_LostFocus(i);
}

void Commutazione::DatoVSR_GotFocus() {
    DatoVSR0.SetText(DatoVSR0.Text().trimmed());
    // Kept so that DatoVSR_LostFocus writes only when the number has really changed.
    ValoreInizialeVSR = ConvertoTestoInNumero(DatoVSR0.Text());
}

void Commutazione::DatoVSR_LostFocus() {
    if (UscitaInCorso || !numerico(DatoVSR0.Text())) return;
    RecordParametroLimiti& d = ParametriVSR.MaxDCInjGCompensazione;
    const double v = ConvertoTestoInNumero(DatoVSR0.Text());
    // A number outside the limits is neither stored nor sent; the typed text stays in the box.
    if (v < d.Minimo || v > d.Massimo) return;
    DatoVSR0.SetText(basic::Format(v, QStringLiteral("#0")));
    d.Valore = ConvertoTestoInNumero(DatoVSR0.Text());
    DatoVSR0.SetBackColor(kBianco);
    if (d.Valore != ValoreInizialeVSR) MandoParametri(0, codice::ScritturaCommutazione);
}

void Commutazione::chkCompGas_Click() {
    RecordParametroLimiti& f = ParametriVSR.FlagVSR;
    const int32_t v = basic::CLng(f.Valore);
    const bool acceso = chkCompGas.Value() == 1;
    // Only bit 0x80 belongs to this check box, the others are kept: 0x03 becomes 0x83 when ticked
    // and 0x03 again when cleared.
    f.Valore = acceso ? (v | 0x80) : (v & ~0x80);
    DatoVSR0.SetEnabled(acceso);
    if (ControlloDati(false)) MandoParametri(0, codice::ScritturaCommutazione);
}

void Commutazione::chkLed_Click(int32_t maschera, forms::CheckBox& c) {
    RecordParametroLimiti& p = par(23);
    const int32_t v = basic::CLng(p.Valore);
    // Both LED boxes share parameter 23, so each changes its own bit only: with 0x20 set, ticking
    // the 0x04 box gives 0x24.
    p.Valore = c.Value() == 1 ? (v | maschera) : (v & ~maschera);
    // The comparison matters because AggiornoPaginaCommutazione also triggers this click; with
    // nothing changed, such a refresh sends nothing from here.
    if (ControlloDati(false) && ControlloCambiamentiCommutazione(0, conVSR()))
        MandoParametri(0, codice::ScritturaCommutazione);
}

// ---- Advanced view ----------------------------------------------------------------------------

void Commutazione::Avanzate_Click() {
    const int n = std::min<int>(NumeroParametriCommutazione, kParametriCommutazione - 1);
    for (int i = 5; i <= n; ++i) {
        if (cursore(i)) continue;
        RecordParametroLimiti& r = par(i);
        DatoComm(i).SetText(mostrato(r));
        // The copy that the cancel key restores, taken before the view opens. The loop includes
        // the hidden field 23, so the LED bits are covered as well.
        r.CondizioneSalvata = r.Valore;
        DatoComm(i).SetBackColor(kBianco);
    }
    if (conVSR()) {
        RecordParametroLimiti& f = ParametriVSR.FlagVSR;
        RecordParametroLimiti& d = ParametriVSR.MaxDCInjGCompensazione;
        f.CondizioneSalvata = f.Valore;
        d.CondizioneSalvata = d.Valore;
        DatoVSR0.SetText(mostrato(d));
        DatoVSR0.SetBackColor(kBianco);
    }
    MostroAvanzate(true);
}

void Commutazione::TastoOKR_Click() {
    const int n = std::min<int>(NumeroParametriCommutazione, kParametriCommutazione - 1);
    for (int i = 5; i <= n; ++i) {
        forms::TextBox& t = DatoComm(i);
        // Disabled fields are skipped, so the high power values cannot hold the view open on a
        // unit that lacks them.
        if (cursore(i) || !t.Visible() || !t.Enabled()) continue;
        const double v = ConvertoTestoInNumero(t.Text());
        if (!numerico(t.Text()) || v < par(i).Minimo || v > par(i).Massimo) {
            fallisco(t);
            return;
        }
    }
    // OK sends nothing itself, since each field was dealt with when it lost the focus. It only
    // checks the limits and goes back to the main view.
    MostroAvanzate(false);
}

// The values of the moment the view opened come back; the ECU gets them
// when it holds anything else.
void Commutazione::TastoAnnullaR_Click() {
    // Avanzate_Click saves no copy of the slider fields, so they are left out here too; restoring
    // them would bring in a value that has nothing to do with this visit to the view.
    const int n = std::min<int>(NumeroParametriCommutazione, kParametriCommutazione - 1);
    for (int i = 5; i <= n; ++i)
        if (!cursore(i)) par(i).Valore = par(i).CondizioneSalvata;
    if (conVSR()) {
        ParametriVSR.FlagVSR.Valore = ParametriVSR.FlagVSR.CondizioneSalvata;
        ParametriVSR.MaxDCInjGCompensazione.Valore = ParametriVSR.MaxDCInjGCompensazione.CondizioneSalvata;
    }
    MostroAvanzate(false);
    UscitaInCorso = true;  // the refresh below edits nothing
    AggiornoPaginaCommutazione();
    UscitaInCorso = false;
    if (ControlloCambiamentiCommutazione(0, conVSR())) MandoParametri(0, codice::ScritturaCommutazione);
}

// ---- Exit and the switch ----------------------------------------------------------------------

void Commutazione::Esci_Click() {
    // Set before anything else, so that a field losing the focus during the exit neither stores
    // nor writes. The question's callback clears it once the user has answered, which makes the
    // page editable again if it stays open.
    UscitaInCorso = true;
    UscitaPagina u;
    u.cambiata = ControlloCambiamentiCommutazione(1, conVSR());
    u.opzione = PosizioneMenu.Opzione;
    u.domanda = [this] {
        const int16_t r = ChiedoUscita();
        UscitaInCorso = false;
        return r;
    };
    // Passing true lets the check open the view that holds the wrong field, so the user sees what
    // stops the exit.
    u.preparo = [this] { return ControlloDati(true); };
    u.confermo = [this] { return SalvoParametriCommutazione(PercorsoImmagineMappa(), conVSR()); };
    u.codici = {codice::UscitaCommutazione};
    u.ripristinoMancatoResta = true;
    u.ripristinoAttende = true;
    u.chiudo = [] { Servizio(Servizi().ChiudoPagina, ModoGuidato); };
    // The ECU may not hold what was written as it was changed (a write lost
    // or refused, or a new link since): the page's values written again.
    u.scrivo = [this] {
        // False means there was nothing to send; after true, a write under the exit code is under
        // way.
        if (!ScritturaNonConfermata) return false;
        MandoParametri(0, codice::UscitaCommutazione);
        return true;
    };
    // The values as read.
    u.ripristino = [this] { MandoParametri(1, codice::UscitaCommutazione); };
    EscoDallaPagina(u);
}

void Commutazione::Commutatore_Click() {
    const auto c21 = CellaCanale(21);
    const auto c22 = CellaCanale(22);
    if (!c21 || !c22 || c21->trimmed() == QLatin1String("-1") || c22->trimmed() == QLatin1String("-1")) return;
    // A request already at 1 is left alone, so a second click does not set it back to 0.
    if (RichiestaCommutazione != 1) RichiestaCommutazione = 0;
}

// A lost request of the page: usable again; a lost revert leaves it open
// and changed, so that the next exit writes again.
void TimeOutCommutazione(ContestoTimeOut&) {
    AbilitoFinestraAttiva(true);
    // Only a lost write raises the warning; after a lost read the page is simply enabled again.
    if (CodiceAtteso == codice::UscitaCommutazione || CodiceAtteso == codice::ScritturaCommutazione)
        AvvisoScritturaCommutazione();
}

// Raising and cancelling the warning use the same flag and the same text, so the two calls must be
// kept in step.
void AvvisoScritturaCommutazione() { SegnaloAvvisoScrittura(AvvisoCommutazione, testoComm("AVVISO_SCRITTURA")); }

void CancelloAvvisoCommutazione() { CancelloAvvisoScrittura(AvvisoCommutazione, testoComm("AVVISO_SCRITTURA")); }

void MostroCommutazione() {
    AproPagina<Commutazione>(Apertura::Intera);
}

}  // namespace cadrix
