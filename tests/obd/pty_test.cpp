// The OBD set-up page over a pty, the real serial path and the program's own
// timers: the reads, the configuring PIDs and the ECU's list given back,
// TesterPresent while idle, a link type at once, and SOLO GAS kept with Yes.
#include "support/app/Banco.h"
#include "support/app/TabellaCentraline.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Impianto.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/LiveData.h"
#include "ecusim/Veicolo.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "obd/T_ParOBD.h"
#include "obd/TabellaPID.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <algorithm>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

// Runs the OBD page against a simulated ECU and judges it by the requests that the ECU received.
// SetUp prepares the program and its PID catalogue, and Apro connects, writes a map image and
// opens the page. Richieste hands out the requests not yet taken, so a call made at the wrong
// moment swallows what a later check needs. Finche and Fino let real time pass, because the
// program's own timers drive the traffic.
class PaginaOBDPty : public BancoPty {
protected:
    void SetUp() override {
        CreoTabellaCentraline({RigaDi(QStringLiteral("S&R"), {{QStringLiteral("EOBD"), true}})});
        ImpostoDescrittoriModelli();
        AzzeroFamigliaCentralina();
        m().Show();
        CaricoMenuPrincipale();
        QString perche;
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), folder.path(),
                                                     NomeDatabaseEOBD, &perche),
                  0);
        // The catalogue is read from the database, so the sample has to be in the folder before
        // this call.
        CostruiscoTabellaPID();
    }
    // Real time passes: the program's timers tick by themselves.
    void Attendo(int ms) {
        // Events are handled in slices of at most 10 ms until the time is up, which lets the
        // timers and the serial traffic run meanwhile.
        const double fine = adesso() + ms / 1000.0;
        while (adesso() < fine) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    static double adesso() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }
    // The requests since the last call.
    V Richieste() {
        V r;
        // The ECU's log only gets read here: lette_ remembers how far, so each request is returned
        // once.
        const auto& tutte = ecu->requests();
        for (size_t i = lette_; i < tutte.size(); ++i) r.push_back(tutte[i].service.toHex().toUpper());
        lette_ = tutte.size();
        return r;
    }
    // Until `fatto`, at most `ms` of real time (generous: the machine may be loaded).
    bool Finche(const std::function<bool()>& fatto, int ms = 60000) {
        const double fine = adesso() + ms / 1000.0;
        while (!fatto() && adesso() < fine) Attendo(20);
        // The condition is tried once more after the deadline, so one that came true in the last
        // slice still counts.
        return fatto();
    }
    // The page's requests until TesterPresent polls after them with nothing awaited.
    V Fino() {
        V r;
        // A lone TesterPresent is not enough, since it may come before the page has asked for
        // anything. The wait needs a page request, no answer outstanding and 3E as the last
        // request; on a timeout it returns what was gathered.
        Finche([&] {
            for (const QByteArray& q : Richieste()) r.push_back(q);
            const bool pagina = std::any_of(r.begin(), r.end(), [](const QByteArray& q) { return q != "3E"; });
            return pagina && CodiceAtteso == -1 && r.back() == "3E";
        });
        return r;
    }
    static QByteArray DE(const char* pid) {
        // Pads to 38 hex digits, which is 19 bytes: 3B, DE, the count and sixteen PID places.
        QByteArray s = QByteArray("3BDE") + pid;
        while (s.size() < 38) s += "00";
        return s;
    }
    T_ParOBD* Apro(uint8_t tipo = 0x10) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QStringLiteral("S&R"));
        ecusim::UseSample(*ecu, *s);
        ecusim::UseInstallation(*ecu, *s);
        motore = ecusim::InstallLiveData(*ecu);
        motore->obdLinkType = tipo;
        veicolo = ecusim::InstallVehicle(*ecu, motore, {});
        ScelgoFunzione(kMessaPunto);
        // The page is opened only once the link is up and nothing is awaited, so that its requests
        // don't mix with those of the connection.
        EXPECT_TRUE(Finche([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }));
        QByteArray righe;
        // The image starts as 3200 rows of zero, so any other value found in it later was written
        // by the page.
        for (int n = 1; n <= 3200; ++n) righe += RigaImmagineMappa(0);
        QFile f(PercorsoImmagineMappa());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
        f.close();
        ImmagineLetta = true;
        // Throws away the connection's requests; the next call starts with the page's own.
        Richieste();
        ScelgoOpzione(9);
        return PaginaParOBD();
    }

    std::shared_ptr<ecusim::Engine> motore;
    std::shared_ptr<ecusim::Vehicle> veicolo;
    // Questions with no queued answer get Cancel; a test that wants another answer has to queue it
    // before the click.
    RispostaMsgBox box{forms::vbCancel};
    size_t lette_ = 0;
};

TEST_F(PaginaOBDPty, ReadsConfiguresPollsTesterPresentAndLeavesUnchanged) {
    T_ParOBD* p = Apro();
    ASSERT_NE(p, nullptr);
    const V r = Fino();
    ASSERT_GE(r.size(), 5u);
    // The three reads come first, then the configuring list of three PIDs: 0x4F, 0x50 and 0x13.
    EXPECT_EQ(V(r.begin(), r.begin() + 4), (V{"21E0", "21DE", "21DC", DE("034F5013")}));
    EXPECT_NE(std::find(r.begin(), r.end(), "21DF"), r.end());
    // The ECU's own two PIDs go back once the configuring ones have been read, and the ECU is then
    // left polling them.
    EXPECT_NE(std::find(r.begin(), r.end(), DE("020C05")), r.end());
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05}));
    // Idle: only TesterPresent, about every 300 ms (a loaded machine only
    // spaces them further).
    Richieste();
    V idle;
    const double inizio = adesso();
    ASSERT_TRUE(Finche([&] {
        for (const QByteArray& q : Richieste()) idle.push_back(q);
        return idle.size() >= 5;
    }));
    // Five polls have four gaps between them. At about 300 ms each that is 1.2 s, and the limit of
    // 1.0 s leaves room for timer jitter.
    EXPECT_GE(adesso() - inizio, 4 * 0.25);
    for (const QByteArray& q : idle) EXPECT_EQ(q, "3E");
    p->Esci_Click();
    EXPECT_TRUE(Finche([] { return PaginaParOBD() == nullptr; }));
    const V uscita = Richieste();
    ASSERT_GE(uscita.size(), 2u);
    // Leaving sends the configuration and then the list, both with the values the ECU started
    // with.
    EXPECT_EQ(uscita[uscita.size() - 2], "3BE01011");
    EXPECT_EQ(uscita.back(), DE("020C05"));
}

TEST_F(PaginaOBDPty, KLineGoesOutAtOnceThenSoloGasIsKeptWithYes) {
    T_ParOBD* p = Apro(0x0F);  // the ECU on CAN BUS
    ASSERT_NE(p, nullptr);
    Fino();
    p->ComImpostata.SetListIndex(1);  // K-LINE
    V r = Fino();
    ASSERT_GE(r.size(), 3u);
    // Choosing the type sends it without waiting for the exit, and the page then reads the list
    // and the supported PIDs again.
    EXPECT_EQ(r[0], "3BE01011");
    EXPECT_EQ(r[1], "21DE");
    EXPECT_EQ(r[2], "21DC");
    EXPECT_EQ(motore->obdLinkType, 0x10);
    // Queued before the click, because the question comes up while the page is leaving.
    box.risposte.push_back(forms::vbYes);
    p->Esci_Click();
    EXPECT_TRUE(Finche([] { return PaginaParOBD() == nullptr; }));
    r = Richieste();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[r.size() - 2], "3BE01011");
    EXPECT_EQ(r.back(), DE("030C0501"));  // MEMORY 6 on: 0x01 appended
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05, 0x01}));
    // The image rows get the same two values as the last E0 write: 16 is 0x10 and 17 is 0x11.
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3075), 16);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3093), 17);
}

}  // namespace
}  // namespace cadrix::test
