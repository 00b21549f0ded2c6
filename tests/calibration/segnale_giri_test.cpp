// The RPM-signal settings of the sensor database: the parallel type lists and
// the copy of the recognised (or the generic) row into the model.
#include "support/models/ImpiantoTest.h"

#include "calibration/ModelloGiri.h"
#include "calibration/SegnaleGiri.h"
#include "calibration/Stato.h"

using namespace cadrix;

namespace {

// Checks how the RPM-signal rows of the sensor database become selection lists and how one row is
// copied into ParametriGiri. The fixture names three signal types in a language file and creates
// the database; its tests then add their own rows to GIRI or GIRI_SEMI. The first argument of the
// lookups chooses the table, here 0 for GIRI and 8 for GIRI_SEMI. A last test builds the
// variator's software identifier from plain strings, without the database.
class SegnaleGiri : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        folder.write(QStringLiteral("ITALIANO.LSR"),
                     "[SEGNALEGIRI]\r\nTIPOSEGNALEGIRI.1= Uno \r\nTIPOSEGNALEGIRI.2=Due\r\nTIPOSEGNALEGIRI.3=Tre\r\n");
        CreoDatabase();
    }
    // A settings row: type, pulses, range, Riservato1/2 and the settings.
    static test::Colonne Riga(int tipo, int impulsi, QVariant min, QVariant max, QVariant r1, QVariant r2 = 0,
                              int winTON = 16, int safety = 25) {
        return {{"TipoInstallazione", tipo}, {"ImpulsiRPM", impulsi}, {"Impulsi_Min", min}, {"Impulsi_Max", max},
                {"TOut_Safety", 400},        {"PercWinTON", winTON}, {"GiriMaxAttendibilita", 7000},
                {"PercSafetyTOn", safety},   {"PercWinDP", 20},      {"Riservato1", r1},
                {"Riservato2", r2},          {"Riservato3", 0},      {"Riservato4", 0}};
    }
};

}  // namespace

TEST_F(SegnaleGiri, OnlyNamedTypesEnterTheThreeListsTogether) {
    Righe("GIRI", {Riga(1, 2, 50, 70, 2, QStringLiteral(" 31 ")), Riga(1, 1, 20, 40, 1),
                   Riga(1, 3, 80, QVariant(), 0), Riga(0, 4, 0, 0, 3, QStringLiteral("44"))});
    Righe("GIRI_SEMI", {Riga(1, 9, 1, 2, 3)});
    const ElenchiSegnaleGiri e = ElencoSegnaleGiri(0);
    // The lists are matched by position, so a row is taken into all of them or none. The rows go
    // in with minima 50, 20 and 0 and come out as 0, 20, 50.
    ASSERT_EQ(e.Tipi.size(), 3u);  // the row without Riservato1 stays out of all three
    // Riservato1 is 3, the number of the name Tre, while the entry's own value 4 is the pulse
    // count.
    EXPECT_EQ(e.Tipi[0], (VoceElenco{QStringLiteral("Tre"), 4}));
    EXPECT_EQ(e.Tipi[1], (VoceElenco{QStringLiteral("Uno"), 1}));
    EXPECT_EQ(e.Tipi[2], (VoceElenco{QStringLiteral("Due"), 2}));
    EXPECT_EQ(e.Minimi, (QStringList{"0", "20", "50"}));
    EXPECT_EQ(e.Massimi, (QStringList{"0", "40", "70"}));
    EXPECT_EQ(CodiciVariatoreSegnaleGiri, (QStringList{"44", "0", "31"}));
    EXPECT_EQ(ElencoSegnaleGiri(8).Tipi.size(), 1u);  // semi-sequential: GIRI_SEMI
}

TEST_F(SegnaleGiri, TheFirstRangeInsideTheRecognisedOneIsCopied) {
    Righe("GIRI", {Riga(1, 1, 30, 50, 1), Riga(1, 2, 45, 55, 1, 0, 9, 7), Riga(1, 3, 40, 60, 1),
                   Riga(0, 5, 0, 0, 0, 0, 32, 50)});
    // A value to recognise, since the matching row's 7 must leave this setting alone.
    ParametriGiri.PercSafetyTOn.Valore = 6.25;
    // 30-50 starts below 40 and is passed over; 45-55 and 40-60 both fit, and the one with 2
    // pulses comes first.
    ASSERT_TRUE(CercoParametriSegnaleGiri(0, 1, 40, 60));
    const auto& g = ParametriGiri;
    EXPECT_EQ(g.ImpulsiRPM.Valore, 2);
    EXPECT_EQ(g.ImpulsiRPM.ValoreLetto, 0);  // current values only
    EXPECT_EQ(g.TOut_Safety.Valore, 400);
    // The stored 9 is converted: 9 * 25 / 32 = 7.03125, kept to three decimals. The generic row's
    // 32 gives 25 by the same ratio.
    EXPECT_EQ(g.PercWinTON.Valore, 7.031);
    EXPECT_EQ(g.GiriMaxAttendibilita.Valore, 7000);
    EXPECT_EQ(g.PercSafetyTOn.Valore, 6.25);  // 7 is no entry of the list
    EXPECT_EQ(g.PercWinDP.Valore, 12);

    // Nothing recognised: the generic row.
    ASSERT_TRUE(CercoParametriSegnaleGiri(0, 0, 0, 0));
    EXPECT_EQ(g.ImpulsiRPM.Valore, 5);
    EXPECT_EQ(g.PercWinTON.Valore, 25);
    EXPECT_EQ(g.PercSafetyTOn.Valore, 50);

    const auto prima = ParametriGiri;
    EXPECT_FALSE(CercoParametriSegnaleGiri(0, 1, 41, 49));  // no range inside
    EXPECT_FALSE(CercoParametriSegnaleGiri(8, 0, 0, 0));     // GIRI_SEMI has no rows
    EXPECT_EQ(ParametriGiri, prima);
}

TEST_F(SegnaleGiri, ARowWithAnEmptyColumnIsNotCopied) {
    test::Colonne r = Riga(0, 5, 0, 0, 0);
    // Riga has already given Riservato3 as 0; this later pair for the same column makes it null.
    r.push_back({"Riservato3", QVariant()});
    Righe("GIRI", {r});
    const auto prima = ParametriGiri;
    EXPECT_FALSE(CercoParametriSegnaleGiri(0, 0, 0, 0));
    EXPECT_EQ(ParametriGiri, prima);
}

TEST(IdentificativoVariatore, PrefixByPhonicWheelAndTheTypesCode) {
    const QString hw = QStringLiteral("7H394030");
    EXPECT_EQ(IdentificativoSoftwareVariatore(3, QStringLiteral(" 160 "), hw), "HL160000030");
    EXPECT_EQ(IdentificativoSoftwareVariatore(1, QStringLiteral("104"), hw), "VR104000030");
    EXPECT_EQ(IdentificativoSoftwareVariatore(2, QStringLiteral("104"), hw), "VR104000030");
    EXPECT_EQ(IdentificativoSoftwareVariatore(0, QStringLiteral("104"), hw), "");
    EXPECT_EQ(IdentificativoSoftwareVariatore(-1, QStringLiteral("104"), hw), "");
    EXPECT_EQ(IdentificativoSoftwareVariatore(3, QStringLiteral(""), hw), "");
    // Two characters fewer than with 160: the code is not padded to a fixed width.
    EXPECT_EQ(IdentificativoSoftwareVariatore(3, QStringLiteral("7"), hw).size(), 9);
}
