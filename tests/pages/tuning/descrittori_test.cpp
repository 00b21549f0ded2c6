// The page-model descriptors.
#include "calibration/Descrittori.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ModelloLambda.h"
#include "pages/guided/SensoriPressione.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "pages/tuning/ModelloTranRil.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

namespace cadrix {
namespace {

// Checks ImpostoDescrittoriModelli, which gives the global parameter records their display format,
// byte width and limits. Three tests call it and then read the globals: one samples records of the
// various models through Atteso, one looks at widths, and one passes values to ValoreAmmesso
// against the limits just set. The last test stores values before the call, because descriptors
// and values live in the same records and the call may change only the descriptors.
class DescrittoriTest : public test::ProgramFolderTest {};

// Any record type with these four fields will do. Limits are compared exactly, which works for a
// fraction such as 0.1 as long as both sides come from the same literal and not from arithmetic. A
// failure is reported at a line in here, so callers set a SCOPED_TRACE to name the group.
template <class R>
void Atteso(const R& r, const char* formato, int numByte, double minimo, double massimo) {
    EXPECT_EQ(r.Formato, QLatin1String(formato));
    EXPECT_EQ(r.NumByte, numByte);
    EXPECT_EQ(r.Minimo, minimo);
    EXPECT_EQ(r.Massimo, massimo);
}

// High indexes such as ParametriCommutazione[25] or MappaAnticipi[7][15] show that the filling got
// that far, and neighbours with different limits show that records of one array are set
// individually.
TEST_F(DescrittoriTest, CampioneDiOgniModello) {
    ImpostoDescrittoriModelli();
    {
        SCOPED_TRACE("changeover");
        Atteso(ParametriCommutazione[0], "#0", 2, 0, 30);
        Atteso(ParametriCommutazione[13], "#0.0", 2, 0.1, 9.6);
        // Format and width are independent: two-byte records in this test show none, one, two or
        // three decimals.
        Atteso(ParametriCommutazione[17], "#0.0", 2, -39, 5);
        Atteso(ParametriCommutazione[25], "#0", 2, 1, 2500);
    }
    {
        SCOPED_TRACE("transients");
        Atteso(ParametriRitorno[2], "#0.0", 2, 2, 6500);
        Atteso(ParametriRitorno[4], "#0", 1, 1, 30);
        // One array mixes shapes: record 4 takes two bytes and runs from -900 to 900, while record
        // 5 takes one byte and spans its whole unsigned range, 0 to 255.
        Atteso(ParametriFreddo[4], "#0", 2, -900, 900);
        Atteso(ParametriFreddo[5], "#0", 1, 0, 255);
        Atteso(ParametriTransitori[5], "#0.0", 2, 0, 625);
        Atteso(ParametriTransitori[7], "#0", 1, 0, 1);
        Atteso(OpzioniOL, "#0", 1, 0, 255);
        Atteso(CorrezioneTAria, "#0", 1, 0, 1);
        Atteso(PercentualeOL, "#0", 2, 0, 100);
        Atteso(CurvaCorrezioneOL[15], "#0", 2, 60, 140);
        Atteso(ParametriAnticipi[1], "#0", 1, 0, 255);
        Atteso(ParametriAnticipi[3], "#0", 2, 0, 2000);
        Atteso(VettoriAnticipi.MAP[7], "#0", 2, 0, 2000);
        Atteso(MappaAnticipi[7][15], "#0", 2, 0, 90);
        Atteso(SorgenteGiriTranRil, "", 1, 0, 0);
    }
    {
        SCOPED_TRACE("VSR");
        Atteso(ParametriVSR.MinimoTONGestito, "#0.000", 2, 0, 10);
        Atteso(ParametriVSR.PuntiMAPVSR[3], "#0", 2, 0, 2500);
        Atteso(ParametriVSR.TabellaVSR[3][7], "#0", 2, 0, 100);
        Atteso(ParametriVSR.ParametriSemplificati.GiriMinimi, "#0", 2, 1, 8000);
    }
    {
        SCOPED_TRACE("installation and injectors");
        Atteso(TipoImpianto, "", 1, 0, 0);
        Atteso(ParametriImpianto.Cilindrata, "#0", 2, 200, 10000);
        Atteso(ParametriImpianto.ProdottoSensoreAcqua, "#0", 1, 0, 255);
        Atteso(ParametriImpianto.StartStop, "", 1, 0, 0);
        // Both limits are expected to be 0, so giving this record a real range means changing this
        // line too.
        Atteso(TaraturaSensoreP1.P1Saturazione, "#0", 2, 0, 0);
        Atteso(ParametriMAP.Fis1, "#0", 2, 0, 0);
        Atteso(CurvaTemperaturaGas.VOffset[15], "#0", 2, 0, 65535);
        Atteso(CentriPuntiMAP[15], "#0", 2, 0, 0);
        // Only the width is compared for this axis point, the seventeenth.
        EXPECT_EQ(TabellaPuntiGiri[16].NumByte, 2);
        Atteso(ParametriIniettore[Iniettore::AlphaInjG], "#0", 2, 0, 65535);
        // A symmetric signed range: -32768 would also fit in two bytes but lies outside it.
        // AlphaInjG above uses the unsigned range up to 65535 instead.
        Atteso(ParametriIniettore[Iniettore::DTonP1_s], "#0", 2, -32767, 32767);
        Atteso(ParametriIniettore[Iniettore::SpeedUpFreddo], "#0.00", 2, 2, 60);
        Atteso(ParametriIniettore[Iniettore::DelayGasInjection], "#0.00", 2, 0, 8);
        Atteso(ParametriIniettore[Iniettore::Phi], "#0", 2, 0, 0);
        Atteso(ParametriIniettore[Iniettore::WarmUpIniettore], "#0", 2, 0, 60);
    }
    {
        SCOPED_TRACE("RPM signal and lambda");
        Atteso(ParametriGiri.TOut_Safety, "#0", 2, 10, 2000);
        Atteso(ParametriGiri.PercSafetyTOn, "#0.000", 2, 0, 50);
        Atteso(ParametriGiri.FasiIniezione[3], "#0", 2, 0, 0);
        Atteso(ParametriGiri.SorgenteGiri, "", 1, 0, 0);
        Atteso(ParametriSonde[1].OpzioniSonda, "", 1, 0, 0);
        Atteso(ParametriSonde[1].SogliaSuperioreSonda, "#0", 2, 0, 0);
    }
    {
        SCOPED_TRACE("gas calibration, tank, deformation, OBD");
        Atteso(ParametriBloccoC0.TerzoByteC0, "#0", 1, 0, 255);
        Atteso(ParametriCalibrazioneGas.TOnMax, "#0.00", 2, 0, 0);
        Atteso(ParametriCalibrazioneGas.TipoImpianto, "#0", 1, 0, 0);
        // Three decimals and an upper limit of 4, while TOnMax above has two decimals and both
        // limits 0: similar names do not share a descriptor.
        Atteso(ParametriCalibrazioneGas.TOnMaxExtraInj, "#0.000", 2, 0, 4);
        Atteso(ParametriCalibrazioneGas.OpzioniGas, "#0", 1, 0, 255);
        Atteso(ParametriSerbatoio.Livelli[6].Elettrico, "#0", 2, 0, 0);
        Atteso(ParametriSerbatoio.TipoSensore, "#0", 1, 0, 0);
        Atteso(ParametriSerbatoio.CostanteSensoreB, "#0", 2, 0, 0);
        Atteso(DescrittoreMappaRit, "#0", 2, 0, 65535);
        EXPECT_EQ(PuntiMAPDeformazione[16].NumByte, 2);
        Atteso(CentriGiriDeformazione[0], "#0", 2, 0, 0);
        Atteso(ModoMemory6, "#0", 1, 0, 0);
    }
}

// M and Q are the exceptions; the twenty other fields named below must stay at one or two bytes. A
// width left at zero fails just as a width of four does.
TEST_F(DescrittoriTest, SoloMeQInQuattroByte) {
    ImpostoDescrittoriModelli();
    const auto& g = ParametriCalibrazioneGas;
    EXPECT_EQ(g.M.NumByte, 4);
    EXPECT_EQ(g.Q.NumByte, 4);
    // Pointers keep the loop from copying records. The list is written by hand, so a field added
    // to the gas calibration is checked only once it is named here.
    for (const RecordParametroTaratura* r :
         {&g.TOnMinGas, &g.Cilindrata, &g.NumeroCilindri, &g.Riservato, &g.ConfigurazioneImpianto,
          &g.ConfigurazioneSensori, &g.TipoImpianto, &g.Kd, &g.Tb0, &g.MAP0, &g.TOnMaxExtraInj,
          &g.OpzioniGas, &g.SogliaTemperaturaAcqua, &g.SogliaTempoAccensione, &g.SogliaDeltaP,
          &g.SogliaTemperaturaGas, &g.MAPMax, &g.TOnMax, &g.C1, &g.C2})
        EXPECT_TRUE(r->NumByte == 1 || r->NumByte == 2);
    // This table and the two after it are walked whole, so a single record with another width
    // fails wherever it stands.
    for (const auto& r : ParametriCommutazione) EXPECT_EQ(r.NumByte, 2);
    for (const auto& r : ParametriIniettore) EXPECT_EQ(r.NumByte, 2);
    for (const auto& riga : MappaAnticipi)
        for (const auto& r : riga) EXPECT_EQ(r.NumByte, 2);
}

TEST_F(DescrittoriTest, LimitiDaControllare) {
    ImpostoDescrittoriModelli();
    struct Caso {
        const char* nome;
        // Refers to the global record, so the limits tested are those the call above has just set.
        const RecordParametroLimiti& r;
        double valore;
        bool ammesso;
    };
    // Both ends are allowed: 0.1 and 9.6 pass, while 0.0 and 9.7, one step of the one-decimal
    // format further out, are refused. The film factors are tried in the same way at 900 and 901
    // on either side of zero.
    const Caso casi[] = {
        {"consumption", ParametriCommutazione[13], 0.1, true},
        {"consumption", ParametriCommutazione[13], 9.6, true},
        {"consumption", ParametriCommutazione[13], 0.0, false},
        {"consumption", ParametriCommutazione[13], 9.7, false},
        {"X_Film_MAP_Tra", ParametriTransitori[0], -900, true},
        {"X_Film_MAP_Tra", ParametriTransitori[0], 0, true},
        {"X_Film_MAP_Tra", ParametriTransitori[0], 900, true},
        {"X_Film_MAP_Tra", ParametriTransitori[0], 901, false},
        {"X_Film_MAP_Tra", ParametriTransitori[0], -901, false},
        {"X_Film_MAP_Ril", ParametriTransitori[2], 901, false},
        {"X_Film_MAP_Ril", ParametriTransitori[2], -900, true},
    };
    for (const Caso& c : casi) {
        // Several cases share a name, so the value is needed to tell them apart.
        SCOPED_TRACE(testing::Message() << c.nome << " " << c.valore);
        // ParametriTransitori[0] has Minimo 900 and Massimo -900, so ValoreAmmesso has to cope
        // with limits in either order. A plain Minimo <= value <= Massimo would refuse 0, because
        // 900 <= 0 is false, and with it the whole range.
        EXPECT_EQ(ValoreAmmesso(c.r, c.valore), c.ammesso);
    }
    // The film factors keep their scroll-bar order.
    EXPECT_EQ(ParametriTransitori[0].Minimo, 900);
    EXPECT_EQ(ParametriTransitori[0].Massimo, -900);
    EXPECT_EQ(ParametriRitorno[8].Minimo, 900);
    // The order belongs to the single record: ParametriFreddo[4], next to this one, runs from -900
    // up to 900. Sorting the limits while filling them would break these checks.
    EXPECT_EQ(ParametriFreddo[3].Minimo, 900);
}

TEST_F(DescrittoriTest, ValoriNonToccatiERipetibile) {
    // Four different numbers, so that a call copying one field over another is caught, and not
    // only one that clears them.
    ParametriCommutazione[13].Valore = 4.5;
    ParametriCommutazione[13].ValoreLetto = 4.4;
    ParametriCommutazione[13].ValoreConfermato = 4.3;
    ParametriCommutazione[13].CondizioneSalvata = 4.2;
    // Replacing a whole record in order to set its descriptor would lose a value like this one;
    // the descriptor fields have to be set in place.
    ParametriCalibrazioneGas.M.TerzaCopia = 1.25;
    TabellaPuntiGiri[3].Valore = 1500;
    MappeDeformazione[1].MappaRit[15][15].Valore = 77;

    ImpostoDescrittoriModelli();
    ImpostoDescrittoriModelli();  // again after an edition switch: same result

    EXPECT_EQ(ParametriCommutazione[13].Valore, 4.5);
    EXPECT_EQ(ParametriCommutazione[13].ValoreLetto, 4.4);
    EXPECT_EQ(ParametriCommutazione[13].ValoreConfermato, 4.3);
    EXPECT_EQ(ParametriCommutazione[13].CondizioneSalvata, 4.2);
    EXPECT_EQ(ParametriCalibrazioneGas.M.TerzaCopia, 1.25);
    EXPECT_EQ(TabellaPuntiGiri[3].Valore, 1500);
    EXPECT_EQ(MappeDeformazione[1].MappaRit[15][15].Valore, 77);
    // The descriptor must also come out right after two calls: limits are assigned afresh, not
    // scaled or added to what the first call left.
    Atteso(ParametriCommutazione[13], "#0.0", 2, 0.1, 9.6);
}

}  // namespace
}  // namespace cadrix
