// The installation page's write blocks: exact bytes, optional fields by the
// model and the family, and the exit batch handed on in slot order.
#include "support/app/BancoImpianto.h"

#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"

using namespace cadrix;
using test::H;

namespace {

// Checks the bytes that the Mando functions build from the calibration values and put in the slots
// of SequenzaScrittura, which Voce reads back. One argument picks the edited values (Valore) or
// those read from the ECU (ValoreLetto), the latter to put the ECU back. A deferred call fills its
// slot and sends nothing; the last call of a batch hands over the whole sequence from slot 0.
// Multi-byte values go low byte first.
class ScritturaImpianto : public test::BancoImpianto {
protected:
    static QByteArray Voce(int slot) { return SequenzaScrittura.Messaggi[size_t(slot)]; }
};

}  // namespace

TEST_F(ScritturaImpianto, TheInstallationBlockByModelAndFamily) {
    ModelloParametriImpianto& p = ParametriImpianto;
    p.Cilindrata.Valore = 1600;
    TaraturaSensoreP1.OffsetF.Valore = -40;
    FamigliaCentralina = QStringLiteral("TDX");
    MandoParametriImpianto(0, 1, true, 421);
    QByteArray m = Voce(1);
    ASSERT_EQ(m.size(), 32);
    EXPECT_EQ(m.left(2), H("3bc5"));
    // 1600 is 0x0640, sent as 40 06; the offset of -40 below is 0xFFD8, sent as D8 FF.
    EXPECT_EQ(m.mid(7, 2), H("4006"));
    EXPECT_EQ(m.mid(16, 2), H("d8ff"));
    EXPECT_EQ(SequenzaScrittura.Codici[1], 421);
    // The -1 after the slot just filled marks the end of the sequence.
    EXPECT_EQ(SequenzaScrittura.Codici[2], -1);
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());  // deferred: nothing sent

    p.DebimetroPresente = 1;
    p.TipoDebimetro.Valore = 2;
    p.OpzioniBasse = 5;
    p.ConfigurazioneFonica.Valore = 0x65;
    p.ConfigurazioneBobine.Valore = 2;
    for (auto [famiglia, lunghezza] : {std::pair{"VLA", 37}, std::pair{"Q31MY10", 37}, std::pair{"VLX", 37},
                                       std::pair{"S&R", 33}, std::pair{"BRX", 33}}) {
        FamigliaCentralina = QLatin1String(famiglia);
        MandoParametriImpianto(0, 1, true, 421);
        m = Voce(1);
        ASSERT_EQ(m.size(), lunghezza) << famiglia;
        // The flow meter type sits above the low options: 2 shifted left by 6 is 0x80, and with 5
        // it makes 0x85. The type as read, 1, gives 0x45 further down.
        EXPECT_EQ(uint8_t(m[32]), 0x85);
        if (lunghezza == 37) {
            // The four extra bytes are two words, 0x0065 and 0x0002.
            EXPECT_EQ(m.right(4), H("65000200"));
        }
    }

    // The values as read put the ECU back.
    p.Cilindrata.ValoreLetto = 1400;
    p.TipoDebimetro.ValoreLetto = 1;
    // The leading 1 selects the values as read: 1400 is 0x0578, sent as 78 05.
    MandoParametriImpianto(1, 0, true, 421);
    EXPECT_EQ(Voce(0).mid(7, 2), H("7805"));
    EXPECT_EQ(uint8_t(Voce(0)[32]), 0x45);
}

TEST_F(ScritturaImpianto, TheInjectorBlock) {
    MandoParametriIniettore(0, 0, true, 421);
    EXPECT_EQ(Voce(0), H("3bc6") + QByteArray(42, '\0'));
    // With this set the block grows by one word, from 42 to 44 data bytes.
    PhiPresente = true;
    MandoParametriIniettore(0, 0, true, 421);
    EXPECT_EQ(Voce(0), H("3bc6") + QByteArray(44, '\0'));

    auto& i = ParametriIniettore;
    i[Iniettore::AlphaInjG].Valore = 300;
    i[Iniettore::QInjG].Valore = -2;
    i[Iniettore::SpeedUpMax].Valore = 2.5;
    i[Iniettore::SpeedUpFreddo].Valore = 60;
    i[Iniettore::DelayGasInjection].Valore = 8;
    i[Iniettore::WarmUpIniettore].Valore = 33;  // not sent
    MandoParametriIniettore(0, 0, true, 421);
    const QByteArray m = Voce(0);
    EXPECT_EQ(m.mid(2, 4), H("2c01feff"));
    EXPECT_EQ(m.mid(32, 2), H("3801"));  // 312.5 ticks to the even 312
    // Times go out at 125 ticks per unit: 60 gives 7500, or 0x1D4C, and 8 gives 1000, or 0x03E8.
    EXPECT_EQ(m.mid(38, 2), H("4c1d"));
    EXPECT_EQ(m.mid(42, 2), H("e803"));
    EXPECT_EQ(m.size(), 46);

    i[Iniettore::AlphaInjG].ValoreLetto = 1;
    MandoParametriIniettore(1, 0, true, 421);
    EXPECT_EQ(Voce(0).mid(2, 2), H("0100"));
}

TEST_F(ScritturaImpianto, TheBreakpointBlockEndsWithItsFillerWords) {
    TabellaPuntiGiri[0].Valore = -5;
    TabellaPuntiMAP[16].Valore = 1000;
    TabellaPuntiMAP[16].ValoreLetto = 900;
    // An arbitrary value that a deferred call must leave alone.
    SequenzaScrittura.Indice = 7;
    MandoPuntiGiriMAP(false, 0, true, 421);
    QByteArray m = Voce(0);
    // Two header bytes, 34 words of breakpoints and 17 filler words: 2 + 68 + 34 = 104. The last
    // breakpoint therefore starts at 68.
    ASSERT_EQ(m.size(), 104);
    EXPECT_EQ(m.mid(2, 2), H("fbff"));
    EXPECT_EQ(m.mid(68, 2), H("e803"));
    EXPECT_EQ(m.right(34), QByteArray(34, char(0xFF)));
    EXPECT_EQ(SequenzaScrittura.Indice, 7);  // deferred: index and single request untouched
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    MandoPuntiGiriMAP(true, 0, true, 421);
    EXPECT_EQ(Voce(0).mid(68, 2), H("8403"));
}

TEST_F(ScritturaImpianto, TheTPSBlockTakesItsFirstArgumentTheOtherWayRound) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    g.TipoImpianto.Valore = 2;
    g.ConfigurazioneImpianto.Valore = 0x3C;
    g.ConfigurazioneSensori.Valore = 0x23;
    g.C1.Valore = 0.1;
    g.C2.Valore = -0.5;
    g.MAPMax.Valore = 1200;
    g.TOnMax.Valore = 10;
    MandoParametriTPS(true, 3, true, 421);
    // Here true selects the edited values, whereas in MandoPuntiGiriMAP it selects those read. C1
    // and C2 are scaled by 1024: 0.1 gives 102, or 0x0066, and -0.5 gives -512, or 0xFE00. The
    // time of 10 gives 1250 ticks, or 0x04E2.
    EXPECT_EQ(Voce(3), H("3bcc023c23660000feb004e204"));
    MandoParametriTPS(false, 3, true, 421);
    EXPECT_EQ(Voce(3), H("3bcc") + QByteArray(11, '\0'));
}

TEST_F(ScritturaImpianto, TheOpenLoopBlockBuildsItsOptionByteFromTheSwitches) {
    CollegamentoAttivo = true;
    CurvaCorrezioneOL[0].Valore = -10;
    CurvaCorrezioneOL[1].Valore = 10;
    CurvaCorrezioneOL[2].Valore = -5;
    PercentualeOL.Valore = 100;
    OpzioniOL.Valore = 0x0A;  // bit 3 and bit 1
    AbilitazioneOL.Valore = 1;
    CorrezioneTAria.Valore = -1;  // not exactly 1
    CorrezioneTAria.ValoreLetto = 1;
    MandoParametriOL(421, 0, 4, false);
    QByteArray m = Voce(4);
    ASSERT_EQ(m.size(), 37);
    // Percentages are scaled by 1024/100 and lose their fraction: -10 gives -102 (0xFF9A), 10
    // gives 102 and -5 gives -51 (0xFFCD).
    EXPECT_EQ(m.mid(2, 6), H("9aff6600cdff"));
    // Bit 0 comes from AbilitazioneOL and bit 3 from the word. Bit 1 is clear although the word
    // has it set, since CorrezioneTAria is not 1.
    EXPECT_EQ(uint8_t(m[34]), 0x09);
    EXPECT_EQ(m.right(2), H("0004"));
    MandoParametriOL(421, 1, 4, false);
    EXPECT_EQ(uint8_t(Voce(4)[34]), 0x0A);  // bits 0 and 1 as read, the others from the word

    CollegamentoAttivo = false;
    // A marker: with the link down the call must not even rebuild the slot.
    SequenzaScrittura.Messaggi[4] = H("00");
    MandoParametriOL(421, 0, 4, true);
    EXPECT_EQ(Voce(4), H("00"));
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
}

TEST_F(ScritturaImpianto, TheExitBatchStartsWithEntryZero) {
    CollegamentoAttivo = true;
    FamigliaCentralina = QStringLiteral("TDX");
    TimeOutReq().SetEnabled(true);
    MandoPuntiGiriMAP(false, 0, true, 421);
    MandoParametriImpianto(0, 1, true, 421);
    MandoParametriIniettore(0, 2, true, 421);
    MandoParametriTPS(true, 3, true, 421);
    // For this function true means send, so it has to come last, when slots 0 to 3 are already
    // filled.
    MandoParametriOL(421, 0, 4, true);
    EXPECT_EQ(RichiestaSingola.Messaggio, Voce(0));
    EXPECT_EQ(RichiestaSingola.Codice, 421);
    EXPECT_EQ(SequenzaScrittura.Indice, 0);
    EXPECT_EQ(SequenzaScrittura.Codici[5], -1);
    EXPECT_EQ(Voce(0).left(2), H("3bb4"));
    EXPECT_EQ(Voce(4).left(2), H("3bdb"));
    EXPECT_TRUE(TimeOutReq().Enabled());  // held while building, then as it was
}
