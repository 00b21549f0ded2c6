// The automatic gas-calibration page against the test ECU, as a technician
// uses it: opened from the menu it reads 0xCC, 0xD0, 0xCD, 0xC0 and polls
// 0xA8 / 0xA9; a run puts the ECU into its mapping mode, counts three
// accelerations, regulates Q per group and on all injectors, restores the
// ECU and reports; an abort writes the restore batch; the exits write or not.
#include "pages/guided/BancoImpianto.h"

#include "autocal/Automappatura.h"
#include "autocal/LogAutomappatura.h"
#include "autocal/PaginaTPS.h"
#include "autocal/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Iniettori.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "platform/system/Clock.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"

#include <QFile>

namespace cadrix::test {
namespace {

class PaginaTPSTest : public BancoPaginaImpianto {
protected:
    T_TPS* Apro() {
        if (!Centralina("VLA")) {
            ADD_FAILURE() << "no link";
            return nullptr;
        }
        ecusim::InstallInjectors(ecu, motore, {4, 3});
        mappa = std::make_shared<ecusim::Mapping>();
        ecusim::InstallMapping(ecu, motore, mappa);
        DiagnosiSpenta();
        ImmagineLetta = true;
        ecu.clearRequests();
        ScelgoOpzione(kT_TPS);
        Giro();
        T_TPS* p = PaginaTPS();
        if (!p || !Scorro([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 2000)) {
            ADD_FAILURE() << "reads not finished";
            return nullptr;
        }
        return p;
    }
    // Requests since the last call, the polls left out.
    std::vector<QByteArray> Nuove() {
        std::vector<QByteArray> r;
        const auto& tutte = ecu.requests();
        for (size_t i = viste_; i < tutte.size(); ++i) {
            const QByteArray s = tutte[i].service.toHex().toUpper();
            if (s != "21A8" && s != "21A9" && s != "3E") r.push_back(s);
        }
        viste_ = tutte.size();
        return r;
    }
    // Polls with the clock moved 125 ms a tick, until `fatto` or `secondi` of clock.
    bool Avanti(const std::function<bool()>& fatto, double secondi) {
        for (int i = 0; i < int(secondi * 8) && !fatto(); ++i) {
            clock::Advance(125000);
            Invio();
            Giro(4);
        }
        return fatto();
    }
    std::shared_ptr<ecusim::Mapping> mappa;
    size_t viste_ = 0;
};

TEST_F(PaginaTPSTest, TheReadsThenTheTwoRecordsInTurn) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    std::vector<QByteArray> poll;
    for (const ecusim::Request& q : ecu.requests()) poll.push_back(q.service.toHex().toUpper());
    ASSERT_GE(poll.size(), 4u);
    EXPECT_EQ(std::vector<QByteArray>(poll.begin(), poll.begin() + 4),
              (std::vector<QByteArray>{"21CC", "21D0", "21CD", "21C0"}));
    ecu.clearRequests();
    viste_ = 0;
    Avanti([] { return false; }, 2);
    std::vector<QByteArray> r;
    for (const ecusim::Request& q : ecu.requests()) r.push_back(q.service.toHex().toUpper());
    ASSERT_GE(r.size(), 4u);
    // The two records in turn; which one the cyclic list is at when the count
    // starts depends on how far it got while the page opened.
    const size_t a8 = r[0] == "21A8" ? 0 : 1;
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], i % 2 == a8 ? "21A8" : "21A9") << i;
    EXPECT_EQ(AbilitazioneIniettori.Maschera, 15);
    EXPECT_EQ(ParametriBloccoC0.OpzioniOLC0.ValoreLetto, 7);
    EXPECT_EQ(p->DatiTPS[0].Caption().toInt() / 100, 8);  // about 800 rpm
    EXPECT_EQ(p->Cilindro[3].FillColor(), 0x00FF00);
    EXPECT_FALSE(p->Cilindro[4].Visible());
    EXPECT_EQ(TaraturaInCorso, -1);  // outside the guided session nothing starts by itself
}

TEST_F(PaginaTPSTest, AWholeRunFromTheMenu) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    Nuove();
    p->IniTarTPS_Click();
    ASSERT_EQ(TaraturaInCorso, kProceduraAutomappatura);
    ASSERT_TRUE(Avanti([] { return FaseAutomappatura == 6 || FaseAutomappatura == 21; }, 10));
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BCE80", "3BC00EFF00", "3BDC0000000000000000"}));
    if (FaseAutomappatura == 6) {  // the sample has no MAP sensor of its own
        EXPECT_TRUE(p->BoxMAP.Visible());
        p->TastoOKMAP_Click();
        ASSERT_TRUE(Avanti([] { return FaseAutomappatura == 21; }, 5));
        const auto w = Nuove();
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[1].left(4), "3BD0");
    }
    p->OkProseguo_Click();
    ASSERT_TRUE(Avanti([] { return FaseAutomappatura == 60; }, 20));
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BDC030006000802EE02"}));
    for (int i = 0; i < 3; ++i) {
        mappa->accelerate();
        ASSERT_TRUE(Avanti([i] { return Automappatura.ConteggioMAP == i + 1; }, 6)) << i;
    }
    ASSERT_TRUE(Avanti([] { return FaseAutomappatura >= 80; }, 10));
    auto w = Nuove();
    ASSERT_GE(w.size(), 5u);
    EXPECT_EQ(w[w.size() - 2].left(4), "3BCC");
    EXPECT_EQ(w.back().left(4), "3BD0");
    ASSERT_TRUE(Avanti([] { return FaseAutomappatura == -1; }, 900))
        << FaseAutomappatura << " " << p->Msg_TPS.Caption().toStdString() << " " << Nuove().size();
    w = Nuove();
    // The groups of four cylinders, the run's 0xD0 windows, then the restore and the OBD read.
    std::vector<QByteArray> maschere;
    for (const QByteArray& x : w)
        if (x.startsWith("3BCD")) maschere.push_back(x);
    ASSERT_GE(maschere.size(), 5u);
    EXPECT_EQ(maschere[0], "3BCD0003");
    EXPECT_EQ(maschere[1], "3BCD0103");
    EXPECT_EQ(maschere[2], "3BCD0903");
    EXPECT_EQ(maschere[3], "3BCD0B03");
    EXPECT_EQ(maschere[4], "3BCD0F03");
    EXPECT_NE(std::find(w.begin(), w.end(), QByteArray("3BCE81")), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), QByteArray("3BC0072000")), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), QByteArray("3BCE01")), w.end());
    EXPECT_EQ(w.back(), "21DC");
    EXPECT_EQ(p->Msg_TPS.Caption(), LeggoTestoLingua(QStringLiteral("T_TPS"), QStringLiteral("MSG_TPS.7")));
    EXPECT_FALSE(Automappatura.DaEseguire);
    EXPECT_TRUE(p->IniTarTPS.Visible());
    // The log: its header and lines of stages 1 and 2.
    QFile log(PercorsoLogAutomappatura());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> righe = log.readAll().split('\n');
    ASSERT_GT(righe.size(), 10);
    EXPECT_TRUE(righe[0].startsWith("FASE;Tempo;Stato inj;"));
    EXPECT_TRUE(righe[1].startsWith("1;"));
    EXPECT_EQ(righe[1].count(';'), 18);
    bool stadio2 = false;
    for (const QByteArray& r : righe) stadio2 = stadio2 || r.startsWith("2;");
    EXPECT_TRUE(stadio2);
    // Q near the engine's need at the operating point (slope 1, zero at 0.8 ms).
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double t = Automappatura.TONBenzina;
    EXPECT_NEAR(g.Q.Valore + g.M.Valore * t, t - 0.8, 0.15 * (t - 0.8));
}

TEST_F(PaginaTPSTest, AnAbortPutsTheEcuBack) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    p->IniTarTPS_Click();
    ASSERT_TRUE(Avanti([] { return FaseAutomappatura == 6 || FaseAutomappatura == 21; }, 10));
    Nuove();
    // The advanced panel laid out during a run leaves the exits off.
    p->Avanzate_Click();
    EXPECT_TRUE(p->BoxMolt.Visible());
    EXPECT_FALSE(p->Esci.Enabled());
    p->AnnullaErr_Click();
    EXPECT_FALSE(p->Esci.Enabled());
    p->AnnullaTPS_Click();
    ASSERT_TRUE(Avanti([] { return FaseAutomappatura == -1 && SequenzaScrittura.Indice == -1; }, 10));
    const auto w = Nuove();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].left(4), "3BD0");
    EXPECT_EQ(w[1], "3BCE00");
    EXPECT_EQ(w[2], "3BCD0F03");
    EXPECT_EQ(w[3], "3BC0072000");
    EXPECT_TRUE(p->IniTarTPS.Enabled());
    EXPECT_TRUE(p->Esci.Enabled());
    EXPECT_EQ(TaraturaInCorso, -1);
}

TEST_F(PaginaTPSTest, TheSupplyLostAbortsTheRun) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    p->IniTarTPS_Click();
    ASSERT_TRUE(Avanti([] { return FaseAutomappatura == 6 || FaseAutomappatura == 21; }, 10));
    Nuove();
    mappa->supplyLost = true;
    ASSERT_TRUE(Avanti([] { return TaraturaInCorso == -1 && SequenzaScrittura.Indice == -1; }, 10));
    const QString atteso = LeggoTestoLingua(QStringLiteral("T_TPS"), QStringLiteral("MSG_TPS.6")) + QLatin1Char('\n') +
                           LeggoTestoLingua(QStringLiteral("T_TPS"), QStringLiteral("MSG_TPS.16"));
    EXPECT_EQ(p->Msg_TPS.Caption(), atteso);
    const auto w = Nuove();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[1], "3BCE00");
}

TEST_F(PaginaTPSTest, LeavingWithoutChangesWritesNothing) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    Nuove();
    p->Esci_Click();
    Avanti([] { return false; }, 1);
    const auto w = Nuove();
    EXPECT_TRUE(w.empty()) << (w.empty() ? "" : w[0].toStdString());
    EXPECT_EQ(PaginaTPS(), nullptr);
}

}  // namespace
}  // namespace cadrix::test
