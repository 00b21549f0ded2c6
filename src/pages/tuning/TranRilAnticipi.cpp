// The transients page's ignition-advance tab (blocks 0xD1, 0xD2 and the map
// rows 0xB5 0x60 + r): the option switches with their display rules, the
// two minimums, the axis editors that keep each axis strictly increasing,
// and the map editor that fills a block of cells; then the saved conditions
// of every tab (MEMORIZZA, RIPRISTINA).
#include "pages/tuning/TranRil.h"

#include "base/Conversioni.h"
#include "pages/tuning/ModelloTranRil.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "pages/tuning/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/TranRilComune.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"

#include <span>

namespace cadrix {

using namespace tranril;

namespace {

// Keeps the ignition-advance values in records and lets the page edit them: a handler first puts
// an accepted value or option bit into its record, then the block is sent. The option word in
// ParametriAnticipi[1] decides which grids show and which values are checked. Text boxes laid over
// the grid cells do the editing; the cell in edit is kept in TranRil_, and Enter takes the typed
// text. ControlloDatiAnticipi reads the records, not the boxes, so a value must be stored before
// the check. Saving and restoring a tab's condition walk the same list of records, and restoring
// then repaints the controls and sends the values.
void scriviAnticipi() { MandoParametriAnticipi(codice::ModificaTranRil, 0, 0, true); }

// The option word is stored as a double and rounded here, so that its bits can be tested. Bit 0
// turns the variator on, bit 1 gives the map its 8 rows instead of one: 3 means both.
int32_t opzioniVariatore() { return intero(ParametriAnticipi[1].Valore); }
// Changes one bit of the record and keeps the others: clearing bit 1 of 3 gives 3 & ~2 = 1.
// Nothing is sent from here; the callers do that.
void bitOpzioni(int bit, bool acceso) {
    const int32_t o = opzioniVariatore();
    ParametriAnticipi[1].Valore = double(acceso ? o | (1 << bit) : o & ~(1 << bit));
}

// An editor laid exactly over the grid's current cell, with its text and range.
void aproSopra(forms::Grid& g, forms::TextBox& b, const RecordParametroLimiti& r) {
    // Cell positions are relative to the grid, while grid and editor sit in the same frame, so the
    // grid's own offset is added.
    b.Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.CellWidth(), g.CellHeight());
    b.SetText(g.TextMatrix(g.Row(), g.Col()));
    b.SetToolTipText(mostro(r.Minimo, formato(r)) + QStringLiteral("...") + mostro(r.Massimo, formato(r)));
    // Enabled and visible must come before SetFocus, since a disabled or hidden box cannot take
    // the focus. Enabled is also what the closing handlers read to tell an open editor.
    b.SetEnabled(true);
    b.SetVisible(true);
    b.ZOrder(0);
    b.SetFocus();
    // Typing replaces the value (the box may already hold the focus: no GotFocus).
    b.SetSelStart(0);
    b.SetSelLength(int32_t(b.Text().size()));
}

// Enabled is the mark of an open editor: a LostFocus that arrives after this finds it off and
// returns, so a close does its work once.
void chiudoEditore(forms::TextBox& b) {
    b.SetEnabled(false);
    b.SetVisible(false);
}

}  // namespace

// Applies the option word to the controls, so the record must be up to date first. The MAP axis
// needs both bits: with 1 the Giri axis and a one-row map show, with 3 the MAP axis and 8 rows as
// well, with 2 all the grids are hidden.
void TranRil::RegoleVariatore(bool righe) {
    const int32_t o = opzioniVariatore();
    const bool attivo = o & 1, mappa = o & 2;
    VettoreGiri.SetEnabled(attivo);
    VettoreGiri.SetVisible(attivo);
    TabAnticipi.SetEnabled(attivo);
    TabAnticipi.SetVisible(attivo);
    LineaA.SetVisible(attivo);
    LabA[0].SetVisible(attivo);
    // The map type can be changed only while the variator is on, and only in the NRK edition.
    TipoMappa.SetEnabled(attivo && nrk());
    VettoreMAP.SetEnabled(attivo && mappa);
    VettoreMAP.SetVisible(attivo && mappa);
    LabA[1].SetVisible(attivo && mappa);
    // With the variator off the hidden grid keeps its row count, unless the caller asks for it to
    // be set because it is about to fill the rows.
    if (attivo || righe) TabAnticipi.SetRows(mappa ? 8 : 1);
}

// Wires the tab's handlers. The lambdas hold the page and references to its controls, so they are
// valid only as long as the page exists.
void TranRil::CollegoAnticipi() {
    AttivaVar.Click = [this] { AttivaVar_Click(); };
    TipoMappa.Click = [this] { TipoMappa_Click(); };
    for (int16_t i = 0; i < 2; ++i) {
        forms::TextBox& b = DatoAnticipi[i];
        b.SetMaxLength(8);
        b.GotFocus = [&b] {
            // The value on entry is remembered so that LostFocus can tell an edit from a mere
            // passage through the field, which sends nothing.
            TranRil_.ValoreIngresso = ConvertoTestoInNumero(b.Text().trimmed());
            b.SetText(b.Text().trimmed());
        };
        b.KeyPress = [&b](int16_t& k) { FiltroTastoNumero(b, k, true, 1); };
        b.LostFocus = [&b, i] {
            // The leading numeric part: an empty field is 0; out of range stays as typed.
            const double v = basic::Val(b.Text());
            // The two boxes stand for records 2 and 3; record 1 of the same array is the option
            // word.
            RecordParametroLimiti& r = ParametriAnticipi[size_t(2 + i)];
            if (!dentro(r, v)) return;
            b.SetText(mostro(v, formato(r)));
            // Read back from the formatted text, so the record holds exactly what the box shows:
            // under a one-decimal format, 1.26 is shown and stored as 1.3.
            r.Valore = ConvertoTestoInNumero(b.Text());
            b.SetBackColor(kBianco);
            if (r.Valore != TranRil_.ValoreIngresso) scriviAnticipi();
        };
    }
    for (forms::TextBox* b : {&ModifGiri, &ModifMAP}) b->SetMaxLength(4);
    // The editor's keys let through digits but no sign or separator, so outside the NRK edition 99
    // is the largest value that can be typed.
    ModifAnt.SetMaxLength(nrk() ? 4 : 2);
    for (forms::TextBox* b : {&ModifGiri, &ModifMAP, &ModifAnt})
        b->GotFocus = [b] {
            b->SetText(b->Text().trimmed());
            b->SetSelStart(0);
            b->SetSelLength(b->MaxLength());
        };

    // The spans look straight into VettoriAnticipi, so an edit lands in the model. The flag tells
    // a row of columns (Giri) from a column of rows (MAP).
    CollegoAsse(VettoreGiri, ModifGiri, true, TranRil_.ColonnaGiriInModifica, VettoriAnticipi.Giri);
    CollegoAsse(VettoreMAP, ModifMAP, false, TranRil_.RigaMAPInModifica, VettoriAnticipi.MAP);

    // The map: the editor opens on the pressed cell, a drag from there
    // extends the block while the editor keeps the focus.
    auto apriMappa = [this] {
        if (!TabAnticipi.Enabled()) return;
        const int32_t r = TabAnticipi.Row(), c = TabAnticipi.Col();
        // The old block is reduced to the pressed cell before the edit is recorded; otherwise
        // Enter would fill cells chosen for an earlier edit.
        TabAnticipi.SetRowSel(r);
        TabAnticipi.SetColSel(c);
        // The pair in edit is the fixed corner of the block; the selection pair starts equal to it
        // and follows the drag through SelChange.
        TranRil_.RigaAnticipiInModifica = TranRil_.RigaSelezioneGriglia = r;
        TranRil_.ColonnaAnticipiInModifica = TranRil_.ColonnaSelezioneGriglia = c;
        aproSopra(TabAnticipi, ModifAnt, MappaAnticipi[size_t(r)][size_t(c)]);
    };
    // Closing drops whatever was typed without Enter and sends nothing: the map is written by
    // ModificoParametriAnticipi alone. The indices return to -1, which stands for no edit open.
    auto chiudiMappa = [this] {
        if (!ModifAnt.Enabled() || TranRil_.RigaAnticipiInModifica == -1) return;
        chiudoEditore(ModifAnt);
        TabAnticipi.SetRowSel(TabAnticipi.Row());
        TabAnticipi.SetColSel(TabAnticipi.Col());
        TranRil_.RigaAnticipiInModifica = TranRil_.ColonnaAnticipiInModifica = -1;
        TranRil_.RigaSelezioneGriglia = TranRil_.ColonnaSelezioneGriglia = -1;
    };
    TabAnticipi.GotFocus = apriMappa;
    // The close ends the edit on the previous cell before the editor is laid over the newly
    // clicked one.
    TabAnticipi.Click = [apriMappa, chiudiMappa] {
        chiudiMappa();
        apriMappa();
    };
    TabAnticipi.SelChange = [this] {
        if (dipingoMappa_ || TranRil_.RigaAnticipiInModifica == -1) return;
        TranRil_.RigaSelezioneGriglia = TabAnticipi.RowSel();
        TranRil_.ColonnaSelezioneGriglia = TabAnticipi.ColSel();
    };
    // Enter leaves the map editor open, so the same block can be given another value; in the axis
    // editors Enter also closes.
    ModifAnt.KeyPress = [this](int16_t& k) { tastiEditore(ModifAnt, k, [this] { ModificoParametriAnticipi(); }); };
    ModifAnt.LostFocus = chiudiMappa;
}

void TranRil::AttivaVar_Click() {
    // spunta disables the box while it sets it from the model, so a Click raised by that stops
    // here and does not write back.
    if (!AttivaVar.Enabled()) return;
    const bool acceso = AttivaVar.Value() == forms::vbChecked;
    // The bit goes into the record first because RegoleVariatore reads it from there.
    bitOpzioni(0, acceso);
    RegoleVariatore(false);
    if (!acceso) LabA.Each([](forms::Label& l, int16_t) { l.SetVisible(false); });
    // Only the two minimums are checked here; the axes and the map are checked when their own
    // editors send them.
    if (ControlloDatiAnticipi(true, false, false)) scriviAnticipi();
}

void TranRil::TipoMappa_Click() {
    if (!TipoMappa.Enabled()) return;
    const bool mappa = TipoMappa.Value() == forms::vbChecked;
    bitOpzioni(1, mappa);
    VettoreMAP.SetEnabled(mappa);
    VettoreMAP.SetVisible(mappa);
    LabA[1].SetVisible(mappa);
    TabAnticipi.SetRows(mappa ? 8 : 1);
    // Rows 1 to 7 have just come back into the grid and are filled from their records, which
    // clearing the option leaves untouched. Row 0 was there all along.
    if (mappa)
        for (int32_t r = 1; r < 8; ++r)
            for (int32_t c = 0; c < 16; ++c) {
                const RecordParametroLimiti& x = MappaAnticipi[size_t(r)][size_t(c)];
                TabAnticipi.SetTextMatrix(r, c, mostro(x.Valore, formato(x)));
            }
    if (ControlloDatiAnticipi(true, false, false)) scriviAnticipi();
}

namespace {

// Breakpoint k of an axis of n from the editor's text: strictly between its
// neighbours, the ends within the record's limits; else the value kept.
double puntoAsse(std::span<RecordParametroLimiti> asse, int32_t k, const QString& testoEditore) {
    RecordParametroLimiti& r = asse[size_t(k)];
    const QString t = testoEditore.trimmed();
    if (!basic::IsNumeric(t)) return r.Valore;
    const double v = ConvertoTestoInNumero(t);
    const int32_t n = int32_t(asse.size());
    // The ends have one neighbour, so the record's limit, itself allowed, takes the place of the
    // other. Inner points must differ from both neighbours: between 1000 and 2000, 1999 is taken
    // and 2000 refused. Their own limits are tested later by ControlloDatiAnticipi.
    const bool sopra = k == 0 ? v >= r.Minimo : v > asse[size_t(k - 1)].Valore;
    const bool sotto = k == n - 1 ? v <= r.Massimo : v < asse[size_t(k + 1)].Valore;
    return sopra && sotto ? v : r.Valore;
}

// The breakpoint k in edit, when there is one, from the editor's text: shown
// back in the editor and in the axis' grid (a row of columns or a column of rows).
void modificoPuntoAsse(forms::Grid& g, forms::TextBox& e, bool colonne, int32_t k,
                       std::span<RecordParametroLimiti> asse) {
    if (k == -1) return;
    RecordParametroLimiti& r = asse[size_t(k)];
    const double v = puntoAsse(asse, k, e.Text());
    // Rewritten even when the text was refused, so the kept value reappears in the editor and in
    // the grid.
    e.SetText(mostro(v, formato(r)));
    if (colonne) g.SetTextMatrix(0, k, e.Text());
    else g.SetTextMatrix(k, 0, e.Text());
    r.Valore = v;
}

}  // namespace

void TranRil::CollegoAsse(forms::Grid& g, forms::TextBox& e, bool colonne, int32_t& inModifica,
                          std::span<RecordParametroLimiti> asse) {
    auto cella = [&g, colonne] { return colonne ? g.Col() : g.Row(); };
    // An axis is edited one point at a time, so the selection is always brought back to the
    // current cell.
    auto seleziono = [&g, colonne, cella] {
        if (colonne) g.SetColSel(cella());
        else g.SetRowSel(cella());
    };
    auto apri = [&g, &e, &inModifica, asse, cella, seleziono] {
        if (!g.Enabled()) return;
        inModifica = cella();
        seleziono();
        aproSopra(g, e, asse[size_t(cella())]);
    };
    auto chiudi = [this, &e, &inModifica, asse, seleziono] {
        // After a click on another point the grid's current cell is already the new one, so the
        // point being closed comes from the remembered index.
        const int32_t k = inModifica;
        if (!e.Enabled() || k == -1) return;
        seleziono();
        // Closed before the check, because a failed check moves the focus to a grid, whose
        // GotFocus may open an editor again.
        chiudoEditore(e);
        const RecordParametroLimiti& r = asse[size_t(k)];
        // The comparison is with the confirmed value, not the value on entry: an untouched point
        // sends nothing, while one still unconfirmed is sent again at the next close.
        if (r.Valore != r.ValoreConfermato && ControlloDatiAnticipi(false, true, false))
            MandoVettoriAnticipi(codice::ModificaTranRil, 0, 0, true);
    };
    g.GotFocus = apri;
    g.Click = [apri, chiudi] {
        chiudi();
        apri();
    };
    // The test ends the chain: a SelChange raised by seleziono itself finds selection and cell
    // equal and does nothing.
    g.SelChange = [&g, colonne, cella, seleziono] {
        if ((colonne ? g.ColSel() : g.RowSel()) != cella()) seleziono();
    };
    e.KeyPress = [&g, &e, colonne, &inModifica, asse, chiudi](int16_t& k) {
        tastiEditore(e, k, [&g, &e, colonne, &inModifica, asse, chiudi] {
            // The point is stored before the close, which then sees it differ from its confirmed
            // value and sends the axes.
            modificoPuntoAsse(g, e, colonne, inModifica, asse);
            chiudi();
        });
    };
    e.LostFocus = chiudi;
}

// Fills the block between the cell in edit and the end of the selection with one value, then sends
// the rows touched.
void TranRil::ModificoParametriAnticipi() {
    const int32_t ra = TranRil_.RigaAnticipiInModifica, ca = TranRil_.ColonnaAnticipiInModifica;
    if (ra == -1 || ca == -1) return;
    // A drag may run up or left of the starting cell, so the ends are sorted: from row 5 to row 2
    // gives rows 2 to 5.
    const int32_t r1 = std::min(ra, TabAnticipi.RowSel()), r2 = std::max(ra, TabAnticipi.RowSel());
    const int32_t c1 = std::min(ca, TabAnticipi.ColSel()), c2 = std::max(ca, TabAnticipi.ColSel());
    const RecordParametroLimiti& ancora = MappaAnticipi[size_t(ra)][size_t(ca)];
    const QString t = ModifAnt.Text().trimmed();
    double v = ancora.Valore;
    // The limits of the starting cell decide for the whole block. Empty, non-numeric or
    // out-of-range text changes no cell, and the editor goes back to that cell's value.
    if (basic::IsNumeric(t) && dentro(ancora, ConvertoTestoInNumero(t))) {
        v = ConvertoTestoInNumero(t);
        for (int32_t r = r1; r <= r2; ++r)
            for (int32_t c = c1; c <= c2; ++c) {
                RecordParametroLimiti& x = MappaAnticipi[size_t(r)][size_t(c)];
                TabAnticipi.SetTextMatrix(r, c, mostro(v, formato(x)));
                x.Valore = ConvertoTestoInNumero(TabAnticipi.TextMatrix(r, c));
            }
    }
    ModifAnt.SetText(mostro(v, formato(ancora)));
    // Looked for even when the text was refused, so Enter also resends a block whose values are
    // still unconfirmed.
    bool cambiato = false;
    for (int32_t r = r1; r <= r2; ++r)
        for (int32_t c = c1; c <= c2; ++c) {
            const RecordParametroLimiti& x = MappaAnticipi[size_t(r)][size_t(c)];
            cambiato = cambiato || x.Valore != x.ValoreConfermato;
        }
    // The check covers all the rows in use, so a bad cell outside the block also holds back the
    // send. Only the row range is passed on, not the columns.
    if (cambiato && ControlloDatiAnticipi(false, false, true))
        MandoMappaAnticipi(codice::ModificaTranRil, 0, 0, int16_t(r1), int16_t(r2), true);
}

// The three flags choose the groups to check, and the first value out of range ends the check.
bool TranRil::ControlloDatiAnticipi(bool parametri, bool assi, bool mappa) {
    auto fallisco = [this](forms::Control& c, const QString& campo, const RecordParametroLimiti& r) {
        forms::Beep();
        // The tab is brought forward before the focus is set, since a control on a hidden tab
        // cannot receive it.
        Cartelle.SetTab(kTabAnticipi);
        c.SetFocus();
        return Scarto(campo, mostro(r.Minimo, formato(r)) + QStringLiteral("...") + mostro(r.Massimo, formato(r)));
    };
    if (parametri)
        for (int16_t i = 0; i < 2; ++i) {
            const RecordParametroLimiti& r = ParametriAnticipi[size_t(2 + i)];
            if (dentro(r, r.Valore)) continue;
            DatoAnticipi[i].SetBackColor(kRosso);
            return fallisco(DatoAnticipi[i], LabAnticipi[i].Caption(), r);
        }
    const int32_t o = opzioniVariatore();
    // Without the internal variator, or with bit 0 off, the axes and the map are not in use and
    // pass unchecked.
    const bool variatore = VariatoreInterno() && (o & 1);
    if (assi && variatore) {
        for (const RecordParametroLimiti& r : VettoriAnticipi.Giri)
            if (!dentro(r, r.Valore)) return fallisco(VettoreGiri, LabA[0].Caption(), r);
        if (o & 2)
            for (const RecordParametroLimiti& r : VettoriAnticipi.MAP)
                if (!dentro(r, r.Valore)) return fallisco(VettoreMAP, LabA[1].Caption(), r);
    }
    if (mappa && variatore) {
        // Only the rows in use count: with bit 1 off, a value out of range in rows 1 to 7 does not
        // stop a send.
        const size_t righe = (o & 2) ? 8 : 1;
        for (size_t r = 0; r < righe; ++r)
            for (const RecordParametroLimiti& x : MappaAnticipi[r])
                if (!dentro(x, x.Valore)) return fallisco(TabAnticipi, Cartelle.TabCaption(kTabAnticipi), x);
    }
    return true;
}

// ---- Saved conditions -------------------------------------------------------------------

namespace {

// Every record of a tab's saved condition.
template <class F>
void perScheda(int16_t scheda, F&& f) {
    // Both saving and restoring go through this list, so a record added here is covered by both;
    // its control must still be repainted in RipristinaCondizione.
    switch (scheda) {
    case kTabRitorno:
        for (auto& r : ParametriRitorno) f(r);
        break;
    case kTabFreddo:
        for (auto& r : ParametriFreddo) f(r);
        break;
    case kTabTransitori:
        for (auto& r : ParametriTransitori) f(r);
        break;
    case kTabOL:
        f(AbilitazioneOL);
        f(CorrezioneTAria);
        for (auto& r : CurvaCorrezioneOL) f(r);
        f(PercentualeOL);
        break;
    case kTabAnticipi:
        // Below version 9 the tab has nothing to save; from 9 on the two minimums are covered, and
        // the options, axes and map only with the internal variator.
        if (NumeroVersioneCentralina < 9) break;
        f(ParametriAnticipi[2]);
        f(ParametriAnticipi[3]);
        if (!VariatoreInterno()) break;
        f(ParametriAnticipi[0]);
        f(ParametriAnticipi[1]);
        for (auto& r : VettoriAnticipi.Giri) f(r);
        for (auto& r : VettoriAnticipi.MAP) f(r);
        for (auto& riga : MappaAnticipi)
            for (auto& x : riga) f(x);
        break;
    default:
        break;
    }
}

}  // namespace

void TranRil::SalvaCondizione(int16_t scheda) {
    perScheda(scheda, [](RecordParametroLimiti& r) { r.CondizioneSalvata = r.Valore; });
    Ripristina.SetEnabled(true);
}

// Puts the saved values back in the records, then repaints the controls from them and sends the
// tab's blocks. CondizioneSalvata must already hold a saved condition.
void TranRil::RipristinaCondizione(int16_t scheda) {
    perScheda(scheda, [](RecordParametroLimiti& r) { r.Valore = r.CondizioneSalvata; });
    // Bars are set while disabled, so their handlers do not refresh the text beside them; it is
    // written here. The shown figure may be in page units, but the colour is judged on the raw
    // record.
    auto testoBarra = [](forms::TextBox& box, const RecordParametroLimiti& r, double mostrato, const QString& f) {
        box.SetText(mostro(mostrato, f));
        box.SetBackColor(coloreLimiti(r));
    };
    switch (scheda) {
    case kTabRitorno: {
        for (int16_t i = 0; i < 8; ++i) {
            const RecordParametroLimiti& r = ParametriRitorno[size_t(i)];
            DatoRComm[i].SetText(mostro(r.Valore, formato(r)));
        }
        const RecordParametroLimiti& f = ParametriRitorno[8];
        barra(X_Film_Tipin_CO, f.Valore, -900, 900);
        const RecordParametroLimiti& t = ParametriRitorno[9];
        // The record counts in halves of the bar's unit: raw 30 puts the bar at 15. Raw 60 stops
        // the bar at 25, while the text, which is not clamped, shows 30.
        barra(Tau_Film_Tipin_CO, std::clamp(t.Valore, 2.0, 50.0) / 2, 1, 25);
        DatoRC[1].SetText(mostro(t.Valore / 2, basic::kFormatoIntero));
        DatoRC[1].SetBackColor(kBianco);
        MandoParametriRitorno(codice::ModificaTranRil, 0, 0, true);
        break;
    }
    case kTabFreddo: {
        for (int16_t i = 0; i < 3; ++i) DatoFreddo[i].SetText(mostroSeAmmesso(ParametriFreddo[size_t(i)]));
        forms::ScrollBar* barre[] = {&X_Film_TipIN, &X_Film_TipOUT};
        for (int16_t k = 0; k < 2; ++k) {
            const RecordParametroLimiti& r = ParametriFreddo[size_t(3 + k)];
            barra(*barre[k], r.Valore, -900, 900);
            // With limits of -900 and 900, a raw 450 is shown as 45 percent.
            testoBarra(DatoF[k], r, percentoFilm(r, r.Valore), basic::kFormatoIntero);
        }
        MandoParametriFreddo(codice::ModificaTranRil, 0, 0, true);
        break;
    }
    case kTabTransitori: {
        // Record and box numbers do not run in parallel: t[2] goes to box 4, t[3] to box 5, t[4]
        // to box 2 and t[5] to box 3.
        auto& t = ParametriTransitori;
        barra(X_Film_MAP_Tra, t[0].Valore, -900, 900);
        testoBarra(DatoTR[0], t[0], percentoFilm(t[0], t[0].Valore), basic::kFormatoIntero);
        barra(X_Film_MAP_Ril, t[2].Valore, -900, 900);
        testoBarra(DatoTR[4], t[2], percentoFilm(t[2], t[2].Valore), basic::kFormatoIntero);
        barra(Tau_Film_MAP_Tra, std::clamp(t[1].Valore, 2.0, 50.0) / 2, 1, 25);
        testoBarra(DatoTR[1], t[1], t[1].Valore / 2, basic::kFormatoIntero);
        barra(Tau_Film_MAP_Ril, std::clamp(t[3].Valore, 2.0, 50.0) / 2, 1, 25);
        testoBarra(DatoTR[5], t[3], t[3].Valore / 2, basic::kFormatoIntero);
        barra(PercWinDP, t[4].Valore, 0, 12);
        // With limits of 0 and 12, a raw 4 is shown as 25, a third of the way to 75.
        testoBarra(DatoTR[2], t[4], InterpoloLineare(t[4].Valore, t[4].Minimo, t[4].Massimo, 0, 75), basic::kFormatoIntero);
        barra(DelayGasInj, t[5].Valore, 0, 625);
        // 125 raw steps make one shown unit, so 250 reads 2.0 and the bar's end, 625, reads 5.0.
        testoBarra(DatoTR[3], t[5], t[5].Valore / 125, kF1);
        testoBarra(DatoTR[6], t[6], t[6].Valore, basic::kFormatoIntero);
        MandoParametriTransitori(codice::ModificaTranRil, 0, 0, true);
        break;
    }
    case kTabOL: {
        // The option word is not among the saved records, so its two low bits are rebuilt from the
        // restored flags and the rest is kept: 13 with the first flag off and the second on gives
        // 12 | 2 = 14.
        OpzioniOL.Valore = double((intero(OpzioniOL.Valore) & ~3) | (AbilitazioneOL.Valore == 1 ? 1 : 0) |
                                  (CorrezioneTAria.Valore == 1 ? 2 : 0));
        spunta(AbilStrOL, AbilitazioneOL.Valore, !(FamigliaCentralina == QLatin1String("TDX") && !nrk()));
        spunta(AbilTAria, CorrezioneTAria.Valore, TranRil_.StatoSegnaleTAria == 1 && nrk());
        for (int32_t c = 0; c < 16; ++c) {
            const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(c)];
            const QString t = mostro(p.Valore, formato(p));
            ParamOL.SetTextMatrix(1, c, t.rightJustified(ParametroOL.MaxLength(), QLatin1Char(' ')));
            // Chart samples count from 1 and grid columns from 0. A value out of range stays
            // readable in the grid but gets no point on the curve.
            GraficoLambda.SetSampleValue(c + 1, 4, dentro(p, p.Valore) ? p.Valore : forms::kNoValue);
        }
        GraficoLambda.Redraw();
        DatoOL[0].SetText(mostro(PercentualeOL.Valore, formato(PercentualeOL)));
        MandoParametriOL(codice::ModificaTranRil, 0, 0, true);
        break;
    }
    case kTabAnticipi: {
        if (NumeroVersioneCentralina < 9) break;
        for (int16_t i = 0; i < 2; ++i) {
            const RecordParametroLimiti& r = ParametriAnticipi[size_t(2 + i)];
            DatoAnticipi[i].SetText(mostro(r.Valore, formato(r)));
            DatoAnticipi[i].SetBackColor(kBianco);
        }
        // Without the internal variator the grids take no part, so the parameters are the only
        // block sent.
        if (!VariatoreInterno()) {
            MandoParametriAnticipi(codice::ModificaTranRil, 0, 0, true);
            break;
        }
        const int32_t o = opzioniVariatore();
        spunta(AttivaVar, o & 1, true);
        // spunta ticks the box only for exactly 1, so bit 1 is shifted down first; a plain o & 2
        // would give 2 and leave it unticked.
        spunta(TipoMappa, (o >> 1) & 1, nrk());
        // Comes after spunta, because it narrows the enabling of TipoMappa to an active variator,
        // and before the fill below, which relies on the row count it sets.
        RegoleVariatore(true);
        for (int32_t i = 0; i < 16; ++i) VettoreGiri.SetTextMatrix(0, i, mostro(VettoriAnticipi.Giri[size_t(i)].Valore, basic::kFormatoIntero));
        for (int32_t j = 0; j < 8; ++j) VettoreMAP.SetTextMatrix(j, 0, mostro(VettoriAnticipi.MAP[size_t(j)].Valore, basic::kFormatoIntero));
        for (int32_t r = 0; r < TabAnticipi.Rows(); ++r)
            for (int32_t c = 0; c < 16; ++c)
                TabAnticipi.SetTextMatrix(r, c, mostro(MappaAnticipi[size_t(r)][size_t(c)].Valore, basic::kFormatoIntero));
        // The three blocks go out as one run: the third argument steps 0, 1, 2 and only the last
        // call passes true. All 8 map rows are sent, even when the grid shows one.
        MandoParametriAnticipi(codice::ModificaTranRil, 0, 0, false);
        MandoVettoriAnticipi(codice::ModificaTranRil, 0, 1, false);
        MandoMappaAnticipi(codice::ModificaTranRil, 0, 2, 0, 7, true);
        break;
    }
    default:
        break;
    }
}

}  // namespace cadrix
