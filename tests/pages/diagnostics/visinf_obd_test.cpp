// The ECU information page's OBD link read (0x21 0xE0 under 1201): values out
// of range, a short reply read again after the new link, and what the exit
// then writes back.
#include "BancoInformazioni.h"

#include "calibration/Stato.h"
#include "link/Stato.h"
#include "pages/diagnostics/Registrazione.h"

namespace cadrix::test {
namespace {

using R = std::vector<QByteArray>;

class InformazioniOBD : public BancoInformazioni {};

// Link type 7 and MEMORY 6 mode 2: none of the known values, in the value and
// the copy as read; the exit still gives the ECU its own two bytes back.
TEST_F(InformazioniOBD, UnknownLinkTypeAndModeReadAsNoneAndGoBackAsRead) {
    VisInf* p = ApriConOBD(7, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(TipoCollegamentoOBD.Valore, -1);
    EXPECT_EQ(TipoCollegamentoOBD.ValoreLetto, -1);
    EXPECT_EQ(ModoMemory6.Valore, 0);
    EXPECT_EQ(ModoMemory6.ValoreLetto, 0);
    const size_t da = Richieste().size();
    p->TastoOK.Click();
    ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
    EXPECT_EQ(Dal(da), (R{"3BE00702"}));
}

// 61 E0 without its mode byte is a failed read: nothing kept. The read is
// lost to its time-out and goes again after the new link; what it then
// brings is what the exit writes back.
TEST_F(InformazioniOBD, AShortLinkReadIsNotKeptAndGoesAgainAfterTheNewLink) {
    ASSERT_TRUE(Ecu("S&R"));
    motore->obdLinkType = 16;
    motore->obdMode6 = 17;
    ecu.addFault(ecusim::FaultRule::Cut(3, 0x21).at(0xE0));
    TipoCollegamentoOBD.Valore = TipoCollegamentoOBD.ValoreLetto = 99;
    VisInf* p = Apri(kFinestraVisInf, &PaginaVisInf);
    ASSERT_NE(p, nullptr);
    Giri(1);
    TimeOut();
    EXPECT_EQ(TipoCollegamentoOBD.ValoreLetto, 99);
    EXPECT_FALSE(p->TastoCOMOBD.Enabled());
    ASSERT_TRUE(Quieta()) << CodiceAtteso << " " << PossoInviare << " " << SequenzaScrittura.Indice << " "
                          << SequenzaLettura.Indice << " " << SequenzaLettura.Codici[0];
    const R r = Richieste();
    EXPECT_EQ(std::count(r.begin(), r.end(), "21E0"), 2);
    EXPECT_EQ(TipoCollegamentoOBD.ValoreLetto, 16);
    EXPECT_EQ(ModoMemory6.ValoreLetto, 17);
    EXPECT_TRUE(p->TastoCOMOBD.Enabled());
    const size_t da = Richieste().size();
    p->TastoOK.Click();
    ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
    EXPECT_EQ(Dal(da), (R{"3BE01011"}));
}

}  // namespace
}  // namespace cadrix::test
