// The ECU's capabilities applied to the installation model.
#include "support/models/ImpiantoTest.h"

#include "pages/guided/CaratteristicheImpianto.h"

using namespace cadrix;

namespace {

// Applies the ECU's capabilities to a model with known values and checks the bits and codes that
// result. A capability of 0 switches its setting off in every mode, while the fields ending in
// Guidato act on a forward guided entry, when ModoGuidato and DirezioneGuidata are both true. The
// fixture grants the capabilities and fills the model, and each case then changes a few inputs
// before the call. Some cases call again without a reset, so the later results build on the
// earlier ones.
class Caratteristiche : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        RecordCaratteristiche& c = CaratteristicheCentralina;
        // Clearing the record also sets the guided defaults to 0, which is a real choice on a
        // forward entry and not a "leave alone" value.
        c = {};
        c.Lambda1 = c.Lambda2 = c.PetrolPress = c.PWMPompa = c.EOBD = c.Debimetro = -1;
        FamigliaCentralina = QStringLiteral("TDX");
        ConfigurazioneImpianto.Valore = 0xBC;  // bits 2-5 and 7
        ConfigurazioneSensori.Valore = 0x13;
        ParametriImpianto.TipoDebimetro.Valore = 2;
        ParametriImpianto.TipoComunicazioneOBD.Valore = 16;
        ParametriImpianto.SorgenteGiri.Valore = 2;
        SensoreP1TGAS.Valore = 7;
    }
    void Avanti() {
        ModoGuidato = true;
        DirezioneGuidata = true;
    }
    struct Istantanea {
        double impianto, sensori, debimetro, obd, giri, p1tgas;
        // Exact comparison of doubles works here because the values are small whole numbers, which
        // a double holds exactly.
        bool operator==(const Istantanea&) const = default;
    };
    static Istantanea Adesso() {
        // The order must follow the fields of Istantanea: they are all doubles, so a swapped pair
        // would still compile.
        return {ConfigurazioneImpianto.Valore, ConfigurazioneSensori.Valore, ParametriImpianto.TipoDebimetro.Valore,
                ParametriImpianto.TipoComunicazioneOBD.Valore, ParametriImpianto.SorgenteGiri.Valore, SensoreP1TGAS.Valore};
    }
};

}  // namespace

TEST_F(Caratteristiche, WithEveryCapabilityOutsideTheGuidedSessionNothingChanges) {
    // The cleared defaults would turn the sensor configuration from 0x13 into 0x03 on a forward
    // entry, so an unchanged model shows that they were not applied.
    const Istantanea prima = Adesso();
    ApplicoCaratteristicheCentralina();
    EXPECT_TRUE(Adesso() == prima);
    ModoGuidato = true;  // backward entry
    ApplicoCaratteristicheCentralina();
    EXPECT_TRUE(Adesso() == prima);
}

TEST_F(Caratteristiche, AMissingCapabilityIsSwitchedOffInEveryMode) {
    RecordCaratteristiche& c = CaratteristicheCentralina;
    c.Lambda2 = 0;
    ApplicoCaratteristicheCentralina();
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x9C);  // bit 5 only

    c.Lambda1 = c.PetrolPress = c.PWMPompa = c.EOBD = c.Debimetro = 0;
    // The second pass is a forward guided entry and must give the same results. The values are set
    // again in each pass because the call before has already switched them off.
    for (bool guidato : {false, true}) {
        ModoGuidato = DirezioneGuidata = guidato;
        ConfigurazioneImpianto.Valore = 0xBC;
        ParametriImpianto.TipoDebimetro.Valore = 2;
        ParametriImpianto.TipoComunicazioneOBD.Valore = 16;
        ApplicoCaratteristicheCentralina();
        // 0xBC loses bits 2 to 5 (0x3C) and keeps bit 7, which belongs to none of these
        // capabilities.
        EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x80);
        EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, 1);  // 1, not 0
        EXPECT_EQ(ParametriImpianto.TipoComunicazioneOBD.Valore, 0);
    }
    // The lambda bits are already off, so a further call must leave the value as it is.
    ApplicoCaratteristicheLambda();
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x80);
}

TEST_F(Caratteristiche, AForwardGuidedEntryTakesTheGuidedDefaults) {
    RecordCaratteristiche& c = CaratteristicheCentralina;
    c.Lambda1Guidato = 1;
    c.Lambda2Guidato = 0;
    c.PetrolPressGuidato = 0;
    c.PWMPompaGuidato = 3;
    c.EOBDGuidato = 2;
    c.DebimetroGuidato = 0;
    c.RpmGuidato = 1;
    c.H2OGuidato = 1;
    c.MapGuidato = 0;
    ParametriImpianto.DebimetroPresente = 1;
    // Bits 2 to 5 start off, so the bits found on afterwards were set by the guided defaults.
    ConfigurazioneImpianto.Valore = 0x80;
    ConfigurazioneSensori.Valore = 0x21;
    Avanti();
    ApplicoCaratteristicheCentralina();
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x94);  // lambda 1 and PWM on, lambda 2 and petrol off
    EXPECT_EQ(ParametriImpianto.TipoComunicazioneOBD.Valore, 15);
    EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, 0);
    EXPECT_EQ(ParametriImpianto.SorgenteGiri.Valore, 1);
    // From 0x21, water default 1 sets bit 4, MAP default 0 sets bit 1 and clears bit 5, and bit 0
    // stays.
    EXPECT_EQ(ConfigurazioneSensori.Valore, 0x13);  // water kind bit 4 on; MAP with a line
    EXPECT_EQ(SensoreP1TGAS.Valore, -1);           // no default row for the family

    c.EOBDGuidato = 3;
    c.MapGuidato = 2;
    ParametriImpianto.DebimetroPresente = 0;  // no MAF field: the MAF setting stays
    ParametriImpianto.TipoDebimetro.Valore = 2;
    ApplicoCaratteristicheCentralina();
    EXPECT_EQ(ParametriImpianto.TipoComunicazioneOBD.Valore, 0);
    EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, 2);
    // MAP default 2 clears bits 1 and 5, so 0x13 becomes 0x11; default 1 below sets both and gives
    // 0x33.
    EXPECT_EQ(ConfigurazioneSensori.Valore, 0x11);  // no MAP sensor
    c.MapGuidato = 1;
    ApplicoCaratteristicheCentralina();
    EXPECT_EQ(ConfigurazioneSensori.Valore, 0x33);  // generic MAP sensor
}

TEST_F(Caratteristiche, TheWaterDefaultOnQ31MY10AlsoClearsTheSensor) {
    Avanti();
    CaratteristicheCentralina.H2OGuidato = 0;
    CaratteristicheCentralina.MapGuidato = 0;
    // Both families lose bit 4 of 0x13. Q31MY10 loses bit 0 as well, which gives 0x02 instead of
    // 0x03.
    for (auto [famiglia, atteso] : {std::pair{"Q31MY10", 0x02}, std::pair{"TDX", 0x03}}) {
        FamigliaCentralina = QLatin1String(famiglia);
        ConfigurazioneSensori.Valore = 0x13;
        ApplicoCaratteristicheCentralina();
        EXPECT_EQ(ConfigurazioneSensori.Valore, atteso) << famiglia;
    }
    FamigliaCentralina = QStringLiteral("Q31MY10");
    CaratteristicheCentralina.H2OGuidato = 5;
    ConfigurazioneSensori.Valore = 0x13;
    ApplicoCaratteristicheCentralina();
    EXPECT_EQ(ConfigurazioneSensori.Valore, 0x03);  // other values clear bit 4 only
}

TEST_F(Caratteristiche, TheGuidedP1TGASDefaultComesFromTheDatabase) {
    CreoDatabase();
    Righe("P1_TGAS_DEFAULT", {{{"Tipo", "TDX"}, {"LPG_Aspirato", 4}, {"LPG_Turbo", 3}}});
    Avanti();
    // With this type the value comes from LPG_Turbo (3) and not from LPG_Aspirato (4); the
    // fixture's 7 is replaced.
    TipoImpianto.Valore = 0x01;
    ApplicoCaratteristicheCentralina();
    EXPECT_EQ(SensoreP1TGAS.Valore, 3);
    EXPECT_EQ(SensoreP1TGAS.ValoreLetto, 0);
}

TEST_F(Caratteristiche, TheLambdaTwinActsOnTheLambdaBitsOnly) {
    RecordCaratteristiche& c = CaratteristicheCentralina;
    c.Lambda1 = c.PetrolPress = c.PWMPompa = c.EOBD = c.Debimetro = 0;
    c.Lambda2Guidato = 0;
    Avanti();
    ApplicoCaratteristicheLambda();
    // 0xBC keeps bits 2, 3 and 7 although PetrolPress and PWMPompa are 0: those bits are left to
    // ApplicoCaratteristicheCentralina.
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x8C);  // bit 4 off (no input), bit 5 off (default 0)
    EXPECT_EQ(ParametriImpianto.TipoComunicazioneOBD.Valore, 16);
    EXPECT_EQ(ParametriImpianto.SorgenteGiri.Valore, 2);
}
