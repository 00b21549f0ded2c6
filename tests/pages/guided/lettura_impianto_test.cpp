// The installation page's reads against the test ECU over a pty, as its load
// starts them: each block read after the previous reply, the mode command
// last, the model then holding the ECU's blocks; a short block changes
// nothing; the exit batch goes out in slot order and the ECU reads it back.
#include "support/app/BancoLettura.h"
#include "support/models/RecordImmagine.h"

#include "pages/guided/CambiamentiImpianto.h"
#include "pages/guided/CaratteristicheImpianto.h"
#include "calibration/Descrittori.h"
#include "pages/guided/ImmagineImpianto.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "campione/Campione.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/TabellaCentraline.h"
#include "link/Coda.h"
#include "link/Trama.h"
#include "platform/forms/MsgBox.h"

namespace cadrix::test {
namespace {

class LetturaImpianto : public BancoLettura, public ::testing::WithParamInterface<const char*> {
protected:
    LetturaImpianto() : BancoLettura(true) {}
    void SetUp() override {
        ASSERT_GT(SensoriCampione(), 0);
        campione_ = CampioneConImpianto(GetParam());
        s = ecusim::InstallationOf(*campione_);
        ImpostoDescrittoriModelli();
    }
    void TearDown() override { forms::SetMsgBoxSeam({}); }

    // The page's load: the model from the image (the ECU's memory, as the
    // memory read leaves it), the capabilities, then its read sequence.
    void AproPagina() {
        ASSERT_NO_FATAL_FAILURE(ScrivoImmagine(ImmagineAttesa()));
        PaginaAttiva = IdPagina::T_Impianto;
        ASSERT_TRUE(CaricoParametriImpianto(PercorsoImmagineMappa()));
        ApplicoCaratteristicheCentralina();
        const char* voci[] = {"21C5", "21B4", "21C6", "21D0", "21DB", "21CC", "3BCE00"};
        SequenzaLettura = {};
        for (size_t i = 0; i < std::size(voci); ++i) {
            SequenzaLettura.Messaggi[i] = H(voci[i]);
            SequenzaLettura.Codici[i] = 420;
            SequenzaLettura.TimeOut[i] = 2000;
        }
        SequenzaLettura.Codici[std::size(voci)] = -1;
        SequenzaLettura.Indice = 0;
        AccodoRichiesta(SequenzaLettura.Messaggi[0], 420, 2000, 100);
    }
    bool LettureFinite() {
        return Aspetto([] { return SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 2000);
    }
    // The requests since the link came up, TesterPresent left out.
    std::vector<QByteArray> Richieste() const { return RichiesteSenzaPoll(); }

    const ecusim::SampleEcu* campione_ = nullptr;
    ecusim::SampleInstallation s;
};

TEST_P(LetturaImpianto, TheReadsFillTheModelWithTheECUsBlocks) {
    ASSERT_TRUE(Collego(kMessaPunto));
    ASSERT_EQ(FamigliaCentralina, campione_->family);
    ecu.clearRequests();
    AproPagina();
    ASSERT_TRUE(LettureFinite());
    EXPECT_EQ(Richieste(), (std::vector<QByteArray>{"21C5", "21B4", "21C6", "21D0", "21DB", "21CC", "3BCE00"}));
    // The frames: 82 91 F1 21 C5 EA first, 83 91 F1 3B CE 00 0E last.
    EXPECT_EQ(CostruiscoTrama(H("21C5")), H("8291F121C5EA"));
    EXPECT_EQ(CostruiscoTrama(H("3BCE00")), H("8391F13BCE000E"));

    const ModelloParametriImpianto& p = ParametriImpianto;
    EXPECT_EQ(TipoImpianto.ValoreLetto, s.tipo);
    EXPECT_EQ(ConfigurazioneImpianto.ValoreLetto, s.configurazione);
    EXPECT_EQ(ConfigurazioneSensori.ValoreLetto, s.sensori);
    EXPECT_EQ(p.TipoCommutatore.ValoreLetto, s.commutatore);
    EXPECT_EQ(p.Cilindrata.ValoreLetto, s.cilindrata);
    EXPECT_EQ(p.NumeroCilindri.ValoreLetto, s.cilindri);
    EXPECT_EQ(TaraturaSensoreP1.P1Saturazione.ValoreLetto, s.p1[0]);
    EXPECT_EQ(TaraturaSensoreP1.OffsetF.ValoreLetto, s.p1[3]);
    EXPECT_EQ(TaraturaSensoreMAP.Amplificazione.ValoreLetto, s.map[1]);
    EXPECT_EQ(p.TipoComunicazioneOBD.ValoreLetto, s.obd);
    EXPECT_EQ(SensoreP1TGAS.ValoreLetto, s.p1tgas & 0xFF);
    const bool mafInBlocco = s.maf >= 0 || s.accensione;
    EXPECT_EQ(p.DebimetroPresente, mafInBlocco ? 1 : 0);
    if (s.accensione) {
        EXPECT_EQ(p.ConfigurazioneFonica.ValoreLetto, s.fonica);
        EXPECT_EQ(p.ConfigurazioneBobine.ValoreLetto, s.bobine);
    }
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(TabellaPuntiGiri[size_t(i)].ValoreLetto, s.limitiGiri[i]);
        EXPECT_EQ(TabellaPuntiMAP[size_t(i)].ValoreLetto, s.limitiMAP[i]);
    }
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].ValoreLetto, s.iniettore[0]);
    EXPECT_EQ(ParametriIniettore[Iniettore::NInjSUIncreased].ValoreLetto, s.iniettore[19]);
    EXPECT_EQ(PhiPresente, s.phi);
    EXPECT_EQ(ParametriCalibrazioneGas.Kd.ValoreLetto, s.kd / 1000.0);
    EXPECT_EQ(ParametriCalibrazioneGas.C2.ValoreLetto, s.c2 / 1024.0);
    EXPECT_EQ(PercentualeOL.ValoreLetto, 50);
    // The page, left as it is, compares unchanged.
    EXPECT_FALSE(ControlloCambiamentiImpianto());
}

TEST_P(LetturaImpianto, TheExitBatchGoesOutInSlotOrderAndIsReadBack) {
    ASSERT_TRUE(Collego(kMessaPunto));
    AproPagina();
    ASSERT_TRUE(LettureFinite());
    ecu.clearRequests();
    SalvoParametriImpianto(PercorsoImmagineMappa(), false, false);
    MandoPuntiGiriMAP(false, 0, true, 421);
    MandoParametriImpianto(0, 1, true, 421);
    MandoParametriIniettore(0, 2, false, 421);
    // Until the last block's acknowledgement has been taken.
    ASSERT_TRUE(Aspetto([this] {
        return !ecu.requests().empty() && ecu.requests().back().service.startsWith(H("3BC6")) && CodiceAtteso != 421;
    }));
    const std::vector<QByteArray> r = Richieste();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].startsWith("3BB4"));
    EXPECT_TRUE(r[1].startsWith("3BC5"));
    EXPECT_TRUE(r[2].startsWith("3BC6"));
    EXPECT_EQ(ecu.record(0xC6), ecusim::BlockC6(s));
    EXPECT_EQ(ecu.record(0xB4), ecusim::BlockB4(s));
    // Q31MY10 and VLX get the ignition words they do not read (the image's).
    const QString f = campione_->family;
    if (f != QLatin1String("Q31MY10") && f != QLatin1String("VLX")) {
        EXPECT_EQ(ecu.record(0xC5), ecusim::BlockC5(s));
    } else {
        EXPECT_EQ(ecu.record(0xC5), ecusim::BlockC5(s) + QByteArray(4, '\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(Famiglie, LetturaImpianto,
                         ::testing::Values("S&R", "VLS", "VLA", "VLN", "VLX", "Q31MY07", "Q31MY10", "TDX"),
                         [](const auto& info) {
                             QString n = QLatin1String(info.param);
                             return n.replace(QLatin1Char('&'), QLatin1Char('_')).toStdString();
                         });

class BloccoCorto : public LetturaImpianto {};

// A block shorter than its fields is a failed read: the model keeps what it
// held, CodiceAtteso its value and the page's reads start over after 200 ms.
TEST_P(BloccoCorto, AShortBlockChangesNothing) {
    ASSERT_TRUE(Collego(kMessaPunto));
    ecu.setRecord(0xC6, ecusim::BlockC6(s).left(41));
    AproPagina();
    for (auto& x : ParametriIniettore) x.Valore = x.ValoreLetto = -7;
    // Until the short reply to 21 C6 has been taken: the 200 ms time-out is armed.
    ASSERT_TRUE(Aspetto([this] {
        return !ecu.requests().empty() && ecu.requests().back().service == H("21C6") && m().TimeOutReq.Interval() == 200;
    }));
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].Valore, -7);
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].ValoreLetto, -7);
    EXPECT_EQ(CodiceAtteso, 420);
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Famiglia, BloccoCorto, ::testing::Values("TDX"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace cadrix::test
