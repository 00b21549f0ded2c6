// The transients page's share of a live record: value fields, state texts,
// indicators, the open-loop arrow, the advance-map operating point and the
// three charts.
#include "pages/tuning/TranRil.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloTranRil.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/Stato.h"
#include "platform/basic/Basic.h"

#include <cmath>

namespace cadrix {

namespace {

// Colours are held as blue, green, red from the high byte down, so this is cyan and not yellow.
constexpr int32_t kCiano = 0xFFFF00;

QString cellaDi(int canale, int record = 0) { return CellaCanale(canale, record).value_or(kCellaVuota); }
// A missing, empty or non-numeric cell reads as 0 here; where that must not pass for a real value,
// numerico is asked first.
double valoreDi(int canale, int record = 0) {
    const QString c = cellaDi(canale, record).trimmed();
    return CellaNumerica(c) ? ConvertoTestoInNumero(c) : 0;
}
bool numerico(int canale) { return CellaNumerica(cellaDi(canale).trimmed()); }

// Half h (0 first, 1 last) of a map-index cell; nothing when not a number.
std::optional<int32_t> meta(const QString& c, int h) {
    // The cell holds two numbers of four characters each: with 3 and 4 right-aligned in it, half 0
    // gives 3 and half 1 gives 4. mezzaCella writes the same layout.
    const QString t = c.mid(4 * h, 4).trimmed();
    if (!CellaNumerica(t)) return std::nullopt;
    return int32_t(std::lround(ConvertoTestoInNumero(t)));
}
QString mezzaCella(int32_t primo, int32_t ultimo) {
    return (QStringLiteral("    ") + QString::number(primo)).right(4) + (QStringLiteral("    ") + QString::number(ultimo)).right(4);
}

}  // namespace

// Shows what DecodificoRecordTranRil left in the cells; the record itself is not read again.
// conIndici tells whether the index cells are fresh, and only then is the map's block worked out.
void TranRil::MostroRecordLive(bool conIndici) {
    const QString giri = cellaDi(6);
    for (int16_t i : {3, 9, 13}) DatoA5[i].SetCaption(giri);
    FrecciaGiri(valoreDi(6));
    for (int16_t i : {10, 14}) DatoA5[i].SetCaption(cellaDi(1));
    DatoM[0].SetCaption(cellaDi(7));
    DatoM[1].SetCaption(cellaDi(8));
    DatoA5[6].SetCaption(cellaDi(15).trimmed());
    const QString correzione = cellaDi(16).trimmed();
    for (forms::Label* l : {&DatoSmagr, &DatoA5[8], &DatoA5[7], &DatoA5[16], &DatoA5[2]}) l->SetCaption(correzione);
    for (forms::Label* l : {&DatoA5[7], &DatoA5[8], &DatoA5[2], &DatoSmagr}) ColoroSegnoValore(*l);
    const int alim = int(valoreDi(22));
    const QString strategia = QStringLiteral("STRATEGIA");
    auto stato = [&strategia](bool attivo) {
        return LeggoTestoLingua(strategia, attivo ? QStringLiteral("STATO.4") : QStringLiteral("STATO.0"));
    };
    DatoA5[0].SetCaption(stato(alim == 16 || alim == 17 || alim == 70 || alim == 71));
    DatoA5[1].SetCaption(stato(alim == 18 || alim == 73));
    TempH2O[0].SetCaption(cellaDi(23));
    TempH2O[1].SetCaption(cellaDi(23));
    DatoA5[19].SetCaption(cellaDi(23));
    // Without the indices and with an empty cell the label keeps its last text instead of being
    // blanked.
    if (conIndici || !cellaDi(30).trimmed().isEmpty()) DatoA5[15].SetCaption(cellaDi(30));
    for (int16_t i : {5, 21}) DatoA5[i].SetCaption(cellaDi(40));
    for (int16_t i : {11, 17}) DatoA5[i].SetCaption(cellaDi(25).trimmed());
    for (int16_t i : {12, 18}) DatoA5[i].SetCaption(cellaDi(29).trimmed());
    if (conIndici) PuntoAnticipi();

    // Air temperature.
    const QString aria = TranRil_.CellaTAria.isEmpty() ? kCellaVuota : TranRil_.CellaTAria;
    // Signal state 1 wins and gives white whatever the correction is; otherwise the ground is red
    // with the correction off and cyan with it on.
    const int32_t fondo = TranRil_.StatoSegnaleTAria == 1 ? kBianco : CorrezioneTAria.Valore != 1 ? kRosso : kCiano;
    for (int16_t i : {4, 20}) {
        DatoA5[i].SetCaption(aria);
        DatoA5[i].SetBackColor(fondo);
    }
    // Injectors.
    const int n = int(valoreDi(36));
    const int m = int(valoreDi(37));
    for (int16_t k = 0; k < 8; ++k) {
        const bool c = k + 1 <= n;
        Cilindro[k].SetVisible(c);
        LabCil[k].SetVisible(c);
        // Bit k stands for cylinder k + 1: with n = 4 and m = 5 (binary 0101), 1 and 3 are green,
        // 2 and 4 red, and 5 to 8 are hidden.
        if (c) Cilindro[k].SetFillColor((m >> k) & 1 ? kVerde : kRosso);
    }
    // The external variator command (byte 45).
    if (const int v = TranRil_.ComandoVariatore; v >= 0) CmdVariatore.SetFillColor(v == 0 ? kRosso : v == 1 ? kVerde : kBianco);
    if (CommutatoreCambiato()) {
        AggiornoCommutatore(Commutatore);
        CopioCommutatore();
    }
    GraficiTempo(TempoCampione);
    if (Cartelle.Tab() == kTabOL) PuntiOL();
}

// The arrow over the open-loop grid at the engine speed; hidden outside the
// breakpoints. A zero-width half-interval shows no arrow.
void TranRil::FrecciaGiri(double v) {
    FrecciaOL.SetVisible(false);
    const auto& t = TabellaPuntiGiri;
    if (!(v < t[0].Valore || v > t[16].Valore)) {
        for (size_t i = 0; i < 16; ++i) {
            const double a = t[i].Valore, b = t[i + 1].Valore;
            if (!(a <= v && v <= b)) continue;
            // Each half of the interval is stretched to half a column, so the band centre falls
            // mid-column even when it is not mid-interval. With a = 1000, c = 1400, b = 2000, a
            // speed of 1200 gives f = 0.25 and 1700 gives 0.75.
            const double c = CentriPuntiGiri[i].Valore;
            double f = 0;
            if (v > c) {
                if (b == c) continue;
                f = (v - c) / (b - c) / 2 + 0.5;
            } else {
                if (c == a) continue;
                f = (v - a) / (c - a) / 2;
            }
            // The step between columns is the editor's width, which the editor takes from the
            // grid's cell when it opens.
            const double x = ParamOL.Left() + ParamOL.ColWidth(0) * f + double(i) * ParametroOL.Width();
            FrecciaOL.SetLeft(int32_t(x - FrecciaOL.Width() / 2.0));
            FrecciaOL.SetVisible(ParamOL.Visible());
        }
    }
    // The engine-speed line across the chart: its cursor, so that a record
    // repaints two strips and not the whole chart.
    GraficoLambda.SetCursor(v);
    GraficoLambda.Redraw();
}

// The 2 x 2 block of the advance map around the operating point, red; the
// user's selection kept.
void TranRil::PuntoAnticipi() {
    const QString ix = cellaDi(10), iy = cellaDi(11);
    const auto r0 = meta(ix, 0), c0 = meta(iy, 0);
    if (!r0 || !c0) return;
    const int32_t ultimaRiga = TabAnticipi.Rows() - 1, ultimaColonna = TabAnticipi.Cols() - 1;
    const auto& mapAsse = VettoriAnticipi.MAP;
    const auto& giriAsse = VettoriAnticipi.Giri;
    int32_t rp = 0, ru = 0, cp = 0, cu = 0;
    // With this bit clear the rows stay at 0 and only the engine speed moves the block.
    if (int32_t(std::lround(ParametriAnticipi[1].Valore)) & 2) {
        const double p = valoreDi(1);
        if (p < mapAsse[0].Valore) rp = ru = 0;
        else if (p > mapAsse[7].Valore) rp = ru = ultimaRiga;
        else {
            rp = *r0;
            // The block normally takes the index and the next one, 3 and 4 for instance; on the
            // last row it shrinks to that row alone. Off the axis the received index is ignored
            // and the edge row is used.
            ru = rp + 1 > ultimaRiga ? rp : rp + 1;
        }
    }
    const double v = valoreDi(6);
    if (v > giriAsse[15].Valore) cp = cu = ultimaColonna;
    else if (v < giriAsse[0].Valore) cp = cu = 0;
    else {
        cp = *c0;
        cu = cp + 1 > ultimaColonna ? cp : cp + 1;
    }
    const QString nuovaR = mezzaCella(rp, ru), nuovaC = mezzaCella(cp, cu);
    auto pos10 = PosizioneDi(10), pos11 = PosizioneDi(11);
    if (!pos10 || !pos11) return;
    RecordValoriCanali& ora = TabellaValoriCanali[0];
    RecordValoriCanali& prima = TabellaValoriCanali[1];
    ora.Cella[size_t(*pos10)] = nuovaR;
    ora.Cella[size_t(*pos11)] = nuovaC;
    auto uguali = [](const QString& a, const QString& b) {
        for (int h = 0; h < 2; ++h)
            if (meta(a, h) != meta(b, h)) return false;
        return true;
    };
    const QString& vecchiaR = prima.Cella[size_t(*pos10)];
    const QString& vecchiaC = prima.Cella[size_t(*pos11)];
    // Record 1 holds the block last painted. When both halves of both cells match it the grid is
    // left alone, which spares a repaint at each record.
    if (uguali(nuovaR, vecchiaR) && uguali(nuovaC, vecchiaC)) return;
    // Painting works by moving the grid's current cell, so the user's is noted here and put back
    // by RimettoCursore before the flag drops.
    const int32_t riga = TabAnticipi.Row(), colonna = TabAnticipi.Col();
    dipingoMappa_ = true;
    auto dipingo = [this](int32_t r1, int32_t r2, int32_t c1, int32_t c2, int32_t colore) {
        for (int32_t r = r1; r <= r2; ++r)
            for (int32_t c = c1; c <= c2; ++c) {
                if (r >= TabAnticipi.Rows() || c >= TabAnticipi.Cols()) continue;
                TabAnticipi.SetRow(r);
                TabAnticipi.SetCol(c);
                TabAnticipi.SetCellBackColor(colore);
            }
    };
    const auto vr0 = meta(vecchiaR, 0), vr1 = meta(vecchiaR, 1), vc0 = meta(vecchiaC, 0), vc1 = meta(vecchiaC, 1);
    // The old block is cleared before the new one is painted, because the two may overlap and the
    // shared cells must end up red.
    if (vr0 && vr1 && vc0 && vc1 && *vr0 >= 0 && *vr0 <= 7 && *vc0 >= 0 && *vc0 <= 15)
        dipingo(*vr0, std::min(*vr1, ultimaRiga), *vc0, *vc1, TabAnticipi.BackColor());
    auto nei = [](int32_t x, int32_t hi) { return x >= 0 && x <= hi; };
    if (nei(rp, 7) && nei(ru, 7) && nei(cp, 15) && nei(cu, 15)) dipingo(rp, ru, cp, cu, kRosso);
    RimettoCursore(TabAnticipi, riga, colonna, TranRil_.RigaSelezioneGriglia, TranRil_.ColonnaSelezioneGriglia);
    dipingoMappa_ = false;
    prima.Cella[size_t(*pos10)] = nuovaR;
    prima.Cella[size_t(*pos11)] = nuovaC;
}

// The elapsed time and the two time charts.
void TranRil::GraficiTempo(double) {
    // A clock at -1 starts again from 0; otherwise each record adds the polling interval, so 250
    // adds 0.25. The time is counted, not measured.
    TempoCampione = TempoCampione == -1 ? 0 : TempoCampione + ListaCiclica.Intervallo / 1000.0;
    const double t = TempoCampione;
    auto scorro = [t](forms::Chart& g) {
        if (t > g.TimeMaximum()) g.SetTimeRange(g.TimeMinimum() + 20, g.TimeMaximum() + 20);
    };
    scorro(GraficoTON);
    const double benzina = valoreDi(7), gas = valoreDi(8);
    const double y = std::max(benzina, gas);
    const forms::ChartModel& ton = GraficoTON.Model();
    // The scale only grows here: a peak of 12.3 sets the maximum to 13 for both curves. Model()
    // counts profiles from 0 and Profile() from 1.
    if (y > ton.Scale[size_t(ton.Profile[0].Scale - 1)].Maximum) {
        const double massimo = std::floor(y) + 1;
        GraficoTON.Scale(GraficoTON.Profile(1).Scale).Maximum = massimo;
        GraficoTON.Scale(GraficoTON.Profile(2).Scale).Maximum = massimo;
    }
    const forms::ChartPoint pb[] = {{t, benzina}};
    const forms::ChartPoint pg[] = {{t, gas}};
    GraficoTON.Append(1, pb);
    GraficoTON.Append(2, pg);
    GraficoTON.Redraw();
    if (BitParola(ConfigurazioneImpiantoTranRil.Valore, 4)) {
        scorro(Grafico);
        const forms::ChartPoint pl[] = {{t, valoreDi(4)}};
        Grafico.Append(1, pl);
        Grafico.Redraw();
    }
}

// Lambda 1 and QIST points over engine speed while the open-loop tab is shown.
void TranRil::PuntiOL() {
    const double v = valoreDi(6);
    if (v < TabellaPuntiGiri[0].Valore || v > TabellaPuntiGiri[16].Valore || AbilitazioneOL.Valore != 1) return;
    // Points are kept only above a channel 1 threshold, by default three quarters of channel 40:
    // 1000 there asks for more than 750. The typed minimum replaces it when its box is ticked, the
    // edition allows it and the text is numeric.
    double soglia = 0.75 * valoreDi(40);
    const QString testo = txtMapMinOl.Text().trimmed();
    if (chkMapMinOL.Value() == forms::vbChecked && FlagEdizione.EdizioneNRK && CellaNumerica(testo))
        soglia = ConvertoTestoInNumero(testo);
    if (!(valoreDi(1) > soglia)) return;
    if (BitParola(ConfigurazioneImpiantoTranRil.Valore, 4)) {
        const double l = valoreDi(4);
        if (l > GraficoLambda.Model().Scale[0].Maximum) GraficoLambda.Scale(1).Maximum = (std::floor(l / 100) + 1) * 100;
        const forms::ChartPoint p[] = {{v, l}};
        GraficoLambda.Append(1, p);
    }
    if (numerico(17)) {
        // Times 100, the ratio goes on the percentage scale: 1.05 is drawn at 105. A dashed cell
        // would read as 0, hence the numerico test.
        const forms::ChartPoint q[] = {{v, valoreDi(17) * 100}};
        GraficoLambda.Append(6, q);
    }
    GraficoLambda.Redraw();
}

}  // namespace cadrix
