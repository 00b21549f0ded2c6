// The CALIBRAZIONE panel: the device enable list, its check rules, defaults
// and all off, the limit check, and OK's question with what each answer does
// to the tables and the working image.
#include "BancoCalibrazione.h"

#include "diagnostics/ImmagineDiagnosi.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Keys.h"
#include "pages/programming/SalvaCDX.h"
#include "replies/Stato.h"

#include <functional>

namespace cadrix::test {
namespace {

// Drives the enable list of the diagnostics page through its controls and checks three places: the
// row marks, the device and additional-parameter tables, and the working image that Mappa()
// returns. Helpers of the base fixture open the page or the panel with chosen words preset, tick
// rows, and collect the text of the questions and messages in domande. A test edits the global
// tables directly, clicks, then compares. Edits stay in the tables until TastoOK1 is answered; a
// successful save carries them into the image, while No puts back the values as read.
class PannelloCalibrazione : public BancoCalibrazione {};

TEST_F(PannelloCalibrazione, OpeningListsThePresentDevicesInTableOrderAndLocksThePage) {
    Diagnostica* p = Pagina({{482, 16}});  // P1230 on
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Cancella.Enabled());
    // A device the ECU's software is too old for: filling the list asks nothing.
    C("P1230").VerSW_Min = 99;
    // The version demand of 99 is already in the table here, so marking P1230 while the rows are
    // filled must not go through the rule that answers an installer's tick with a message.
    p->Calibrazione.Click();
    EXPECT_TRUE(domande.isEmpty());
    EXPECT_TRUE(p->BoxCal.Visible() && p->BoxCal.Enabled());
    EXPECT_EQ(p->BoxCal.Caption(), Dsr("BOXCAL.CAPTION"));
    // The expected rows are rebuilt from the table itself, so the test holds for whichever devices
    // are present. It fixes both the order and the text, code, dash and name, which other tests
    // rely on when they cut the code out of a row.
    QStringList attese;
    for (const RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi)
        if (c.Presente)
            attese << c.Codice + " - " + LeggoTestoLingua(c.Codice, QStringLiteral("NOME"), QStringLiteral(".DSR"));
    // With fewer than three rows the comparison of order would prove very little.
    ASSERT_GE(attese.size(), 3);
    QStringList righe;
    for (int32_t r = 0; r < p->CalibraErrori.ListCount(); ++r) {
        righe << p->CalibraErrori.List(r);
        // The mark is tested row by row: word 482 holds 16, which switches on P1230 and no other
        // listed device.
        EXPECT_EQ(p->CalibraErrori.Selected(r), righe.back().startsWith("P1230")) << r;
    }
    EXPECT_EQ(righe, attese);
    EXPECT_EQ(p->CalibraErrori.ListIndex(), 0);
    EXPECT_TRUE(p->CalibraErrori.Enabled());
    EXPECT_EQ(C("P1230").StatoAbilitazione, 1);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p->Cancella, &p->Rileggi, &p->MemErrori,
                                                                     &p->cmdExportCSV, &p->cmdBloccoDiagnosi,
                                                                     &p->Calibrazione, &p->MappaErrori, &p->Esci})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    // With Esci locked, Escape must not close the page behind the open panel. Giro() comes first
    // so that a pending close would have taken effect before the page is looked up.
    forms::PressKey(*p, forms::vbKeyEscape);
    Giro();
    EXPECT_NE(PaginaDiagnosi(), nullptr);
}

// A device that needs newer software cannot be switched from the list. The mark goes back to the
// snapshot, the table keeps its state, and one message names the version needed. Snapshot and
// table are made to disagree on purpose, so the test can tell which of them each result comes
// from.
TEST_F(PannelloCalibrazione, NewerSoftwareNeededRestoresTheSnapshotMarkWithTheMessage) {
    Diagnostica* p = Pagina({{482, 16}});
    ASSERT_NE(p, nullptr);
    // Version 5 is below the 7 both devices ask for, so each tick meets the refusal.
    VersioneCentralinaPagina = 5;
    C("P1230").VerSW_Min = 7;  // on in the snapshot, switched off in the table
    C("P1230").StatoAbilitazione = 0;
    C("P1105").VerSW_Min = 7;  // off in the snapshot, switched on in the table
    C("P1105").StatoAbilitazione = 1;
    p->Calibrazione.Click();
    QString messaggio = Dsr("SEGNALAZIONE1.5");
    ASSERT_TRUE(messaggio.contains("XX"));
    // Only the first XX is replaced, by the minimum version in three digits: 7 becomes 007.
    messaggio.replace(messaggio.indexOf("XX"), 2, "007");
    // Each tuple holds the code, the tick given, the mark expected and the table state expected.
    // P1230 ends marked with state 0, and P1105 unmarked with state 1: neither state follows its
    // mark.
    for (auto [codice, tick, marca, stato] : {std::tuple{"P1230", true, true, 0}, {"P1105", false, false, 1}}) {
        // Emptied for each device, so the comparison below proves exactly one message per refused
        // tick.
        domande.clear();
        Spunto(p, codice, tick);
        EXPECT_EQ(Spuntato(p, codice), marca) << codice;
        EXPECT_EQ(C(codice).StatoAbilitazione, stato) << codice;
        EXPECT_EQ(domande, QStringList{messaggio}) << codice;
    }
}

TEST_F(PannelloCalibrazione, SoftwareOlderThanEveryCodeLeavesOnlySwitchingAllOff) {
    Diagnostica* p = Pagina({{482, 16}, {481, 1}});
    ASSERT_NE(p, nullptr);
    // Version 3 is below the minimum of every listed code, so no device can be switched on. The
    // list, the defaults button and both detail buttons lock, but switching everything off stays
    // possible.
    VersioneCentralinaPagina = 3;
    p->Calibrazione.Click();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p->CalibraErrori, &p->AbilitoDisabilito[0],
                                                                     &p->Avanzate, &p->PAggiuntivi})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    ASSERT_TRUE(p->AbilitoDisabilito[1].Enabled());
    // Set behind the list's back after the panel opened: all off has to work from the table, not
    // from the marks, or this state would survive.
    C("P1608").StatoAbilitazione = 1;
    TabellaCodiciDiagnosi[17].StatoAbilitazione = 1;  // listed or not
    p->AbilitoDisabilito[1].Click();
    for (const RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi) EXPECT_EQ(c.StatoAbilitazione, 0) << c.Codice.toStdString();
    EXPECT_EQ(p->CalibraErrori.SelCount(), 0);
    // Clearing the marks must not leave the list enabled when it was locked before the click.
    EXPECT_FALSE(p->CalibraErrori.Enabled());
    EXPECT_TRUE(domande.isEmpty());
}

// Runs one device through the tick rules. A fixed device can be cleared, but ticked only if the
// snapshot had it on. A free device can always be ticked, and its defaults are loaded only when it
// was off in the snapshot and the edition is not NRK. One record is reused, so the loop sets every
// field the rules read before each case.
TEST_F(PannelloCalibrazione, TickingFollowsModificabileAndTheSnapshot) {
    Diagnostica* p = Pannello();
    ASSERT_NE(p, nullptr);
    RecordCodiceDiagnosi& c = C("P1230");
    ASSERT_GE(Riga(p, "P1230"), 0);
    // 42 stands for a value the installer typed. Were it also the default, loading the defaults
    // and keeping the value would look the same.
    ASSERT_NE(c.N1().ValoreDefault, 42);
    struct Caso {
        const char* nome;
        bool modificabile;
        uint8_t istantanea;
        bool nrk;
        bool prima, dopo;    // the row's mark before, and as the installer sets it
        uint8_t stato;       // StatoAbilitazione after
        bool marca;          // the mark after
        bool predefiniti;    // the defaults loaded
    };
    const Caso casi[] = {
        {"fixed, on in the snapshot, cleared", false, 1, false, true, false, 0, false, false},
        {"fixed, on in the snapshot, ticked again", false, 1, false, false, true, 1, true, false},
        {"fixed, off in the snapshot, ticked", false, 0, false, false, true, 0, false, false},
        {"free, off in the snapshot, ticked", true, 0, false, false, true, 1, true, true},
        {"free, off in the snapshot, ticked, NRK", true, 0, true, false, true, 1, true, false},
        {"free, on in the snapshot, ticked again", true, 1, false, false, true, 1, true, false},
        {"free, off in the snapshot, cleared", true, 0, false, true, false, 0, false, false},
    };
    const int32_t r = Riga(p, "P1230");
    for (const Caso& k : casi) {
        c.Modificabile = k.modificabile;
        c.StatoAbilitazioneIniziale = k.istantanea;
        // Table state and row mark start equal, as they would after an earlier accepted tick.
        c.StatoAbilitazione = k.prima;
        FlagEdizione.EdizioneNRK = k.nrk;
        c.N1().Testo = TestoParametroCodice(42);
        // The buzzer starts opposite to its default, so loading the defaults always flips it and
        // leaving it alone never does.
        c.StatoBuzzer = c.Buzzer ? 0 : 1;
        // The starting mark is set with the list disabled so that the tick rules do not run for
        // it. Otherwise the last case, a free device off in the snapshot and marked, would load
        // the defaults before the clearing under test and lose its 42.
        p->CalibraErrori.SetEnabled(false);
        p->CalibraErrori.SetSelected(r, k.prima);
        p->CalibraErrori.SetEnabled(true);
        // This is the change under test: with the list enabled, the rules may accept the mark or
        // take it back.
        p->CalibraErrori.SetSelected(r, k.dopo);
        EXPECT_EQ(c.StatoAbilitazione, k.stato) << k.nome;
        EXPECT_EQ(p->CalibraErrori.Selected(r), k.marca) << k.nome;
        EXPECT_EQ(c.N1().Testo, TestoParametroCodice(k.predefiniti ? c.N1().ValoreDefault : 42)) << k.nome;
        // Covers both defaults in one expression. With Buzzer true the start was 0, so 1 is
        // expected only after loading; with Buzzer false the start was 1, so 1 is expected only
        // when nothing was loaded.
        EXPECT_EQ(c.StatoBuzzer, k.predefiniti == c.Buzzer ? 1 : 0) << k.nome;
    }
    EXPECT_TRUE(domande.isEmpty());
}

// Button 0 loads the defaults over devices and additional parameters, button 1 switches every
// device off and leaves the values alone. Neither may touch the working image, which is compared
// once at the end for both.
TEST_F(PannelloCalibrazione, DefaultsAndAllOffChangeOnlyTheTables) {
    Diagnostica* p = Pannello({{482, 16}});
    ASSERT_NE(p, nullptr);
    const QByteArray prima = Mappa();
    const int assente = PrimoAssente();
    ASSERT_GE(assente, 0);
    // An entry the list does not show is switched on, to see that the defaults switch it off too.
    TabellaCodiciDiagnosi[size_t(assente)].StatoAbilitazione = 1;
    RecordCodiceDiagnosi& spento = C("P1150");  // off by default: off, but its values become the defaults
    ASSERT_GE(Riga(p, "P1150"), 0);
    spento.AbilitatoDefault = false;
    spento.StatoAbilitazione = 1;
    spento.N1().Testo = TestoParametroCodice(42);
    RecordCodiceDiagnosi& vecchio = C("P1263");  // needs newer software: off, values kept
    ASSERT_GE(Riga(p, "P1263"), 0);
    vecchio.VerSW_Min = 99;
    vecchio.StatoAbilitazione = 1;
    vecchio.N1().Testo = TestoParametroCodice(42);
    C("P1230").AbilitatoDefault = true;
    C("P1230").Q1().Testo = TestoParametroCodice(1);
    // Additional parameters keep separate limits and defaults per plant type; f picks the column
    // for the current one.
    const size_t f = size_t(CalcoloCodiceImpianto(TipoImpianto.Valore));
    // Searches for the first enabled parameter whose default is not 0. It is set to 0 below, so a
    // default of 0 could not show that anything was loaded. Numbering starts at 1, which leaves 0
    // free to mean none found.
    int aggiuntivo = 0;
    for (int n = 1; n <= kParametriAggiuntivi && !aggiuntivo; ++n)
        if (A(n).Abilitato && A(n).ValoreDefault[f] != 0) aggiuntivo = n;
    ASSERT_GT(aggiuntivo, 0);
    A(aggiuntivo).Valore = 0;
    // Rewriting the marks walks over the rows; the installer's current row must still be row 2
    // after either button.
    p->CalibraErrori.SetListIndex(2);

    p->AbilitoDisabilito[0].Click();
    EXPECT_EQ(TabellaCodiciDiagnosi[size_t(assente)].StatoAbilitazione, 0);
    EXPECT_EQ(spento.StatoAbilitazione, 0);
    EXPECT_EQ(spento.N1().Testo, TestoParametroCodice(spento.N1().ValoreDefault));
    EXPECT_EQ(vecchio.StatoAbilitazione, 0);
    EXPECT_EQ(vecchio.N1().Testo, TestoParametroCodice(42));
    EXPECT_EQ(C("P1230").StatoAbilitazione, 1);
    EXPECT_EQ(C("P1230").Q1().Testo, TestoParametroCodice(C("P1230").Q1().ValoreDefault));
    EXPECT_EQ(C("P1230").StatoBuzzer, C("P1230").Buzzer ? 1 : 0);
    EXPECT_EQ(A(aggiuntivo).Valore, A(aggiuntivo).ValoreDefault[f]);
    for (int32_t r = 0; r < p->CalibraErrori.ListCount(); ++r) {
        // The first five characters of a row are the device code, as in P1230, so each mark is
        // compared with the table entry it belongs to.
        const RecordCodiceDiagnosi& c = C(p->CalibraErrori.List(r).left(5).toLatin1().constData());
        EXPECT_EQ(p->CalibraErrori.Selected(r), c.StatoAbilitazione == 1) << r;
    }
    EXPECT_EQ(p->CalibraErrori.ListIndex(), 2);
    EXPECT_TRUE(p->CalibraErrori.Enabled());
    EXPECT_TRUE(domande.isEmpty());  // the refused device asked nothing

    // Moved off the defaults again, so the checks after all off can tell values left alone from
    // values reloaded.
    C("P1230").Q1().Testo = TestoParametroCodice(1);
    A(aggiuntivo).Valore = 0;
    p->AbilitoDisabilito[1].Click();
    for (const RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi) EXPECT_EQ(c.StatoAbilitazione, 0);
    EXPECT_EQ(p->CalibraErrori.SelCount(), 0);
    EXPECT_EQ(C("P1230").Q1().Testo, TestoParametroCodice(1));
    EXPECT_EQ(A(aggiuntivo).Valore, 0);
    EXPECT_EQ(p->CalibraErrori.ListIndex(), 2);
    EXPECT_EQ(Mappa(), prima);
}

// Calls ControlloDati directly, without OK, to pin down what counts as valid. Each case starts
// from one device that passes, then changes one thing. The result must be right, and so must the
// detail text, which is filled only when an additional parameter is at fault.
TEST_F(PannelloCalibrazione, TheLimitCheckTestsSwitchedOnDevicesInItsOrder) {
    Diagnostica* p = Pannello();
    ASSERT_NE(p, nullptr);
    const size_t f = size_t(CalcoloCodiceImpianto(TipoImpianto.Valore));
    const int n = 21;  // an additional parameter in the device's list
    auto base = [&](RecordCodiceDiagnosi& c) {
        c.Presente = true;
        c.StatoAbilitazione = 0;
        // Each row is minimum, maximum and value. The values keep both order rules with room to
        // spare: Q at 5 under N at 10, and each Min below its Max. MinFis at 30 is still within 0
        // to 100, so it can fail only against MaxFis at 20; MinConv at 300 likewise only against
        // 200.
        const double limiti[par::Numero][3] = {{0, 255, 10}, {0, 255, 5},   {0, 255, 10},   {0, 255, 5},
                                               {0, 100, 10}, {0, 100, 20},  {0, 5000, 100}, {0, 5000, 200}};
        for (int i = 0; i < par::Numero; ++i) {
            ParametroCodice& q = c.Parametri[size_t(i)];
            q.Visibile = true;
            q.ValoreMin = limiti[i][0];
            q.ValoreMax = limiti[i][1];
            q.Testo = TestoParametroCodice(limiti[i][2]);
        }
        // The slots with -1 and 0 are empty and have to be skipped, so parameter 21 in the third
        // slot is still reached.
        c.P_Agg = {-1, 0, n, -1, -1};
    };
    auto testo = [](ParametroCodice& q, const char* t) { q.Testo = QString(t).rightJustified(8); };
    struct Caso {
        const char* nome;
        const char* codice;
        // Applied after the base values and after switching the device on, so a case can also undo
        // either of them.
        std::function<void(RecordCodiceDiagnosi&)> cambio;
        bool esito;
        bool dettaglio = false;
    };
    // Limits are inclusive: 255 passes and 256 fails, and Q1 may equal N1 at 10 but not reach 11.
    // Equal limits mean no range, so 300 passes against 5 and 5. A hidden value is left out both
    // of its own range and of the order rule. In the last case 50000 is inside its widened range
    // and in order, and is refused only because no ECU word can hold it.
    const std::vector<Caso> casi = {
        {"within every limit", "P1230", [](RecordCodiceDiagnosi&) {}, true},
        {"N1 on its upper limit", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.N1(), "255"); }, true},
        {"N1 above its limit", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.N1(), "256"); }, false},
        {"N2 below its limit", "P1230", [&](RecordCodiceDiagnosi& c) { c.N2().ValoreMin = 11; }, false},
        {"N1 not a number", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.N1(), "1a"); }, false},
        {"N1 with equal limits", "P1230",
         [&](RecordCodiceDiagnosi& c) { c.N1().ValoreMin = c.N1().ValoreMax = 5; testo(c.N1(), "300"); }, true},
        {"N1 not shown", "P1230", [&](RecordCodiceDiagnosi& c) { c.N1().Visibile = false; testo(c.N1(), "x"); }, true},
        {"Q1 equal to N1", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.Q1(), "10"); }, true},
        {"Q1 above N1", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.Q1(), "11"); }, false},
        {"Q2 above N2", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.Q2(), "11"); }, false},
        {"Q1 above N1 for P1601", "P1601", [&](RecordCodiceDiagnosi& c) { testo(c.Q1(), "11"); }, true},
        {"MinConv above MaxConv", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.MinConv(), "300"); }, false},
        {"MinFis above MaxFis", "P1230", [&](RecordCodiceDiagnosi& c) { testo(c.MinFis(), "30"); }, false},
        {"MinFis above an unshown MaxFis", "P1230",
         [&](RecordCodiceDiagnosi& c) { c.MaxFis().Visibile = false; testo(c.MinFis(), "30"); }, true},
        {"switched off", "P1230",
         [&](RecordCodiceDiagnosi& c) { c.StatoAbilitazione = 0; testo(c.N1(), "x"); }, true},
        {"not present", "P1230",
         [&](RecordCodiceDiagnosi& c) { c.Presente = false; testo(c.N1(), "x"); }, true},
        {"additional above its limit", "P1230",
         [&](RecordCodiceDiagnosi&) { A(n).Valore = A(n).ValoreMax[f] + 1; }, false, true},
        {"additional on its limit", "P1230", [&](RecordCodiceDiagnosi&) { A(n).Valore = A(n).ValoreMin[f]; }, true},
        {"additional not enabled", "P1230",
         [&](RecordCodiceDiagnosi&) { A(n).Abilitato = false; A(n).Valore = A(n).ValoreMax[f] + 1; }, true},
        {"a value with no ECU word", "P1230",
         [&](RecordCodiceDiagnosi& c) { c.MinConv().ValoreMax = c.MaxConv().ValoreMax = 100000; testo(c.MinConv(), "50000"); testo(c.MaxConv(), "50000"); },
         false},
    };
    // The cases need a real range: with equal limits the maximum plus 1 would not be refused.
    ASSERT_LT(A(n).ValoreMin[f], A(n).ValoreMax[f]);
    for (const Caso& k : casi) {
        // Leaves the case's device as the only one switched on, so nothing else in the table can
        // decide the result.
        for (RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi) c.StatoAbilitazione = 0;
        // Restored each time because one case disables the parameter and others push its value
        // past the limit.
        A(n).Abilitato = true;
        A(n).Valore = A(n).ValoreMin[f];
        RecordCodiceDiagnosi& c = C(k.codice);
        base(c);
        c.StatoAbilitazione = 1;
        k.cambio(c);
        // Starts with leftover text, so an empty result proves that the check clears it, also when
        // all values pass.
        QString dettaglio = "x";
        EXPECT_EQ(p->ControlloDati(dettaglio), k.esito) << k.nome;
        EXPECT_EQ(dettaglio, k.dettaglio ? "(" + A(n).Nome.trimmed() + ")" : QString()) << k.nome;
        c.Presente = false;
    }
}

TEST_F(PannelloCalibrazione, OkWithNothingChangedAsksNothingAndReadsTheListAgain) {
    Diagnostica* p = Pannello({{482, 16}});
    ASSERT_NE(p, nullptr);
    const QByteArray prima = Mappa();
    // Drops the requests sent while opening, so the list below holds just what closing the panel
    // causes.
    ecu.clearRequests();
    p->TastoOK1.Click();
    EXPECT_TRUE(domande.isEmpty());
    EXPECT_FALSE(p->BoxCal.Visible());
    EXPECT_FALSE(p->BoxCal.Enabled());
    ASSERT_TRUE(Libera());
    // The exact sequence is compared: closing the panel without changes still reads the error list
    // from the ECU again, and sends nothing else.
    EXPECT_EQ(Richieste(), (std::vector<QByteArray>{"1800FF00", "171105"}));
    EXPECT_EQ(Mappa(), prima);
    // A save with nothing changed leaves the image as it was, byte for byte.
    ASSERT_TRUE(SalvoTarature());
    EXPECT_EQ(Mappa(), prima);
    EXPECT_FALSE(DiagnosiModificata);
    // No saved message appears, unlike after a real change.
    EXPECT_EQ(p->Segnalazione1.Caption(), QString());
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p->Cancella, &p->Rileggi, &p->MemErrori,
                                                                     &p->Calibrazione, &p->MappaErrori, &p->Esci,
                                                                     &p->cmdBloccoDiagnosi})
        EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
    // Of the eight controls locked when the panel opened, this is the one not given back here.
    EXPECT_FALSE(p->cmdExportCSV.Enabled());
}

TEST_F(PannelloCalibrazione, SwitchingP1230OffSavesOnlyItsBitAndLeavingOpensTheSavePage) {
    // 16 is P1230's bit and 2 that of entry 17, so the word starts at 18. Clearing the first must
    // leave 2, which shows that the save keeps the bit of a device the installer cannot see.
    Diagnostica* p = Pannello({{482, 16 | 2}});  // P1230 and entry 17, not listed
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(TabellaCodiciDiagnosi[17].Presente);
    const QByteArray prima = Mappa();
    Spunto(p, "P1230", false);
    p->TastoOK1.Click();
    EXPECT_EQ(domande, QStringList{Testo("SEGNALAZIONI", "SEGNALAZIONE_55")});
    // Cambiati lists the words that differ from the copy, so this also proves that no other word
    // was written.
    EXPECT_EQ(Cambiati(prima), (std::map<int, QString>{{482, "000002"}}));
    EXPECT_TRUE(DiagnosiModificata);
    // After a save the value as read follows the saved one; a later No then goes back to the saved
    // state, not to the one before it.
    EXPECT_EQ(C("P1230").StatoAbilitazioneLetto, 0);
    EXPECT_FALSE(p->BoxCal.Visible());
    EXPECT_EQ(p->Segnalazione1.Caption(), Dsr("SEGNALAZIONE1.4"));
    ASSERT_TRUE(Libera());
    EXPECT_FALSE(p->cmdBloccoDiagnosi.Enabled());  // the diagnosis changed
    p->Esci.Click();
    Giro();
    EXPECT_EQ(PaginaDiagnosi(), nullptr);
    auto* salva = dynamic_cast<SalvaCDX*>(forms::FindForm(QString::fromLatin1(kFinestraSalvaCDX)));
    // The cast gives null both when no such form is open and when it is of another type, so the
    // captions are read only after this check.
    ASSERT_NE(salva, nullptr);
    EXPECT_EQ(salva->LabMenu.Caption(), "2");
    EXPECT_EQ(salva->OpzMenu.Caption(), "3");
}

// Takes the same edits through the three answers that do not save, in turn. Each step relies on
// the state the one before left, so their order matters, and domande grows from 1 to 3 because it
// is never emptied.
TEST_F(PannelloCalibrazione, CancelKeepsThePanelClosingTheBoxKeepsTheEditsNoGivesBackTheValuesAsRead) {
    Diagnostica* p = Pannello({{482, 16}});
    ASSERT_NE(p, nullptr);
    const QByteArray prima = Mappa();
    const int assente = PrimoAssente();
    ASSERT_GE(assente, 0);
    // This unlisted entry reads as on, while all off sets its current state to 0. The difference
    // shows further down whether No touches entries that are not listed.
    TabellaCodiciDiagnosi[size_t(assente)].StatoAbilitazioneLetto = 1;
    int aggiuntivo = 0;
    for (int n = 1; n <= kParametriAggiuntivi && !aggiuntivo; ++n)
        if (A(n).Abilitato) aggiuntivo = n;
    ASSERT_GT(aggiuntivo, 0);
    const double letto = A(aggiuntivo).ValoreLetto;
    A(aggiuntivo).Valore = letto + 1;
    C("P1230").N1().Testo = TestoParametroCodice(7);
    p->AbilitoDisabilito[1].Click();

    risposta = forms::vbCancel;
    p->TastoOK1.Click();
    EXPECT_EQ(domande.size(), 1);
    EXPECT_TRUE(p->BoxCal.Visible());
    EXPECT_EQ(C("P1230").StatoAbilitazione, 0);
    EXPECT_EQ(A(aggiuntivo).Valore, letto + 1);

    // The box closed without an answer: the panel closes, nothing saved or given back.
    risposta = kChiusa;
    p->TastoOK1.Click();
    EXPECT_EQ(domande.size(), 2);
    EXPECT_FALSE(p->BoxCal.Visible());
    EXPECT_EQ(C("P1230").StatoAbilitazione, 0);
    EXPECT_EQ(A(aggiuntivo).Valore, letto + 1);
    EXPECT_EQ(Mappa(), prima);
    ASSERT_TRUE(Libera());
    // Opening the panel again fills the marks from the table, so the unsaved edit is still there:
    // P1230 stays unmarked.
    p->Calibrazione.Click();
    EXPECT_FALSE(Spuntato(p, "P1230"));

    risposta = forms::vbNo;
    p->TastoOK1.Click();
    EXPECT_EQ(domande.size(), 3);
    EXPECT_FALSE(p->BoxCal.Visible());
    // No restores from the values as read: the state goes back to 1, and the typed 7 is dropped
    // for the text read from the ECU.
    EXPECT_EQ(C("P1230").StatoAbilitazione, 1);
    EXPECT_EQ(C("P1230").N1().Testo, C("P1230").N1().TestoLetto);
    EXPECT_EQ(TabellaCodiciDiagnosi[size_t(assente)].StatoAbilitazione, 0);  // not listed: kept
    EXPECT_EQ(A(aggiuntivo).Valore, letto);
    EXPECT_EQ(Mappa(), prima);
    EXPECT_FALSE(DiagnosiModificata);
}

TEST_F(PannelloCalibrazione, YesWithAValueOutOfRangeSavesNothingAndSaysWhich) {
    Diagnostica* p = Pannello({{482, 16}});
    ASSERT_NE(p, nullptr);
    const QByteArray prima = Mappa();
    const size_t f = size_t(CalcoloCodiceImpianto(TipoImpianto.Valore));
    const int n = 21;
    ASSERT_TRUE(A(n).Abilitato);
    // Equal limits would switch the range check off, and the value above the maximum would pass.
    ASSERT_NE(A(n).ValoreMin[f], A(n).ValoreMax[f]);
    // The check reaches an additional parameter through the slots of a switched-on device, so
    // P1230 is made to refer to number 21.
    C("P1230").P_Agg = {n, -1, -1, -1, -1};
    // One above the maximum; the refusal must name this parameter.
    A(n).Valore = A(n).ValoreMax[f] + 1;
    p->TastoOK1.Click();
    EXPECT_EQ(domande.size(), 1);
    EXPECT_TRUE(p->BoxCal.Visible());
    EXPECT_EQ(p->Segnalazione.Caption(), Dsr("SEGNALAZIONE1.0") + " (" + A(n).Nome.trimmed() + ")");
    EXPECT_EQ(Mappa(), prima);
    EXPECT_FALSE(DiagnosiModificata);
    // A device value out of range names nothing.
    A(n).Valore = A(n).ValoreMax[f];
    C("P1230").N1().Testo = TestoParametroCodice(C("P1230").N1().ValoreMax + 1);
    ASSERT_TRUE(C("P1230").N1().Visibile);
    p->TastoOK1.Click();
    // The space before the detail is added even when the detail is empty, hence the trailing
    // blank.
    EXPECT_EQ(p->Segnalazione.Caption(), Dsr("SEGNALAZIONE1.0") + " ");
    EXPECT_EQ(Mappa(), prima);
    // Put right, the save goes through.
    C("P1230").N1().Testo = C("P1230").N1().TestoLetto;
    p->TastoOK1.Click();
    EXPECT_FALSE(p->BoxCal.Visible());
    // Additional parameters lie one word each from 897 on, so number 21 is word 917. Its value,
    // now the maximum, is the change that gets saved.
    EXPECT_EQ(Cambiati(prima).count(897 + n - 1), 1u);
}

// A value can pass the limit check, which skips devices switched off, and still be refused by the
// save. The save must then leave everything as it was, including the bit of P1230 that could have
// been written.
TEST_F(PannelloCalibrazione, ASaveThatFailsSaysSoAndKeepsThePanelOpen) {
    Diagnostica* p = Pannello({{482, 16}});
    ASSERT_NE(p, nullptr);
    const QByteArray prima = Mappa();
    // Switched off, so not checked; its MinConv has no ECU word: the save refuses it.
    Spunto(p, "P1230", false);
    C("P1230").MinConv().Testo = TestoParametroCodice(50000);
    p->TastoOK1.Click();
    EXPECT_EQ(domande.size(), 1);
    EXPECT_TRUE(p->BoxCal.Visible());
    EXPECT_EQ(p->Segnalazione.Caption(), Dsr("ERRORESALVATAGGIO"));
    EXPECT_EQ(Mappa(), prima);
    EXPECT_FALSE(DiagnosiModificata);
    // Still the state as read, so answering No later can switch P1230 on again.
    EXPECT_EQ(C("P1230").StatoAbilitazioneLetto, 1);
}

}  // namespace
}  // namespace cadrix::test
