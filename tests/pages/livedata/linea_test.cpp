// The live-data window against the test ECU, as a technician uses it: opened
// from the main menu, it reads the OBD link, polls the live record at the
// configured period, asks for a changeover, alternates the Alpha read, and
// comes back after a silent ECU; over the in-process line and over a pty.
#include "pages/livedata/BancoVisualDati.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/TabellaCentraline.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "livedata/Canali.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Timer.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/TastiMenu.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <algorithm>

namespace cadrix::test {
namespace {

using Vr = std::vector<QByteArray>;

// Counts exact matches of the whole request in upper-case hex, so 3BCE00 and 3BCE01 are counted
// apart.
size_t Conta(const Vr& v, const char* r) { return size_t(std::count(v.begin(), v.end(), QByteArray(r))); }

class Linea : public BancoLinea {};

TEST_F(Linea, OptionTwoReadsTheOBDLinkThenPollsAtThePeriod) {
    // Each round is a complete session that ends with Esc back at the main menu, where the next
    // round's AproDalMenu begins.
    for (int periodo : {150, 50, 1000}) {
        SCOPED_TRACE(periodo);
        // The period is written to the link settings and then read back into
        // ParametriCollegamento; without the second step the session would run on the parameters
        // loaded earlier.
        ScrivoIni(IniCollegamento(), QStringLiteral("5_BAUD"), QStringLiteral("TempoAcqDati"), QString::number(periodo));
        LeggoParametriCollegamento(ParametriCollegamento, false);
        ASSERT_TRUE(AproDalMenu());
        Scorro(8);
        const Vr r = Richieste();
        ASSERT_GE(r.size(), 5u);
        EXPECT_EQ(Vr(r.begin(), r.begin() + 3), (Vr{"21DE", "21DC", "21A1"}));
        // The two opening reads, 21DE and 21DC, go out once, and everything after them is the live
        // read: of 8 requests, 6 must be 21A1.
        EXPECT_EQ(Conta(r, "21A1"), r.size() - 2);
        EXPECT_EQ(m().InvioMessaggio.Interval(), periodo);
        EXPECT_EQ(v().ComTrovata.Caption(), LeggoTestoLingua("TIPOCOMOBD", "COMUNICTROVATA.0"));
        EXPECT_FALSE(v().BoxOBD.Enabled());
        EXPECT_TRUE(v().Enabled());
        // The boxes show the engine.
        v().VisDati.Fire();
        EXPECT_TRUE(CellaNumerica(v().DatiMot[6].Caption())) << v().DatiMot[6].Caption().toStdString();

        // Esc: the menu and its TesterPresent come back.
        forms::PressKey(v(), forms::vbKeyEscape);
        Giro();
        EXPECT_EQ(FinestraVisualDati(), nullptr);
        ASSERT_NE(MenuPrincipale(), nullptr);
        Scorro(3);
        const Vr dopo = Richieste();
        ASSERT_FALSE(dopo.empty());
        // Every request after Esc is 3E, so no live read outlives the window.
        EXPECT_EQ(Conta(dopo, "3E"), dopo.size());
    }
}

TEST_F(Linea, AChangeoverGoesOutOnceUntilAcknowledged) {
    ASSERT_TRUE(AproDalMenu());
    Scorro(4);
    // Drops what has been sent so far, so that the counts below start at the key press.
    Richieste();
    // F1 + 4 is F5, the changeover key.
    forms::PressKey(v(), forms::vbKeyF1 + 4);
    Scorro(1);  // the live read, then the command from its reply
    Vr r = Richieste();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], "3BCE01");  // channel 21 even: to gas
    EXPECT_EQ(motore->changeover(), 1);
    Scorro(3);
    r = Richieste();
    EXPECT_EQ(Conta(r, "3BCE01"), 0u);
    // -1 means no changeover is pending; while one waits for its acknowledgement the variable
    // holds the wanted state, 1 for gas as further down.
    EXPECT_EQ(RichiestaCommutazione, -1);
    v().VisDati.Fire();
    // Back to petrol with a click on the switch picture.
    v().Commutatore.Click();
    Scorro(2);
    r = Richieste();
    // The last byte carries the wanted state: 01 for gas, 00 for petrol.
    EXPECT_EQ(Conta(r, "3BCE00"), 1u);
    EXPECT_EQ(motore->changeover(), 0);

    // A withheld acknowledgement: nothing more goes out until the time-out row.
    ecu.addFault(ecusim::FaultRule::Silent(0x3B));
    forms::PressKey(v(), forms::vbKeyF1 + 4);
    Scorro(3);
    forms::PressKey(v(), forms::vbKeyF1 + 4);
    Scorro(3);
    r = Richieste();
    // Only service 3B is silenced, yet the live read stops as well, because the program is still
    // waiting for the acknowledgement. The second key press adds no request either: six steps give
    // just these two.
    EXPECT_EQ(r, (Vr{"21A1", "3BCE01"}));
    EXPECT_EQ(RichiestaCommutazione, 1);
    ASSERT_TRUE(TimeOut());
    EXPECT_EQ(RichiestaCommutazione, -1);
    // Enough steps for the link to be set up again, the opening reads repeated and polling
    // resumed. The dropped changeover is not sent again by itself, since the pending request was
    // cleared by the time-out.
    Scorro(12);
    r = Richieste();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), "21A1");
    EXPECT_EQ(Conta(r, "81"), 1u);  // the link set up again
    EXPECT_EQ(Conta(r, "21DE"), 1u);
    EXPECT_TRUE(FinestraVisualDati() != nullptr && v().Enabled());
}

TEST_F(Linea, ASilentEcuEndsInTheTimeOutRowAndPollingReturns) {
    ASSERT_TRUE(AproDalMenu());
    Scorro(4);
    Richieste();
    ecu.setSilent(true);
    Scorro(2);
    // One unanswered read and no repeat: nothing more is sent until the time-out row runs.
    EXPECT_EQ(Richieste(), Vr{"21A1"});
    ASSERT_TRUE(TimeOut());
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_EQ(Principale().Segnalazione.ForeColor(), forms::vbRed);
    // The ECU must answer again before the steps below, or the link could not come back.
    ecu.setSilent(false);
    Scorro(14);
    const Vr r = Richieste();
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r.back(), "21A1");
    EXPECT_GE(Conta(r, "21A1"), 2u);
    EXPECT_TRUE(CollegamentoAttivo);
}

TEST_F(Linea, TheSerialDeviceGoneUnderARecordingStopsItWithWhatCameWritten) {
    const QString file = folder.path() + QStringLiteral("/ARCHIVI/DIR_DATI/ABCO/PALA/AB12.ACQ");
    QDir().mkpath(folder.path() + QStringLiteral("/ARCHIVI/DIR_DATI/ABCO/PALA"));
    // The file is chosen before the window opens, so F1 can start the recording at once.
    ScrivoImpostazione("MEMORIZZAZIONE", QStringLiteral("FileMemor"), file);
    ASSERT_TRUE(AproDalMenu());
    Scorro(4);
    forms::PressKey(v(), forms::vbKeyF1);
    ASSERT_EQ(StatoRegistrazione, 1);
    Scorro(5);
    // Taken before the line drops, as the number of samples the file must hold at the end.
    const int campioni = ContatoreCampioni;
    // Emptied so that the message found below can only come from the lost line.
    box.testi.clear();
    linea->hangUp();
    Scorro(2);
    ASSERT_TRUE(TimeOut());
    Giro();
    EXPECT_EQ(StatoRegistrazione, 0);
    EXPECT_TRUE(Principale().Finestra.Caption().endsWith(LeggoTestoLingua(kFinestraVisualDati, "STATOREG.0") + ']'));
    EXPECT_TRUE(box.testi.contains(LeggoTestoLingua(kFinestraVisualDati, "REGISTRAZIONE_LINEA_PERSA").arg(file)))
        << box.testi.join('|').toStdString();
    // Every sample that came is in the file, in whole lines.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.endsWith("\r\n"));
    // The final CR LF is cut first, or the split would give an extra empty element at the end. The
    // other lines keep their CR, which does not disturb the checks.
    const QList<QByteArray> righe = b.left(b.size() - 2).split('\n');
    // Two heading lines come before the samples: 5 samples make 7 lines.
    EXPECT_EQ(righe.size(), 2 + campioni);
    // An equal number of separators in each line shows that none was cut short when the line
    // dropped.
    for (const QByteArray& r : righe) EXPECT_EQ(r.count(';'), righe[0].count(';'));
    // Samples are numbered from 0 in a field 8 wide, so with 5 samples the last line begins with
    // seven spaces, then 4 and a semicolon.
    EXPECT_TRUE(righe.back().startsWith(QByteArray::number(campioni - 1).rightJustified(8) + ';'));
}

class LineaNRK : public BancoLinea {
protected:
    LineaNRK() : BancoLinea(QStringLiteral("NRK")) {}
};

TEST_F(LineaNRK, TheAlphaReadAlternatesWithTheLiveRead) {
    ASSERT_TRUE(AproDalMenu());
    Scorro(4);
    v().MenuPrinc.ClickButton("Alpha");
    Richieste();
    Scorro(6);
    const Vr r = Richieste();
    ASSERT_EQ(r.size(), 6u);
    // No request equals the one before it. With six requests, three of them the Alpha read, the
    // two kinds strictly take turns.
    for (size_t i = 1; i < r.size(); ++i) EXPECT_NE(r[i], r[i - 1]) << i;
    EXPECT_EQ(Conta(r, "2120290204"), 3u);
    EXPECT_TRUE(v().txtAlpha.Text().endsWith('%')) << v().txtAlpha.Text().toStdString();
    EXPECT_EQ(v().txtAlpha.BackColor(), forms::vbBlue);  // 880..1000: within 700..1500
    // The same button switches the Alpha read off again, and each step is then a plain live read.
    v().MenuPrinc.ClickButton("Alpha");
    Scorro(3);
    EXPECT_EQ(Richieste(), (Vr{"21A1", "21A1", "21A1"}));
}

// The same over a pty, the program's real serial path.
class LineaPty : public BancoVisualDati {
protected:
    // The PORTE folder must exist before the pty line is created in it, and the line before the
    // ECU, which is built on a reference to it.
    LineaPty() {
        serial::SetProgramFolder(folder.path());
        QDir(folder.path()).mkpath(QStringLiteral("PORTE"));
        linea = std::make_unique<ecusim::PtyLine>(folder.path() + QStringLiteral("/PORTE/COM1"));
        ecu = std::make_unique<ecusim::Ecu>(*linea);
        ecu->config().p3Max = 0;
        ecusim::UseSample(*ecu, *ecusim::SampleOf(QStringLiteral("S&R")));
        ecusim::InstallLiveData(*ecu);
        ecusim::FillEcuTable(folder.path(), NomeDatabaseSensori);
        AzzeroFamigliaCentralina();
        m().InvioMessaggio.SetEnabled(false);
    }
    // The destructor body runs before the members are destroyed, so the bench is taken down while
    // the line and the ECU still exist. The program folder is reset last.
    ~LineaPty() override {
        BancoVisualDati::TearDown();
        serial::SetProgramFolder({});
    }
    // One tick of the send timer, then the reply (in real time).
    void Passo() {
        // The timer is fired only if the program has it enabled, so a step never sends when the
        // program would not.
        if (m().InvioMessaggio.Enabled()) m().InvioMessaggio.Fire();
        // Events are processed in short waits until PossoInviare is true again. After 20 seconds
        // the step gives up without failing, and the test's own checks decide.
        QElapsedTimer t;
        t.start();
        while (!PossoInviare && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        Giro();
    }
    // Returns only the requests since the last call: with lette_ at 7 and 10 requests received, it
    // gives the last 3 and moves lette_ to 10.
    Vr Richieste() {
        Vr r;
        for (size_t i = lette_; i < ecu->requests().size(); ++i) r.push_back(ecu->requests()[i].service.toHex().toUpper());
        lette_ = ecu->requests().size();
        return r;
    }
    RispostaMsgBox box{RispostaMsgBox::kChiusa};  // every window closed
    // Declared before ecu, so it is destroyed after the ECU that refers to it.
    std::unique_ptr<ecusim::PtyLine> linea;
    std::unique_ptr<ecusim::Ecu> ecu;
    size_t lette_ = 0;
};

TEST_F(LineaPty, OptionTwoPollsTheLiveRecordAndEscBringsTheMenuBack) {
    ASSERT_TRUE(linea->ok());
    ScelgoFunzione(kDiagnostica);
    // Generous: a loaded machine may need many tries to link.
    QElapsedTimer t;
    // The link counts as ready only when it is active, sending is allowed and no code is awaited,
    // so the option is chosen with no exchange under way. After 60 seconds the assertion below
    // fails the test.
    t.start();
    while (!(CollegamentoAttivo && PossoInviare && CodiceAtteso == -1) && t.elapsed() < 60000) Passo();
    ASSERT_TRUE(CollegamentoAttivo);
    // Drops the link set-up requests, so that 21DE is the first one seen below.
    Richieste();
    ScelgoOpzione(2);
    Giro();
    ASSERT_NE(FinestraVisualDati(), nullptr);
    for (int i = 0; i < 6; ++i) Passo();
    Vr r = Richieste();
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(Vr(r.begin(), r.begin() + 3), (Vr{"21DE", "21DC", "21A1"}));
    EXPECT_EQ(r.back(), "21A1");
    // In real time the display may or may not have caught up: either new data is waiting or the
    // box already shows text.
    EXPECT_TRUE(NuoviDatiLive || v().DatiMot[6].Caption().trimmed().size() > 0);
    forms::PressKey(v(), forms::vbKeyEscape);
    Giro();
    ASSERT_NE(MenuPrincipale(), nullptr);
    for (int i = 0; i < 3; ++i) Passo();
    r = Richieste();
    ASSERT_FALSE(r.empty());
    // Only the last request is checked here, whereas the in-process test requires all of them to
    // be 3E.
    EXPECT_EQ(r.back(), "3E");
}

}  // namespace
}  // namespace cadrix::test
