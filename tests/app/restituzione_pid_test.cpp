// The ECU's polled OBD PIDs across the pages that set them for their own
// needs: the list chosen on the OBD set-up page is the one the ECU polls
// again once each of those pages is left.
#include "support/app/BancoPaginaImpianto.h"

#include "campione/CampioneEOBD.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Veicolo.h"
#include "link/Codici.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "pages/autocal/Automappatura.h"
#include "pages/autocal/ModiLight.h"
#include "pages/autocal/Stato.h"
#include "pages/autocal/T_TPS.h"
#include "pages/livedata/VisualDati.h"
#include "pages/obd/T_ParOBD.h"
#include "shell/SceltaOpzioni.h"

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

// 3B DE with `pid` (count and PIDs in hex), the rest of the 16 at 0.
QByteArray DE(const char* pid) {
    QByteArray s = QByteArray("3BDE") + pid;
    while (s.size() < 38) s += "00";
    return s;
}

class RestituzionePID : public BancoPaginaImpianto {
protected:
    void SetUp() override {
        BancoPaginaImpianto::SetUp();
        QString perche;
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), folder.path(),
                                                     NomeDatabaseEOBD, &perche),
                  0)
            << perche.toStdString();
        CostruiscoTabellaPID();
        ASSERT_TRUE(Centralina("VLA"));
        ecusim::InstallInjectors(ecu, motore, {4, 3});
        ecusim::InstallMapping(ecu, motore, std::make_shared<ecusim::Mapping>());
        veicolo = ecusim::InstallVehicle(ecu, motore, {});
        DiagnosiSpenta();
    }
    // Automatic calibration opened and its configuring PIDs written: the page.
    T_TPS* AutomappaturaConPIDPropri() {
        T_TPS* t = AproOpzione(kT_TPS, &PaginaT_TPS);
        if (!t) return nullptr;
        TaraturaInCorso = kProceduraAutomappatura;
        CalibrazioneAutomatica = FaseCalibrazione::LetturaOBD;
        if (!Avanti([] { return CalibrazioneAutomatica == FaseCalibrazione::Nessuna; }, 10)) {
            ADD_FAILURE() << "the configuring PIDs' round did not end";
            return nullptr;
        }
        return t;
    }
    // The polled-list writes since the last call.
    V Scritte() {
        V r;
        for (const QByteArray& q : NuoveSenza({}, true))
            if (q.startsWith("3BDE")) r.push_back(q);
        return r;
    }
    bool Libero() { return CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare && SequenzaLettura.Indice == -1; }
    // The OBD set-up page opened, its reads and the configuring PIDs' round done.
    T_ParOBD* ParOBD() {
        if (!Collego(kMessaPunto)) return nullptr;
        T_ParOBD* p = AproOpzione(kT_ParOBD, &PaginaParOBD);
        if (!p || !Avanti([this] { return Libero() && !OBD_.ListaConfigurazione && OBD_.ListeLette; }, 20)) return nullptr;
        return p;
    }
    // A page left: until `chiusa` holds, nothing is awaited and nothing waits to go out.
    bool Lasciata(const std::function<bool()>& chiusa) {
        return Avanti([&] {
            return chiusa() && CodiceAtteso == -1 && PossoInviare && RichiestaSingola.Messaggio.isEmpty() &&
                   RichiestaDovuta.Messaggio.isEmpty();
        }, 20);
    }
    std::shared_ptr<ecusim::Vehicle> veicolo;
};

TEST_F(RestituzionePID, EveryPageLeavesTheEcuPollingTheChosenList) {
    RispostaMsgBox box{forms::vbYes};
    const std::vector<uint8_t> scelta{0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0F, 0x01};
    const QByteArray restituita = DE("09040506070B0C0D0F01");

    // OBD set-up: the default PIDs, Exit, Yes.
    T_ParOBD* o = ParOBD();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Scritte(), (V{DE("034F5013"), DE("020C05")}));
    o->AbilDefault_Click();
    o->Esci_Click();
    ASSERT_TRUE(Lasciata([] { return PaginaParOBD() == nullptr; }));
    EXPECT_EQ(Scritte(), V{restituita});
    ASSERT_EQ(veicolo->polled(), scelta);

    // Automatic calibration: the closing OBD phase of a run writes the
    // configuring PIDs; leaving gives the ECU its list back.
    PagineModificate.fill(false);  // the calibration saved meanwhile: no save page first
    ASSERT_TRUE(Collego(kMessaPunto));
    T_TPS* t = AproOpzione(kT_TPS, &PaginaT_TPS);
    ASSERT_NE(t, nullptr);
    NuoveSenza({});
    TaraturaInCorso = kProceduraAutomappatura;
    CalibrazioneAutomatica = FaseCalibrazione::LetturaOBD;
    ASSERT_TRUE(Avanti([] { return CalibrazioneAutomatica == FaseCalibrazione::Nessuna; }, 10));
    EXPECT_EQ(Scritte(), V{DE("034F5013")});
    t->Esci_Click();
    ASSERT_TRUE(Lasciata([] { return PaginaT_TPS() == nullptr; }));
    EXPECT_EQ(Scritte(), V{restituita});
    EXPECT_EQ(veicolo->polled(), scelta);

    // Fine tuning: every fuel trim the vehicle has is polled already, so
    // the page writes no list and leaves none to give back.
    PagineModificate.fill(false);
    ASSERT_TRUE(Collego(kMessaPunto));
    ModiLight* f = AproOpzione(kModiLight, &PaginaModiLight);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Scritte(), V{});
    f->Esci_Click();
    ASSERT_TRUE(Lasciata([] { return PaginaModiLight() == nullptr; }));
    EXPECT_EQ(Scritte(), V{});
    EXPECT_EQ(veicolo->polled(), scelta);

    // Live data: the configuring PIDs, then the PIDs to show; leaving gives
    // the list back.
    ASSERT_TRUE(Collego(kDiagnostica));
    NuoveSenza({});
    ScelgoOpzione(kOpzioneVisualDati);
    VisualDati* v = FinestraVisualDati();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Avanti([] { return FaseOBD == 10; }, 20));
    const V dati = Scritte();
    ASSERT_EQ(dati.size(), 2u);
    EXPECT_EQ(dati[0], DE("034F5013"));
    EXPECT_EQ(dati[1], DE("08040506070B0C0D0F"));
    v->Esci();
    ASSERT_TRUE(Lasciata([] { return FinestraVisualDati() == nullptr; }));
    EXPECT_EQ(Scritte(), V{restituita});
    EXPECT_EQ(veicolo->polled(), scelta);

    // OBD set-up again: it reads and lists the chosen PIDs.
    o = ParOBD();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(PIDRichiestiLetti.Numero, 9);
    EXPECT_EQ(o->ElencoPIDRichiesti.ListCount(), 9);
    EXPECT_EQ(veicolo->polled(), scelta);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

// Fine tuning on the vehicle's own list, without fuel trims: the two it
// has go in while the page is open, and leaving gives the list back.
TEST_F(RestituzionePID, FineTuningGivesBackTheListItAddedTheFuelTrimsTo) {
    RispostaMsgBox box{forms::vbYes};
    ModiLight* f = AproOpzione(kModiLight, &PaginaModiLight);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Scritte(), V{DE("040C050607")});
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05, 0x06, 0x07}));
    f->Esci_Click();
    ASSERT_TRUE(Lasciata([] { return PaginaModiLight() == nullptr; }));
    EXPECT_EQ(Scritte(), V{DE("020C05")});
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05}));
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

// A page that polls its own PIDs left, the OBD set-up opened at once: the
// give-back goes before the new page's first request and is acknowledged,
// and the new page reads the list the ECU polls again.
TEST_F(RestituzionePID, TheGiveBackGoesBeforeTheNextPagesReads) {
    RispostaMsgBox box{forms::vbYes};
    T_TPS* t = AutomappaturaConPIDPropri();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Scritte(), V{DE("034F5013")});
    t->Esci_Click();
    ASSERT_TRUE(Avanti([] { return PaginaT_TPS() == nullptr; }, 10));
    NuoveSenza({});
    T_ParOBD* o = AproOpzione(kT_ParOBD, &PaginaParOBD, {}, false);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(Avanti([this] { return Libero() && !OBD_.ListaConfigurazione && OBD_.ListeLette; }, 20));
    const V pagina = NuoveSenza({"3E"}, false, true);
    ASSERT_GE(pagina.size(), 4u);
    EXPECT_EQ(V(pagina.begin(), pagina.begin() + 4), (V{DE("020C05"), "21E0", "21DE", "21DC"}));
    EXPECT_EQ(PIDRichiestiLetti.Numero, 2);
    EXPECT_EQ(PIDRichiestiLetti.PID[0], 0x0C);
    EXPECT_EQ(PIDRichiestiLetti.PID[1], 0x05);
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05}));
    EXPECT_FALSE(OBD_.RestituzioneDovuta);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

// Leaving with the link down: the give-back stays owed and is written once
// the link is back; its reply lost with the link, it is written again on the
// next link. Acknowledged, nothing is owed and no warning stands.
TEST_F(RestituzionePID, AGiveBackOwedWithTheLinkDownIsWrittenOnTheNewLink) {
    RispostaMsgBox box{forms::vbYes};
    T_TPS* t = AutomappaturaConPIDPropri();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Scritte(), V{DE("034F5013")});
    ASSERT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x4F, 0x50, 0x13}));
    CollegamentoAttivo = false;
    t->Esci_Click();
    EXPECT_EQ(PaginaT_TPS(), nullptr);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
    EXPECT_TRUE(OBD_.RestituzioneDovuta);
    EXPECT_TRUE(Scritte().empty());

    // The link back, the give-back's reply lost once.
    ecu.addFault(ecusim::FaultRule::Silent(0x3B).at(0xDE));
    ASSERT_TRUE(Avanti([] { return CodiceAtteso == codice::RestituzionePIDOBD; }, 20));
    EXPECT_EQ(Scritte(), V{DE("020C05")});
    ASSERT_TRUE(TimeOut());
    EXPECT_TRUE(OBD_.RestituzioneDovuta);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();

    // The next link: written again and acknowledged.
    ASSERT_TRUE(Lasciata([] { return CollegamentoAttivo && !OBD_.RestituzioneDovuta; }));
    EXPECT_EQ(Scritte(), V{DE("020C05")});
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05}));
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

// The give-back refused: said as well.
TEST_F(RestituzionePID, ARefusedGiveBackIsSaid) {
    RispostaMsgBox box{forms::vbYes};
    T_TPS* t = AutomappaturaConPIDPropri();
    ASSERT_NE(t, nullptr);
    Scritte();
    ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, -1).at(0xDE));
    t->Esci_Click();
    Avanti([] { return !AvvisoPagina.isEmpty(); }, 10);
    EXPECT_EQ(Scritte(), V{DE("020C05")});
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QStringLiteral("AVVISI"), QStringLiteral("PID_NON_RESTITUITI")));
    EXPECT_FALSE(OBD_.RestituzioneDovuta);
}

}  // namespace
}  // namespace cadrix::test
