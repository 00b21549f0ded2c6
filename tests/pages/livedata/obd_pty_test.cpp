// The live-data window's OBD values over a pty, the real serial path and the
// program's own timers: the frames on the wire, the configuring PIDs before
// the shown ones, the values as the vehicle sent them, and a link not ready
// asked again every 500 ms.
#include "support/app/Banco.h"

#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/LiveData.h"
#include "ecusim/TabellaCentraline.h"
#include "ecusim/Veicolo.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "pages/livedata/VisualDati.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Chart.h"
#include "platform/system/Clock.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>

namespace cadrix::test {
namespace {

using Elenco = std::vector<QByteArray>;

double adesso() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

// 3B DE n + the list, filled to 16 PIDs.
QByteArray DE(const char* pid) {
    QByteArray s = QByteArray("3BDE") + pid;
    while (s.size() < 38) s += "00";
    return s;
}

class FinestraOBDPty : public BancoPty {
protected:
    void SetUp() override {
        CreoIniImpostazioni();
        LeggoParametriCollegamento(ParametriCollegamento, false);
        CostruiscoTabellaCanali();
        ecusim::FillEcuTable(folder.path(), NomeDatabaseSensori);
        QString perche;
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), folder.path(),
                                                     NomeDatabaseEOBD, &perche),
                  0);
        CostruiscoTabellaPID();
        AzzeroFamigliaCentralina();
        m().Show();
        m().SetWindowState(forms::vbMaximized);
        CaricoMenuPrincipale();
        // Every byte the program writes on the pty, as the ECU gets it.
        auto ecuRiceve = linea->onBytes;
        linea->onBytes = [this, ecuRiceve](const QByteArray& b, int64_t c) {
            scritti_ += b;
            ecuRiceve(b, c);
        };
    }
    void TearDown() override {
        if (VisualDati* f = FinestraVisualDati()) {
            f->Unload = nullptr;
            forms::Unload(*f);
        }
        forms::SetPopupHook(nullptr);
        BancoPty::TearDown();
    }

    // The vehicle behind the ECU; every 21 DF answered from it at a time kept,
    // the time its values are expected at.
    void Veicolo(ecusim::VehicleOptions o = {}) {
        ecusim::UseSample(*ecu, *ecusim::SampleOf(QStringLiteral("S&R")));
        motore = ecusim::InstallLiveData(*ecu);
        veicolo = ecusim::InstallVehicle(*ecu, motore, o);
        ecusim::Ecu::Service lettura = ecu->service(0x21);
        ecu->setService(0x21, [this, lettura](ecusim::Ecu& e, const QByteArray& r) {
            if (r == QByteArray::fromHex("21DF")) {
                tempiDF_.push_back(adesso());
                return veicolo->replyDF(tempiDF_.back());
            }
            return lettura(e, r);
        });
    }
    // The window opened from the DIAGNOSTICA function once the link is up.
    bool Apro() {
        ScelgoFunzione(kDiagnostica);
        // Generous: a loaded machine may need many tries to link.
        const qint64 fine = QDateTime::currentMSecsSinceEpoch() + 60000;
        while (!(CollegamentoAttivo && PossoInviare && CodiceAtteso == -1) && QDateTime::currentMSecsSinceEpoch() < fine)
            Attendo(50);
        if (!CollegamentoAttivo) return false;
        Richieste();
        scritti_.clear();
        ScelgoOpzione(2);
        Giro();
        return FinestraVisualDati() != nullptr;
    }
    VisualDati& v() { return *FinestraVisualDati(); }

    // Real time passes: the program's timers tick by themselves.
    static void Attendo(int ms) {
        const qint64 fine = QDateTime::currentMSecsSinceEpoch() + ms;
        while (QDateTime::currentMSecsSinceEpoch() < fine)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    // The requests since the last call, each with the wall time (ms) it was seen at.
    Elenco Richieste(std::vector<qint64>* quando = nullptr) {
        Elenco r;
        const auto& tutte = ecu->requests();
        for (size_t i = lette_; i < tutte.size(); ++i) {
            r.push_back(tutte[i].service.toHex().toUpper());
            if (quando) quando->push_back(QDateTime::currentMSecsSinceEpoch());
        }
        lette_ = tutte.size();
        return r;
    }
    // The requests until `servizio` has gone out, at most `ms`.
    Elenco FinoA(const QByteArray& servizio, int ms = 20000, std::vector<qint64>* quando = nullptr) {
        Elenco r;
        for (int t = 0; t < ms; t += 20) {
            Attendo(20);
            const Elenco nuove = Richieste(quando);
            r.insert(r.end(), nuove.begin(), nuove.end());
            if (std::find(nuove.begin(), nuove.end(), servizio) != nuove.end()) break;
        }
        return r;
    }
    // A box shows the value the vehicle had at one of the last two 21 DF (the
    // last may still be on its way).
    bool MostraIlVeicolo(int slot, int pid, const char* formato) {
        if (!v().DatiOBD.Exists(int16_t(slot))) return false;
        const QString testo = v().DatiOBD[int16_t(slot)].Caption();
        for (size_t k = tempiDF_.size() >= 2 ? tempiDF_.size() - 2 : 0; k < tempiDF_.size(); ++k) {
            const QString atteso = (QString(8, QLatin1Char(' ')) +
                                    basic::Format(veicolo->value(pid, tempiDF_[k]), QLatin1String(formato)))
                                       .right(8);
            if (testo == atteso) return true;
        }
        ADD_FAILURE() << "slot " << slot << " shows '" << testo.toStdString() << "'";
        return false;
    }

    std::shared_ptr<ecusim::Engine> motore;
    std::shared_ptr<ecusim::Vehicle> veicolo;
    RispostaMsgBox box{RispostaMsgBox::kChiusa};
    forms::RecordingCharts grafici;
    QByteArray scritti_;
    std::vector<double> tempiDF_;
    size_t lette_ = 0;
};

TEST_F(FinestraOBDPty, TheFramesOnTheWireThenTheShownValuesAreTheVehicles) {
    Veicolo();
    ASSERT_TRUE(Apro());
    const Elenco r = FinoA(DE("02050C"));
    // The frames: header 0x80 + n, the ECU, the tester, the service, the checksum.
    EXPECT_TRUE(scritti_.startsWith(H("8291F121DE03"))) << scritti_.left(12).toHex().toStdString();
    EXPECT_TRUE(scritti_.contains(H("8291F121DC01")));
    EXPECT_TRUE(scritti_.contains(H("9391F13BDE034F5013") + QByteArray(13, '\0') + H("E3")));
    EXPECT_TRUE(scritti_.contains(H("9391F13BDE02050C") + QByteArray(14, '\0') + H("41")));
    EXPECT_TRUE(scritti_.contains(H("8291F121DF04")));
    // 1306 configures 0x4F, 0x50, 0x13; 21 DF until they are read; then 1310 the
    // shown PIDs in slot order, coolant (2) before engine speed (9).
    ASSERT_GE(r.size(), 5u);
    EXPECT_EQ(r[0], "21DE");
    EXPECT_EQ(r[1], "21DC");
    EXPECT_EQ(r[2], DE("034F5013"));
    const auto configura = std::find(r.begin(), r.end(), DE("034F5013"));
    const auto mostra = std::find(r.begin(), r.end(), DE("02050C"));
    ASSERT_NE(mostra, r.end());
    EXPECT_NE(std::find(configura, mostra, QByteArray("21DF")), mostra);
    for (auto i = configura + 1; i != mostra; ++i) EXPECT_FALSE(i->startsWith("3B")) << i->toStdString();
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x05, 0x0C}));

    // Each cycle after that shows what the vehicle sent.
    for (int ciclo = 0; ciclo < 3; ++ciclo) {
        const size_t prima = tempiDF_.size();
        for (int t = 0; t < 20000 && tempiDF_.size() < prima + 2; t += 20) Attendo(20);
        ASSERT_GE(tempiDF_.size(), prima + 2);
        EXPECT_EQ(FaseOBD, 10);
        EXPECT_TRUE(MostraIlVeicolo(9, 0x0C, "#0"));
        EXPECT_TRUE(MostraIlVeicolo(2, 0x05, "#0"));
    }

    // A pop-up choice goes out under 1320 and shows only once acknowledged.
    v().chvisualOBD_Click(11);
    EXPECT_FALSE(v().DatiOBD.Exists(11));
    const Elenco scelta = FinoA(DE("03050C0F"));
    ASSERT_FALSE(scelta.empty());
    EXPECT_EQ(scelta.back(), DE("03050C0F"));
    for (int t = 0; t < 20000 && !v().DatiOBD.Exists(11); t += 20) Attendo(20);
    const size_t prima = tempiDF_.size();
    for (int t = 0; t < 20000 && tempiDF_.size() < prima + 2; t += 20) Attendo(20);
    EXPECT_TRUE(MostraIlVeicolo(11, 0x0F, "#0"));
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x05, 0x0C, 0x0F}));
}

// Not ready: the window's 500 ms timer puts 21 DC into the cyclic list, where
// it stays, beside the live record, until a reply says ready.
TEST_F(FinestraOBDPty, ALinkNotReadyIsAskedAgainFromTheTimer) {
    ecusim::VehicleOptions o;
    o.notReadyPolls = 3;
    Veicolo(o);
    ASSERT_TRUE(Apro());
    std::vector<qint64> quando;
    const Elenco r = FinoA(DE("034F5013"), 20000, &quando);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), DE("034F5013"));
    std::vector<size_t> dc;
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i] == "21DC") dc.push_back(i);
    // Three not ready, then ready: four reads of the link status.
    ASSERT_EQ(dc.size(), 4u);
    // The first again only at the timer's tick, with the live record polled
    // meanwhile; none left waiting long after (a loaded machine stretches the
    // gaps, so that bound is generous).
    EXPECT_GE(quando[dc[1]] - quando[dc[0]], 450);
    EXPECT_NE(dc[1], dc[0] + 1);
    for (size_t k = 1; k < dc.size(); ++k) {
        EXPECT_LE(quando[dc[k]] - quando[dc[k - 1]], 5000) << k;
        for (size_t i = dc[k - 1] + 1; i < dc[k]; ++i) EXPECT_EQ(r[i], "21A1") << i;
    }
}

}  // namespace
}  // namespace cadrix::test
