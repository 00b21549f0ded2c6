// The installed sensors in the diagnostic limits: the codes that apply to the
// installation, the rows of the sample sensor database by family, fuel and
// line, and rows or tables that are missing or incomplete.
#include "base/Database.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "campione/Campione.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "diagnostics/LimitiSensori.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Stato.h"
#include "support/link/Campioni.h"
#include "support/base/ProgramFolder.h"
#include "support/base/RispostaMsgBox.h"
#include "base/Lingua.h"

#include "base/Avvisi.h"
#include "platform/forms/MsgBox.h"

#include <gtest/gtest.h>

using namespace cadrix;

namespace {

class LimitiSensori : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        CostruiscoTabellaCodici();
        for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.Previsto = r.AbilitatoDefault = true;
    }
    void Campione() {
        QString perche;
        ASSERT_GT(test::SensoriCampione(&perche, false), 0)
            << perche.toStdString();
    }
    static void Sql(const QString& istruzione) {
        ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
        EXPECT_EQ(DatabaseSensori.Execute(istruzione), dao::err::Ok) << istruzione.toStdString();
        ChiudoDatabaseSensori();
    }
    static RecordCodiceDiagnosi& Voce(const char* c) { return TabellaCodiciDiagnosi[size_t(IndiceCodice(QLatin1String(c)))]; }
    // MinConv's default and MaxFis's limits: enough to tell the rows apart.
    static std::array<double, 4> Firma(const char* c) {
        const RecordCodiceDiagnosi& r = Voce(c);
        return {r.MinConv().ValoreDefault, r.MaxConv().ValoreDefault, r.MinFis().ValoreDefault, r.MaxFis().ValoreDefault};
    }
    // An aspirated LPG installation with a MAP line and the P1/TGAS pair 2.
    static void Impianto(const char* famiglia) {
        FamigliaCentralina = QLatin1String(famiglia);
        TipoImpianto.Valore = 0;
        ConfigurazioneSensori.Valore = 2;
        SensoreP1TGAS.Valore = 2;
        ParametriImpianto.ProdottoSensoreAcqua.Valore = 1;
        TaraturaSensoreMAP.OffsetC.Valore = 240;
        TaraturaSensoreMAP.Amplificazione.Valore = 980.4;
        TaraturaSensoreMAP.OffsetF.Valore = 95;
    }
};

TEST_F(LimitiSensori, TheInstallationDecidesWhichCodesApply) {
    ParametriImpianto.NumeroCilindri.Valore = 4;
    TipoImpianto.Valore = 1;  // turbo
    ConfigurazioneImpianto.Valore = 0x11;
    ConfigurazioneSensori.Valore = 0;
    ParametriImpianto.SorgenteGiri.Valore = 0;
    Voce("P1202").Previsto = false;
    test::RispostaMsgBox box;  // the program's own box
    AzzeroAvvisi();
    CaricoCaratteristicheSensori();  // no sensor database: only the flags, and the box that says so
    EXPECT_EQ(box.titoli(), QStringList{LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1")});
    EXPECT_EQ(box.testi, QStringList{TestoAvviso(Avviso::DatabaseMancante,
                                               CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori)});
    struct Caso {
        const char* codice;
        bool presente;
    } casi[] = {
        {"P1201", true},  {"P1202", false}, {"P1204", true},  {"P1205", false}, {"P1208", false},
        {"P1263", true},  {"P1272", true},  {"P1275", false}, {"P1284", false}, {"P1105", false},
        {"P1120", true},  {"P1130", true},  {"P1150", false}, {"P1335", false}, {"P1232", true},
    };
    for (const Caso& c : casi) EXPECT_EQ(Voce(c.codice).Presente, c.presente) << c.codice;
    EXPECT_FALSE(Voce("P1232").AbilitatoDefault);  // turbo
    EXPECT_FALSE(Voce("P1190").Presente);          // not one of these codes: left as it was
    TipoImpianto.Valore = 0;
    Voce("P1232").AbilitatoDefault = true;
    ParametriImpianto.SorgenteGiri.Valore = 2;
    ConfigurazioneSensori.Valore = 2;
    CaricoCaratteristicheSensori();
    EXPECT_TRUE(Voce("P1232").AbilitatoDefault);
    EXPECT_TRUE(Voce("P1335").Presente);
    EXPECT_TRUE(Voce("P1105").Presente);
    EXPECT_FALSE(Voce("P1202").Presente);
}

TEST_F(LimitiSensori, SensorRowsByFamilyFuelAndLine) {
    Campione();
    struct Caso {
        const char* famiglia;
        double tipo, sensori, offsetC;
        std::array<double, 4> p1190, p1180, p1105, p1115;
    } casi[] = {
        // QVR tables; water by product; the MAP line rounded to its row.
        {"VLS", 0, 2, 240, {250, 4750, 450, 5000}, {160, 4840, -35, 45}, {100, 4900, 0, 60000}, {130, 4870, -25, 45}},
        // The same line under P1/MAP: no row of its own, the generic one.
        {"TDX", 0, 2, 240, {250, 4750, 450, 5000}, {160, 4840, -35, 45}, {111, 4999, 0, 50000}, {120, 4880, -30, 40}},
        // Water by fuel column and line: bits 0 and 4 give the (1, 1, 1) row.
        {"TDX", 0, 0x13, 240, {250, 4750, 450, 5000}, {160, 4840, -35, 45}, {111, 4999, 0, 50000}, {130, 4870, -25, 45}},
        // Generic MAP sensor whatever the line; BRX: water by product.
        {"BRX", 3, 0x22, 260, {250, 4750, 450, 5000}, {160, 4840, -35, 45}, {111, 4999, 0, 50000}, {130, 4870, -25, 45}},
    };
    for (const Caso& c : casi) {
        SetUp();
        Impianto(c.famiglia);
        TipoImpianto.Valore = c.tipo;
        ConfigurazioneSensori.Valore = c.sensori;
        TaraturaSensoreMAP.OffsetC.Valore = c.offsetC;
        CaricoCaratteristicheSensori();
        EXPECT_EQ(Firma("P1190"), c.p1190) << c.famiglia << " " << c.sensori;
        EXPECT_EQ(Firma("P1180"), c.p1180) << c.famiglia << " " << c.sensori;
        EXPECT_EQ(Firma("P1105"), c.p1105) << c.famiglia << " " << c.sensori;
        EXPECT_EQ(Firma("P1115"), c.p1115) << c.famiglia << " " << c.sensori;
    }
    // The twenty columns land in their members; the conversion limits stay.
    const RecordCodiceDiagnosi& r = Voce("P1190");
    EXPECT_EQ(r.N1().ValoreDefault, 20);
    EXPECT_EQ(r.Q2().ValoreMax, 255);
    EXPECT_EQ(r.MinFis().ValoreMax, 8000);
    EXPECT_EQ(r.MinConv().ValoreMax, 100000);
    EXPECT_FALSE(DatabaseSensori.IsOpen());
}

TEST_F(LimitiSensori, MissingOrIncompleteRowsLeaveTheCodesValues) {
    Campione();
    Impianto("VLS");
    const auto p1190 = Firma("P1190"), p1180 = Firma("P1180"), p1105 = Firma("P1105");
    // No row for the pressure sensor: the temperature sensor is still read.
    Sql(QStringLiteral("UPDATE P1_TGAS SET SensP1 = 'NESSUNO' WHERE Codice_PTS = 2"));
    CaricoCaratteristicheSensori();
    EXPECT_EQ(Firma("P1190"), p1190);
    EXPECT_EQ(Firma("P1180"), (std::array<double, 4>{160, 4840, -35, 45}));
    // SensP1 Null: neither; an incomplete MAP row; no water table.
    SetUp();
    Sql(QStringLiteral("UPDATE P1_TGAS SET SensP1 = NULL WHERE Codice_PTS = 2"));
    Sql(QStringLiteral("UPDATE MAP_QVR SET Q1 = NULL"));
    Sql(QStringLiteral("DROP TABLE TEMPERATURA_ACQUA"));
    const auto p1115 = Firma("P1115");
    CaricoCaratteristicheSensori();
    EXPECT_EQ(Firma("P1190"), p1190);
    EXPECT_EQ(Firma("P1180"), p1180);
    EXPECT_EQ(Firma("P1105"), p1105);
    EXPECT_EQ(Firma("P1115"), p1115);
    // An unknown family reads P1 and MAP.
    SetUp();
    Impianto("TDX");
    FamigliaCentralina = QStringLiteral("X' OR 1=1 --");
    CaricoCaratteristicheSensori();
    EXPECT_EQ(Firma("P1105"), (std::array<double, 4>{111, 4999, 0, 50000}));
    EXPECT_FALSE(DatabaseSensori.IsOpen());
}

}  // namespace
