// The OBD set-up page over a pty, the real serial path and the program's own
// timers: the reads, the configuring PIDs and the ECU's list given back,
// TesterPresent while idle, a link type at once, and SOLO GAS kept with Yes.
#include "BancoOBD.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "pages/obd/T_ParOBD.h"
#include "shell/SceltaOpzioni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <algorithm>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

class PaginaOBDPty : public BancoOBD<BancoPty> {
protected:
    // Real time passes: the program's timers tick by themselves.
    void Attendo(int ms) {
        const double fine = adesso() + ms / 1000.0;
        while (adesso() < fine) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    static double adesso() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }
    // Until `fatto`, at most `ms` of real time (generous: the machine may be loaded).
    bool Finche(const std::function<bool()>& fatto, int ms = 60000) {
        const double fine = adesso() + ms / 1000.0;
        while (!fatto() && adesso() < fine) Attendo(20);
        return fatto();
    }
    // The page's requests until TesterPresent polls after them with nothing awaited.
    V Fino() {
        V r;
        Finche([&] {
            for (const QByteArray& q : Richieste()) r.push_back(q);
            const bool pagina = std::any_of(r.begin(), r.end(), [](const QByteArray& q) { return q != "3E"; });
            return pagina && CodiceAtteso == -1 && r.back() == "3E";
        });
        return r;
    }
    T_ParOBD* Apro(uint8_t tipo = 0x10) {
        Vettura(tipo);
        EXPECT_TRUE(Finche([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }));
        ImmagineLettaZero();
        Richieste();
        ScelgoOpzione(9);
        return PaginaParOBD();
    }

};

TEST_F(PaginaOBDPty, ReadsConfiguresPollsTesterPresentAndLeavesUnchanged) {
    T_ParOBD* p = Apro();
    ASSERT_NE(p, nullptr);
    ASSERT_NO_FATAL_FAILURE(LettureConfigurazione(Fino()));
    // Idle: only TesterPresent, every 300 ms (a loaded machine can only
    // stretch the run of them).
    Richieste();
    V idle;
    std::vector<qint64> quando;
    ASSERT_TRUE(Finche([&] {
        for (const QByteArray& q : Richieste()) {
            idle.push_back(q);
            quando.push_back(QDateTime::currentMSecsSinceEpoch());
        }
        return idle.size() >= 6;
    }));
    EXPECT_TRUE(NonPiuFitti(quando, 300)) << quando.back() - quando.front() << " ms, " << quando.size();
    for (const QByteArray& q : idle) EXPECT_EQ(q, "3E");
    p->Esci_Click();
    EXPECT_TRUE(Finche([] { return PaginaParOBD() == nullptr; }));
    const V uscita = Richieste();
    ASSERT_GE(uscita.size(), 2u);
    EXPECT_EQ(uscita[uscita.size() - 2], "3BE01011");
    EXPECT_EQ(uscita.back(), DE("020C05"));
}

TEST_F(PaginaOBDPty, KLineGoesOutAtOnceThenSoloGasIsKeptWithYes) {
    T_ParOBD* p = Apro(0x0F);  // the ECU on CAN BUS
    ASSERT_NE(p, nullptr);
    Fino();
    p->ComImpostata.SetListIndex(1);  // K-LINE
    ASSERT_NO_FATAL_FAILURE(TipoScritto(Fino(), "3BE01011", 0x10));
    V r;
    box.risposte.push_back(forms::vbYes);
    p->Esci_Click();
    EXPECT_TRUE(Finche([] { return PaginaParOBD() == nullptr; }));
    r = Richieste();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[r.size() - 2], "3BE01011");
    EXPECT_EQ(r.back(), DE("030C0501"));  // MEMORY 6 on: 0x01 appended
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05, 0x01}));
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3075), 16);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3093), 17);
}

}  // namespace
}  // namespace cadrix::test
