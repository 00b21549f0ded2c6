// Sensor look-ups of the installation page: MAP line, P1-TGAS list and pair,
// default pair, water sensors and the water-sensor kind.
#include "support/models/ImpiantoTest.h"

#include "base/Avvisi.h"

#include "calibration/SensoriImpianto.h"
#include "pages/guided/Registrazione.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"

using namespace cadrix;
using test::Colonne;

namespace {

// The 48 curve columns: VT_n = vt + n, Slope_n = slope + n, VOffset_n = offset + n.
void ColonneCurva(dao::Recordset& rs, double vt, double slope, double offset) {
    // Columns are numbered from 1 but the curve arrays from 0, so column n is read back at index n
    // - 1. With vt = 100, VT_1 holds 101 and the tests find it at VT[0].
    for (int n = 1; n <= 16; ++n) {
        rs.SetField(QStringLiteral("VT_%1").arg(n), vt + n);
        rs.SetField(QStringLiteral("Slope_%1").arg(n), slope + n);
        rs.SetField(QStringLiteral("VOffset_%1").arg(n), offset + n);
    }
}

// Fixture whose rows are built so that a wrong table, column or row choice gives a different
// number. The tests' expected values are worked out from these rows, so changing one here means
// tracing them again.
class SensoriImpianto : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        // The true asks for the water-sensor table as well, which is opened further down; a later
        // test passes false to go without it.
        CreoDatabase(true);
        // A flag of -1 is a database True. Two rows share LPG_Turbo so that taking the first match
        // can be told from taking the last, and the CNG row lacks only Amplificazione, which is
        // enough to have the whole row refused.
        Righe("MAP", {{{"NOME", "generico"}, {"OffsetC", 1}, {"Amplificazione", 1}, {"OffsetF", 1},
                       {"LPG_Aspirato", -1}, {"LPG_Turbo", -1}, {"GNV_Aspirato", -1}, {"GNV_Turbo", -1}},
                      {{"NOME", "gpl turbo"}, {"OffsetC", 260}, {"Amplificazione", 2500}, {"OffsetF", 100}, {"LPG_Turbo", -1}},
                      {{"NOME", "gpl turbo bis"}, {"OffsetC", 270}, {"Amplificazione", 2600}, {"OffsetF", 110}, {"LPG_Turbo", -1}},
                      {{"NOME", "metano aspirato"}, {"OffsetC", 255}, {"Amplificazione", QVariant()}, {"OffsetF", 105},
                       {"GNV_Aspirato", -1}}});
        // The numbers differ from every row of MAP, so a result of 240 proves which table was
        // read.
        Righe("MAP_QVR", {{{"NOME", "qvr gpl aspirato"}, {"OffsetC", 240}, {"Amplificazione", 980}, {"OffsetF", 95},
                           {"LPG_Aspirato", -1}}});
        // Each row sets up one list rule: code 1 has trailing spaces and sorts after code 2, code
        // 3 has no description and must not be listed, and code 4 belongs to another family and
        // names the sensor with the incomplete curve. Code 2 has no gas-temperature sensor.
        Righe("P1_TGAS", {{{"Codice_PTS", 1}, {"Descrizione", "Zeta coppia  "}, {"Q31MY07", -1}, {"LPG_Aspirato", -1},
                           {"SensP1", "P1A"}, {"SensTGAS", "TGA"}},
                          {{"Codice_PTS", 2}, {"Descrizione", "Alfa coppia"}, {"Q31MY07", -1}, {"VLK", -1},
                           {"LPG_Aspirato", -1}, {"CNG_Turbo", -1}, {"SensP1", "P1D"}, {"SensTGAS", ""}},
                          {{"Codice_PTS", 3}, {"Descrizione", QVariant()}, {"Q31MY07", -1}, {"LPG_Aspirato", -1}},
                          {{"Codice_PTS", 4}, {"Descrizione", "Solo BRX"}, {"BRX", -1}, {"LPG_Aspirato", -1},
                           {"SensP1", "P1A"}, {"SensTGAS", "TGVUOTO"}}});
        // Differenziale decides bit 7 of the installation's configuration: 0 for P1A, -1 (True)
        // for P1D.
        Righe("P1", {{{"CodiceProdotto", "P1A"}, {"OffsetC", 120}, {"Amplificazione", 1850}, {"OffsetF", 0},
                      {"P1Saturazione", 2600}, {"Differenziale", 0}},
                     {{"CodiceProdotto", "P1D"}, {"OffsetC", 100}, {"Amplificazione", 2100}, {"OffsetF", -40},
                      {"P1Saturazione", 3000}, {"Differenziale", -1}}});
        // Same product code as in P1 with other values. Differenziale is not written, so it stays
        // Null and has to count as not differential.
        Righe("P1_QVR", {{{"CodiceProdotto", "P1A"}, {"OffsetC", 130}, {"Amplificazione", 1900}, {"OffsetF", 5},
                          {"P1Saturazione", 2650}}});
        // LPG_Turbo is Null explicitly and the naturally aspirated CNG column is simply not
        // written; both must read as no default.
        Righe("P1_TGAS_DEFAULT", {{{"Tipo", "Q31MY07"}, {"LPG_Aspirato", 1}, {"LPG_Turbo", QVariant()}, {"CNG_Turbo", 2}}});
        // Two gas-temperature sensors, the second with an empty value.
        dao::Database db;
        // A failed ASSERT in SetUp also keeps the test body from running, so no test goes on with
        // half-filled tables.
        ASSERT_EQ(dao::OpenDatabase(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori), 0, false,
                                    ConnessioneSensori(), db),
                  dao::err::Ok);
        dao::Recordset rs;
        ASSERT_EQ(db.OpenTable(QStringLiteral("TEMPERATURA_GAS"), rs), dao::err::Ok);
        rs.AddNew();
        rs.SetField(QStringLiteral("CodiceProdotto"), QStringLiteral("TGA"));
        ColonneCurva(rs, 100, 200, 300);
        ASSERT_EQ(rs.Update(), dao::err::Ok);
        rs.AddNew();
        rs.SetField(QStringLiteral("CodiceProdotto"), QStringLiteral("TGVUOTO"));
        ColonneCurva(rs, 400, 500, 600);
        // Overwrites one of the 48 values before Update stores the row: a single gap, in the very
        // last point, must be enough to refuse the curve.
        rs.SetField(QStringLiteral("VOffset_16"), QVariant());
        ASSERT_EQ(rs.Update(), dao::err::Ok);
        ASSERT_EQ(db.OpenTable(QStringLiteral("TEMPERATURA_ACQUA"), rs), dao::err::Ok);
        // -99 stands for a Null product code, which the list has to leave out. The code also
        // scales the curve: product 2 gets VT_1 = 20 + 1 = 21 and VOffset_16 = 60 + 16 = 76.
        for (auto [nome, prodotto, tipo] : {std::tuple{"Acqua uno ", 0, 1}, std::tuple{"senza prodotto", -99, 2},
                                            std::tuple{"Acqua due", 2, 3}}) {
            rs.AddNew();
            rs.SetField(QStringLiteral("NOME"), QLatin1String(nome));
            rs.SetField(QStringLiteral("Tipoprodotto"), prodotto == -99 ? QVariant() : QVariant(prodotto));
            rs.SetField(QStringLiteral("Tipo_Sensore"), tipo);
            ColonneCurva(rs, 10 * prodotto, 20 * prodotto, 30 * prodotto);
            // The gap falls at index 2 of Slope, between points that are filled in.
            if (prodotto == 2) rs.SetField(QStringLiteral("Slope_3"), QVariant());
            ASSERT_EQ(rs.Update(), dao::err::Ok);
        }
        db.Close();
    }
};

double PuntoGas(const std::array<RecordParametroTaratura, 16>& a, size_t i) { return a[i].Valore; }

}  // namespace

TEST_F(SensoriImpianto, TheMAPLineComesFromTheFamilysTableForTheEngine) {
    // In tipo, bit 0 selects turbo and bit 1 CNG, so 0x03 is a CNG turbo engine. In sensori, 0x02
    // alone leads to a look-up, while 0x22 also carries the generic sensor's bit and stops it.
    struct Caso {
        const char* famiglia;
        double sensori, tipo;
        double atteso[3];
    } casi[] = {
        {"TDX", 0x02, 0x01, {260, 2500, 100}},     // the first turbo LPG row; the all-1 row is left out
        {"Q31MY10", 0x02, 0x00, {240, 980, 95}},   // MAP_QVR
        {"TDX", 0x00, 0x01, {-1, -1, -1}},         // no MAP sensor
        {"TDX", 0x22, 0x01, {-1, -1, -1}},         // generic sensor
        {"TDX", 0x02, 0x02, {-1, -1, -1}},         // the only CNG row has an empty value
        {"TDX", 0x02, 0x03, {-1, -1, -1}},         // no row
    };
    for (const Caso& c : casi) {
        FamigliaCentralina = QLatin1String(c.famiglia);
        // Reset for each case, so that -1 means the look-up wrote nothing rather than that an
        // earlier case's values were left behind.
        TaraturaSensoreMAP.OffsetC.Valore = TaraturaSensoreMAP.Amplificazione.Valore = TaraturaSensoreMAP.OffsetF.Valore = -1;
        // A marker in the value as read from the ECU: the look-up may write only the current
        // value.
        TaraturaSensoreMAP.OffsetC.ValoreLetto = 7;
        LeggoTaraturaSensoreMAP(c.sensori, c.tipo);
        EXPECT_EQ(TaraturaSensoreMAP.OffsetC.Valore, c.atteso[0]) << c.famiglia << " " << c.sensori << " " << c.tipo;
        EXPECT_EQ(TaraturaSensoreMAP.Amplificazione.Valore, c.atteso[1]);
        EXPECT_EQ(TaraturaSensoreMAP.OffsetF.Valore, c.atteso[2]);
        EXPECT_EQ(TaraturaSensoreMAP.OffsetC.ValoreLetto, 7);
    }
}

TEST_F(SensoriImpianto, TheP1TGASListFollowsFamilyFuelAndAspiration) {
    FamigliaCentralina = QStringLiteral("Q31MY10");  // reads the Q31MY07 column
    // Codes 1, 2 and 3 all match family and engine; 3 drops out for its missing description, and
    // the other two come back trimmed and sorted by name.
    EXPECT_EQ(ElencoP1TGAS(0x00), (std::vector<VoceElenco>{{"Alfa coppia", 2}, {"Zeta coppia", 1}}));
    EXPECT_EQ(ElencoP1TGAS(0x03), (std::vector<VoceElenco>{{"Alfa coppia", 2}}));
    FamigliaCentralina = QStringLiteral("VLA");
    // Only code 2 has the VLK flag set, so VLA shares that column just as Q31MY10 shares the
    // Q31MY07 one.
    EXPECT_EQ(ElencoP1TGAS(0x00), (std::vector<VoceElenco>{{"Alfa coppia", 2}}));
    FamigliaCentralina = QStringLiteral("VLK");
    EXPECT_EQ(ElencoP1TGAS(0x00).size(), 1u);
    EXPECT_TRUE(messaggi.isEmpty());

    forms::Form pagina(QString::fromLatin1(kFinestraT_Impianto));
    forms::ComboBox lista(pagina, forms::vbComboDropdownList);
    // A stale, selected entry, to show that filling the list clears it first and leaves nothing
    // selected.
    lista.AddItem(QStringLiteral("vecchio"));
    lista.SetListIndex(0);
    FamigliaCentralina = QStringLiteral("BRX");
    PrendoP1TGAS(lista, 0x00);
    ASSERT_EQ(lista.ListCount(), 1);
    EXPECT_EQ(lista.List(0), QStringLiteral("Solo BRX"));
    // The item data carries the pair's code, the number by which LeggoTaraturaSensoriP1TGAS looks
    // a pair up.
    EXPECT_EQ(lista.ItemData(0), 4);
    EXPECT_EQ(lista.ListIndex(), -1);

    // A family must match in full: the bare prefix is as unknown as no family. Each call empties
    // the list and adds one message, hence the two copies expected below.
    for (const char* ignota : {"Q31", ""}) {
        FamigliaCentralina = QLatin1String(ignota);
        PrendoP1TGAS(lista, 0x00);
        EXPECT_EQ(lista.ListCount(), 0);
    }
    EXPECT_EQ(messaggi, QStringList(2, QStringLiteral(" ERROR : Undefined value in PRENDOP1TGAS ")));
}

TEST_F(SensoriImpianto, ThePairCopiesItsCurveLineAndDifferentialBit) {
    FamigliaCentralina = QStringLiteral("Q31MY07");
    // Bits 3 and 4 set and bit 7 clear, so a change to any bit other than 7 would show.
    ConfigurazioneImpianto.Valore = 0x18;
    EXPECT_EQ(LeggoTaraturaSensoriP1TGAS(1), QString());
    // Index i holds column i + 1: VT_1 = 100 + 1, Slope_16 = 200 + 16, VOffset_8 = 300 + 8.
    EXPECT_EQ(PuntoGas(CurvaTemperaturaGas.VT, 0), 101);
    EXPECT_EQ(PuntoGas(CurvaTemperaturaGas.Slope, 15), 216);
    EXPECT_EQ(PuntoGas(CurvaTemperaturaGas.VOffset, 7), 308);
    EXPECT_EQ(TaraturaSensoreP1.Amplificazione.Valore, 1850);
    EXPECT_EQ(TaraturaSensoreP1.P1Saturazione.Valore, 2600);
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x18);
    EXPECT_EQ(CurvaTemperaturaGas.VT[0].ValoreLetto, 0);  // current values only

    // No gas-temperature sensor: only the line and bit 7 change.
    LeggoTaraturaSensoriP1TGAS(2);
    EXPECT_EQ(TaraturaSensoreP1.OffsetF.Valore, -40);
    // P1D is differential: 0x18 | 0x80 = 0x98.
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x98);
    // Still pair 1's curve, so this check depends on the calls' order.
    EXPECT_EQ(PuntoGas(CurvaTemperaturaGas.VT, 0), 101);

    // Q31MY10 reads its line from P1_QVR, where Differenziale is empty: bit 7 cleared.
    FamigliaCentralina = QStringLiteral("Q31MY10");
    LeggoTaraturaSensoriP1TGAS(1);
    EXPECT_EQ(TaraturaSensoreP1.OffsetC.Valore, 130);
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x18);

    // A curve with an empty value is not taken: the curve as read (the ECU's)
    // comes back, not the last pair's, and the sensor is named (by its code,
    // the row having no name); no pair (-1) changes nothing.
    FamigliaCentralina = QStringLiteral("BRX");
    // Only this point gets a read value; the others were read as 0, which is why VT[0] falls from
    // 101 to 0 below.
    CurvaTemperaturaGas.VOffset[15].ValoreLetto = 9;
    EXPECT_EQ(LeggoTaraturaSensoriP1TGAS(4), QStringLiteral("TGVUOTO"));
    EXPECT_EQ(PuntoGas(CurvaTemperaturaGas.VT, 0), 0);
    EXPECT_EQ(PuntoGas(CurvaTemperaturaGas.VOffset, 15), 9);
    // The pressure line is taken even when the curve is refused: 120 from P1 replaces the 130 left
    // by P1_QVR.
    EXPECT_EQ(TaraturaSensoreP1.OffsetC.Valore, 120);
    // Pair 4's sensor is not differential and left bit 7 clear, so it is set again by hand;
    // otherwise a wrong clearing by the -1 call would go unseen.
    ConfigurazioneImpianto.Valore = 0x98;
    LeggoTaraturaSensoriP1TGAS(-1);
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x98);
    EXPECT_EQ(TaraturaSensoreP1.OffsetC.Valore, 120);
}

TEST_F(SensoriImpianto, TheDefaultPairByFamilyAndEngine) {
    FamigliaCentralina = QStringLiteral("Q31MY07");
    // The result is a pair code from the column for fuel and aspiration: 0x00 reads LPG_Aspirato
    // (1), 0x03 reads CNG_Turbo (2).
    EXPECT_EQ(LeggoSensoreP1TGASPredefinito(0x00), 1);
    EXPECT_EQ(LeggoSensoreP1TGASPredefinito(0x03), 2);
    EXPECT_EQ(LeggoSensoreP1TGASPredefinito(0x01), -1);  // empty column
    EXPECT_EQ(LeggoSensoreP1TGASPredefinito(0x02), -1);  // empty column
    FamigliaCentralina = QStringLiteral("TDX");
    EXPECT_EQ(LeggoSensoreP1TGASPredefinito(0x00), -1);  // no row
}

TEST_F(SensoriImpianto, WaterSensorsAndTheirCurves) {
    // Unlike the P1-TGAS list, names keep their trailing space and are not sorted alphabetically;
    // the row without a product code is missing.
    EXPECT_EQ(ElencoSensoriAcqua(), (std::vector<VoceElenco>{{"Acqua uno ", 0}, {"Acqua due", 2}}));

    // A marker for the point whose column is Null. A gap in a water curve skips that point alone,
    // whereas in a gas curve it rejects all 48 values.
    CurvaTemperaturaAcqua.Slope[2].Valore = -5;
    LeggoCurvaSensoreAcqua(2);
    EXPECT_EQ(CurvaTemperaturaAcqua.TipoProdotto, 2);
    EXPECT_EQ(CurvaTemperaturaAcqua.Tipo_Sensore, 3);
    EXPECT_EQ(CurvaTemperaturaAcqua.VT[0].Valore, 21);
    EXPECT_EQ(CurvaTemperaturaAcqua.Slope[1].Valore, 42);
    EXPECT_EQ(CurvaTemperaturaAcqua.Slope[2].Valore, -5);  // an empty value leaves its point
    EXPECT_EQ(CurvaTemperaturaAcqua.VOffset[15].Valore, 76);

    LeggoCurvaSensoreAcqua(1);  // no row
    EXPECT_EQ(CurvaTemperaturaAcqua.TipoProdotto, 2);
}

TEST_F(SensoriImpianto, WithoutTheWaterTableNothingIsListedOrRead) {
    // SetUp has already made a database with the table, so that file goes before one without it is
    // created.
    QFile::remove(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori));
    CreoDatabase(false);
    EXPECT_TRUE(ElencoSensoriAcqua().empty());
    // Product 0 had VT_1 = 1 in the removed database, so the 0 expected next shows that nothing
    // was read.
    LeggoCurvaSensoreAcqua(0);
    EXPECT_EQ(CurvaTemperaturaAcqua.VT[0].Valore, 0);
    EXPECT_TRUE(messaggi.isEmpty());
}

TEST_F(SensoriImpianto, AnUnopenableDatabaseGivesNothingAndChangesNothing) {
    QFile::remove(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori));
    DatabaseIllegibile();
    AzzeroAvvisi();
    FamigliaCentralina = QStringLiteral("Q31MY07");
    ConfigurazioneImpianto.Valore = 0x18;
    EXPECT_TRUE(ElencoP1TGAS(0x00).empty());
    EXPECT_TRUE(ElencoSensoriAcqua().empty());
    EXPECT_EQ(LeggoSensoreP1TGASPredefinito(0x00), -1);
    // Pair 2 is the differential one: had its row been reached, bit 7 would have turned 0x18 into
    // 0x98.
    LeggoTaraturaSensoriP1TGAS(2);
    LeggoTaraturaSensoreMAP(0x02, 0x00);
    EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x18);
    EXPECT_EQ(TaraturaSensoreP1.OffsetC.Valore, 0);
    EXPECT_EQ(TaraturaSensoreMAP.OffsetC.Valore, 0);
    // No database file: said once, never made.
    EXPECT_EQ(messaggi, QStringList{TestoAvviso(Avviso::DatabaseMancante,
                                                CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori)});
}

TEST_F(SensoriImpianto, WaterSensorKinds) {
    struct Caso {
        double tipo;
        const char* famiglia;
        bool dovrani;
        int bit0, bit4, bit6;  // -1: unchanged
    } casi[] = {
        {0, "TDX", false, 0, 0, 0},     {1, "TDX", false, 1, 0, 0},     {2, "TDX", false, 1, 1, 0},
        {3, "TDX", false, 1, 0, 1},     {3, "Q31MY10", false, 1, 0, 0}, {4, "TDX", false, 1, 0, 1},
        {4, "TDX", true, 1, 0, 0},      {5, "TDX", false, 1, 0, 0},     {7, "TDX", false, -1, -1, -1},
    };
    for (const Caso& c : casi) {
        FamigliaCentralina = QLatin1String(c.famiglia);
        FlagEdizione = {};
        FlagEdizione.EdizioneDovrani = c.dovrani;
        // Two starting values are needed: from 0 only a missing set shows, from 0x51 (bits 0, 4
        // and 6) only a missing clear. 0x100 is an unrelated bit that has to survive. Kind 2 turns
        // 0x151 into 0x111.
        for (double prima : {0.0, double(0x51 | 0x100)}) {
            ConfigurazioneSensori.Valore = prima;
            ImpostoTipoSensoreAcqua(c.tipo);
            const int v = int(ConfigurazioneSensori.Valore);
            // A negative expectation compares with the bit's starting value, as for kind 7, which
            // must change nothing.
            auto bit = [&](int b, int atteso) {
                EXPECT_EQ((v >> b) & 1, atteso < 0 ? (int(prima) >> b) & 1 : atteso) << "kind " << c.tipo << " bit " << b;
            };
            bit(0, c.bit0);
            bit(4, c.bit4);
            bit(6, c.bit6);
            EXPECT_EQ(v & ~0x51, int(prima) & ~0x51);  // every other bit kept
        }
    }
}
