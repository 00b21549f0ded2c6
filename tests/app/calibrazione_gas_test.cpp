// The gas-calibration model of the automatic mapping: the 0xD0 write, the
// image load and save (two-word M and Q), and the 0xCD / 0xC0 blocks.
#include "support/app/BancoImpianto.h"

#include "base/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"

#include <cmath>
#include <limits>

using namespace cadrix;
using test::H;

namespace {

class CalibrazioneGas : public test::BancoImpianto {
protected:
    // The data of a write message without its first two bytes, the service and block codes 3b d0,
    // so offsets in the tests count from the first data byte.
    static QByteArray Dati(int slot) { return SequenzaScrittura.Messaggi[size_t(slot)].mid(2); }
    // Creates an image with records 1 to 400 at zero, so a record that a test has not written
    // reads as 0. It is closed before use because the functions under test open it again by its
    // path.
    static void Immagine() {
        FileImmagine f;
        ASSERT_TRUE(f.Creo(PercorsoImmagineMappa()));
        for (int n = 1; n <= 400; ++n) ASSERT_TRUE(f.Scrivo(n, 0));
        ASSERT_TRUE(f.Chiudo());
    }
};

}  // namespace

TEST_F(CalibrazioneGas, TheWriteBlockFieldByField) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    ASSERT_TRUE(MandoParametriCalibrazione(true, 0, true, 299));
    EXPECT_EQ(SequenzaScrittura.Messaggi[0], H("3bd0") + QByteArray(22, '\0'));
    EXPECT_EQ(SequenzaScrittura.Codici[1], -1);
    // The block goes out through a slot of the write sequence, not as a single request.
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());

    g.M.Valore = 10;
    g.Q.Valore = -0.5;
    g.Tb0.Valore = 0.5;
    g.TOnMaxExtraInj.Valore = 1.5;
    g.Kd.Valore = 1.5;
    g.ConfigurazioneImpianto.Valore = 0x1A5;
    g.NumeroCilindri.Valore = 6;  // read, never written
    ASSERT_TRUE(MandoParametriCalibrazione(true, 1, true, 292));
    const QByteArray d = Dati(1);
    ASSERT_EQ(d.size(), 22);
    // M is scaled by 8 / 1000 * 524288: 10 gives 41943.04, cut to 41943 = 0xA3D7 and sent low byte
    // first in four bytes.
    EXPECT_EQ(d.mid(0, 4), H("d7a30000"));
    // Q is scaled by 1024: -0.5 gives -512, in four bytes 0xFFFFFE00.
    EXPECT_EQ(d.mid(4, 4), H("00feffff"));
    // Only the low byte of 0x1A5 has room in the block.
    EXPECT_EQ(uint8_t(d[12]), 0xA5);
    // Kd in thousandths: 1.5 gives 1500 = 0x05DC.
    EXPECT_EQ(d.mid(14, 2), H("dc05"));
    EXPECT_EQ(d.mid(16, 2), H("3e00"));  // 62.5 ticks, to even
    EXPECT_EQ(d.mid(20, 2), H("bc00"));  // 187.5 ticks, to even

    // The values as read put the ECU back.
    g.M.ValoreLetto = 1;
    // With false as first argument the block is built from ValoreLetto instead of Valore.
    ASSERT_TRUE(MandoParametriCalibrazione(false, 0, true, 292));
    EXPECT_EQ(Dati(0).mid(0, 4), H("62100000"));  // 4194.304 -> 4194
}

TEST_F(CalibrazioneGas, AValueThatCannotBeSentStoresNothing) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Not-a-number and infinity have no integer form, and the other two overflow their fields:
    // 1.1e6 for M scales to about 4.6e9, beyond 32 bits, and 1000 for Tb0 gives 125000 ticks,
    // beyond 16.
    const std::pair<RecordParametroTaratura*, double> casi[] = {
        {&g.M, nan}, {&g.Q, std::numeric_limits<double>::infinity()}, {&g.M, 1.1e6}, {&g.Tb0, 1000}, {&g.Kd, nan}};
    for (auto [r, v] : casi) {
        // A message put there beforehand: finding it unchanged shows that a refused call writes
        // nothing, not even in part.
        SequenzaScrittura.Messaggi[0] = H("21cc");
        const double prima = r->Valore;
        r->Valore = v;
        EXPECT_FALSE(MandoParametriCalibrazione(true, 0, true, 299)) << v;
        EXPECT_EQ(SequenzaScrittura.Messaggi[0], H("21cc"));
        // Put back so that the next case can fail only through its own value.
        r->Valore = prima;
    }
}

// Each 32-bit value is split into a high and a low word, both read back as signed. For M = 20 the
// scaled 83886 is 1 * 65536 + 18350; for M = 10 the low word 41943 reads as 41943 - 65536 =
// -23593.
TEST_F(CalibrazioneGas, TheImageHoldsMAndQInTwoWords) {
    Immagine();
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    struct Caso {
        double m, q;
        int r281, r282, r283, r284;
        double mLetto, qLetto;
    };
    const Caso casi[] = {
        {10, -0.5, 0, -23593, -1, -512, 41943 * 1000.0 / 8 / 524288, -0.5},
        {10, 1.2, 0, -23593, 0, 1229, 41943 * 1000.0 / 8 / 524288, 1229 / 1024.0},
        {20, -16, 1, 18350, -1, -16384, (65536 + 18350) * 1000.0 / 8 / 524288, -16},
    };
    for (const Caso& c : casi) {
        g.M.Valore = c.m;
        g.Q.Valore = c.q;
        ASSERT_TRUE(SalvoParametriTPS(PercorsoImmagineMappa()));
        const QString p = PercorsoImmagineMappa();
        EXPECT_EQ(LeggoValoreImmagine(p, 281), c.r281) << c.m;
        EXPECT_EQ(LeggoValoreImmagine(p, 282), c.r282) << c.m;
        EXPECT_EQ(LeggoValoreImmagine(p, 283), c.r283) << c.q;
        EXPECT_EQ(LeggoValoreImmagine(p, 284), c.r284) << c.q;
        EXPECT_EQ(g.M.ValoreLetto, c.m);  // the saved values count as read
        ASSERT_TRUE(CaricoParametriTPS(p));
        // Loading gives the value the stored integer stands for, so 10 comes back as about
        // 9.99999, while the save had kept the typed 10 as read.
        EXPECT_DOUBLE_EQ(g.M.Valore, c.mLetto);
        EXPECT_DOUBLE_EQ(g.Q.Valore, c.qLetto);
    }
}

TEST_F(CalibrazioneGas, LoadAndSaveByEditionAndSession) {
    Immagine();
    const QString p = PercorsoImmagineMappa();
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    ASSERT_TRUE(ScrivoValoreImmagine(p, 381, 313));
    ASSERT_TRUE(ScrivoValoreImmagine(p, 190, 0x0F));
    ASSERT_TRUE(ScrivoValoreImmagine(p, 161, 2));
    ASSERT_TRUE(ScrivoValoreImmagine(p, 311, 2000));
    ASSERT_TRUE(CaricoParametriTPS(p));
    // The stored 313 ticks of 0.008 make 2.504.
    EXPECT_DOUBLE_EQ(g.TOnMaxExtraInj.Valore, 2.504);
    // Only the low three bits count: 0x0F gives 7.
    EXPECT_EQ(ParametriBloccoC0.OpzioniOLC0.Valore, 7);
    EXPECT_EQ(CorrezioneInizialeTipo(g.TipoImpianto.Valore), -20);
    EXPECT_EQ(CorrezioneInizialeTipo(6), 0);
    EXPECT_EQ(CorrezioneInizialeTipo(1), 0);
    EXPECT_FALSE(ControlloCambiamentiCalibrazione());

    // Kd reaches the image only in the NRK edition; 190 only in the guided session.
    g.Kd.Valore = 9;
    // The change check follows the same edition rule as the save, so a new Kd does not count as a
    // change here.
    EXPECT_FALSE(ControlloCambiamentiCalibrazione());
    ParametriBloccoC0.OpzioniOLC0.Valore = 5;
    ASSERT_TRUE(SalvoParametriTPS(p));
    EXPECT_EQ(LeggoValoreImmagine(p, 311), 2000);
    EXPECT_EQ(LeggoValoreImmagine(p, 190), 0x0F);
    EXPECT_EQ(LeggoValoreImmagine(p, 381), 313);
    EXPECT_TRUE(ImmagineModificata);
    FlagEdizione.EdizioneNRK = true;
    ModoGuidato = true;
    EXPECT_TRUE(ControlloCambiamentiCalibrazione());
    ASSERT_TRUE(SalvoParametriTPS(p));
    // The edition and the guided session are now on, so both values held back before reach the
    // image: 9 * 1000, and the 5.
    EXPECT_EQ(LeggoValoreImmagine(p, 311), 9000);
    EXPECT_EQ(LeggoValoreImmagine(p, 190), 5);
    EXPECT_EQ(ParametriBloccoC0.OpzioniOLC0.ValoreLetto, 5);
    EXPECT_FALSE(ImmagineModificata);

    QFile::remove(p);
    g.M.Valore = 3;
    EXPECT_FALSE(CaricoParametriTPS(p));
    // A load that fails leaves the model as it was.
    EXPECT_EQ(g.M.Valore, 3);
    EXPECT_FALSE(SalvoParametriTPS(p));
}

TEST_F(CalibrazioneGas, InjectorAndOpenLoopBlocks) {
    ModelloAbilitazioneIniettori& a = AbilitazioneIniettori;
    ASSERT_TRUE(DecodificoBloccoCD(cadrix::Risposta(H("61cd041f")), 3, 30));
    EXPECT_EQ(a.NumeroIniettori, 4);
    // One bit for each injector: 4 gives binary 1111. The arguments 3 and 30 are the delay to fall
    // back on and the highest one accepted.
    EXPECT_EQ(a.Maschera, 15);
    EXPECT_EQ(a.MascheraLetta, 15);
    EXPECT_EQ(a.Ritardo, 3);  // 31 is above 30
    ASSERT_TRUE(DecodificoBloccoCD(cadrix::Risposta(H("61cd0814")), 3, 30));
    EXPECT_EQ(a.Maschera, 0xFF);
    EXPECT_EQ(a.RitardoLetto, 20);
    // Nine injectors, or a short reply: a failed read that changes nothing.
    for (const char* r : {"61cd0905", "61cd04"}) {
        EXPECT_FALSE(DecodificoBloccoCD(cadrix::Risposta(H(r)), 3, 30)) << r;
        EXPECT_EQ(a.Maschera, 0xFF);
    }

    ModelloBloccoC0& c = ParametriBloccoC0;
    ASSERT_TRUE(DecodificoBloccoC0(cadrix::Risposta(H("61c00f20")), 0));
    EXPECT_EQ(c.OpzioniOLC0.ValoreLetto, 7);
    EXPECT_EQ(c.SecondoByteC0.Valore, 0x20);
    EXPECT_EQ(c.TerzoByteC0.ValoreLetto, 0);
    ASSERT_TRUE(DecodificoBloccoC0(cadrix::Risposta(H("61c00f20")), -1));
    // The reply has two data bytes and no third. With 0 as argument the third value is 0; with -1
    // it is 0x20, the same as the second byte.
    EXPECT_EQ(c.TerzoByteC0.ValoreLetto, 0x20);
    EXPECT_FALSE(DecodificoBloccoC0(cadrix::Risposta(H("61c00f")), 0));
}
