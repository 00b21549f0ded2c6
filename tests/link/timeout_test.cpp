// Reply time-outs: what survives a lost request, the loss count and the
// link-lost advice, and the link coming back by itself.
#include "support/link/BancoInLinea.h"

#include "base/Lingua.h"
#include "link/Stato.h"
#include "link/Scheduler.h"
#include "link/TimeOut.h"
#include "link/Trama.h"
#include "base/MsgBox1.h"
#include "platform/forms/CommandButton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

namespace cadrix::test {
namespace {

class TimeOutReq : public BancoInLinea {
protected:
    void Perdo(int16_t codice) {
        CodiceAtteso = codice;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        ASSERT_TRUE(TimeOut());
    }
};

TEST_F(TimeOutReq, FlowCodesSurviveAndOnlyLinkTrafficIsCounted) {
    struct Caso { int16_t codice; int16_t dopo; int16_t contati; bool rosso; };
    const Caso casi[] = {
        {-1, -1, 1, true},   // link-keeping traffic
        {1, -1, 0, true},    // the identification: red, but not counted
        {2, -1, 0, true},
        {310, -1, 0, false},
        {20, -1, 0, false},
        {100, 100, 0, false},
        {126, 126, 0, false},
        {826, 826, 0, false},
        {1030, -1, 0, false},
        {1035, 1035, 0, false},
        {1511, 1511, 0, false},
    };
    const QString rosso = LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_7");
    for (const Caso& c : casi) {
        TentativiFalliti = 0;
        m().Segnalazione.SetCaption("-");
        m().Segnalazione.SetForeColor(forms::vbBlack);
        CollegamentoAttivo = true;
        IdentificazioneInAttesa = true;
        ErroriMemorizzati = 7;
        IdentificazioneCentralina.CodiceHardware = "H3930100      ";
        Perdo(c.codice);
        EXPECT_EQ(CodiceAtteso, c.dopo) << c.codice;
        EXPECT_EQ(TentativiFalliti, c.contati) << c.codice;
        if (c.contati) {
            EXPECT_EQ(m().Segnalazione.Caption(), "1" + LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_3"));
        } else if (c.rosso) {
            EXPECT_EQ(m().Segnalazione.Caption(), rosso) << c.codice;
        }
        EXPECT_EQ(m().Segnalazione.ForeColor(), c.rosso ? forms::vbRed : forms::vbBlack) << c.codice;
        // Every loss marks the link down and restarts the set-up at 50 ms.
        EXPECT_FALSE(CollegamentoAttivo);
        EXPECT_TRUE(PossoInviare);
        EXPECT_FALSE(IdentificazioneInAttesa);
        EXPECT_FALSE(m().TimeOutReq.Enabled());
        EXPECT_TRUE(m().InvioMessaggio.Enabled());
        EXPECT_EQ(m().InvioMessaggio.Interval(), 50);
        EXPECT_EQ(ErroriMemorizzati, -1);
        EXPECT_TRUE(IdentificazioneCentralina.CodiceHardware.trimmed().isEmpty());
    }
}

TEST_F(TimeOutReq, ReadSequenceStartsOver) {
    Perdo(310);
    EXPECT_EQ(SequenzaLettura.Indice, -1);  // no reads
    SequenzaLettura.Codici[0] = 310;
    SequenzaLettura.Codici[1] = 311;
    SequenzaLettura.Indice = 1;
    Perdo(311);
    EXPECT_EQ(SequenzaLettura.Indice, 0);
}

TEST_F(TimeOutReq, AdviceLimitFollowsTheTesterPresentInterval) {
    struct Caso { int16_t distanza; double limite; };
    for (const Caso& c : {Caso{500, 30}, Caso{400, 38}, Caso{1000, 15}}) {
        ParametriCollegamento.Distanza_TP = c.distanza;
        EXPECT_EQ(LimiteTentativiTimeOut(), c.limite) << c.distanza;
    }
    ParametriCollegamento.Distanza_TP = 0;
    EXPECT_TRUE(std::isinf(LimiteTentativiTimeOut()));
}

TEST_F(TimeOutReq, AdviceShowsOnceWhenTheCountReachesOrPassesTheLimit) {
    // 29 -> 30: shown, main window disabled behind it.
    TentativiFalliti = 29;
    Perdo(-1);
    ASSERT_TRUE(AvvisoAgganciAperto());
    EXPECT_TRUE(AvvisoAgganci()->Visible());
    EXPECT_FALSE(m().Enabled());
    // 30 -> 31: not again.
    AvvisoAgganci()->Hide();
    Perdo(-1);
    EXPECT_EQ(TentativiFalliti, 31);
    EXPECT_FALSE(AvvisoAgganci()->Visible());
    ChiudoAvvisoAgganci();
    EXPECT_TRUE(m().Enabled());
    EXPECT_EQ(TentativiFalliti, 0);

    // A count already past the limit (the advice was closed meanwhile) does not.
    TentativiFalliti = 35;
    Perdo(-1);
    EXPECT_FALSE(AvvisoAgganciAperto());
    EXPECT_TRUE(m().Enabled());
}

TEST_F(TimeOutReq, SilentEcuThenTheLinkComesBackByItself) {
    ecu.setSilent(true);
    PossoInviare = true;
    m().InvioMessaggio.SetEnabled(true);
    int perdite = 0;
    // Every attempt sends StartCommunication, which is lost.
    while (perdite < 31) {
        ASSERT_TRUE(Invio());
        Giro();
        ASSERT_TRUE(TimeOut());
        ++perdite;
        EXPECT_EQ(TentativiFalliti, perdite);
        EXPECT_EQ(AvvisoAgganciAperto(), perdite >= 30) << perdite;
    }
    EXPECT_FALSE(m().Enabled());
    EXPECT_GE(ecu.requests().size(), 31u);

    // The ECU answers again: the next attempt links, the advice closes.
    ecu.setSilent(false);
    ecu.addFault(ecusim::FaultRule::Silent(0x1A));
    ASSERT_TRUE(Invio());
    Giro(20);
    EXPECT_FALSE(AvvisoAgganciAperto());
    EXPECT_EQ(TentativiFalliti, 0);
    EXPECT_TRUE(m().Enabled());
    EXPECT_EQ(CodiceAtteso, 1);
    EXPECT_EQ(m().Segnalazione.Caption(), CostruiscoTestoStato());
}

// A question open while the ECU falls silent and the link is set up again
// under it keeps the focus on its default button: Return answers it, Tab
// moves the ring on. The link-lost advice is not reached here.
TEST_F(TimeOutReq, AQuestionAnswersItsKeysAfterANewLinkUnderIt) {
    m().Show();
    for (const int16_t predefinito : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "default button " << predefinito);
        RispostaMsgBox box{forms::vbOK};
        box.mentre = [&](MsgBox1& b) {
            forms::CommandButton& tasto = b.TastoSiNo[predefinito];
            auto tieneIlFuoco = [&](forms::CommandButton& t) {
                EXPECT_EQ(QGuiApplication::focusWindow(), b.Widget()->windowHandle());
                EXPECT_EQ(QApplication::focusWidget(), t.Widget());
                EXPECT_EQ(b.ActiveControl(), &t);
            };
            if (b.Segnalazione.Caption() != QLatin1String("Domanda")) return;  // the link's own, answered OK
            // Activated as the window manager does on screen (not offscreen).
            b.Widget()->activateWindow();
            Giro();
            tieneIlFuoco(tasto);
            // Silent: a few attempts lost, each with the main window disabled
            // and enabled again around it.
            ecu.setSilent(true);
            PossoInviare = true;
            CollegamentoAttivo = false;
            m().InvioMessaggio.SetEnabled(true);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(Invio());
                Giro();
                ASSERT_TRUE(TimeOut());
            }
            ASSERT_FALSE(AvvisoAgganciAperto());
            // The ECU back: the new link and its identification.
            ecu.setSilent(false);
            ASSERT_TRUE(Invio());
            Giro(20);
            ASSERT_TRUE(ScorroFino([] { return CollegamentoAttivo && !IdentificazioneInAttesa; }, 400));
            ASSERT_TRUE(b.Loaded());
            tieneIlFuoco(tasto);
            // As the keyboard gives them, to the window that has the focus.
            QWindow* w = QGuiApplication::focusWindow();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, Qt::Key_Tab);
            tieneIlFuoco(b.TastoSiNo[1 - predefinito]);
            QTest::keyClick(w, Qt::Key_Backtab);
            tieneIlFuoco(tasto);
            QTest::keyClick(w, Qt::Key_Return);
        };
        const int16_t r = VisualizzoMessaggio(QStringLiteral("Domanda"), 0x24, QStringLiteral("Titolo"), predefinito);
        EXPECT_EQ(r, predefinito == 0 ? forms::vbYes : forms::vbNo);
        ASSERT_FALSE(box.testi.isEmpty());
        EXPECT_EQ(box.testi.front(), "Domanda");
    }
}

}  // namespace
}  // namespace cadrix::test
