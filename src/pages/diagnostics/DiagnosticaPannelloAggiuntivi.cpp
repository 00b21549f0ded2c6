// The additional parameters panel: the parameters no device owns.
#include "pages/diagnostics/Diagnostica.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "diagnostics/ImmagineDiagnosi.h"
#include "diagnostics/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/diagnostics/TastoIntero.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Units.h"

#include <cmath>

namespace cadrix {

namespace {

// Lets the user view and edit the additional parameters that are enabled and belong to no device,
// laid over the calibration list. Opening the panel copies values from TabellaParametriAggiuntivi
// into text boxes laid out in columns and locks the list below; OK checks the boxes and copies
// them back to the table, and both keys leave by the same closing path, which unlocks the list.
// The table is the only store shared with the list panel, whose own OK key offers the actual save.
// Limits depend on the fuel, so each handler that needs them works out the fuel index again.
bool aggiuntivoMostrato(const RecordParametroAggiuntivo& a) { return a.Abilitato && !a.AssociatoCodice; }

// In other editions the boxes are shown but disabled, and OK only closes the panel.
bool aggiuntiviModificabili() { return FlagEdizione.EdizioneVK || FlagEdizione.EdizioneNRK; }

// Values are shown as whole numbers, so 12.6 appears as 13.
QString testoAggiuntivo(double v) { return basic::Format(v, QStringLiteral("#0")); }

int32_t twipAggiuntivi(double v) { return int32_t(std::lround(v)); }

}  // namespace

void Diagnostica::costruiscoPannelloAggiuntivi() {
    for (int16_t n = 0; n <= kParametriAggiuntivi; ++n) {
        LabAggiuntivi[n].SetHeight(255);
        DuePuntiAgg[n].Move(0, 0, 120, 255);
        DuePuntiAgg[n].SetCaption(QStringLiteral(":"));
        DatoAgg[n].Move(0, 0, 855, 285);
        UmiAgg[n].Move(0, 0, 735, 255);
        // Hidden until PAggiuntivi_Click places the rows it needs.
        for (forms::Control* c : std::initializer_list<forms::Control*>{&LabAggiuntivi[n], &DuePuntiAgg[n],
                                                                         &DatoAgg[n], &UmiAgg[n]})
            c->SetVisible(false);
        // TastoOKA_Click takes an enabled box as one to check and store, so unused boxes must stay
        // disabled.
        DatoAgg[n].SetEnabled(false);
    }
    for (forms::CommandButton* b : {&TastoOKA, &TastoAnnullaA}) b->Move(0, 0, 1335, 495);
    BoxAggiuntivi.SetCaption(QStringLiteral("PARAMETRI AGGIUNTIVI"));
    BoxAggiuntivi.SetEnabled(false);
}

void Diagnostica::collegoPannelloAggiuntivi() {
    PAggiuntivi.Click = [this] { PAggiuntivi_Click(); };
    DatoAgg.Wire([this](forms::TextBox& t, int16_t i) {
        t.GotFocus = [this, i] { DatoAgg_GotFocus(i); };
        t.KeyPress = [this, i](int16_t& tasto) { DatoAgg_KeyPress(i, tasto); };
        t.LostFocus = [this, i] { DatoAgg_LostFocus(i); };
    });
    TastoOKA.Click = [this] { TastoOKA_Click(); };
    TastoAnnullaA.Click = [this] { TastoAnnullaA_Click(); };
}

void Diagnostica::testiPannelloAggiuntivi() {
    LabAggiuntivi.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    UmiAgg.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    TastoOKA.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("OK")));
    TastoAnnullaA.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ANNULLA")));
}

void Diagnostica::PAggiuntivi_Click() {
    const size_t f = size_t(CalcoloCodiceImpianto(TipoImpianto.Valore));
    int mostrati = 0;
    // Counted before the layout, because the column width depends on how many rows are shown.
    for (int n = 1; n <= kParametriAggiuntivi; ++n) mostrati += aggiuntivoMostrato(TabellaParametriAggiuntivi[size_t(n)]);

    // The frame over the list, 240 twips in from the panel's edges.
    BoxAggiuntivi.Move(240, 240, std::max<int32_t>(0, BoxCal.Width() - 480), std::max<int32_t>(0, BoxCal.Height() - 480));
    const double w = BoxAggiuntivi.Width();
    // Eleven rows to a column, rounded up: 11 parameters give one column, 12 give two.
    const int colonne = (mostrati + 10) / 11;
    const double d = 0.02 * w;
    // The width left after a gap of 2% on each side of every column. With w = 10000 and two
    // columns, d is 200 and e is (10000 - 600) / 2 = 4700. With nothing to show, the test avoids a
    // division by zero.
    const double e = colonne > 0 ? (w - (colonne + 1) * d) / colonne : 0;

    int m = 0;
    for (int16_t n = 1; n <= kParametriAggiuntivi; ++n) {
        const RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
        forms::Label& nome = LabAggiuntivi[n];
        forms::Label& punti = DuePuntiAgg[n];
        forms::TextBox& dato = DatoAgg[n];
        forms::Label& unita = UmiAgg[n];
        // Rows from an earlier opening are hidden again, and the box is disabled so that OK passes
        // over it.
        if (!aggiuntivoMostrato(a)) {
            for (forms::Control* c : std::initializer_list<forms::Control*>{&nome, &punti, &dato, &unita})
                c->SetVisible(false);
            dato.SetEnabled(false);
            continue;
        }
        // m counts shown rows only, so skipped parameters leave no holes. In the example above the
        // twelfth row (m = 11) starts at 200 + 4900 = 5100, back at top 360.
        const double sinistra = d + (m / 11) * (e + d);
        const int32_t top = 360 + 360 * (m % 11);
        ++m;
        // The row is built from right to left: unit against the column's right edge, then box,
        // then colon; the name takes what width is left, never below zero.
        unita.Move(twipAggiuntivi(sinistra + e - unita.Width()), top);
        unita.SetCaption(a.Unita);
        dato.Move(twipAggiuntivi(unita.Left() - 1.1 * dato.Width()), top);
        // Clears the red that a refused value may have left.
        dato.SetBackColor(forms::vbWhite);
        dato.SetText(testoAggiuntivo(a.Valore));
        dato.SetToolTipText(testoAggiuntivo(a.ValoreMin[f]) + QStringLiteral(" - ") + testoAggiuntivo(a.ValoreMax[f]));
        punti.Move(dato.Left() - punti.Width(), top);
        nome.Move(twipAggiuntivi(sinistra), top, std::max<int32_t>(0, punti.Left() - twipAggiuntivi(sinistra)));
        nome.SetCaption(a.Nome);
        for (forms::Control* c : std::initializer_list<forms::Control*>{&unita, &dato, &punti, &nome}) c->SetVisible(true);
        dato.SetEnabled(aggiuntiviModificabili());
    }

    const int32_t tasti = BoxAggiuntivi.Height() - 240 - TastoOKA.Height();
    // Two keys stand one key width apart around the centre; in the other editions OK stands alone
    // in the middle.
    if (FlagEdizione.EdizioneNRK) {
        TastoOKA.Move(twipAggiuntivi(w / 2 - 1.5 * TastoOKA.Width()), tasti);
        TastoAnnullaA.Move(twipAggiuntivi(w / 2 + 0.5 * TastoOKA.Width()), tasti);
        MostroAttivo(TastoAnnullaA, true);
    } else {
        TastoOKA.Move(twipAggiuntivi(w / 2 - TastoOKA.Width() / 2.0), tasti);
        MostroAttivo(TastoAnnullaA, false);
    }
    MostroAttivo(TastoOKA, true);
    BoxAggiuntivi.SetEnabled(true);
    BoxAggiuntivi.SetVisible(true);
    BloccoPannelloCalibrazione();
}

void Diagnostica::DatoAgg_GotFocus(int16_t indice) {
    if (!DatoAgg.Exists(indice)) return;
    DatoAgg[indice].SetText(DatoAgg[indice].Text().trimmed());
}

void Diagnostica::DatoAgg_KeyPress(int16_t indice, int16_t& tasto) {
    if (tasto == forms::vbKeyReturn) {
        // The key is consumed here, so Return only moves the focus on.
        tasto = 0;
        FocusNext();
        return;
    }
    // One "-" where the fuel's range allows negatives.
    FiltroTastoIntero(DatoAgg[indice], tasto, [indice] {
        // Decides whether a minus sign is accepted. A range of -5 to 10 allows it; 0 to 10 does
        // not, nor does a fixed value such as -5 to -5.
        if (indice < 1 || indice > kParametriAggiuntivi) return false;
        const RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(indice)];
        const size_t f = size_t(CalcoloCodiceImpianto(TipoImpianto.Valore));
        return a.ValoreMin[f] < 0 && a.ValoreMin[f] != a.ValoreMax[f];
    });
}

void Diagnostica::DatoAgg_LostFocus(int16_t indice) {
    if (!DatoAgg.Exists(indice)) return;
    forms::TextBox& t = DatoAgg[indice];
    // Text that is not a number is left as typed, for OK to refuse.
    if (basic::IsNumeric(t.Text())) t.SetText(testoAggiuntivo(ConvertoTestoInNumero(t.Text())));
}

void Diagnostica::TastoOKA_Click() {
    // With nothing to edit, OK acts as the cancel key.
    if (!aggiuntiviModificabili()) {
        TastoAnnullaA_Click();
        return;
    }
    const size_t f = size_t(CalcoloCodiceImpianto(TipoImpianto.Valore));
    // First pass, checks only: the table is written once every box has passed, so a refusal
    // halfway leaves it unchanged.
    for (int16_t n = 0; n <= kParametriAggiuntivi; ++n) {
        forms::TextBox& t = DatoAgg[n];
        if (!t.Enabled() || n < 1) continue;
        if (!basic::IsNumeric(t.Text())) {
            forms::Beep();
            t.SetFocus();
            return;
        }
        const RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
        const double v = ConvertoTestoInNumero(t.Text());
        // A value with no ECU word cannot be saved: refused as one out of range.
        if (v < a.ValoreMin[f] || v > a.ValoreMax[f] || !ValoreAggiuntivoScrivibile(n, v)) {
            forms::Beep();
            t.SetBackColor(forms::vbRed);
            t.SetFocus();
            return;
        }
    }
    // Second pass, reached only with valid values: stores them and removes any red left by an
    // earlier attempt.
    for (int16_t n = 1; n <= kParametriAggiuntivi; ++n) {
        forms::TextBox& t = DatoAgg[n];
        if (!t.Enabled()) continue;
        t.SetBackColor(forms::vbWhite);
        TabellaParametriAggiuntivi[size_t(n)].Valore = ConvertoTestoInNumero(t.Text());
    }
    TastoAnnullaA_Click();
}

// Closes without touching the table. Typed text needs no undoing, since the next opening fills the
// shown boxes from the table again.
void Diagnostica::TastoAnnullaA_Click() {
    BoxAggiuntivi.SetEnabled(false);
    BoxAggiuntivi.SetVisible(false);
    SbloccoPannelloCalibrazione();
}

}  // namespace cadrix
