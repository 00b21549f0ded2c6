// The transients page's open-loop tab (block 0xDB): the strategy and
// air-temperature switches, the estimated-QB correction, the curve's grid
// with its floating editor and step buttons, and the lambda chart whose
// points the mouse drags.
#include "pages/tuning/TranRil.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/TabellaCanali.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/ModelloTranRil.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRilComune.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"

namespace cadrix {

using namespace tranril;

namespace {

constexpr int32_t kVerdeScuro = 0x008000;  // RGB(0, 128, 0)
constexpr int32_t kPixel = forms::kTwipsPerPixel;
constexpr int kCurva = 2;
constexpr int32_t kPuntiRegime = 1000;  // lambda and QIST points kept over engine speed

void scriviOL() { MandoParametriOL(codice::ModificaTranRil, 0, 0, true); }

// An edit's block queued or awaiting its acknowledgement: it already carries
// the values shown, and their ECU copies change only on that acknowledgement.
bool scritturaInCorso() {
    return CodiceAtteso == codice::ModificaTranRil ||
           (!RichiestaSingola.Messaggio.isEmpty() && RichiestaSingola.Codice == codice::ModificaTranRil);
}

// Point i's place on the chart: its band centre, rounded.
double xPunto(int32_t i) {
    const double c = CentriPuntiGiri[size_t(i)].Valore;
    // -1 marks an unset value, both in the centres and in the curve. A coordinate that is unset,
    // or a Y outside the point's limits, becomes kNoValue and is not drawn.
    return c == -1 ? forms::kNoValue : Arrotondo(c, 0);
}
double yPunto(const RecordParametroLimiti& p, double v) { return v == -1 || !dentro(p, v) ? forms::kNoValue : v; }

}  // namespace

// Hooks the tab's controls to their handlers. The grid's editor has no handler of its own: the
// lambdas apro and chiudo open and close it, keeping the edited cell in TranRil_. Closing twice,
// by a key and then by the lost focus, has no second effect because chiudo returns when the editor
// is already disabled.
void TranRil::CollegoOL() {
    AbilStrOL.Click = [this] { AbilStrOL_Click(); };
    AbilTAria.Click = [this] { AbilTAria_Click(); };
    DatoOL[0].SetMaxLength(3);
    DatoOL[0].GotFocus = [this] { DatoOL[0].SetText(DatoOL[0].Text().trimmed()); };
    DatoOL[0].KeyPress = [this](int16_t& k) { FiltroTastoNumero(DatoOL[0], k); };
    DatoOL[0].LostFocus = [this] {
        forms::TextBox& b = DatoOL[0];
        b.SetBackColor(kBianco);
        const double v = ConvertoTestoInNumero(b.Text().trimmed());
        const QString t = mostro(v, formato(PercentualeOL));
        // Right-aligned to the field's width: 80 in a field of three gets one leading space. The
        // lower bound of 0 covers a text already longer than the field.
        b.SetText(QString(std::max<qsizetype>(0, b.MaxLength() - t.size()), QLatin1Char(' ')) + t);
        PercentualeOL.Valore = v;
        // The comparison is with the confirmed copy, so leaving the field without a change sends
        // nothing.
        if (v == PercentualeOL.ValoreConfermato) return;
        if (ControlloDatiOL()) scriviOL();
    };
    ParamOL.SetToolTipText(QStringLiteral("60...140%"));
    ParametroOL.SetMaxLength(3);
    // The editor opens on the cell the grid's focus or a press lands on.
    auto apro = [this] {
        if (!ParamOL.Enabled()) return;
        TranRil_.RigaOLInModifica = ParamOL.Row();
        TranRil_.CellaOLInModifica = ParamOL.Col();
        const int32_t r = ParamOL.Row(), c = ParamOL.Col();
        // The row is repainted in full, which clears the highlight of the cell edited before. The
        // walk moves the current column, so r and c were saved and are restored before the new
        // highlight.
        for (int32_t k = 0; k < ParamOL.Cols(); ++k) {
            ParamOL.SetCol(k);
            ParamOL.SetCellBackColor(ColoreCellaOL(r, k));
            ParamOL.SetCellForeColor(ParamOL.ForeColor());
        }
        ParamOL.SetRow(r);
        ParamOL.SetCol(c);
        ParamOL.SetCellBackColor(ParamOL.BackColorSel());
        ParamOL.SetCellForeColor(ParamOL.ForeColorSel());
        ParametroOL.Move(ParamOL.Left() + ParamOL.CellLeft(), ParamOL.Top() + ParamOL.CellTop(), ParamOL.CellWidth(),
                         ParamOL.CellHeight());
        ParametroOL.SetText(ParamOL.TextMatrix(r, c));
        const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(c)];
        ParametroOL.SetToolTipText(mostro(p.Minimo, formato(p)) + QStringLiteral("...") + mostro(p.Massimo, formato(p)));
        ParametroOL.SetEnabled(true);
        ParametroOL.SetVisible(true);
        ParametroOL.ZOrder(0);
        ParametroOL.SetFocus();
        ParametroOL.SetSelStart(0);
        ParametroOL.SetSelLength(int32_t(ParametroOL.Text().size()));
    };
    // Closing: the editor hidden; the selected columns written when changed.
    auto chiudo = [this] {
        // -1 means that the selection was dropped, so an editor that loses the focus afterwards is
        // neither closed nor written here.
        if (!ParametroOL.Enabled() || TranRil_.CellaOLInModifica == -1) return;
        ParametroOL.SetEnabled(false);
        ParametroOL.SetVisible(false);
        // The range runs from the cell where editing began to the end of the grid's selection, in
        // either direction.
        const int32_t a = TranRil_.CellaOLInModifica, b = ParamOL.ColSel();
        bool cambiato = false;
        for (int32_t c = std::min(a, b); c <= std::max(a, b); ++c) {
            const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(c)];
            cambiato = cambiato || p.Valore != p.ValoreConfermato;
        }
        if (!cambiato || scritturaInCorso()) return;
        if (ControlloDatiOL(false)) scriviOL();
        else RifiutoOL();
    };
    ParamOL.GotFocus = apro;
    ParamOL.Click = [apro, chiudo] {
        // Closing comes first because it reads CellaOLInModifica, which apro then overwrites with
        // the cell just pressed.
        chiudo();
        apro();
    };
    ParametroOL.GotFocus = [this] {
        ParametroOL.SetText(ParametroOL.Text().trimmed());
        ParametroOL.SetSelStart(0);
        ParametroOL.SetSelLength(int32_t(ParametroOL.Text().size()));
    };
    ParametroOL.KeyPress = [this, chiudo](int16_t& k) {
        tastiEditore(ParametroOL, k, [this, chiudo] {
            // The typed text has to reach the model before chiudo compares the values with their
            // confirmed copies; the other way round the edit would not be sent.
            ModificoParametriOL();
            chiudo();
        });
    };
    ParametroOL.KeyDown = [this](int16_t& k, int16_t) {
        if (k == forms::vbKeyShift) CancellaGraf_Click();
    };
    ParametroOL.LostFocus = chiudo;
    for (int16_t i = 0; i < 4; ++i) AddPerc[i].Click = [this, i] { AddPerc_Click(i); };
    CancellaGraf.Click = [this] { CancellaGraf_Click(); };
    HideParametri.Click = [this] { HideParametri_Click(); };
    VisParametri.Click = [this] { VisParametri_Click(); };
    txtMapMinOl.KeyPress = [](int16_t& k) {
        // Setting k to 0 discards the key, so only digits and backspace get through, with no sign
        // or decimal point.
        if (k != forms::vbKeyBack && !(k >= '0' && k <= '9')) k = 0;
    };
    txtMapMinOl.LostFocus = [this] {
        if (txtMapMinOl.Text().trimmed().isEmpty()) txtMapMinOl.SetText(QStringLiteral("0"));
    };
    GraficoLambda.PlotMouseDown = [this](int16_t, int16_t, int16_t plot, float x, float y) {
        GraficoLambda_MouseDown(plot, x, y);
    };
    GraficoLambda.PlotMouseMove = [this](int16_t, int16_t, int16_t plot, float x, float y) {
        GraficoLambda_MouseMove(plot, x, y);
    };
    GraficoLambda.PlotMouseUp = [this](int16_t, int16_t, int16_t, float, float) { GraficoLambda_MouseUp(); };
}

void TranRil::AbilStrOL_Click() {
    if (!AbilStrOL.Enabled()) return;
    const bool spuntata = AbilStrOL.Value() == forms::vbChecked;
    if (FamigliaCentralina == QLatin1String("TDX") && !nrk()) {
        if (!(intero(OpzioniOL.Valore) & 1)) return;
    } else if (spuntata && !BitParola(ConfigurazioneSensoriTranRil.Valore, 1)) {
        // No MAP sensor: the strategy cannot run.
        AbilStrOL.SetEnabled(false);
        AbilStrOL.SetValue(forms::vbUnchecked);
        AbilStrOL.SetEnabled(true);
        const QString s = QLatin1String(kSezioneSegnalazioni);
        VisualizzoMessaggio(LeggoTestoLingua(s, QStringLiteral("SEGNALAZIONE_91")), 48,
                            LeggoTestoLingua(s, QStringLiteral("TITOLO_1")), 0);
        return;
    }
    AbilitazioneOL.Valore = spuntata ? 1 : 0;
    // The choice is stored twice, as AbilitazioneOL and as bit 0 of OpzioniOL; bit 1 belongs to
    // AbilTAria_Click and is preserved. From 2, ticking gives 3 and unticking gives 2 again.
    OpzioniOL.Valore = double(spuntata ? intero(OpzioniOL.Valore) | 1 : intero(OpzioniOL.Valore) & ~1);
    TolgoSelezioneCelle();
    if (ParamOL.Visible()) ParamOL.SetEnabled(spuntata);
    AddPerc.Each([spuntata](forms::CommandButton& b, int16_t) { b.SetEnabled(spuntata); });
    CancellaGraf.SetEnabled(spuntata);
    // Switching off is not held up by a curve point out of range: the curve is checked only while
    // AbilitazioneOL is 1, already updated above.
    if (ControlloDatiOL()) scriviOL();
}

void TranRil::AbilTAria_Click() {
    const bool spuntata = AbilTAria.Value() == forms::vbChecked;
    CorrezioneTAria.Valore = spuntata ? 1 : 0;
    OpzioniOL.Valore = double(spuntata ? intero(OpzioniOL.Valore) | 2 : intero(OpzioniOL.Valore) & ~2);
    // The notice appears only while the choice differs from the value read.
    if (CorrezioneTAria.Valore != CorrezioneTAria.ValoreLetto)
        SegnalaTAria.SetCaption(testo(QStringLiteral("SEGNALATARIA.%1").arg(intero(CorrezioneTAria.Valore))));
    else
        SegnalaTAria.SetCaption(QString());
    // The test comes after the model and the notice are updated: a change made with the box
    // disabled brings them into line without sending anything.
    if (!AbilTAria.Enabled()) return;
    if (ControlloDatiOL()) scriviOL();
}

// Point c of the curve on the chart and in the grid from the model.
void TranRil::PuntoCurva(int32_t c) {
    const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(c)];
    ParamOL.SetTextMatrix(1, c, p.Valore == -1 ? QString() : mostro(p.Valore, formato(p)));
    ColoroCellaOL(c);
    // Samples count from 1, and profile p keeps X in column 2p - 1 and Y in 2p, so point 0 of the
    // curve is sample 1 in columns 3 and 4. Nothing is redrawn here: a caller changing several
    // points redraws once at the end.
    GraficoLambda.SetSampleValue(c + 1, 2 * kCurva - 1, xPunto(c));
    GraficoLambda.SetSampleValue(c + 1, 2 * kCurva, yPunto(p, p.Valore));
}

void TranRil::ModificoParametriOL() {
    const int32_t a = TranRil_.CellaOLInModifica;
    const QString t = ParametroOL.Text().trimmed();
    if (a == -1 || !basic::IsNumeric(t)) return;
    const RecordParametroLimiti& ancora = CurvaCorrezioneOL[size_t(a)];
    // The entry is forced into the limits of the cell where editing began, and that same text then
    // goes to the whole selection. A non-numeric entry has already returned, leaving the curve as
    // it was.
    const double v = std::clamp(ConvertoTestoInNumero(t), ancora.Minimo, ancora.Massimo);
    ParametroOL.SetText(mostro(v, formato(ancora)));
    const int32_t r1 = std::min(TranRil_.RigaOLInModifica, ParamOL.RowSel());
    const int32_t r2 = std::max(TranRil_.RigaOLInModifica, ParamOL.RowSel());
    const int32_t b = ParamOL.ColSel();
    for (int32_t r = r1; r <= r2; ++r) {
        if (r != 1) continue;  // row 1 holds the curve
        for (int32_t c = std::min(a, b); c <= std::max(a, b); ++c) {
            // Taken from the formatted text rather than v, so that the model holds the number the
            // cell shows.
            CurvaCorrezioneOL[size_t(c)].Valore = ConvertoTestoInNumero(ParametroOL.Text());
            PuntoCurva(c);
        }
    }
    GraficoLambda.Redraw();
}

void TranRil::AddPerc_Click(int16_t indice) {
    const int32_t ra = TranRil_.RigaOLInModifica, ca = TranRil_.CellaOLInModifica;
    // The chosen cell's editor (closed when the button took the focus) open
    // again on it with the value the cell shows.
    auto riapro = [this, ra, ca] {
        if (ca == -1 || ra != 1 || !ParamOL.Visible() || !ParamOL.Enabled()) return;
        ParametroOL.SetText(ParamOL.TextMatrix(ra, ca));
        ParametroOL.SetEnabled(true);
        ParametroOL.SetVisible(true);
        ParametroOL.ZOrder(0);
        ParametroOL.SetFocus();
        ParametroOL.SetSelStart(0);
        ParametroOL.SetSelLength(int32_t(ParametroOL.Text().size()));
    };
    // While sending is not allowed the step is not applied either; the editor just comes back.
    if (!PossoInviare) {
        riapro();
        return;
    }
    constexpr int passi[] = {1, 5, -1, -5};
    const int passo = passi[indice];
    // Without a chosen cell the step goes to the whole curve, columns 0 to 15 of row 1.
    const int32_t r1 = ra == -1 ? 1 : std::min(ra, ParamOL.RowSel()), r2 = ra == -1 ? 1 : std::max(ra, ParamOL.RowSel());
    const int32_t c1 = ca == -1 ? 0 : std::min(ca, ParamOL.ColSel()), c2 = ca == -1 ? 15 : std::max(ca, ParamOL.ColSel());
    // The request timeout is held off during the update and gets back the state it had, so a
    // stopped timer is not started by it.
    forms::Timer& attesa = Principale().TimeOutReq;
    const bool attivo = attesa.Enabled();
    attesa.SetEnabled(false);
    for (int32_t r = r1; r <= r2; ++r) {
        if (r != 1) continue;
        for (int32_t c = c1; c <= c2; ++c) {
            RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(c)];
            // With limits 60 and 140, a step of 5 from 138 stops at 140.
            p.Valore = std::clamp(p.Valore + passo, p.Minimo, p.Massimo);
            PuntoCurva(c);
        }
    }
    GraficoLambda.Redraw();
    attesa.SetEnabled(attivo);
    // Opened again only after PuntoCurva has written the new texts, because the editor copies what
    // the cell shows.
    riapro();
    // The cells chosen stay chosen: a point still out of range is named, not jumped to.
    if (ControlloDatiOL(false)) scriviOL();
    else RifiutoOL();
}

// Tells the user that the block was not sent, naming the field and limits held in ScartoCampo and
// ScartoLimiti. It therefore goes right after a ControlloDatiOL(false) that failed.
void TranRil::RifiutoOL() {
    forms::Beep();
    VisualizzoMessaggio(testo(QStringLiteral("OL_NON_SCRITTA")).arg(ScartoCampo, ScartoLimiti), 48,
                        LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
}

void TranRil::HideParametri_Click() {
    MostroAttivo(VisParametri, true);
    // Dropped before the editor is hidden: with CellaOLInModifica at -1, a focus loss caused by
    // hiding it makes chiudo return without writing.
    TolgoSelezioneCelle();
    MostroAttivo(ParamOL, false);
    LabOL[1].SetVisible(false);
    FrecciaOL.SetVisible(false);
    ParametroOL.SetEnabled(false);
    ParametroOL.SetVisible(false);
    MostroAttivo(HideParametri, false);
}

void TranRil::VisParametri_Click() {
    TranRil_.RigaOLInModifica = TranRil_.CellaOLInModifica = -1;
    ParamOL.SetVisible(true);
    // AbilStrOL_Click leaves a hidden grid alone, so its enabled state is brought up to date here.
    ParamOL.SetEnabled(AbilStrOL.Value() == forms::vbChecked);
    LabOL[1].SetVisible(true);
    MostroAttivo(HideParametri, true);
    MostroAttivo(VisParametri, false);
}

void TranRil::TolgoSelezioneCelle() {
    TranRil_.RigaOLInModifica = TranRil_.CellaOLInModifica = -1;
    const int32_t c0 = ParamOL.Col();
    for (int32_t c = 0; c < ParamOL.Cols(); ++c) {
        ParamOL.SetCol(c);
        // ColoreCellaOL picks the ground, so a point out of range stays red when the selection
        // goes.
        ParamOL.SetCellBackColor(ColoreCellaOL(ParamOL.Row(), c));
        ParamOL.SetCellForeColor(ParamOL.ForeColor());
    }
    ParamOL.SetCol(c0);
}

int32_t TranRil::ColoreCellaOL(int32_t riga, int32_t colonna) const {
    // An unset point is not marked as an error, and row 0 and columns past the sixteenth keep the
    // plain ground.
    if (riga != 1 || colonna < 0 || colonna > 15) return ParamOL.BackColor();
    const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(colonna)];
    return p.Valore == -1 || dentro(p, p.Valore) ? ParamOL.BackColor() : kRosso;
}

// A point's cell red while its value lies outside its range. A new ground
// takes the row's text colour with it: the chosen cell's own (white, for its
// highlight) would not show on it once the editor over it closes.
void TranRil::ColoroCellaOL(int32_t colonna) {
    const int32_t colore = ColoreCellaOL(1, colonna);
    if (ParamOL.CellBackColorAt(1, colonna) == colore) return;
    const int32_t r0 = ParamOL.Row(), c0 = ParamOL.Col(), rs = ParamOL.RowSel(), cs = ParamOL.ColSel();
    ParamOL.SetRow(1);
    ParamOL.SetCol(colonna);
    ParamOL.SetCellBackColor(colore);
    ParamOL.SetCellForeColor(ParamOL.ForeColor());
    // The range's end follows its start, since moving the current cell can collapse the selection.
    ParamOL.SetRow(r0);
    ParamOL.SetCol(c0);
    ParamOL.SetRowSel(rs);
    ParamOL.SetColSel(cs);
}

// Returns at the first value it rejects. With sposto the user is taken to that field with a beep;
// without it the screen stays as it is and the caller reports through RifiutoOL.
bool TranRil::ControlloDatiOL(bool sposto) {
    if (AbilitazioneOL.Valore == 1) {
        for (int32_t c = 0; c < 16; ++c) {
            const QString t = ParamOL.TextMatrix(1, c).trimmed();
            // The grid's text is checked, not the model: an unset point shows as an empty cell and
            // fails, so with the strategy on all sixteen points need a value.
            if (basic::IsNumeric(t) && dentro(CurvaCorrezioneOL[size_t(c)], ConvertoTestoInNumero(t))) continue;
            const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(c)];
            const QString limiti = mostro(p.Minimo, formato(p)) + QStringLiteral("...") +
                                   mostro(p.Massimo, formato(p));
            const QString nome = LabOL[1].Caption() + QStringLiteral(" - ") + ParamOL.TextMatrix(0, c).trimmed() +
                                 QLatin1Char(' ') + testo(QStringLiteral("MISCOMM.0"));
            if (!sposto) return Scarto(nome, limiti);
            forms::Beep();
            Cartelle.SetTab(kTabOL);
            // The grid shown, so that the point can be put right.
            if (!ParamOL.Visible()) VisParametri_Click();
            ParamOL.SetRow(1);
            ParamOL.SetCol(c);
            ParamOL.SetFocus();
            return Scarto(nome, limiti);
        }
    }
    const QString t = DatoOL[0].Text().trimmed();
    // This percentage is checked whether the strategy is on or off.
    if (!basic::IsNumeric(t) || !dentro(PercentualeOL, ConvertoTestoInNumero(t))) {
        if (!sposto)
            return Scarto(LabOL[2].Caption(), mostro(PercentualeOL.Minimo, formato(PercentualeOL)) +
                                                  QStringLiteral("...") +
                                                  mostro(PercentualeOL.Massimo, formato(PercentualeOL)));
        forms::Beep();
        Cartelle.SetTab(kTabOL);
        DatoOL[0].SetFocus();
        return Scarto(LabOL[2].Caption(), mostro(PercentualeOL.Minimo, formato(PercentualeOL)) + QStringLiteral("...") +
                                              mostro(PercentualeOL.Massimo, formato(PercentualeOL)));
    }
    return true;
}

// ---- The lambda chart ---------------------------------------------------------------------

void TranRil::ImpostoGraficoLambda() {
    // Lambda points (1), the curve as edited (2) and as read (3), none (4),
    // the marked point (5), QIST x 100 (6); the engine speed is the cursor.
    GraficoLambda.SetNumberOfProfiles(6);
    for (int p = 1; p <= 6; ++p) {
        forms::ChartProfile& pr = GraficoLambda.Profile(p);
        // Lambda has scale 1 to itself, and the percentages share scale 2.
        pr.Scale = p == 1 ? 1 : 2;
        pr.Visible = pr.Shown = true;
        pr.Markers = p != 4 && p != 3;
        pr.NoLine = p == 1 || p == 5 || p == 6;
        pr.LineStyle = p == 3 ? 3 : 1;
        pr.Colour = pr.MarkerBorder = pr.MarkerFill = p == 4 ? kNero : p == 6 ? kVerdeScuro : kBlu;
    }
    GraficoLambda.Profile(5).MarkerSize = 2;
    GraficoLambda.SetCapacity(4, 2);
    GraficoLambda.SetCapacity(5, 1);
    GraficoLambda.SetCapacity(kCurva, 16);
    GraficoLambda.SetCapacity(3, 16);
    // The points collected over engine speed: the newest ones only, so that
    // an open page does not grow.
    GraficoLambda.SetCapacity(1, kPuntiRegime);
    GraficoLambda.SetCapacity(6, kPuntiRegime);
    for (int s = 1; s <= 2; ++s) {
        forms::ChartScale& sc = GraficoLambda.Scale(s);
        sc.Visible = true;
        sc.Mode = 1;
        sc.Minimum = s == 1 ? -200 : 60;
        sc.Maximum = s == 1 ? 1200 : 140;
        sc.Format = basic::kFormatoIntero;
        sc.Grid = s == 2;
    }
    forms::ChartScale& curva = GraficoLambda.Scale(2);
    curva.TitleColour = kBlu;
    curva.TitleBold = curva.TickBold = true;
    curva.TickColour = kNero;
    GraficoLambda.Plot(1).Scales = 2;
    // A starting range, which CancellaGraf_Click replaces with that of the breakpoints.
    GraficoLambda.SetTimeRange(0, 8000);
    GraficoLambda.TimeScale().Tick = 0;  // ticks spaced by the chart over the breakpoints' range
    // The cursor: at the X minimum until a record moves it.
    GraficoLambda.SetCursor(0);
    const forms::ChartPoint segno[] = {{0, forms::kNoValue}};
    // The marker's sample has to exist before it can be shown: the mouse handlers only rewrite
    // sample 1 of this profile, columns 9 and 10.
    GraficoLambda.ReplacePoints(5, segno);
    TranRil_.ProfiloSegnaPunto = 5;
}

// A mouse position (twips in the chart) as the X and Y values under it.
std::pair<double, double> TranRil::PosizioneInValori(int16_t plot, double x, double y) const {
    const forms::ChartModel& m = GraficoLambda.Model();
    const bool propria = m.OwnPlotAreas;
    const int scala = propria ? std::clamp<int>(plot, 1, forms::kChartScales) : 2;
    const int area = propria ? std::clamp<int>(plot, 1, forms::kChartPlots) : 1;
    const double l = GraficoLambda.PlotLeft(area), t = GraficoLambda.PlotTop(area);
    const double w = GraficoLambda.PlotWidth(area), h = GraficoLambda.PlotHeight(area);
    // A plot area without size has no position to convert and would divide by zero.
    if (w <= 0 || h <= 0) return {forms::kNoValue, forms::kNoValue};
    // Both are fractions of the plot area, fy measured from the top, so Y counts down from the
    // maximum. On a scale from 60 to 140, a quarter of the way down gives 140 - 80 x 0.25 = 120. A
    // logarithmic axis interpolates exponents: halfway from 10 to 1000 is 100.
    const double fx = (x + kPixel - l) / w, fy = (y - t) / h;
    const forms::ChartTimeScale& sx = m.Time;
    const forms::ChartScale& sy = m.Scale[size_t(scala - 1)];
    const double vx = sx.Logarithmic && sx.Minimum > 0 && sx.Maximum > 0
                          ? std::pow(10, std::log10(sx.Minimum) + (std::log10(sx.Maximum) - std::log10(sx.Minimum)) * fx)
                          : sx.Minimum + (sx.Maximum - sx.Minimum) * fx;
    const double vy = sy.Logarithmic && sy.Minimum > 0 && sy.Maximum > 0
                          ? std::pow(10, std::log10(sy.Maximum) - (std::log10(sy.Maximum) - std::log10(sy.Minimum)) * fy)
                          : sy.Maximum - (sy.Maximum - sy.Minimum) * fy;
    return {vx, vy};
}

// The curve's first sample within 5 pixels of the mouse (1-based), 0 none.
int32_t TranRil::CercoPuntoGrafico(int16_t plot, double x, double y) const {
    // Y in pixels grows downwards, so adding to y gives the lower value bound and subtracting the
    // upper one. The tolerance is fixed on screen and thus varies in axis units with the range
    // shown.
    const auto [x1, y1] = PosizioneInValori(plot, x - 5 * kPixel, y + 5 * kPixel);
    const auto [x2, y2] = PosizioneInValori(plot, x + 5 * kPixel, y - 5 * kPixel);
    const auto& punti = GraficoLambda.Points(kCurva);
    for (size_t i = 0; i < punti.size(); ++i) {
        const forms::ChartPoint& q = punti[i];
        if (forms::IsNoValue(q.Y)) continue;
        if (q.X >= x1 && q.X <= x2 && q.Y >= y1 && q.Y <= y2) return int32_t(i + 1);
    }
    return 0;
}

// The marker hidden: its one sample without a value (so a light redraw hides it).
void TranRil::NascondoMarcatore() { GraficoLambda.SetSampleValue(1, 2 * TranRil_.ProfiloSegnaPunto, forms::kNoValue); }

// The coordinate label beside the marked point, inside the plot area.
void TranRil::VisualizzoCoordinatePunto() {
    const int p = TranRil_.ProfiloSegnaPunto;
    const double x = GraficoLambda.SampleValue(1, 2 * p - 1), y = GraficoLambda.SampleValue(1, 2 * p);
    const forms::ChartModel& m = GraficoLambda.Model();
    const forms::ChartScale& sy = m.Scale[1];
    // Equal ends are refused along with points off the axes, because the conversion below divides
    // by each span.
    if (x < m.Time.Minimum || x > m.Time.Maximum || y < sy.Minimum || y > sy.Maximum ||
        m.Time.Maximum == m.Time.Minimum || sy.Maximum == sy.Minimum) {
        PicLabel.SetVisible(false);
        return;
    }
    const double l = GraficoLambda.PlotLeft(1), t = GraficoLambda.PlotTop(1);
    const double w = GraficoLambda.PlotWidth(1), h = GraficoLambda.PlotHeight(1);
    // The way back from PosizioneInValori, for linear axes.
    const double px = (x - m.Time.Minimum) * w / (m.Time.Maximum - m.Time.Minimum) + l;
    const double py = (sy.Maximum - y) * h / (sy.Maximum - sy.Minimum) + t;
    const QString s = QLatin1Char('[') + mostro(x, basic::kFormatoIntero) + QLatin1Char(',') + mostro(y, basic::kFormatoIntero) + QLatin1Char(']');
    // Sized to the widest coordinates, with room for the border and a pixel
    // of margin: one size, so its canvas is laid out once.
    const QString campione = QStringLiteral("[88888,888]");
    const int32_t lw = std::max(PicLabel.TextWidth(s), PicLabel.TextWidth(campione)) + 6 * kPixel;
    const int32_t lh = PicLabel.TextHeight(campione) + 6 * kPixel;
    // Placed 90 twips to the right if it fits, else on the left; below or above in the same way.
    // With px 1000 and lw 900 the right edge would be 1990, so a limit of 1900 sends it to 100.
    const double ox = lw + px + 90 <= l + w - kPixel ? px + 90 : px - lw;
    const double oy = lh + py + 90 <= t + h - kPixel ? py + 90 : py - lh - 90;
    PicLabel.Move(GraficoLambda.Left() + intero(ox), GraficoLambda.Top() + intero(oy), lw, lh);
    PicLabel.Cls();
    PicLabel.PrintText(kPixel, kPixel, s);
    PicLabel.ZOrder(0);
    PicLabel.SetVisible(true);
}

// Starts a drag, which the three mouse handlers share through TranRil_: this one notes profile and
// sample, MouseMove changes only the chart, and MouseUp carries the value to the grid, the model
// and the ECU. With no point near the mouse the marker is hidden and no drag begins.
void TranRil::GraficoLambda_MouseDown(int16_t plot, float x, float y) {
    if (AbilStrOL.Value() != forms::vbChecked) return;
    TranRil_.ProfiloTrascinato = 0;
    TranRil_.CampioneTrascinato = 0;
    TranRil_.TrascinamentoAttivo = false;
    const int32_t k = CercoPuntoGrafico(plot, x, y);
    const int p = TranRil_.ProfiloSegnaPunto;
    if (k == 0) {
        NascondoMarcatore();
        GraficoLambda.RedrawLight();
        return;
    }
    TranRil_.ProfiloTrascinato = kCurva;
    TranRil_.CampioneTrascinato = k;
    GraficoLambda.SetSampleValue(1, 2 * p - 1, GraficoLambda.SampleValue(k, 2 * kCurva - 1));
    GraficoLambda.SetSampleValue(1, 2 * p, GraficoLambda.SampleValue(k, 2 * kCurva));
    GraficoLambda.RedrawLight();
    // The old selection goes first; run later it would wipe the highlight given to the dragged
    // point's column. CellaOLInModifica at -1 also keeps the closing editor from writing.
    TolgoSelezioneCelle();
    ParametroOL.SetEnabled(false);
    ParametroOL.SetVisible(false);
    const int32_t c0 = ParamOL.Col();
    // Samples count from 1 and columns from 0. The colours are white on blue.
    ParamOL.SetCol(k - 1);
    ParamOL.SetCellBackColor(0xFF0000);
    ParamOL.SetCellForeColor(0xFFFFFF);
    ParamOL.SetCol(c0);
    VisualizzoCoordinatePunto();
    TranRil_.TrascinamentoAttivo = true;
}

void TranRil::GraficoLambda_MouseMove(int16_t plot, float x, float y) {
    if (AbilStrOL.Value() != forms::vbChecked) return;
    SetMousePointer(0);
    const int p = TranRil_.ProfiloSegnaPunto;
    if (TranRil_.TrascinamentoAttivo) {
        const forms::ChartScale& sy = GraficoLambda.Model().Scale[1];
        // Only Y follows the mouse, held within the scale; X stays on the breakpoint's band.
        const double v = std::clamp(PosizioneInValori(plot, x, y).second, sy.Minimum, sy.Maximum);
        GraficoLambda.SetSampleValue(TranRil_.CampioneTrascinato, 2 * TranRil_.ProfiloTrascinato, v);
        GraficoLambda.SetSampleValue(1, 2 * p, v);
        GraficoLambda.RedrawLight();
        VisualizzoCoordinatePunto();
        return;
    }
    const int32_t k = CercoPuntoGrafico(plot, x, y);
    if (k > 0) {
        GraficoLambda.SetSampleValue(1, 2 * p - 1, GraficoLambda.SampleValue(k, 2 * kCurva - 1));
        GraficoLambda.SetSampleValue(1, 2 * p, GraficoLambda.SampleValue(k, 2 * kCurva));
    } else if (!forms::IsNoValue(GraficoLambda.SampleValue(1, 2 * p))) {
        NascondoMarcatore();
    }
    GraficoLambda.RedrawLight();
}

void TranRil::GraficoLambda_MouseUp() {
    if (AbilStrOL.Value() != forms::vbChecked || !TranRil_.TrascinamentoAttivo) return;
    TranRil_.TrascinamentoAttivo = false;
    PicLabel.SetVisible(false);
    NascondoMarcatore();
    GraficoLambda.RedrawLight();
    // A sample of 0, meaning none, becomes -1 and is turned away.
    const int32_t c = TranRil_.CampioneTrascinato - 1;
    if (c < 0 || c > 15) return;
    const int32_t c0 = ParamOL.Col();
    ParamOL.SetCol(c);
    ParamOL.SetCellBackColor(0xFFFFFF);
    ParamOL.SetCellForeColor(0);
    ParamOL.SetCol(c0);
    RecordParametroLimiti& punto = CurvaCorrezioneOL[size_t(c)];
    const double y = GraficoLambda.SampleValue(c + 1, 2 * TranRil_.ProfiloTrascinato);
    ParamOL.SetTextMatrix(1, c, mostro(y, formato(punto)));
    // Read back from the formatted text, so the model keeps the displayed rounding: under a
    // whole-number format 101.4 is stored as 101. ColoroCellaOL comes after it because the colour
    // depends on this value.
    punto.Valore = ConvertoTestoInNumero(ParamOL.TextMatrix(1, c));
    ColoroCellaOL(c);
    scriviOL();
}

void TranRil::CancellaGraf_Click() {
    // PuntiOL may have raised the lambda maximum, so the starting range is set again.
    GraficoLambda.Scale(1).Minimum = -200;
    GraficoLambda.Scale(1).Maximum = 1200;
    // This empties the curves along with the collected points, so the edited curve, the curve as
    // read and the marker are put back below, the curves from the model.
    GraficoLambda.ClearAll();
    GraficoLambda.Redraw();
    GraficoLambda.SetTimeRange(TabellaPuntiGiri[0].Valore, TabellaPuntiGiri[16].Valore);
    GraficoLambda.Redraw();
    std::array<forms::ChartPoint, 16> corrente{}, letta{};
    for (int32_t i = 0; i < 16; ++i) {
        const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(i)];
        corrente[size_t(i)] = {xPunto(i), yPunto(p, p.Valore)};
        letta[size_t(i)] = {xPunto(i), yPunto(p, p.ValoreLetto)};
    }
    GraficoLambda.ReplacePoints(kCurva, corrente);
    GraficoLambda.ReplacePoints(3, letta);
    // The marker keeps its one sample, with no value.
    const forms::ChartPoint segno[] = {{0, forms::kNoValue}};
    GraficoLambda.ReplacePoints(TranRil_.ProfiloSegnaPunto, segno);
    GraficoLambda.Redraw();
}

}  // namespace cadrix
