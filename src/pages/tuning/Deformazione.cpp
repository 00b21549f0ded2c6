/*
 * Edits two 16x16 maps for either of two probes, which deform the probe's signal, while live
 * records mark the operating point on them and feed two moving charts. The model holds the values
 * as read and as they stand; AggiornoPaginaDeformazione paints them, typing changes grid text
 * alone, and Confermo turns checked rows into model values and queued writes. Form_Load resets the
 * shared page state and queues the reads, FineLetture repaints afterwards, and MostroRecord takes
 * in each live record. UscitaAttiva tells the technician's cell moves from the marker's. Leaving
 * goes through Esci_Click, which may write the whole page again; the flags in Deformazione_
 * remember whether that write was lost.
 */
#include "pages/tuning/Deformazione.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "calibration/ModelloLambda.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/MenuKeyFace.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace cadrix {

namespace {

// One name serves as the form's name, the key by which PaginaDeformazione finds it and the section
// of its texts. It must stay declared before testoDef, which is built from it when the program
// starts.
const QString kNomeDef = QString::fromLatin1(kFinestraDeformazione);
const TestiSezione testoDef(kNomeDef);
// Shared by the maps and their separate axis grids: a different width in one of them would put the
// cells out of line with their centres.
constexpr int32_t kColonnaDef = 675;
constexpr int32_t kLarghezzaGrafico = 5400;  // the charts, at most
constexpr int32_t kAltezzaGrafico = 2800;
constexpr int32_t kAltezzaCartelle = 5200;  // the tabs, at most

// The stopped reply time-out, restored as it was when the scope ends.
class TimeOutFermoDef {
public:
    // The earlier state is kept rather than assumed to be on, so a guard inside another, or one
    // taken while the timer is already stopped, does not start it too early.
    TimeOutFermoDef() : attivo_(Principale().TimeOutReq.Enabled()) { Principale().TimeOutReq.SetEnabled(false); }
    ~TimeOutFermoDef() { Principale().TimeOutReq.SetEnabled(attivo_); }
    // A copy would restore the timer a second time, at the end of its own scope.
    TimeOutFermoDef(const TimeOutFermoDef&) = delete;
    TimeOutFermoDef& operator=(const TimeOutFermoDef&) = delete;

private:
    bool attivo_;
};

// Option words are kept as doubles, so they are made whole before the shift. With 5, bits 0 and 2
// give true and bit 1 gives false.
bool bitDef(double parola, int n) { return (basic::CLng(parola) >> n) & 1; }

// Gives the model itself, not a copy, so Confermo can write through it. The probe is not checked
// here: callers must have it within 0..1.
Mappa16x16& modelloDef(int sonda, int m) {
    MappeSonda& s = MappeDeformazione[size_t(sonda)];
    return m == kMappaAnt ? s.MappaAnt : s.MappaRit;
}

// The cells from a to b, either way.
std::vector<int32_t> camminoDef(int32_t a, int32_t b) {
    // A selection dragged upwards or leftwards ends before it starts, so the path may run down: 5
    // to 3 gives 5, 4, 3. Both ends are included, and equal ends give one cell.
    std::vector<int32_t> v;
    const int32_t passo = b >= a ? 1 : -1;
    for (int32_t i = a;; i += passo) {
        v.push_back(i);
        if (i == b) break;
    }
    return v;
}

// Both ends of each range are accepted. The tooltips and the messages of Confermo repeat these
// limits as text and must change with them.
bool entroDef(double v, int m) { return m == kMappaAnt ? v >= 0 && v <= 5000 : v >= -32000 && v <= 32000; }

// A map cell still holding an erased word as read, outside the map's range: not available.
bool cellaCancellata(const CellaDeformazione& c, int m) {
    // Three tests together: a value changed since the read is shown as a number, and so is an
    // erased pattern that happens to lie within the map's range.
    return c.Valore == c.ValoreLetto && ParolaCancellata(c.Valore, 2) && !entroDef(c.Valore, m);
}
// A map cell as shown.
QString testoCellaDef(const CellaDeformazione& c, int m) {
    // Confermo recognises an untouched cell by comparing its text with this one, so painting and
    // comparing must both go through here.
    return cellaCancellata(c, m) ? kNonDisponibile : basic::Format(c.Valore, basic::kFormatoIntero);
}

// A breakpoint centre as shown: not available below zero (erased breakpoints).
QString testoCentroDef(const RecordParametroTaratura& r) {
    return r.Valore < 0 ? kNonDisponibile : basic::Format(r.Valore, FormatoValore(r.Formato));
}

// A whole number the label holds, within 0..15.
std::optional<int32_t> indiceDef(const forms::Label& l) {
    // The hidden captions DatoAnt(1) and DatoAnt(3) are the store of the live indexes. An empty or
    // non-numeric caption gives no index, and the axes then stay as they are; a fraction is cut,
    // 3.7 becoming 3.
    const QString t = l.Caption().trimmed();
    if (!basic::IsNumeric(t)) return std::nullopt;
    const double v = ConvertoTestoInNumero(t);
    if (v < 0 || v > 15) return std::nullopt;
    return int32_t(v);
}

}  // namespace

Deformazione* PaginaDeformazione() { return forms::FindLoadedForm<Deformazione>(kNomeDef); }

void AvvisoUscitaDeformazione() { SegnaloAvvisoPagina(testoDef("AVVISO_USCITA")); }

Deformazione::Deformazione() : Form(kNomeDef, forms::FormKind::MdiChild) {
    // The controls are sized before the handlers are attached, so setting rows and columns during
    // construction runs no page code.
    PreparoPagina(*this, 15360, 10800);
    costruisco();

    SondaInMem.Wire([this](forms::OptionButton& o, int16_t i) { o.Click = [this, i] { SondaInMem_Click(i); }; });
    AbilDef.Click = [this] { AbilDef_Click(); };
    Commutatore.Click = [this] { Commutatore_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    // The axes take no selection of their own: whatever the mouse or keys do, the handler puts it
    // back on the operating point. Moving the cell there may raise these events again, which the
    // handler's first test ends.
    for (forms::Grid* g : {&VettGiriA, &VettGiriR}) {
        g->Click = [this, g] { VettGiri_Click(*g); };
        g->MouseDown = [this, g](int16_t, int16_t, float, float) { VettGiri_Click(*g); };
        g->RowColChange = [this, g] { VettGiri_Click(*g); };
        g->SelChange = [this, g] { VettGiri_Click(*g); };
    }
    for (forms::Grid* g : {&VettMAPA, &VettMAPR}) {
        g->Click = [this, g] { VettMAP_Click(*g); };
        g->MouseDown = [this, g](int16_t, int16_t, float, float) { VettMAP_Click(*g); };
        g->RowColChange = [this, g] { VettMAP_Click(*g); };
        g->SelChange = [this, g] { VettMAP_Click(*g); };
    }
    for (int m : {0, 1}) {
        Mappa(m).KeyPress = [this, m](int16_t& k) { Mappa_KeyPress(m, k); };
        Mappa(m).LeaveCell = [this, m] { Mappa_LeaveCell(m); };
        // A cell entered by the technician (not by the operating point's
        // marker): its text selected, so that typing replaces it.
        auto seleziono = [this, m] {
            // The marker also moves the current cell. Without this test a live record could mark
            // the text as selected, and the next digit would replace a half-typed number instead
            // of extending it.
            if (UscitaAttiva[size_t(m)]) TestoSelezionato[size_t(m)] = true;
        };
        Mappa(m).RowColChange = seleziono;
        Mappa(m).GotFocus = seleziono;
        Mappa(m).Click = seleziono;
    }
    MouseDown = [this](int16_t, int16_t, float x, float y) { Form_MouseDown(x, y); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Layout(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        // Shortcuts work without modifier keys; the second key is tried when the first was not the
        // one pressed.
        if (maiuscole != 0) return;
        PremoTasto(codice, forms::vbKeyEscape, Esci, [this] { Esci_Click(); }) || PremoTasto(codice, kTastoCommutatore, Commutatore, [this] { Commutatore_Click(); });
    };
    Unload = [](int16_t&) { Servizio(Servizi().ChiudoPagina, false); };
}

Deformazione::~Deformazione() = default;

void Deformazione::costruisco() {
    // Sizes and starting places. Most left edges are 0 here because Layout places the controls
    // once the window's size is known.
    Cartelle.Move(120, 900, 15000, kAltezzaCartelle);
    for (int m : {0, 1}) {
        forms::Grid& g = Mappa(m);
        forms::Grid& giri = m == 0 ? VettGiriA : VettGiriR;
        forms::Grid& map = m == 0 ? VettMAPA : VettMAPR;
        // No header cells in the grids: the axes are grids of their own, so a grid's row and
        // column are directly the model's indexes, 0..15.
        g.SetFixedRows(0);
        g.SetFixedCols(0);
        g.SetRows(16);
        g.SetCols(16);
        g.SetToolTipText(m == 0 ? QStringLiteral("0...5000") : QStringLiteral("-32000...32000"));
        giri.SetFixedRows(0);
        giri.SetFixedCols(0);
        giri.SetRows(16);
        giri.SetCols(1);
        map.SetFixedRows(0);
        map.SetFixedCols(0);
        map.SetRows(1);
        map.SetCols(16);
        for (int32_t c = 0; c < 16; ++c) {
            g.SetColWidth(c, kColonnaDef);
            g.SetColAlignment(c, forms::flexAlignRightCenter);
            map.SetColWidth(c, kColonnaDef);
            map.SetColAlignment(c, forms::flexAlignRightCenter);
        }
        giri.SetColWidth(0, kColonnaDef);
        giri.SetColAlignment(0, forms::flexAlignRightCenter);
        for (forms::Grid* x : {&giri, &map}) {
            x->SetBackColor(kGrigio);
            // The Tab key passes over the axes, which hold nothing to edit.
            x->SetTabStop(false);
        }
        // Below the row of tabs.
        const int32_t sotto = Cartelle.TabHeight() + 60;
        // Map and RPM axis share the same left edge for now; Layout moves the map and the MAP axis
        // one column to the right.
        map.Move(0, sotto, 16 * kColonnaDef + 60, 300);
        giri.Move(0, sotto + 360, kColonnaDef + 60, 16 * 240 + 60);
        g.Move(0, sotto + 360, 16 * kColonnaDef + 60, 16 * 240 + 60);
    }
    SondaInMem.Each([](forms::OptionButton& o, int16_t) { o.Move(0, 0, 1800, 300); });
    // The ECU holds two probes: the third option is never offered.
    SondaInMem[2].SetVisible(false);
    AbilDef.Move(0, 0, 3600, 300);
    for (int16_t i = 0; i < 3; ++i) {
        LabAnt[i].Move(0, 240, 1400, 420);
        LabAnt[i].SetFontSize(12);
    }
    // The even ones show readings: RPM, MAP and petrol time. The odd ones, 1 and 3, stay hidden
    // and carry the row and column of the operating point from MostroRecord to the axis handlers.
    for (int16_t i = 0; i < 5; ++i) {
        DatoAnt[i].Move(0, 240, 1400, 420);
        DatoAnt[i].SetAlignment(1);
        DatoAnt[i].SetBorderStyle(1);
        DatoAnt[i].SetFontSize(12);
        DatoAnt[i].SetBackColor(kBianco);
        DatoAnt[i].SetVisible(i % 2 == 0);
    }
    // Hidden, yet MostroRecord still fills them with the lambda values of each record.
    for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4}) l->SetVisible(false);
    StatoRicCiclo.Move(0, 0, 600, 300);
    StatoRicCiclo.SetAlignment(2);
    StatoRicCiclo.SetBorderStyle(1);
    for (forms::Chart* g : {&Grafico, &Grafico1}) g->Move(0, 0, kLarghezzaGrafico, kAltezzaGrafico);
    Commutatore.Move(0, 0, 1500, 900);
    Commutatore.SetToolTipText(QStringLiteral("F5"));
    Esci.Move(0, 0, 1400, 450);
    Esci.SetToolTipText(QStringLiteral("ESC"));
    Segnalazione.Move(0, 0, 6000, 300);
}

// Both charts: 0..60 s, profile 1 the probe's signal in, profile 2 the
// deformed signal out, each on its own Y scale.
void Deformazione::grafici() {
    // Channel 49 lends its name and unit to the time axis.
    const DescrittoreCanale& campioni = TabellaCanali[49];
    const QString tempo = campioni.Nome.trimmed() + QStringLiteral(" [") + campioni.Unita.trimmed() + QLatin1Char(']');
    auto profilo = [](forms::Chart& g, int p, int canale) {
        const DescrittoreCanale& c = TabellaCanali[size_t(canale)];
        forms::ChartProfile& pr = g.Profile(p);
        pr.Colour = c.Colore;
        // Styles below 1 in the channel table are raised to 1.
        pr.LineStyle = std::max<int16_t>(1, c.StileA);
        // Both scales start at 0..1000 and are widened together by scala, which relies on their
        // having the same maximum.
        forms::ChartScale& s = ProfiloSuScala(g, p, 0, 1000);
        s.Title = c.Nome.trimmed();
        s.TitleColour = c.Colore;
        s.TitleBold = c.StileA == 1;
        s.TickColour = kNero;
        s.Format = FormatoValore(c.Formato);
    };
    for (forms::Chart* g : {&Grafico, &Grafico1}) {
        g->SetNumberOfProfiles(2);
        g->Plot(1).Scales = 2;
        // At four points a second the 60 s window takes 240 points and a 20 s move 80 more, which
        // gives the capacity of 320 set below.
        g->SetTimeRange(0, 60);
        g->TimeScale().Title = tempo;
        // Every 10 s: at 5 s the labels past 100 s do not fit the chart's width.
        g->TimeScale().Tick = 10;
        g->SetBackColor(kGrigio);
        profilo(*g, 1, g == &Grafico ? 4 : 5);
        profilo(*g, 2, 19);
        // A window of 60 s at one point per 250 ms, and the 20 s it moves on by.
        for (int p : {1, 2}) g->SetCapacity(p, 320);
        g->Redraw();
    }
}

// The order matters: page state and charts are reset first, then the queues are filled, then the
// model is loaded and drawn, and Layout comes last, when everything it places has its content.
void Deformazione::Form_Load() {
    // Colours.
    SetBackColor(ColoreSfondo);
    Cartelle.SetBackColor(ColoreSfondo);
    Cartelle.SetForeColor(kNero);
    AbilDef.SetForeColor(kBluScuro);
    AbilDef.SetBackColor(ColoreSfondo);
    LabAnt.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    SondaInMem.Each([](forms::OptionButton& o, int16_t) {
        o.SetForeColor(kBluScuro);
        o.SetBackColor(ColoreSfondo);
    });

    // Page and texts.
    PaginaAttiva = IdPagina::Deformazione;
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), 0);
    Principale().Finestra.SetCaption(testoDef("CAPTION"));
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    AbilDef.SetCaption(testoDef("ABILDEF.CAPTION"));
    for (int16_t n = 0; n < 2; ++n) Cartelle.SetTabCaption(n, testoDef(QStringLiteral("CARTELLE.") + QString::number(n)));
    DidascalieSerie(LabAnt, testoDef, QStringLiteral("LABANT."));
    DidascalieSerie(SondaInMem, testoDef, QStringLiteral("SONDAINMEM."));
    Segnalazione.SetForeColor(kNero);
    Segnalazione.SetCaption(QString());

    // Channels 22 and 21.
    for (size_t k = 0; k < ListaCanali.size(); ++k)
        ListaCanali[k].Canale = k == 0 ? int16_t(22) : k == 1 ? int16_t(21) : int16_t(-1);
    // Positions are worked out from the channel list just filled, so this comes before PosizioneDi
    // is asked for channels 22 and 21.
    ImpostoPosizioniCanali();
    // The text -1 stands for no value yet, in both records. Commutatore_Click and MostroRecord
    // test for it, so a state left in these cells earlier cannot pass for a live one.
    for (int c : {22, 21})
        if (auto p = PosizioneDi(c))
            for (RecordValoriCanali& r : {std::ref(TabellaValoriCanali[0]), std::ref(TabellaValoriCanali[1])})
                r.Cella[size_t(*p)] = TestoCella(QStringLiteral("-1"));
    Servizio(Servizi().AdattoImmagineComm, Commutatore);
    Servizio(Servizi().ImpostoImmagineComm, Commutatore, int16_t(0));

    // The page's state afresh and both charts.
    RichiestaCommutazione = -1;
    // Also drops the exit flags: a rewrite lost the last time the page was open must not make this
    // opening count as changed.
    Deformazione_ = {};
    Cartelle.SetTab(0);
    // -1 makes the first record plot at 0 s instead of one interval later.
    TempoCampione = -1;
    UscitaAttiva = {true, true};
    CellaSegnata = {};
    grafici();

    // Queues: the live record every 250 ms, the 68 reads.
    SequenzaScrittura.Codici[0] = -1;
    // A code of -1 ends a list and an index of -1 leaves it idle; the write queue starts so, while
    // the read queue below starts at index 0.
    SequenzaScrittura.Indice = -1;
    // The last byte is the probe, 0 to begin with; SondaInMem_Click puts the chosen one in its
    // place.
    ImpostoInterrogazione(QByteArray::fromHex("21A500"), 250, 2000);
    SequenzaRichieste& s = SequenzaLettura;
    size_t i = 0;
    // Message, code and time-out share one index, so the three arrays are filled together and i
    // always counts the entries so far.
    auto voce = [&](const QByteArray& m, int16_t c) {
        s.Messaggi[i] = m;
        s.Codici[i] = c;
        s.TimeOut[i] = 2000;
        ++i;
    };
    voce(QByteArray::fromHex("21B8"), codice::AssiDeformazione);
    voce(QByteArray::fromHex("21B9"), codice::AssiDeformazione);
    // For each probe one read of its own and 16 rows for each of two maps, 33 in all; twice that
    // and the two axis reads make the 68.
    for (int p = 0; p < 2; ++p) {
        voce(QByteArray::fromHex("21BA") + char(p), codice::LetturaDeformazione);
        for (int m : {kMappaAnt, kMappaRit})
            for (int r = 0; r < 16; ++r)
                voce(QByteArray::fromHex("21B5") + char(CodiceRigaDeformazione(p, m, r)), codice::LetturaDeformazione);
    }
    // The end mark goes in the place after the last read, index 68, so the arrays need room for
    // one entry more than the reads.
    s.Codici[i] = -1;
    s.Indice = 0;

    // The image's maps on the page for the probes fitted; the scheduler at its 100 ms pace.
    SondaInMem[2].SetEnabled(false);
    // Comes before the drawing, which takes the fitted probes and the axis centres from the model.
    CaricoParametriDeformazione(PercorsoImmagineMappa());
    {
        TimeOutFermoDef fermo;
        // -1 means no probe chosen: the maps are blank and locked until the technician picks one.
        AggiornoPaginaDeformazione(-1);
    }
    Layout();
    ImpostoIntervalloInvio(100);
}

void Deformazione::Layout() {
    // Placement runs from the bottom up: the exit button, the changeover picture above it, the
    // charts flush with the button's lower edge, and the tabs with the height that is left. Later
    // lines read positions set by earlier ones, so the order must hold.
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    Esci.Move(w / 2 - Esci.Width() / 2, int32_t(h - 1.2 * Esci.Height()));
    MostroAttivo(Esci, true);
    Commutatore.Move(w / 2 - Commutatore.Width() / 2, Esci.Top() - Commutatore.Height() - 80);
    // A very narrow window would give a negative width, hence the lower limit of 1.
    Cartelle.SetWidth(std::max(1, w - 2 * Cartelle.Left()));
    const int32_t tl = Cartelle.Left();
    const int32_t terzo = Cartelle.Width() / 3;
    for (int16_t i = 0; i < 3; ++i) {
        LabAnt[i].SetLeft(tl + i * terzo);
        // Label i goes with the visible value 2i, so the third label has DatoAnt(4) beside it.
        DatoAnt[int16_t(2 * i)].SetLeft(LabAnt[i].Left() + LabAnt[i].Width() + 20);
    }
    // Qt draws a row at least as tall as its font needs: the maps and axes take
    // the rows' real height, so that all 16 rows show with no scroll bar (a
    // scrolled map would sit off its RPM axis).
    const int32_t riga = std::max<int32_t>(240, MappaAnt.CellHeight());
    for (forms::Grid* g : {&MappaAnt, &MappaRit, &VettGiriA, &VettGiriR}) g->SetHeight(16 * riga + 60);
    for (forms::Grid* g : {&VettMAPA, &VettMAPR}) g->SetHeight(riga + 60);
    // Centres the axis and map as one block. With 16 columns it is 17 x 675 + 45 = 11520 wide; in
    // tabs 15000 wide it starts at 7500 - 5760 = 1740, and the map 720 further on.
    const int32_t sinistra = std::max(0, Cartelle.Width() / 2 - ((VettMAPA.Cols() + 1) * kColonnaDef + 45) / 2);
    // The RPM axis ends where its map begins (one column and the gap).
    for (forms::Grid* g : {&VettGiriA, &VettGiriR}) g->Move(sinistra, g->Top(), kColonnaDef + 45);
    for (forms::Grid* g : {&VettMAPA, &VettMAPR, &MappaAnt, &MappaRit}) g->SetLeft(sinistra + kColonnaDef + 45);
    const int32_t fondo = Esci.Top() + Esci.Height();
    // On a small window the charts shrink: the probe options right of the
    // left chart end before the changeover picture, and the status line above
    // the charts stays below the tabs.
    const int32_t largo = std::clamp(
        int32_t((Commutatore.Left() - 45 - SondaInMem[0].Width() - tl) / 1.05), 1, kLarghezzaGrafico);
    // The enable box, level with the charts' top, stays above the changeover
    // picture; the tabs give up height for that where they must.
    const int32_t minimo = fondo - Commutatore.Top() + AbilDef.Height() + 45;
    // The charts get what the full-height tabs leave, within limits. The inner min keeps the lower
    // limit from passing the upper one, which std::clamp does not allow.
    const int32_t alto = std::clamp(
        int32_t(fondo - Cartelle.Top() - kAltezzaCartelle - 1.1 * Segnalazione.Height() - 60), std::min(minimo, kAltezzaGrafico),
        kAltezzaGrafico);
    // The tabs take the rest. With the sizes set in costruisco the lowest chart height is 1775; at
    // a lower edge of 8000 the full tabs would leave 1510, so the charts take 1775 and the tabs
    // come down to 4935.
    Cartelle.SetHeight(std::clamp(int32_t(fondo - alto - 1.1 * Segnalazione.Height() - 60 - Cartelle.Top()), 1,
                                  kAltezzaCartelle));
    Grafico.Move(tl, fondo - alto, largo, alto);
    // The right chart is lined up with the right edge of the tabs, as the left one is with their
    // left edge.
    Grafico1.Move(tl + Cartelle.Width() - largo, Grafico.Top(), largo, alto);
    StatoRicCiclo.Move(Grafico.Left() + Grafico.Width() + 45, Grafico.Top() + Grafico.Height() - 375);
    AbilDef.Move(int32_t(Grafico.Left() + 1.05 * Grafico.Width()), Grafico.Top());
    // The options go under the enable box in rows of its height; option 0 is one row down.
    SondaInMem.Each(
        [this](forms::OptionButton& o, int16_t n) { o.Move(AbilDef.Left(), AbilDef.Top() + (n + 1) * AbilDef.Height()); });
    Segnalazione.Move(Grafico.Left(), int32_t(Grafico.Top() - 1.1 * Segnalazione.Height()),
                      std::max(1, w - 2 * Grafico.Left()));
}

// ---- Model onto the page ------------------------------------------------------------------

void Deformazione::schede(double opzioni) {
    // Bit 2 unlocks the maps and bit 0 leaves only the second tab: options 4 open both tabs, 5 the
    // second alone, 1 none.
    if (!bitDef(opzioni, 2)) {
        Cartelle.SetEnabled(false);
        return;
    }
    Cartelle.SetEnabled(true);
    if (bitDef(opzioni, 0)) {
        // The page is moved to the second tab before the first is disabled, so the tab in front is
        // never the one just closed.
        Cartelle.SetTab(1);
        Cartelle.SetTabEnabled(0, false);
    } else {
        // The tab in front is left alone, so the technician is not moved off the map being edited.
        Cartelle.SetTabEnabled(0, true);
    }
}

void Deformazione::AggiornoPaginaDeformazione(int16_t p) {
    const double configurazione = ConfigurazioneImpiantoLambda.Valore;
    // Bits 4 and 5 tell which probes are fitted: 16 is the first alone, 48 both. The third entry
    // is fixed at false.
    const bool presente[3] = {bitDef(configurazione, 4), bitDef(configurazione, 5), false};
    // A value outside 0..1 is the state with no probe: options cleared, maps blank, tabs locked.
    // The axes below are common to both probes and are filled either way.
    if (p < 0 || p > 1) {
        AbilDef.SetEnabled(false);
        SondaInMem.Each([&presente](forms::OptionButton& o, int16_t c) {
            // Disabled while its value changes: SondaInMem_Click ignores a disabled option, so
            // setting it from here cannot act as the technician's choice.
            o.SetEnabled(false);
            o.SetValue(false);
            o.SetEnabled(presente[c]);
        });
        Grafico.SetVisible(presente[0]);
        Grafico1.SetVisible(presente[1]);
        Cartelle.SetEnabled(false);
        for (int m : {0, 1})
            for (int32_t i = 0; i < 16; ++i)
                for (int32_t j = 0; j < 16; ++j) Mappa(m).SetTextMatrix(i, j, QString());
    } else {
        const double opzioni = MappeDeformazione[size_t(p)].Opzioni;
        // Disabled while the box is set from the model, because AbilDef_Click returns on a
        // disabled box; otherwise painting the page could send an option write.
        AbilDef.SetEnabled(false);
        AbilDef.SetValue(bitDef(opzioni, 2) ? forms::vbChecked : forms::vbUnchecked);
        AbilDef.SetEnabled(true);
        SondaInMem[p].SetEnabled(false);
        SondaInMem[p].SetValue(true);
        SondaInMem[p].SetEnabled(presente[p]);
        schede(opzioni);
        for (int m : {0, 1}) {
            const Mappa16x16& mm = modelloDef(p, m);
            for (int32_t i = 0; i < 16; ++i)
                for (int32_t j = 0; j < 16; ++j)
                    Mappa(m).SetTextMatrix(i, j, testoCellaDef(mm[size_t(i)][size_t(j)], m));
        }
    }
    for (int32_t c = 0; c < 16; ++c) {
        const QString t = testoCentroDef(CentriMAPDeformazione[size_t(c)]);
        VettMAPA.SetTextMatrix(0, c, t);
        VettMAPR.SetTextMatrix(0, c, t);
    }
    for (int32_t d = 0; d < 16; ++d) {
        const QString t = testoCentroDef(CentriGiriDeformazione[size_t(d)]);
        VettGiriA.SetTextMatrix(d, 0, t);
        VettGiriR.SetTextMatrix(d, 0, t);
    }
}

// The page was drawn from the stored image at opening. Once the reads are in it is drawn again for
// the chosen probe, or stays blank if none is chosen.
void Deformazione::FineLetture() { AggiornoPaginaDeformazione(SondaSelezionata); }

void Deformazione::Rifiuto(const QString& t) {
    // With the box and the options disabled as well, Form_MouseDown finds no reason to give, so
    // the text set here is not replaced by a later click. An empty text leaves the status line as
    // it is.
    Cartelle.SetEnabled(false);
    AbilDef.SetEnabled(false);
    SondaInMem.Each([](forms::OptionButton& o, int16_t) { o.SetEnabled(false); });
    if (!t.isEmpty()) Segnalazione.SetCaption(t);
}

// ---- Probe, switch, changeover, axes ------------------------------------------------------

void Deformazione::SondaInMem_Click(int16_t i) {
    // Returns on a disabled option, which is also how the page selects one itself, and on the
    // third, which has no maps.
    if (!SondaInMem[i].Enabled() || i > 1) return;
    SondaSelezionata = i;
    // From here on the live request asks for this probe. A record for the other one may still
    // arrive, which is why MostroRecord compares the probe before taking its options.
    ListaCiclica.Trame[0] = CostruiscoTrama(QByteArray::fromHex("21A5") + char(i));
    TimeOutFermoDef fermo;
    AggiornoPaginaDeformazione(i);
}

// A click on the maps while they cannot be edited: the reason, above the chart.
void Deformazione::Form_MouseDown(float x, float y) {
    if (Cartelle.Enabled() || !Cartelle.Visible()) return;
    // The coordinates are the form's. The left and top edges belong to the tabs, the right and
    // bottom ones do not.
    if (x < Cartelle.Left() || x >= Cartelle.Left() + Cartelle.Width() || y < Cartelle.Top() ||
        y >= Cartelle.Top() + Cartelle.Height())
        return;
    // A page the ECU refused keeps its own text.
    const int16_t p = SondaSelezionata;
    QString motivo;
    // A probe is chosen, so the maps are locked by its option: the text names the box to tick,
    // without the & of its shortcut.
    if (p >= 0 && p <= 1 && AbilDef.Enabled())
        motivo = testoDef("MAPPE_BLOCCATE").arg(AbilDef.Caption().remove(QLatin1Char('&')));
    else if ((p < 0 || p > 1) && (SondaInMem[0].Enabled() || SondaInMem[1].Enabled()))
        motivo = testoDef("MAPPE_SENZA_SONDA");
    if (motivo.isEmpty()) return;
    Segnalazione.SetCaption(motivo);
    Segnalazione.SetVisible(true);
}

void Deformazione::AbilDef_Click() {
    const int16_t p = SondaSelezionata;
    // Keeps out changes made by the page itself and clicks with no probe chosen.
    if (!AbilDef.Enabled() || p < 0 || p > 1) return;
    // The status line is cleared only if it holds the hint about this box; other texts stay.
    if (Segnalazione.Caption() == testoDef("MAPPE_BLOCCATE").arg(AbilDef.Caption().remove(QLatin1Char('&'))))
        Segnalazione.SetCaption(QString());
    RecordParametroTaratura& o = ParametriSonde[size_t(p)].OpzioniSonda;
    // Just bit 2 changes and the other options go back as they were: ticking turns 1 into 5,
    // unticking turns 5 into 1.
    int32_t f = basic::CLng(o.Valore);
    if (AbilDef.Value() == forms::vbChecked) f |= 0x04;
    else f &= ~0x04;
    o.Valore = f;
    // The options are held in two places and both must agree. OpzioniUltime is not touched: the
    // tabs open or lock when a live record brings the new options, not at the click.
    MappeDeformazione[size_t(p)].Opzioni = f;
    MandoParametriLambda(0, 0, false, codice::OpzioniDeformazione);
}

void Deformazione::Commutatore_Click() {
    const auto a = CellaCanale(21), b = CellaCanale(22);
    // With either switch channel still unknown there is no state to change from, so the click does
    // nothing.
    if (!a || !b || a->trimmed() == QLatin1String("-1") || b->trimmed() == QLatin1String("-1")) return;
    // Leaves a request at 0 for others to pick up; one that has already reached 1 is not put back.
    if (RichiestaCommutazione != 1) RichiestaCommutazione = 0;
}

// Puts the RPM axis on the row held in the hidden DatoAnt(1). When it is already there nothing is
// set, which ends the chain of events raised by its own moves.
void Deformazione::VettGiri_Click(forms::Grid& g) {
    const auto r = indiceDef(DatoAnt[1]);
    if (!r || (g.Row() == *r && g.RowSel() == *r && g.Col() == 0 && g.ColSel() == 0)) return;
    g.SetCol(0);
    g.SetColSel(0);
    g.SetRow(*r);
    g.SetRowSel(*r);
}

// The same for the MAP axis, with the column held in DatoAnt(3).
void Deformazione::VettMAP_Click(forms::Grid& g) {
    const auto c = indiceDef(DatoAnt[3]);
    if (!c || (g.Col() == *c && g.ColSel() == *c && g.Row() == 0 && g.RowSel() == 0)) return;
    g.SetRow(0);
    g.SetRowSel(0);
    g.SetCol(*c);
    g.SetColSel(*c);
}

// ---- Typing and the row writes ----------------------------------------------------------

void Deformazione::Mappa_KeyPress(int m, int16_t& k) {
    // Keys change the text of the selected cells, not the model; the values count once Confermo
    // accepts them. The key is set to 0 on each path, so the grid does not handle it a second
    // time.
    forms::Grid& g = Mappa(m);
    const int16_t tasto = k;
    const bool cifra = tasto >= '0' && tasto <= '9';
    if (!(cifra || tasto == forms::vbKeyBack || tasto == ' ' || tasto == '-' || tasto == forms::vbKeyReturn)) {
        k = 0;
        return;
    }
    k = 0;
    if (tasto == forms::vbKeyReturn) {
        // After Enter the next key starts a new number in place of adding to the confirmed one.
        TestoSelezionato[size_t(m)] = true;
        if (CollegamentoAttivo) Confermo(m);
        return;
    }
    TimeOutFermoDef fermo;
    // The selected text goes with the first key.
    const QString attuale = TestoSelezionato[size_t(m)] ? QString() : g.Text();
    // Stays empty for a space, which therefore clears the selected cells.
    QString nuovo;
    // On a selected 350, typing 1 gives 1, then 2 gives 12, and backspace takes it back to 1.
    if (cifra) nuovo = attuale + QChar(tasto);
    else if (tasto == forms::vbKeyBack) nuovo = attuale.left(std::max<qsizetype>(0, attuale.size() - 1));
    else if (tasto == '-') {
        // The sign is allowed in the map that has negative values, and only as the first
        // character.
        if (m != kMappaRit || !attuale.trimmed().isEmpty()) return;
        nuovo = QStringLiteral("-");
    }
    TestoSelezionato[size_t(m)] = false;
    // The same text goes to the whole selected rectangle, built from the current cell's text
    // whatever the others held.
    for (int32_t r : camminoDef(g.Row(), g.RowSel()))
        for (int32_t c : camminoDef(g.Col(), g.ColSel())) g.SetTextMatrix(r, c, nuovo);
}

void Deformazione::Mappa_LeaveCell(int m) {
    const int16_t p = SondaSelezionata;
    // The marker leaves cells too; without this test a live record would confirm a number still
    // being typed.
    if (!UscitaAttiva[size_t(m)] || p < 0 || p > 1) return;
    forms::Grid& g = Mappa(m);
    const int32_t r = g.Row(), c = g.Col();
    if (r < 0 || r > 15 || c < 0 || c > 15) return;
    const QString t = g.Text();
    const CellaDeformazione& letta = modelloDef(p, m)[size_t(r)][size_t(c)];
    // A cell still showing its erased word as not available holds the ECU's own.
    if (t.trimmed() == kNonDisponibile && cellaCancellata(letta, m)) return;
    // An empty cell is tested on its own, since its conversion might equal the model's value.
    // Confermo then puts the model's text back.
    if (ConvertoTestoInNumero(t) != letta.Valore || t.trimmed().isEmpty())
        if (CollegamentoAttivo) Confermo(m);
}

void Deformazione::Confermo(int m) {
    const int16_t p = SondaSelezionata;
    if (p < 0 || p > 1) return;
    forms::Grid& g = Mappa(m);
    Mappa16x16& mm = modelloDef(p, m);
    // Rows are written whole, so the selected columns serve only to restore the text after a wrong
    // entry.
    const std::vector<int32_t> righe = camminoDef(g.Row(), g.RowSel());
    const std::vector<int32_t> colonne = camminoDef(g.Col(), g.ColSel());
    struct Riga {
        int32_t indiceDef;
        double valori[16];
    };
    // A cell showing its model value holds the ECU's own: it goes as it is,
    // in the typing range or not; only typed text is checked.
    auto comeLetta = [&mm, m](int32_t r, int32_t c, const QString& x) {
        return x == testoCellaDef(mm[size_t(r)][size_t(c)], m);
    };
    // The message names the cell by its RPM and MAP centres.
    auto cella = [this, m](const char* chiave, int32_t r, int32_t c, const QString& x) {
        const forms::Grid& giri = m == kMappaAnt ? VettGiriA : VettGiriR;
        const forms::Grid& map = m == kMappaAnt ? VettMAPA : VettMAPR;
        return testoDef(chiave)
            .arg(giri.TextMatrix(r, 0).trimmed(), map.TextMatrix(0, c).trimmed(), x,
                 m == kMappaAnt ? QStringLiteral("0...5000") : QStringLiteral("-32000...32000"));
    };
    std::vector<Riga> blocchi;
    QString avviso;
    {
        TimeOutFermoDef fermo;
        // A typed current cell that is no number or out of range: the
        // selection from the model (a number out of range is named).
        const QString t = g.Text().trimmed();
        const int32_t r0 = g.Row(), c0 = g.Col();
        // In the map limited to 5000, a typed 6000 is named in the message and the selection goes
        // back to the model's values; an empty cell is put back without a message. The rows are
        // still gone through below and, if nothing else is wrong, sent with those values.
        if (!comeLetta(r0, c0, t) && (!basic::IsNumeric(t) || !entroDef(ConvertoTestoInNumero(t), m))) {
            if (basic::IsNumeric(t)) avviso = cella("FUORI_CAMPO", r0, c0, t);
            for (int32_t r : righe)
                for (int32_t c : colonne) g.SetTextMatrix(r, c, testoCellaDef(mm[size_t(r)][size_t(c)], m));
        }
        // Every selected row whole, or nothing: a typed cell that is no
        // number or out of the map's range refuses the write, named.
        bool rifiutata = false;
        for (int32_t r : righe) {
            Riga riga{r, {}};
            for (int32_t c = 0; c < 16 && !rifiutata; ++c) {
                const QString x = g.TextMatrix(r, c).trimmed();
                if (comeLetta(r, c, x)) {
                    // The number comes from the model, not from the text: a cell shown as not
                    // available goes back with the word that was read.
                    riga.valori[c] = mm[size_t(r)][size_t(c)].Valore;
                } else if (basic::IsNumeric(x) && entroDef(ConvertoTestoInNumero(x), m)) {
                    riga.valori[c] = ConvertoTestoInNumero(x);
                } else {
                    avviso = cella("RIGA_RIFIUTATA", r, c, x);
                    rifiutata = true;
                }
            }
            if (rifiutata) break;
            blocchi.push_back(riga);
        }
        // One bad cell drops the rows already gathered and empties the write queue, so no part of
        // the selection reaches the ECU.
        if (rifiutata) {
            blocchi.clear();
            risposte::AzzeroSequenzaScrittura();
        }
        // The model changes only after each row has passed. ValoreLetto is left alone, so a
        // changed cell no longer counts as erased.
        for (const Riga& b : blocchi)
            for (int32_t c = 0; c < 16; ++c) mm[size_t(b.indiceDef)][size_t(c)].Valore = b.valori[c];
    }
    // The guard's scope has ended, so the reply time-out is back in its earlier state before the
    // message opens.
    if (!avviso.isEmpty())
        VisualizzoMessaggio(avviso, 48, LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
    // One write per row, with its place in the queue and whether more follow: for three rows the
    // flag is true, true, false.
    for (size_t i = 0; i < blocchi.size(); ++i)
        MemorizzoBloccoScrittura(0xB5, BloccoRigaDeformazione(p, m, blocchi[i].indiceDef, blocchi[i].valori), int16_t(i),
                                 i + 1 < blocchi.size(), codice::ModificaDeformazione);
}

// ---- The operating point and the live record -------------------------------------------

void Deformazione::segno(int m, int16_t nX, int16_t nY) {
    // Here nX is the column and nY the row. The last marked cell is remembered for each map, so
    // that it can be turned white again.
    auto& s = CellaSegnata[size_t(m)];
    if (nX == s[0] && nY == s[1]) return;
    if (nX < 0 || nX > 15 || nY < 0 || nY > 15) return;
    forms::Grid& g = Mappa(m);
    // Moving the current cell raises the leave and enter events. With this off they neither
    // confirm half-typed text nor select it.
    UscitaAttiva[size_t(m)] = false;
    // The technician's cell and selection are put back at the end, cell first and then the
    // selection's ends, since moving the cell can collapse the selection.
    const int32_t col = g.Col(), row = g.Row(), colSel = g.ColSel(), rowSel = g.RowSel();
    g.SetCol(s[0]);
    g.SetRow(s[1]);
    g.SetCellBackColor(kBianco);
    g.SetCellForeColor(kNero);
    s = {nX, nY};
    g.SetCol(nX);
    g.SetRow(nY);
    g.SetCellBackColor(kBlu);
    g.SetCellForeColor(kBianco);
    g.SetCol(col);
    g.SetRow(row);
    g.SetColSel(colSel);
    g.SetRowSel(rowSel);
    UscitaAttiva[size_t(m)] = true;
}

// Leaves a margin of a tenth: 1001 on the starting scale of 1000 widens both to 1101. Written as a
// negated test, it also lets a value that is not a number change nothing.
void Deformazione::scala(forms::Chart& g, double v) {
    // The scale only grows: a larger value widens both plots.
    if (!(v > g.Model().Scale[0].Maximum)) return;
    const double massimo = Arrotondo(1.1 * v, 0);
    g.Scale(1).Maximum = massimo;
    g.Scale(2).Maximum = massimo;
}

void Deformazione::punto(forms::Chart& g, int profilo, double tempo, double y) {
    // When a point passes the right edge the window moves on by 20 s: at 60.25 s, 0..60 becomes
    // 20..80.
    if (tempo > g.TimeMaximum()) g.SetTimeRange(g.TimeMinimum() + 20, g.TimeMaximum() + 20);
    // A gap after a gap draws nothing more (and costs the chart a segment).
    const auto& punti = g.Points(profilo);
    if (forms::IsNoValue(y) && !punti.empty() && forms::IsNoValue(punti.back().Y)) return;
    const forms::ChartPoint pt{tempo, y};
    g.Append(profilo, std::span<const forms::ChartPoint>(&pt, 1));
}

// The captions are set first because the axis handlers called further down read the operating
// point from DatoAnt(1) and DatoAnt(3).
void Deformazione::MostroRecord(const RecordDeformazione& d) {
    DatoAnt[0].SetCaption(basic::Format(d.Giri, FormatoCanale(6)));
    DatoAnt[2].SetCaption(basic::Format(d.MAP, FormatoCanale(1)));
    DatoAnt[1].SetCaption(basic::Format(d.IX, basic::kFormatoIntero));
    DatoAnt[3].SetCaption(basic::Format(d.IY, basic::kFormatoIntero));
    // A record without a petrol time leaves the last one showing; a time of zero is shown on red.
    if (d.TempoBenzina) {
        DatoAnt[4].SetCaption(basic::Format(*d.TempoBenzina, FormatoCanale(7)));
        DatoAnt[4].SetBackColor(*d.TempoBenzina != 0 ? kBianco : kRosso);
    }
    const int16_t p = SondaSelezionata;
    // Options of the other probe are not taken, or they would lock or unlock the maps of the one
    // on the page.
    if (p >= 0 && p <= 1 && d.Sonda == p) {
        ParametriSonde[size_t(p)].OpzioniSonda.Valore = d.Opzioni;
        MappeSonda& s = MappeDeformazione[size_t(p)];
        s.Opzioni = d.Opzioni;
        // The tabs are set again only when the options differ from the last record's, not at each
        // record.
        if (s.OpzioniUltime != d.Opzioni) schede(d.Opzioni);
        s.OpzioniUltime = d.Opzioni;
    }
    const QString lambda = QStringLiteral(" #0");
    Label1.SetCaption(basic::Format(d.Lambda1In, lambda));
    Label2.SetCaption(basic::Format(d.Lambda1Out, lambda));
    Label3.SetCaption(basic::Format(d.Lambda2In, lambda));
    Label4.SetCaption(basic::Format(d.Lambda2Out, lambda));
    if (d.StatoCiclo) {
        StatoRicCiclo.SetCaption(basic::Format(*d.StatoCiclo, basic::kFormatoIntero));
        StatoRicCiclo.SetBackColor(*d.StatoCiclo != 0 ? kVerde : kRosso);
    }
    // The picture is redrawn when the state changes and both channels have a value. The copy comes
    // after the drawing, so a change met while a value is unknown is still pending at the next
    // record.
    if (CommutatoreCambiato()) {
        const auto a = CellaCanale(21), b = CellaCanale(22);
        if (a && b && a->trimmed() != QLatin1String("-1") && b->trimmed() != QLatin1String("-1")) {
            AggiornoCommutatore(Commutatore);
            CopioCommutatore();
        }
    }
    // The operating point: the axes moved, both maps marked. A point outside
    // the maps marks nothing.
    if (d.IX >= 0 && d.IX <= 15 && d.IY >= 0 && d.IY <= 15) {
        // IX is the RPM row and IY the MAP column, so they are passed on swapped, column first: IX
        // 3 and IY 10 mark row 3, column 10.
        const auto ix = int16_t(d.IX), iy = int16_t(d.IY);
        for (forms::Grid* g : {&VettMAPA, &VettMAPR}) VettMAP_Click(*g);
        for (forms::Grid* g : {&VettGiriA, &VettGiriR}) VettGiri_Click(*g);
        ChangeBKCellColorAnt(iy, ix);
        ChangeBKCellColorRit(iy, ix);
    }
    // Charts.
    TempoCampione = TempoCampione == -1 ? 0 : TempoCampione + ListaCiclica.Intervallo / 1000.0;
    // Time is counted in records, not by the clock: with an interval of 250 ms the points fall at
    // 0, 0.25, 0.5 s, even when a reply is late.
    const double t = TempoCampione;
    if (Grafico.Visible()) {
        // With the deformation off there is no output to draw: the curve gets a gap and the scale
        // follows the input alone.
        const bool def = bitDef(ParametriSonde[0].OpzioniSonda.Valore, 2);
        punto(Grafico, 1, t, d.Lambda1In);
        punto(Grafico, 2, t, def ? d.Lambda1Out : forms::kNoValue);
        scala(Grafico, def ? std::max(d.Lambda1In, d.Lambda1Out) : d.Lambda1In);
        Grafico.Redraw();
    }
    if (Grafico1.Visible()) {
        const bool in = d.Lambda2In != kSegnaleAssente, out = d.Lambda2Out != kSegnaleAssente;
        // An absent signal is replaced by a hugely negative number, so the maximum is the other
        // signal's; with both absent the scale is not touched.
        if (in || out) scala(Grafico1, std::max(in ? d.Lambda2In : -1e300, out ? d.Lambda2Out : -1e300));
        const bool def = bitDef(ParametriSonde[1].OpzioniSonda.Valore, 2);
        if (in) punto(Grafico1, 1, t, d.Lambda2In);
        if (out) punto(Grafico1, 2, t, def ? d.Lambda2Out : forms::kNoValue);
        Grafico1.Redraw();
    }
}

// ---- Exit -----------------------------------------------------------------------------------

void Deformazione::Esci_Click() {
    UscitaPagina u;
    // A lost rewrite counts as a change even when the values equal those read, because the ECU may
    // hold something else.
    u.cambiata = ControlloCambiamentiDeformazione() || Deformazione_.RiscritturaMancata;
    u.opzione = PosizioneMenu.Opzione;
    u.confermo = [] { return SalvoParametriDeformazione(PercorsoImmagineMappa()); };
    u.codici = {codice::UscitaDeformazione};
    u.ripristinoAttende = true;
    // The ECU may not hold what was written as it was edited (a write lost or
    // refused, or a new link since): the probes' options and the maps the
    // page shows written again.
    u.scrivo = [this] {
        // False means there was nothing to write again.
        if (!ScritturaNonConfermata) return false;
        SetEnabled(false);
        // Set before sending: it tells a lost rewrite of the page's values from a lost revert,
        // which end differently.
        Deformazione_.UscitaConValoriPagina = true;
        MandoTuttoDeformazione(0);
        return true;
    };
    u.ripristino = [] { MandoTuttoDeformazione(1); };
    EscoDallaPagina(u);
}

// The probes' blocks and every map row under the exit's code, as shown (0) or
// as read (1).
void Deformazione::MandoTuttoDeformazione(uint8_t uso) {
    // Both groups share one queue: the maps start at the position the first call returns. The flag
    // is true on the first group, as more follows, and false on the last.
    const int16_t righe = MandoParametriLambda(uso, 0, true, codice::UscitaDeformazione);
    MandoParametriDeformazione(uso, righe, false, codice::UscitaDeformazione);
}

// The exit's write of the page's values refused or lost: the page stays
// open with its values and the warning, and the next exit writes again.
bool RiscritturaDeformazionePersa() {
    // False tells the caller that the lost write was not the page's own values. Otherwise the flag
    // is used up here, so one loss is counted once.
    if (!Deformazione_.UscitaConValoriPagina) return false;
    Deformazione_.UscitaConValoriPagina = false;
    Deformazione_.RiscritturaMancata = true;
    ScritturaNonConfermata = true;
    return true;
}

// ---- Time-out row and opener -------------------------------------------------------------

void TimeOutDeformazione(ContestoTimeOut&) {
    // Done for any code: the window is usable again and a pending changeover is dropped, even when
    // the reply awaited was not one of this page's.
    AbilitoFinestraAttiva(true);
    RichiestaCommutazione = -1;
    const int16_t c = CodiceAtteso;
    if (c < codice::IntervalloDeformazione.Da || c > codice::IntervalloDeformazione.A) return;
    Deformazione* d = PaginaDeformazione();
    if (d) d->Esci.SetEnabled(true);
    // Relies on the order of the codes: those below ModificaDeformazione have no write sequence to
    // clear, those from there up do.
    if (c < codice::ModificaDeformazione) return;  // the reads and the command
    risposte::AzzeroSequenzaScrittura();
    // A lost edit ends here and the page stays open; just the exit's writes go on to the choice
    // below.
    if (c != codice::UscitaDeformazione) return;
    // A lost revert: the exit closes the page with this warning.
    if (!RiscritturaDeformazionePersa()) AvvisoUscitaDeformazione();
}

void MostroDeformazione() {
    AproPagina<Deformazione>(Apertura::Intera);
}

}  // namespace cadrix
