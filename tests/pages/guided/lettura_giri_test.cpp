// The RPM-signal block against the test ECU over a pty: the page's read
// fills the model from the ECU's block of 26, 29 or 33 bytes, and a write
// after one change sends 3B CE 00, then the block with every other field as
// the ECU had it, which the ECU reads back.
#include "support/app/BancoLettura.h"
#include "pages/guided/Registrazione.h"
#include "support/models/RecordImmagine.h"

#include "calibration/Descrittori.h"
#include "calibration/ModelloGiri.h"
#include "calibration/Stato.h"
#include "campione/Campione.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/TabellaCentraline.h"
#include "link/Coda.h"
#include "link/Trama.h"
#include "platform/forms/MsgBox.h"

namespace cadrix::test {
namespace {

// Fixture run once per sample ECU. SetUp loads the simulated ECU and the expected values in s from
// the same sample, so a test can compare the model or the ECU's record with s.
class LetturaGiri : public BancoLettura, public ::testing::WithParamInterface<const char*> {
protected:
    LetturaGiri() : BancoLettura(true) {}
    void SetUp() override {
        ASSERT_GT(ecusim::FillEcuTable(CartellaApplicazione, NomeDatabaseSensori), 0);
        campione_ = CampioneConImpianto(GetParam());
        ecusim::UseRpmSignal(ecu, *campione_);
        s = ecusim::RpmSignalOf(*campione_);
        ImpostoDescrittoriModelli();
    }
    // The message box seam outlives the fixture, so it is reset here to keep a handler from
    // reaching the next test.
    void TearDown() override { forms::SetMsgBoxSeam({}); }

    // Loads the model from the image, which must be written first, then queues a one-entry read
    // sequence: the -1 in Codici[1] ends the list. It returns without waiting for the reply.
    void AproPagina() {
        ASSERT_NO_FATAL_FAILURE(ScrivoImmagine(ImmagineAttesa()));
        ASSERT_TRUE(CaricoParametriGiri(PercorsoImmagineMappa()));
        PaginaAttiva = IdPagina::T_Giri;
        SequenzaLettura = {};
        SequenzaLettura.Messaggi[0] = H("21C8");
        SequenzaLettura.Codici[0] = codice::LetturaGiri;
        SequenzaLettura.TimeOut[0] = 2000;
        SequenzaLettura.Codici[1] = -1;
        SequenzaLettura.Indice = 0;
        AccodoRichiesta(SequenzaLettura.Messaggi[0], codice::LetturaGiri, 2000, 100);
    }
    std::vector<QByteArray> Richieste() const { return RichiesteSenzaPoll(); }

    const ecusim::SampleEcu* campione_ = nullptr;
    ecusim::SampleRpmSignal s;
};

TEST_P(LetturaGiri, TheReadFillsTheModelAndAWriteGivesTheBlockBack) {
    BaseTempiCentralina = 8;
    ASSERT_TRUE(Collego(kMessaPunto));
    // The last byte is the sum of the others modulo 256: 82+91+F1+21+C8 = 2ED hex, hence ED.
    EXPECT_EQ(CostruiscoTrama(H("21C8")), H("8291F121C8ED"));
    AproPagina();
    // Taken before the wait for the reply, so it judges the model as the image left it.
    const bool modelloDaImmagine = !ControlloCambiamentiGiri();
    EXPECT_TRUE(modelloDaImmagine);
    ecu.clearRequests();
    ASSERT_TRUE(Aspetto([] { return SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 2000));
    // The length counts two bytes more than the block itself, so a block of 26 gives 28.
    EXPECT_EQ(LunghezzaBloccoGiri, 2 + s.lunghezza);
    EXPECT_EQ(ParametriGiri.PercSafetyTOn.ValoreLetto, 12.5);
    EXPECT_EQ(ParametriGiri.TOnMaxExtraInj.ValoreLetto, 1.6);
    EXPECT_EQ(ParametriGiri.FasiIniezione[3].Valore, s.lunghezza == 26 ? -1 : 0);
    EXPECT_FALSE(ControlloCambiamentiGiri());  // the image and the ECU agree

    // Drops the 21C8 read, so that the list checked below holds only the write's two requests.
    ecu.clearRequests();
    ParametriGiri.TOut_Safety.Valore = 600;
    MandoParametriGiri(0, 0, codice::ScritturaGiri);
    // The request's arrival at the ECU is not enough: CodiceAtteso moves on only when the write is
    // no longer awaited.
    ASSERT_TRUE(Aspetto([this] {
        return !ecu.requests().empty() && ecu.requests().back().service.startsWith(H("3BC8")) &&
               CodiceAtteso != codice::ScritturaGiri;
    }));
    const std::vector<QByteArray> r = Richieste();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "3BCE00");
    // Only one field differs from the sample, so comparing whole blocks also catches a write that
    // disturbs another field.
    ecusim::SampleRpmSignal atteso = s;
    atteso.timeOutSafety = 600;
    EXPECT_EQ(ecu.record(0xC8), ecusim::BlockC8(atteso));
    EXPECT_EQ(ecu.record(0xC8).size(), s.lunghezza);
}

INSTANTIATE_TEST_SUITE_P(Famiglie, LetturaGiri, ::testing::Values("Q31MY07", "S&R", "VLA"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so S&R becomes SR.
                             QString n = QLatin1String(info.param);
                             n.remove(QLatin1Char('&'));
                             return n.toStdString();
                         });

}  // namespace
}  // namespace cadrix::test
