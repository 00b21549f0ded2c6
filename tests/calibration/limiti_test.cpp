// Breakpoint tables: centres from bounds and back, and the defaults of the
// sensor database.
#include "support/models/ImpiantoTest.h"

#include "base/Conversioni.h"
#include "calibration/LimitiGiriMAP.h"

using namespace cadrix;

namespace {

// Checks the conversions between the 17 bounds and 16 centres of a breakpoint table, then the
// loading of default tables from the sensor database. The helpers build evenly spaced tables, so
// expectations can be written as a start and a step. A table comes in two forms: plain bounds, or
// centres stored from entry 1 with kMarcatoreCentri in entry 0. NumeroVersioneCentralina picks the
// form that is written from centres, so the tests set that global before converting. The database
// tests put rows in the file first and then call the loader.
TabellaLimiti Limiti(std::initializer_list<double> v) {
    TabellaLimiti t{};
    size_t i = 0;
    for (double x : v) t[i++].Valore = x;
    return t;
}
TabellaLimiti LimitiDa(double primo, double passo) {
    TabellaLimiti t{};
    for (size_t i = 0; i < t.size(); ++i) t[i].Valore = primo + passo * double(i);
    return t;
}
TabellaCentri CentriDa(double primo, double passo) {
    TabellaCentri c{};
    for (size_t i = 0; i < c.size(); ++i) c[i].Valore = primo + passo * double(i);
    return c;
}
// Takes Valore alone, so a comparison through it says nothing of ValoreLetto, which the tests
// check apart.
std::vector<double> Valori(const auto& t) {
    std::vector<double> v;
    for (const auto& r : t) v.push_back(r.Valore);
    return v;
}

}  // namespace

TEST(Limiti, CentresOfTheBoundFormAreRoundedMidpoints) {
    TabellaLimiti b = LimitiDa(500, 500);
    TabellaCentri c{};
    for (auto& x : c) x.ValoreLetto = -7;
    CalcoloCentriLimiti(b, c, false, true);
    // Bounds 500 and 1000 give 750, bounds 1000 and 1500 give 1250, hence the step of 500.
    EXPECT_EQ(Valori(c), Valori(CentriDa(750, 500)));
    EXPECT_EQ(c[0].ValoreLetto, -7);  // copy-as-read off
    EXPECT_EQ(Valori(b), Valori(LimitiDa(500, 500)));  // a bound form is never rebuilt

    b = Limiti({0, 1001});
    CalcoloCentriLimiti(b, c, true, false);
    EXPECT_EQ(c[0].Valore, 501);  // 500.5 rounds up
    EXPECT_EQ(c[0].ValoreLetto, 501);
}

TEST(Limiti, TheCentreFormGivesItsCentresAndRebuildsOnRequest) {
    TabellaLimiti b = LimitiDa(800, 400);  // 800, 1200, ...
    b[0].Valore = kMarcatoreCentri;
    // The sixteen centres sit one place up: b[1] is 800 and b[16] is 800 + 400 * 15 = 6800.
    for (size_t i = 1; i <= 16; ++i) b[i].Valore = 800 + 400 * double(i - 1);
    TabellaCentri c{};
    TabellaLimiti senza = b;
    CalcoloCentriLimiti(senza, c, true, false);
    EXPECT_EQ(Valori(c), Valori(CentriDa(800, 400)));
    EXPECT_EQ(senza[0].Valore, kMarcatoreCentri);

    CalcoloCentriLimiti(b, c, false, true);
    // Halfway between 800 and 1200; the first bound mirrors it about the first centre, 800 - 200 =
    // 600. At the far end b[15] is 6600 and b[16] is 6800 + 200 = 7000.
    EXPECT_EQ(b[1].Valore, 1000);
    EXPECT_EQ(b[0].Valore, 600);
    EXPECT_EQ(b[15].Valore, Arrotondo((c[14].Valore + c[15].Valore) / 2, 0));
    EXPECT_EQ(b[16].Valore, c[15].Valore + (c[15].Valore - b[15].Valore));

    // A first bound that would be negative is limited to 0.
    TabellaLimiti z{};
    z[0].Valore = kMarcatoreCentri;
    z[1].Valore = 0;
    z[2].Valore = 1000;
    CalcoloCentriLimiti(z, c, false, true);
    EXPECT_EQ(z[1].Valore, 500);
    EXPECT_EQ(z[0].Valore, 0);
}

TEST(Limiti, BoundsFromCentresByTheSoftwareVersion) {
    TabellaCentri c{};
    c[0].Valore = 0;
    c[1].Valore = 1000;
    for (size_t i = 2; i < 16; ++i) c[i].Valore = 1000 + 500 * double(i - 1);

    NumeroVersioneCentralina = 5;
    TabellaLimiti b{};
    CalcoloLimitiDaCentri(b, c);
    EXPECT_EQ(b[1].Valore, 500);
    EXPECT_EQ(b[0].Valore, -500);  // not limited at 0 here
    EXPECT_EQ(b[16].Valore, c[15].Valore + (c[15].Valore - b[15].Valore));

    // A table still in the centre form stays in it.
    b[0].Valore = kMarcatoreCentri;
    CalcoloLimitiDaCentri(b, c);
    EXPECT_EQ(b[0].Valore, kMarcatoreCentri);
    // In the bound form this entry would be the midpoint of 1000 and 1500, so 1000 proves that the
    // shifted centres were written.
    EXPECT_EQ(b[2].Valore, 1000);

    NumeroVersioneCentralina = 6;
    // Entry 0 starts without the marker, so only the version can bring the centre form.
    b = LimitiDa(1, 1);
    CalcoloLimitiDaCentri(b, c);
    EXPECT_EQ(b[0].Valore, kMarcatoreCentri);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(b[i + 1].Valore, c[i].Valore);
}

TEST(Limiti, TheBoundFormGoesThereAndBack) {
    NumeroVersioneCentralina = 5;
    const TabellaCentri c = CentriDa(750, 500);
    TabellaLimiti b{};
    CalcoloLimitiDaCentri(b, c);
    // The first bound is 750 - 250 = 500 and the last 8250 + 250 = 8500, so the ends fit the even
    // spacing too.
    EXPECT_EQ(Valori(b), Valori(LimitiDa(500, 500)));
    TabellaCentri indietro{};
    CalcoloCentriLimiti(b, indietro, false, false);
    EXPECT_EQ(Valori(indietro), Valori(c));
}

class LimitiDatabase : public test::ImpiantoTest {
protected:
    // Adds one row of 17 values; vuota counts from 0 while the columns count from 1, so 9 leaves
    // MAP_10 null. The handle is closed at the end, so the loader does not find it open.
    void RigaLimiti(const char* tabella, const char* prefisso, int tipo, double primo, double passo, int vuota = -1) {
        ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
        dao::Recordset rs;
        ASSERT_EQ(DatabaseSensori.OpenTable(QLatin1String(tabella), rs), dao::err::Ok);
        ASSERT_EQ(rs.AddNew(), dao::err::Ok);
        rs.SetField(QStringLiteral("Tipo"), tipo);
        for (int i = 0; i < 17; ++i)
            if (i != vuota) rs.SetField(QLatin1String(prefisso) + QString::number(i + 1), primo + passo * i);
        ASSERT_EQ(rs.Update(), dao::err::Ok);
        ChiudoDatabaseSensori();
    }
};

TEST_F(LimitiDatabase, DefaultsLoadTheMAPTableOfTheEngineAndTheRPMTableOnlyWhenGuided) {
    CreoDatabase();
    RigaLimiti("LIMITI_GIRI", "Giri_", 0, 500, 400);
    RigaLimiti("LIMITI_MAP", "MAP_", 0, 200, 50);
    RigaLimiti("LIMITI_MAP", "MAP_", 1, 200, 150);
    // Values that no row holds, so an unwanted load would show.
    TabellaPuntiGiri = LimitiDa(1, 1);
    for (auto& c : CentriPuntiGiri) c.ValoreLetto = 42;

    CaricoLimitiGiriMAP(0x01);  // turbo, outside the guided session
    EXPECT_EQ(Valori(TabellaPuntiGiri), Valori(LimitiDa(1, 1)));
    EXPECT_EQ(Valori(TabellaPuntiMAP), Valori(LimitiDa(200, 150)));
    // The row of kind 1 starts 200, 350, so its first centre is 275; kind 0 would give 225.
    EXPECT_EQ(Valori(CentriPuntiMAP), Valori(CentriDa(275, 150)));

    ModoGuidato = true;
    CaricoLimitiGiriMAP(0x00);
    EXPECT_EQ(Valori(TabellaPuntiGiri), Valori(LimitiDa(500, 400)));
    EXPECT_EQ(Valori(CentriPuntiGiri), Valori(CentriDa(700, 400)));
    EXPECT_EQ(CentriPuntiGiri[0].ValoreLetto, 42);  // loaded defaults count as changes
    EXPECT_EQ(Valori(TabellaPuntiMAP), Valori(LimitiDa(200, 50)));
}

TEST_F(LimitiDatabase, AMissingOrIncompleteRowLeavesItsTable) {
    CreoDatabase();
    RigaLimiti("LIMITI_MAP", "MAP_", 0, 200, 50, 9);  // MAP_10 empty
    RigaLimiti("LIMITI_GIRI", "Giri_", 1, 500, 400);  // no row of kind 0
    ModoGuidato = true;
    TabellaPuntiGiri = LimitiDa(3, 3);
    TabellaPuntiMAP = LimitiDa(4, 4);
    CaricoLimitiGiriMAP(0x00);
    EXPECT_EQ(Valori(TabellaPuntiGiri), Valori(LimitiDa(3, 3)));
    EXPECT_EQ(Valori(TabellaPuntiMAP), Valori(LimitiDa(4, 4)));
    CaricoLimitiGiriMAP(0x01);  // no turbo row
    EXPECT_EQ(Valori(TabellaPuntiMAP), Valori(LimitiDa(4, 4)));
}
