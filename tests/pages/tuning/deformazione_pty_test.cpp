// The lambda-deformation page over a pty, the real serial path and the
// program's own timers: the exact frames of its 68 reads, each sent only once
// the previous reply is in, the live poll every 250 ms and its probe, and the
// revert at the exit, the page closing on the last acknowledgement.
#include "support/app/BancoPagina.h"
#include "support/TramaTester.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "link/Gestori.h"
#include "link/Stato.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/Stato.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/TastiMenu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <QFile>
#include <QTimer>
#include <functional>
#include <optional>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

class DeformazionePty : public BancoPty {
protected:
    void SetUp() override {
        PreparoPagine(CentralinaDeformazione(), true);
        // Every byte the tester writes, before the ECU parses it; every
        // request with the time it came in.
        auto avanti = linea->onBytes;
        linea->onBytes = [this, avanti](const QByteArray& b, int64_t t) {
            scritti_ += b;
            if (avanti) avanti(b, t);
        };
        orologio_.start();
        ecu->onRequest = [this](const ecusim::Request& q) {
            arrivi_.push_back({q.service.toHex().toUpper(), orologio_.elapsed()});
            if (trattieni_ && q.service == trattieni_->servizio) Trattengo();
        };
    }
    // Real time passes: the program's timers tick by themselves.
    void Attendo(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    bool Fino(const std::function<bool()>& fatto, int ms = 60000) {
        QElapsedTimer t;
        t.start();
        while (!fatto() && t.elapsed() < ms) Attendo(10);
        return fatto();
    }
    // The tester's frames since the last call, TesterPresent left out.
    V Trame() {
        V r;
        for (const QByteArray& f : SeparoTrame(scritti_))
            if (f.mid(6, 2) != "3E") r.push_back(f);
        return r;
    }
    // The reply to `servizio` held for 300 ms: how many requests the ECU had
    // when it let the reply go, and whether the page was still open.
    struct Trattenuta {
        QByteArray servizio;
        size_t prima = 0;  // requests when it was held
        size_t richieste = 0;
        bool aperta = false;
        bool fatta = false;
    };
    void Trattengo() {
        ecu->holdReplies();
        trattieni_->prima = ecu->requests().size();
        QTimer::singleShot(300, [this] {
            trattieni_->richieste = ecu->requests().size();
            trattieni_->aperta = PaginaDeformazione() != nullptr;
            trattieni_->fatta = true;
            ecu->releaseHeld();
        });
    }
    // The test ECU's reply to a read, as the service bytes a write of the
    // same block carries: what the revert must send back.
    QByteArray ComeLetto(const QByteArray& lettura) {
        const QByteArray r = ecu->service(0x21)(*ecu, lettura);
        return r.isEmpty() ? r : char(0x3B) + r.mid(1);
    }

    Deformazione* Apro() {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QStringLiteral("VLA"));
        ecusim::UseSample(*ecu, *s);
        ecusim::UseInstallation(*ecu, *s);
        ecusim::UseLambdaProbes(*ecu, true, true);
        motore = ecusim::InstallLiveData(*ecu);
        ecusim::InstallDeformation(*ecu, motore, {true, true, 29});
        for (const auto& [record, valore] : celle_)
            ecu->memory().setWord(0xE0000 + 2 * uint32_t(record - 1), uint16_t(int16_t(valore)));
        ScelgoFunzione(kMessaPunto);
        EXPECT_TRUE(Fino([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }, 60000));
        QByteArray righe;
        for (int n = 1; n <= 3600; ++n)
            righe += RigaImmagineMappa(ConvertoInteroConSegno(ecu->memory().word(0xE0000 + 2 * uint32_t(n - 1))));
        QFile f(PercorsoImmagineMappa());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
        f.close();
        ImmagineLetta = true;
        Fino([] { return PossoInviare && CodiceAtteso == -1; });
        Trame();
        arrivi_.clear();
        ScelgoOpzione(kDeformazione);
        return PaginaDeformazione();
    }
    bool Letture() {
        return Fino([] { return SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; });
    }

    // Keys as the keyboard sends them: to the widget holding the focus.
    static void Tasti(const QString& testo) {
        for (QChar ch : testo) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            const int key = ch == QLatin1Char('\r') ? int(Qt::Key_Return) : ch == QLatin1Char(' ') ? int(Qt::Key_Space) : int(ch.unicode());
            QKeyEvent giu(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &giu);
            QKeyEvent su(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &su);
        }
    }

    std::shared_ptr<ecusim::Engine> motore;
    std::vector<std::pair<int, int>> celle_;  // map words set in the ECU before the page opens
    RispostaMsgBox box{forms::vbCancel};
    QByteArray scritti_;
    QElapsedTimer orologio_;
    std::vector<std::pair<QByteArray, int64_t>> arrivi_;  // request, ms
    std::optional<Trattenuta> trattieni_;
};

TEST_F(DeformazionePty, ReadsEachAfterTheLastReplyThenPollsTheChosenProbe) {
    trattieni_ = Trattenuta{H("21BA00")};
    Deformazione* d = Apro();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Letture());
    // Held for 300 ms, the probe block's reply kept the tester waiting.
    ASSERT_TRUE(trattieni_->fatta);
    EXPECT_EQ(trattieni_->richieste, trattieni_->prima);

    V attese = {"8291F121B8DD", "8291F121B9DE", "8391F121BA00E0"};
    for (int r = 0x00; r <= 0x1F; ++r) attese.push_back(CifreTramaTester(H("21B5") + char(r)));
    attese.push_back("8391F121BA01E1");
    for (int r = 0x40; r <= 0x5F; ++r) attese.push_back(CifreTramaTester(H("21B5") + char(r)));
    ASSERT_EQ(attese[3], "8391F121B500DB");
    ASSERT_EQ(attese[18], "8391F121B50FEA");
    ASSERT_EQ(attese[34], "8391F121B51FFA");
    ASSERT_EQ(attese[67], "8391F121B55F3A");
    V r = Trame();
    EXPECT_EQ(V(r.begin(), r.begin() + std::min(r.size(), attese.size())), attese);

    // Then the live record of probe 0 only, every 250 ms (a loaded machine can
    // only stretch the run of polls).
    arrivi_.clear();
    r.clear();
    ASSERT_TRUE(Fino([&] {
        for (const QByteArray& t : Trame()) r.push_back(t);
        return arrivi_.size() >= 6;
    }));
    for (const QByteArray& t : r) EXPECT_EQ(t, "8391F121A500CB");
    std::vector<qint64> quando;
    for (const auto& a : arrivi_) quando.push_back(a.second);
    EXPECT_TRUE(NonPiuFitti(quando, 250)) << quando.front() << ".." << quando.back() << " ms, " << quando.size();
    EXPECT_FALSE(d->SondaInMem[2].Enabled());

    // LAMBDA2 chosen: its record from then on (the first may be on its way).
    d->SondaInMem[1].SetValue(true);
    Trame();
    r.clear();
    ASSERT_TRUE(Fino([&] {
        for (const QByteArray& t : Trame()) r.push_back(t);
        return r.size() >= 3;
    }));
    for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i], "8391F121A501CC");
}

TEST_F(DeformazionePty, NoAtTheExitSendsEveryBlockAsReadAndClosesOnTheLastAcknowledgement) {
    Deformazione* d = Apro();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Letture());
    d->SondaInMem[0].SetValue(true);
    Attendo(300);
    V attese = {CifreTramaTester(ComeLetto(H("21BA00"))), CifreTramaTester(ComeLetto(H("21BA01")))};
    for (int b : {0x00, 0x40})
        for (int k = 0; k < 32; ++k) attese.push_back(CifreTramaTester(ComeLetto(H("21B5") + char(b + k))));
    MappeDeformazione[0].MappaAnt[0][0].Valore = 1;
    box.risposte = {forms::vbNo};
    trattieni_ = Trattenuta{ComeLetto(H("21B55F"))};
    Fino([] { return PossoInviare && CodiceAtteso == -1; });
    Trame();
    d->Esci_Click();
    ASSERT_TRUE(Fino([] { return PaginaDeformazione() == nullptr; }));
    // The last acknowledgement held for 300 ms: the page waited for it.
    ASSERT_TRUE(trattieni_->fatta);
    EXPECT_TRUE(trattieni_->aperta);
    EXPECT_EQ(trattieni_->richieste, trattieni_->prima);
    V r;
    for (const QByteArray& t : Trame())
        if (t.mid(6, 4) != "21A5") r.push_back(t);
    EXPECT_EQ(r, attese);
    EXPECT_EQ(ecu->memory().word(0xE0000 + 2 * (1027 - 1)), 1000);
}

// A map cell edited from the keyboard: a click on it, Space, digits, Enter.
// While the probe's deformation is off the map tabs are disabled and the
// keys never reach the grid; switched on, the row goes out whole, the ECU's
// own out-of-range word of another column in it as it was read.
TEST_F(DeformazionePty, KeysTypedOnAMapCellWriteItsRowOnceTheDeformationIsOn) {
    celle_ = {{1027 + 16 * 5 + 3, 6000}};
    Deformazione* d = Apro();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Letture());
    d->SondaInMem[0].SetValue(true);
    ASSERT_TRUE(Fino([] { return PossoInviare && CodiceAtteso == -1; }));
    d->HostWidget()->window()->activateWindow();
    QCoreApplication::processEvents();
    forms::Grid& g = d->MappaAnt;
    ASSERT_EQ(g.TextMatrix(5, 3), QStringLiteral("6000"));
    const QString prima = g.TextMatrix(5, 4);

    ASSERT_EQ(d->AbilDef.Value(), 0);
    g.PressCell(5, 4);
    g.ReleaseMouse();
    EXPECT_FALSE(g.HasFocus());
    if (QApplication::focusWidget()) Tasti(QStringLiteral(" 1234\r"));
    EXPECT_EQ(g.TextMatrix(5, 4), prima);

    d->AbilDef.SetValue(1);
    // The live record with the new option byte enables the map tabs.
    ASSERT_TRUE(Fino([d] { return d->Cartelle.Enabled() && PossoInviare && CodiceAtteso == -1; }));
    QByteArray attesa = ComeLetto(H("21B505"));
    ASSERT_EQ(attesa.mid(3 + 2 * 3, 2).toHex(), "7017");
    attesa.replace(3 + 2 * 4, 2, H("D204"));
    Trame();
    g.PressCell(5, 4);
    g.ReleaseMouse();
    ASSERT_TRUE(g.SetFocus());  // what the click gives on screen
    ASSERT_TRUE(g.HasFocus());
    ASSERT_EQ(QApplication::focusWidget(), g.EventWidget());
    Tasti(QStringLiteral(" 1234"));
    EXPECT_EQ(g.TextMatrix(5, 4), QStringLiteral("1234"));
    Tasti(QStringLiteral("\r"));
    const QByteArray trama = CifreTramaTester(attesa);
    V scritte;
    ASSERT_TRUE(Fino([&] {
        for (const QByteArray& t : Trame())
            if (t.mid(6, 2) == "3B") scritte.push_back(t);
        return !scritte.empty() && PossoInviare && CodiceAtteso == -1;
    }));
    EXPECT_EQ(scritte, V{trama});
    EXPECT_EQ(ecu->memory().word(0xE0000 + 2 * (1027 + 16 * 5 + 4 - 1)), 1234);
    EXPECT_EQ(MappeDeformazione[0].MappaAnt[5][4].Valore, 1234);
}

}  // namespace
}  // namespace cadrix::test
