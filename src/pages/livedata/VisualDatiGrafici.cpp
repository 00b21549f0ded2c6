// The live-data window's charts: the layout model read from and written to
// section GRAFICI, the traces and scales, the channel pop-up, the chart count
// and the batches of points from the live decoder.
#include "pages/livedata/VisualDati.h"

#include "base/Conversioni.h"
#include "base/Ini.h"
#include "base/TabellaCanali.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"

#include <cmath>
#include <vector>

namespace cadrix {

namespace {

const QString kGrafici = QStringLiteral("GRAFICI");

QString numero(double v) { return basic::Format(v, QStringLiteral("#0")); }
void scrivo(const QString& chiave, double valore) { ScrivoIni(IniImpostazioni(), kGrafici, chiave, numero(valore)); }
QString leggo(const QString& chiave, const QString& predefinito) {
    return LeggoIni(IniImpostazioni(), kGrafici, chiave, predefinito);
}
// The settings number slots from 1 while TabellaProfili counts from 0, so callers pass k + 1 for
// index k: index 0 is CanaleP1.
QString canaleP(int k) { return QStringLiteral("CanaleP") + numero(k); }
QString graficoP(int k) { return QStringLiteral("GraficoP") + numero(k); }

// One number covers both sources: below 100 it is an ECU channel, from 100 an OBD slot plus 100,
// so 111 is OBD slot 11.
bool obd(int16_t canale) { return canale >= 100; }

// An ECU channel that may go on a chart now: in the record, chartable, not charted.
bool libero(int c) {
    return PosizioneCanale[size_t(c)] != -1 && TabellaCanali[size_t(c)].Graficabile && ProfiloCanale[size_t(c)] == -1;
}

// Gives the entry that holds a channel's trace number, counted from 1, or -1 when it is not
// charted. It is a reference so that LayoutSlot can write through it. The caller must rule out
// channel -1, which would index outside the table.
int16_t& profiloDi(int16_t canale) {
    return obd(canale) ? ProfiloOBD[size_t(canale - 100)] : ProfiloCanale[size_t(canale)];
}

}  // namespace

// Drops the points waiting to be drawn. The buffers are kept by slot, so points collected under an
// earlier layout could otherwise land on another channel's trace.
void VisualDati::SvuotoVettore() {
    for (auto& slot : BufferGrafici)
        for (PuntoBuffer& p : slot) p = PuntoBuffer{};
    IndiceBufferGrafico = -1;
}

// Settles which entries can be seen, not their ticks: those depend on the chart clicked and are
// set by SegnoCanaliGraficati just before the pop-up.
void VisualDati::ConfigMenuGraficabili() {
    for (int i = 0; i < kCanaliRecord; ++i) {
        forms::Menu& m = *chgrafico[size_t(i)];
        m.SetCaption(TabellaCanali[size_t(i)].Nome.trimmed());
        const bool si = PosizioneCanale[size_t(i)] != -1 && TabellaCanali[size_t(i)].Graficabile;
        m.SetVisible(si);
        m.SetEnabled(si);
    }
}

// Both arguments are flags with -1 for true. A riempio other than -1 hides and unticks the whole
// OBD part; otherwise an entry is offered when its value is shown, chartable and available.
void VisualDati::ConfiguroMenuGraficiOBD(int16_t riempio, int16_t spunta) {
    chsep->SetVisible(false);
    bool qualcuno = false;
    for (int i = 0; i < kSlotOBD; ++i) {
        forms::Menu& m = *chgraficoOBD[size_t(i)];
        if (riempio != -1) {
            m.SetVisible(false);
            m.SetEnabled(false);
            m.SetChecked(false);
            continue;
        }
        const RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
        m.SetCaption(s.Nome.trimmed());
        const bool si = s.Visualizzato == -1 && s.Graficabile == -1 && s.Disponibile == -1;
        m.SetVisible(si);
        m.SetEnabled(si);
        m.SetChecked(ProfiloOBD[size_t(i)] != -1 && spunta == -1);
        qualcuno = qualcuno || si;
    }
    // The separator was hidden at the start and returns only if at least one OBD entry follows it.
    if (qualcuno) chsep->SetVisible(true);
}

// Rebuilds the layout from the settings in steps that depend on each other: chart count, slots, a
// fallback channel, closing of empty charts, then the drawing. What is corrected on the way is
// partly written back, so the next reading finds a layout that fits.
void VisualDati::InizializzoFormatoGrafici() {
    // One chart and no slot until the settings say otherwise; the chart count read.
    NumeroGrafici = 1;
    ProfiliUsati = 0;
    for (ProfiloGrafico& s : TabellaProfili) s = ProfiloGrafico{};
    ProfiliPerGrafico = {};
    LineeGrafico = {};
    const QString n = leggo(QStringLiteral("NGrafici"), QStringLiteral("1"));
    // The count is held between 1 and 3: a stored 7 gives 3 and a stored 0 gives 1. Text that is
    // not a number leaves the 1 set above.
    if (basic::IsNumeric(n)) NumeroGrafici = int16_t(std::clamp<long>(std::lround(ConvertoTestoInNumero(n)), 1, 3));
    // The slots, each channel checked against the live record.
    const bool tdx = FamigliaCentralina == QLatin1String("TDX");
    for (int k = 1; k <= kProfiliGrafico; ++k) {
        ProfiloGrafico& s = TabellaProfili[size_t(k - 1)];
        const QString t = leggo(canaleP(k), QStringLiteral("-1"));
        if (!basic::IsNumeric(t)) continue;
        const double v = ConvertoTestoInNumero(t);
        long c = std::lround(v);
        // 100 to 153 are OBD slots 0 to 53. Of the rest, 0 to 48 pass, except that 20 needs the
        // TDX family and 47 is refused with it; 60 becomes -1. The range is tested before
        // PosizioneCanale is indexed, which keeps the lookup inside the table.
        if (c >= 100 && c <= 153) {
            // an OBD display slot
        } else if (c > 153 || c < 0 || c > 48 || (c == 20 && !tdx) || (c == 47 && tdx)) {
            c = -1;
        } else if (PosizioneCanale[size_t(c)] == -1) {
            c = -1;  // not in the live record: it could never be drawn
        }
        s.CanaleProfilo = int16_t(c);
        if (s.CanaleProfilo == -1) continue;
        const QString g = leggo(graficoP(k), QStringLiteral("1"));
        if (!basic::IsNumeric(g)) continue;
        int16_t grafico = int16_t(std::clamp<long>(std::lround(ConvertoTestoInNumero(g)), 1, 3));
        // With one chart counted and a slot stored on chart 3, the slot moves to chart 1 and the
        // settings are corrected.
        if (grafico > NumeroGrafici) {
            grafico = NumeroGrafici;  // a chart the file does not count: the last one
            scrivo(graficoP(k), grafico);
        }
        s.GraficoProfilo = grafico;
        ++ProfiliPerGrafico[size_t(grafico - 1)];
        ++ProfiliUsati;
    }
    // No channel charted: the lowest one that can be.
    if (ProfiliUsati == 0) {
        for (int c = 0; c < kCanaliRecord; ++c) {
            if (!libero(c)) continue;
            TabellaProfili[0].CanaleProfilo = int16_t(c);
            TabellaProfili[0].GraficoProfilo = 1;
            NumeroGrafici = 1;
            ProfiliPerGrafico[0] = 1;
            ProfiliUsati = 1;
            // The fallback is saved as a complete layout, count and slot together, so it is read
            // back like one the user chose.
            scrivo(QStringLiteral("NGrafici"), 1);
            scrivo(canaleP(1), c);
            scrivo(graficoP(1), 1);
            break;
        }
    }
    // Empty charts closed up.
    const int16_t prima = NumeroGrafici;
    // Goes from the last chart down, so closing one shifts only charts already looked at. Counts
    // of 2, 0, 1 become 2, 1, 0: the slots of chart 3 move to chart 2 and two charts remain.
    // LineeGrafico needs no shift, having just been reset.
    for (int16_t c = NumeroGrafici; c >= 1; --c) {
        if (ProfiliPerGrafico[size_t(c - 1)] != 0 || NumeroGrafici <= 1) continue;
        for (int j = c; j < 3; ++j) ProfiliPerGrafico[size_t(j - 1)] = ProfiliPerGrafico[size_t(j)];
        ProfiliPerGrafico[2] = 0;
        for (ProfiloGrafico& s : TabellaProfili)
            if (s.GraficoProfilo > c) --s.GraficoProfilo;
        --NumeroGrafici;
    }
    if (NumeroGrafici != prima) {
        scrivo(QStringLiteral("NGrafici"), NumeroGrafici);
        for (int k = 1; k <= kProfiliGrafico; ++k) scrivo(graficoP(k), TabellaProfili[size_t(k - 1)].GraficoProfilo);
    }
    // The chart-count menu checked and the charts laid out.
    for (size_t i = 0; i < 3; ++i) MenuG[i]->SetChecked(int(i) + 1 == NumeroGrafici);
    // Fills the channel-to-trace tables as well as drawing, so it has to come after the last
    // change to the slots.
    VisualizzoGraficiSel(true, -1);
}

// Sets up the scale and trace of one slot. Here k counts from 0, while chart c and scale v count
// from 1. The slot must hold a channel, since its number indexes a table at once, and
// VisualizzoGraficiSel must have cleared the trace tables beforehand.
void VisualDati::LayoutSlot(int16_t k, int16_t c, int16_t v) {
    ProfiloGrafico& s = TabellaProfili[size_t(k)];
    // A common shape for ECU and OBD descriptors, so the code below serves both. It is filled by
    // position, so a field added or moved here must be matched in both lists; OBD values have no
    // stileC or stileD and pass 0.
    struct Attributi {
        QString nome, formato;
        uint8_t asse = 0, fissa = 0, stileA = 0, stileB = 0;
        int16_t stileC = 0, stileD = 0, linee = 0;
        double minimo = 0, massimo = 0;
        int32_t colore = 0;
    } a;
    const bool daOBD = obd(s.CanaleProfilo);
    if (daOBD) {
        const RecordValoreOBD& o = TabellaValoriOBD[size_t(s.CanaleProfilo - 100)];
        a = {o.Nome.trimmed(), o.Formato, o.AsseTitolo, o.ScalaFissa, o.StileA, o.StileB, 0, 0, o.LineeGriglia,
             o.Minimo, o.Massimo, o.Colore};
    } else {
        const DescrittoreCanale& d = TabellaCanali[size_t(s.CanaleProfilo)];
        a = {d.Nome.trimmed(), d.Formato, d.AsseTitolo, d.ScalaFissa, d.StileA, d.StileB, d.StileC, d.StileD,
             d.LineeGriglia, d.Minimo, d.Massimo, d.Colore};
    }
    forms::ChartScale& scala = GraficoDati.Scale(v);
    scala.Title = a.asse == 0 ? a.nome : QString();
    scala.VerticalTitle = a.asse == 0 ? QString() : a.nome;
    scala.TitleColour = a.colore;
    scala.TitleBold = a.stileA == 1;
    scala.TickColour = 0;
    scala.TickBold = a.stileA == 1;
    scala.Mode = a.fissa;
    scala.Attribute = 0;
    scala.Format = a.formato;
    // The grid line count belongs to the chart, not the trace. The first fixed scale sets it and
    // later ones on the same chart divide their own range by the same count, so their ticks fall
    // on the same lines.
    int16_t& linee = LineeGrafico[size_t(c - 1)];
    if (a.fissa == 1) {
        // A trace alone on its chart replaces a count left by earlier traces.
        if (ProfiliPerGrafico[size_t(c - 1)] == 1 || linee == 0) linee = a.linee;
        scala.Minimum = a.minimo;
        scala.Maximum = a.massimo;
        // Lines include both ends, so 5 lines over 0 to 100 give a tick of 100 / 4 = 25. A count
        // of 1 would divide by zero, hence the 0.
        scala.Tick = linee > 1 ? (a.massimo - a.minimo) / (linee - 1) : 0;
    } else {
        scala.Tick = 0;
    }
    // Slot k is drawn as trace k + 1 here and in DisegnoBloccoGrafici; the two must agree or
    // points go to the wrong trace.
    const int p = k + 1;
    forms::ChartProfile& profilo = GraficoDati.Profile(p);
    profilo.Scale = v;
    profilo.Colour = a.colore;
    profilo.LineStyle = a.stileA;
    profilo.LineWidth = a.stileB;
    if (!daOBD) {
        profilo.Markers = a.stileC == 1;
        if (a.stileC == 1) {
            profilo.MarkerStyle = a.stileD;
            profilo.MarkerBorder = 0;
            profilo.MarkerFill = 0;
            profilo.MarkerSize = 1;
        }
    }
    scala.Visible = true;
    GraficoDati.SetCapacity(p, forms::kProfileCapacity);
    profilo.Visible = true;
    profilo.Label = a.nome;
    profilo.Shown = true;
    // Records that the channel is charted, which is what makes AggiungoCanale refuse it and libero
    // pass over it.
    profiloDi(s.CanaleProfilo) = int16_t(p);
}

// Redraws the whole layout from TabellaProfili: everything is hidden first, then the slots in use
// are laid out chart by chart. With cancello the points of all traces go; otherwise they stay,
// except those of trace profiloMod, where -1 means none.
void VisualDati::VisualizzoGraficiSel(bool cancello, int16_t profiloMod) {
    ProfiloCanale.fill(-1);
    ProfiloOBD.fill(-1);
    for (ProfiloGrafico& s : TabellaProfili) s.ScalaProfilo = -1;
    if (cancello) GraficoDati.ClearAll();
    for (int p = 1; p <= forms::kChartProfiles; ++p) {
        forms::ChartProfile& profilo = GraficoDati.Profile(p);
        profilo.Visible = false;
        profilo.Shown = false;
        if (p == profiloMod) {
            // Cutting the capacity to one and putting an empty point there discards the old points
            // of a removed trace, so they cannot reappear when its slot is used again. The full
            // capacity is restored just below.
            GraficoDati.SetCapacity(p, 1);
            const forms::ChartPoint vuoto{0, forms::kNoValue};
            GraficoDati.ReplacePoints(p, std::span(&vuoto, 1));
        }
        GraficoDati.SetCapacity(p, forms::kProfileCapacity);
    }
    for (int s = 1; s <= forms::kChartScales; ++s) {
        GraficoDati.Scale(s).Grid = false;
        GraficoDati.Scale(s).Visible = false;
    }
    // Scale numbers run on across the charts. With two traces on chart 1 and one on chart 2, chart
    // 1 has scales 1 and 2 and chart 2 has scale 3, and each plot is told how many it holds.
    int16_t v = 1;
    for (int16_t c = 1; c <= 3; ++c) {
        int16_t nelGrafico = 0;
        for (int16_t k = 0; k < kProfiliGrafico; ++k) {
            ProfiloGrafico& s = TabellaProfili[size_t(k)];
            if (s.GraficoProfilo != c || s.CanaleProfilo == -1) continue;
            LayoutSlot(k, c, v);
            if (nelGrafico == 0) GraficoDati.Scale(v).Grid = true;  // the grid of the chart's first trace
            s.ScalaProfilo = v;
            ++v;
            ++nelGrafico;
        }
        forms::ChartPlot& piano = GraficoDati.Plot(c);
        piano.Scales = nelGrafico;
        piano.Visible = nelGrafico > 0;
    }
    GraficoDati.SetNumberOfPlots(NumeroGrafici);
    // Charts share the height equally, so three of them get about 33.3 percent each.
    for (int16_t c = 1; c <= NumeroGrafici; ++c)
        if (GraficoDati.Plot(c).Visible) GraficoDati.Plot(c).HeightPercent = 100.0 / NumeroGrafici;
    GraficoDati.SetStacked(true);
    GraficoDati.Redraw();
}

// Ticks just the channels of chart grafi. The ticks are more than display: CommutoCanaleGrafico
// reads them to choose between removing and adding, so they must be current before the pop-up
// opens.
void VisualDati::SegnoCanaliGraficati(int16_t grafi) {
    for (auto& m : chgrafico) m->SetChecked(false);
    for (auto& m : chgraficoOBD) m->SetChecked(false);
    for (const ProfiloGrafico& s : TabellaProfili) {
        if (s.GraficoProfilo != grafi || s.CanaleProfilo == -1) continue;
        if (obd(s.CanaleProfilo))
            chgraficoOBD[size_t(s.CanaleProfilo - 100)]->SetChecked(true);
        else
            chgrafico[size_t(s.CanaleProfilo)]->SetChecked(true);
    }
}

// The button value is tested as a bit mask. The chart is remembered before the menu opens, because
// the click on an entry carries a channel but no chart.
void VisualDati::GraficoDati_PremutoSuGrafico(int16_t tasto, int16_t piano) {
    if (GraficoBloccato || (tasto & forms::vbRightButton) == 0) return;
    GraficoSelezionato = piano;
    SegnoCanaliGraficati(piano);
    PopupMenu(CanaliGraficabili, float(GraficoDati.Left() + GraficoDati.PlotLeft(piano)),
              float(GraficoDati.Top() + GraficoDati.PlotTop(piano)));
}

// Puts the channel in the first free slot of chart c. Nothing is added when MaxProfili is reached
// or the channel is already on a chart, be it this one or another.
void VisualDati::AggiungoCanale(int16_t c, int16_t canale) {
    if (ProfiliUsati >= MaxProfili || profiloDi(canale) != -1) return;
    for (int16_t k = 0; k < kProfiliGrafico; ++k) {
        ProfiloGrafico& s = TabellaProfili[size_t(k)];
        if (s.CanaleProfilo != -1) continue;
        s.CanaleProfilo = canale;
        s.GraficoProfilo = c;
        // OBD channels are charted without being written to the settings.
        if (!obd(canale)) {
            scrivo(canaleP(k + 1), canale);
            scrivo(graficoP(k + 1), c);
        }
        ++ProfiliPerGrafico[size_t(c - 1)];
        ++ProfiliUsati;
        VisualizzoGraficiSel(true, -1);
        break;
    }
    SvuotoVettore();
}

// Closes chart c and moves the later ones down: closing chart 1 with counts 0, 2, 1 leaves 2, 1,
// 0. The caller must make sure more than one chart exists, or the menu index would fall below 0,
// and must save the new numbers itself.
void VisualDati::ChiudoGrafico(int16_t c) {
    LineeGrafico[size_t(c - 1)] = 0;
    for (int j = c; j < 3; ++j) {
        ProfiliPerGrafico[size_t(j - 1)] = ProfiliPerGrafico[size_t(j)];
        LineeGrafico[size_t(j - 1)] = LineeGrafico[size_t(j)];
    }
    ProfiliPerGrafico[2] = 0;
    LineeGrafico[2] = 0;
    MenuG[size_t(NumeroGrafici - 1)]->SetChecked(false);
    --NumeroGrafici;
    MenuG[size_t(NumeroGrafici - 1)]->SetChecked(true);
    for (ProfiloGrafico& s : TabellaProfili)
        if (s.GraficoProfilo > c) --s.GraficoProfilo;
}

// Takes a channel off chart c and closes the chart if that leaves it empty. The last remaining
// trace is kept, so there is something to draw.
void VisualDati::RimuovoCanale(int16_t c, int16_t canale, bool daOBD) {
    if (ProfiliUsati <= 1) return;
    int16_t profiloMod = -1;
    for (int16_t k = 0; k < kProfiliGrafico; ++k) {
        ProfiloGrafico& s = TabellaProfili[size_t(k)];
        if (s.CanaleProfilo != canale || s.GraficoProfilo != c) continue;
        // Read now because VisualizzoGraficiSel resets the trace tables, and it needs this number
        // to empty the right trace.
        profiloMod = profiloDi(canale);
        s.CanaleProfilo = -1;
        s.GraficoProfilo = 0;
        if (!daOBD) {
            scrivo(canaleP(k + 1), -1);
            scrivo(graficoP(k + 1), 0);
        }
        --ProfiliPerGrafico[size_t(c - 1)];
        --ProfiliUsati;
    }
    if (ProfiliPerGrafico[size_t(c - 1)] == 0 && NumeroGrafici > 1) {
        // The chart numbers before the closing, compared afterwards so that only slots that really
        // moved are written.
        std::array<int16_t, kProfiliGrafico> prima{};
        for (int k = 0; k < kProfiliGrafico; ++k) prima[size_t(k)] = TabellaProfili[size_t(k)].GraficoProfilo;
        ChiudoGrafico(c);
        if (!daOBD) {
            scrivo(QStringLiteral("NGrafici"), NumeroGrafici);
            for (int k = 0; k < kProfiliGrafico; ++k)
                if (TabellaProfili[size_t(k)].GraficoProfilo != prima[size_t(k)])
                    scrivo(graficoP(k + 1), TabellaProfili[size_t(k)].GraficoProfilo);
        }
    }
    // Without a full clear, so the remaining traces keep their history.
    VisualizzoGraficiSel(false, profiloMod);
}

void VisualDati::chgrafico_Click(int16_t indice) {
    if (indice < 0 || indice >= kCanaliRecord) return;
    CommutoCanaleGrafico(*chgrafico[size_t(indice)], indice, false);
}

void VisualDati::chgraficoOBD_Click(int16_t indice) {
    if (indice < 0 || indice >= kSlotOBD) return;
    CommutoCanaleGrafico(*chgraficoOBD[size_t(indice)], int16_t(indice + 100), true);
}

// Removes a ticked channel and adds an unticked one on the chart chosen by right click. The
// parameter obd hides the helper function of that name inside this method.
void VisualDati::CommutoCanaleGrafico(const forms::Menu& voce, int16_t canale, bool obd) {
    if (GraficoBloccato || GraficoSelezionato == -1) return;
    const int16_t c = GraficoSelezionato;
    if (voce.Checked())
        RimuovoCanale(c, canale, obd);
    else
        AggiungoCanale(c, canale);
    // The choice of chart serves one click; the next needs a new right click.
    GraficoSelezionato = -1;
}

// Entries 0 to 2 choose one to three charts, while 4 and 5 are passed on as the Blocca and Sblocca
// commands. Fewer charts merge traces into the last one kept; more charts each receive a channel
// of their own.
void VisualDati::MenuG_Click(int16_t indice) {
    if (indice == 4) {
        Premo(QStringLiteral("Blocca"));
        return;
    }
    if (indice == 5) {
        Premo(QStringLiteral("Sblocca"));
        return;
    }
    if (indice < 0 || indice > 2) return;
    const int16_t n = int16_t(indice + 1);
    bool cancello = false;
    if (n > NumeroGrafici) {
        // Each added chart needs a slot and a free channel. Going from one chart with 3 traces to
        // three charts needs 3 + 2 within MaxProfili and two free channels. Both are tested before
        // anything changes, so a refusal leaves the layout as it was.
        const int servono = n - NumeroGrafici;
        if (ProfiliUsati + servono > MaxProfili) return;
        int liberi = 0;
        for (int c = 0; c < kCanaliRecord; ++c) liberi += libero(c);
        if (liberi < servono) return;
        cancello = true;
    }
    MenuG[size_t(NumeroGrafici - 1)]->SetChecked(false);
    NumeroGrafici = n;
    MenuG[size_t(n - 1)]->SetChecked(true);
    scrivo(QStringLiteral("NGrafici"), n);
    for (int16_t k = 0; k < kProfiliGrafico; ++k) {
        ProfiloGrafico& s = TabellaProfili[size_t(k)];
        // From three charts to one, traces of charts 2 and 3 move to chart 1 and are counted
        // there; the counts of the closed charts are zeroed in the next loop.
        if (s.GraficoProfilo <= n) continue;
        s.GraficoProfilo = n;
        scrivo(graficoP(k + 1), n);
        ++ProfiliPerGrafico[size_t(n - 1)];
    }
    for (int16_t c = 1; c <= 3; ++c) {
        if (c > n) {
            ProfiliPerGrafico[size_t(c - 1)] = 0;
            LineeGrafico[size_t(c - 1)] = 0;
            continue;
        }
        if (ProfiliPerGrafico[size_t(c - 1)] != 0) continue;
        // A new chart gets the lowest channel that can be charted.
        for (int16_t k = 0; k < kProfiliGrafico; ++k) {
            ProfiloGrafico& s = TabellaProfili[size_t(k)];
            if (s.CanaleProfilo != -1) continue;
            for (int16_t canale = 0; canale < kCanaliRecord; ++canale) {
                if (!libero(canale)) continue;
                s.CanaleProfilo = canale;
                s.GraficoProfilo = c;
                // Entered at once, ahead of the redraw, so that libero does not offer the same
                // channel to the next new chart.
                ProfiloCanale[size_t(canale)] = int16_t(k + 1);
                chgrafico[size_t(canale)]->SetChecked(true);
                scrivo(canaleP(k + 1), canale);
                scrivo(graficoP(k + 1), c);
                ProfiliPerGrafico[size_t(c - 1)] = 1;
                ++ProfiliUsati;
                break;
            }
            // Leaves after the first free slot, or one new chart would take all the free slots.
            break;
        }
    }
    VisualizzoGraficiSel(cancello, -1);
    if (cancello) SvuotoVettore();
}

// Moves the time window on when FinestraTempoSuccessiva returns one, then appends a block of
// buffered points to the trace of each slot in use and redraws once.
void VisualDati::DisegnoBloccoGrafici() {
    if (const auto f = FinestraTempoSuccessiva(TempoCampione, GraficoDati.TimeMaximum()))
        GraficoDati.SetTimeRange(f->first, f->second);
    // Buffer positions 1 to n are read, so n stops at kPuntiBlocco - 1. Ten samples a second fill
    // punti 0 to 9 from positions 1 to 10. The lower bound keeps the block from being empty.
    const int n = std::clamp<int>(CampioniPerSecondo, 1, kPuntiBlocco - 1);
    std::vector<forms::ChartPoint> punti(static_cast<size_t>(n));
    for (int k = 0; k < kProfiliGrafico; ++k) {
        if (TabellaProfili[size_t(k)].CanaleProfilo == -1) continue;
        for (int i = 1; i <= n; ++i) {
            const PuntoBuffer& b = BufferGrafici[size_t(k)][size_t(i)];
            punti[size_t(i - 1)] = {b.Tempo, b.Valore};
        }
        GraficoDati.Append(k + 1, punti);
    }
    GraficoDati.Redraw();
}

}  // namespace cadrix
