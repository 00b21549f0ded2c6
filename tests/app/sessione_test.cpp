// Session start and baud switch. Through a pty (the real serial path): fast
// initialisation, session start, working rate and TesterPresent polling with
// noise and split replies. On the in-process line: the reply's edge cases.
#include "support/app/Banco.h"

#include "base/Ini.h"
#include "link/Coda.h"
#include "link/Inizializzazione.h"
#include "link/Sessione.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"

namespace cadrix::test {
namespace {

// Checks how a session is opened, how the port changes to the working rate and what happens when
// that fails. The tests on this pty fixture run against a real serial device and wait for replies
// to arrive. The Sessione fixture further down instead opens an in-process line, arms a pending
// request and hands reply bytes straight to RicevoAvvioSessione. Both look at the same globals:
// the awaited code, the time-out timer, the link flag and the rate seen on the line.
class SessionePty : public BancoPty {
protected:
    // Waits until the tester has nothing more in flight.
    bool Fino(const std::function<bool()>& fatto) { return Attendo(fatto); }
};

// Follows one link from its first byte to steady polling. The handler of the identification is
// bypassed: its request goes unanswered and the test itself sends the session request that would
// come next.
TEST_F(SessionePty, FastInitSessionStartAndPolling) {
    ASSERT_TRUE(linea->ok()) << qPrintable(linea->error());
    ScrivoIni(IniImpostazioni(), "SERIALE", "BAUDRATE", "19200");
    ecu->addFault(ecusim::FaultRule::Silent(0x1A));  // the identification is not this test's

    PossoInviare = true;
    m().InvioMessaggio.SetEnabled(true);
    ASSERT_TRUE(Invio());
    EXPECT_EQ(linea->testerRate(), 19200);
    // StartCommunication, TesterPresent, then the identification request.
    ASSERT_TRUE(Fino([&] { return ecu->requests().size() >= 3; }));
    // Code 1 is still awaited because the ECU stays silent on 1AH.
    EXPECT_EQ(CodiceAtteso, 1);
    const auto& r = ecu->requests();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(Esa(r[0].service), Esa(H("81")));
    EXPECT_EQ(Esa(r[1].service), Esa(H("3E")));
    EXPECT_EQ(Esa(r[2].service), Esa(H("1A80")));

    // What the identification handler does on a fast-init link.
    IdentificazioneInAttesa = false;
    // Service 10H asks for session 86H; its positive reply, beginning with 50H, is what raises the
    // link flag awaited below.
    InvioDiretto(H("108602"), 2000);
    ASSERT_TRUE(Fino([&] { return CollegamentoAttivo; }));
    EXPECT_EQ(linea->testerRate(), 19200);
    EXPECT_EQ(VelocitaSeriale, 19200);
    EXPECT_FALSE(m().TimeOutReq.Enabled());
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(FaseCollegamento, -1);
    EXPECT_EQ(m().Segnalazione.ForeColor(), forms::vbBlue);

    // TesterPresent keeps the session; noise and split replies are put together.
    ListaCiclica.Trame[0] = CostruiscoTrama(H("3E"));
    ListaCiclica.Intervallo = ParametriCollegamento.Distanza_TP;
    ListaCiclica.TimeOut = ParametriCollegamento.Tempo_TP;
    ListaCiclica.Indice = 0;
    // Nothing may be awaited when polling starts, otherwise the awaited code would still be that
    // of the session request.
    CodiceAtteso = -1;
    ecu->addFault(ecusim::FaultRule::Noise(H("00FF1234"), 0x3E));
    ecu->addFault(ecusim::FaultRule::Split(0x3E));
    // Each round must close completely: sending is blocked while the reply is due, then freed,
    // with the time-out off. An empty buffer shows that neither noise nor half a reply is left for
    // the next round.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Invio());
        EXPECT_FALSE(PossoInviare);
        ASSERT_TRUE(Fino([&] { return PossoInviare; })) << i;
        EXPECT_FALSE(m().TimeOutReq.Enabled());
        EXPECT_TRUE(BufferRicezione.isEmpty()) << i;
        EXPECT_TRUE(CollegamentoAttivo);
    }
}

// The listed rates 38400, 9600 and 10400 are taken as written. A number outside the accepted
// rates, such as 57600, and a text that is no number both give 38400.
TEST_F(SessionePty, WorkingRateFromTheSettings) {
    ASSERT_TRUE(linea->ok());
    struct Caso { const char* baud; int32_t velocita; };
    for (const Caso& c : {Caso{"38400", 38400}, Caso{"9600", 9600}, Caso{"10400", 10400},
                          Caso{"57600", 38400}, Caso{"x", 38400}}) {
        ScrivoIni(IniImpostazioni(), "SERIALE", "BAUDRATE", c.baud);
        // Back to 19200 with the link down in every round, so that the rate and the flag checked
        // below come from this round's reply and not from the one before.
        ASSERT_TRUE(AproPortaCollegamento(19200));
        CollegamentoAttivo = false;
        RicevoAvvioSessione(H("5086"));
        EXPECT_TRUE(CollegamentoAttivo) << c.baud;
        EXPECT_EQ(linea->testerRate(), c.velocita) << c.baud;
        EXPECT_EQ(m().Comunic.RThreshold(), 1);
    }
}

// Starts each test with a request pending: code 800 and an armed time-out of 2000 ms. These are
// marks against which a test sees what the reply handler touched. The constructor uses EXPECT
// because gtest's ASSERT macros return from the function and cannot be used in a constructor.
class Sessione : public Banco {
protected:
    Sessione() {
        EXPECT_TRUE(AproPortaCollegamento(19200));
        CodiceAtteso = 800;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
    }
};

// Neither reply names a session the handler takes, so the wait goes on exactly as it was: same
// interval, same rate, no link.
TEST_F(Sessione, OtherSessionBytesAreIgnored) {
    for (const char* r : {"5090", "5000"}) {
        RicevoAvvioSessione(H(r));
        EXPECT_FALSE(CollegamentoAttivo) << r;
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
        EXPECT_EQ(linea->testerRate(), 19200);
    }
}

// In both cases the handler keeps the awaited code and shortens the armed time-out from 2000 to
// 200 ms, leaving recovery to the time-out. The interval is put back to 2000 between the cases, or
// the second check would pass on the first one's value.
TEST_F(Sessione, FailuresFallIntoTheTimeOutTrap) {
    // The response byte alone.
    RicevoAvvioSessione(H("50"));
    EXPECT_EQ(CodiceAtteso, 800);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    EXPECT_FALSE(CollegamentoAttivo);

    // A port that cannot be opened again.
    m().TimeOutReq.SetInterval(2000);
    // With the line hung up, the change of rate that follows an accepted session byte cannot open
    // the port.
    linea->hangUp();
    RicevoAvvioSessione(H("5085"));
    EXPECT_EQ(CodiceAtteso, 800);
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_FALSE(CollegamentoAttivo);
}

TEST_F(Sessione, PauseIsReadAgainFromTheLinkFile) {
    struct Caso { const char* pausa; float secondi; };
    // The file holds milliseconds and the parameter seconds: 150 becomes 0.15. Text, 60000 and 1e9
    // all become zero instead of a long pause.
    for (const Caso& c : {Caso{"20", 0.02f}, Caso{"abc", 0.0f}, Caso{"150", 0.15f}, Caso{"60000", 0.0f},
                        Caso{"1e9", 0.0f}}) {
        ScrivoIni(IniCollegamento(), "5_BAUD", "MsgSuccessivi", c.pausa);
        ASSERT_TRUE(RiaproPortaSeriale(38400));
        EXPECT_FLOAT_EQ(ParametriCollegamento.MsgSuccessivi, c.secondi) << c.pausa;
        // The pause carries its own leading space, so 0.15 s ends the caption with two spaces
        // before 150. qRound is needed because 0.15 has no exact float value and cutting the
        // product could lose a millisecond.
        EXPECT_TRUE(m().Segnalazione.Caption().endsWith(
            QString(" ( 38400, %1 )").arg(c.secondi > 0 ? QString(" %1").arg(qRound(c.secondi * 1000)) : " 0")))
            << qPrintable(m().Segnalazione.Caption());
    }
}

}  // namespace
}  // namespace cadrix::test
