// The transients page's tabs 0 to 2: return to idle and cut-off changeover
// (block 0xC9), cold strategies (0xD7), transients and releases (0xD8). Each
// accepted edit writes its tab's whole block at once (code 301); tabs 0 and
// 1 check first, tab 2 writes without a check.
#include "pages/tuning/TranRil.h"

#include "base/Conversioni.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/ModelloTranRil.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRilComune.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"

namespace cadrix {

using namespace tranril;

namespace {

void scriviRitorno() { MandoParametriRitorno(codice::ModificaTranRil, 0, 0, true); }
void scriviFreddo() { MandoParametriFreddo(codice::ModificaTranRil, 0, 0, true); }
void scriviTransitori() { MandoParametriTransitori(codice::ModificaTranRil, 0, 0, true); }

// The number a box shows (0 when none).
double numeroDi(const forms::TextBox& b) {
    const QString t = b.Text().trimmed();
    return basic::IsNumeric(t) ? ConvertoTestoInNumero(t) : 0;
}

// A box's text as a number within [lo, hi]; nothing when not numeric.
std::optional<double> numeroLimitato(const forms::TextBox& b, double lo, double hi) {
    const QString t = b.Text().trimmed();
    if (!basic::IsNumeric(t)) return std::nullopt;
    return std::clamp(ConvertoTestoInNumero(t), lo, hi);
}

// A box that remembers the number it showed on entry and trims its text.
void ricordoIngresso(forms::TextBox& b) {
    // ValoreIngresso is one slot shared by the page, overwritten whenever a box wired here gains
    // focus, so it only describes the box now being edited. The LostFocus handlers compare against
    // it to tell a real edit from a mere visit. A blank box is remembered as 0, so typing 0 into
    // it counts as no change.
    b.GotFocus = [&b] {
        TranRil_.ValoreIngresso = numeroDi(b);
        b.SetText(b.Text().trimmed());
    };
}

// A film bar's position as the record's value: whole percent, halves up.
double filmDaBarra(const forms::ScrollBar& b) { return 10 * Arrotondo(b.Value() / 10.0, 0); }

}  // namespace

void TranRil::CollegoCampi() {
    CollegoRitorno();
    CollegoFreddo();
    CollegoTransitori();
    CollegoOL();
    CollegoAnticipi();
}

// ---- Tab 0 ---------------------------------------------------------------------------

void TranRil::CollegoRitorno() {
    // These texts serve twice: as tool tips and as the limits quoted by ControlloDatiRitorno when
    // it refuses a box. The test itself runs on the record's own limits, so the two have to be
    // kept in step by hand.
    const char* suggerimenti[] = {"0...3000", "0...3000", "2...6500", "0...10000",
                                  "1...30",   "0...50",   "0...8000", "0...2000"};
    for (int16_t i = 0; i < 8; ++i) {
        forms::TextBox& b = DatoRComm[i];
        b.SetMaxLength(8);
        b.SetToolTipText(QLatin1String(suggerimenti[i]));
        b.GotFocus = [&b] { b.SetText(b.Text().trimmed()); };
        b.KeyPress = [&b](int16_t& k) { FiltroTastoNumero(b, k); };
        // Blank or non-numeric text leaves the record as it was and sends nothing. The box stays
        // as typed, however, and ControlloDatiRitorno will stop on it at the next edit of tab 0.
        b.LostFocus = [this, &b, i] {
            const QString t = b.Text().trimmed();
            if (t.isEmpty() || !basic::IsNumeric(t)) return;
            RecordParametroLimiti& r = ParametriRitorno[size_t(i)];
            b.SetBackColor(kBianco);
            b.SetText(mostro(ConvertoTestoInNumero(t), formato(r)));
            // Read back from the formatted text, so the record holds the number as displayed and
            // not digits the format has dropped.
            r.Valore = ConvertoTestoInNumero(b.Text());
            // The gas-to-petrol threshold never above the petrol-to-gas one.
            RecordParametroLimiti& r0 = ParametriRitorno[0];
            RecordParametroLimiti& r1 = ParametriRitorno[1];
            // The field just edited wins and drags the other along. With 1200 and 1500 in the two
            // boxes, entering 1800 in the first raises the second to 1800, while entering 1000 in
            // the second lowers the first to 1000. Both boxes are rewritten before the check
            // below, which compares their texts.
            if (i == 0 && r0.Valore > r1.Valore) {
                r1.Valore = r0.Valore;
                DatoRComm[1].SetText(mostro(r1.Valore, formato(r1)));
            } else if (i == 1 && r1.Valore < r0.Valore) {
                r0.Valore = r1.Valore;
                DatoRComm[0].SetText(mostro(r0.Valore, formato(r0)));
            }
            // Comparing with the confirmed value means that leaving a field untouched sends
            // nothing, while a value refused earlier is tried again the next time the field is
            // left.
            if (r.Valore == r.ValoreConfermato) return;
            if (ControlloDatiRitorno()) scriviRitorno();
        };
    }
    for (int16_t i = 0; i < 2; ++i) DatoRC[i].SetMaxLength(3);

    X_Film_Tipin_CO.SetSmallChange(10);
    X_Film_Tipin_CO.SetLargeChange(100);
    X_Film_Tipin_CO.Change = [this] {
        // With the link down a moved bar changes neither the record nor the box.
        if (!CollegamentoAttivo) return;
        RecordParametroLimiti& r = ParametriRitorno[8];
        // The position is brought to a multiple of ten, one percent being ten steps: 347 gives
        // 34.7, then 35, and 350 is stored.
        r.Valore = filmDaBarra(X_Film_Tipin_CO);
        DatoRC[0].SetText(mostro(percentoFilm(r, r.Valore), basic::kFormatoIntero));
        DatoRC[0].SetBackColor(kBianco);
        // A disabled bar still refreshes record and box but goes no further, so its position can
        // be set by the program without a write.
        if (!X_Film_Tipin_CO.Enabled()) return;
        if (ControlloDatiRitorno()) scriviRitorno();
    };
    Tau_Film_Tipin_CO.SetSmallChange(1);
    Tau_Film_Tipin_CO.SetLargeChange(5);
    Tau_Film_Tipin_CO.Change = [this] {
        if (!CollegamentoAttivo || !Tau_Film_Tipin_CO.Enabled()) return;
        // The record counts in half steps of the bar: position 25 is stored as 50, while the box
        // shows 25.
        ParametriRitorno[9].Valore = 2.0 * Tau_Film_Tipin_CO.Value();
        DatoRC[1].SetText(mostro(Tau_Film_Tipin_CO.Value(), basic::kFormatoIntero));
        DatoRC[1].SetBackColor(kBianco);
        if (ControlloDatiRitorno()) scriviRitorno();
    };
    for (int16_t i = 0; i < 2; ++i) {
        forms::TextBox& b = DatoRC[i];
        ricordoIngresso(b);
        b.KeyPress = [&b](int16_t& k) { FiltroTastoNumero(b, k, true, 1); };
    }
    DatoRC[0].LostFocus = [this] {
        // Out-of-range entries are pulled to the nearest limit without a beep, so 120 becomes 90.
        // Text that is not a number is left alone.
        const auto p = numeroLimitato(DatoRC[0], -90, 90);
        if (!p) return;
        DatoRC[0].SetText(mostro(*p, basic::kFormatoIntero));
        DatoRC[0].SetBackColor(kBianco);
        // Leaving the box with the number it had on entry does not move the bar, so stepping
        // through the fields causes no write.
        if (ConvertoTestoInNumero(DatoRC[0].Text()) == TranRil_.ValoreIngresso) return;
        const RecordParametroLimiti& r = ParametriRitorno[8];
        // The box only positions the bar; storing the record, rewriting the box and sending are
        // left to the bar's Change handler. The percentage is turned into film units first and
        // held to the bar's span of -900 to 900.
        X_Film_Tipin_CO.SetValue(basic::CLng(std::clamp(Arrotondo(filmDaPercento(r, *p), 0), -900.0, 900.0)));
    };
    DatoRC[1].LostFocus = [this] {
        const auto v = numeroLimitato(DatoRC[1], 1, 25);
        if (!v) return;
        DatoRC[1].SetText(mostro(*v, basic::kFormatoIntero));
        DatoRC[1].SetBackColor(kBianco);
        if (ConvertoTestoInNumero(DatoRC[1].Text()) == TranRil_.ValoreIngresso) return;
        Tau_Film_Tipin_CO.SetValue(basic::CLng(*v));
    };
    AvanzateCO.Click = [this] { AvanzateCO_Click(); };
    AnnullaAltroCo.Click = [this] { AnnullaAltroCo_Click(); };
}

// Swaps the button for the panel it opens. ControlloDatiRitorno calls it too, to bring a refused
// field of that panel into view before focusing it.
void TranRil::AvanzateCO_Click() {
    AltroCO.SetEnabled(true);
    AltroCO.SetVisible(true);
    AvanzateCO.SetEnabled(false);
    AvanzateCO.SetVisible(false);
}

void TranRil::AnnullaAltroCo_Click() {
    AvanzateCO.SetEnabled(true);
    AvanzateCO.SetVisible(true);
    MostroAttivo(AltroCO, false);
}

// Gates the writes of tab 0: true only when the eight boxes and both film records pass. The boxes
// are judged by their current text and not by their records, so an unfinished entry in another box
// also blocks the write. The first failure ends the check, with the field focused and Scarto given
// its caption and limits.
bool TranRil::ControlloDatiRitorno() {
    for (int16_t i = 0; i < 8; ++i) {
        const RecordParametroLimiti& r = ParametriRitorno[size_t(i)];
        const QString t = DatoRComm[i].Text().trimmed();
        bool buono = basic::IsNumeric(t) && dentro(r, ConvertoTestoInNumero(t));
        // Equal thresholds are accepted. Box 0 has already passed as numeric in the previous turn,
        // so numeroDi cannot fall back to 0 here.
        if (buono && i == 1) buono = numeroDi(DatoRComm[0]) <= ConvertoTestoInNumero(t);
        if (buono) continue;
        forms::Beep();
        DatoRComm[i].SetBackColor(kRosso);
        Cartelle.SetTab(kTabRitorno);
        // The boxes from 5 up need the advanced panel open before they can take the focus.
        if (i >= 5) AvanzateCO_Click();
        DatoRComm[i].SetFocus();
        // The petrol-to-gas threshold: from the gas-to-petrol one up.
        QString limiti = DatoRComm[i].ToolTipText();
        // Being within its own limits, the value can only have failed against box 0, so the
        // message quotes that box as the lower bound: with 1500 there and a maximum of 3000 it
        // reads 1500...3000.
        if (i == 1 && basic::IsNumeric(t) && dentro(r, ConvertoTestoInNumero(t)))
            limiti = DatoRComm[0].Text().trimmed() + QStringLiteral("...") + mostro(r.Massimo, formato(r));
        return Scarto(LabComm[i].Caption(), limiti);
    }
    // The comparison is made in the record's film units; the message gives the percentages the
    // user sees.
    if (!dentro(ParametriRitorno[8], ParametriRitorno[8].Valore)) {
        forms::Beep();
        Cartelle.SetTab(kTabRitorno);
        X_Film_Tipin_CO.SetFocus();
        return Scarto(LabComm[8].Caption(), QStringLiteral("-90...90"));
    }
    if (!dentro(ParametriRitorno[9], ParametriRitorno[9].Valore)) {
        forms::Beep();
        Cartelle.SetTab(kTabRitorno);
        AvanzateCO_Click();
        Tau_Film_Tipin_CO.SetFocus();
        return Scarto(LabComm[9].Caption(), QStringLiteral("1...25"));
    }
    return true;
}

// ---- Tab 1 ---------------------------------------------------------------------------

void TranRil::CollegoFreddo() {
    const char* suggerimenti[] = {"-100..100", "-40..125", "-40..125"};
    for (int16_t i = 0; i < 3; ++i) {
        forms::TextBox& b = DatoFreddo[i];
        b.SetMaxLength(8);
        b.SetToolTipText(QLatin1String(suggerimenti[i]));
        b.GotFocus = [&b] {
            if (!b.Text().isEmpty()) b.SetText(b.Text().trimmed());
        };
        b.KeyPress = [&b](int16_t& k) { FiltroTastoNumero(b, k, true, 2); };
        b.LostFocus = [this, &b, i] {
            const QString t = b.Text().trimmed();
            // Text that is not a number returns before the record is touched, so the last good
            // value stays in memory.
            if (!basic::IsNumeric(t)) return;
            RecordParametroLimiti& r = ParametriFreddo[size_t(i)];
            b.SetBackColor(kBianco);
            b.SetText(mostro(ConvertoTestoInNumero(t), formato(r)));
            r.Valore = ConvertoTestoInNumero(b.Text());
            if (r.Valore == r.ValoreConfermato) return;
            // The record already holds the new value when the check refuses it. It stays unsent
            // and different from ValoreConfermato, so leaving the box again repeats the attempt.
            if (ControlloDatiFreddo())
                scriviFreddo();
            else
                b.SetFocus();
        };
    }
    for (int16_t i = 0; i < 2; ++i) DatoF[i].SetMaxLength(3);
    // Tip-in (record 3, shown in DatoF(0)) and tip-out (4, DatoF(1)).
    auto film = [this](forms::ScrollBar& bar, int16_t k) {
        // Wires one bar and its box to record 3 + k. The handlers keep bar by reference after this
        // helper has returned, which holds because the bars passed in belong to the page.
        bar.SetSmallChange(10);
        bar.SetLargeChange(100);
        bar.Change = [this, &bar, k] {
            if (!CollegamentoAttivo) return;
            RecordParametroLimiti& r = ParametriFreddo[size_t(3 + k)];
            r.Valore = filmDaBarra(bar);
            DatoF[k].SetText(mostro(percentoFilm(r, r.Valore), basic::kFormatoIntero));
            DatoF[k].SetBackColor(kBianco);
            // A disabled bar stops here, before bit 0 is set. The cold factor can thus follow tab
            // 2 without being taken for a hand setting.
            if (!bar.Enabled()) return;
            // Set by hand: tab 2 no longer moves the cold film factors.
            ParametriFreddo[5].Valore = double(intero(ParametriFreddo[5].Valore) | 1);
            // Bit 0 is set before the check and stays set even if the write is refused; other bits
            // are kept, so 4 becomes 5.
            if (ControlloDatiFreddo()) scriviFreddo();
        };
        bar.KeyPress = [&bar](int16_t& t) {
            // Enter acts as a step to the next control; zeroing the code swallows the key.
            if (t != forms::vbKeyReturn) return;
            t = 0;
            bar.Parent().FocusNext();
        };
        forms::TextBox& b = DatoF[k];
        ricordoIngresso(b);
        b.KeyPress = [&b](int16_t& t) { FiltroTastoNumero(b, t, true, 1); };
        b.LostFocus = [this, &b, &bar, k] {
            const auto p = numeroLimitato(b, -90, 90);
            if (!p) return;
            b.SetText(mostro(*p, basic::kFormatoIntero));
            b.SetBackColor(kBianco);
            if (ConvertoTestoInNumero(b.Text()) == TranRil_.ValoreIngresso) return;
            const RecordParametroLimiti& r = ParametriFreddo[size_t(3 + k)];
            // As on tab 0, the box only moves the bar and the bar's Change does the rest,
            // including setting bit 0.
            bar.SetValue(basic::CLng(std::clamp(Arrotondo(filmDaPercento(r, *p), 0), -900.0, 900.0)));
        };
    };
    film(X_Film_TipIN, 0);
    film(X_Film_TipOUT, 1);
}

// Gates the writes of tab 1, taking the three boxes from their text and the two film factors from
// their records. The option record 5 is not checked.
bool TranRil::ControlloDatiFreddo() {
    for (int16_t i = 0; i < 3; ++i) {
        const RecordParametroLimiti& r = ParametriFreddo[size_t(i)];
        const QString t = DatoFreddo[i].Text().trimmed();
        bool buono = basic::IsNumeric(t) && dentro(r, ConvertoTestoInNumero(t));
        // Box 1 must be strictly below box 2, so 20 and 20 is refused. The test runs for both
        // boxes, and in the first turn box 2 has not been checked yet: if blank it counts as 0,
        // and a 20 in box 1 is then the one marked red.
        if (buono && i >= 1) buono = numeroDi(DatoFreddo[1]) < numeroDi(DatoFreddo[2]);
        if (!buono) {
            forms::Beep();
            Cartelle.SetTab(kTabFreddo);
            DatoFreddo[i].SetBackColor(kRosso);
            DatoFreddo[i].SetFocus();
            return Scarto(LabFreddo[i].Caption(), DatoFreddo[i].ToolTipText());
        }
        // Clears the red left by an earlier refusal once the box passes.
        DatoFreddo[i].SetBackColor(kBianco);
    }
    forms::ScrollBar* barre[] = {&X_Film_TipIN, &X_Film_TipOUT};
    for (int k = 0; k < 2; ++k) {
        if (dentro(ParametriFreddo[size_t(3 + k)], ParametriFreddo[size_t(3 + k)].Valore)) continue;
        forms::Beep();
        Cartelle.SetTab(kTabFreddo);
        barre[k]->SetFocus();
        return Scarto(LabFreddo[int16_t(3 + k)].Caption(), QStringLiteral("-90...90"));
    }
    return true;
}

// ---- Tab 2 ---------------------------------------------------------------------------

void TranRil::CollegoTransitori() {
    auto& t = ParametriTransitori;
    auto invio = [](forms::ScrollBar& bar) {
        bar.KeyPress = [&bar](int16_t& k) {
            if (k != forms::vbKeyReturn) return;
            k = 0;
            bar.Parent().FocusNext();
        };
    };
    // The two film factors; while the cold option's bit 0 is clear the cold
    // bar follows (tip-in: the transient + 100, tip-out: the release).
    auto film = [this, invio](forms::ScrollBar& bar, int16_t campo, size_t record, forms::ScrollBar& fredda, double scarto) {
        // The cold bar is paired with its transient bar here, and scarto is the offset added when
        // the cold one follows.
        bar.SetSmallChange(10);
        bar.SetLargeChange(100);
        invio(bar);
        bar.Change = [this, &bar, campo, record, &fredda, scarto] {
            if (!CollegamentoAttivo) return;
            RecordParametroLimiti& r = ParametriTransitori[record];
            r.Valore = filmDaBarra(bar);
            DatoTR[campo].SetText(mostro(percentoFilm(r, r.Valore), basic::kFormatoIntero));
            DatoTR[campo].SetBackColor(kBianco);
            if (!bar.Enabled()) return;
            // Bit 0 is set by moving a cold bar by hand; from then on the cold factors are
            // independent of this tab.
            if (!(intero(ParametriFreddo[5].Valore) & 1)) {
                Cartelle.SetEnabled(false);
                // With the tip-in offset of 100, a transient of 250 puts the cold bar at 350. The
                // limits go along because an offset added to 900 would pass the end of the bar.
                barra(fredda, r.Valore + scarto, -900, 900, false);
                Cartelle.SetEnabled(true);
                fredda.SetEnabled(true);
            }
            scriviTransitori();
        };
    };
    film(X_Film_MAP_Tra, 0, 0, X_Film_TipIN, 100);
    film(X_Film_MAP_Ril, 4, 2, X_Film_TipOUT, 0);
    // Time constants, window and delay: the model from the position, written.
    auto semplice = [this, invio](forms::ScrollBar& bar, int16_t campo, size_t record, double per, double mostrato,
                                  const QString& f) {
        // One position feeds two scales: per converts it to the record's unit, mostrato to the
        // number displayed. For a time constant at position 10 the record gets 20 and the box
        // shows 10.
        invio(bar);
        bar.Change = [this, &bar, campo, record, per, mostrato, f] {
            if (!CollegamentoAttivo || !bar.Enabled()) return;
            ParametriTransitori[record].Valore = per * bar.Value();
            DatoTR[campo].SetText(mostro(bar.Value() * mostrato, f));
            DatoTR[campo].SetBackColor(kBianco);
            scriviTransitori();
        };
    };
    for (forms::ScrollBar* b : {&Tau_Film_MAP_Tra, &Tau_Film_MAP_Ril}) {
        b->SetSmallChange(1);
        b->SetLargeChange(5);
    }
    PercWinDP.SetSmallChange(1);
    PercWinDP.SetLargeChange(1);
    DelayGasInj.SetSmallChange(25);
    DelayGasInj.SetLargeChange(100);
    semplice(Tau_Film_MAP_Tra, 1, 1, 2, 1, basic::kFormatoIntero);
    semplice(Tau_Film_MAP_Ril, 5, 3, 2, 1, basic::kFormatoIntero);
    // Twelve steps cover 75 percent, 6.25 each: position 4 is stored as 4 and shown as 25.
    semplice(PercWinDP, 2, 4, 1, 75.0 / 12, basic::kFormatoIntero);
    // The record keeps the raw position and the box shows it divided by 125, so 250 reads 2.0.
    semplice(DelayGasInj, 3, 5, 1, 1.0 / 125, kF1);

    // The text fields: limited, shown, then the bar set (or field 6 written).
    struct Limiti {
        double lo, hi;
    };
    // These limits are in the units displayed, not in those of the records. The last pair is
    // copied from record 6 at this moment, so its limits must be loaded before the fields are
    // wired.
    const Limiti limiti[] = {{-90, 90}, {1, 25}, {0, 75}, {0, 5}, {-90, 90}, {1, 25}, {t[6].Minimo, t[6].Massimo}};
    for (int16_t i = 0; i < 7; ++i) {
        forms::TextBox& b = DatoTR[i];
        // Three characters hold -90, 5.0 or 75; the last field needs four for 9000.
        b.SetMaxLength(i == 6 ? 4 : 3);
        if (i == 6) b.SetToolTipText(QStringLiteral("100...9000"));
        ricordoIngresso(b);
        b.KeyPress = [&b](int16_t& k) { FiltroTastoNumero(b, k, true, 1); };
        // The limits are captured by value because the array ends with this method while the
        // handler lives on.
        b.LostFocus = [this, &b, i, l = limiti[i]] {
            const auto v = numeroLimitato(b, l.lo, l.hi);
            if (!v) return;
            auto& t = ParametriTransitori;
            b.SetText(mostro(*v, i == 3 ? kF1 : i == 6 ? formato(t[6]) : basic::kFormatoIntero));
            b.SetBackColor(kBianco);
            if (ConvertoTestoInNumero(b.Text()) == TranRil_.ValoreIngresso) return;
            auto posizione = [](double x, double lo, double hi) { return basic::CLng(std::clamp(x, lo, hi)); };
            switch (i) {
            case 0: X_Film_MAP_Tra.SetValue(posizione(Arrotondo(filmDaPercento(t[0], *v), 0), -900, 900)); break;
            case 4: X_Film_MAP_Ril.SetValue(posizione(Arrotondo(filmDaPercento(t[2], *v), 0), -900, 900)); break;
            case 1: Tau_Film_MAP_Tra.SetValue(posizione(*v, 1, 25)); break;
            case 5: Tau_Film_MAP_Ril.SetValue(posizione(*v, 1, 25)); break;
            // The percentage snaps to the nearest of the twelve steps: 30 gives 4.8, hence
            // position 5, and the bar's Change then rewrites the box as 31.
            case 2: PercWinDP.SetValue(posizione(Arrotondo(InterpoloLineare(*v, 0, 75, 0, 12), 0), 0, 12)); break;
            // The inverse of the bar's display factor: 2.4 times 125 sets position 300.
            case 3: DelayGasInj.SetValue(posizione(*v * 125, 0, 625)); break;
            default:
                // Field 6 has no bar whose Change would store and send it, so both are done here,
                // on the value already limited and formatted.
                t[6].Valore = ConvertoTestoInNumero(b.Text());
                scriviTransitori();
            }
        };
    }
    for (int16_t i = 0; i < 2; ++i) TipoTrans[i].Click = [this, i] { TipoTrans_Click(i); };
    AvanzateTra.Click = [this] { AvanzateTra_Click(); };
    AnnullaAltro.Click = [this] { AnnullaAltro_Click(); };
}

void TranRil::TipoTrans_Click(int16_t indice) {
    // A disabled option is ignored, so the choice can be displayed without a write. Otherwise the
    // button's index is itself the value of record 7.
    if (!CollegamentoAttivo || !TipoTrans[indice].Enabled()) return;
    ParametriTransitori[7].Valore = indice;
    scriviTransitori();
}

void TranRil::AvanzateTra_Click() {
    TransAltro.SetEnabled(true);
    TransAltro.SetVisible(true);
    AvanzateTra.SetEnabled(false);
    AvanzateTra.SetVisible(false);
}

void TranRil::AnnullaAltro_Click() {
    AvanzateTra.SetEnabled(true);
    AvanzateTra.SetVisible(true);
    AvanzateTra.SetFocus();
    TransAltro.SetEnabled(false);
    TransAltro.SetVisible(false);
}

// Judges tab 2 by its records and not by the box texts, stopping at the first one out of limits.
// Record 7, the option choice, is not among them.
bool TranRil::ControlloDatiTransitori() {
    const auto& t = ParametriTransitori;
    struct Voce {
        size_t record;
        forms::Control* fuoco;
        bool avanzate;
        int16_t campo;  // the field, its caption's index
        const char* limiti;
    };
    // Record and field numbers differ: record 2, for instance, is shown in field 4. The order
    // decides which fault is reported first, with the two film factors ahead of the entries in the
    // advanced panel.
    const Voce voci[] = {{0, &X_Film_MAP_Tra, false, 0, "-90...90"}, {2, &X_Film_MAP_Ril, false, 4, "-90...90"},
                         {1, &Tau_Film_MAP_Tra, true, 1, "1...25"},  {3, &Tau_Film_MAP_Ril, true, 5, "1...25"},
                         {4, &PercWinDP, true, 2, "0...75"},         {5, &DelayGasInj, true, 3, "0.0...5.0"},
                         {6, &DatoTR[6], true, 6, "100...9000"}};
    for (const Voce& v : voci) {
        if (dentro(t[v.record], t[v.record].Valore)) continue;
        Cartelle.SetTab(kTabTransitori);
        if (v.avanzate)
            AvanzateTra_Click();
        else
            AnnullaAltro_Click();
        // Must follow the panel switch: a field in a closed panel has to be opened first, and
        // AnnullaAltro_Click moves the focus to its own button.
        v.fuoco->SetFocus();
        return Scarto(LabtrM[v.campo].Caption(), QLatin1String(v.limiti));
    }
    return true;
}

}  // namespace cadrix
