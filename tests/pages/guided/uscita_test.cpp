// The installation page's exit: the guided forward exit and its writes, the
// refusals that write nothing, and the writes that fail.
#include "support/app/BancoPaginaImpianto.h"

#include "pages/guided/CambiamentiImpianto.h"

#include "base/Stato.h"
#include "pages/guided/ElenchiImpianto.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "link/Gestori.h"
#include "link/Scheduler.h"
#include "pages/guided/Registrazione.h"
#include "shell/Finestre.h"
#include "shell/PassiGuidati.h"
#include "shell/Stato.h"

namespace cadrix::test {
namespace {

// Fixture for the exit tests. Its openers hand back a page whose reads have finished and whose
// recorded requests are wiped, so what Scritture() lists afterwards comes from the exit under test
// and not from opening the page.
class UscitaImpianto : public BancoPaginaImpianto {
protected:
    // Gives nullptr when the ECU, the page or its reads fail, so callers must assert on the result
    // before using it. The questions are cleared too, which lets a test count the ones its own
    // exit raises.
    T_Impianto* Letta(const char* famiglia = "VLA") {
        if (!Centralina(famiglia)) return nullptr;
        T_Impianto* p = Apro();
        if (!p || !LettureFinite()) return nullptr;
        ecu.clearRequests();
        domande.clear();
        return p;
    }
    // The page read as step 1 of 6 of a guided session going forward.
    T_Impianto* GuidataAlPasso1() {
        // The guided globals are set before Apro(), because the page must find them in place when
        // it opens. As in Letta(), a failed step gives nullptr.
        if (!Centralina("VLA")) return nullptr;
        ModoGuidato = true;
        DirezioneGuidata = false;
        PassoGuidato = 1;
        NumeroPassiGuidati = 6;
        T_Impianto* p = Apro();
        if (!p || !LettureFinite()) return nullptr;
        ecu.clearRequests();
        return p;
    }
    // A change the menu exit asks about (the engine unchanged).
    static void Cambio(T_Impianto& p) {
        // The new index always differs from the present one: 1 becomes 0, and 0 or an empty choice
        // (-1) becomes 1. A fixed index could equal the value already read, and then the exit
        // would have no change to ask about.
        p.SegnaleLambda1.SetEnabled(true);
        p.SegnaleLambda1.SetListIndex(p.SegnaleLambda1.ListIndex() == 1 ? 0 : 1);
    }
    // The condition is never true, so the wait runs to its limit of 20. That leaves time for a
    // late write to show up; looking at the list straight after the click could pass too early.
    bool NienteScritto() {
        Scorro([] { return false; }, 20);
        return Scritture().empty();
    }
    // Record n of the working image.
    QByteArray Record(int n) { return Immagine().mid(8 * (n - 1), 6); }
};

TEST_F(UscitaImpianto, TheGuidedForwardExitWritesThreeBlocksThenTheNextStepOpens) {
    T_Impianto* p = GuidataAlPasso1();
    ASSERT_NE(p, nullptr);
    p->AvantiTar.Click();
    // The page closing is the sign that the whole exit is over. If it stays open, the failure
    // prints the page's own message, which tells what held it back.
    ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() == nullptr; }, 600)) << p->Segnalazione.Caption().toStdString();
    // The comparison covers order as well as content, so a repeated, missing or swapped block
    // fails here.
    EXPECT_EQ(Scritture(), (std::vector<QByteArray>{"3BB4", "3BC5", "3BC6"}));
    EXPECT_EQ(PassoGuidato, 2);
    // The page code must match the third entry (index 2) of the list for step 2, so the step
    // number and the page to open have moved on together.
    EXPECT_EQ(CodicePaginaPasso, ElencoPassiGuidati(2)[2]);
    // These three records lie at offsets 3840, 3848 and 3856 of the working image, and each must
    // hold six '0' characters, not zero bytes.
    for (int n : {481, 482, 483}) EXPECT_EQ(Record(n), "000000") << n;
}

// Next with the displacement empty or out of range says which field it is
// and the range it takes; a value in range takes the text away.
TEST_F(UscitaImpianto, TheGuidedExitNamesAMissingDisplacementAndItsRange) {
    T_Impianto* p = GuidataAlPasso1();
    ASSERT_NE(p, nullptr);
    // The expected range is built from the parameter's own limits, so the test follows them if
    // they are changed. Only the "min...max" form of the text is fixed here.
    const RecordParametroTaratura& cil = ParametriImpianto.Cilindrata;
    QString campo = Testo(kFinestraT_Impianto, "LTARIMPIANTO.5").trimmed();
    // Drops the label's closing character, so that the message can be compared by the field name
    // alone.
    campo.chop(1);
    const QString limiti = QString::number(cil.Minimo) + QStringLiteral("...") + QString::number(cil.Massimo);
    ASSERT_FALSE(campo.trimmed().isEmpty());
    for (const char* testo : {"", "199"}) {
        SCOPED_TRACE(testo);
        p->Cilindrata.SetText(QLatin1String(testo));
        // LostFocus is called by hand after SetText, since no real focus moves in the test. The
        // last step shows that this handler is also what takes the message away once the value is
        // in range.
        p->Cilindrata.LostFocus();
        p->AvantiTar.Click();
        EXPECT_TRUE(NienteScritto());  // the page polls on meanwhile
        const QString detto = p->Segnalazione.Caption();
        EXPECT_TRUE(detto.startsWith(campo.trimmed())) << detto.toStdString();
        EXPECT_TRUE(detto.contains(limiti)) << detto.toStdString();
        EXPECT_EQ(PassoGuidato, 1);
        EXPECT_EQ(PaginaT_Impianto(), p);
    }
    p->Cilindrata.SetText(QStringLiteral("1600"));
    p->Cilindrata.LostFocus();
    EXPECT_TRUE(p->Segnalazione.Caption().isEmpty()) << p->Segnalazione.Caption().toStdString();
}

// After an Erase the ECU's blocks and memory hold 0xFFFF words: the
// displacement says not available, and the menu exit, with nothing changed,
// asks nothing, writes nothing and closes; the box left through changes nothing.
TEST_F(UscitaImpianto, AnErasedEcuShowsNotAvailableAndLeavesWithoutAQuestion) {
    ASSERT_TRUE(Centralina("VLA"));
    // Fills the whole memory and then each of the six blocks with 0xFF, keeping their sizes. Both
    // have to be erased before the page opens, because its reads start from there.
    ecu.memory().write(ecu.memory().base(), QByteArray(ecu.memory().size(), char(0xFF)));
    for (uint8_t lid : {0xC5, 0xB4, 0xC6, 0xD0, 0xDB, 0xCC}) ecu.setRecord(lid, QByteArray(ecu.record(lid).size(), char(0xFF)));
    {
        // The inner braces close the file before Apro() is called. Without them the written image
        // could still sit in the buffer when the page comes to read it.
        QFile f(PercorsoImmagineMappa());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ImmagineAttesa());
    }
    T_Impianto* p = Apro();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(LettureFinite());
    EXPECT_EQ(p->Cilindrata.Text().trimmed(), QStringLiteral("--"));
    // Passing through the box without typing must not turn "--" into a number, which would then
    // count as a change.
    p->Cilindrata.GotFocus();
    p->Cilindrata.LostFocus();
    EXPECT_EQ(p->Cilindrata.Text().trimmed(), QStringLiteral("--"));
    EXPECT_FALSE(ControlloCambiamentiImpianto());
    ecu.clearRequests();
    domande.clear();
    // Should a question appear by mistake it gets a Yes, the answer that goes on with the exit, so
    // an unwanted change is not hidden by a refusal.
    risposta = forms::vbYes;
    p->Esci_Click();
    EXPECT_TRUE(NienteScritto());
    EXPECT_TRUE(domande.isEmpty()) << domande.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(PaginaT_Impianto(), nullptr);
}

// Next with a list left without a choice names that field; the step stays.
TEST_F(UscitaImpianto, TheGuidedExitNamesAListLeftWithoutAChoice) {
    // Each list is reached through a pointer to member, so the same steps run on all three. A
    // further list needs only its own row with the key of its label.
    T_Impianto* p = GuidataAlPasso1();
    ASSERT_NE(p, nullptr);
    struct Caso {
        forms::ComboBox T_Impianto::*lista;
        const char* etichetta;
    } casi[] = {
        {&T_Impianto::TurboAsp, "LTARIMPIANTO.1"},
        {&T_Impianto::ListaIniettori, "LTARIMPIANTO.4"},
        {&T_Impianto::ListaSensAcqua, "LTARIMPIANTO.7"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.etichetta);
        QString campo = Testo(kFinestraT_Impianto, c.etichetta).trimmed();
        campo.chop(1);
        campo = campo.trimmed();
        ASSERT_FALSE(campo.isEmpty());
        forms::ComboBox& lista = p->*c.lista;
        // The choice is kept and put back at the end of the round, so only one list is empty at a
        // time and the message can name no other. The check for 0 or more makes sure there was a
        // choice to take away.
        const int32_t scelta = lista.ListIndex();
        ASSERT_GE(scelta, 0);
        lista.SetListIndex(-1);
        // Empties the message left by the round before, so the text checked below must come from
        // this click.
        p->Segnalazione.SetCaption(QString());
        p->AvantiTar.Click();
        // The text stays while the page polls on.
        const int polls = Polls();
        EXPECT_TRUE(NienteScritto());
        // Proves that polling really went on during the wait. Otherwise the message would have
        // stayed simply because nothing was running that could overwrite it.
        EXPECT_GT(Polls(), polls);
        const QString detto = p->Segnalazione.Caption();
        EXPECT_TRUE(detto.startsWith(campo + QLatin1Char(':'))) << detto.toStdString();
        EXPECT_EQ(PassoGuidato, 1);
        EXPECT_EQ(PaginaT_Impianto(), p);
        lista.SetListIndex(scelta);
    }
}

// Each case opens a fresh page, breaks one rule in prima, answers Yes to the exit question, and
// lets dopo check how the page shows the refusal. The two displacement cases need no Cambio(), as
// the typed value is itself the change.
TEST_F(UscitaImpianto, RefusedExitsWriteNothing) {
    struct Caso {
        const char* nome;
        std::function<void(T_Impianto&)> prima;
        std::function<void(T_Impianto&)> dopo;
    };
    const std::vector<Caso> casi = {
        {"displacement 199",
         [](T_Impianto& p) {
             p.Cilindrata.SetText(QStringLiteral("199"));
             // The colour is read as blue, green, red from the high byte down, so 0x0000FF is full
             // red.
             p.Cilindrata.LostFocus();
         },
         [](T_Impianto& p) { EXPECT_EQ(p.Cilindrata.BackColor(), 0x0000FF); }},
        {"displacement 10001",
         [](T_Impianto& p) {
             p.Cilindrata.SetText(QStringLiteral("10001"));
             p.Cilindrata.LostFocus();
         },
         [](T_Impianto& p) { EXPECT_EQ(p.Cilindrata.BackColor(), 0x0000FF); }},
        {"unordered RPM centres",
         [](T_Impianto& p) {
             Cambio(p);
             // Makes two neighbouring centres equal. That is enough to be refused: the centres
             // must rise strictly, not just avoid falling.
             CentriPuntiGiri[6].Valore = CentriPuntiGiri[5].Valore;
         },
         [](T_Impianto& p) { EXPECT_TRUE(p.BoxLimiti.Visible()); }},
        {"turbo with a low last MAP",
         [](T_Impianto& p) {
             Cambio(p);
             TipoImpianto.Valore = int(TipoImpianto.Valore) | 1;
             // The centres run 100, 150 and so on up to 850 at k = 15. They are in rising order,
             // so the order rule is met and only the last value is too low for a turbo, which is
             // why box 15 alone is checked for red.
             for (size_t k = 0; k < 16; ++k) CentriPuntiMAP[k].Valore = 100 + 50 * double(k);
         },
         [](T_Impianto& p) {
             EXPECT_TRUE(p.BoxLimiti.Visible());
             EXPECT_EQ(p.LimMAP[15].BackColor(), 0x0000FF);
         }},
        {"C1: no MAP sensor and no RPM signal",
         [](T_Impianto& p) {
             Cambio(p);
             // Clears bit 0x02, the MAP sensor, and leaves the other sensor bits as read. With the
             // RPM source at 0 as well, the engine gives neither signal.
             ConfigurazioneSensori.Valore = int(ConfigurazioneSensori.Valore) & ~0x02;
             ParametriImpianto.SorgenteGiri.Valore = 0;
         },
         [](T_Impianto& p) { EXPECT_EQ(p.Segnalazione.Caption(), Testo(kFinestraT_Impianto, "SEGNALAZIONE.3")); }},
        {"C2: differential P1 without the MAP sensor",
         [](T_Impianto& p) {
             Cambio(p);
             ConfigurazioneImpianto.Valore = int(ConfigurazioneImpianto.Valore) | 0x80;
             ConfigurazioneSensori.Valore = int(ConfigurazioneSensori.Valore) & ~0x02;
             // The RPM source is set to 1 so that the C1 combination does not arise. With 0 here,
             // the message could be that of the other rule.
             ParametriImpianto.SorgenteGiri.Valore = 1;
         },
         [](T_Impianto& p) { EXPECT_EQ(p.Segnalazione.Caption(), Testo(kFinestraT_Impianto, "SEGNALAZIONE.5")); }},
        {"C3: water sensor kind 3 without OBD",
         [](T_Impianto& p) {
             Cambio(p);
             // Sets 0x40, 0x02 and 0x01 and clears 0x10. Starting from 0x10, the OR gives 0x53 and
             // the mask leaves 0x43: the MAP sensor present, with the water sensor bits at kind 3.
             ConfigurazioneSensori.Valore = (int(ConfigurazioneSensori.Valore) | 0x43) & ~0x10;
             ParametriImpianto.TipoComunicazioneOBD.Valore = 0;
         },
         [](T_Impianto& p) { EXPECT_EQ(p.Segnalazione.Caption(), Testo(kFinestraT_Impianto, "SEGNALAZIONE.6")); }},
        {"C4: P1-TGAS 5 without a water sensor",
         [](T_Impianto& p) {
             Cambio(p);
             // Keeps the MAP sensor and clears the three water sensor bits 0x40, 0x10 and 0x01.
             // For example 0x43 becomes 0x02.
             ConfigurazioneSensori.Valore = (int(ConfigurazioneSensori.Valore) | 0x02) & ~0x51;
             SensoreP1TGAS.Valore = 5;
         },
         [](T_Impianto& p) { EXPECT_EQ(p.Segnalazione.Caption(), Testo(kFinestraT_Impianto, "SEGNALAZIONE.7")); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        T_Impianto* p = Letta();
        ASSERT_NE(p, nullptr);
        c.prima(*p);
        risposta = forms::vbYes;
        p->Esci.Click();
        // The question is asked even when the exit is then refused, so the rules are checked after
        // the Yes. Exactly one is expected, as Letta() cleared the list.
        EXPECT_EQ(domande.size(), 1);
        ASSERT_EQ(PaginaT_Impianto(), p);
        c.dopo(*p);
        EXPECT_TRUE(NienteScritto());
        // Closes the refused page so that the next round opens and reads a new one.
        forms::Unload(*p);
    }
    // Texts of the rules exist in the language file.
    for (const char* k : {"SEGNALAZIONE.3", "SEGNALAZIONE.5", "SEGNALAZIONE.6", "SEGNALAZIONE.7", "SEGNALAZIONE.8"})
        EXPECT_FALSE(Testo(kFinestraT_Impianto, k).isEmpty()) << k;
}

TEST_F(UscitaImpianto, AGuidedExitWithAnEmptyListOrStartStopOnTheWrongSignalStays) {
    ASSERT_TRUE(Centralina("VLA"));
    ModoGuidato = true;
    DirezioneGuidata = true;
    PassoGuidato = 1;
    T_Impianto* p = Apro();
    ASSERT_TRUE(LettureFinite());
    ecu.clearRequests();
    p->AvantiTar.Click();
    EXPECT_EQ(PaginaT_Impianto(), p);
    EXPECT_EQ(PassoGuidato, 1);
    EXPECT_TRUE(NienteScritto());
    // The refused exit left the step at 1, so the second half can open the page again without
    // setting it.
    forms::Unload(*p);

    // Entered backwards the stored values stand; start&stop needs the coil signal.
    DirezioneGuidata = false;
    p = Apro();
    ASSERT_TRUE(LettureFinite());
    ecu.clearRequests();
    ParametriImpianto.StartStop.Valore = 1;
    ParametriImpianto.SorgenteGiri.Valore = 2;
    // The check for missing data passes here, so the refusal that follows can only come from the
    // start&stop rule.
    EXPECT_TRUE(p->ControlloDati_ProcGuidata());
    p->AvantiTar.Click();
    EXPECT_EQ(PaginaT_Impianto(), p);
    EXPECT_EQ(p->Segnalazione.Caption(), Testo(kFinestraT_Impianto, "SEGNALAZIONE.8"));
    EXPECT_EQ(PassoGuidato, 1);
    EXPECT_TRUE(NienteScritto());
}

TEST_F(UscitaImpianto, AfterASilentECUASecondExitWritesAgain) {
    T_Impianto* p = Letta();
    ASSERT_NE(p, nullptr);
    ecusim::FaultRule muta = ecusim::FaultRule::Silent(0x3B, 1);
    // Narrows the fault to block C5; without it the first 0x3B write, B4, would be the one left
    // unanswered. The count of 1 lets the second exit through without clearing the fault.
    muta.sub = 0xC5;
    ecu.addFault(muta);
    Cambio(*p);
    // The menu option chooses which entry of PagineModificate gets the tick, so the checks below
    // look at index 4.
    PosizioneMenu.Opzione = 4;
    PagineModificate.fill(false);
    p->Esci.Click();
    EXPECT_FALSE(PagineModificate[4]);  // no tick before the ECU took the writes
    bool scaduto = false;
    // The order of the conditions matters. TimeOut() is tried only once two writes are out, so it
    // cannot cut short the wait for B4, and after it has fired once scaduto keeps it from being
    // called again.
    ASSERT_TRUE(Scorro([&] { return Scritture().size() >= 2 && (scaduto = scaduto || TimeOut()); }, 400));
    // C6 is absent: a block that gets no answer stops the rest of the batch.
    EXPECT_EQ(Scritture(), (std::vector<QByteArray>{"3BB4", "3BC5"}));
    ASSERT_EQ(PaginaT_Impianto(), p);
    EXPECT_TRUE(p->ScritturaPersa);
    EXPECT_EQ(p->Segnalazione.Caption(), Testo(kFinestraT_Impianto, "SEGNALAZIONE.11"));
    // No tick, and the status line says the ECU may not hold the values.
    EXPECT_FALSE(PagineModificate[4]);
    EXPECT_FALSE(AvvisoPagina.isEmpty());
    EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
    // The link back and the reads done, the page leaves again with the whole batch.
    ASSERT_TRUE(LettureFinite());
    ecu.clearRequests();
    domande.clear();
    p->Esci.Click();
    // The changes lost with the first exit still count as changes, so the page asks again.
    EXPECT_EQ(domande.size(), 1);
    ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() == nullptr; }, 600));
    EXPECT_EQ(Scritture(), (std::vector<QByteArray>{"3BB4", "3BC5", "3BC6"}));
    EXPECT_TRUE(PagineModificate[4]);  // the last acknowledgement set the tick
}

TEST_F(UscitaImpianto, ARefusedC5SendsNoC6AndKeepsThePage) {
    if (!Gestori().RicevoRispostaNegativa) GTEST_SKIP() << "no negative-reply handler bound";
    T_Impianto* p = Letta();
    ASSERT_NE(p, nullptr);
    ecusim::FaultRule no = ecusim::FaultRule::Negative(0x22, 0x3B, 1);
    no.sub = 0xC5;
    ecu.addFault(no);
    Cambio(*p);
    PosizioneMenu.Opzione = 4;
    PagineModificate.fill(false);
    p->Esci.Click();
    // Runs on well past the refusal, so that a C6 sent by mistake would be in the list by the time
    // it is compared.
    Scorro([] { return false; }, 40);
    EXPECT_EQ(Scritture(), (std::vector<QByteArray>{"3BB4", "3BC5"}));
    ASSERT_EQ(PaginaT_Impianto(), p);
    // The page must be usable again after the refusal, or the user could neither correct the
    // values nor retry.
    EXPECT_TRUE(p->Enabled());
    EXPECT_FALSE(ModoGuidato);
    // Open without the tick, the warning on the status line.
    EXPECT_FALSE(PagineModificate[4]);
    EXPECT_FALSE(AvvisoPagina.isEmpty());
    // The refusal's reason has its while, then the warning stays.
    if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
    Giro(30);
    EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
}

// The menu exit with the engine changed writes B4, C5, C6, CC and DB. Each
// refused or lost in turn: nothing after it is sent, no tick, the red
// warning; the page stays, and its next exit writes again and takes the
// tick with its last acknowledgement.
TEST_F(UscitaImpianto, EachExitBlockRefusedOrLostLeavesNoTickAndTheWarning) {
    // The order is the one the exit sends in, and the expected prefix of each round is cut from
    // it. A change in the sending order must be made here too.
    const std::vector<QByteArray> tutti = {"3BB4", "3BC5", "3BC6", "3BCC", "3BDB"};
    for (bool rifiutato : {true, false}) {
        for (size_t k = 0; k < tutti.size(); ++k) {
            SCOPED_TRACE(tutti[k].toStdString() + (rifiutato ? " refused" : " lost"));
            ecu.clearFaults();
            T_Impianto* p = Letta();
            ASSERT_NE(p, nullptr);
            ecusim::FaultRule guasto =
                rifiutato ? ecusim::FaultRule::Negative(0x22, 0x3B, 1) : ecusim::FaultRule::Silent(0x3B, 1);
            // Takes the block number from the text: "3BC5" without its first two characters is
            // "C5", which becomes the byte 0xC5.
            guasto.sub = uint8_t(QByteArray::fromHex(tutti[k].mid(2)).at(0));
            ecu.addFault(guasto);
            // Picks whichever of two accepted values was not read, so 1800 gives 1600 and anything
            // else gives 1800. A fixed value might equal the stored one and leave the engine
            // unchanged.
            const double cilindrata = ParametriImpianto.Cilindrata.ValoreLetto == 1800 ? 1600 : 1800;
            p->Cilindrata.SetText(QString::number(cilindrata));
            p->Cilindrata.LostFocus();
            // Makes sure the engine counts as changed; without that CC and DB would not be written
            // and their rounds would test nothing.
            ASSERT_TRUE(ControlloCambiamentiMotore());
            PosizioneMenu.Opzione = 4;
            PagineModificate.fill(false);
            // Removes the warning of the round before, which would otherwise satisfy the checks
            // below by itself.
            CancelloAvvisoPagina();
            risposta = forms::vbYes;
            p->Esci.Click();
            EXPECT_FALSE(PagineModificate[4]);
            // The blocks up to and including the failing one: with k = 1 that is B4 and C5.
            const std::vector<QByteArray> fino(tutti.begin(), tutti.begin() + long(k) + 1);
            if (rifiutato) {
                Scorro([] { return false; }, 40);
                EXPECT_EQ(Scritture(), fino);
                ASSERT_EQ(PaginaT_Impianto(), p);
                if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
                Giro(30);
            } else {
                bool scaduto = false;
                // More than k writes means that the failing block has gone out, and only then is
                // the timeout fired. Earlier it would strike a block that the ECU does answer.
                ASSERT_TRUE(Scorro([&] { return Scritture().size() > k && (scaduto = scaduto || TimeOut()); }, 600));
                Giro(10);
                EXPECT_EQ(Scritture(), fino);
                ASSERT_EQ(PaginaT_Impianto(), p);
                EXPECT_TRUE(p->ScritturaPersa);
            }
            EXPECT_FALSE(PagineModificate[4]);
            EXPECT_EQ(AvvisoPagina, Testo("AVVISI", "USCITA_NON_SCRITTA"));
            EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
            EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
            // The link back and the reads done, leaving again writes again.
            ecu.clearFaults();
            ASSERT_TRUE(LettureFinite());
            ecu.clearRequests();
            domande.clear();
            p->Esci.Click();
            EXPECT_EQ(domande.size(), 1);
            ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() == nullptr; }, 600));
            const std::vector<QByteArray> seconda = Scritture();
            // Only the first three blocks of the second exit are fixed; what follows them is left
            // open. The size check also protects the range copied next.
            ASSERT_GE(seconda.size(), 3u);
            EXPECT_EQ(std::vector<QByteArray>(seconda.begin(), seconda.begin() + 3),
                      (std::vector<QByteArray>{"3BB4", "3BC5", "3BC6"}));
            EXPECT_TRUE(PagineModificate[4]);
        }
    }
}

}  // namespace
}  // namespace cadrix::test
