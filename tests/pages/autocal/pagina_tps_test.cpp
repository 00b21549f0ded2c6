// The automatic gas-calibration page against the test ECU, as a technician
// uses it: opened from the menu it reads 0xCC, 0xD0, 0xCD, 0xC0 and polls
// 0xA8 / 0xA9; a run puts the ECU into its mapping mode, counts three
// accelerations, regulates Q per group and on all injectors, restores the
// ECU and reports; an abort writes the restore batch; the exits write or not.
#include "support/app/BancoPaginaImpianto.h"

#include "pages/autocal/Automappatura.h"
#include "pages/autocal/LogAutomappatura.h"
#include "pages/autocal/T_TPS.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Veicolo.h"
#include "campione/CampioneEOBD.h"
#include "obd/TabellaPID.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/internal/ChartQt.h"
#include "platform/system/Clock.h"
#include "shell/PassiGuidati.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

namespace cadrix::test {
namespace {

FaseCalibrazione FaseTaratura() { return CalibrazioneAutomatica; }
// No run going.
bool Inattiva() { return FaseTaratura() == FaseCalibrazione::Nessuna; }
// The run at its first question: the MAP sensor to enable, or go on.
bool PrimaDomanda() {
    return FaseTaratura() == FaseCalibrazione::AttesaConsensoMAP || FaseTaratura() == FaseCalibrazione::AttesaProseguo;
}

class PaginaTPSTest : public BancoPaginaImpianto {
protected:
    explicit PaginaTPSTest(bool pty = false) : BancoPaginaImpianto(pty) {}
    // The PID table from the sample EOBD database.
    void TabellaPIDCampione() {
        QString perche;
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), folder.path(),
                                                     NomeDatabaseEOBD, &perche),
                  0)
            << perche.toStdString();
        CostruiscoTabellaPID();
    }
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
        T_TPS* p = PaginaT_TPS();
        if (!p || !Aspetto([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 2000)) {
            ADD_FAILURE() << "reads not finished";
            return nullptr;
        }
        return p;
    }
    // Requests since the last call, the polls left out.
    std::vector<QByteArray> Nuove() { return NuoveSenza({"21A8", "21A9", "3E"}); }
    // The run's closing phase (the OBD link read) reached at once, with a
    // vehicle behind the ECU unless `veicolo` is empty.
    T_TPS* AproFineRun(std::optional<ecusim::VehicleOptions> veicolo) {
        T_TPS* p = Apro();
        if (!p) return nullptr;
        if (veicolo) auto_ = ecusim::InstallVehicle(ecu, motore, *veicolo);
        TabellaPIDCampione();
        ParametriBloccoC0.OpzioniOLC0.Valore = 0x0A;
        Nuove();
        TaraturaInCorso = kProceduraAutomappatura;
        CalibrazioneAutomatica = FaseCalibrazione::LetturaOBD;
        return p;
    }
    // The page opened as the guided session's calibration step, with the
    // sample vehicle behind the ECU.
    T_TPS* AproPasso() {
        if (!Centralina("VLA")) return nullptr;
        ecusim::InstallInjectors(ecu, motore, {4, 3});
        mappa = std::make_shared<ecusim::Mapping>();
        ecusim::InstallMapping(ecu, motore, mappa);
        auto_ = ecusim::InstallVehicle(ecu, motore, {});
        TabellaPIDCampione();
        DiagnosiSpenta();
        ImmagineLetta = true;
        ModoGuidato = true;
        DirezioneGuidata = true;
        const std::vector<int16_t> passi = ElencoPassiGuidati(2);
        const auto i = std::find(passi.begin(), passi.end(), kPassoTaratura);
        if (i == passi.end()) return nullptr;
        PassoGuidato = int16_t(i - passi.begin());
        NumeroPassiGuidati = int16_t(passi.size());
        ecu.clearRequests();
        AproPassoGuidato(PassoGuidato);
        Giro();
        Nuove();
        return PaginaT_TPS();
    }
    // The three accelerations, then the run to its end (phase -1).
    bool Accelerazioni(T_TPS& p) {
        for (int i = 0; i < 3; ++i) {
            mappa->accelerate();
            if (!Avanti([i] { return Automappatura.ConteggioMAP == i + 1; }, 6)) return false;
        }
        return Avanti([] { return Inattiva(); }, 900) || (ADD_FAILURE() << p.Msg_TPS.Caption().toStdString(), false);
    }
    // Through the MAP prompt when the sample asks it, then OK to the idle wait.
    bool FinoAlMinimo(T_TPS& p) {
        if (!Avanti([] { return PrimaDomanda(); }, 10))
            return (ADD_FAILURE() << "phase " << FaseAutomappatura << " " << p.Msg_TPS.Caption().toStdString() << " M "
                                  << ParametriCalibrazioneGas.M.Valore << " Q " << ParametriCalibrazioneGas.Q.Valore << " "
                                  << CellaCanale(14).value_or("none").toStdString() << " " << CodiceAtteso << " " << TaraturaInCorso),
                   false;
        if (FaseTaratura() == FaseCalibrazione::AttesaConsensoMAP) {
            p.TastoOKMAP_Click();
            if (!Avanti([] { return FaseTaratura() == FaseCalibrazione::AttesaProseguo; }, 5)) return false;
        }
        p.OkProseguo_Click();
        return Avanti([] { return FaseTaratura() == FaseCalibrazione::Accelerate; }, 20);
    }
    // The writes among the requests since the last call.
    std::vector<QByteArray> Scritture() {
        std::vector<QByteArray> w;
        for (const QByteArray& x : Nuove())
            if (x.startsWith("3B")) w.push_back(x);
        return w;
    }
    // The next 21 A8 goes out unanswered; false when it never went out.
    bool PollSenzaRisposta() {
        const auto a8 = [this] {
            return std::count_if(ecu.requests().begin(), ecu.requests().end(),
                                 [](const ecusim::Request& q) { return q.service == QByteArray::fromHex("21A8"); });
        };
        const auto prima = a8();
        ecu.addFault(ecusim::FaultRule::Silent(0x21).at(0xA8));
        return Avanti([&] { return a8() > prima; }, 5);
    }
    // The same, and its time-out fires (by hand unless it fired by itself):
    // the link down.
    bool PerdoPoll() {
        if (!PollSenzaRisposta()) return false;
        TimeOut();
        return !CollegamentoAttivo;
    }
    // A text of the page's section.
    static QString TestoPagina(const char* chiave) {
        return LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QLatin1String(chiave));
    }
    // The restore batch: the line saved at the start, the mapping mode off,
    // every injector on with the delay as read, 0xC0 as read.
    void RipristinoScritto(const std::vector<QByteArray>& w, double m) {
        ASSERT_EQ(w.size(), 4u) << (w.empty() ? "" : w[0].toStdString());
        ASSERT_EQ(w[0].left(4), "3BD0");
        const QByteArray d0 = QByteArray::fromHex(w[0]);
        ASSERT_GE(d0.size(), 6);
        const int32_t campo = int32_t(uint32_t(uint8_t(d0[2])) | uint32_t(uint8_t(d0[3])) << 8 |
                                      uint32_t(uint8_t(d0[4])) << 16 | uint32_t(uint8_t(d0[5])) << 24);
        EXPECT_EQ(campo, int32_t(std::nearbyint(m * 8 * 524288 / 1000)));
        EXPECT_EQ(w[1], "3BCE00");
        EXPECT_EQ(w[2], "3BCD0F03");
        EXPECT_EQ(w[3], "3BC0072000");
    }
    // A poll lost in the middle of a run (the accelerations awaited): the run
    // ends, and once the link is up again the ECU is put back.
    void PollPersoDuranteIlRun() {
        T_TPS* p = Apro();
        ASSERT_NE(p, nullptr);
        const double m = ParametriCalibrazioneGas.M.Valore;
        p->IniTarTPS_Click();
        ASSERT_TRUE(FinoAlMinimo(*p));
        ASSERT_TRUE(mappa->mappingMode);
        Nuove();
        ASSERT_TRUE(PerdoPoll());
        EXPECT_EQ(TaraturaInCorso, -1);
        // Nothing written yet with the ECU silent: the page waits, it claims nothing.
        EXPECT_EQ(p->Msg_TPS.Caption(), TestoPagina("MSG_TPS.18"));
        ASSERT_TRUE(Avanti([] { return CollegamentoAttivo && SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 20));
        // Put back as it was once the ECU took the restore writes.
        EXPECT_EQ(p->Msg_TPS.Caption(), TestoPagina("MSG_TPS.6"));
        std::vector<QByteArray> r = Nuove();
        const auto sessione = std::find_if(r.begin(), r.end(), [](const QByteArray& x) { return x.startsWith("10"); });
        const auto prima = std::find_if(r.begin(), r.end(), [](const QByteArray& x) { return x.startsWith("3B"); });
        EXPECT_LT(sessione - r.begin(), prima - r.begin()) << "the writes come after the new link";
        std::vector<QByteArray> w;
        for (const QByteArray& x : r)
            if (x.startsWith("3B")) w.push_back(x);
        RipristinoScritto(w, m);
        EXPECT_FALSE(mappa->mappingMode);
        EXPECT_EQ(FaseTaratura(), FaseCalibrazione::Nessuna);
        EXPECT_TRUE(p->IniTarTPS.Visible());
        EXPECT_TRUE(p->Esci.Enabled());
        EXPECT_TRUE(p->Enabled());
    }
    // The page's first requests since it opened: its four reads.
    void LetturePagina() {
        std::vector<QByteArray> r;
        for (const ecusim::Request& q : ecu.requests()) r.push_back(q.service.toHex().toUpper());
        ASSERT_GE(r.size(), 4u);
        EXPECT_EQ(std::vector<QByteArray>(r.begin(), r.begin() + 4),
                  (std::vector<QByteArray>{"21CC", "21D0", "21CD", "21C0"}));
    }
    // A run aborted: the four blocks as before it written back, the start offered again.
    void Annullo(T_TPS& p) {
        p.AnnullaTPS_Click();
        ASSERT_TRUE(Avanti([] { return Inattiva() && SequenzaScrittura.Indice == -1; }, 10));
        const auto w = Nuove();
        ASSERT_EQ(w.size(), 4u);
        EXPECT_EQ(w[0].left(4), "3BD0");
        EXPECT_EQ(w[1], "3BCE00");
        EXPECT_EQ(w[2], "3BCD0F03");
        EXPECT_EQ(w[3], "3BC0072000");
        EXPECT_TRUE(p.IniTarTPS.Enabled());
    }
    std::shared_ptr<ecusim::Mapping> mappa;
    std::shared_ptr<ecusim::Vehicle> auto_;
};

std::string lista(const ListaPID& l) {
    std::string s = std::to_string(l.Numero) + ":";
    for (int i = 0; i < std::max<int>(l.Numero, 0); ++i) s += " " + QByteArray(1, char(l.PID[size_t(i)])).toHex().toStdString();
    return s;
}

TEST_F(PaginaTPSTest, TheReadsThenTheTwoRecordsInTurn) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    ASSERT_NO_FATAL_FAILURE(LetturePagina());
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
    ASSERT_TRUE(Avanti([] { return PrimaDomanda(); }, 10));
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BCE80", "3BC00EFF00", "3BDC0000000000000000"}));
    if (FaseTaratura() == FaseCalibrazione::AttesaConsensoMAP) {  // the sample has no MAP sensor of its own
        EXPECT_TRUE(p->BoxMAP.Visible());
        p->TastoOKMAP_Click();
        ASSERT_TRUE(Avanti([] { return FaseTaratura() == FaseCalibrazione::AttesaProseguo; }, 5));
        const auto w = Nuove();
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[1].left(4), "3BD0");
    }
    p->OkProseguo_Click();
    ASSERT_TRUE(Avanti([] { return FaseTaratura() == FaseCalibrazione::Accelerate; }, 20));
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BDC030006000802EE02"}));
    for (int i = 0; i < 3; ++i) {
        mappa->accelerate();
        ASSERT_TRUE(Avanti([i] { return Automappatura.ConteggioMAP == i + 1; }, 6)) << i;
    }
    ASSERT_TRUE(Avanti([] { return FaseTaratura() >= FaseCalibrazione::AssestamentoBenzina; }, 10));
    auto w = Nuove();
    ASSERT_GE(w.size(), 5u);
    EXPECT_EQ(w[w.size() - 2].left(4), "3BCC");
    EXPECT_EQ(w.back().left(4), "3BD0");
    ASSERT_TRUE(Avanti([] { return Inattiva(); }, 900))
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
    EXPECT_EQ(p->Msg_TPS.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.7")));
    EXPECT_FALSE(Automappatura.DaEseguire);
    EXPECT_TRUE(p->IniTarTPS.Visible());
    // The end shows the run's last error, and the chart's time labels are
    // those of the window its points are in.
    ASSERT_TRUE(Automappatura.UltimoErrore.has_value());
    EXPECT_TRUE(p->DatoErrore.Visible() && p->LabErrore.Visible() && p->BoxIniettori.Visible());
    EXPECT_EQ(p->DatoErrore.Caption(), basic::Format(*Automappatura.UltimoErrore, QStringLiteral("#0.0")));
    EXPECT_EQ(p->DatoErrore.BackColor(), std::fabs(*Automappatura.UltimoErrore) > Automappatura.ErroreMassimo ? kRosso : kVerde);
    forms::Chart& grafico = p->GraficoTPS;
    ASSERT_GT(grafico.TimeMinimum(), 0);
    EXPECT_GE(grafico.Points(traccia::MAP).back().X, grafico.TimeMinimum());
    for (int pannello : {0, 1}) {
        const forms::detail::DrawnAxis t = forms::detail::DrawnOf(grafico).Plots[size_t(pannello)].Time;
        EXPECT_DOUBLE_EQ(t.Minimum, grafico.TimeMinimum()) << pannello;
        EXPECT_DOUBLE_EQ(t.Maximum, grafico.TimeMaximum()) << pannello;
    }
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
    // A window's closing line carries the Q its error came from: that of the
    // window's samples before it, the correction showing from the next window on.
    int chiusure = 0;
    for (qsizetype i = 2; i < righe.size(); ++i) {
        const QList<QByteArray> c = righe[i].trimmed().split(';');
        const QList<QByteArray> prima = righe[i - 1].trimmed().split(';');
        if (c.size() != 19 || c[17].isEmpty() || prima.size() != 19 || !prima[17].isEmpty()) continue;
        ++chiusure;
        EXPECT_EQ(c[10], prima[10]) << "line " << i << ": " << righe[i].toStdString();
    }
    EXPECT_GT(chiusure, 5);
    // Q near the engine's need at the operating point (slope 1, zero at 0.8 ms).
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double t = Automappatura.TONBenzina;
    EXPECT_NEAR(g.Q.Valore + g.M.Valore * t, t - 0.8, 0.15 * (t - 0.8));
}

TEST_F(PaginaTPSTest, AnAbortPutsTheEcuBack) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    p->IniTarTPS_Click();
    ASSERT_TRUE(Avanti([] { return PrimaDomanda(); }, 10));
    Nuove();
    // The advanced panel laid out during a run leaves the exits off.
    p->Avanzate_Click();
    EXPECT_TRUE(p->BoxMolt.Visible());
    EXPECT_FALSE(p->Esci.Enabled());
    p->AnnullaErr_Click();
    EXPECT_FALSE(p->Esci.Enabled());
    ASSERT_NO_FATAL_FAILURE(Annullo(*p));
    EXPECT_TRUE(p->Esci.Enabled());
    EXPECT_EQ(TaraturaInCorso, -1);
}

TEST_F(PaginaTPSTest, APollLostMidRunEndsTheRunAndPutsTheEcuBack) { PollPersoDuranteIlRun(); }

// The run stopped while a poll goes unanswered: the restore batch waits for
// the new link and goes out whole; only then is the ECU said to be put back.
TEST_F(PaginaTPSTest, AStopWithTheEcuSilentPutsTheEcuBackWholeAfterTheNewLink) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    const double m = ParametriCalibrazioneGas.M.Valore;
    p->IniTarTPS_Click();
    ASSERT_TRUE(FinoAlMinimo(*p));
    ASSERT_TRUE(mappa->mappingMode);
    ASSERT_TRUE(PollSenzaRisposta());
    Nuove();
    p->AnnullaTPS_Click();
    TimeOut();
    ASSERT_FALSE(CollegamentoAttivo);
    EXPECT_EQ(p->Msg_TPS.Caption(), TestoPagina("MSG_TPS.18"));
    ecu.clearFaults();
    ASSERT_TRUE(Avanti([] { return CollegamentoAttivo && SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 20));
    RipristinoScritto(Scritture(), m);
    EXPECT_FALSE(mappa->mappingMode);
    EXPECT_EQ(p->Msg_TPS.Caption(), TestoPagina("MSG_TPS.6"));
    EXPECT_TRUE(p->Esci.Enabled());
}

// A write refused or lost in the middle of a run: the run ends and `Esci`
// stays off while the restore writes are out; a restore refused in its turn
// says that the ECU may not hold what the page shows.
TEST_F(PaginaTPSTest, AWriteFailedMidRunKeepsTheExitOffUntilTheRestoreIsAnswered) {
    struct Caso {
        const char* nome;
        bool persa;                // the run's write lost, else refused
        bool ripristinoRifiutato;  // the restore's first write refused too
    };
    const Caso casi[] = {{"lost", true, false}, {"refused", false, false}, {"refused, restore refused", false, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        T_TPS* p = PaginaT_TPS() ? PaginaT_TPS() : Apro();
        ASSERT_NE(p, nullptr);
        CancelloAvvisoPagina();
        p->IniTarTPS_Click();
        ASSERT_TRUE(FinoAlMinimo(*p) || FaseTaratura() == FaseCalibrazione::Accelerate);
        Nuove();
        // The run's next write, after the accelerations.
        ecu.addFault(c.persa ? ecusim::FaultRule::Silent(0x3B) : ecusim::FaultRule::Negative(0x22, 0x3B));
        if (c.ripristinoRifiutato) ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B).at(0xD0));
        for (int i = 0; i < 3 && TaraturaInCorso != -1; ++i) {
            mappa->accelerate();
            Avanti([i] { return Automappatura.ConteggioMAP == i + 1 || TaraturaInCorso == -1; }, 6);
        }
        bool esciDuranteIlRipristino = false;
        const bool finito = Avanti(
            [&] {
                if (c.persa && m().TimeOutReq.Enabled() && CodiceAtteso != -1 && TaraturaInCorso != -1) TimeOut();
                if (SequenzaScrittura.Indice >= 0 && SequenzaScrittura.Codici[0] == 297 && p->Esci.Enabled())
                    esciDuranteIlRipristino = true;
                return TaraturaInCorso == -1 && CollegamentoAttivo && SequenzaScrittura.Indice == -1 &&
                       CodiceAtteso == -1;
            },
            60);
        ASSERT_TRUE(finito);
        EXPECT_FALSE(esciDuranteIlRipristino);
        EXPECT_TRUE(p->Esci.Enabled());
        if (!c.ripristinoRifiutato) {
            EXPECT_FALSE(mappa->mappingMode);
        }
        const QString nonScritto = LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.13"));
        EXPECT_EQ(AvvisoPagina == nonScritto, c.ripristinoRifiutato) << AvvisoPagina.toStdString();
        // Not "put back as it was" when it was not.
        if (c.ripristinoRifiutato) {
            EXPECT_NE(p->Msg_TPS.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.6")));
        }
        ecu.clearFaults();
    }
}

// The mapping mode lost while the idle is awaited (AttesaMinimo, MisuraMinimo): the
// ECU is put back, MSG_TPS.8 stays, and the page is at its end state.
TEST_F(PaginaTPSTest, TheMappingModeLostBeforeTheThresholdsEndsTheRun) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    const double m = ParametriCalibrazioneGas.M.Valore;
    p->IniTarTPS_Click();
    ASSERT_TRUE(Avanti([] { return PrimaDomanda(); }, 10));
    if (FaseTaratura() == FaseCalibrazione::AttesaConsensoMAP) {
        p->TastoOKMAP_Click();
        ASSERT_TRUE(Avanti([] { return FaseTaratura() == FaseCalibrazione::AttesaProseguo; }, 5));
    }
    p->OkProseguo_Click();
    ASSERT_TRUE(Avanti([] {
        return FaseTaratura() == FaseCalibrazione::AttesaMinimo || FaseTaratura() == FaseCalibrazione::MisuraMinimo;
    }, 5)) << FaseAutomappatura;
    Nuove();
    mappa->modeLost = true;
    ASSERT_TRUE(Avanti([] { return Inattiva() && SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 10));
    RipristinoScritto(Scritture(), m);
    EXPECT_EQ(p->Msg_TPS.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.8")));
    EXPECT_EQ(TaraturaInCorso, -1);
    EXPECT_FALSE(Automappatura.DaEseguire);
    EXPECT_TRUE(p->IniTarTPS.Visible());
    EXPECT_TRUE(p->IniTarTPS.Enabled());
    EXPECT_FALSE(p->AnnullaTPS.Visible());
    EXPECT_TRUE(p->Esci.Enabled());
}

// An implausible measurement stops the run with its message: nothing more is
// written until ANNULLA, which puts the ECU back.
TEST_F(PaginaTPSTest, AnImplausibleMeasurementStopsTheRunUntilAbort) {
    struct Caso {
        const char* messaggio;
        std::function<void(ModelloCalibrazioneGas&)> prima;
    };
    const Caso casi[] = {
        {"MSG_TPS.10", [](ModelloCalibrazioneGas& g) { g.Tb0.Valore = 5; }},    // twice Tb0 above the 8 ms peaks
        {"MSG_TPS.9", [](ModelloCalibrazioneGas& g) { g.MAP0.Valore = 400; }},  // the idle's MAP
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.messaggio);
        T_TPS* p = PaginaT_TPS() ? PaginaT_TPS() : Apro();
        ASSERT_NE(p, nullptr);
        c.prima(ParametriCalibrazioneGas);
        p->IniTarTPS_Click();
        ASSERT_TRUE(FinoAlMinimo(*p));
        for (int i = 0; i < 3; ++i) {
            mappa->accelerate();
            ASSERT_TRUE(Avanti([i] {
                return Automappatura.ConteggioMAP == i + 1 || FaseTaratura() == FaseCalibrazione::Fermata;
            }, 6)) << i;
        }
        ASSERT_TRUE(Avanti([] { return FaseTaratura() == FaseCalibrazione::Fermata; }, 30)) << FaseAutomappatura;
        EXPECT_EQ(p->Msg_TPS.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QLatin1String(c.messaggio)));
        Nuove();
        Avanti([] { return false; }, 3);
        EXPECT_TRUE(Scritture().empty());
        EXPECT_EQ(FaseTaratura(), FaseCalibrazione::Fermata);
        EXPECT_EQ(TaraturaInCorso, kProceduraAutomappatura);
        ASSERT_TRUE(p->AnnullaTPS.Visible());
        p->AnnullaTPS_Click();
        ASSERT_TRUE(Avanti([] { return Inattiva() && SequenzaScrittura.Indice == -1; }, 10));
        const auto w = Scritture();
        ASSERT_EQ(w.size(), 4u);
        EXPECT_EQ(w[1], "3BCE00");
        EXPECT_FALSE(mappa->mappingMode);
        ParametriCalibrazioneGas.Tb0.Valore = ParametriCalibrazioneGas.Tb0.ValoreLetto;
        ParametriCalibrazioneGas.MAP0.Valore = ParametriCalibrazioneGas.MAP0.ValoreLetto;
    }
}

// A log file that cannot be written (here a folder in its place) stops the
// run at that step, saying which file and why: nothing more is written, to
// the ECU or to the file, until ANNULLA puts the ECU back.
TEST_F(PaginaTPSTest, ALogThatCannotBeWrittenStopsTheRunAndSaysWhy) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    const QString log = PercorsoLogAutomappatura();
    QFile::remove(log);
    ASSERT_TRUE(QDir().mkdir(log));
    p->IniTarTPS_Click();
    ASSERT_TRUE(FinoAlMinimo(*p));
    for (int i = 0; i < 3; ++i) {
        mappa->accelerate();
        ASSERT_TRUE(Avanti([i] { return Automappatura.ConteggioMAP == i + 1; }, 6)) << i;
    }
    ASSERT_TRUE(Avanti([] { return FaseTaratura() == FaseCalibrazione::Fermata || Inattiva(); }, 120))
        << FaseAutomappatura;
    ASSERT_EQ(FaseTaratura(), FaseCalibrazione::Fermata);
    const QString testo = p->Msg_TPS.Caption();
    const QString modello = LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.17"));
    // The text with the file and a reason in its two places.
    const qsizetype a = modello.indexOf(QLatin1String("%1")), b = modello.indexOf(QLatin1String("%2"));
    ASSERT_TRUE(a >= 0 && b > a);
    const QString testa = modello.left(a) + QDir::toNativeSeparators(log) + modello.mid(a + 2, b - a - 2);
    const QString coda = modello.mid(b + 2);
    EXPECT_TRUE(testo.startsWith(testa) && testo.endsWith(coda)) << testo.toStdString();
    EXPECT_GT(testo.size(), testa.size() + coda.size()) << "no reason given";
    // Nothing more: no write to the ECU, no file once the folder is gone.
    ASSERT_TRUE(QDir(log).removeRecursively());
    Nuove();
    Avanti([] { return false; }, 10);
    EXPECT_TRUE(Scritture().empty());
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_EQ(FaseTaratura(), FaseCalibrazione::Fermata);
    EXPECT_EQ(p->Msg_TPS.Caption(), testo);
    ASSERT_TRUE(p->AnnullaTPS.Visible());
    p->AnnullaTPS_Click();
    ASSERT_TRUE(Avanti([] { return Inattiva() && SequenzaScrittura.Indice == -1; }, 10));
    const auto w = Scritture();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[1], "3BCE00");
    EXPECT_FALSE(mappa->mappingMode);
}

// ESCI from the menu after a change: Yes writes 0xCC then 0xD0 with the
// current line and keeps it in the image, No writes the line as read,
// Cancel stays and writes nothing.
TEST_F(PaginaTPSTest, TheMenuExitKeepsOrRevertsTheChange) {
    struct Caso {
        int16_t risposta;
        bool chiusa, tenuta;
    };
    const Caso casi[] = {{forms::vbCancel, false, false}, {forms::vbNo, true, false}, {forms::vbYes, true, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta);
        T_TPS* p = PaginaT_TPS() ? PaginaT_TPS() : Apro();
        ASSERT_NE(p, nullptr);
        ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
        const double letto = g.Q.ValoreLetto;
        g.Q.Valore = letto + 0.5;
        PagineModificate.fill(false);
        Nuove();
        risposta = c.risposta;
        domande.clear();
        const int16_t opzione = PosizioneMenu.Opzione;
        ASSERT_GE(opzione, 0);
        p->Esci_Click();
        ASSERT_EQ(domande.size(), 1);
        EXPECT_EQ(domande[0], Testo("SEGNALAZIONI", "SEGNALAZIONE_55"));
        Avanti([] { return PaginaT_TPS() == nullptr; }, 3);
        EXPECT_EQ(PaginaT_TPS() == nullptr, c.chiusa);
        const auto w = Scritture();
        if (!c.chiusa) {
            EXPECT_TRUE(w.empty());
            continue;
        }
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[0].left(4), "3BCC");
        ASSERT_EQ(w[1].left(4), "3BD0");
        const QByteArray d0 = QByteArray::fromHex(w[1]);
        const int32_t q = int32_t(uint32_t(uint8_t(d0[6])) | uint32_t(uint8_t(d0[7])) << 8 |
                                  uint32_t(uint8_t(d0[8])) << 16 | uint32_t(uint8_t(d0[9])) << 24);
        EXPECT_EQ(q, int32_t(std::nearbyint((c.tenuta ? letto + 0.5 : letto) * 1024)));
        EXPECT_EQ(PagineModificate[size_t(opzione)], c.tenuta);
    }
}

// No after a refused Yes whose revert is refused too: the page closes and the
// menu's line no longer offers Yes again.
TEST_F(PaginaTPSTest, NoAfterARefusedExitSaysWhatTheEcuMayHold) {
    const auto avviso = [](const char* k) { return LeggoTestoLingua(QStringLiteral("AVVISI"), QLatin1String(k)); };
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    {
        SCOPED_TRACE("No after a refused exit, its revert refused");
        T_TPS* p = Apro();
        ASSERT_NE(p, nullptr);
        g.Q.Valore = g.Q.ValoreLetto + 0.5;
        ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, -1));
        risposta = forms::vbYes;
        p->Esci_Click();
        ASSERT_TRUE(Avanti([&] { return AvvisoPagina == avviso("USCITA_NON_SCRITTA") && CodiceAtteso == -1; }, 10));
        ASSERT_EQ(PaginaT_TPS(), p);
        risposta = forms::vbNo;
        p->Esci_Click();
        ASSERT_TRUE(Avanti([] { return PaginaT_TPS() == nullptr; }, 10));
        EXPECT_EQ(AvvisoPagina, avviso("USCITA_LASCIATA")) << AvvisoPagina.toStdString();
        ecu.clearFaults();
    }
}

// No with the link down after a run reached its end: the ECU holds the run's
// line, so the page waits for the link and writes the values as read back.
TEST_F(PaginaTPSTest, NoWithTheLinkDownAfterARunWaitsToWriteTheValuesAsRead) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double letto = g.Q.ValoreLetto;
    ASSERT_TRUE(PerdoPoll());
    // What a run leaves: its end reached, its Q on the page.
    Automappatura.DaEseguire = false;
    g.Q.Valore = letto + 0.5;
    risposta = forms::vbNo;
    Nuove();
    p->Esci_Click();
    EXPECT_EQ(PaginaT_TPS(), p);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QStringLiteral("AVVISI"), QStringLiteral("RIPRISTINO_IN_ATTESA")));
    ASSERT_TRUE(Avanti([] { return PaginaT_TPS() == nullptr; }, 20));
    const auto w = Scritture();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].left(4), "3BCC");
    ASSERT_EQ(w[1].left(4), "3BD0");
    const QByteArray d0 = QByteArray::fromHex(w[1]);
    const int32_t q = int32_t(uint32_t(uint8_t(d0[6])) | uint32_t(uint8_t(d0[7])) << 8 |
                              uint32_t(uint8_t(d0[8])) << 16 | uint32_t(uint8_t(d0[9])) << 24);
    EXPECT_EQ(q, int32_t(std::nearbyint(letto * 1024)));
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

TEST_F(PaginaTPSTest, TheSupplyLostAbortsTheRun) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    p->IniTarTPS_Click();
    ASSERT_TRUE(Avanti([] { return PrimaDomanda(); }, 10));
    Nuove();
    mappa->supplyLost = true;
    ASSERT_TRUE(Avanti([] { return TaraturaInCorso == -1 && SequenzaScrittura.Indice == -1; }, 10));
    const QString atteso = LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.6")) + QLatin1Char('\n') +
                           LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.16"));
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
    EXPECT_EQ(PaginaT_TPS(), nullptr);
}

TEST_F(PaginaTPSTest, AReadyLinkReadsTheConfiguringPidsThenBuildsTheDefaultList) {
    T_TPS* p = AproFineRun(ecusim::VehicleOptions{});
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Avanti([] { return Inattiva(); }, 10)) << FaseAutomappatura;
    const auto w = Nuove();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[0], "21DC");
    EXPECT_EQ(w[1], "21DE");  // the ECU's list, given back when the page closes
    EXPECT_EQ(w[2], "3BDE034F5013" + QByteArray(26, '0'));
    EXPECT_EQ(w[3], "21DF");
    EXPECT_EQ(w.back(), "21DF");  // polled until the configuring PIDs answered, then no more
    EXPECT_TRUE(ListaCiclica.Trame[2].isEmpty());
    const ListaPID atteso{{0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0F}, 8};
    EXPECT_EQ(lista(PIDRichiestiProposti), lista(atteso));
    EXPECT_EQ(int(ParametriBloccoC0.OpzioniOLC0.Valore) & 0x0A, 0x0A);  // the air temperature is among them
    EXPECT_EQ(p->Msg_TPS.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.7")));
    EXPECT_TRUE(p->Enabled());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(TipoCollegamentoOBD.Valore, 0x10);
    EXPECT_EQ(ProtocolloOBDTrovato, 3);
    // The configuring PIDs stay while the page is open; leaving gives the ECU its list back.
    EXPECT_EQ(auto_->polled(), (std::vector<uint8_t>{0x4F, 0x50, 0x13}));
    p->Esci_Click();
    ASSERT_TRUE(Avanti([] { return PaginaT_TPS() == nullptr && CodiceAtteso == -1 && PossoInviare; }, 5));
    Avanti([] { return false; }, 1);
    EXPECT_EQ(Nuove(), std::vector<QByteArray>{"3BDE020C05" + QByteArray(28, '0')});
    EXPECT_EQ(auto_->polled(), (std::vector<uint8_t>{0x0C, 0x05}));
    EXPECT_TRUE(AvvisoPagina.isEmpty());
}

// The link's edge cases at the end of a run: what goes out after 21 DC, the
// default list (count -1: none, the image keeps its own) and the open-loop bits.
struct CasoFine {
    const char* nome;
    bool veicolo;
    ecusim::VehicleOptions opzioni;
    std::vector<QByteArray> dopo;  // requests after 21 DC, the 21 DF polls left out
    int16_t numero;                // count of the default list
    int bit;                       // bits 0x0A of the open-loop options
};

ecusim::VehicleOptions Opzioni(const std::function<void(ecusim::VehicleOptions&)>& f) {
    ecusim::VehicleOptions o;
    f(o);
    return o;
}

class FineRunTPS : public PaginaTPSTest, public ::testing::WithParamInterface<CasoFine> {};

TEST_P(FineRunTPS, TheLinkStatusDecidesTheDefaultList) {
    const CasoFine& c = GetParam();
    T_TPS* p = AproFineRun(c.veicolo ? std::optional(c.opzioni) : std::nullopt);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Avanti([] { return Inattiva(); }, 10)) << FaseAutomappatura;
    auto w = Nuove();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], "21DC");
    w.erase(w.begin());
    EXPECT_EQ(w, c.dopo);
    EXPECT_EQ(PIDRichiestiProposti.Numero, c.numero);
    EXPECT_EQ(int(ParametriBloccoC0.OpzioniOLC0.Valore) & 0x0A, c.bit);
    EXPECT_TRUE(p->IniTarTPS.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FineRunTPS,
    ::testing::Values(
        CasoFine{"NoConfiguringPids", true, Opzioni([](auto& o) { o.noConfiguring = true; }), {}, 8, 0x0A},
        CasoFine{"Protocol4", true, Opzioni([](auto& o) { o.protocol = 4; }), {}, -1, 0},
        CasoFine{"Protocol0", true, Opzioni([](auto& o) { o.protocol = 0; }), {}, -1, 0},
        CasoFine{"NotReady", true, Opzioni([](auto& o) { o.notReadyPolls = 100; }), {}, -1, 0},
        CasoFine{"NoVehicle", false, {}, {}, -1, 0}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(PaginaTPSTest, TheGuidedStepStartsByItselfAndMovesOnOnlyAfterARun) {
    T_TPS* p = AproPasso();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(CodicePaginaPasso, kPassoTaratura);
    // The reads done, the next 0xA9 record starts the run without a click.
    ASSERT_TRUE(Avanti([] { return TaraturaInCorso == kProceduraAutomappatura; }, 4))
        << Automappatura.AvvioPendente << " " << CodiceAtteso << " " << SequenzaScrittura.Indice << " " << ModoGuidato;
    EXPECT_FALSE(p->IniTarTPS.Visible());
    EXPECT_FALSE(p->AvantiTar.Enabled());
    EXPECT_FALSE(p->Esci.Visible());
    EXPECT_TRUE(p->EsciTar.Visible());
    ASSERT_TRUE(FinoAlMinimo(*p));
    ASSERT_TRUE(Accelerazioni(*p));
    // The guided end: MSG_TPS.12, one more 0xD0 with the line's C1 and C2, then the OBD read.
    EXPECT_EQ(p->Msg_TPS.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("MSG_TPS.12")));
    const auto w = Nuove();
    const auto obd = std::find(w.begin(), w.end(), QByteArray("21DC"));
    ASSERT_NE(obd, w.end());
    ASSERT_NE(std::find(w.begin(), w.end(), QByteArray("3BCE01")), w.end());
    EXPECT_EQ(std::count_if(obd, w.end(), [](const QByteArray& x) { return x.startsWith("3BD0"); }), 1);
    EXPECT_EQ(PIDRichiestiProposti.Numero, 8);
    EXPECT_TRUE(p->AvantiTar.Enabled());
    EXPECT_TRUE(p->IndietroTar.Enabled());
    EXPECT_FALSE(p->EsciTar.Enabled());
    // AVANTI saves the line and the default PIDs, writes 0xCC then 0xD0, and opens the next step.
    p->AvantiTar_Click();
    ASSERT_TRUE(Avanti([] { return PaginaT_TPS() == nullptr; }, 5));
    const auto u = Nuove();
    ASSERT_GE(u.size(), 2u);
    EXPECT_EQ(u[0].left(4), "3BCC");
    EXPECT_EQ(u[1].left(4), "3BD0");
    const std::vector<int16_t> passi = ElencoPassiGuidati(PassoGuidato);
    EXPECT_EQ(passi[size_t(PassoGuidato) - 1], kPassoTaratura);
    EXPECT_EQ(CodicePaginaPasso, kPassoSecondoSalvataggio);
    EXPECT_TRUE(ModoGuidato);
    EXPECT_EQ(Immagine().mid(8 * 3075, 6), "000008");
    QByteArray pid;
    for (int n = 3077; n <= 3092; ++n) pid += char(Immagine().mid(8 * (n - 1), 6).toInt());
    EXPECT_EQ(pid.toHex().toUpper(), "040506070B0C0D0F" + QByteArray(16, '0'));
    ModoGuidato = false;
}

TEST_F(PaginaTPSTest, TheGuidedStepBackOpensThePreviousStep) {
    T_TPS* p = AproPasso();
    ASSERT_NE(p, nullptr);
    const int16_t passo = PassoGuidato;
    p->IndietroTar_Click();
    EXPECT_EQ(PaginaT_TPS(), nullptr);
    EXPECT_EQ(PassoGuidato, passo - 1);
    EXPECT_TRUE(ModoGuidato);
    EXPECT_TRUE(Nuove().empty());
    ModoGuidato = false;
}

// ESCI: asked, the EOBD note when the installation has an OBD link, the
// values as read written back, the session left to the menu.
TEST_F(PaginaTPSTest, TheGuidedStepOutNotesTheEobdAndWritesTheValuesAsRead) {
    T_TPS* p = AproPasso();
    ASSERT_NE(p, nullptr);
    RispostaMsgBox box{forms::vbYes};
    QStringList& testi = box.testi;
    ParametriImpianto.TipoComunicazioneOBD.Valore = 16;
    CaratteristicheCentralina.EOBD = 1;
    ASSERT_TRUE(Avanti([] { return TaraturaInCorso == kProceduraAutomappatura; }, 4));
    p->AnnullaTPS_Click();
    ASSERT_TRUE(Avanti([] { return Inattiva() && SequenzaScrittura.Indice == -1; }, 10));
    ASSERT_TRUE(p->EsciTar.Enabled());
    EXPECT_FALSE(p->AvantiTar.Enabled());  // no run has reached its end
    Nuove();
    p->EsciTar_Click();
    ASSERT_TRUE(Avanti([] { return PaginaT_TPS() == nullptr; }, 5));
    ASSERT_EQ(testi.size(), 2);
    EXPECT_EQ(testi[0], LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_54")));
    EXPECT_EQ(testi[1], LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("SEGNALAZIONE.1")));
    const auto w = Nuove();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].left(4), "3BCC");
    EXPECT_EQ(w[1].left(4), "3BD0");
    EXPECT_FALSE(ModoGuidato);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
}

// The chart's rules, one 0xA8 record at a time: the time steps 0.5 s, the
// window moves by 20 past its right edge, no lambda probe leaves its trace
// empty, the injection-time tops rise to the whole part plus 1 and never fall.
TEST_F(PaginaTPSTest, TheChartsWorkedValues) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    ParametriCalibrazioneGas.ConfigurazioneImpianto.Valore = 0;  // no lambda probe 1
    p->DisegnoGraficoTPS();
    TempoCampione = -1;
    auto cella = [](int canale, double v) {
        TabellaValoriCanali[0].Cella[size_t(PosizioneCanale[size_t(canale)])] = QString::number(v);
    };
    cella(1, 400);
    cella(4, 0.9);
    forms::Chart& c = p->GraficoTPS;
    struct Passo {
        double benzina, gas;
        double tempo, minimo, massimo, cima;
    };
    const Passo passi[] = {{3, 2, 0, 0, 100, 25}, {25, 2, 0.5, 0, 100, 25}, {3, 25.2, 1, 0, 100, 26}, {10, 3, 1.5, 0, 100, 26}};
    for (const Passo& x : passi) {
        cella(7, x.benzina);
        cella(8, x.gas);
        p->AggiungoPuntiGrafico();
        EXPECT_DOUBLE_EQ(c.Points(traccia::MAP).back().X, x.tempo);
        EXPECT_DOUBLE_EQ(c.TimeMinimum(), x.minimo);
        EXPECT_DOUBLE_EQ(c.TimeMaximum(), x.massimo);
        EXPECT_DOUBLE_EQ(c.Model().Scale[2].Maximum, x.cima) << x.tempo;
        EXPECT_DOUBLE_EQ(c.Model().Scale[3].Maximum, x.cima) << x.tempo;
    }
    while (TempoCampione < 100) p->AggiungoPuntiGrafico();
    EXPECT_DOUBLE_EQ(c.TimeMaximum(), 100);
    p->AggiungoPuntiGrafico();  // 100.5 s
    EXPECT_DOUBLE_EQ(c.TimeMinimum(), 20);
    EXPECT_DOUBLE_EQ(c.TimeMaximum(), 120);
    while (TempoCampione < 120.5) p->AggiungoPuntiGrafico();
    EXPECT_DOUBLE_EQ(c.TimeMinimum(), 40);
    EXPECT_TRUE(c.Points(traccia::Lambda).empty());
    EXPECT_EQ(c.Points(traccia::Benzina).size(), c.Points(traccia::MAP).size());
    EXPECT_EQ(c.Points(traccia::Gas).size(), c.Points(traccia::MAP).size());
    // With lambda probe 1 configured its trace grows too.
    ParametriCalibrazioneGas.ConfigurazioneImpianto.Valore = 0x10;
    p->AggiungoPuntiGrafico();
    ASSERT_EQ(c.Points(traccia::Lambda).size(), 1u);
    EXPECT_DOUBLE_EQ(c.Points(traccia::Lambda).back().Y, 0.9);
}

// NRK's advanced panel: Kd 4..14, Tb0 0..1.4, MAP0 1..32767, checked in that
// order; the first failure beeps, turns red and applies nothing.
TEST_F(PaginaTPSTest, TheNrkAdvancedPanelChecksItsThreeValues) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    FlagEdizione.EdizioneNRK = true;
    struct Caso {
        const char *kd, *tb0, *map0;
        int rosso;  // the red box, -1 none: applied
    };
    const Caso casi[] = {
        {"3,999", "1", "100", 0}, {"14,001", "1", "100", 0}, {"x", "1", "100", 0},  {"4", "-0,001", "100", 1},
        {"4", "1,401", "100", 1}, {"4", "1", "0", 2},         {"4", "1", "0,5", 2}, {"4", "1", "32768", 2},
        {"4", "0", "1", -1},      {"14", "1,4", "32767", -1},
    };
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.kd) + " " + c.tb0 + " " + c.map0);
        g.Kd.Valore = g.Tb0.Valore = g.MAP0.Valore = 99;
        p->Avanzate_Click();
        const char* testi[] = {c.kd, c.tb0, c.map0};
        for (int16_t i = 0; i < 3; ++i) p->DatoCal[i].SetText(QString::fromLatin1(testi[i]).replace(',', basic::DecimalSeparator()));
        const int64_t beep = forms::BeepCount();
        p->OKErr_Click();
        EXPECT_EQ(forms::BeepCount(), beep + (c.rosso >= 0));
        EXPECT_EQ(p->BoxMolt.Visible(), c.rosso >= 0);
        for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(p->DatoCal[i].BackColor() == kRosso, i == c.rosso) << i;
        if (c.rosso >= 0) {
            EXPECT_EQ(g.Kd.Valore, 99);
            p->AnnullaErr_Click();
        } else {
            EXPECT_EQ(g.MAP0.Valore, ConvertoTestoInNumero(QString::fromLatin1(c.map0)));
        }
    }
    FlagEdizione.EdizioneNRK = false;
}

// NRK's advanced panel: a resize keeps what its boxes show; OK takes it, and
// the panel opened again after Cancel shows the model.
TEST_F(PaginaTPSTest, AResizeKeepsTheValuesTypedInTheAdvancedPanel) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    FlagEdizione.EdizioneNRK = true;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    g.Kd.Valore = 5;
    g.Tb0.Valore = 1;
    g.MAP0.Valore = 200;
    const QString s = QString(basic::DecimalSeparator());
    const QString digitati[] = {QStringLiteral("7") + s + QStringLiteral("5"), QStringLiteral("0") + s + QStringLiteral("25"),
                                QStringLiteral("300")};
    p->Avanzate_Click();
    ASSERT_TRUE(p->BoxMolt.Visible());
    for (int16_t i = 0; i < 3; ++i) p->DatoCal[i].SetText(digitati[i]);
    p->Resize();  // as a new size of the page raises it
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(p->DatoCal[i].Text(), digitati[i]) << i;
    p->AnnullaErr_Click();
    EXPECT_EQ(g.Kd.Valore, 5);
    p->Avanzate_Click();
    EXPECT_EQ(p->DatoCal[2].Text().trimmed(), QStringLiteral("200"));
    for (int16_t i = 0; i < 3; ++i) p->DatoCal[i].SetText(digitati[i]);
    p->Resize();  // as a new size of the page raises it
    p->OKErr_Click();
    EXPECT_FALSE(p->BoxMolt.Visible());
    EXPECT_EQ(g.Kd.Valore, 7.5);
    EXPECT_EQ(g.Tb0.Valore, 0.25);
    EXPECT_EQ(g.MAP0.Valore, 300);
    FlagEdizione.EdizioneNRK = false;
}

// A run's start puts the focus on the advanced button.
TEST_F(PaginaTPSTest, ARunStartsWithTheFocusOnTheAdvancedButton) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    p->Esci.SetFocus();
    ASSERT_TRUE(p->Avanzate.Enabled());
    p->IniTarTPS_Click();
    ASSERT_EQ(TaraturaInCorso, kProceduraAutomappatura);
    EXPECT_TRUE(p->Avanzate.HasFocus());
    p->AnnullaTPS_Click();
    ASSERT_TRUE(Avanti([] { return Inattiva() && SequenzaScrittura.Indice == -1; }, 10));
}

// NRK's debug box, shown to the technician, speaks the language of the texts.
TEST_F(PaginaTPSTest, TheNrkDebugBoxSpeaksTheLanguageOfTheTexts) {
    FlagEdizione.EdizioneNRK = true;
    const QString prima = LinguaCorrente;
    LinguaCorrente = QStringLiteral("ENGLISH");
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Boxdebug.Visible());
    EXPECT_EQ(p->LabDebug[0].Caption(), QStringLiteral("k petrol :"));
    EXPECT_EQ(p->LabDebug[6].Caption(), QStringLiteral("Mean error :"));
    for (int16_t i = 0; i < 10; ++i)
        EXPECT_EQ(p->LabDebug[i].Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraT_TPS), QStringLiteral("LABDEBUG.%1").arg(i)));
    LinguaCorrente = prima;
    FlagEdizione.EdizioneNRK = false;
}

// A line that turns non-finite in the middle of a run (M 0: the inverse of
// the gas line divides by it): each record is a failed read, nothing is
// stored or sent, and the abort still puts the ECU back with the saved line.
TEST_F(PaginaTPSTest, ANonFiniteLineIsNeverSent) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double m = g.M.Valore;
    p->IniTarTPS_Click();
    ASSERT_TRUE(FinoAlMinimo(*p));
    ASSERT_TRUE(mappa->mappingMode);
    Nuove();
    g.M.Valore = 0;
    const int16_t fase = FaseAutomappatura;
    mappa->accelerate();
    Avanti([] { return false; }, 5);
    EXPECT_TRUE(Nuove().empty());
    EXPECT_EQ(FaseAutomappatura, fase);
    EXPECT_EQ(Automappatura.ConteggioMAP, 0);
    EXPECT_EQ(g.M.Valore, 0);
    EXPECT_TRUE(std::isfinite(g.Q.Valore));
    p->AnnullaTPS_Click();
    ASSERT_TRUE(Avanti([] { return Inattiva() && SequenzaScrittura.Indice == -1; }, 10));
    const auto w = Nuove();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].left(4), "3BD0");
    EXPECT_EQ(w[1], "3BCE00");
    EXPECT_FALSE(mappa->mappingMode);
    EXPECT_EQ(g.M.Valore, m);  // the saved line
}

// Over a pty, the real serial path: the reads, a run's start and an abort.
class PaginaTPSPty : public PaginaTPSTest {
protected:
    PaginaTPSPty() : PaginaTPSTest(true) {}
};

TEST_F(PaginaTPSPty, APollLostMidRunEndsTheRunAndPutsTheEcuBack) { PollPersoDuranteIlRun(); }

TEST_F(PaginaTPSPty, TheReadsARunsStartAndAnAbort) {
    T_TPS* p = Apro();
    ASSERT_NE(p, nullptr);
    ASSERT_NO_FATAL_FAILURE(LetturePagina());
    Nuove();
    p->IniTarTPS_Click();
    ASSERT_TRUE(Avanti([] { return PrimaDomanda(); }, 10)) << FaseAutomappatura;
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BCE80", "3BC00EFF00", "3BDC0000000000000000"}));
    EXPECT_TRUE(mappa->mappingMode);
    ASSERT_NO_FATAL_FAILURE(Annullo(*p));
}

}  // namespace
}  // namespace cadrix::test
