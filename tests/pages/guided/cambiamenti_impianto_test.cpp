// The installation page's change test.
#include "support/models/ImpiantoTest.h"

#include "pages/guided/CambiamentiImpianto.h"

using namespace cadrix;

namespace {

// Moves installation values one at a time and checks whether ControlloCambiamentiImpianto reports
// a change. The cases share the global model, so each probe goes through Vede, which puts the
// value back before the next one. The family name, the ECU capabilities and two presence flags
// decide which values take part, and the cases switch these between probes.
class CambiamentiImpianto : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        // Cleared capabilities keep the comparisons that depend on them off, until a case turns
        // one on.
        CaratteristicheCentralina = {};
        FamigliaCentralina = QStringLiteral("TDX");
    }
    // Changes one value and tells whether the test sees it; puts it back.
    static bool Vede(RecordParametroTaratura& r) {
        // The model must be unchanged on entry: a difference left elsewhere would make the answer
        // true whatever record is passed.
        r.Valore += 1;
        const bool visto = ControlloCambiamentiImpianto();
        r.Valore -= 1;
        return visto;
    }
};

}  // namespace

TEST_F(CambiamentiImpianto, AModelJustLoadedIsUnchangedAndEachComparedValueCounts) {
    // This must be false first, or the EXPECT_TRUE checks below would pass without proving
    // anything.
    EXPECT_FALSE(ControlloCambiamentiImpianto());
    for (RecordParametroTaratura* r :
         {&TipoImpianto, &ConfigurazioneImpianto, &ConfigurazioneSensori, &SensoreP1TGAS,
          &ParametriImpianto.NumeroCilindri, &ParametriImpianto.Cilindrata, &ParametriImpianto.TipoCommutatore,
          &ParametriImpianto.ConfigurazioneFonica, &ParametriImpianto.ConfigurazioneBobine, &CurvaTemperaturaGas.VT[3],
          &CurvaTemperaturaGas.Slope[15], &CurvaTemperaturaGas.VOffset[0], &TaraturaSensoreP1.P1Saturazione,
          &TaraturaSensoreP1.OffsetF, &TaraturaSensoreMAP.Amplificazione, &TaraturaSensoreAggiuntivo.OffsetC,
          &ParametriIniettore[Iniettore::AlphaInjG], &ParametriIniettore[Iniettore::DTonVbat_s],
          &ParametriIniettore[Iniettore::DelayGasInjection], &ParametriIniettore[Iniettore::WarmUpIniettore],
          &CentriPuntiGiri[0], &CentriPuntiMAP[15]})
        EXPECT_TRUE(Vede(*r));
    // Never compared.
    for (RecordParametroTaratura* r :
         {&ParametriIniettore[Iniettore::DTonVBat_m2], &ParametriIniettore[Iniettore::DTonVbat_q2],
          &ParametriImpianto.SorgenteGiri, &CurvaTemperaturaAcqua.VT[0], &ParametriIniettore[Iniettore::Phi],
          &ParametriImpianto.TipoComunicazioneOBD, &ParametriImpianto.TipoDebimetro, &ParametriImpianto.StartStop,
          &ParametriImpianto.ProdottoSensoreAcqua})
        EXPECT_FALSE(Vede(*r));
    TabellaPuntiGiri[3].Valore = 5;
    EXPECT_FALSE(ControlloCambiamentiImpianto());  // bounds show through their centres only
}

TEST_F(CambiamentiImpianto, TheWaterSensorIsComparedByFamily) {
    // For these families the water sensor's product is compared and the sensor configuration is
    // not.
    for (const char* f : {"VLA", "VLS", "S&R", "VLN", "VLX", "BRX"}) {
        FamigliaCentralina = QLatin1String(f);
        EXPECT_FALSE(Vede(ConfigurazioneSensori)) << f;
        EXPECT_TRUE(Vede(ParametriImpianto.ProdottoSensoreAcqua)) << f;
    }
    // This family compares both values, so the two checks are not simply opposites.
    FamigliaCentralina = QStringLiteral("Q31MY10");
    EXPECT_TRUE(Vede(ConfigurazioneSensori));
    EXPECT_TRUE(Vede(ParametriImpianto.ProdottoSensoreAcqua));
    for (const char* f : {"TDX", "Q31MY07", ""}) {
        FamigliaCentralina = QLatin1String(f);
        EXPECT_TRUE(Vede(ConfigurazioneSensori)) << f;
        EXPECT_FALSE(Vede(ParametriImpianto.ProdottoSensoreAcqua)) << f;
    }
}

TEST_F(CambiamentiImpianto, CapabilitiesAndTheOptionalFieldsDecideTheirComparisons) {
    CaratteristicheCentralina.EOBD = -1;
    EXPECT_TRUE(Vede(ParametriImpianto.TipoComunicazioneOBD));

    // The presence flag brings in StartStop, but TipoDebimetro stays out until the Debimetro
    // capability is set too.
    ParametriImpianto.DebimetroPresente = 1;
    EXPECT_TRUE(Vede(ParametriImpianto.StartStop));
    EXPECT_FALSE(Vede(ParametriImpianto.TipoDebimetro));
    CaratteristicheCentralina.Debimetro = -1;
    EXPECT_TRUE(Vede(ParametriImpianto.TipoDebimetro));

    // Phi is ignored by default, as the first case shows, and counts once this flag is set.
    PhiPresente = true;
    EXPECT_TRUE(Vede(ParametriIniettore[Iniettore::Phi]));
}
