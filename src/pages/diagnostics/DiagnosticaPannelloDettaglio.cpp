// The device detail panel: one device's counts, limits, additional
// parameters, fault actions and detection time.
#include "base/Colori.h"
#include "pages/comune/Pagina.h"
#include "pages/diagnostics/Diagnostica.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "diagnostics/ConversioniDiagnosi.h"
#include "diagnostics/ImmagineDiagnosi.h"
#include "diagnostics/ParametriAggiuntivi.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "pages/diagnostics/TastoIntero.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"

#include <array>

namespace cadrix {

namespace {

// Shows one diagnostic code of the list for viewing or editing, and writes the edits back to the
// tables in memory. Avanzate_Click finds the code from the selected row, fills the boxes from
// TabellaCodiciDiagnosi and TabellaParametriAggiuntivi, and locks the calibration panel. The box
// handlers tidy what is typed and refresh the detection time. TastoOK_Click checks the boxes
// before storing them and closes through TastoAnnulla_Click. The code's index is not kept between
// events: handlers that need it look it up again from the selected row, so the selection must not
// change while the panel is open.
constexpr int16_t kDettaglioGruppi = 8;      // DatiDia 0..7: the eight groups
constexpr int16_t kDettaglioAggiuntivi = 8;  // DatiDia 8..12: the code's additional parameters

// Box i's group, and its unit label (-1 none): N1 Q1 N2 Q2 MinConv MaxConv MinFis MaxFis.
constexpr std::array<int, kDettaglioGruppi> kDettaglioGruppoBox = {par::N1,      par::Q1,      par::N2,     par::Q2,
                                                     par::MinConv, par::MaxConv, par::MinFis, par::MaxFis};
// The unit labels do not follow the box order: boxes 4 and 5 use Umi 2 and 3, boxes 6 and 7 use
// Umi 0 and 1. The loop that places Umi in costruiscoPannelloDettaglio holds the inverse of this
// table, so change both together.
constexpr std::array<int16_t, kDettaglioGruppi> kDettaglioUnitaBox = {-1, -1, -1, -1, 2, 3, 0, 1};

// The eight injector codes whose time is given at 800 rpm.
bool dettaglioIniettore(const QString& codice) {
    static constexpr const char* kIniettori[] = {"P1263", "P1266", "P1269", "P1272",
                                                 "P1275", "P1278", "P1281", "P1284"};
    for (const char* c : kIniettori)
        if (codice.trimmed().compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Outer spaces and letter case do not count: " p1601 " matches "P1601".
bool dettaglioCodice(const QString& codice, const char* atteso) {
    return codice.trimmed().compare(QLatin1String(atteso), Qt::CaseInsensitive) == 0;
}

// For these codes Avanzate_Click hides the time, its colon, its unit and both of its labels.
bool dettaglioSenzaTempo(const QString& codice) {
    return dettaglioCodice(codice, "P1601") || dettaglioCodice(codice, "P1604") || dettaglioCodice(codice, "P1605");
}

// Either edition flag allows editing. Without one the boxes are disabled and TastoOK_Click only
// closes the panel.
bool dettaglioModifica() { return FlagEdizione.EdizioneVK || FlagEdizione.EdizioneNRK; }

// Equal limits stand for "no range": with 0 and 0 the callers skip the range and order checks
// instead of accepting 0 alone.
bool dettaglioIntervallo(double minimo, double massimo) { return minimo != massimo; }

const TestiSezione dettaglioDsr(QString::fromLatin1(kFinestraDiagnostica), QString::fromLatin1(kTestiDiagnosi));

QString dettaglioLimiti(double minimo, double massimo) {
    return basic::Format(minimo, QStringLiteral("#0")) + QStringLiteral(" - ") +
           basic::Format(massimo, QStringLiteral("#0"));
}

// The device of the list's selected row; -1 when none is selected.
int dettaglioSelezionato(const forms::ListBox& elenco) {
    const int32_t riga = elenco.ListIndex();
    if (riga < 0) return -1;
    // The row's text must begin with the five-character code, because that prefix is the key for
    // the table lookup.
    return PuntatoreDiagnosi(elenco.List(riga).left(5));
}

// The additional parameter of slot k of entry r when it is shown, else -1.
int dettaglioSlot(const RecordCodiceDiagnosi& r, int k) {
    const int n = r.P_Agg[size_t(k)];
    // The number is validated first because it then indexes the table; swapping the two tests
    // could read outside it.
    if (!ParametroAggiuntivoValido(n) || !TabellaParametriAggiuntivi[size_t(n)].Abilitato) return -1;
    return n;
}

// The detection time of entry k with this N1 value; the value of parameter 22
// or 33 is read from the first shown box of its slot when daiBox, else from
// the table.
double dettaglioTempo(Diagnostica& p, int k, double n1, bool daiBox) {
    const RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
    auto aggiuntivo = [&](int n) {
        // A parameter held only by a slot that is not shown falls through to the table, since its
        // box may still carry text from a code opened earlier.
        if (daiBox)
            for (int s = 0; s < kSlotAggiuntiviCodice; ++s)
                if (r.P_Agg[size_t(s)] == n && dettaglioSlot(r, s) == n)
                    return ConvertoTestoInNumero(p.DatiDia[int16_t(kDettaglioAggiuntivi + s)].Text());
        return TabellaParametriAggiuntivi[size_t(n)].Valore;
    };
    // Sampling time is the default factor. Injector codes replace it with 120 times parameter 22
    // (a value of 5 gives 600), and P2531 replaces it with parameter 33 unscaled.
    double q = r.T_Sampling;
    if (dettaglioIniettore(r.Codice)) q = 120 * aggiuntivo(22);
    else if (dettaglioCodice(r.Codice, "P2531")) q = aggiuntivo(33);
    return CalcoloProporzione(n1, q, 1000);
}

}  // namespace

void Diagnostica::costruiscoPannelloDettaglio() {
    BoxDati.SetEnabled(false);
    PicDis.SetBorderStyle(0);
    static constexpr const char* kEtichette[13] = {
        "N1",     "Q1",     "N2",     "Q2", "MinConv", "MaxConv", "MinFis", "MaxFis", "Buzzer", "Ricommutazione",
        "T. rilevamento errore", "Spia check", "T. rilev. errore a 800 rpm"};
    const int32_t h = 300, passo = 390, alto = 240;
    // Left column: the eight groups.
    for (int16_t i = 0; i < kDettaglioGruppi; ++i) {
        // Rows are 390 apart from 240, so box 0 sits at 240 and box 7 at 2970. Labels are lowered
        // by 30 against their boxes.
        const int32_t y = alto + passo * i;
        LabDati[i].Move(240, y + 30, 1400, h);
        DuePunti[int16_t(4 + i)].Move(1660, y + 30, 120, h);
        DatiDia[i].Move(1800, y, 1100, h);
    }
    for (int16_t u = 0; u < 4; ++u) {
        // Maps the unit label back to its box: u = 0 and 1 give rows 6 and 7, u = 2 and 3 give
        // rows 4 and 5.
        const int16_t box = int16_t(u < 2 ? 6 + u : 4 + (u - 2));
        Umi[u].Move(2960, alto + passo * box + 30, 1000, h);
    }
    // Right column: the additional parameters, the fault actions, the time.
    const int32_t due = 7400, dato = 7560, unita = 8720, etichetta = 3000;
    // Colons 12 to 16 and units 4 to 8 belong to these five slots; Avanzate_Click uses the same
    // offsets to show or hide a whole row.
    for (int16_t k = 0; k < 5; ++k) {
        const int32_t y = alto + passo * k;
        LabAgg[k].SetCaption(QStringLiteral("Agg. %1").arg(k + 1));
        LabAgg[k].Move(due - etichetta, y + 30, etichetta, h);
        DuePunti[int16_t(12 + k)].Move(due, y + 30, 120, h);
        DatiDia[int16_t(kDettaglioAggiuntivi + k)].Move(dato, y, 1100, h);
        Umi[int16_t(4 + k)].Move(unita, y + 30, 1000, h);
    }
    const std::pair<forms::CheckBox*, int16_t> azioni[3] = {
        {&AttivaBuzzer, 8}, {&AttivaRicommutazione, 9}, {&SpiaCheck, 11}};
    for (int r = 0; r < 3; ++r) {
        // The three check boxes take rows 5 to 7, right below the five slots, and the time takes
        // row 8.
        const int32_t y = alto + passo * (5 + r);
        LabDati[azioni[r].second].Move(due - etichetta, y + 30, etichetta, h);
        azioni[r].first->Move(dato, y, 300, h);
    }
    const int32_t yt = alto + passo * 8;
    // Labels 10 and 12 share one position because Avanzate_Click shows at most one of them: 12 for
    // injector codes, 10 for the others that have a time.
    LabDati[10].Move(due - etichetta, yt + 30, etichetta, h);
    LabDati[12].Move(due - etichetta, yt + 30, etichetta, h);
    DuePunti[19].Move(due, yt + 30, 120, h);
    TempoRicErrore.Move(dato, yt + 30, 1100, h);
    TempoRicErrore.SetAlignment(1);
    UmiT[0].SetCaption(QStringLiteral("giri motore"));
    UmiT[0].Move(unita, yt + 30, 1500, h);
    LabDati.Each([&](forms::Label& l, int16_t i) { l.SetCaption(QLatin1String(kEtichette[i])); });
    for (int16_t i = 4; i <= 19; ++i) DuePunti[i].SetCaption(QStringLiteral(":"));
    auto trasparente = [](forms::Label& l, int16_t) {
        l.SetBackStyle(0);
        l.SetUseMnemonic(false);
    };
    LabDati.Each(trasparente);
    LabAgg.Each(trasparente);
    Umi.Each(trasparente);
    UmiT.Each(trasparente);
    for (int16_t i = 4; i <= 19; ++i) trasparente(DuePunti[i], i);
    trasparente(TempoRicErrore, 0);
    DatiDia.Each([](forms::TextBox& t, int16_t) {
        t.SetAlignment(1);
        // Eight characters is also the width to which TastoOK_Click pads a group's stored text.
        t.SetMaxLength(8);
        t.SetBackColor(forms::vbWhite);
        t.SetForeColor(forms::vbBlack);
    });
    TastoOK.SetCaption(QStringLiteral("&OK"));
    TastoAnnulla.SetCaption(QStringLiteral("&Annulla"));
    // Left is only provisional here; Avanzate_Click centres the buttons once it knows the panel's
    // width and whether both are shown.
    for (forms::CommandButton* b : {&TastoOK, &TastoAnnulla}) b->Move(0, alto + passo * 9 + 240, 1335, 495);
}

void Diagnostica::collegoPannelloDettaglio() {
    Avanzate.Click = [this] { Avanzate_Click(); };
    DatiDia.Wire([this](forms::TextBox& t, int16_t i) {
        t.GotFocus = [this, i] { DatiDia_GotFocus(i); };
        t.KeyPress = [this, i](int16_t& tasto) { DatiDia_KeyPress(i, tasto); };
        t.LostFocus = [this, i] { DatiDia_LostFocus(i); };
    });
    TastoOK.Click = [this] { TastoOK_Click(); };
    TastoAnnulla.Click = [this] { TastoAnnulla_Click(); };
}

void Diagnostica::testiPannelloDettaglio() {
    auto blu = [](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); };
    LabAgg.Each(blu);
    Umi.Each(blu);
    UmiT.Each(blu);
    // Replaces the built-in captions with those of the chosen language. LabAgg gets only its
    // colour, since its captions are parameter names filled in at each opening.
    LabDati.Each([&](forms::Label& l, int16_t i) {
        blu(l, i);
        l.SetCaption(dettaglioDsr(QStringLiteral("LABDATI.%1").arg(i)));
    });
    TastoOK.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("OK")));
    TastoAnnulla.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ANNULLA")));
}

void Diagnostica::Avanzate_Click() {
    const int k = dettaglioSelezionato(CalibraErrori);
    if (k < 0) return;
    RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
    // A code that needs a newer ECU version is not opened: the user gets a message and the
    // calibration panel stays unlocked.
    if (VersioneCentralinaPagina < r.VerSW_Min) {
        QString testo = dettaglioDsr(QStringLiteral("SEGNALAZIONE1.5"));
        const qsizetype xx = testo.toUpper().indexOf(QLatin1String("XX"));
        // The marker XX gives way to the required version with at least three digits, so 45 is
        // shown as 045.
        if (xx >= 0) testo.replace(xx, 2, basic::Format(r.VerSW_Min, QStringLiteral("#000")));
        VisualizzoMessaggio(testo, 64, LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
        return;
    }
    // Additional parameters have separate limits for each installation type; f selects the pair to
    // use.
    const int16_t f = CalcoloCodiceImpianto(TipoImpianto.Valore);
    const bool modifica = dettaglioModifica();
    // The size is clamped at zero, so a container smaller than the margins cannot produce a
    // negative width or height.
    BoxDati.Move(240, 240, std::max(0, BoxCal.Width() - 480), std::max(0, BoxCal.Height() - 480));
    PicDis.Move(120, 240, std::max(0, BoxDati.Width() - 240), std::max(0, BoxDati.Height() - 360));
    BoxDati.SetCaption(CalibraErrori.List(CalibraErrori.ListIndex()));
    BoxDati.SetForeColor(forms::vbBlack);

    for (int16_t i = 0; i < kDettaglioGruppi; ++i) {
        const ParametroCodice& g = r.Parametri[size_t(kDettaglioGruppoBox[size_t(i)])];
        forms::TextBox& t = DatiDia[i];
        t.SetBackColor(forms::vbWhite);
        // Text is loaded for hidden groups too, because TastoOK_Click stores all eight boxes
        // whether shown or not.
        t.SetText(g.Testo);
        t.SetToolTipText(dettaglioLimiti(g.ValoreMin, g.ValoreMax));
        t.SetEnabled(modifica && g.Visibile);
        t.SetVisible(g.Visibile);
        LabDati[i].SetVisible(g.Visibile);
        DuePunti[int16_t(4 + i)].SetVisible(g.Visibile);
        if (const int16_t u = kDettaglioUnitaBox[size_t(i)]; u >= 0) {
            Umi[u].SetCaption(u >= 2 ? r.U_MISC : r.U_MIS);
            MostroAttivo(Umi[u], g.Visibile);
        }
    }

    UmiT[0].SetCaption(r.U_MIT);
    // The time is computed from the table here because the additional boxes are filled further
    // down and may still hold the previous code's values.
    TempoRicErrore.SetCaption(
        basic::Format(dettaglioTempo(*this, k, ConvertoTestoInNumero(r.N1().Testo), false), QStringLiteral("#0.000")));
    const bool senzaTempo = dettaglioSenzaTempo(r.Codice);
    const bool iniettore = dettaglioIniettore(r.Codice);
    TempoRicErrore.SetVisible(!senzaTempo);
    TempoRicErrore.SetEnabled(!senzaTempo && r.N1().Visibile && r.N2().Visibile && FlagEdizione.EdizioneNRK);
    DuePunti[19].SetVisible(!senzaTempo);
    UmiT[0].SetVisible(!senzaTempo);
    LabDati[10].SetVisible(!senzaTempo && !iniettore);
    LabDati[12].SetVisible(!senzaTempo && iniettore);

    AttivaBuzzer.SetValue(r.StatoBuzzer ? forms::vbChecked : forms::vbUnchecked);
    AttivaRicommutazione.SetValue(r.StatoRicommutazione ? forms::vbChecked : forms::vbUnchecked);
    SpiaCheck.SetValue(r.StatoSpiaCheck ? forms::vbChecked : forms::vbUnchecked);
    for (forms::CheckBox* c : {&AttivaBuzzer, &AttivaRicommutazione, &SpiaCheck}) c->SetEnabled(modifica);
    for (int16_t i : {8, 9, 11}) LabDati[i].SetVisible(true);

    // Collects the widest label of the right column, starting with the three fault actions and
    // growing with each additional parameter shown.
    int32_t larghezza = std::max({LabDati[8].Width(), LabDati[9].Width(), LabDati[11].Width()});
    for (int16_t s = 0; s < kSlotAggiuntiviCodice; ++s) {
        const int n = dettaglioSlot(r, s);
        forms::TextBox& t = DatiDia[int16_t(kDettaglioAggiuntivi + s)];
        const bool mostro = n > 0;
        for (forms::Control* c : std::initializer_list<forms::Control*>{&LabAgg[s], &DuePunti[int16_t(12 + s)],
                                                                         &Umi[int16_t(4 + s)]}) {
            c->SetEnabled(mostro);
            c->SetVisible(mostro);
        }
        t.SetVisible(mostro);
        // A hidden box keeps its old text. That does no harm because readers go through
        // dettaglioSlot, which skips the slot.
        if (!mostro) {
            t.SetEnabled(false);
            continue;
        }
        const RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
        LabAgg[s].SetCaption(a.Nome);
        Umi[int16_t(4 + s)].SetCaption(a.Unita);
        t.SetEnabled(modifica);
        t.SetBackColor(forms::vbWhite);
        // The box shows a whole number, and it is this text, not the stored value, that
        // TastoOK_Click reads back.
        t.SetText(basic::Format(a.Valore, QStringLiteral("#0")));
        t.SetToolTipText(dettaglioLimiti(a.ValoreMin[size_t(f)], a.ValoreMax[size_t(f)]));
        larghezza = std::max(larghezza, LabAgg[s].Width());
    }
    for (int16_t s = 0; s < kSlotAggiuntiviCodice; ++s)
        LabAgg[s].SetLeft(DuePunti[int16_t(12 + s)].Left() - larghezza);
    for (int16_t i : {8, 9, 11}) LabDati[i].SetLeft(LabAgg[0].Left());

    const int32_t w = PicDis.Width();
    if (modifica) {
        // The pair is centred with one button width between them. For w = 6000 and buttons of
        // 1335, OK starts at 997 and Annulla at 3667; without editing, OK stands alone in the
        // middle.
        TastoOK.SetLeft(int32_t(w / 2 - 1.5 * TastoOK.Width()));
        TastoAnnulla.SetLeft(int32_t(w / 2 + 0.5 * TastoAnnulla.Width()));
    } else {
        TastoOK.SetLeft(w / 2 - TastoOK.Width() / 2);
    }
    MostroAttivo(TastoAnnulla, modifica);

    BoxDati.SetEnabled(true);
    BoxDati.SetVisible(true);
    // Disabling the list keeps the selected row fixed, on which the later lookups of this panel
    // depend.
    BloccoPannelloCalibrazione();
}

void Diagnostica::DatiDia_GotFocus(int16_t indice) {
    forms::TextBox& t = DatiDia[indice];
    // Stored texts are padded to the box's full eight characters; without trimming, the padding
    // would leave no room to type.
    t.SetText(t.Text().trimmed());
}

void Diagnostica::DatiDia_KeyPress(int16_t indice, int16_t& tasto) {
    // The callback tells the key filter whether this box's range reaches below zero. With no code
    // selected, or with equal limits such as -5 and -5, the answer is no.
    FiltroTastoIntero(DatiDia[indice], tasto, [this, indice] {
        double minimo = 0, massimo = 0;
        const int k = dettaglioSelezionato(CalibraErrori);
        if (k >= 0) {
            const RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
            // Boxes 0 to 7 take their limits from the code's own group; from 8 on, the slot's
            // parameter number leads to the shared table and the limits for the installation type.
            if (indice < kDettaglioGruppi) {
                const ParametroCodice& g = r.Parametri[size_t(kDettaglioGruppoBox[size_t(indice)])];
                minimo = g.ValoreMin;
                massimo = g.ValoreMax;
            } else if (const int n = r.P_Agg[size_t(indice - kDettaglioAggiuntivi)]; ParametroAggiuntivoValido(n)) {
                const int16_t f = CalcoloCodiceImpianto(TipoImpianto.Valore);
                minimo = TabellaParametriAggiuntivi[size_t(n)].ValoreMin[size_t(f)];
                massimo = TabellaParametriAggiuntivi[size_t(n)].ValoreMax[size_t(f)];
            }
        }
        return minimo < 0 && dettaglioIntervallo(minimo, massimo);
    });
}

void Diagnostica::DatiDia_LostFocus(int16_t indice) {
    forms::TextBox& t = DatiDia[indice];
    // Also clears the red left by a failed check in TastoOK_Click.
    t.SetBackColor(forms::vbWhite);
    t.SetForeColor(forms::vbBlack);
    // Converting to a number and back gives the typed text a uniform form before it is used in a
    // calculation or stored.
    t.SetText(TestoParametroCodice(ConvertoTestoInNumero(t.Text())));
    const int k = dettaglioSelezionato(CalibraErrori);
    if (k < 0) return;
    const RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
    // Only inputs of dettaglioTempo call for a new time: N1, parameter 22 for an injector code, or
    // parameter 33 for P2531.
    bool ricalcolo = indice == 0;
    if (indice >= kDettaglioAggiuntivi) {
        const int n = r.P_Agg[size_t(indice - kDettaglioAggiuntivi)];
        ricalcolo = (n == 22 && dettaglioIniettore(r.Codice)) || (n == 33 && dettaglioCodice(r.Codice, "P2531"));
    }
    if (!ricalcolo) return;
    // Reads the boxes rather than the tables, so the time follows edits that are not yet saved.
    TempoRicErrore.SetCaption(basic::Format(
        dettaglioTempo(*this, k, ConvertoTestoInNumero(DatiDia[0].Text()), true), QStringLiteral("#0.000")));
}

void Diagnostica::TastoOK_Click() {
    if (!dettaglioModifica()) {
        TastoAnnulla_Click();
        return;
    }
    const int k = dettaglioSelezionato(CalibraErrori);
    if (k < 0) return;
    RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
    const int16_t f = CalcoloCodiceImpianto(TipoImpianto.Valore);
    auto valore = [this](int16_t i) { return ConvertoTestoInNumero(DatiDia[i].Text()); };
    auto gruppo = [&](int16_t i) -> const ParametroCodice& { return r.Parametri[size_t(kDettaglioGruppoBox[size_t(i)])]; };
    // Within its range, and a value the ECU can hold.
    auto entro = [&](int16_t i) {
        // A hidden group passes unchecked. A visible one must lie within its limits, both
        // included, if it has a range, and must be writable to the ECU even if it has none.
        const ParametroCodice& g = gruppo(i);
        if (!g.Visibile) return true;
        const double v = valore(i);
        if (dettaglioIntervallo(g.ValoreMin, g.ValoreMax) && (v < g.ValoreMin || v > g.ValoreMax)) return false;
        return ValoreCodiceScrivibile(k, kDettaglioGruppoBox[size_t(i)], v);
    };
    // Order between two boxes is checked only when both are visible and both have a range.
    auto coppia = [&](int16_t a, int16_t b) {
        const ParametroCodice& ga = gruppo(a);
        const ParametroCodice& gb = gruppo(b);
        return ga.Visibile && gb.Visibile && dettaglioIntervallo(ga.ValoreMin, ga.ValoreMax) &&
               dettaglioIntervallo(gb.ValoreMin, gb.ValoreMax);
    };
    const bool p1601 = dettaglioCodice(r.Codice, "P1601");
    int16_t errato = -1;
    auto controllo = [&](bool ok, int16_t box) {
        // Keeps the first failure only, so the sequence of calls below decides which box is
        // marked.
        if (errato < 0 && !ok) errato = box;
    };
    controllo(entro(0), 0);
    controllo(entro(1), 1);
    // N1 must not be below Q1: 10 against 12 marks box 0. P1601 is exempt, here and for N2 and Q2.
    controllo(p1601 || !coppia(0, 1) || valore(0) >= valore(1), 0);
    controllo(entro(2), 2);
    controllo(entro(3), 3);
    controllo(p1601 || !coppia(2, 3) || valore(2) >= valore(3), 2);
    controllo(entro(4), 4);
    controllo(entro(5), 5);
    // Here the order is reversed: the minimum may equal the maximum but not exceed it, and the
    // minimum's box is marked.
    controllo(!coppia(4, 5) || valore(4) <= valore(5), 4);
    controllo(entro(6), 6);
    controllo(entro(7), 7);
    controllo(!coppia(6, 7) || valore(6) <= valore(7), 6);
    for (int16_t s = 0; s < kSlotAggiuntiviCodice; ++s) {
        const int n = dettaglioSlot(r, s);
        if (n < 0) continue;
        const RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
        const int16_t box = int16_t(kDettaglioAggiuntivi + s);
        const double v = valore(box);
        const double minimo = a.ValoreMin[size_t(f)], massimo = a.ValoreMax[size_t(f)];
        controllo(!(dettaglioIntervallo(minimo, massimo) && (v < minimo || v > massimo)) && ValoreAggiuntivoScrivibile(n, v),
                  box);
    }
    // All checks come before the first write, so on an error both tables are untouched and the
    // panel stays open on the marked box.
    if (errato >= 0) {
        forms::Beep();
        DatiDia[errato].SetBackColor(forms::vbRed);
        DatiDia[errato].SetFocus();
        return;
    }
    for (int16_t i = 0; i < kDettaglioGruppi; ++i) {
        // Padded with spaces and cut to exactly eight characters: "12" is stored with six spaces
        // after it.
        r.Parametri[size_t(kDettaglioGruppoBox[size_t(i)])].Testo = (DatiDia[i].Text() + QString(8, QLatin1Char(' '))).left(8);
        DatiDia[i].SetBackColor(forms::vbWhite);
    }
    // Any state other than checked is stored as 0.
    r.StatoRicommutazione = AttivaRicommutazione.Value() == forms::vbChecked ? 1 : 0;
    r.StatoBuzzer = AttivaBuzzer.Value() == forms::vbChecked ? 1 : 0;
    r.StatoSpiaCheck = SpiaCheck.Value() == forms::vbChecked ? 1 : 0;
    for (int16_t s = 0; s < kSlotAggiuntiviCodice; ++s) {
        const int n = dettaglioSlot(r, s);
        if (n < 0) continue;
        const int16_t box = int16_t(kDettaglioAggiuntivi + s);
        // Values are stored by parameter number, not by code, so this changes the parameter for
        // every code that refers to it.
        TabellaParametriAggiuntivi[size_t(n)].Valore = valore(box);
        DatiDia[box].SetBackColor(forms::vbWhite);
    }
    // Closing is shared with the cancel button; the edits are already in the tables by now.
    TastoAnnulla_Click();
}

void Diagnostica::TastoAnnulla_Click() {
    // Nothing is restored on cancel because edits live only in the controls until OK, and the next
    // opening fills them again from the tables.
    BoxDati.SetEnabled(false);
    BoxDati.SetVisible(false);
    SbloccoPannelloCalibrazione();
}

}  // namespace cadrix
