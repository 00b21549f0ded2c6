// The additional parameters panel: which parameters it shows and where, the
// value boxes' keys, OK's checks and store by edition, and Cancel.
#include "BancoCalibrazione.h"

#include "diagnostics/ImmagineDiagnosi.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Units.h"

#include <cmath>

namespace cadrix::test {
namespace {

// Drives the value panel over the open calibration page by writing the parameter table directly,
// clicking the buttons and reading back both the controls and the table. A test opens the page
// with Pannello(), chooses what is shown with Mostro() and Limiti(), then clicks PAggiuntivi,
// because that click fills the boxes from the table. The edition flags decide whether the boxes
// can be edited and whether Cancel is there. Table and flags are global, so what one step leaves
// in them is what the next step sees.
class PannelloAggiuntivi : public BancoCalibrazione {
protected:
    // Parameters 1..34 shown exactly when listed in `mostrati`; the rest of
    // them split between not enabled and owned by a device.
    static void Mostro(const std::vector<int>& mostrati) {
        // A parameter left out is hidden for one of two reasons, so that both are exercised: with
        // {2, 5} shown, 4 is enabled but owned by a device, while 3 has no owner but is not
        // enabled.
        for (int n = 1; n <= kParametriAggiuntivi; ++n) {
            const bool si = std::find(mostrati.begin(), mostrati.end(), n) != mostrati.end();
            A(n).Abilitato = si || n % 2 == 0;
            A(n).AssociatoCodice = !si && n % 2 == 0;
        }
    }
    // Limits are held per fuel and the index is worked out from the plant type at each call. Were
    // the plant type changed after Limiti(), the limits would sit in the old fuel's slot.
    static size_t Combustibile() { return size_t(CalcoloCodiceImpianto(TipoImpianto.Valore)); }
    // Limits of parameter n for the current fuel.
    static void Limiti(int n, double minimo, double massimo) {
        A(n).ValoreMin[Combustibile()] = minimo;
        A(n).ValoreMax[Combustibile()] = massimo;
    }
    static std::vector<int> Da1A(int s) {
        std::vector<int> v;
        for (int n = 1; n <= s; ++n) v.push_back(n);
        return v;
    }
};

TEST_F(PannelloAggiuntivi, ShownParametersFillColumnsOfElevenAndLockTheListPanel) {
    // Both counts are one more than a number of full columns, so the last column holds a single
    // parameter: 11 + 1 and 11 + 11 + 1.
    for (int s : {12, 23}) {
        Diagnostica* p = Pannello();
        ASSERT_NE(p, nullptr);
        Mostro(Da1A(s));
        Limiti(3, 0, 150);
        p->PAggiuntivi.Click();
        ASSERT_TRUE(p->BoxAggiuntivi.Visible() && p->BoxAggiuntivi.Enabled());
        const double w = p->BoxAggiuntivi.Width();
        // Rounded up: (12 + 10) / 11 is 2 columns, (23 + 10) / 11 is 3. The gap d also stands
        // before the first and after the last column, hence c + 1 gaps; two columns are each (w -
        // 0.06 w) / 2 = 0.47 w wide.
        const int c = (s + 10) / 11;
        const double d = 0.02 * w, e = (w - (c + 1) * d) / c;
        // Positions are kept in whole pixels: 15 twips.
        for (int n = 1; n <= s; ++n) {
            // Counted from 0, m / 11 is the column and m % 11 the row. Parameter 12 has m = 11, so
            // it opens column 1 at top 360, level with parameter 1; parameter 11 closes column 0
            // at 360 + 3600 = 3960.
            const int m = n - 1;
            const double left = d + (m / 11) * (e + d);
            const int32_t top = 360 + 360 * (m % 11);
            forms::Label& u = p->UmiAgg[int16_t(n)];
            forms::TextBox& t = p->DatoAgg[int16_t(n)];
            forms::Label& dp = p->DuePuntiAgg[int16_t(n)];
            forms::Label& l = p->LabAggiuntivi[int16_t(n)];
            for (forms::Control* x : std::initializer_list<forms::Control*>{&u, &t, &dp, &l}) {
                EXPECT_TRUE(x->Visible()) << s << " " << n;
                EXPECT_EQ(x->Top(), top) << s << " " << n;
            }
            // A row is laid out from the right: the unit ends at the column's edge, the box starts
            // 1.1 of its widths before the unit, the colon touches the box and the name takes the
            // rest. Calculated positions get one pixel of tolerance; controls that touch must
            // match exactly.
            EXPECT_NEAR(u.Left() + u.Width(), left + e, 15) << s << " " << n;
            EXPECT_NEAR(t.Left(), u.Left() - 1.1 * t.Width(), 15) << n;
            EXPECT_EQ(dp.Left() + dp.Width(), t.Left()) << n;
            EXPECT_NEAR(l.Left(), left, 15) << n;
            EXPECT_EQ(l.Left() + l.Width(), dp.Left()) << n;
            EXPECT_EQ(l.Caption(), A(n).Nome);
            EXPECT_EQ(u.Caption(), A(n).Unita);
            EXPECT_EQ(t.Text(), basic::Format(A(n).Valore, "#0"));
            EXPECT_FALSE(t.Enabled());  // no editing edition
        }
        EXPECT_EQ(p->DatoAgg[3].ToolTipText(), "0 - 150");
        EXPECT_NEAR(p->DatoAgg[12].Left(), p->DatoAgg[1].Left() + e + d, 15);
        for (int16_t n = s + 1; n <= kParametriAggiuntivi; ++n)
            EXPECT_FALSE(p->DatoAgg[n].Visible() || p->LabAggiuntivi[n].Visible() || p->DatoAgg[n].Enabled()) << n;
        EXPECT_FALSE(p->DatoAgg[0].Visible() || p->DatoAgg[0].Enabled());
        // The list panel stays locked for as long as the values are open; closing them with OK
        // unlocks it, as the next test checks.
        for (forms::Control* x : std::initializer_list<forms::Control*>{&p->CalibraErrori, &p->Avanzate, &p->PAggiuntivi,
                                                                         &p->AbilitoDisabilito[0], &p->AbilitoDisabilito[1],
                                                                         &p->TastoOK1})
            EXPECT_FALSE(x->Enabled()) << x->Name().toStdString();
        EXPECT_FALSE(p->TastoOK1.Visible());
        // The second round opens the page again through Pannello(), so this one has to be left
        // first.
        p->Esci.SetEnabled(true);
        p->Esci.Click();
        Giro();
    }
}

TEST_F(PannelloAggiuntivi, NothingToShowShowsOnlyTheButtons) {
    Diagnostica* p = Pannello();
    ASSERT_NE(p, nullptr);
    Mostro({});
    p->PAggiuntivi.Click();
    EXPECT_TRUE(p->BoxAggiuntivi.Visible());
    // Starts at 0 although parameters are numbered from 1: the control arrays have an element 0,
    // which must stay hidden too.
    for (int16_t n = 0; n <= kParametriAggiuntivi; ++n)
        EXPECT_FALSE(p->DatoAgg[n].Visible() || p->LabAggiuntivi[n].Visible() || p->UmiAgg[n].Visible() ||
                     p->DuePuntiAgg[n].Visible())
            << n;
    EXPECT_TRUE(p->TastoOKA.Visible());
    p->TastoOKA.Click();
    EXPECT_FALSE(p->BoxAggiuntivi.Visible());
    EXPECT_TRUE(p->TastoOK1.Visible() && p->TastoOK1.Enabled());
    EXPECT_TRUE(p->CalibraErrori.Enabled());
}

TEST_F(PannelloAggiuntivi, ValueBoxesTakeDigitsAndAMinusOnlyWhereTheRangeIsNegative) {
    FlagEdizione.EdizioneVK = true;
    Diagnostica* p = Pannello();
    ASSERT_NE(p, nullptr);
    Mostro({2, 5});
    p->PAggiuntivi.Click();
    forms::TextBox& t = p->DatoAgg[2];
    ASSERT_TRUE(t.Enabled());
    struct Caso { const char* prima; const char* tasti; const char* dopo; };
    // The minus and the comma are dropped, a space empties the box (so "1 2" leaves "2"), and
    // leading zeros stay while typing; they go when the box is left.
    for (const Caso& k : {Caso{"", "-1,5", "15"}, Caso{"7", " ", ""}, Caso{"", "1 2", "2"}, Caso{"", "0012", "0012"}}) {
        t.SetText(k.prima);
        // The caret goes to the end so that the typed keys follow the preset text.
        t.SetSelStart(int32_t(t.Text().size()));
        forms::TypeText(t, k.tasti);
        EXPECT_EQ(t.Text(), k.dopo) << k.tasti;
    }
    // One "-" only where the fuel's range allows negatives.
    forms::TextBox& negativo = p->DatoAgg[5];
    // A negative minimum is not enough: with both limits at -5 the minus is refused. Where it is
    // accepted, the second one in "-1-2" is dropped. The limits change while the panel is open, so
    // the key filter has to read the table at each key.
    for (auto [minimo, massimo, dopo] : {std::tuple{-50.0, 200.0, "-12"}, {-5.0, -5.0, "12"}, {0.0, 200.0, "12"}}) {
        Limiti(5, minimo, massimo);
        negativo.SetText("");
        forms::TypeText(negativo, "-1-2");
        EXPECT_EQ(negativo.Text(), dopo) << minimo << " " << massimo;
    }
    t.SetText("  12 ");
    // The focus goes elsewhere first, so that coming back to the box is a real entry.
    ASSERT_TRUE(p->DatoAgg[5].SetFocus());
    ASSERT_TRUE(t.SetFocus());
    EXPECT_EQ(t.Text(), "12");  // trimmed on entry
    t.SetText("0012");
    // Parameters 3 and 4 are hidden, so the box after 2 is 5. Leaving box 2 rewrites "0012" as the
    // number 12.
    forms::PressKey(t, forms::vbKeyReturn);  // Enter moves on, as Tab
    EXPECT_TRUE(p->DatoAgg[5].HasFocus());
    EXPECT_EQ(t.Text(), "12");
    t.SetText("x");
    t.SetFocus();
    p->DatoAgg[5].SetFocus();
    EXPECT_EQ(t.Text(), "x");  // not a number: left as it is
}

TEST_F(PannelloAggiuntivi, OkChecksInIndexOrderThenStoresEveryBox) {
    FlagEdizione.EdizioneVK = true;  // VK without NRK: no Cancel
    Diagnostica* p = Pannello();
    ASSERT_NE(p, nullptr);
    Mostro({2, 5, 7, 24});
    Limiti(2, 0, 150);
    // Equal limits leave 10 as the single accepted value.
    Limiti(5, 10, 10);
    Limiti(7, 0, 1000);
    Limiti(24, 0, 100000);  // mV; 40000 mV has no ECU word
    for (int n : {2, 5, 7, 24}) A(n).Valore = 10;
    p->PAggiuntivi.Click();
    EXPECT_FALSE(p->TastoAnnullaA.Visible());
    EXPECT_FALSE(p->TastoAnnullaA.Enabled());
    EXPECT_NEAR(p->TastoOKA.Left(), p->BoxAggiuntivi.Width() / 2.0 - p->TastoOKA.Width() / 2.0, 15);
    // fuoco is the box expected to get the focus, rosso whether it turns red. The first two cases
    // also have a bad value in box 7, which must not be reported before box 2. An empty box is
    // refused with the beep but without the red.
    struct Caso { const char* nome; const char* v2; const char* v5; const char* v7; int16_t fuoco; bool rosso; };
    const Caso casi[] = {
        {"above the limit", "151", "10", "1001", 2, true},
        {"empty", "", "10", "1001", 2, false},
        {"equal limits, another value", "150", "11", "0", 5, true},
        {"last box above", "0", "10", "1001", 7, true},
    };
    for (const Caso& k : casi) {
        // The first case leaves box 2 red; without this reset the second, which expects white,
        // would fail.
        for (int16_t n : {2, 5, 7}) p->DatoAgg[n].SetBackColor(forms::vbWhite);
        p->DatoAgg[2].SetText(k.v2);
        p->DatoAgg[5].SetText(k.v5);
        p->DatoAgg[7].SetText(k.v7);
        const int64_t beep = forms::BeepCount();
        p->TastoOKA.Click();
        EXPECT_EQ(forms::BeepCount(), beep + 1) << k.nome;
        EXPECT_TRUE(p->BoxAggiuntivi.Visible()) << k.nome;
        EXPECT_TRUE(p->DatoAgg[k.fuoco].HasFocus()) << k.nome;
        EXPECT_EQ(p->DatoAgg[k.fuoco].BackColor(), k.rosso ? forms::vbRed : forms::vbWhite) << k.nome;
        // In the third case box 2 holds a valid 150, yet its stored value stays 10: nothing is
        // stored until all the boxes have passed.
        for (int n : {2, 5, 7}) EXPECT_EQ(A(n).Valore, 10) << k.nome;
    }
    // 150 and 0 lie exactly on the limits, which are themselves accepted.
    p->DatoAgg[2].SetText("150");
    p->DatoAgg[5].SetText("10");
    p->DatoAgg[7].SetText("0");
    p->TastoOKA.Click();
    EXPECT_FALSE(p->BoxAggiuntivi.Visible());
    EXPECT_EQ(A(2).Valore, 150);
    EXPECT_EQ(A(5).Valore, 10);
    EXPECT_EQ(A(7).Valore, 0);
    // Box 7 was left red by the last refused case, so an OK that passes has to clear the colour.
    EXPECT_EQ(p->DatoAgg[7].BackColor(), forms::vbWhite);
    EXPECT_TRUE(p->CalibraErrori.HasFocus());
    // Opened again: the stored values; a value within its limits that has no ECU word is refused.
    p->PAggiuntivi.Click();
    EXPECT_EQ(p->DatoAgg[2].Text(), "150");
    p->DatoAgg[24].SetText("40000");
    p->TastoOKA.Click();
    EXPECT_TRUE(p->DatoAgg[24].HasFocus());
    EXPECT_EQ(p->DatoAgg[24].BackColor(), forms::vbRed);
    EXPECT_EQ(A(24).Valore, 10);
    p->DatoAgg[24].SetText("30000");
    p->TastoOKA.Click();
    EXPECT_EQ(A(24).Valore, 30000);
}

TEST_F(PannelloAggiuntivi, CancelStoresNothingAndOtherEditionsOnlyShow) {
    FlagEdizione.EdizioneNRK = true;
    Diagnostica* p = Pannello();
    ASSERT_NE(p, nullptr);
    Mostro({4});
    Limiti(4, 0, 1000);
    A(4).Valore = 30;
    p->PAggiuntivi.Click();
    const double w = p->BoxAggiuntivi.Width();
    // OK covers -1.5 to -0.5 button widths from the centre and Cancel starts at +0.5, so the pair
    // is centred with a gap of one button.
    EXPECT_NEAR(p->TastoOKA.Left(), w / 2 - 1.5 * p->TastoOKA.Width(), 15);
    EXPECT_NEAR(p->TastoAnnullaA.Left(), w / 2 + 0.5 * p->TastoOKA.Width(), 15);
    ASSERT_TRUE(p->TastoAnnullaA.Visible() && p->TastoAnnullaA.Enabled());
    p->DatoAgg[4].SetText("99");
    p->TastoAnnullaA.Click();
    EXPECT_FALSE(p->BoxAggiuntivi.Visible());
    EXPECT_EQ(A(4).Valore, 30);
    p->PAggiuntivi.Click();
    // The box still held 99 when Cancel closed the panel; opening fills it from the table again.
    EXPECT_EQ(p->DatoAgg[4].Text(), "30");
    p->TastoAnnullaA.Click();

    // Neither editing edition: the boxes only show, OK only closes.
    FlagEdizione.EdizioneNRK = false;
    A(4).Valore = 5000;  // out of its limits: OK does not check
    p->PAggiuntivi.Click();
    EXPECT_FALSE(p->DatoAgg[4].Enabled());
    EXPECT_FALSE(p->TastoAnnullaA.Visible());
    const int64_t beep = forms::BeepCount();
    p->TastoOKA.Click();
    EXPECT_EQ(forms::BeepCount(), beep);
    EXPECT_FALSE(p->BoxAggiuntivi.Visible());
    EXPECT_EQ(A(4).Valore, 5000);
}

}  // namespace
}  // namespace cadrix::test
