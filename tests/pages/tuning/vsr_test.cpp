// The VSR table rows 0xB5 0x70 + row: decoded in percent, written x 128 /
// 100 rounded, current or as read, nothing without the link; the saver's
// records and the change test.
#include "support/models/ImpiantoTest.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "pages/tuning/ModelloVSR.h"
#include "calibration/Stato.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "support/Hex.h"

using namespace cadrix;
using test::H;

namespace {

class ModelloVSRTest : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        BaseTempiCentralina = 8;
        CollegamentoAttivo = true;
    }
    static QByteArray Riga(uint8_t byte, const QByteArray& celle) { return H("61B5") + char(byte) + celle; }
};

TEST_F(ModelloVSRTest, ARowDecodesInPercentIntoEveryCopy) {
    QByteArray celle = H("80004D00") + QByteArray(12, '\0');
    ASSERT_TRUE(DecodificoRigaVSR(Risposta(Riga(0x72, celle)), 2));
    const auto& t = ParametriVSR.TabellaVSR[2];
    EXPECT_DOUBLE_EQ(t[0].Valore, 100.0);
    EXPECT_DOUBLE_EQ(t[0].ValoreLetto, 100.0);
    EXPECT_DOUBLE_EQ(t[0].TerzaCopia, 100.0);
    EXPECT_DOUBLE_EQ(t[1].Valore, 60.2);
    // Short by a byte, or a row beyond the table: nothing changes.
    struct Caso {
        QByteArray risposta;
        int riga;
    } casi[] = {{Riga(0x71, QByteArray(15, '\x40')), 1}, {Riga(0x74, QByteArray(16, '\x40')), 4}, {H("61B5"), 0}};
    for (const Caso& c : casi) {
        EXPECT_FALSE(DecodificoRigaVSR(Risposta(c.risposta), c.riga)) << c.risposta.toHex().constData();
        EXPECT_DOUBLE_EQ(ParametriVSR.TabellaVSR[1][0].Valore, 0);
    }
}

TEST_F(ModelloVSRTest, RowsAreWrittenFromTheirFirstSlotAndStartAtEntryZero) {
    for (auto& c : ParametriVSR.TabellaVSR[2]) c.Valore = 50;
    ParametriVSR.TabellaVSR[3][0].Valore = 33;
    ParametriVSR.TabellaVSR[3][0].ValoreLetto = 10;
    MandoTabellaVSR(codice::ScritturaVSR, 0, 0, 2, 3, true);
    EXPECT_EQ(SequenzaScrittura.Messaggi[0], H("3BB572") + H("4000").repeated(8));
    EXPECT_EQ(SequenzaScrittura.Messaggi[1].mid(0, 5), H("3BB5732A00"));  // 33 % -> 42.24 -> 42
    EXPECT_EQ(SequenzaScrittura.Codici[1], codice::ScritturaVSR);
    EXPECT_EQ(SequenzaScrittura.Codici[2], -1);
    EXPECT_EQ(SequenzaScrittura.Indice, 0);
    // As read: the value as read, whatever the current one.
    MandoTabellaVSR(codice::UscitaVSR, 1, 1, 3, 3, false);
    EXPECT_EQ(SequenzaScrittura.Messaggi[1].mid(3, 2), H("0D00"));
    // No link: the sequence untouched.
    CollegamentoAttivo = false;
    const auto prima = SequenzaScrittura;
    MandoTabellaVSR(codice::ScritturaVSR, 0, 0, 0, 3, true);
    MandoParametriVSR(codice::ScritturaVSR, 0, 0, true);
    EXPECT_EQ(SequenzaScrittura.Messaggi, prima.Messaggi);
    EXPECT_EQ(SequenzaScrittura.Indice, prima.Indice);
}

TEST_F(ModelloVSRTest, TheChangeTestLooksPastTheFlagsOnlyWhenVsrIsOn) {
    EXPECT_FALSE(ControlloCambiamentiVSR());
    ParametriVSR.TabellaVSR[0][0].Valore = 5;
    EXPECT_FALSE(ControlloCambiamentiVSR());  // flags 0
    ParametriVSR.FlagVSR.Valore = ParametriVSR.FlagVSR.ValoreLetto = 1;
    EXPECT_TRUE(ControlloCambiamentiVSR());
    ParametriVSR.TabellaVSR[0][0].Valore = 0;
    ParametriVSR.ParametriSemplificati.MAPMinima.Valore = 900;
    EXPECT_TRUE(ControlloCambiamentiVSR());
    FlagEdizione.EdizioneNRK = true;
    EXPECT_FALSE(ControlloCambiamentiVSR());  // the simplified values are not shown there
    FlagEdizione.EdizioneNRK = false;
}

}  // namespace
