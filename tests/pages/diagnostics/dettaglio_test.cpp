// The device detail panel of the diagnostics page, opened from a list row
// the test fills itself: version refusal, what it shows, the key filter,
// reformatting and the detection time, the ordered checks of OK, the
// display-only editions and what an apply leaves in the tables.
#include "BancoDiagnostica.h"

#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "campione/CampioneDiagnosi.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"

namespace cadrix::test {
namespace {

// Opens the detail panel of one device at a time and checks what it shows, how its boxes react to
// keys and focus, and what OK or Cancel leave in the tables. The fixture brings up a sample ECU
// and the page; tests then set the device's record and the additional parameters, open the panel
// with Apri, and act on the boxes. OK writes the boxes to the global tables only when its checks
// pass, so tests compare copies of the tables taken before the click. While the panel is open its
// list is locked, so it must be closed before Apri is used again.
class PannelloDettaglio : public BancoDiagnostica {
protected:
    void SetUp() override {
        BancoDiagnostica::SetUp();
        QString perche;
        // A negative result means the sample diagnosis could not be prepared; the reason then goes
        // into the failure text. This and the ECU have to be in place before Apro opens the page.
        ASSERT_GE(DiagnosiCampione(&perche), 0)
            << perche.toStdString();
        ASSERT_TRUE(Centralina("VLA", {}));
        p = Apro();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(Libera());
        ASSERT_TRUE(TabellaCodiciPronta);
        // Makes the panel editable. With this flag and EdizioneNRK both off the panel only
        // displays.
        FlagEdizione.EdizioneVK = true;
        // The list panel as it stands open over the page.
        p->BoxCal.SetEnabled(true);
        p->BoxCal.SetVisible(true);
    }

    // Returns the entry of the global table itself, so a change made through it is what the page
    // sees. The index is not checked here, so pass only codes the table holds.
    static RecordCodiceDiagnosi& C(const char* codice) {
        return TabellaCodiciDiagnosi[size_t(PuntatoreDiagnosi(QLatin1String(codice)))];
    }
    // Additional parameters are indexed by their own number, with no shift.
    static RecordParametroAggiuntivo& A(int n) { return TabellaParametriAggiuntivi[size_t(n)]; }
    static void Gruppo(ParametroCodice& g, const char* testo, double minimo, double massimo, bool visibile = true) {
        // Right-aligns the text in eight characters: 20 gets six blanks in front. A longer text
        // would lose its beginning.
        g.Testo = (QString(8, ' ') + QLatin1String(testo)).right(8);
        g.ValoreMin = minimo;
        g.ValoreMax = massimo;
        g.Visibile = visibile;
    }
    // Every group shown and within its range (the sample ECU's memory holds any value).
    static RecordCodiceDiagnosi& Normale(const char* codice) {
        RecordCodiceDiagnosi& r = C(codice);
        // The values also satisfy the order checks of OK: 11 under 20 for both counter pairs, 100
        // under 9000 and 0 under 1000. A test can therefore break one rule and know that no other
        // one interferes.
        Gruppo(r.N1(), "20", 0, 255);
        Gruppo(r.Q1(), "11", 0, 255);
        Gruppo(r.N2(), "20", 0, 255);
        Gruppo(r.Q2(), "11", 0, 255);
        Gruppo(r.MinConv(), "100", 0, 10000);
        Gruppo(r.MaxConv(), "9000", 0, 10000);
        Gruppo(r.MinFis(), "0", 0, 65535);
        Gruppo(r.MaxFis(), "1000", 0, 65535);
        return r;
    }
    // The list holds this device's row only, selected; Avanzate pressed.
    void Apri(const char* codice) {
        p->CalibraErrori.Clear();
        // Row 0 belongs to another code, so the panel has to follow the selected row 1 and not
        // simply the first.
        p->CalibraErrori.AddItem(QStringLiteral("P1000 - altro"));
        p->CalibraErrori.AddItem(QLatin1String(codice) + QStringLiteral(" - ") +
                                 LeggoTestoLingua(QLatin1String(codice), QStringLiteral("NOME"), QStringLiteral(".DSR")));
        p->CalibraErrori.SetListIndex(1);
        p->Avanzate.Click();
    }
    // Puts a text into a box and moves the focus away, which runs the reformatting and time
    // calculation tied to leaving it. TastoOK only receives the focus and is not pressed. A failed
    // assertion here ends the helper, not the test that called it.
    void Lascio(int16_t i, const QString& testo) {
        p->DatiDia[i].SetText(testo);
        ASSERT_TRUE(p->DatiDia[i].SetFocus());
        ASSERT_TRUE(p->TastoOK.SetFocus());
    }
    // Both properties count, since the panel is shown and enabled separately.
    bool Aperto() const { return p->BoxDati.Visible() && p->BoxDati.Enabled(); }

    Diagnostica* p = nullptr;
};

TEST_F(PannelloDettaglio, NoRowOrAnOlderEcuLeavesThePanelShut) {
    // Rows exist but none is selected, so Avanzate has no device to open and must stay silent.
    p->CalibraErrori.Clear();
    p->CalibraErrori.AddItem(QStringLiteral("P1105 - x"));
    p->Avanzate.Click();
    EXPECT_FALSE(Aperto());
    EXPECT_TRUE(domande.isEmpty());

    struct Caso {
        int16_t versione, minima;
        const char* testo;  // the key's text
        const char* atteso;
    };
    // The placeholder is found in either case, only its first occurrence is replaced, and the
    // minimum is written in three digits: 12 gives 012. A text without a placeholder is shown
    // unchanged.
    const Caso casi[] = {
        {9, 12, "Versione XX richiesta.", "Versione 012 richiesta."},
        {5, 7, "Serve la versione xx, non xx.", "Serve la versione 007, non xx."},
        {5, 7, "Nessun segnaposto.", "Nessun segnaposto."},
    };
    for (const Caso& c : casi) {
        // The message text is written to the language file before each attempt, so the page has to
        // read it when the button is pressed.
        ScrivoIni(FileTestiDiagnosi(), kFinestraDiagnostica, "SEGNALAZIONE1.5", QLatin1String(c.testo));
        domande.clear();
        VersioneCentralinaPagina = c.versione;
        C("P1105").VerSW_Min = c.minima;
        const VociCodiciDiagnosi prima = TabellaCodiciDiagnosi;
        Apri("P1105");
        EXPECT_FALSE(Aperto()) << c.minima;
        EXPECT_EQ(domande, QStringList{QLatin1String(c.atteso)});
        EXPECT_TRUE(TabellaCodiciDiagnosi == prima);
        // Opening the panel hides this button, so seeing it proves that the list panel was not
        // locked halfway through a refusal.
        EXPECT_TRUE(p->TastoOK1.Visible());
    }
}

TEST_F(PannelloDettaglio, OpeningShowsTheDeviceAndLocksTheList) {
    RecordCodiceDiagnosi& r = C("P1105");
    Gruppo(r.N1(), "20", 0, 255);
    Gruppo(r.Q2(), "11", 0, 255, false);
    Gruppo(r.MinConv(), "120", 0, 10000);
    r.T_Sampling = 200;
    r.StatoBuzzer = 1;
    r.StatoRicommutazione = 0;
    r.StatoSpiaCheck = 1;
    // Slot k of this list uses box 8 + k, label k, unit 4 + k and colon 12 + k. The five slots
    // cover one usable parameter and four reasons to show nothing.
    r.P_Agg = {1, -1, 19, 0, 35};
    A(19).Abilitato = false;
    A(1).Valore = 750;
    Apri("P1105");
    ASSERT_TRUE(Aperto());
    // The caption is the whole row, code and name, not only the code.
    EXPECT_EQ(p->BoxDati.Caption(), p->CalibraErrori.List(1));
    EXPECT_EQ(p->DatiDia[0].Text(), "      20");
    EXPECT_EQ(p->DatiDia[0].ToolTipText(), "0 - 255");
    EXPECT_TRUE(p->DatiDia[0].Enabled());
    EXPECT_EQ(p->DatiDia[4].Text(), "     120");
    EXPECT_EQ(p->DatiDia[4].ToolTipText(), "0 - 10000");
    // A group not shown keeps its text but neither box, label nor colon shows.
    EXPECT_EQ(p->DatiDia[3].Text(), "      11");
    EXPECT_FALSE(p->DatiDia[3].Visible());
    EXPECT_FALSE(p->DatiDia[3].Enabled());
    EXPECT_FALSE(p->LabDati[3].Visible());
    EXPECT_FALSE(p->DuePunti[7].Visible());
    EXPECT_TRUE(p->DuePunti[4].Visible());
    EXPECT_EQ(p->Umi[2].Caption(), r.U_MISC);
    EXPECT_EQ(p->Umi[0].Caption(), r.U_MIS);
    EXPECT_EQ(p->UmiT[0].Caption(), r.U_MIT);
    // 20 x 200 / 1000, under "T. rilevamento errore".
    EXPECT_EQ(p->TempoRicErrore.Caption(), "4.000");
    EXPECT_TRUE(p->LabDati[10].Visible());
    EXPECT_FALSE(p->LabDati[12].Visible());
    EXPECT_FALSE(p->TempoRicErrore.Enabled());  // NRK only
    EXPECT_EQ(p->AttivaBuzzer.Value(), 1);
    EXPECT_EQ(p->AttivaRicommutazione.Value(), 0);
    EXPECT_EQ(p->SpiaCheck.Value(), 1);
    // Slot 0 parameter 1; slots -1, disabled 19, 0 and 35 show nothing.
    EXPECT_TRUE(p->DatiDia[8].Visible());
    EXPECT_EQ(p->DatiDia[8].Text(), "750");
    EXPECT_EQ(p->LabAgg[0].Caption(), A(1).Nome);
    EXPECT_EQ(p->Umi[4].Caption(), A(1).Unita);
    EXPECT_EQ(p->DatiDia[8].ToolTipText(), "0 - 1000");
    for (int16_t k = 1; k < 5; ++k) {
        EXPECT_FALSE(p->DatiDia[int16_t(8 + k)].Visible()) << k;
        EXPECT_FALSE(p->LabAgg[k].Visible()) << k;
        EXPECT_FALSE(p->DuePunti[int16_t(12 + k)].Visible()) << k;
    }
    // Labels right-aligned on their colons; the fault actions' labels in line.
    EXPECT_EQ(p->LabAgg[0].Left() + p->LabAgg[0].Width(), p->DuePunti[12].Left());
    EXPECT_EQ(p->LabDati[8].Left(), p->LabAgg[0].Left());
    // Editing: OK and Cancel side by side about the middle.
    const int32_t w = p->PicDis.Width();
    EXPECT_TRUE(p->TastoAnnulla.Visible());
    // The two buttons leave a gap of one button width: OK ends half a width before the middle and
    // Cancel begins half a width after it.
    EXPECT_NEAR(p->TastoOK.Left(), w / 2 - 1.5 * p->TastoOK.Width(), 15);  // whole pixels
    EXPECT_NEAR(p->TastoAnnulla.Left(), w / 2 + 0.5 * p->TastoAnnulla.Width(), 15);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p->CalibraErrori, &p->Avanzate, &p->PAggiuntivi,
                                                                     &p->TastoOK1, &p->AbilitoDisabilito[0],
                                                                     &p->AbilitoDisabilito[1]})
        EXPECT_FALSE(c->Enabled());
    EXPECT_FALSE(p->TastoOK1.Visible());
    // The list panel's message line, over its frame, is out of the way while the panel is open.
    EXPECT_FALSE(p->Segnalazione.Visible());

    // NRK with both counters shown: the time can take the focus.
    p->TastoAnnulla.Click();
    FlagEdizione.EdizioneNRK = true;
    Gruppo(r.Q2(), "11", 0, 255);
    Apri("P1105");
    EXPECT_TRUE(p->TempoRicErrore.Enabled());
}

// The detection time shows for most devices, with a separate label for two of them and not at all
// for three. Colon and unit have to follow the time itself, or a lone colon would remain on the
// panel.
TEST_F(PannelloDettaglio, TheTimeRowByCode) {
    struct Caso {
        const char* codice;
        bool riga, a800;
    };
    for (const Caso& c : {Caso{"P1105", true, false}, {"P1263", true, true}, {"P1284", true, true},
                          {"P1601", false, false}, {"P1604", false, false}, {"P1605", false, false}}) {
        Apri(c.codice);
        ASSERT_TRUE(Aperto()) << c.codice;
        EXPECT_EQ(p->TempoRicErrore.Visible(), c.riga) << c.codice;
        EXPECT_EQ(p->DuePunti[19].Visible(), c.riga) << c.codice;
        EXPECT_EQ(p->UmiT[0].Visible(), c.riga) << c.codice;
        // The two labels exclude each other, so a device with the 800 rpm wording must not show
        // the ordinary one as well.
        EXPECT_EQ(p->LabDati[10].Visible(), c.riga && !c.a800) << c.codice;
        EXPECT_EQ(p->LabDati[12].Visible(), c.a800) << c.codice;
        p->TastoAnnulla.Click();
    }
    EXPECT_EQ(Dsr("LABDATI.12"), "T. rilev. errore a 800 rpm");
}

TEST_F(PannelloDettaglio, InjectorTimeFollowsItsParameterBox) {
    RecordCodiceDiagnosi& r = C("P1263");
    Gruppo(r.N1(), "20", 0, 255);
    // Parameter 22 sits in the second slot, so its box is number 9, and 23 takes box 8. The test
    // would miss a calculation that always read the first slot.
    r.P_Agg = {23, 22, -1, -1, -1};
    A(22).Abilitato = A(23).Abilitato = true;
    A(22).Valore = 1;
    Apri("P1263");
    ASSERT_TRUE(Aperto());
    EXPECT_EQ(p->TempoRicErrore.Caption(), "2.400");  // 20 x 120 x 1 / 1000
    ASSERT_TRUE(p->DatiDia[9].SetFocus());
    forms::TypeText(p->DatiDia[9], " 2");
    // Moving the focus away from box 9 is what recalculates: 20 x 120 x 2 / 1000 gives 4.800.
    ASSERT_TRUE(p->DatiDia[0].SetFocus());
    EXPECT_EQ(p->TempoRicErrore.Caption(), "4.800");
    // Leaving N1 reads parameter 22 from its box; another slot changes nothing.
    forms::TypeText(p->DatiDia[0], " 10");
    ASSERT_TRUE(p->DatiDia[8].SetFocus());
    // 10 x 120 x 2 / 1000: the 2 is still only in the box, as nothing has been applied to the
    // table.
    EXPECT_EQ(p->TempoRicErrore.Caption(), "2.400");
    forms::TypeText(p->DatiDia[8], " 5");
    ASSERT_TRUE(p->DatiDia[0].SetFocus());
    EXPECT_EQ(p->TempoRicErrore.Caption(), "2.400");
    p->TastoAnnulla.Click();

    // Parameter 22 not in use: its hidden box's old text is not read, the table's value is.
    A(22).Abilitato = false;
    Apri("P1263");
    EXPECT_FALSE(p->DatiDia[9].Visible());
    // Were this hidden text used, the time would be 20 x 120 x 7 / 1000, or 16.800.
    p->DatiDia[9].SetText("7");
    Lascio(0, "20");
    EXPECT_EQ(p->TempoRicErrore.Caption(), "2.400");

    // Every other code: N1 x T_Sampling.
    p->TastoAnnulla.Click();
    Gruppo(C("P1105").N1(), "15", 0, 255);
    C("P1105").T_Sampling = 400;
    Apri("P1105");
    // 15 x 400 / 1000 on opening; after the box is left with 3 in it, 3 x 400 / 1000.
    EXPECT_EQ(p->TempoRicErrore.Caption(), "6.000");
    Lascio(0, "3");
    EXPECT_EQ(p->TempoRicErrore.Caption(), "1.200");
}

TEST_F(PannelloDettaglio, KeyFilterAndReformat) {
    RecordCodiceDiagnosi& r = C("P1115");
    Gruppo(r.N1(), "20", 0, 255);
    // Equal limits count as no range, which decides below whether a minus may be typed.
    Gruppo(r.N2(), "20", 20, 20);
    Gruppo(r.MinFis(), "0", -50, 50);
    r.P_Agg = {5, -1, -1, -1, -1};
    A(5).Abilitato = true;
    TipoImpianto.Valore = 0;
    Apri("P1115");
    ASSERT_TRUE(Aperto());
    ASSERT_TRUE(p->DatiDia[8].Visible());
    struct Caso {
        int16_t box;
        const char* tasti;
        const char* testo;  // after the keys
    };
    // Each key string begins with a space, and neither that space nor the box's former text is
    // left afterwards: box 0 goes from 20 to 5, not to 205. A minus is accepted only if the box's
    // lower limit is negative, and only once.
    const Caso casi[] = {
        {6, " -1-2", "-12"},       // one minus where the range goes below 0, not a second
        {0, " -5", "5"},           // 0 to 255
        {2, " -5", "5"},           // no range: no minus
        {8, " -5", "-5"},          // parameter 5: -50 to 200 for LPG
        {0, " 1a.,+\r2", "12"},    // digits only
    };
    for (const Caso& c : casi) {
        ASSERT_TRUE(p->DatiDia[c.box].SetFocus());
        forms::TypeText(p->DatiDia[c.box], QLatin1String(c.tasti));
        EXPECT_EQ(p->DatiDia[c.box].Text(), c.testo) << c.box << " " << c.tasti;
    }
    // The focus trims; leaving reformats right-aligned in 8.
    struct Uscita {
        const char* testo;
        const char* atteso;
    };
    // Leading zeros go, and an empty box or a lone minus becomes 0, so a box that has been left
    // always holds a number.
    for (const Uscita& u : {Uscita{"0012", "      12"}, {"", "       0"}, {"-", "       0"}, {"-7", "      -7"}}) {
        p->DatiDia[6].SetText(QLatin1String(u.testo));
        // A red mark from an earlier refusal must be gone once the box has been visited and left.
        p->DatiDia[6].SetBackColor(forms::vbRed);
        ASSERT_TRUE(p->DatiDia[6].SetFocus());
        ASSERT_TRUE(p->DatiDia[7].SetFocus());
        EXPECT_EQ(p->DatiDia[6].Text(), u.atteso) << u.testo;
        EXPECT_EQ(p->DatiDia[6].BackColor(), forms::vbWhite);
    }
    p->DatiDia[6].SetText("   -7   ");
    ASSERT_TRUE(p->DatiDia[6].SetFocus());
    EXPECT_EQ(p->DatiDia[6].Text(), "-7");
}

// OK stops at its first fault, beeps once, marks and focuses that box, and writes nothing. The
// order counts because only one box is marked. Ranges and orders of the device's own groups come
// before the additional parameters.
TEST_F(PannelloDettaglio, OkChecksInOrderAndMarksTheFirstFault) {
    RecordCodiceDiagnosi& r = Normale("P1105");
    r.P_Agg = {1, -1, -1, -1, -1};
    A(1).Abilitato = true;
    A(1).Valore = 750;
    TipoImpianto.Valore = 0;
    struct Caso {
        std::vector<std::pair<int16_t, const char*>> testi;
        // The box that must turn red. When Q exceeds N or a Min exceeds its Max, this is the first
        // box of the pair, not necessarily the one that was changed.
        int16_t segnato;
    };
    // The second case puts both Q1 and MinConv out of range and expects Q1 alone. In the last, Q2
    // at 25 is within 0 to 255 but above N2 at 20, so box 2 is marked before 1001 in box 8 is
    // looked at.
    const Caso casi[] = {
        {{{0, "256"}}, 0},                   // N1 above its range
        {{{1, "300"}, {4, "20000"}}, 1},     // Q1 first, MinConv after
        {{{0, "10"}, {1, "15"}}, 0},         // Q1 above N1: N1 marked
        {{{2, "10"}, {3, "15"}}, 2},         // the same for N2/Q2
        {{{4, "6000"}, {5, "5000"}}, 4},     // MinConv above MaxConv
        {{{6, "2000"}, {7, "1000"}}, 6},     // MinFis above MaxFis
        {{{8, "1001"}}, 8},                  // the additional parameter, 0-1000 for LPG
        {{{3, "25"}, {8, "1001"}}, 2},       // Q2 above N2 comes first
    };
    for (const Caso& c : casi) {
        Apri("P1105");
        ASSERT_TRUE(Aperto());
        for (auto [box, testo] : c.testi) p->DatiDia[box].SetText(QLatin1String(testo));
        // Copies of both whole tables, so even a partial write before the fault was found would
        // show.
        const VociCodiciDiagnosi codici = TabellaCodiciDiagnosi;
        const VociParametriAggiuntivi aggiuntivi = TabellaParametriAggiuntivi;
        const int64_t beep = forms::BeepCount();
        p->TastoOK.Click();
        EXPECT_EQ(forms::BeepCount(), beep + 1) << c.segnato;
        EXPECT_TRUE(Aperto());
        // Goes through every box, since a second red one would mean that checking went on after
        // the first fault.
        p->DatiDia.Each([&](forms::TextBox& t, int16_t i) {
            EXPECT_EQ(t.BackColor(), i == c.segnato ? forms::vbRed : forms::vbWhite) << c.segnato << " box " << i;
        });
        EXPECT_TRUE(p->DatiDia[c.segnato].HasFocus());
        EXPECT_TRUE(TabellaCodiciDiagnosi == codici);
        EXPECT_TRUE(TabellaParametriAggiuntivi == aggiuntivi);
        // A refused OK leaves the panel open. Cancel drops the typed texts, and the next round
        // starts from the unchanged table.
        p->TastoAnnulla.Click();
    }

    // P1601 has no order between N and Q; a group with equal limits is not tested.
    RecordCodiceDiagnosi& s = Normale("P1601");
    // Q1 at 15 above N1 at 10 would be refused for P1105; for P1601 it must pass.
    Gruppo(s.N1(), "10", 0, 255);
    Gruppo(s.Q1(), "15", 0, 255);
    Gruppo(s.N2(), "20", 20, 20);
    Gruppo(s.Q2(), "11", 0, 255);
    Apri("P1601");
    p->DatiDia[2].SetText("99");
    const int64_t beep = forms::BeepCount();
    p->TastoOK.Click();
    EXPECT_EQ(forms::BeepCount(), beep);
    EXPECT_FALSE(Aperto());
    // The text was set without the focus entering the box, so it was never right-aligned. OK
    // stores it as it stands, filled up to eight characters on the right.
    EXPECT_EQ(s.N2().Testo, "99      ");
}

TEST_F(PannelloDettaglio, AValueTheEcuCannotHoldIsMarked) {
    // P1190's MinConv may go to 100000 mV, more counts than an ECU word holds.
    RecordCodiceDiagnosi& r = Normale("P1190");
    Gruppo(r.MinConv(), "0", 0, 100000);
    Gruppo(r.MaxConv(), "10000", 0, 100000);
    Apri("P1190");
    ASSERT_TRUE(Aperto());
    p->DatiDia[4].SetText("10000");
    // 90000 is within 0 to 100000 and above the 10000 of MinConv, so range and order both pass.
    // Only the conversion to an ECU word can refuse it, and the box marked is the one whose value
    // does not fit.
    p->DatiDia[5].SetText("90000");
    p->TastoOK.Click();
    EXPECT_TRUE(Aperto());
    EXPECT_EQ(p->DatiDia[5].BackColor(), forms::vbRed);
    EXPECT_EQ(r.MaxConv().Testo, "   10000");
}

TEST_F(PannelloDettaglio, ApplyStoresWhatWasShownAndTheNextOpeningShowsIt) {
    RecordCodiceDiagnosi& r = Normale("P1105");
    // N2 is hidden, so its stored text must come through OK unchanged.
    Gruppo(r.N2(), "20", 0, 255, false);
    r.StatoBuzzer = 0;
    r.StatoRicommutazione = 1;
    r.StatoSpiaCheck = 0;
    // Slots 0, 1 and 3 map to boxes 8, 9 and 11. Parameter 19 is not enabled, so box 9 stays
    // hidden between two boxes that are used, and the values must not shift by one.
    r.P_Agg = {1, 19, -1, 20, -1};
    A(1).Abilitato = A(20).Abilitato = true;
    A(19).Abilitato = false;
    A(1).Valore = 750;
    A(19).Valore = 5;
    A(20).Valore = 2200;
    TipoImpianto.Valore = 0;
    Apri("P1105");
    ASSERT_TRUE(Aperto());
    // A hidden slot's box is neither tested nor written.
    p->DatiDia[9].SetText("99999");
    Lascio(0, "30");
    // 12 stays under the new N1 of 30, so the order check lets both through.
    Lascio(1, "12");
    p->DatiDia[8].SetText("800");
    p->DatiDia[11].SetText("2300");
    p->AttivaBuzzer.SetValue(1);
    p->AttivaRicommutazione.SetValue(0);
    p->SpiaCheck.SetValue(1);
    p->TastoOK.Click();
    ASSERT_FALSE(Aperto());
    EXPECT_FALSE(p->BoxDati.Enabled());
    EXPECT_EQ(r.N1().Testo, "      30");
    EXPECT_EQ(r.Q1().Testo, "      12");
    EXPECT_EQ(r.N2().Testo, "      20");
    EXPECT_EQ(r.StatoBuzzer, 1);
    EXPECT_EQ(r.StatoRicommutazione, 0);
    EXPECT_EQ(r.StatoSpiaCheck, 1);
    EXPECT_EQ(A(1).Valore, 800);
    // The 99999 from the hidden box did not arrive here, nor did it stop the other values from
    // being applied.
    EXPECT_EQ(A(19).Valore, 5);
    EXPECT_EQ(A(20).Valore, 2300);
    // The list panel back, the list focused.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p->CalibraErrori, &p->Avanzate, &p->PAggiuntivi,
                                                                     &p->TastoOK1, &p->AbilitoDisabilito[0],
                                                                     &p->AbilitoDisabilito[1]})
        EXPECT_TRUE(c->Enabled());
    EXPECT_TRUE(p->TastoOK1.Visible());
    EXPECT_TRUE(p->Segnalazione.Visible());
    EXPECT_TRUE(p->CalibraErrori.HasFocus());

    // Opening again must read the tables afresh. The device's counters come back padded to eight
    // characters, the additional parameters as bare numbers.
    Apri("P1105");
    EXPECT_EQ(p->DatiDia[0].Text(), "      30");
    EXPECT_EQ(p->DatiDia[1].Text(), "      12");
    EXPECT_EQ(p->DatiDia[8].Text(), "800");
    EXPECT_EQ(p->DatiDia[11].Text(), "2300");
    EXPECT_EQ(p->AttivaBuzzer.Value(), 1);
    EXPECT_EQ(p->AttivaRicommutazione.Value(), 0);
    EXPECT_EQ(p->SpiaCheck.Value(), 1);
    // Cancel drops what was typed.
    p->DatiDia[0].SetText("40");
    // Only the controls change here; Cancel must leave the table equal to the copy taken next.
    p->AttivaBuzzer.SetValue(0);
    const VociCodiciDiagnosi prima = TabellaCodiciDiagnosi;
    p->TastoAnnulla.Click();
    EXPECT_FALSE(Aperto());
    EXPECT_TRUE(TabellaCodiciDiagnosi == prima);
    Apri("P1105");
    EXPECT_EQ(p->DatiDia[0].Text(), "      30");
    EXPECT_EQ(p->AttivaBuzzer.Value(), 1);
}

// With neither edition flag set, the panel is a plain view: the boxes and check boxes are locked,
// Cancel is gone, and OK merely closes.
TEST_F(PannelloDettaglio, OtherEditionsOnlyShow) {
    FlagEdizione.EdizioneVK = false;
    FlagEdizione.EdizioneNRK = false;
    RecordCodiceDiagnosi& r = C("P1105");
    Gruppo(r.N1(), "20", 0, 255);
    r.P_Agg = {1, -1, -1, -1, -1};
    A(1).Abilitato = true;
    Apri("P1105");
    ASSERT_TRUE(Aperto());
    p->DatiDia.Each([](forms::TextBox& t, int16_t i) { EXPECT_FALSE(t.Enabled()) << i; });
    for (forms::CheckBox* c : {&p->AttivaBuzzer, &p->AttivaRicommutazione, &p->SpiaCheck}) EXPECT_FALSE(c->Enabled());
    EXPECT_FALSE(p->TastoAnnulla.Visible());
    EXPECT_FALSE(p->TastoAnnulla.Enabled());
    // Alone on the row, OK is centred: its left edge lies half its width before the middle.
    EXPECT_NEAR(p->TastoOK.Left(), p->PicDis.Width() / 2 - p->TastoOK.Width() / 2, 15);
    // OK closes and writes nothing, whatever the boxes hold.
    p->DatiDia[0].SetText("999");
    p->AttivaBuzzer.SetValue(1 - p->AttivaBuzzer.Value());
    const VociCodiciDiagnosi codici = TabellaCodiciDiagnosi;
    const VociParametriAggiuntivi aggiuntivi = TabellaParametriAggiuntivi;
    const int64_t beep = forms::BeepCount();
    p->TastoOK.Click();
    EXPECT_FALSE(Aperto());
    EXPECT_EQ(forms::BeepCount(), beep);
    EXPECT_TRUE(TabellaCodiciDiagnosi == codici);
    EXPECT_TRUE(TabellaParametriAggiuntivi == aggiuntivi);
    EXPECT_TRUE(p->TastoOK1.Visible());
}

}  // namespace
}  // namespace cadrix::test
