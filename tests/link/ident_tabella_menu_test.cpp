// The main-menu table: reset table by edition, recognised-ECU rules, unknown ECU.
#include <gtest/gtest.h>

#include "base/Stato.h"
#include "link/Identificazione.h"
#include "link/Stato.h"
#include "link/TabellaMenu.h"

namespace cadrix {
namespace {

// One function as "A|xy xy ...": A the function's Abilitata, then per option
// x = E (enabled) or -, y = P (present) or -.
std::string riga(int funzione) {
    const VoceFunzioneMenu& f = TabellaMenu[funzione];
    std::string s = f.Abilitata ? "1|" : "0|";
    // The pairs follow the option index from 0, so in an expected text the n-th pair, counted from
    // 0, is Opzioni[n]. An option can be enabled without being present, which gives "E-".
    for (int i = 0; i < kOpzioniMenu; ++i) {
        if (i) s += ' ';
        s += f.Opzioni[i].Abilitata ? 'E' : '-';
        s += f.Opzioni[i].Presente ? 'P' : '-';
    }
    return s;
}

// Holds the starting state for the menu calculation, which works entirely on globals: a recognised
// S&R ECU with a valid calibration code, InfoC6 of 1, no capability flags and no edition.
class IdentTabellaMenu : public ::testing::Test {
protected:
    // Tests also call this themselves between cases, so it assigns every global they change and
    // does not rely on a new fixture object.
    void SetUp() override {
        FlagEdizione = {};
        CaratteristicheCentralina = {};
        FamigliaCentralina = QStringLiteral("S&R");
        IdentificazioneCentralina = {};
        IdentificazioneCentralina.CodiceCalibrazione = TestoFisso("CSNRA012001", 11);
        IdentificazioneCentralina.InfoC6 = TestoFisso("1", 8);
        CaratteristicheCentralina.N_Cilindri = 4;
    }
    // Puts the same state back, so that an edition flag set by the last case does not reach other
    // tests in the process.
    void TearDown() override { SetUp(); }

    // The order matters: the calculation adjusts the table that the reset has filled in for the
    // current edition. Run alone, it would build on the result of the previous case.
    void calcolo(bool vsr = false) {
        AzzeroTabellaMenu();
        CalcoloTabellaMenu(vsr);
    }
};

TEST_F(IdentTabellaMenu, ResetTableByEdition) {
    struct Caso {
        const char* nome;
        bool FlagsEdizione::*flag;
        const char* f0;
        const char* f1;
        const char* f3;
    };
    // One text for all cases, as the edition does not change the diagnostics in the reset table.
    const char* diagnostica = "1|EP -P EP -P -P -P -P -P -P -P -P -P -P -P";
    // Editions differ in two ways. Diag removes programming and calibration altogether, function
    // and options alike, while others only switch single options: TLVA differs from the plain
    // table just in option 1 of the utilities, which is present but disabled.
    const Caso casi[] = {
        {"plain", nullptr,  //
         "1|EP -P -- -- -- -- -- -- -- -- -- -- -- --",
         "1|-P -P -P -P -P EP -- -P -- -- -- -- -- --",
         "1|EP EP EP EP EP EP EP EP EP EP -- -- -- --"},
        {"NRK", &FlagsEdizione::EdizioneNRK,  //
         "1|EP EP -- -- -- -- -- -- -- -- -- -- -- --",
         "1|EP EP EP EP EP EP -- EP -- -- -- -- -- --",
         "1|EP EP EP EP EP EP EP EP EP EP -- -- -- --"},
        {"Diag", &FlagsEdizione::EdizioneDiag,  //
         "0|-- -- -- -- -- -- -- -- -- -- -- -- -- --",
         "0|-- -- -- -- -- -- -- -- -- -- -- -- -- --",
         "1|-P -P EP EP EP -P -P EP -P EP -- -- -- --"},
        {"XJD", &FlagsEdizione::EdizioneXJD,  //
         "1|EP -- -- -- -- -- -- -- -- -- -- -- -- --",
         "0|-- -- -- -- -- -- -- -- -- -- -- -- -- --",
         "1|-P EP EP EP EP EP -P EP EP EP -- -- -- --"},
        {"TLVA", &FlagsEdizione::EdizioneTLVA,  //
         "1|EP -- -- -- -- -- -- -- -- -- -- -- -- --",
         "1|-P -P -P -P -P EP -- -P -- -- -- -- -- --",
         "1|EP -P EP EP EP EP EP EP EP EP -- -- -- --"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        FlagEdizione = {};
        if (c.flag) FlagEdizione.*c.flag = true;
        AzzeroTabellaMenu();
        EXPECT_EQ(riga(kProgrammazione), c.f0);
        EXPECT_EQ(riga(kMessaPunto), c.f1);
        EXPECT_EQ(riga(kDiagnostica), diagnostica);
        EXPECT_EQ(riga(kUtilita), c.f3);
    }
}

TEST_F(IdentTabellaMenu, RecognisedEcuCalibrationOptions) {
    using C = RecordCaratteristiche;
    struct Caso {
        const char* nome;
        bool FlagsEdizione::*flag;
        const char* famiglia;
        // Capability fields to be set to -1, the database's true; those not listed stay at 0.
        std::vector<int16_t C::*> veri;
        const char* infoC6;
        bool vsr;
        const char* f1;
    };
    // Compare each row with the first. LockSoft with InfoC6 0 leaves only option 5 enabled, and
    // any other InfoC6 lifts that lock; 40000 shows that the number may exceed a 16-bit integer.
    // LockHard keeps options 2, 3 and 5. PetrolPress, EOBD and a lambda probe bring in options 8,
    // 9 and 10. Option 11 needs DefLambda and a fitting edition such as VK. Option 12 is present
    // only with VSR.
    const Caso casi[] = {
        {"all terms hold", nullptr, "S&R", {}, "1", false,
         "1|EP EP EP EP EP EP EP EP -- -- -- -- E- --"},
        {"LockSoft, InfoC6 0", nullptr, "S&R", {&C::LockSoft}, "0", false,
         "1|-P -P -P -P -P EP -P -P -- -- -- -- -- --"},
        {"LockSoft, InfoC6 3", nullptr, "S&R", {&C::LockSoft}, "3", false,
         "1|EP EP EP EP EP EP EP EP -- -- -- -- E- --"},
        {"LockSoft, InfoC6 above 32767", nullptr, "S&R", {&C::LockSoft}, "40000", false,
         "1|EP EP EP EP EP EP EP EP -- -- -- -- E- --"},
        {"NRK, TDX, LockSoft, InfoC6 0, VSR", &FlagsEdizione::EdizioneNRK, "TDX", {&C::LockSoft}, "0", true,
         "1|-P EP -P -P -P EP -P -P -- -- -- -- EP --"},
        {"LockHard", nullptr, "S&R", {&C::LockHard}, "1", false,
         "1|-P -P EP EP -P EP -P -P -- -- -- -- -- --"},
        {"LockHard, TDX", nullptr, "TDX", {&C::LockHard}, "1", false,
         "1|-P -P EP EP -P EP -P -P -- -- -- -- -- --"},
        {"petrol pressure, EOBD", nullptr, "S&R", {&C::PetrolPress, &C::EOBD}, "1", false,
         "1|EP EP EP EP EP EP EP EP EP EP -- -- E- --"},
        {"second lambda probe only", nullptr, "S&R", {&C::Lambda2}, "1", false,
         "1|EP EP EP EP EP EP EP EP -- -- EP -- E- --"},
        {"deformation outside VK and NRK", nullptr, "S&R", {&C::Lambda1, &C::DefLambda}, "1", false,
         "1|EP EP EP EP EP EP EP EP -- -- EP -- E- --"},
        {"deformation in VK", &FlagsEdizione::EdizioneVK, "S&R", {&C::Lambda1, &C::DefLambda}, "1", false,
         "1|EP EP EP EP EP EP EP EP -- -- EP EP E- --"},
        {"VSR outside NRK", nullptr, "S&R", {}, "1", true,
         "1|EP EP EP EP EP EP EP EP -- -- -- -- EP --"},
        {"NRK without VSR", &FlagsEdizione::EdizioneNRK, "S&R", {}, "1", false,
         "1|EP EP EP EP EP EP EP EP -- -- -- -- -- --"},
        {"calibration switched off", nullptr, "S&R", {&C::Dis_MessaPunto}, "1", false,
         "0|EP EP EP EP EP EP EP EP -- -- -- -- E- --"},
        {"TLVA", &FlagsEdizione::EdizioneTLVA, "S&R", {}, "1", false,
         "0|-P -P -P -P -P -- -P -P -- -- -- -- -- --"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Must come before the assignments below, since it would undo them; it also clears the
        // flags set for the previous row.
        SetUp();
        if (c.flag) FlagEdizione.*c.flag = true;
        FamigliaCentralina = QLatin1String(c.famiglia);
        for (auto campo : c.veri) CaratteristicheCentralina.*campo = -1;
        IdentificazioneCentralina.InfoC6 = TestoFisso(QLatin1String(c.infoC6), 8);
        calcolo(c.vsr);
        EXPECT_EQ(riga(kMessaPunto), c.f1);
        // The calculation stores the VSR it was given in the global record, as -1 or 0 like the
        // other flags.
        EXPECT_EQ(CaratteristicheCentralina.VSR, c.vsr ? -1 : 0);
    }
}

TEST_F(IdentTabellaMenu, RecognisedEcuOtherFunctions) {
    calcolo();
    EXPECT_EQ(riga(kProgrammazione), "1|EP EP -- -- -- -- -- -- -- -- -- -- -- --");
    EXPECT_EQ(riga(kDiagnostica), "1|EP EP EP EP -P -P -P -P -P -P -P -P -P -P");
    EXPECT_EQ(riga(kUtilita), "1|EP EP EP EP EP EP EP EP EP EP -- -- -- --");

    SetUp();
    // The three flags together switch the programming function off and leave option 1 of both
    // programming and utilities visible but disabled. Option 0 of the programming stays enabled
    // although its function is off, so the two levels are independent.
    CaratteristicheCentralina.Dis_Prog = -1;
    CaratteristicheCentralina.Dis_Delete = -1;
    CaratteristicheCentralina.LockHard = -1;
    calcolo();
    EXPECT_EQ(riga(kProgrammazione), "0|EP -P -- -- -- -- -- -- -- -- -- -- -- --");
    EXPECT_EQ(riga(kUtilita), "1|EP -P EP EP EP EP EP EP EP EP -- -- -- --");

    SetUp();  // programming option 1 of a TDX ECU follows the NRK edition alone
    FamigliaCentralina = QStringLiteral("TDX");
    CaratteristicheCentralina.LockHard = -1;
    FlagEdizione.EdizioneNRK = true;
    calcolo();
    // LockHard is set as in the block above, but here option 1 stays enabled.
    EXPECT_EQ(riga(kProgrammazione), "1|EP EP -- -- -- -- -- -- -- -- -- -- -- --");

    SetUp();  // Diag edition: only the diagnostics follow the calibration condition
    FlagEdizione.EdizioneDiag = true;
    calcolo();
    EXPECT_EQ(riga(kProgrammazione), "0|-- -- -- -- -- -- -- -- -- -- -- -- -- --");
    // Compared with the reset table, the calculation makes some calibration options present, but
    // none enabled, and the function stays off.
    EXPECT_EQ(riga(kMessaPunto), "0|-P -P -- -- -P -- -- -P -- -- -- -- -- --");
    EXPECT_EQ(riga(kDiagnostica), "1|EP EP EP EP -P -P -P -P -P -P -P -P -P -P");
    EXPECT_EQ(riga(kUtilita), "1|-P -P EP EP EP -P -P EP -P EP -- -- -- --");
}

TEST_F(IdentTabellaMenu, CalibrationConditionFails) {
    struct Caso {
        const char* calibrazione;
        const char* infoC6;
    };
    // The condition fails for a calibration code starting with TDX or CMY, whatever the case and
    // even behind a blank, for a blank code, and for a blank InfoC6 with a good code.
    const Caso casi[] = {{"TDXAA005001", "1"}, {"tdxaa005001", "1"}, {"CMYAA005001", "1"},
                         {" cmyAA00500", "1"}, {"           ", "1"}, {"CSNRA012001", " "}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.calibrazione);
        SetUp();
        // Assigned without padding, because every code in the table already has the full 11
        // characters.
        IdentificazioneCentralina.CodiceCalibrazione = QLatin1String(c.calibrazione);
        IdentificazioneCentralina.InfoC6 = TestoFisso(QLatin1String(c.infoC6), 8);
        // VSR is passed as true on purpose: when the condition fails it must not be taken over, so
        // the record still shows 0 below.
        calcolo(true);
        // These are the options of the plain reset table; only the function itself has been
        // switched off.
        EXPECT_EQ(riga(kMessaPunto), "0|-P -P -P -P -P EP -- -P -- -- -- -- -- --");
        // Option 2, enabled in the reset table, is disabled here, which leaves option 0 as the
        // only one to choose.
        EXPECT_EQ(riga(kDiagnostica), "1|EP -P -P -P -P -P -P -P -P -P -P -P -P -P");
        EXPECT_FALSE(TabellaMenu[kUtilita].Opzioni[0].Abilitata);
        EXPECT_EQ(CaratteristicheCentralina.VSR, 0);
    }
    // Leading blanks are dropped from the stored codes before the test.
    SetUp();
    IdentificazioneCentralina.CodiceCalibrazione = QStringLiteral("  CSNRA0120");
    IdentificazioneCentralina.InfoC6 = QStringLiteral("   7    ");
    calcolo();
    EXPECT_TRUE(TabellaMenu[kMessaPunto].Abilitata);
    // The calculation rewrites the global codes: the two leading blanks are dropped and the text
    // is filled up again on the right, so its width is still 11.
    EXPECT_EQ(IdentificazioneCentralina.CodiceCalibrazione, "CSNRA0120  ");
    EXPECT_EQ(IdentificazioneCentralina.InfoC6, "7       ");
}

TEST_F(IdentTabellaMenu, UnknownAndMissingEcu) {
    // The unknown-ECU rules are applied on top of a table computed for a recognised ECU, to show
    // that they also withdraw what had been granted.
    calcolo();
    TabellaMenuCentralinaSconosciuta();
    // Only the function is switched off; its options keep the state that the calculation gave
    // them.
    EXPECT_EQ(riga(kProgrammazione), "0|EP EP -- -- -- -- -- -- -- -- -- -- -- --");
    EXPECT_EQ(riga(kMessaPunto).substr(0, 2), "0|");
    EXPECT_EQ(riga(kDiagnostica), "1|EP -P -P -P -P -P -P -P -P -P -P -P -P -P");
    EXPECT_EQ(riga(kUtilita), "0|EP EP EP EP EP EP EP EP EP EP -- -- -- --");

    // Starts over from the reset table, because the functions just switched off would otherwise
    // stay off.
    AzzeroTabellaMenu();
    TabellaMenuCentralinaAssente();
    EXPECT_EQ(riga(kProgrammazione), "0|EP -P -- -- -- -- -- -- -- -- -- -- -- --");
    EXPECT_EQ(riga(kMessaPunto), "0|-P -P -P -P -P EP -- -P -- -- -- -- -- --");
    // Without an ECU the utilities remain available, whereas an unknown ECU switches them off.
    // Only the function flag is compared, as the options are covered by the reset test.
    EXPECT_EQ(riga(kUtilita).substr(0, 2), "1|");
}

// The save page's hidden labels: a place as "#0" text and back; a blank or
// non-numeric label names no place (no option: the menu comes back).
TEST(PostoMenu, PlacesAsTheSaveLabelsCarryThem) {
    EXPECT_EQ(TestoPosto(kPostoFine), "99");
    EXPECT_EQ(TestoPosto(int16_t(kProgrammazione)), "0");
    // 0 is a real place, so having no place needs its own state: it becomes an empty text and
    // never "0".
    EXPECT_EQ(TestoPosto(std::nullopt), "");
    const struct {
        const char* testo;
        std::optional<int16_t> posto;
    } casi[] = {{"", std::nullopt}, {"  ", std::nullopt}, {"x", std::nullopt}, {"0", 0},
                {"3", kOpzioneDiagnostica}, {"12", 12}, {"90", kPostoFuoriLinea}};
    for (const auto& c : casi) EXPECT_EQ(PostoDaTesto(c.testo), c.posto) << c.testo;
}

}  // namespace
}  // namespace cadrix
