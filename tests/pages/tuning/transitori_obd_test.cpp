// The transients page's OBD status against the test ECU's vehicle: 0x21 0xDC
// is polled beside the live record until the link answers protocol 0 or
// ready; only then is the air-temperature switch set and the poll dropped.
#include "support/app/Banco.h"
#include "support/link/TabellaCentraline.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "ecusim/Transitori.h"
#include "ecusim/Veicolo.h"
#include "link/Gestori.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRil.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QFile>
#include <algorithm>

namespace cadrix::test {
namespace {

// One row of the table: what the vehicle and the edition are set to, and what the page must then
// show and have sent. The switch is expected on only in rows with the NRK edition, PID 0x0F
// handled and a link that ends up ready.
struct CasoDC {
    // Becomes the test name's suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* nome;
    bool nrk;
    ecusim::VehicleOptions veicolo;
    bool cut;          // the first 0x61 0xDC cut after its 8th byte
    int dc;            // 0x21 0xDC sent in the first 4 s, -1 still polled
    bool abilitata;    // AbilTAria and LabOL(6)
    bool gestito = true;  // PID 0x0F handled in the PID catalogue
};

// Starts from the default options and lets f change some of them, so a table row can state its
// difference inside one expression.
ecusim::VehicleOptions Con(const std::function<void(ecusim::VehicleOptions&)>& f) {
    ecusim::VehicleOptions o;
    f(o);
    return o;
}

class TransitoriOBD : public Banco, public ::testing::WithParamInterface<CasoDC> {
protected:
    void SetUp() override {
        // The single row carries the same family name that Apro gives the ECU.
        CreoTabellaCentraline({RigaDi(QStringLiteral("S&R"), {{QStringLiteral("Lambda1"), true}})});
        ImpostoDescrittoriModelli();
        CostruiscoTabellaCanali();
        AzzeroFamigliaCentralina();
        m().Show();
        CaricoMenuPrincipale();
    }
    // Counts send steps, not time. The timeout is fired only when no reply code is awaited, so a
    // pending request is not cut short.
    void Scorro(int volte) {
        for (int i = 0; i < volte; ++i) {
            Invio();
            Giro(20);
            if (CodiceAtteso == -1) TimeOut();
        }
    }
    // Brings the page to its steady poll. The engine must exist before the transients and the
    // vehicle, which both take it, and the fault is in place before the link starts.
    TranRil* Apro(const CasoDC& c) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QStringLiteral("S&R"));
        ecusim::UseSample(ecu, *s);
        ecusim::UseInstallation(ecu, *s);
        ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*s, 0), ecusim::HasLambda(*s, 1));
        motore = ecusim::InstallLiveData(ecu);
        ecusim::InstallTransients(ecu, motore, {});
        ecusim::InstallVehicle(ecu, motore, c.veicolo);
        if (c.cut) ecu.addFault(ecusim::FaultRule::Cut(8, 0x21).at(0xDC));
        CostruiscoTabellaPID();
        // Set after the table is built, so that the build cannot replace the row's choice; -1 is
        // true.
        TabellaPID[0x0F].Gestito = c.gestito ? -1 : 0;
        ScelgoFunzione(kMessaPunto);
        for (int i = 0; i < 30 && !(CollegamentoAttivo && PossoInviare && CodiceAtteso == -1); ++i) Scorro(1);
        QByteArray righe;
        // Record n is the word at 0xE0000 + 2 * (n - 1): record 1 at 0xE0000, record 3600 at
        // 0xE1C1E.
        for (int n = 1; n <= 3600; ++n)
            righe += RigaImmagineMappa(ConvertoInteroConSegno(ecu.memory().word(0xE0000 + 2 * uint32_t(n - 1))));
        QFile f(PercorsoImmagineMappa());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
        f.close();
        // The image file was written directly here rather than read over the link, so the flag is
        // set by hand.
        ImmagineLetta = true;
        FlagEdizione.EdizioneNRK = c.nrk;
        ScelgoOpzione(3);
        Giro();
        EXPECT_NE(PaginaTranRil(), nullptr) << NumeroPagina(PaginaAttiva);
        for (int i = 0; i < 40 && CodiceAtteso != -1; ++i) Scorro(1);
        // Drops the connection and opening reads, so the test counts only what the steady poll
        // sends.
        ecu.clearRequests();
        return PaginaTranRil();
    }
    std::shared_ptr<ecusim::Engine> motore;
    RispostaMsgBox box{forms::vbCancel};
};

TEST_P(TransitoriOBD, TheLinkStatusSetsTheAirTemperatureSwitchThenLeavesThePoll) {
    const CasoDC& c = GetParam();
    TranRil* t = Apro(c);
    ASSERT_NE(t, nullptr);
    Scorro(16);  // 4 s at 250 ms
    int dc = 0;
    bool ultimo = false;
    for (const ecusim::Request& q : ecu.requests()) {
        ultimo = q.service == H("21DC");
        dc += ultimo;
    }
    if (c.dc >= 0) EXPECT_EQ(dc, c.dc);
    else EXPECT_GE(dc, 6);
    EXPECT_EQ(t->AbilTAria.Enabled(), c.abilitata);
    EXPECT_EQ(t->LabOL[6].Enabled(), c.abilitata);
    EXPECT_EQ(ProtocolloOBDTrovato, c.veicolo.protocol);
    EXPECT_EQ(PaginaAttiva, IdPagina::TranRil);
    // The flag is global and would carry over into later tests.
    FlagEdizione.EdizioneNRK = false;
}

// The expected counts include the answer that settles the status: three not-ready replies and a
// ready one make 4, a cut reply and a whole one make 2. Protocol 0 also settles at the first
// reply, but leaves the switch off.
INSTANTIATE_TEST_SUITE_P(
    Casi, TransitoriOBD,
    ::testing::Values(
        CasoDC{"ReadyNrk", true, {}, false, 1, true},
        CasoDC{"ReadyOtherEdition", false, {}, false, 1, false},
        CasoDC{"ReadyButNotHandled", true, {}, false, 1, false, false},
        CasoDC{"Protocol0", true, Con([](auto& o) { o.protocol = 0; }), false, 1, false},
        CasoDC{"NotReadyThreeTimes", true, Con([](auto& o) { o.notReadyPolls = 3; }), false, 4, true},
        CasoDC{"Protocol4KeepsPolling", true, Con([](auto& o) { o.protocol = 4; }), false, -1, false},
        CasoDC{"ShortBitmapIsAFailedRead", true, {}, true, 2, true}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace cadrix::test
