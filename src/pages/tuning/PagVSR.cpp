/*
 * Runs the VSR page: shows the model ParametriVSR, takes edits and sends them to the ECU as they
 * are made. Form_Load fills the page from the image and starts the reads of block 0xD3 and the
 * four table rows; FineLetture then redraws it. An edit goes from text through a limit test into
 * the model and out as a block or as table rows, in SequenzaScrittura from entry 0. An editor is
 * open while its index is not -1, and carico_ keeps clicks raised during loading from writing.
 * Esci_Click hands the save, the rewrite and the revert to the common exit.
 */
#include "pages/tuning/PagVSR.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "pages/tuning/ModelloVSR.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Servizi.h"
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

#include <algorithm>
#include <cmath>

namespace cadrix {

namespace {

const QString kNomeVSR = QString::fromLatin1(kFinestraPagVSR);
const TestiSezione testoVSR(kNomeVSR);
constexpr int kRigheVSR = 4;
constexpr int kColonneVSR = 8;
// The fixed-TON table holds tenths of a millisecond, at most 19 ms.
constexpr double kMassimoTonFissoVSR = 19;
const QString kF1VSR = QStringLiteral("#0.0");

template <class R>
QString formatoVSR(const R& r, double v) {
    return basic::Format(v, FormatoValore(r.Formato));
}
// A value as its box or axis shows it: not available while it is an erased
// word as read.
template <class R>
QString mostratoVSR(const R& r, double v) {
    return v == r.ValoreLetto && CancellataComeLetta(r) ? kNonDisponibile : formatoVSR(r, v);
}
template <class R>
QString limitiVSR(const R& r) {
    return formatoVSR(r, r.Minimo) + QStringLiteral("...") + formatoVSR(r, r.Massimo);
}

// The text is trimmed here and in valoreVSR alike, so a padded number passes the test and converts
// to the same value.
bool numericoVSR(const QString& t) { return basic::IsNumeric(t.trimmed()); }
double valoreVSR(const QString& t) { return ConvertoTestoInNumero(t.trimmed()); }
bool bitVSR(double v, int32_t maschera) { return (basic::CLng(v) & maschera) != 0; }

RecordParametroTaratura& cellaVSR(int r, int c) { return ParametriVSR.TabellaVSR[size_t(r)][size_t(c)]; }

// A table cell as shown: tenths of a millisecond with a fixed TON, else its
// percent; not available outside what the cell can hold (an erased word's
// 51199.2 %).
QString testoCellaVSR(const RecordParametroTaratura& t, double v, bool fisso) {
    // With a fixed TON a cell holds tenths of a millisecond, so the limit becomes 190: a cell of
    // 125 shows as 12.5 and one of 195 as not available. Read as a percentage, the same 125 is
    // above 100 and is not available either.
    const double massimo = fisso ? kMassimoTonFissoVSR * 10 : t.Massimo;
    if (v < t.Minimo || v > massimo) return kNonDisponibile;
    return fisso ? basic::Format(v / 10, kF1VSR) : formatoVSR(t, v);
}

// The index is that of DatoVSRSempl and of the LABSEMPL texts; any index past 2 gives the
// correction.
RecordParametroTaratura& semplificatoVSR(int k) {
    auto& s = ParametriVSR.ParametriSemplificati;
    switch (k) {
    case 0: return s.MAPMinima;
    case 1: return s.GiriMinimi;
    case 2: return s.GiriMassimi;
    default: return s.CorrezioneVSR;
    }
}

// The flag word with `maschera` set or cleared.
void impostoBitVSR(int32_t maschera, bool acceso) {
    RecordParametroLimiti& f = ParametriVSR.FlagVSR;
    const int32_t v = basic::CLng(f.Valore);
    // The other flags survive: clearing 0x80 in 0x81 leaves 0x01. Each check box of the page owns
    // one bit of this word, so none may assign the whole word.
    f.Valore = acceso ? (v | maschera) : (v & ~maschera);
}

// One 0x3B 0xD3 with the current values, sent now.
void scrivoBloccoVSR() { MandoParametriVSR(codice::ScritturaVSR, 0, 0, true); }

void listaCiclicaVSR() {
    ImpostoInterrogazione(QByteArray::fromHex("21AA"), 250, 2000);
}

}  // namespace

// The result can be null when the page is not open, so it must be tested before use, as
// QBVSRCancellati does.
PagVSR* PaginaPagVSR() { return forms::FindLoadedForm<PagVSR>(kNomeVSR); }

PagVSR::PagVSR() : Form(kNomeVSR, forms::FormKind::MdiChild) {
    PreparoPagina(*this, 15360, 10800);
    // The controls have to exist before the handlers are attached: costruisco creates the boxes
    // that DatoVSR(i) reaches.
    costruisco();

    AttivaVSR.Click = [this] { AttivaVSR_Click(); };
    chkCompGas.Click = [this] { chkCompGas_Click(); };
    chkSmoothOff.Click = [this] { chkSmoothOff_Click(); };
    chkVSRTonFisso.Click = [this] { chkVSRTonFisso_Click(); };
    cmdEraseQBVSR.Click = [this] { cmdEraseQBVSR_Click(); };
    Commutatore.Click = [this] { Commutatore_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    for (int i = 0; i < 3; ++i) {
        forms::TextBox& t = DatoVSR(i);
        t.GotFocus = [this, i] { DatoVSR_GotFocus(i); };
        t.KeyPress = [this, i](int16_t& k) { DatoVSR_KeyPress(i, k); };
        t.LostFocus = [this, i] { DatoVSR_LostFocus(i); };
    }
    for (int16_t k = 0; k < 4; ++k) {
        forms::TextBox& t = DatoVSRSempl[k];
        // A text box raises no Click of its own: the left button's press is
        // the click. It comes after the focus has moved, so the field left
        // has had its LostFocus and its write is replaced by the apply's.
        t.MouseDown = [this, k](int16_t tasto, int16_t, float, float) {
            if (tasto == forms::vbLeftButton) DatoVSRSempl_Click(k);
        };
        // Focus by the keyboard: the value it had, for LostFocus.
        t.GotFocus = [this, &t] {
            t.SetText(t.Text().trimmed());
            ValoreInizialeCampo = valoreVSR(t.Text());
        };
        t.KeyPress = [this, k](int16_t& c) { DatoVSRSempl_KeyPress(k, c); };
        t.LostFocus = [this, k] { DatoVSRSempl_LostFocus(k); };
    }
    VettoreGiri.GotFocus = [this] { VettoreGiri_GotFocus(); };
    VettoreMAP.GotFocus = [this] { VettoreMAP_GotFocus(); };
    TabPercPetrol.GotFocus = [this] { TabPercPetrol_GotFocus(); };
    // A press takes the focus before it moves the current cell: the editor
    // opened on the cell current before is closed and opens on the pressed one.
    VettoreGiri.Click = [this] {
        ModifGiri_LostFocus();
        VettoreGiri_GotFocus();
    };
    VettoreMAP.Click = [this] {
        ModifMAP_LostFocus();
        VettoreMAP_GotFocus();
    };
    TabPercPetrol.Click = [this] {
        ModifVSR_LostFocus();
        TabPercPetrol_GotFocus();
    };
    // The breakpoint grids keep the selection on the edited cell.
    VettoreGiri.SelChange = [this] {
        // The column is set only when it differs, so a SelChange raised by this correction finds
        // nothing more to do.
        if (VettoreGiri.ColSel() != VettoreGiri.Col()) VettoreGiri.SetColSel(VettoreGiri.Col());
    };
    VettoreMAP.SelChange = [this] {
        if (VettoreMAP.RowSel() != VettoreMAP.Row()) VettoreMAP.SetRowSel(VettoreMAP.Row());
    };
    TabPercPetrol.SelChange = [this] { TabPercPetrol_SelChange(); };
    // The loop's pointer is captured by value, so each editor's handler acts on its own box.
    // Selecting the whole text makes the first key typed replace it.
    for (forms::TextBox* e : {&ModifGiri, &ModifMAP, &ModifVSR})
        e->GotFocus = [e] {
            e->SetText(e->Text().trimmed());
            e->SetSelStart(0);
            e->SetSelLength(int32_t(e->Text().size()));
        };
    ModifGiri.KeyPress = [this](int16_t& k) { ModifGiri_KeyPress(k); };
    ModifMAP.KeyPress = [this](int16_t& k) { ModifMAP_KeyPress(k); };
    ModifVSR.KeyPress = [this](int16_t& k) { ModifVSR_KeyPress(k); };
    ModifGiri.LostFocus = [this] { ModifGiri_LostFocus(); };
    ModifMAP.LostFocus = [this] { ModifMAP_LostFocus(); };
    ModifVSR.LostFocus = [this] { ModifVSR_LostFocus(); };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        // Keys pressed with a modifier are ignored. Escape is tried only when the first PremoTasto
        // has not taken the key.
        if (maiuscole != 0) return;
        PremoTasto(codice, kTastoCommutatore, Commutatore, [this] { Commutatore_Click(); }) || PremoTasto(codice, forms::vbKeyEscape, Esci, [this] { Esci_Click(); });
    };
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        // While the exit button is disabled, closing through the window's control menu is refused,
        // so an exit in progress cannot be cut short that way.
        if (modo == forms::vbFormControlMenu && !Esci.Enabled()) annulla = -1;
    };
}

PagVSR::~PagVSR() = default;

// Covers the first two DatoVSR boxes. Box 2 is the maximum duty cycle, a record of another type,
// and its callers handle it apart.
RecordParametroTaratura& PagVSR::campo(int i) {
    if (i == 0) return ParametriVSR.MinimoTONGestito;
    return ParametriVSR.GiriMinimiAttivazione;
}

// ---- Controls ------------------------------------------------------------------------------

void PagVSR::costruisco() {
    // LabVSR 0-4 in BoxVSR, 5-6 in fraCompensazione; DatoVSR 0-1 and 2 alike;
    // MisDatoVSR 0-9 and 11 on the form, 10 in fraCompensazione, 12-15 in BoxVSRSempl.
    for (int i = 0; i < 7; ++i)
        etichette_.push_back(std::make_unique<forms::Label>(i < 5 ? static_cast<forms::Container&>(BoxVSR)
                                                                  : static_cast<forms::Container&>(fraCompensazione)));
    for (int i = 0; i < 3; ++i)
        campi_.push_back(std::make_unique<forms::TextBox>(i < 2 ? static_cast<forms::Container&>(BoxVSR)
                                                                : static_cast<forms::Container&>(fraCompensazione)));
    // The order of creation is the index: MisDatoVSR(k) is the k-th label made here. Skipping or
    // reordering one would shift the units beside the live values.
    for (int i = 0; i < 16; ++i) {
        forms::Container* c = this;
        if (i == 10) c = &fraCompensazione;
        else if (i >= 12) c = &BoxVSRSempl;
        unita_.push_back(std::make_unique<forms::Label>(*c));
    }

    // The frame, centred, and the live column on its left fit a page 1000 px wide.
    BoxVSR.Move(0, 500, 8000, 5350);
    AttivaVSR.Move(150, 300, 300, 300);
    LabVSR(2).Move(500, 330, 2000, 300);
    chkVSRTonFisso.Move(2600, 300, 300, 300);
    LabVSR(3).Move(2950, 330, 1900, 300);
    chkSmoothOff.Move(5000, 300, 300, 300);
    LabVSR(4).Move(5350, 330, 2500, 300);
    LabVSR(0).Move(150, 800, 2500, 300);
    DatoVSR(0).Move(2700, 760, 800, 330);
    MisVSR[0].Move(3550, 800, 300, 300);
    LabVSR(1).Move(3950, 800, 2950, 300);
    DatoVSR(1).Move(6950, 760, 800, 330);
    for (int i = 0; i < 3; ++i) {
        DatoVSR(i).SetAlignment(1);
        DatoVSR(i).SetMaxLength(6);
    }

    // The editors fix the column widths of their grids (see AggiornoPaginaVSR).
    ModifGiri.Move(1250, 1550, 680, 300);
    ModifMAP.Move(150, 2350, 960, 300);
    ModifVSR.Move(1250, 2350, 680, 300);
    for (forms::TextBox* e : {&ModifGiri, &ModifMAP, &ModifVSR}) {
        // The three editors start hidden and disabled. The close handlers take a disabled editor
        // as already closed, so both states must change together.
        e->SetVisible(false);
        e->SetEnabled(false);
        e->SetAlignment(1);
        e->SetMaxLength(5);
    }
    LabA[0].Move(1250, 1280, 1200, 260);
    LabA[1].Move(150, 2080, 1000, 260);
    VettoreGiri.Move(1250, 1550, 5600, 340);
    VettoreGiri.SetRows(1);
    VettoreGiri.SetCols(kColonneVSR);
    VettoreMAP.Move(150, 2350, 1000, 1170);
    VettoreMAP.SetRows(kRigheVSR);
    VettoreMAP.SetCols(1);
    TabPercPetrol.Move(1250, 2350, 5600, 1170);
    TabPercPetrol.SetRows(kRigheVSR);
    TabPercPetrol.SetCols(kColonneVSR);
    for (forms::Grid* g : {&VettoreGiri, &VettoreMAP, &TabPercPetrol}) {
        g->SetFixedRows(0);
        g->SetFixedCols(0);
    }
    LineaA.SetPoints(1250, 2080, 6850, 2080);
    cmdEraseQBVSR.Move(6950, 2350, 900, 450);
    EsitoQBVSR.Move(1250, 3620, 6600, 300);
    EsitoQBVSR.SetAlignment(1);

    BoxVSRSempl.Move(150, 4100, 7700, 1050);
    // Lays the four fields out two by two: k = 3 gets column 1 and row 1, so x is 3950 and y is
    // 620.
    for (int16_t k = 0; k < 4; ++k) {
        const int32_t x = 100 + 3850 * (k % 2);
        const int32_t y = 200 + 420 * (k / 2);
        LabSempl[k].Move(x, y + 30, 2000, 300);
        DatoVSRSempl[k].Move(x + 2050, y, 800, 330);
        DatoVSRSempl[k].SetAlignment(1);
        DatoVSRSempl[k].SetMaxLength(5);
        MisDatoVSR(12 + k).Move(x + 2900, y + 30, 600, 300);
    }

    fraCompensazione.Move(0, 5900, 5200, 1100);
    chkCompGas.Move(150, 300, 300, 300);
    LabVSR(5).Move(500, 330, 4500, 300);
    LabVSR(6).Move(150, 720, 1800, 300);
    DatoVSR(2).Move(2000, 680, 900, 330);
    MisDatoVSR(10).Move(2950, 720, 500, 300);

    // Live values: 0 and 1 on the top line, the rest in a column.
    for (int16_t k = 0; k < 12; ++k) {
        // Entries 0 and 1 start at the same place and Form_Resize spreads them along the top line.
        // The others follow 380 apart: entry 2 is at 600 and entry 11 at 4020.
        const int32_t y = k < 2 ? 100 : 600 + 380 * (k - 2);
        LabDatoVSR[k].Move(100, y, 1950, 300);
        DatoVisVSR[k].Move(2080, y, 800, 300);
        DatoVisVSR[k].SetAlignment(1);
        DatoVisVSR[k].SetBorderStyle(1);
        // Unit 10 is not placed here because it sits in fraCompensazione, beside the maximum duty
        // cycle.
        if (k != 10) MisDatoVSR(k).Move(2900, y, 450, 300);
    }
    LabInj[0].Move(100, 4500, 1950, 300);
    for (int16_t i = 0; i < 8; ++i) {
        Cilindro[i].Move(100 + 420 * i, 4850, 300, 300);
        Cilindro[i].SetShape(3);
        Cilindro[i].SetFillStyle(0);
        LabCil[i].Move(100 + 420 * i, 5180, 300, 260);
        LabCil[i].SetAlignment(2);
        LabCil[i].SetCaption(QString::number(i + 1));
    }

    GraficoDC.Move(200, 7000, 5400, 3000);
    GraficoLambda.Move(9700, 7000, 5400, 3000);
    impostoGrafici();
    Commutatore.SetStretch(true);
    Commutatore.Move(7000, 7000, 1500, 1000);
    Commutatore.SetToolTipText(QStringLiteral("F5"));
    Esci.Move(7000, 10200, 1400, 450);
    Esci.SetToolTipText(QStringLiteral("ESC"));
    // The page opens with the focus on the exit, not in an editor.
    Esci.SetTabIndex(0);
}

void PagVSR::impostoGrafici() {
    GraficoLambda.SetNumberOfProfiles(2);
    // Both lambda profiles start on a 0 to 1000 scale; Form_Load later gives them the colours,
    // titles and formats of channels 4 and 5.
    for (int p = 1; p <= 2; ++p) ProfiloSuScala(GraficoLambda, p, 0, 1000);
    GraficoLambda.Plot(1).Scales = 2;
    // 25 s of points at the 250 ms poll cover the 20 s window.
    GraficoLambda.SetCapacity(1, 100);
    GraficoLambda.SetCapacity(2, 100);
    GraficoLambda.SetTimeRange(0, 20);
    ProfiloSuScala(GraficoDC, 1, -100, 100).Format = basic::kFormatoIntero;
    GraficoDC.Plot(1).Scales = 1;
    GraficoDC.SetCapacity(1, 100);
    GraficoDC.SetTimeRange(0, 20);
}

void PagVSR::testi() {
    // With `soloPieno` a blank text in the language file leaves the caption alone, while without
    // it a blank text empties the label. The colour is applied in both cases.
    auto lingua = [](forms::Label& l, const QString& chiave, bool soloPieno) {
        const QString t = testoVSR(chiave);
        if (!soloPieno || !t.trimmed().isEmpty()) l.SetCaption(t);
        l.SetForeColor(kBluScuro);
    };
    for (int16_t i = 0; i < 2; ++i) lingua(LabA[i], QStringLiteral("LABA.%1").arg(i), false);
    for (int i = 0; i < 7; ++i) lingua(LabVSR(i), QStringLiteral("LABVSR.%1").arg(i), true);
    lingua(MisVSR[0], QStringLiteral("MISVSR.0"), false);
    for (int16_t i = 0; i < 12; ++i) lingua(LabDatoVSR[i], QStringLiteral("LABDATOVSR.%1").arg(i), false);
    for (int i = 0; i < 16; ++i) lingua(MisDatoVSR(i), QStringLiteral("MISDATOVSR.%1").arg(i), true);
    for (int16_t i = 0; i < 4; ++i) lingua(LabSempl[i], QStringLiteral("LABSEMPL.%1").arg(i), false);
    lingua(LabInj[0], QStringLiteral("LABINJ.0"), false);
    for (int16_t i = 0; i < 8; ++i) LabCil[i].SetForeColor(kBluScuro);
    const QString tasti = QLatin1String(kSezioneTasti);
    Esci.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ESCI")));
    cmdEraseQBVSR.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("CANCQBVSR")));
}

// ---- Load and layout ----------------------------------------------------------------------

void PagVSR::Form_Load() {
    // Stays true until the page has been drawn from the image: setting a check box runs its click,
    // which would otherwise send a block to the ECU before anything was read from it.
    carico_ = true;
    // Colours, texts, the page id.
    SetBackColor(ColoreSfondo);
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &BoxVSR, &BoxVSRSempl, &AttivaVSR, &chkVSRTonFisso, &chkSmoothOff, &chkCompGas, &fraCompensazione, &EsitoQBVSR})
        c->SetBackColor(ColoreSfondo);
    EsitoQBVSR.SetForeColor(kBluScuro);
    for (forms::Frame* f : {&BoxVSR, &BoxVSRSempl, &fraCompensazione}) f->SetForeColor(kNero);
    for (forms::Grid* g : {&VettoreGiri, &VettoreMAP, &TabPercPetrol}) g->SetBackColor(kBianco);
    LineaA.SetBorderColor(kBluScuro);
    PaginaAttiva = IdPagina::PagVSR;
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), 0);
    Principale().Finestra.SetCaption(testoVSR("CAPTION"));
    testi();

    // Edition and family.
    const bool nrk = FlagEdizione.EdizioneNRK;
    const bool semplice = !nrk && !FlagEdizione.EdizioneVK;
    MostroAttivo(BoxVSRSempl, semplice);
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &chkSmoothOff, &LabVSR(4), &chkVSRTonFisso, &LabVSR(3), &fraCompensazione, &LabVSR(0), &DatoVSR(0),
             &MisVSR[0]})
        c->SetVisible(nrk);
    chkSmoothOff.SetEnabled(nrk);
    chkVSRTonFisso.SetEnabled(nrk);
    const bool tdx = FamigliaCentralina == QLatin1String("TDX");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&LabVSR(1), &DatoVSR(1), &LabDatoVSR[6],
                                                                     &DatoVisVSR[6], &MisDatoVSR(6), &LabInj[0]})
        c->SetVisible(tdx);
    // These three controls are hidden for all editions and families, though costruisco places them
    // with the others.
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&LabDatoVSR[2], &DatoVisVSR[2], &MisDatoVSR(2)})
        c->SetVisible(false);

    // The erase button and the accumulation values wait for the live record.
    cmdEraseQBVSR.SetVisible(true);
    cmdEraseQBVSR.SetEnabled(false);
    DatoVisVSR[10].SetEnabled(false);
    DatoVisVSR[11].SetEnabled(false);
    for (int16_t i = 0; i < 8; ++i) {
        Cilindro[i].SetVisible(false);
        LabCil[i].SetVisible(false);
    }

    // The live record's channels; the previous record makes the first
    // reply mark the working cell and draw the switch.
    static constexpr int16_t kCanali[] = {6, 1, 10, 11, 200, 21, 22, 36, 37, 7, 8,
                                          4, 5, 27, 14, 31, 16, 50, 51, 52, 28, 29};
    // The unused entries are set to -1 so that no channel of a page opened before stays in the
    // list. The positions are worked out after the list is complete, since PosizioneDi is asked
    // for them just below.
    for (size_t k = 0; k < ListaCanali.size(); ++k)
        ListaCanali[k] = {k < std::size(kCanali) ? kCanali[k] : int16_t(-1), 0};
    ImpostoPosizioniCanali();
    TempoCampione = -1;
    RecordValoriCanali& prima = TabellaValoriCanali[1];
    for (int c : {22, 21})
        if (auto p = PosizioneDi(c)) prima.Cella[size_t(*p)] = QStringLiteral("-1      ");
    for (int c : {10, 11})
        if (auto p = PosizioneDi(c)) prima.Cella[size_t(*p)] = QStringLiteral("      -1");

    // The page's state afresh and the switch picture.
    PagVSR_ = {};
    RigaMAPInModifica = -1;
    ColonnaGiriInModifica = -1;
    RichiestaCommutazione = -1;
    Servizio(Servizi().AdattoImmagineComm, Commutatore);
    Servizio(Servizi().ImpostoImmagineComm, Commutatore, int16_t(0));

    // Charts.
    for (forms::Chart* g : {&GraficoLambda, &GraficoDC}) g->SetBackColor(kBianco);
    const DescrittoreCanale& campioni = TabellaCanali[49];
    const QString titoloTempo =
        campioni.Nome.trimmed() + QStringLiteral(" [") + campioni.Unita.trimmed() + QLatin1Char(']');
    auto traccia = [](forms::Chart& g, int p, int canale, const QString& formatoAsse) {
        const DescrittoreCanale& c = TabellaCanali[size_t(canale)];
        forms::ChartProfile& pr = g.Profile(p);
        pr.Colour = c.Colore;
        // A channel with line style 0 or below would give an invalid trace style, so 1 is the
        // least used.
        pr.LineStyle = std::max<int16_t>(1, c.StileA);
        forms::ChartScale& s = g.Scale(pr.Scale);
        s.Title = c.Nome.trimmed();
        s.TitleColour = c.Colore;
        s.TickColour = kNero;
        s.Format = formatoAsse;
    };
    traccia(GraficoLambda, 1, 4, FormatoCanale(4));
    traccia(GraficoLambda, 2, 5, FormatoCanale(5));
    traccia(GraficoDC, 1, 31, basic::kFormatoIntero);
    for (forms::Chart* g : {&GraficoLambda, &GraficoDC}) {
        g->TimeScale().Title = titoloTempo;
        g->Redraw();
    }

    // Requests: 0xD3, the four rows, then the poll.
    SequenzaLettura.Indice = 0;
    SequenzaLettura.Messaggi[0] = QByteArray::fromHex("21D3");
    SequenzaLettura.Codici[0] = codice::LetturaVSR;
    SequenzaLettura.TimeOut[0] = 2000;
    for (int r = 0; r < kRigheVSR; ++r) {
        SequenzaLettura.Messaggi[size_t(1 + r)] = QByteArray::fromHex("21B5") + char(kRigaVSR + r);
        SequenzaLettura.Codici[size_t(1 + r)] = codice::LetturaVSR;
        SequenzaLettura.TimeOut[size_t(1 + r)] = 2000;
    }
    SequenzaLettura.Codici[5] = -1;
    // No write is pending when the page opens: both the index and the first code are set to -1, so
    // a sequence left by another page is not carried on.
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    listaCiclicaVSR();

    // The image's values on the page, then the first read.
    CaricoParametriCommutazione(PercorsoImmagineMappa());
    // The image holds what the ECU was read with: an edit back to it writes nothing.
    ModelloVSR& v = ParametriVSR;
    // The third copy is what chiudoAsse and ModificoParametriVSR compare with to decide whether to
    // write, so it has to match the image before the first edit.
    for (RecordParametroTaratura* r : {&v.MinimoTONGestito, &v.GiriMinimiAttivazione}) r->TerzaCopia = r->Valore;
    for (auto& r : v.PuntiGiriVSR) r.TerzaCopia = r.Valore;
    for (auto& r : v.PuntiMAPVSR) r.TerzaCopia = r.Valore;
    for (auto& riga : v.TabellaVSR)
        for (auto& r : riga) r.TerzaCopia = r.Valore;
    AggiornoPaginaVSR();
    // Cleared only after the drawing is done and before the first request is queued, so from here
    // on a click on a box is the user's and writes.
    carico_ = false;
    // Only the first read is queued here; the other four wait in SequenzaLettura.
    AccodoRichiesta(SequenzaLettura.Messaggi[0], codice::LetturaVSR, 2000, 100);
}

void PagVSR::Form_Resize() {
    int32_t w = ScaleWidth();
    int32_t h = ScaleHeight();
    if (w <= 0 || h <= 0) return;
    // The live column, the centred VSR frame beside it and the charts below
    // need this much: on a smaller window the page keeps it and the page area scrolls.
    const int32_t colonna =
        std::max(MisDatoVSR(3).Left() + MisDatoVSR(3).Width(), Cilindro[7].Left() + Cilindro[7].Width()) + 150;
    // The column is counted twice so that the centred frame clears it on the left. With the sizes
    // set in costruisco the column is 3350 + 150 = 3500, so the minimum is 7000 + 8000 = 15000 and
    // the frame then starts exactly at 3500.
    const int32_t larghezzaMinima = 2 * colonna + BoxVSR.Width();
    constexpr int32_t kAltezzaMinima = 10200;
    if (w < larghezzaMinima || h < kAltezzaMinima) {
        // Width and height are read again because everything below is placed from the size
        // actually obtained, not from the one asked for.
        SetClientSize(std::max(w, larghezzaMinima), std::max(h, kAltezzaMinima));
        w = ScaleWidth();
        h = ScaleHeight();
    }
    StendoSfondo(*this, SfondoFinestre);
    MostroAttivo(Esci, true);
    // Leaves a fifth of the button's height free beneath it; the charts further down align their
    // lower edge with the button's.
    Esci.Move(std::max(0, (w - Esci.Width()) / 2), static_cast<int32_t>(h - 1.2 * Esci.Height()));
    const int32_t vw = DatoVisVSR[0].Width();
    // Splits the free width into three equal gaps around two groups of label, value and unit. At
    // 15000 wide, one group takes 1950 + 832 + 450 = 3232, so the gap is (15000 - 6464) / 3 =
    // 2845. The factor 1.04 includes the two small spaces of 0.02 beside the value.
    const int32_t l0 = std::max<int32_t>(
        0, static_cast<int32_t>((w - 2 * (1.04 * vw + LabDatoVSR[0].Width() + MisDatoVSR(0).Width())) / 3));
    LabDatoVSR[0].SetLeft(l0);
    for (int16_t k = 0; k < 2; ++k) {
        if (k == 1) LabDatoVSR[1].SetLeft(MisDatoVSR(0).Left() + MisDatoVSR(0).Width() + l0);
        const int32_t x = static_cast<int32_t>(LabDatoVSR[k].Left() + LabDatoVSR[k].Width() + 0.02 * vw);
        DatoVisVSR[k].SetLeft(x);
        MisDatoVSR(k).SetLeft(static_cast<int32_t>(x + 1.02 * vw));
    }
    BoxVSR.SetLeft(std::max(0, (w - BoxVSR.Width()) / 2));
    fraCompensazione.Move(BoxVSR.Left(), BoxVSR.Top() + BoxVSR.Height() + 20);
    const int32_t fondo = Esci.Top() + Esci.Height();
    GraficoLambda.Move(static_cast<int32_t>(0.98 * w - GraficoLambda.Width()), fondo - GraficoLambda.Height());
    GraficoDC.Move(static_cast<int32_t>(0.02 * w), fondo - GraficoDC.Height());
    Commutatore.Move(std::max(0, (w - Commutatore.Width()) / 2), GraficoLambda.Top());
}

// ---- Page from the model --------------------------------------------------------------------

bool PagVSR::tonFisso() const { return chkVSRTonFisso.Value() == 1; }

void PagVSR::mostroTabella() {
    const bool fisso = tonFisso();
    for (int r = 0; r < kRigheVSR; ++r)
        for (int c = 0; c < kColonneVSR; ++c) {
            const RecordParametroTaratura& t = cellaVSR(r, c);
            TabPercPetrol.SetTextMatrix(r, c, testoCellaVSR(t, t.Valore, fisso));
        }
    const RecordParametroTaratura& t = cellaVSR(0, 0);
    // In fixed-TON mode the tip shows 19, the limit in milliseconds as typed, not the 190 tenths a
    // cell can hold.
    TabPercPetrol.SetToolTipText(formatoVSR(t, t.Minimo) + QStringLiteral("...") +
                                 (fisso ? formatoVSR(t, kMassimoTonFissoVSR) : formatoVSR(t, t.Massimo)));
}

// Changes only how the page looks and what it accepts; the flag bit is set by the caller. The gas
// compensation box is not touched, because its bit works apart from the VSR switch.
void PagVSR::strategia(bool attiva) {
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &DatoVSR(0), &LabVSR(0), &MisVSR[0], &DatoVSR(1), &LabVSR(1), &VettoreGiri, &VettoreMAP, &TabPercPetrol})
        c->SetEnabled(attiva);
    // What the strategy switches off looks off: grey text on the page's
    // colour, where an editable box or table is white with black text.
    const int32_t fondo = attiva ? kBianco : ColoreSfondo;
    const int32_t testo = attiva ? kNero : kGrigioSpento;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&DatoVSR(0), &DatoVSR(1), &VettoreGiri, &VettoreMAP,
                                                                     &TabPercPetrol, &DatoVSRSempl[0], &DatoVSRSempl[1],
                                                                     &DatoVSRSempl[2], &DatoVSRSempl[3]}) {
        c->SetBackColor(fondo);
        c->SetForeColor(testo);
    }
    const bool nrk = FlagEdizione.EdizioneNRK;
    if (attiva) {
        // The simplified frame follows its own visibility, so in the editions that hide it it
        // stays disabled even with the strategy on.
        BoxVSRSempl.SetEnabled(BoxVSRSempl.Visible());
        chkVSRTonFisso.SetEnabled(FlagEdizione.EdizioneDovrani || nrk);
        chkSmoothOff.SetEnabled(nrk);
    } else {
        chkVSRTonFisso.SetEnabled(false);
        chkSmoothOff.SetEnabled(false);
        BoxVSRSempl.SetEnabled(false);
    }
}

void PagVSR::AggiornoPaginaVSR() {
    const ModelloVSR& v = ParametriVSR;
    const double flag = v.FlagVSR.Valore;
    // A box set to another value runs its click.
    chkVSRTonFisso.SetValue(int16_t(bitVSR(flag, 0x02) ? 1 : 0));
    mostroTabella();
    chkSmoothOff.SetValue(int16_t(bitVSR(flag, 0x10) ? 1 : 0));
    chkCompGas.SetValue(int16_t(bitVSR(flag, 0x80) ? 1 : 0));
    // Set explicitly, since a box that already had this value raises no click to do it.
    DatoVSR(2).SetEnabled(chkCompGas.Value() == 1);
    // The two fields and the maximum duty cycle, with their limits.
    for (int i = 0; i < 2; ++i) {
        const RecordParametroTaratura& r = campo(i);
        DatoVSR(i).SetText(mostratoVSR(r, r.Valore));
        DatoVSR(i).SetToolTipText(limitiVSR(r));
    }
    const RecordParametroLimiti& d = v.MaxDCInjGCompensazione;
    DatoVSR(2).SetText(mostratoVSR(d, d.Valore));
    DatoVSR(2).SetToolTipText(limitiVSR(d));
    // The axes' widths and values.
    for (int c = 0; c < kColonneVSR; ++c) {
        VettoreGiri.SetColWidth(c, ModifGiri.Width());
        VettoreGiri.SetColAlignment(c, forms::flexAlignRightCenter);
        VettoreGiri.SetTextMatrix(0, c, mostratoVSR(v.PuntiGiriVSR[size_t(c)], v.PuntiGiriVSR[size_t(c)].Valore));
        TabPercPetrol.SetColWidth(c, ModifVSR.Width());
        TabPercPetrol.SetColAlignment(c, forms::flexAlignRightCenter);
    }
    VettoreMAP.SetColWidth(0, ModifMAP.Width());
    VettoreMAP.SetColAlignment(0, forms::flexAlignRightCenter);
    for (int r = 0; r < kRigheVSR; ++r)
        VettoreMAP.SetTextMatrix(r, 0, mostratoVSR(v.PuntiMAPVSR[size_t(r)], v.PuntiMAPVSR[size_t(r)].Valore));
    mostroTabella();
    // The simplified fields, outside the NRK and VK editions.
    if (!FlagEdizione.EdizioneNRK && !FlagEdizione.EdizioneVK)
        for (int16_t k = 0; k < 4; ++k) {
            const RecordParametroTaratura& s = semplificatoVSR(k);
            DatoVSRSempl[k].SetText(mostratoVSR(s, s.Valore));
            DatoVSRSempl[k].SetToolTipText(limitiVSR(s));
            DatoVSRSempl[k].SetBackColor(kBianco);
        }
    // The VSR switch set without its click, then the strategy shown.
    AttivaVSR.SetEnabled(false);
    AttivaVSR.SetValue(int16_t(bitVSR(flag, 0x01) ? 1 : 0));
    AttivaVSR.SetEnabled(true);
    strategia(bitVSR(flag, 0x01));
    // The lambda chart: an axis and a trace for each probe the ECU has.
    for (int p = 1; p <= 2; ++p) {
        // Bit 0x10 of the configuration word stands for the first probe and 0x20 for the second:
        // 0x30 shows both traces, 0x10 only the first.
        const bool montata = (v.ConfigurazioneImpianto & (p == 1 ? 0x10 : 0x20)) != 0;
        GraficoLambda.Scale(p).Visible = montata;
        forms::ChartProfile& pr = GraficoLambda.Profile(p);
        pr.Visible = pr.Shown = montata;
    }
    GraficoLambda.Redraw();
}

void PagVSR::FineLetture() {
    // A read after the link was set up anew: the values to revert to stay
    // those the page was first read with.
    if (!primaLettura_) primaLettura_ = PrimaLettura{ParametriVSR, GrezziVSR};
    else RipristinoLettiVSR(primaLettura_->modello, primaLettura_->grezzi);
    AggiornoPaginaVSR();
}

// ---- The check --------------------------------------------------------------------------------

void PagVSR::fallisco(forms::TextBox& t) {
    forms::Beep();
    t.SetBackColor(kRosso);
    // The focus is moved only to a box that can take it; a hidden or disabled one still gets the
    // beep and the red.
    if (t.Visible() && t.Enabled()) t.SetFocus();
}

// `blocco` judges the two fields of the 0xD3 block and `tabella` the cells, so a caller checks
// only what it is about to send. The first failure takes the focus and stops the check.
// Breakpoints are not judged here, because puntoVSR and ApplicoModoSemplificato test them on
// entry.
bool PagVSR::ControlloDatiVSR(bool blocco, bool tabella) {
    const ModelloVSR& v = ParametriVSR;
    // With all flags off nothing is judged. This lets the user switch the strategy off even while
    // a field is out of range.
    if (basic::CLng(v.FlagVSR.Valore) == 0) return true;
    // Only what the page shows is judged: a hidden value goes on as read.
    if (blocco) {
        for (int i = 0; i < 2; ++i) {
            const RecordParametroTaratura& r = campo(i);
            if (!DatoVSR(i).Visible() || ValoreAmmesso(r, r.Valore)) continue;
            fallisco(DatoVSR(i));
            return false;
        }
    }
    if (tabella) {
        const bool fisso = tonFisso();
        for (int r = 0; r < kRigheVSR; ++r)
            for (int c = 0; c < kColonneVSR; ++c) {
                const RecordParametroTaratura& t = cellaVSR(r, c);
                // In fixed-TON mode the cell is brought to milliseconds before the comparison: 185
                // is 18.5 and passes, 195 is 19.5 and fails against 19.
                const double x = fisso ? t.Valore / 10 : t.Valore;
                if (x >= t.Minimo && x <= (fisso ? kMassimoTonFissoVSR : t.Massimo)) continue;
                forms::Beep();
                if (TabPercPetrol.Visible() && TabPercPetrol.Enabled()) TabPercPetrol.SetFocus();
                return false;
            }
    }
    return true;
}

// ---- Boxes and buttons ------------------------------------------------------------------------

void PagVSR::AttivaVSR_Click() {
    if (!AttivaVSR.Enabled()) return;
    const bool attiva = AttivaVSR.Value() == 1;
    // The bit is set before the check, because ControlloDatiVSR reads the flag word to decide
    // whether there is anything to judge. When the check fails the bit stays changed in the model
    // and nothing is sent.
    impostoBitVSR(0x01, attiva);
    strategia(attiva);
    if (!carico_ && ControlloDatiVSR(true, false)) scrivoBloccoVSR();
}

void PagVSR::chkCompGas_Click() {
    const bool acceso = chkCompGas.Value() == 1;
    impostoBitVSR(0x80, acceso);
    // The maximum duty cycle can be edited only while gas compensation is on, whatever the state
    // of the VSR switch.
    DatoVSR(2).SetEnabled(acceso);
    if (!carico_ && ControlloDatiVSR(true, false)) scrivoBloccoVSR();
}

void PagVSR::chkSmoothOff_Click() {
    impostoBitVSR(0x10, chkSmoothOff.Value() == 1);
    if (!carico_ && ControlloDatiVSR(true, false)) scrivoBloccoVSR();
}

void PagVSR::chkVSRTonFisso_Click() {
    impostoBitVSR(0x02, tonFisso());
    // Switching the mode converts nothing: the stored numbers stay and only their reading changes.
    // A cell of 50 goes from 50 percent to 5.0 ms.
    mostroTabella();
    if (!carico_ && ControlloDatiVSR(true, false)) scrivoBloccoVSR();
}

void PagVSR::cmdEraseQBVSR_Click() {
    if (!CollegamentoAttivo) return;
    if (VisualizzoMessaggio(testoVSR("DOMANDA_CANCQBVSR"), 36,
                            LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 1) != forms::vbYes)
        return;
    // An outcome shown for an earlier erase is removed first, so the text that appears afterwards
    // belongs to this request.
    EsitoQBVSR.SetCaption(QString());
    SequenzaScrittura.Messaggi[0] = QByteArray::fromHex("3B9D");
    SequenzaScrittura.Codici[0] = codice::CancellazioneQBVSR;
    SequenzaScrittura.TimeOut[0] = 2000;
    SequenzaScrittura.Messaggi[1].clear();
    // Marks the end right after the erase, so that messages left in the following entries by a
    // table write are not sent behind it.
    SequenzaScrittura.Codici[1] = -1;
    SequenzaScrittura.Indice = 0;
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], codice::CancellazioneQBVSR, 2000, 100);
}

void PagVSR::Commutatore_Click() {
    // Only records the request. A request already at 1 is left alone, so repeated clicks do not
    // set it back to 0.
    if (RichiestaCommutazione != 1) RichiestaCommutazione = 0;
}

// ---- Exit ----------------------------------------------------------------------------------------

void PagVSR::Esci_Click() {
    if (!Esci.Enabled()) return;
    UscitaPagina u;
    // Evaluated when the exit starts, before SalvoParametriVSR makes the values as read equal to
    // the current ones; afterwards no change would be found.
    u.cambiata = ControlloCambiamentiVSR();
    u.opzione = PosizioneMenu.Opzione;
    u.preparo = [this] { return ControlloDatiVSR(true, true); };
    u.confermo = [] { return SalvoParametriVSR(PercorsoImmagineMappa()); };
    u.codici = {codice::UscitaVSR};
    u.ripristinoMancatoResta = true;
    u.ripristinoAttende = true;
    // The ECU may not hold what was written as it was edited (a write lost or
    // refused, or a new link since): the page's values written again.
    u.scrivo = [] {
        // Returning false tells the caller that nothing was sent, so there is no reply to wait
        // for.
        if (!ScritturaNonConfermata) return false;
        // The block goes into entry 0 without an end mark and the rows into entries 1 to 4, the
        // last of which closes and starts the sequence. Sending the block with `invio` set would
        // leave the rows out.
        MandoParametriVSR(codice::UscitaVSR, 0, 0, false);
        MandoTabellaVSR(codice::UscitaVSR, 0, 1, 0, kRigheVSR - 1, true);
        return true;
    };
    // The values as read.
    u.ripristino = [] {
        // Same five messages as above, but `uso` 1 picks the values as read. After a renewed link
        // those are the values of the first read, thanks to RipristinoLettiVSR.
        MandoParametriVSR(codice::UscitaVSR, 1, 0, false);
        MandoTabellaVSR(codice::UscitaVSR, 1, 1, 0, kRigheVSR - 1, true);
    };
    EscoDallaPagina(u);
}

// ---- Value fields --------------------------------------------------------------------------------

bool PagVSR::filtro(forms::TextBox& t, int16_t& k, bool decimali) {
    if (k == ' ') {
        k = 0;
        t.SetText(QString());
        return false;
    }
    if (k == forms::vbKeyBack || (k >= '0' && k <= '9')) return false;
    if (decimali && k == SeparatoreDecimale && !t.Text().contains(QChar(SeparatoreDecimale))) return false;
    // Has to be worked out before `k` is cleared, or Enter would be lost like any other refused
    // key.
    const bool invio = k == forms::vbKeyReturn;
    k = 0;
    return invio;
}

void PagVSR::DatoVSR_GotFocus(int i) {
    DatoVSR(i).SetText(DatoVSR(i).Text().trimmed());
    ValoreInizialeCampo = valoreVSR(DatoVSR(i).Text());
}

void PagVSR::DatoVSR_KeyPress(int i, int16_t& k) {
    // Enter only moves the focus on; the value is taken by the LostFocus that follows.
    if (filtro(DatoVSR(i), k, true)) FocusNext();
}

void PagVSR::DatoVSR_LostFocus(int i) {
    forms::TextBox& t = DatoVSR(i);
    // Text that is not a number, or below a number outside the limits, stays in the box as typed
    // while the model keeps its old value.
    if (!numericoVSR(t.Text())) return;
    const double v = valoreVSR(t.Text());
    double prima = 0;
    double dopo = 0;
    if (i == 2) {
        RecordParametroLimiti& d = ParametriVSR.MaxDCInjGCompensazione;
        if (!ValoreAmmesso(d, v)) return;
        prima = d.Valore;
        t.SetText(formatoVSR(d, v));
        // The value is read back from the formatted text, so the model holds exactly what the box
        // shows and no hidden decimals go to the ECU.
        dopo = d.Valore = valoreVSR(t.Text());
    } else {
        RecordParametroTaratura& r = campo(i);
        if (!ValoreAmmesso(r, v)) return;
        prima = r.Valore;
        t.SetText(formatoVSR(r, v));
        dopo = r.Valore = valoreVSR(t.Text());
    }
    t.SetBackColor(kBianco);
    // A focus that came before the page's values were shown changed nothing.
    if (dopo != ValoreInizialeCampo && dopo != prima) scrivoBloccoVSR();
}

// ---- Simplified mode ------------------------------------------------------------------------------

void PagVSR::DatoVSRSempl_Click(int k) {
    forms::TextBox& t = DatoVSRSempl[int16_t(k)];
    ValoreInizialeCampo = valoreVSR(t.Text());
    t.SetText(t.Text().trimmed());
    // A click applies all four fields at once, not just the one clicked, so one press is enough to
    // rebuild the axes and the table.
    ApplicoModoSemplificato();
}

void PagVSR::DatoVSRSempl_KeyPress(int k, int16_t& c) {
    if (filtro(DatoVSRSempl[int16_t(k)], c, true)) ApplicoModoSemplificato();
}

// Stores the field in the model so that it can be saved with the image. ApplicoModoSemplificato
// does not do this: it works from the texts of the boxes.
void PagVSR::DatoVSRSempl_LostFocus(int k) {
    forms::TextBox& t = DatoVSRSempl[int16_t(k)];
    if (!numericoVSR(t.Text())) return;
    RecordParametroTaratura& s = semplificatoVSR(k);
    const double v = valoreVSR(t.Text());
    if (!ValoreAmmesso(s, v)) return;
    const double prima = s.Valore;
    t.SetText(formatoVSR(s, v));
    s.Valore = valoreVSR(t.Text());
    t.SetBackColor(kBianco);
    if (s.Valore != ValoreInizialeCampo && s.Valore != prima) scrivoBloccoVSR();
}

// Builds both axes and the table from a minimum MAP, two RPM limits and a correction. Nothing in
// the model changes until all four fields pass and both axes are sure to rise, so a refusal leaves
// the old table whole.
void PagVSR::ApplicoModoSemplificato() {
    // Each field within its limits; then the derived axes must rise.
    bool ok = true;
    double x[4] = {};
    // All four fields are gone through even after a failure, so each wrong one turns red and each
    // right one turns white in a single pass.
    for (int16_t k = 0; k < 4; ++k) {
        forms::TextBox& t = DatoVSRSempl[k];
        x[k] = valoreVSR(t.Text());
        const bool dentro = numericoVSR(t.Text()) && ValoreAmmesso(semplificatoVSR(k), x[k]);
        if (!dentro) forms::Beep();
        t.SetBackColor(dentro ? kBianco : kRosso);
        ok = ok && dentro;
    }
    if (!ok) return;
    const double m = x[0], a = x[1], b = x[2];
    // The MAP axis ends at a fixed 2000, so the point above the minimum must stay below it: 1998
    // passes and 1999 does not.
    const bool mapSale = m + 1 < 2000;
    // Five points run from a - 1 to a + 3 and the next is b. With a = 1500, b = 1503 would repeat
    // a point and is refused, while 1504 is accepted.
    const bool giriSale = a + 3 < b;
    if (!mapSale || !giriSale) {
        forms::Beep();
        if (!mapSale) DatoVSRSempl[0].SetBackColor(kRosso);
        if (!giriSale) {
            DatoVSRSempl[1].SetBackColor(kRosso);
            DatoVSRSempl[2].SetBackColor(kRosso);
        }
        DipingoSegnalazione(testoVSR("SEMPLIFICATO_RIFIUTATO"), forms::vbRed);
        return;
    }
    ModelloVSR& v = ParametriVSR;
    // Every cell of the table to zero.
    for (int r = 0; r < kRigheVSR; ++r)
        for (int c = 0; c < kColonneVSR; ++c) {
            cellaVSR(r, c).Valore = 0;
            TabPercPetrol.SetTextMatrix(r, c, QStringLiteral("0"));
        }
    // The MAP and RPM axes around the limits typed.
    const double mappa[kRigheVSR] = {m - 1, m, m + 1, 2000};
    for (int r = 0; r < kRigheVSR; ++r) {
        v.PuntiMAPVSR[size_t(r)].Valore = mappa[r];
        VettoreMAP.SetTextMatrix(r, 0, formatoVSR(v.PuntiMAPVSR[size_t(r)], mappa[r]));
    }
    // Limits 1500 and 4000 give 1499, 1500, 1501, 1502, 1503, 4000, 4001, 8200. The points just
    // outside the limits stay at zero and close the corrected band on both sides.
    const double giri[kColonneVSR] = {a - 1, a, a + 1, a + 2, a + 3, b, b + 1, 8200};
    for (int c = 0; c < kColonneVSR; ++c) {
        v.PuntiGiriVSR[size_t(c)].Valore = giri[c];
        VettoreGiri.SetTextMatrix(0, c, formatoVSR(v.PuntiGiriVSR[size_t(c)], giri[c]));
    }
    // From the row of the MAP minimum down, the columns between the RPM limits.
    int prima = -1;
    // The starting row is looked up in the grid's text, so the axis has to be written first. With
    // 400 the match is row 1; if no row matched, the table would stay at zero.
    for (int r = 0; r < kRigheVSR && prima < 0; ++r)
        if (valoreVSR(VettoreMAP.TextMatrix(r, 0)) == m) prima = r;
    if (prima >= 0) {
        VettoreMAP.SetTextMatrix(prima, 0, DatoVSRSempl[0].Text());
        const QString correzione = DatoVSRSempl[3].Text();
        for (int c = 0; c < kColonneVSR; ++c) {
            const double g = valoreVSR(VettoreGiri.TextMatrix(0, c));
            // Both limits belong to the band: with 1500 and 4000, columns 1 to 5 get the
            // correction and columns 0, 6 and 7 stay at zero.
            if (g < a || g > b) continue;
            for (int r = prima; r < kRigheVSR; ++r) {
                TabPercPetrol.SetTextMatrix(r, c, correzione);
                cellaVSR(r, c).Valore = valoreVSR(formatoVSR(cellaVSR(r, c), valoreVSR(correzione)));
            }
        }
    }
    // The loops above wrote the correction as typed. With a fixed TON the cells are tenths, so the
    // table is drawn again from the model and a 50 shows as 5.0.
    if (tonFisso()) mostroTabella();
    // One sequence of five messages.
    MandoParametriVSR(codice::ScritturaVSR, 0, 0, false);
    MandoTabellaVSR(codice::ScritturaVSR, 0, 1, 0, kRigheVSR - 1, true);
}

// ---- Breakpoints and table --------------------------------------------------------------------------

void PagVSR::sopraCella(forms::Grid& g, forms::TextBox& e) {
    e.Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.CellWidth(), g.CellHeight());
    e.SetText(g.TextMatrix(g.Row(), g.Col()));
    // The editor is enabled and shown before it is given the focus, because a hidden or disabled
    // box cannot take it.
    e.SetEnabled(true);
    e.SetVisible(true);
    e.SetFocus();
    // Typing replaces the value (the editor may hold the focus already: no GotFocus).
    e.SetSelStart(0);
    e.SetSelLength(int32_t(e.Text().size()));
}

// Opens the editor of either axis; `colonne` tells whether the points lie along the columns or the
// rows. The index is stored before the focus moves, as both the commit and the close need it to
// find the point.
void PagVSR::aproAsse(forms::Grid& g, forms::TextBox& e, bool colonne, int32_t& inModifica,
                      std::span<const RecordParametroTaratura> asse) {
    if (!g.Enabled()) return;
    const int k = colonne ? g.Col() : g.Row();
    inModifica = k;
    if (colonne) g.SetColSel(k);
    else g.SetRowSel(k);
    e.SetToolTipText(limitiVSR(asse[size_t(k)]));
    sopraCella(g, e);
}

void PagVSR::VettoreGiri_GotFocus() {
    aproAsse(VettoreGiri, ModifGiri, true, ColonnaGiriInModifica, ParametriVSR.PuntiGiriVSR);
}

void PagVSR::VettoreMAP_GotFocus() {
    aproAsse(VettoreMAP, ModifMAP, false, RigaMAPInModifica, ParametriVSR.PuntiMAPVSR);
}

void PagVSR::TabPercPetrol_GotFocus() {
    if (!TabPercPetrol.Enabled()) return;
    const int r = TabPercPetrol.Row();
    const int c = TabPercPetrol.Col();
    TabPercPetrol.SetRowSel(r);
    TabPercPetrol.SetColSel(c);
    // The cell in edit becomes the fixed corner of a possible range. The selection is first
    // reduced to that cell, so a range left from an earlier edit is not filled by mistake.
    PagVSR_.RigaVSRInModifica = PagVSR_.RigaSelezioneVSR = r;
    PagVSR_.ColonnaVSRInModifica = PagVSR_.ColonnaSelezioneVSR = c;
    const RecordParametroTaratura& t = cellaVSR(r, c);
    ModifVSR.SetToolTipText(formatoVSR(t, t.Minimo) + QStringLiteral("...") +
                            formatoVSR(t, tonFisso() ? kMassimoTonFissoVSR : t.Massimo));
    sopraCella(TabPercPetrol, ModifVSR);
}

void PagVSR::TabPercPetrol_SelChange() {
    if (dipingo_) return;
    PagVSR_.RigaSelezioneVSR = TabPercPetrol.RowSel();
    PagVSR_.ColonnaSelezioneVSR = TabPercPetrol.ColSel();
}

void PagVSR::ModifGiri_KeyPress(int16_t& k) {
    if (!filtro(ModifGiri, k, false)) return;
    // The value is taken before the editor is closed, because closing sets the index back to -1
    // and the commit would find no point. Leaving the editor without Enter closes it and drops the
    // typed text.
    ModificoParametriGiri();
    ModifGiri_LostFocus();
}

void PagVSR::ModifMAP_KeyPress(int16_t& k) {
    if (!filtro(ModifMAP, k, false)) return;
    ModificoParametriMAP();
    ModifMAP_LostFocus();
}

void PagVSR::ModifVSR_KeyPress(int16_t& k) {
    // Unlike the axis editors, this one stays open after Enter, so another value can be tried on
    // the same cells.
    if (filtro(ModifVSR, k, true)) ModificoParametriVSR();
}

namespace {

// A breakpoint typed in an editor: taken when it keeps the axis rising
// (the ends within their limits), else the stored value comes back.
double puntoVSR(std::span<RecordParametroTaratura> asse, int i, const QString& testo) {
    RecordParametroTaratura& p = asse[size_t(i)];
    if (!numericoVSR(testo)) return p.Valore;
    const double v = valoreVSR(testo);
    // The comparison with a neighbour is strict, since two equal breakpoints would leave a segment
    // of no width. Between 1000 and 2000 a typed 1999 is taken and 2000 is refused. The outer side
    // of the first and last points has no neighbour and uses the descriptor's limit.
    const bool sopra = i == 0 ? v >= p.Minimo : v > asse[size_t(i - 1)].Valore;
    const bool sotto = i == int(asse.size()) - 1 ? v <= p.Massimo : v < asse[size_t(i + 1)].Valore;
    return sopra && sotto ? v : p.Valore;
}

// The breakpoint k in edit, when there is one, from the editor's text: shown
// back in the editor and in the axis' grid (a row of columns or a column of rows).
void modificoPuntoVSR(forms::Grid& g, forms::TextBox& e, bool colonne, int k, std::span<RecordParametroTaratura> asse) {
    // An index of -1 means no editor is open, so a late call changes nothing.
    if (k < 0 || k >= int(asse.size())) return;
    RecordParametroTaratura& p = asse[size_t(k)];
    const double v = puntoVSR(asse, k, e.Text());
    // A refused entry is overwritten with the stored value in both the editor and the grid, so the
    // user sees at once that it was not taken.
    e.SetText(mostratoVSR(p, v));
    if (colonne) g.SetTextMatrix(0, k, e.Text());
    else g.SetTextMatrix(k, 0, e.Text());
    p.Valore = v;
}

}  // namespace

void PagVSR::ModificoParametriGiri() {
    modificoPuntoVSR(VettoreGiri, ModifGiri, true, ColonnaGiriInModifica, ParametriVSR.PuntiGiriVSR);
}

void PagVSR::ModificoParametriMAP() {
    modificoPuntoVSR(VettoreMAP, ModifMAP, false, RigaMAPInModifica, ParametriVSR.PuntiMAPVSR);
}

void PagVSR::chiudoAsse(forms::Grid& g, forms::TextBox& e, bool colonne, int32_t& inModifica,
                        std::span<const RecordParametroTaratura> asse) {
    const int k = inModifica;
    // Enter closes the editor and hiding it can bring a second LostFocus. Disabling it first makes
    // that second call stop here, so the block is not written twice.
    if (!e.Enabled() || k < 0) return;
    if (colonne) g.SetColSel(g.Col());
    else g.SetRowSel(g.Row());
    e.SetEnabled(false);
    e.SetVisible(false);
    inModifica = -1;
    const RecordParametroTaratura& p = asse[size_t(k)];
    // The whole 0xD3 block is sent, as the breakpoints travel inside it. Retyping the value
    // already in the third copy sends nothing.
    if (p.Valore != p.TerzaCopia && ControlloDatiVSR(true, false)) scrivoBloccoVSR();
}

void PagVSR::ModifGiri_LostFocus() {
    chiudoAsse(VettoreGiri, ModifGiri, true, ColonnaGiriInModifica, ParametriVSR.PuntiGiriVSR);
}

void PagVSR::ModifMAP_LostFocus() {
    chiudoAsse(VettoreMAP, ModifMAP, false, RigaMAPInModifica, ParametriVSR.PuntiMAPVSR);
}

// Writes one typed value into the rectangle between the cell in edit and the end of the selection,
// then sends the rows it touches. The corners may come in either order, so each pair is sorted
// first: from row 3 up to row 1, rows 1 to 3 are filled.
void PagVSR::ModificoParametriVSR() {
    const int r0 = PagVSR_.RigaVSRInModifica;
    const int c0 = PagVSR_.ColonnaVSRInModifica;
    if (r0 < 0 || c0 < 0) return;
    const int r1 = TabPercPetrol.RowSel();
    const int c1 = TabPercPetrol.ColSel();
    const int rDa = std::min(r0, r1), rA = std::max(r0, r1);
    const int cDa = std::min(c0, c1), cA = std::max(c0, c1);
    const bool fisso = tonFisso();
    RecordParametroTaratura& t = cellaVSR(r0, c0);
    const double massimo = fisso ? kMassimoTonFissoVSR : t.Massimo;
    // Held in the unit the user types, milliseconds or percent, so a refused entry puts the old
    // value back in the editor in the right unit.
    double v = fisso ? t.Valore / 10 : t.Valore;
    const QString testoEditor = ModifVSR.Text();
    if (numericoVSR(testoEditor)) {
        const double x = valoreVSR(testoEditor);
        if (x >= t.Minimo && x <= massimo) {
            v = x;
            for (int r = rDa; r <= rA; ++r)
                for (int c = cDa; c <= cA; ++c) {
                    RecordParametroTaratura& k = cellaVSR(r, c);
                    if (fisso) {
                        TabPercPetrol.SetTextMatrix(r, c, basic::Format(v, kF1VSR));
                        // Stored in tenths: 12.5 ms becomes 125. Reading it back through the
                        // cell's format keeps the model equal to what can be shown.
                        k.Valore = valoreVSR(formatoVSR(k, v * 10));
                    } else {
                        TabPercPetrol.SetTextMatrix(r, c, formatoVSR(k, v));
                        k.Valore = valoreVSR(formatoVSR(k, v));
                    }
                }
        }
    }
    ModifVSR.SetText(testoCellaVSR(t, fisso ? v * 10 : v, fisso));
    bool cambiato = false;
    // Compares the range with the third copies, so pressing Enter on unchanged cells causes no
    // traffic, while a value that was never acknowledged is sent again.
    for (int r = rDa; r <= rA && !cambiato; ++r)
        for (int c = cDa; c <= cA; ++c)
            if (cellaVSR(r, c).Valore != cellaVSR(r, c).TerzaCopia) cambiato = true;
    // The check covers the whole table, so a bad cell outside the range also holds the write back.
    // Only the rows touched are sent, from entry 0.
    if (cambiato && ControlloDatiVSR(false, true)) MandoTabellaVSR(codice::ScritturaVSR, 0, 0, rDa, rA, true);
}

// Closes without reading the editor: a value counts only once Enter has been pressed. The indexes
// go back to -1 last, which makes a repeated call or a late commit do nothing.
void PagVSR::ModifVSR_LostFocus() {
    if (!ModifVSR.Enabled() || PagVSR_.RigaVSRInModifica < 0 || PagVSR_.ColonnaVSRInModifica < 0) return;
    ModifVSR.SetEnabled(false);
    ModifVSR.SetVisible(false);
    TabPercPetrol.SetColSel(TabPercPetrol.Col());
    TabPercPetrol.SetRowSel(TabPercPetrol.Row());
    PagVSR_.RigaVSRInModifica = PagVSR_.ColonnaVSRInModifica = -1;
    PagVSR_.RigaSelezioneVSR = PagVSR_.ColonnaSelezioneVSR = -1;
}

// ---- Opening, warnings ------------------------------------------------------------------------------

void AvvisoScritturaVSR() { SegnaloAvvisoScrittura(PagVSR_.AvvisoVSR, testoVSR("AVVISO_SCRITTURA")); }

void CancelloAvvisoVSR() { CancelloAvvisoScrittura(PagVSR_.AvvisoVSR, testoVSR("AVVISO_SCRITTURA")); }

void QBVSRCancellati() {
    // The page may have been closed before the ECU's answer arrives, so the label is touched only
    // if the page is still there.
    if (PagVSR* p = PaginaPagVSR()) p->EsitoQBVSR.SetCaption(testoVSR("QBVSR_CANCELLATI"));
}

void MostroPagVSR() {
    AproPagina<PagVSR>(Apertura::Intera);
}

}  // namespace cadrix
