// The VSR page over a pty, the real serial path and the program's own
// timers: the frames it puts on the line as the test ECU receives them, its
// reads each after the previous reply, its 250 ms poll and an edit.
#include "support/app/BancoPagina.h"
#include "support/TramaTester.h"

#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "ecusim/Commutazione.h"
#include "ecusim/LiveData.h"
#include "ecusim/VSR.h"
#include "link/Stato.h"
#include "pages/tuning/PagVSR.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

class PaginaVSRPty : public BancoPty {
protected:
    void SetUp() override {
        PreparoPagine({RigaDi(QStringLiteral("VLA"), {{QStringLiteral("VSR"), 1}})});
        // Every byte the tester writes, before the ECU parses it.
        auto avanti = linea->onBytes;
        linea->onBytes = [this, avanti](const QByteArray& b, int64_t t) {
            linea_ += b;
            if (avanti) avanti(b, t);
        };
        ecu->onRequest = [this](const ecusim::Request& q) {
            const QByteArray s = q.service.toHex().toUpper();
            if (s == "21AA") polls_.push_back(orologio_.elapsed());
            // The page's reads: each reply held until the test lets it go.
            if (trattengo_ && (s == "21D3" || s.startsWith("21B5"))) ecu->holdReplies();
        };
        orologio_.start();
    }
    // Real time passes: the program's timers tick by themselves.
    static void Attendo(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    static bool Fino(const std::function<bool()>& fatto, int ms = 8000) {
        for (int t = 0; t < ms && !fatto(); t += 20) Attendo(20);
        return fatto();
    }
    // The frames since the last call, in order.
    V Trame() { return SeparoTrame(linea_); }
    PagVSR* Apro() {
        ecusim::UseSample(*ecu, *ecusim::SampleOf(QStringLiteral("VLA")));
        motore = ecusim::InstallLiveData(*ecu);
        ecusim::InstallChangeover(*ecu);
        ecusim::InstallVsr(*ecu, motore);
        ScelgoFunzione(kMessaPunto);
        EXPECT_TRUE(Fino([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }, 60000));
        QByteArray righe;
        for (int n = 1; n <= 3600; ++n)
            righe += RigaImmagineMappa(ecu->memory().word(0xE0000 + 2 * uint32_t(n - 1)));
        QFile f(PercorsoImmagineMappa());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
        f.close();
        ImmagineLetta = true;
        Fino([] { return false; }, 300);
        Trame();
        trattengo_ = true;
        ScelgoOpzione(kPagVSR);
        return PaginaPagVSR();
    }

    std::shared_ptr<ecusim::Engine> motore;
    RispostaMsgBox box{forms::vbCancel};
    QByteArray linea_;
    QElapsedTimer orologio_;
    std::vector<qint64> polls_;
    bool trattengo_ = false;
};

TEST_F(PaginaVSRPty, ReadsEachAfterThePreviousReplyPollsEvery250msAndWritesACheckBox) {
    PagVSR* p = Apro();
    ASSERT_NE(p, nullptr);
    const char* letture[] = {"8291F121D3F8", "8391F121B5704B", "8391F121B5714C", "8391F121B5724D", "8391F121B5734E"};
    for (const char* attesa : letture) {
        ASSERT_TRUE(Fino([this] { return !linea_.isEmpty() && ecu->holding(); }, 20000)) << attesa;
        // Held for 300 ms: the next read waits for this reply.
        Attendo(300);
        V t = Trame();
        // The menu's poll may still be on the line when the page opens.
        t.erase(std::remove(t.begin(), t.end(), QByteArray("8291F121A7CC")), t.end());
        if (attesa == letture[0])
            while (!t.empty() && t.front() == "8191F13E41") t.erase(t.begin());
        EXPECT_EQ(t, V{attesa});
        ecu->releaseHeld();
    }
    trattengo_ = false;
    ASSERT_TRUE(Fino([] { return SequenzaLettura.Indice == -1 && CodiceAtteso == -1; }, 20000));
    EXPECT_EQ(p->VettoreGiri.TextMatrix(0, 7), "4500");
    EXPECT_EQ(p->AttivaVSR.Value(), 1);

    // The poll: 21 AA alone, every 250 ms. A loaded machine can only stretch the
    // run of polls, so it is held to its lower bound and the tick to its setting.
    Trame();
    polls_.clear();
    ASSERT_TRUE(Fino([this] { return polls_.size() >= 9; }, 20000)) << polls_.size();
    const V poll = Trame();
    ASSERT_GE(poll.size(), 8u);
    for (const QByteArray& x : poll) EXPECT_EQ(x, "8291F121AACF");
    EXPECT_TRUE(NonPiuFitti(polls_, 250)) << polls_.front() << ".." << polls_.back() << " ms, " << polls_.size();
    EXPECT_EQ(ListaCiclica.Intervallo, 250);
    EXPECT_FALSE(p->DatoVisVSR[0].Caption().trimmed().isEmpty());

    // A check box: one 3B D3, the ECU's words with the smooth-off bit set.
    QByteArray d3 = QByteArray::fromHex("3BD3") + ecu->memory().readWordsLowFirst(0xE0000 + 2 * (3350 - 1), 16);
    d3[2] = char(uint8_t(d3[2]) | 0x10);
    p->chkSmoothOff.SetValue(1);
    ASSERT_TRUE(Fino([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 20000));
    Attendo(300);
    V scritte = Trame();
    scritte.erase(std::remove(scritte.begin(), scritte.end(), QByteArray("8291F121AACF")), scritte.end());
    EXPECT_EQ(scritte, V{CifreTramaTester(d3)});
    EXPECT_EQ(ecu->memory().word(0xE0000 + 2 * (3350 - 1)), 0x11);
}

}  // namespace
}  // namespace cadrix::test
