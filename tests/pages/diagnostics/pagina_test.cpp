// The diagnostics page against the test ECU: the reads at load, a selected
// row's freeze frame, clearing, "Bloc Diag", the report, the CSV export and
// the way out.
#include "BancoDiagnostica.h"

#include "base/Colori.h"
#include "link/Stato.h"
#include "pages/diagnostics/Stato.h"
#include "diagnostics/Diagnosi.h"
#include "pages/programming/Registrazione.h"
#include "shell/Finestre.h"
#include "shell/Stato.h"
#include "diagnostics/ElencoErrori.h"
#include "platform/forms/Keys.h"
#include "platform/system/Paths.h"
#include "platform/system/Testo1252.h"

#include <algorithm>

namespace cadrix::test {
namespace {

// Runs the diagnostics page against the bench ECU and checks each step from both ends, the
// requests the ECU got and what the page then shows. Centralina starts an ECU with a chosen fault
// list, Apro opens the page, and Libera lets the pending exchanges finish before the lists are
// compared. Calling ecu.clearRequests() between steps leaves only the frames of the step under
// test. TesterPresent polls are counted apart by Polls(), so the exact lists here name none.
class PaginaDiagnostica : public BancoDiagnostica {};

using R = std::vector<QByteArray>;

TEST_F(PaginaDiagnostica, LoadReadsTheBlockAndTheListThenTheFirstFaultThenPolls) {
    // The second values differ so that the state cells checked below come out in three colours:
    // 0x20 yellow, 0x70 white, 0x60 red.
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20), Guasto(0x1230, 0x70), Guasto(0xD20A, 0x60)}));
    Diagnostica* p = Apro();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Diagnostica);
    // Checked before Libera(), while the list is still being read: clearing opens only once there
    // is a list with faults in it.
    EXPECT_FALSE(p->Cancella.Enabled());
    // No diagnostic database here: no code table, the panels shut, the list read all the same.
    EXPECT_FALSE(TabellaCodiciPronta);
    EXPECT_EQ(p->Segnalazione1.Caption(), Dsr("SEGNALAZIONE1.3"));
    EXPECT_FALSE(p->Calibrazione.Enabled());
    ASSERT_TRUE(Libera());
    // 17 is followed by the two bytes of the fault, so 0x1105 gives 171105. Only the first row is
    // asked at load; the other faults wait until their row is selected.
    EXPECT_EQ(Richieste(), (R{"21C5", "1800FF00", "171105"}));
    // The heading is row 0, so three faults make four rows.
    ASSERT_EQ(p->MappaErrori.Rows(), 4);
    EXPECT_EQ(p->MappaErrori.TextMatrix(1, 0), "P1105");
    EXPECT_EQ(p->MappaErrori.TextMatrix(2, 0), "P1230");
    // The top two bits choose the letter and the next two the first digit. 0xD20A starts with
    // 1101: 11 is U, 01 is 1, and 20A follows as it stands. 0x1105 starts with 0001, hence P1.
    EXPECT_EQ(p->MappaErrori.TextMatrix(3, 0), "U120A");
    EXPECT_EQ(p->NErrori.Caption(), "3");
    EXPECT_TRUE(p->ContestoAss.Text().startsWith("- P1105 -\r\n"));
    EXPECT_TRUE(p->GuidaDiagnosi.Text().startsWith("- P1105 -\r\n"));
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->Cancella.Enabled());
    EXPECT_TRUE(p->MemErrori.Enabled());
    EXPECT_TRUE(p->MappaErrori.HasFocus());
    // The state cells' colours: yellow, white, red.
    for (auto [riga, colore] : {std::pair{1, kGiallo}, {2, 0xFFFFFF}, {3, kRosso}})
        EXPECT_EQ(p->MappaErrori.CellBackColorAt(riga, 3), colore) << riga;
    // TesterPresent every 300 ms once nothing is pending.
    const int n = Polls();
    // Counted from n, because polls may already have gone out before this point; two more show
    // that the timer repeats.
    ASSERT_TRUE(Scorro([&] { return Polls() >= n + 2; }));
    EXPECT_EQ(m().InvioMessaggio.Interval(), 300);
}

TEST_F(PaginaDiagnostica, ASelectedRowAsksItsFaultAndShowsIt) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20), Guasto(0x1230, 0x70)}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    ecu.clearRequests();
    // Setting the row from code is enough to send the request; no click or focus change is needed.
    p->MappaErrori.SetRow(2);
    ASSERT_TRUE(Libera());
    EXPECT_EQ(Richieste(), (R{"171230"}));
    EXPECT_TRUE(p->ContestoAss.Text().startsWith("- P1230 -\r\n"));
    EXPECT_TRUE(p->GuidaDiagnosi.Text().startsWith("- P1230 -\r\n"));
    // The heading row asks nothing and empties the boxes.
    ecu.clearRequests();
    p->MappaErrori.SetRow(0);
    EXPECT_TRUE(p->ContestoAss.Text().isEmpty());
    EXPECT_TRUE(p->GuidaDiagnosi.Text().isEmpty());
    // While the grid is disabled nothing happens at all.
    p->MappaErrori.SetEnabled(false);
    p->MappaErrori.SetRow(1);
    p->MappaErrori.SetEnabled(true);
    ASSERT_TRUE(Libera());
    // Nothing has been cleared since the heading row was chosen, so the empty list covers both
    // that row and the move made while the grid was disabled. Enabling the grid again does not
    // replay the missed move.
    EXPECT_EQ(Richieste(), R{});
    // Focus given back to the grid asks nothing more.
    p->MappaErrori.SetFocus();
    p->MappaErrori.SetFocus();
    ASSERT_TRUE(Libera());
    // One request is tolerated for the two calls together; the check fails if each of them sends
    // its own.
    EXPECT_LE(Richieste().size(), 1u);
}

TEST_F(PaginaDiagnostica, ClearAsksFirstAndSendsOnlyOnYes) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20)}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    ecu.clearRequests();
    // The answer has to be in place before the click, which raises the question.
    risposta = forms::vbNo;
    p->Cancella.Click();
    ASSERT_TRUE(Libera());
    EXPECT_EQ(Richieste(), R{});
    ASSERT_EQ(domande.size(), 1);
    EXPECT_EQ(domande[0], Testo("SEGNALAZIONI", "SEGNALAZIONE_60"));
    risposta = forms::vbYes;
    p->Cancella.Click();
    ASSERT_TRUE(Libera());
    EXPECT_EQ(Richieste(), (R{"14FF00"}));
    // The ECU's own counter shows that the clear was carried out, not just that its frame arrived.
    EXPECT_EQ(diagnosi->clears, 1);
    EXPECT_EQ(p->MappaErrori.Rows(), 1);
    // After a clear the count is blank. It reads "0" only when a list was read and came back
    // empty, as in the Esc test.
    EXPECT_EQ(p->NErrori.Caption(), "");
    EXPECT_FALSE(p->Cancella.Enabled());
    EXPECT_TRUE(p->Enabled());
    // With the link down: no question, nothing sent.
    domande.clear();
    CollegamentoAttivo = false;
    p->Cancella.Click();
    EXPECT_TRUE(domande.isEmpty());
}

TEST_F(PaginaDiagnostica, BlocDiagReadsTakesAccessClearsAndShowsTheIndicator) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20)}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    ASSERT_TRUE(p->cmdBloccoDiagnosi.Enabled());
    ecu.clearRequests();
    p->cmdBloccoDiagnosi.Click();
    // Waits on the flag set at the end of the chain, with a longer bound, because the list read,
    // the two access steps and the clear follow one another.
    ASSERT_TRUE(Scorro([] { return ErroriCancellati; }, 2000));
    const R r = Richieste();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], "1800FF00");
    EXPECT_EQ(r[1], "2701");
    // The key in the 2702 frame answers the seed the ECU has just given, so only the start of the
    // frame can be compared.
    EXPECT_TRUE(r[2].startsWith("2702"));
    EXPECT_EQ(r[3], "14FF00");
    EXPECT_TRUE(accesso->granted);
    // Unlike Cancella, this button clears without asking.
    EXPECT_TRUE(domande.isEmpty());
    EXPECT_FALSE(p->cmdBloccoDiagnosi.Enabled());
    EXPECT_EQ(p->MappaErrori.Rows(), 1);
    EXPECT_EQ(m().SegnalazioneDiagnosi.Caption(), Testo("MDISEQF", "SEGNALAZIONEDIAGNOSI.3"));
    EXPECT_EQ(m().SegnalazioneDiagnosi.BackColor(), forms::vbYellow);
    EXPECT_TRUE(p->Enabled());
}

TEST_F(PaginaDiagnostica, BlocDiagRefusedFreesThePage) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20)}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    // Refuses service 0x27 with code 0x22. The chain then stops at the access step, after the list
    // read and before the clear.
    ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x27));
    p->cmdBloccoDiagnosi.Click();
    // ErroriCancellati never turns true on this path, so the wait is for an idle link: no reply
    // expected, sending allowed, no write sequence under way.
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == -1 && PossoInviare && SequenzaScrittura.Indice == -1; }, 2000));
    EXPECT_TRUE(p->Enabled());
    EXPECT_FALSE(ErroriCancellati);
    EXPECT_EQ(diagnosi->clears, 0);
    EXPECT_EQ(domande, QStringList{Testo("SEGNALAZIONI", "SEGNALAZIONE_95")});
}

TEST_F(PaginaDiagnostica, ALostReplyRelinksAndReadsAgain) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20)}));
    // The silence swallows a single request: the same read is answered after the new link, which
    // is why two of them are counted at the end.
    ecu.addFault(ecusim::FaultRule::Silent(0x18));
    Diagnostica* p = Apro();
    // Index 1 is the step after 21C5, so the sequence is now standing on the unanswered list
    // request.
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == 700 && SequenzaLettura.Indice == 1; }, 400));
    ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled(); }));
    EXPECT_TRUE(TimeOut());
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->Esci.Enabled());
    // Exit is open after the time-out but clearing is not, since no list has been read yet.
    EXPECT_FALSE(p->Cancella.Enabled());
    ASSERT_TRUE(Libera());
    EXPECT_EQ(p->MappaErrori.Rows(), 2);
    const R r = Richieste();
    EXPECT_EQ(std::count(r.begin(), r.end(), "1800FF00"), 2);
}

TEST_F(PaginaDiagnostica, ReportHeaderThenABlockPerFault) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20), Guasto(0x1230, 0x70)}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    ecu.clearRequests();
    p->MemErrori.Click();
    ASSERT_TRUE(Libera());
    // The report reads the list afresh and then asks every fault in list order, where the load
    // asks only the first.
    EXPECT_EQ(Richieste(), (R{"1800FF00", "171105", "171230"}));
    const QString rapporto = system::ResolvePath(PercorsoRapportoDiagnosi());
    QFile f(rapporto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString testo = system::FromWindows1252(f.readAll());
    const QStringList righe = testo.split("\r\n");
    const QStringList testa = IntestazioneRapporto(2);
    EXPECT_EQ(righe.mid(0, testa.size()), testa);
    // QString::count also counts overlapping matches, so a line of 81 dashes would count twice.
    // One line of exactly 80 for each fault gives 2.
    EXPECT_EQ(testo.count(QString(80, '-')), 2);
    EXPECT_TRUE(testo.contains("\r\nP1105 - "));
    EXPECT_TRUE(testo.contains("\r\nP1230 - "));
    EXPECT_EQ(p->Segnalazione1.Caption(), Dsr("SEGNALAZIONE1.6").trimmed() + " " + PercorsoRapportoDiagnosi());

    // No faults: the header and " = 0" only.
    diagnosi->faults.clear();
    // The grid still shows the two old faults; the report follows the new read, not the rows.
    p->MemErrori.Click();
    ASSERT_TRUE(Libera());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray atteso;
    for (const QString& l : IntestazioneRapporto(0)) atteso += system::ToWindows1252(l) + "\r\n";
    // Comparing the whole file shows that the second report replaced the first instead of being
    // added to it.
    EXPECT_EQ(f.readAll(), atteso);
    EXPECT_TRUE(atteso.endsWith(" = 0\r\n"));
}

TEST_F(PaginaDiagnostica, AReportThatCannotBeWrittenEndsTheReadWithoutIt) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20)}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    // DIR_ERRORI is a file: nothing can go in it.
    QDir(CartellaApplicazione).mkpath("ARCHIVI");
    QFile d(CartellaApplicazione + "/ARCHIVI/DIR_ERRORI");
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("occupato");
    d.close();
    ecu.clearRequests();
    p->MemErrori.Click();
    ASSERT_TRUE(Libera());
    // The same requests as for a good report on one fault: the failed write does not cut the
    // reading short.
    EXPECT_EQ(Richieste(), (R{"1800FF00", "171105"}));
    EXPECT_FALSE(RapportoDiagnosiAttivo);
    EXPECT_EQ(p->Segnalazione1.Caption(), Dsr("ERRORESALVATAGGIO"));
    EXPECT_TRUE(p->Enabled());
    // No time-out may be left running, or it would fire with no request pending.
    EXPECT_FALSE(m().TimeOutReq.Enabled());
}

TEST_F(PaginaDiagnostica, CsvExportAppendsOneLinePerPressInTheNRKEditionOnly) {
    ASSERT_TRUE(Centralina("VLA", {Guasto(0x1105, 0x20)}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    EXPECT_FALSE(p->cmdExportCSV.Visible());
    // Set after the page has loaded, and the export still follows the flag when the button is
    // pressed from code.
    FlagEdizione.EdizioneNRK = true;
    p->cmdExportCSV.Click();
    p->cmdExportCSV.Click();
    QFile f(system::ResolvePath(PercorsoCSVDiagnosi()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray riga = system::ToWindows1252(RigaCSVDiagnosi("1", {"P1105"})) + "\r\n";
    // Two identical lines and nothing else: each press appends, and no heading line is written.
    EXPECT_EQ(f.readAll(), riga + riga);
    EXPECT_EQ(p->Segnalazione1.Caption(), Dsr("SEGNALAZIONE1.6").trimmed() + " " + PercorsoCSVDiagnosi());
}

TEST_F(PaginaDiagnostica, EscLeavesToTheMenuAndToTheSavePageWhenTheDiagnosisChanged) {
    ASSERT_TRUE(Centralina("VLA", {}));
    Diagnostica* p = Apro();
    ASSERT_TRUE(Libera());
    EXPECT_EQ(p->MappaErrori.Rows(), 1);
    EXPECT_EQ(p->NErrori.Caption(), "0");
    // Esc with Esci disabled does nothing.
    p->Esci.SetEnabled(false);
    // Esc takes the same way out as the Esci button, so it is dead while that button is disabled.
    forms::PressKey(*p, forms::vbKeyEscape);
    EXPECT_NE(PaginaDiagnosi(), nullptr);
    p->Esci.SetEnabled(true);
    DiagnosiModificata = true;
    forms::PressKey(*p, forms::vbKeyEscape);
    // The page closes in a later turn of the loop, so it is looked up only after this one.
    Giro();
    EXPECT_EQ(PaginaDiagnosi(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::SalvaCDX);
    forms::Form* salva = forms::FindForm(QString::fromLatin1(kFinestraSalvaCDX));
    ASSERT_NE(salva, nullptr);
}

}  // namespace
}  // namespace cadrix::test
