// The RPM-signal block's reply: what a 28-, 31- and 35-byte reply leaves in
// the model, the replies that change nothing (foreign page or code, short,
// a safety exponent without an entry), the guided write-back, and the two
// messages of a write.
#include "support/app/BancoImpianto.h"

#include "calibration/BlocchiImpianto.h"
#include "calibration/ModelloGiri.h"
#include "calibration/Stato.h"
#include "ecusim/SegnaleGiri.h"
#include "link/Coda.h"
#include "pages/guided/Registrazione.h"

using namespace cadrix;

namespace {

class RispostaGiri : public test::BancoImpianto {
protected:
    void SetUp() override {
        BancoImpianto::SetUp();
        BaseTempiCentralina = 8;
        DopoBloccoProva(0xC8, [this] { ++fineLettura; });
    }
    // The page's one read in flight.
    void Lettura(IdPagina pagina = IdPagina::T_Giri, int16_t codice = codice::LetturaGiri) {
        SequenzaLettura = {};
        SequenzaLettura.Messaggi[0] = test::H("21c8");
        SequenzaLettura.Codici[0] = codice;
        SequenzaLettura.Codici[1] = -1;
        SequenzaLettura.Indice = 0;
        PaginaAttiva = pagina;
        CodiceAtteso = codice;
        PossoInviare = false;
    }
    static QByteArray Reply(const ecusim::SampleRpmSignal& s) { return Risposta(0xC8, ecusim::BlockC8(s)); }
    static ecusim::SampleRpmSignal Campione(const char* famiglia) {
        return ecusim::RpmSignalOf(*ecusim::SampleOf(QLatin1String(famiglia)));
    }
    int fineLettura = 0;
};

}  // namespace

TEST_F(RispostaGiri, TheReplyLengthDecidesTheTails) {
    struct Caso {
        const char* famiglia;
        int lunghezza;
        double fase3, cilindri, fonica;
    } casi[] = {{"Q31MY07", 28, -1, 7, 7}, {"S&R", 31, 0, 4, 7}, {"VLA", 35, 0, 4, 0x44}};
    for (const Caso& c : casi) {
        ParametriGiri.NumeroCilindri.Valore = 7;
        ParametriGiri.ConfigurazioneFonica.Valore = 7;
        Lettura();
        const QByteArray r = Reply(Campione(c.famiglia));
        ASSERT_EQ(r.size(), c.lunghezza);
        ASSERT_TRUE(GestoreBloccoC8(r)) << c.famiglia;
        const auto& g = ParametriGiri;
        EXPECT_EQ(LunghezzaBloccoGiri, c.lunghezza);
        EXPECT_EQ(g.FasiIniezione[3].ValoreConfermato, c.fase3) << c.famiglia;
        EXPECT_EQ(g.NumeroCilindri.Valore, c.cilindri) << c.famiglia;
        EXPECT_EQ(g.ConfigurazioneFonica.Valore, c.fonica) << c.famiglia;
        EXPECT_EQ(g.FasiIniezione[0].Valore, 4352);  // kept for the write even without the tail
        EXPECT_EQ(FasiNonStandard, 0);
        EXPECT_EQ(g.TOnMaxExtraInj.Valore, 1.6);
        EXPECT_EQ(g.PercWinTON.ValoreLetto, 12.5);
        EXPECT_EQ(g.PercSafetyTOn.Valore, 12.5);
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        // A write after it carries the block the reply had, byte for byte.
        EXPECT_EQ(cadrix::BloccoGiri(1), r.mid(2)) << c.famiglia;
    }
    EXPECT_EQ(fineLettura, 3);
    EXPECT_TRUE(Inviati().isEmpty());  // outside the guided session nothing is written
}

TEST_F(RispostaGiri, RepliesThatAreNotThePagesChangeNothing) {
    ecusim::SampleRpmSignal s = Campione("VLA");
    const auto prima = ParametriGiri;
    // Another page, another code, a reply cut short, exponent 6.
    Lettura(IdPagina::T_Impianto);
    EXPECT_TRUE(GestoreBloccoC8(Reply(s)));
    EXPECT_TRUE(TimeOutReq().Enabled());
    EXPECT_EQ(TimeOutReq().Interval(), 200);
    Lettura(IdPagina::T_Giri, codice::ScritturaGiri);
    EXPECT_TRUE(GestoreBloccoC8(Reply(s)));
    EXPECT_EQ(TimeOutReq().Interval(), 200);
    Lettura();
    EXPECT_FALSE(GestoreBloccoC8(Reply(s).left(27)));
    s.esponenteSafety = 6;
    EXPECT_FALSE(GestoreBloccoC8(Reply(s)));
    EXPECT_EQ(ParametriGiri, prima);
    EXPECT_EQ(LunghezzaBloccoGiri, 0);
    EXPECT_EQ(fineLettura, 0);
    EXPECT_TRUE(Inviati().isEmpty());
}

TEST_F(RispostaGiri, InTheGuidedSessionTheImagesSourceIsWrittenBack) {
    ModoGuidato = true;
    ParametriGiri.SorgenteGiri.Valore = 2;
    ecusim::SampleRpmSignal s = Campione("VLA");
    s.sorgente = 0;
    Lettura();
    ASSERT_TRUE(GestoreBloccoC8(Reply(s)));
    EXPECT_EQ(ParametriGiri.SorgenteGiri.ValoreLetto, 2);
    EXPECT_EQ(SequenzaScrittura.Codici[0], codice::SorgenteGiriScelta);
    EXPECT_EQ(SequenzaScrittura.Messaggi[0], test::H("3bce00"));
    EXPECT_EQ(SequenzaScrittura.Messaggi[1].size(), 2 + 33);
    EXPECT_EQ(uint8_t(SequenzaScrittura.Messaggi[1][3]), 2);  // the source
    EXPECT_EQ(SequenzaScrittura.Codici[1], codice::SorgenteGiriScelta);
    EXPECT_EQ(SequenzaScrittura.Codici[2], -1);
    EXPECT_EQ(SequenzaScrittura.TimeOut[1], 2000);
    EXPECT_EQ(RichiestaSingola.Messaggio, test::H("3bce00"));
}
