// The two initialisations, driven by the send scheduler, against the test
// ECU on the in-process line (break calls recorded on the program clock).
#include "support/link/BancoInLinea.h"

#include "base/Ini.h"
#include "base/Stato.h"
#include "link/Inizializzazione.h"
#include "link/Stato.h"
#include "link/Scheduler.h"
#include "link/Trama.h"

namespace cadrix::test {
namespace {

class Aggancio : public BancoInLinea {
protected:
    // Times of the level changes, in ms from the first.
    std::vector<std::pair<bool, double>> Fronti() const {
        std::vector<std::pair<bool, double>> f;
        const auto fronti = linea->breakEdges();
        for (const BreakCall& c : fronti)
            f.push_back({c.on, (c.counter - fronti.front().counter) / 1000.0});
        return f;
    }
    // A tick of the send timer as the main menu starts it.
    void Avvio() {
        PossoInviare = true;
        m().InvioMessaggio.SetEnabled(true);
        ASSERT_TRUE(Invio());
    }
};

TEST_F(Aggancio, FastInitialisationPulseStartCommunicationAndTheRepliesThatFollow) {
    ecu.addFault(ecusim::FaultRule::Silent(0x1A));  // the identification is not this test's
    Avvio();
    const auto f = Fronti();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(f[0].first);
    EXPECT_FALSE(f[1].first);
    EXPECT_NEAR(f[1].second, 1000.0 / 37, 0.2);
    // StartCommunication is the first thing written, after the pattern.
    EXPECT_EQ(Esa(Scritti()), Esa(H("8191F18184")));
    EXPECT_EQ(linea->testerRate(), 19200);
    EXPECT_EQ(FaseCollegamento, 1);
    EXPECT_TRUE(IdentificazioneInAttesa);
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_FALSE(PossoInviare);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_EQ(m().TimeOutReq.Interval(), ParametriCollegamento.Tempo_TP);
    EXPECT_EQ(m().InvioMessaggio.Interval(), ParametriCollegamento.Distanza_TP);
    EXPECT_FLOAT_EQ(ParametriCollegamento.MsgSuccessivi, 0.15f);

    // C1 -> TesterPresent; 7E -> the identification request with code 1.
    Giro(20);
    EXPECT_EQ(Esa(Scritti()), Esa(CostruiscoTrama(H("3E")) + CostruiscoTrama(H("1A80"))));
    EXPECT_EQ(CodiceAtteso, 1);
    EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_FALSE(PossoInviare);
    EXPECT_TRUE(IdentificazioneInAttesa);
    EXPECT_EQ(m().Segnalazione.Caption(), CostruiscoTestoStato());
}

TEST_F(Aggancio, FastInitialisationKeepsOnlyFlowCodesAndReadsThePause) {
    struct Caso { const char* edizione10400; const char* pausa; int16_t codice; int16_t codiceDopo; float pausaDopo; int32_t velocita; };
    const Caso casi[] = {
        {"", "100", 826, 826, 0.15f, 19200},
        {"", "300", 310, -1, 0.3f, 19200},
        {"si", "abc", 1511, 1511, 0.15f, 10400},
        // Beyond 5 s the default of 150 ms applies.
        {"", "60000", 310, -1, 0.15f, 19200},
        {"", "1e9", 310, -1, 0.15f, 19200},
    };
    for (const Caso& c : casi) {
        FlagEdizione.Edizione10400 = *c.edizione10400 != 0;
        ScrivoIni(IniCollegamento(), "5_BAUD", "MsgSuccessivi", c.pausa);
        ParametriCollegamento.MsgSuccessivi = 0;
        CodiceAtteso = c.codice;
        CollegamentoAttivo = false;
        Avvio();
        EXPECT_EQ(CodiceAtteso, c.codiceDopo) << c.codice;
        EXPECT_FLOAT_EQ(ParametriCollegamento.MsgSuccessivi, c.pausaDopo) << c.pausa;
        EXPECT_EQ(linea->testerRate(), c.velocita);
        Giro(20);
    }
    FlagEdizione.Edizione10400 = false;
}

TEST_F(Aggancio, FiveFailedAttemptsBringTheAdviceOnce) {
    linea->hangUp();  // the port cannot be opened
    for (int i = 1; i <= 6; ++i) {
        Avvio();
        EXPECT_EQ(TentativiFalliti, i);
        EXPECT_TRUE(PossoInviare);
        EXPECT_TRUE(m().InvioMessaggio.Enabled());
        EXPECT_EQ(AvvisoAgganciAperto(), i >= 5) << i;
        EXPECT_EQ(m().Enabled(), i < 5) << i;
        EXPECT_TRUE(m().Segnalazione.Caption().startsWith(QString::number(i)));
        if (i == 5) AvvisoAgganci()->Hide();
    }
    // Only the fifth showed it.
    EXPECT_FALSE(AvvisoAgganci()->Visible());

    // The ECU is back: the link comes up and the advice goes.
    linea->restore();
    ecu.addFault(ecusim::FaultRule::Silent(0x1A));
    Avvio();
    Giro(20);
    EXPECT_FALSE(AvvisoAgganciAperto());
    EXPECT_EQ(TentativiFalliti, 0);
    EXPECT_TRUE(m().Enabled());
    EXPECT_EQ(CodiceAtteso, 1);
}

class CinqueBaud : public Aggancio {
protected:
    CinqueBaud() { ParametriCollegamento.Tipo_Agg = 0; }
};

TEST_F(CinqueBaud, AddressBitsAt200msThenSessionStart) {
    Avvio();
    // 0x91 = 1001 0001, least significant first after the start bit:
    // start 0, then 1 0 0 0 1 0 0 1, stop 1.
    const auto f = Fronti();
    const std::vector<std::pair<bool, double>> attesi = {
        {true, 0}, {false, 200}, {true, 400}, {false, 1000}, {true, 1200}, {false, 1600}};
    ASSERT_EQ(f.size(), attesi.size());
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].first, attesi[i].first) << i;
        EXPECT_NEAR(f[i].second, attesi[i].second, 0.5) << i;
    }
    EXPECT_EQ(ecu.fiveBaudInits(), 1);
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_EQ(FaseCollegamento, 0);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(linea->testerRate(), 19200);
    // The answer to the key bytes, unframed, then the session start.
    EXPECT_EQ(Esa(Scritti()), Esa(H("70") + CostruiscoTrama(H("108602"))));
    EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_TRUE(m().Enabled());
}

TEST_F(CinqueBaud, SessionByteAndInitialisationRate) {
    struct Caso { bool edizione10400; const char* baud; const char* sessione; int32_t velocita; };
    const Caso casi[] = {
        {true, "19200", "108102", 19200},
        {false, "38400", "108602", 19200},
        {false, "veloce", "108602", 19200},
        {false, "9600", "108602", 9600},
        {false, "10400", "108602", 10400},
    };
    for (const Caso& c : casi) {
        FlagEdizione.Edizione10400 = c.edizione10400;
        ScrivoIni(IniImpostazioni(), "SERIALE", "BAUDRATE", c.baud);
        CollegamentoAttivo = false;
        Avvio();
        ASSERT_TRUE(CollegamentoAttivo) << c.baud;
        EXPECT_EQ(linea->testerRate(), c.velocita) << c.baud;
        EXPECT_TRUE(Scritti().endsWith(CostruiscoTrama(H(c.sessione)))) << c.baud;
        Giro(20);
    }
    FlagEdizione.Edizione10400 = false;
}

// A peer of our own on the line, to choose the answers byte by byte.
TEST_F(CinqueBaud, OnlyTheExactConfirmationCompletesTheExchange) {
    struct Caso { const char* sincronismo; const char* conferma; bool riuscito; };
    const Caso casi[] = {
        {"55E98F", "706E", true},
        {"0012FF55E98F", "706E", true},  // noise before the key bytes
        {"55E98F", "706E00", false},     // one byte too many
        {"55E98F", "6E", false},         // no echo of our answer
        {"55E98F", "7061", false},
        {"55E9", "706E", false},         // the second key byte never comes
    };
    for (const Caso& c : casi) {
        // The key bytes go out at the tester's first read after the stop bit
        // (bytes sent before it discards its input are lost).
        int rilasci = 0;
        bool inviati = false;
        linea->onBreak = [&](const BreakCall& b) { rilasci += b.on ? 0 : 1; };
        linea->onPoll = [&] {
            if (rilasci >= 4 && !inviati) linea->ecuWrite(H(c.sincronismo));
            inviati = inviati || rilasci >= 4;
        };
        linea->onTesterBytes = [&](const QByteArray& b, int64_t) {
            if (b == H("70")) linea->ecuWrite(H(c.conferma));
        };
        CollegamentoAttivo = false;
        TentativiFalliti = 0;
        Avvio();
        EXPECT_EQ(CollegamentoAttivo, c.riuscito) << c.sincronismo << " / " << c.conferma;
        EXPECT_EQ(TentativiFalliti, c.riuscito ? 0 : 1) << c.conferma;
        EXPECT_TRUE(BufferRicezione.isEmpty());
        EXPECT_EQ(m().Comunic.RThreshold(), 1);
        Giro();
    }
}

}  // namespace
}  // namespace cadrix::test
