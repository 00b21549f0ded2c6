// Negative replies no page row takes: the reason shown, what is sent, the
// code and the scheduler left behind (the page rows': tests/app).
#include "BancoRisposte.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "replies/GestoriServizio.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

QString Errore(const char* chiave) { return LeggoTestoLingua("ERRORI", chiave); }
// The reason as the main window shows it: "33" gives the text of key 33 followed by " (cod. 33H
// )".
QString Codificato(const char* h) { return Errore(h) + " (cod. " + h + "H )"; }

class Negativa : public BancoRisposte {
protected:
    // Gives every value a handler may touch a known start: both timers running, sending blocked,
    // the identification line on show. A test can then tell a value that was changed from one that
    // was left alone.
    void SetUp() override {
        ParametriCollegamento.MsgSuccessivi = 0.15f;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        m().InvioMessaggio.SetInterval(50);
        m().InvioMessaggio.SetEnabled(true);
        PossoInviare = false;
        m().Segnalazione1.SetCaption(QStringLiteral("S&R : H393"));
        m().Segnalazione.SetCaption(QStringLiteral("collegata"));
    }
    // A reply under a code on a page; the tester's frames since.
    V Ricevo(const char* risposta, int16_t codice, IdPagina pagina = IdPagina::Menu) {
        CodiceAtteso = codice;
        PaginaAttiva = pagina;
        UscitaCorrente = {};
        // Both records are emptied here, so the frames returned and the events read afterwards
        // belong to this reply alone.
        Inviate();
        Eventi();
        RicevoRispostaNegativa(Risposta(H(risposta)));
        return Inviate();
    }
};

TEST_F(Negativa, AFurtherRefusalWithinFiveSecondsStartsTheFiveSecondsAgain) {
    Ricevo("7F3B31", 350, IdPagina::PagVSR);
    EXPECT_TRUE(m().DurataNeg.Enabled());
    // The second reason replaces the first on the line: 33 is shown, no longer 31.
    Ricevo("7F3B33", 350, IdPagina::PagVSR);
    EXPECT_EQ(m().Segnalazione1.Caption(), Codificato("33"));
    // The line is put together again from these two when the timer fires: "S&R", " : " and "H393".
    // They are set here because no identification has run on this bench.
    FamigliaCentralina = QStringLiteral("S&R");
    IdentificazioneCentralina.CodiceHardware = QStringLiteral("H393");
    m().DurataNeg.OnTimer();  // five seconds later: the identification line again
    EXPECT_FALSE(m().DurataNeg.Enabled());
    EXPECT_EQ(m().Segnalazione1.Caption(), QStringLiteral("S&R : H393"));
}

// A repeat is not written to the line by the handler. It goes into RichiestaSingola with its code
// and time-out, and the send timer is set for the wait, so Ricevo returns no frames. Once the
// count of repeats is used up nothing is queued and the reason is shown instead.
TEST_F(Negativa, BusyAndPendingRoutineResultsAreAskedAgainABoundedNumberOfTimes) {
    struct Caso {
        const char* nome;
        const char* risposta;
        int16_t codice;
        QByteArray richiesta;
        int16_t timeOut;
        int volte;
        // The first repeat waits 2500 instead of 1000.
        bool primoLungo;
        int16_t codiceDopo;  // CodiceAtteso right after each repeat
        const char* chiave;
    } casi[] = {
        {"pending erase result", "7F3378", 165, H("3302"), 4000, 20, true, 165, "78"},
        {"pending check result", "7F3378", 122, H("3301"), 2000, 10, true, 122, "78"},
        {"busy check result", "7F3321", 822, H("3301"), 2000, 20, false, -1, "21"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The counter is shared by all the flows and the previous case leaves it used up, so each
        // case has to start it from zero.
        ContatoreRipetizioni = 0;
        for (int i = 1; i <= c.volte; ++i) {
            EXPECT_EQ(Ricevo(c.risposta, c.codice, IdPagina::TaraturaA), V{}) << i;
            EXPECT_EQ(ContatoreRipetizioni, i);
            EXPECT_EQ(RichiestaSingola.Messaggio, c.richiesta);
            EXPECT_EQ(RichiestaSingola.Codice, c.codice);
            EXPECT_EQ(RichiestaSingola.TimeOut, c.timeOut);
            // For the erase result the first round expects 2500 and rounds 2 to 20 expect 1000;
            // the busy case expects 1000 from the first round on.
            EXPECT_EQ(m().InvioMessaggio.Interval(), c.primoLungo && i == 1 ? 2500 : 1000) << i;
            EXPECT_TRUE(m().InvioMessaggio.Enabled());
            EXPECT_EQ(CodiceAtteso, c.codiceDopo);
            EXPECT_TRUE(PossoInviare);
            EXPECT_FALSE(m().TimeOutReq.Enabled());
            EXPECT_EQ(m().Segnalazione1.Caption(), QStringLiteral("S&R : H393"));
            // Emptied so that the next round proves the request was queued anew, and so that the
            // check after the last round can find it empty.
            RichiestaSingola = {};
        }
        // One reply past the limit: the 21st for the erase result, the 11th for the pending check.
        Ricevo(c.risposta, c.codice, IdPagina::TaraturaA);
        EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
        EXPECT_EQ(m().Segnalazione1.Caption(), Codificato(c.chiave));
        m().Segnalazione1.SetCaption(QStringLiteral("S&R : H393"));
    }
}

// The refused session start counts as the end of the link set-up: the link is marked up, sending
// is released, no code is awaited and no reason is shown.
TEST_F(Negativa, ARefusedSessionStartLeavesTheLinkUp) {
    CollegamentoAttivo = false;
    EXPECT_EQ(Ricevo("7F1012", 2, IdPagina::Menu), V{});
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(m().Segnalazione1.Caption(), QStringLiteral("S&R : H393"));
}

TEST_F(Negativa, RefusalsDuringTheIdentification) {
    // The extended identification refused: no text, the link set-up goes on.
    IdentificazioneCompleta = false;
    FaseCollegamento = 1;
    // The refusal is answered with the session start (1086 and one more byte), as if the extended
    // identification had been received.
    const V inviate = Ricevo("7F1A12", 1, IdPagina::Menu);
    ASSERT_EQ(inviate.size(), 1u);
    EXPECT_TRUE(inviate[0].startsWith("1086"));
    EXPECT_EQ(CodiceAtteso, 1);
    EXPECT_FALSE(PossoInviare);
    EXPECT_TRUE(IdentificazioneCompleta);
    EXPECT_EQ(m().Segnalazione1.Caption(), QStringLiteral("S&R : H393"));
    // The identification itself refused: the reply time-out sets the link up again.
    Ricevo("7F1A31", 1, IdPagina::Menu);
    // This second refusal finds IdentificazioneCompleta already true from the first one, so the
    // order of the two calls matters.
    EXPECT_EQ(CodiceAtteso, 1);
    EXPECT_FALSE(PossoInviare);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    // Still the interval given in SetUp: the time-out that was running is left to expire.
    EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
}

// 7F3B stops before the reason byte. The handler must leave the awaited code, the running time-out
// and the page services as they were.
TEST_F(Negativa, ShortRepliesChangeNothing) {
    CodiceAtteso = 312;
    Eventi();
    RicevoRispostaNegativa(Risposta(H("7F3B")));
    EXPECT_EQ(CodiceAtteso, 312);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_TRUE(Eventi().empty());
}

}  // namespace
}  // namespace cadrix::test
