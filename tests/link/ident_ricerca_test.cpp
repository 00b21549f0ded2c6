// The ECU look-up in table ECU: family, family values, capabilities, guided
// proposals and the failure of a table that lacks a column.
#include "support/link/TabellaCentraline.h"

#include "base/Avvisi.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "link/Identificazione.h"
#include "link/RicercaCentralina.h"
#include "platform/forms/MsgBox.h"
#include "support/base/ProgramFolder.h"

#include <QFile>

namespace cadrix::test {
namespace {

// Puts an ECU into the global identification record and runs the look-up on it. The results come
// back through globals as well, so the tests read FamigliaCentralina, CaratteristicheCentralina
// and the menu table after each call.
class IdentRicerca : public ProgramFolderTest {
protected:
    // The look-up of a code as the identification leaves it.
    bool Cerco(const QString& codice, int* errore = nullptr, const char* calibrazione = "CSNRA012001") {
        // The codes are padded to the record's fixed widths, as the decoder of the identification
        // reply stores them.
        IdentificazioneCentralina.CodiceHardware = TestoFisso(codice, 14);
        IdentificazioneCentralina.CodiceCalibrazione = TestoFisso(QLatin1String(calibrazione), 11);
        IdentificazioneCentralina.InfoC6 = TestoFisso(QStringLiteral("1"), 8);
        // The version is taken from the same three characters that the decoder uses, so
        // "CSNRA009001" sets 9. It has to be set here because the reply is not decoded in these
        // tests.
        NumeroVersioneCentralina = int16_t(QString::fromLatin1(calibrazione).mid(5, 3).toInt());
        return CercoCentralina(errore);
    }
    bool CercoFamiglia(const QString& famiglia) {
        // The family is turned into the table code of its sample ECU, so a family without a sample
        // must not be passed.
        return Cerco(ecusim::TableCode(*ecusim::SampleOf(famiglia)));
    }
};

TEST_F(IdentRicerca, FamilyValues) {
    CreoTabellaCentraline(RigheCampione());
    using B = std::array<double, 6>;
    const B base{2412, 3712, 3807, 2368, 2391, 2366};
    struct Caso {
        const char* famiglia;
        const char* immagine;
        const char* file;
        B blocchi;
        const char* prodotto;
    };
    // The VL families and Q31MY10 share one set of blocks. Q31MY07 keeps the first three base
    // values and changes only the last three, and TDX differs from the base in its extensions and
    // product name.
    const Caso casi[] = {
        {"S&R", ".MSR", ".FSR", base, "Cadrix Snap&Run"},
        {"VLS", ".MSR", ".FSR", {551, 552, 1272, 513, 532, 512}, "Cadrix Snap&Run"},
        {"VLA", ".MSR", ".FSR", {551, 552, 1272, 513, 532, 512}, "Cadrix Snap&Run"},
        {"VLN", ".MSR", ".FSR", {551, 552, 1272, 513, 532, 512}, "Cadrix Snap&Run"},
        {"VLX", ".MSR", ".FSR", {551, 552, 1272, 513, 532, 512}, "Cadrix Snap&Run"},
        {"Q31MY10", ".MSR", ".FSR", {551, 552, 1272, 513, 532, 512}, "Cadrix Snap&Run"},
        {"Q31MY07", ".MWR", ".FWR", {2412, 3712, 3807, 2112, 2135, 2104}, "Cadrix 31 MY07"},
        {"TDX", ".MXR", ".FXR", base, "Cadrix TDX"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.famiglia);
        // Neighbouring rows such as VLS and VLA expect the same blocks, so without this a look-up
        // that set nothing would pass on the values left by the row before.
        BlocchiProgrammazione = {1, 2, 3, 4, 5, 6};  // a look-up starts from the reset values
        EXPECT_TRUE(CercoFamiglia(QLatin1String(c.famiglia)));
        EXPECT_EQ(FamigliaCentralina, c.famiglia);
        EXPECT_EQ(EstensioneImmagineMappa, c.immagine);
        EXPECT_EQ(EstensioneFileMappa, c.file);
        EXPECT_EQ(BlocchiProgrammazione, c.blocchi);
        EXPECT_EQ(NomeProdottoCentralina, c.prodotto);
        EXPECT_EQ(CaratteristicheCentralina.N_Cilindri, 4);
    }
    // BRX is recognised only under certain editions, so it cannot be a row of the table above,
    // which runs with no edition set.
    FlagEdizione.EdizioneNRK = true;
    EXPECT_TRUE(CercoFamiglia(QStringLiteral("BRX")));
    EXPECT_EQ(NomeProdottoCentralina, "Lunavia");
    for (bool FlagsEdizione::*e : {&FlagsEdizione::EdizioneDovrani, &FlagsEdizione::EdizioneQY,
                                   &FlagsEdizione::EdizioneRVK}) {
        // Clears the edition of the previous pass, and NRK before the first one, so that each flag
        // is shown to give the product name by itself.
        FlagEdizione = {};
        FlagEdizione.*e = true;
        EXPECT_TRUE(CercoFamiglia(QStringLiteral("VLS")));
        EXPECT_EQ(NomeProdottoCentralina, "GAS");
    }
}

TEST_F(IdentRicerca, TdxChannelRowsAndBack) {
    CreoTabellaCentraline(RigheCampione());
    // TDX has to come first: it changes the two channel rows, and the S&R look-up further down
    // must put their own format and unit back.
    ASSERT_TRUE(CercoFamiglia(QStringLiteral("TDX")));
    const QString unita = LeggoTestoLingua(QStringLiteral("UNITA_MISURA"), QStringLiteral("UNITA_8"));
    // If the text were missing, both sides of the unit comparison could be empty and still agree.
    EXPECT_FALSE(unita.isEmpty());
    for (int riga : {20, 27}) {
        EXPECT_EQ(TabellaCanali[riga].Formato, "#0.0");
        EXPECT_EQ(TabellaCanali[riga].Unita, unita);
    }
    ASSERT_TRUE(CercoFamiglia(QStringLiteral("S&R")));
    EXPECT_EQ(TabellaCanali[20].Formato, "#0");
    EXPECT_EQ(TabellaCanali[20].Unita, LeggoTestoLingua("PAR_CANALI", "PRESSBENZSTIMATA.UM"));
    EXPECT_EQ(TabellaCanali[27].Formato, "#0");
    EXPECT_EQ(TabellaCanali[27].Unita, LeggoTestoLingua("PAR_CANALI", "PRESSBENZINA.UM"));
}

TEST_F(IdentRicerca, RecognitionByEdition) {
    std::vector<Riga> righe = RigheCampione();
    // The family is stored in lower case with blanks around it. It must still be found as S&R, so
    // the stored text is trimmed and compared without regard to case.
    righe.push_back({QStringLiteral("7H391200"), {{QStringLiteral("Tipo"), QStringLiteral(" s&r ")}}});
    CreoTabellaCentraline(righe);
    struct Caso {
        const char* famiglia;
        bool FlagsEdizione::*edizione;
        bool riconosciuta;
    };
    // The same family can be accepted or refused depending on the edition: BRX needs NRK or
    // KitBRX, and KitBRX in turn refuses S&R and TDX while it accepts VLS. A null edition means
    // that no flag is set.
    const Caso casi[] = {
        {"BRX", nullptr, false},
        {"BRX", &FlagsEdizione::EdizioneNRK, true},
        {"BRX", &FlagsEdizione::EdizioneKitBRX, true},
        {"S&R", &FlagsEdizione::EdizioneKitBRX, false},
        {"TDX", &FlagsEdizione::EdizioneKitBRX, false},
        {"VLS", &FlagsEdizione::EdizioneKitBRX, true},
        {"Q31", &FlagsEdizione::EdizioneNRK, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.famiglia);
        FlagEdizione = {};
        if (c.edizione) FlagEdizione.*c.edizione = true;
        EXPECT_EQ(CercoFamiglia(QLatin1String(c.famiglia)), c.riconosciuta);
        EXPECT_EQ(FamigliaCentralina, c.famiglia);  // kept for the warning
        // The row of a refused ECU is in the table with 4 cylinders, but its capabilities are not
        // taken over, so the reset value -1 remains.
        EXPECT_EQ(CaratteristicheCentralina.N_Cilindri, c.riconosciuta ? 4 : -1);
    }
    FlagEdizione = {};
    EXPECT_TRUE(Cerco(QStringLiteral("7H391200")));
    EXPECT_EQ(FamigliaCentralina, "S&R");

    // Not in the table: no family, reset values, programming and calibration off.
    int errore = -5;
    EXPECT_FALSE(Cerco(QStringLiteral("7H396999-A1"), &errore));
    EXPECT_EQ(errore, 0);
    EXPECT_EQ(FamigliaCentralina, "");
    EXPECT_EQ(CaratteristicheCentralina.N_Cilindri, -1);
    EXPECT_FALSE(TabellaMenu[kProgrammazione].Abilitata);
    EXPECT_FALSE(TabellaMenu[kMessaPunto].Abilitata);
    EXPECT_TRUE(TabellaMenu[kDiagnostica].Abilitata);
    EXPECT_FALSE(DatabaseCentraline.IsOpen());
}

TEST_F(IdentRicerca, CapabilitiesAndGuidedProposals) {
    // The first list is table ECU and the second holds the guided proposals under the same code.
    // -1 is the database's true, and an empty QVariant stands for a null field.
    CreoTabellaCentraline(
        {RigaDi("S&R", {{"LockHard", -1}, {"Lambda1", -1}, {"EOBD", -1}, {"SparkAdv", 2}, {"N_Cilindri", 6},
                        {"Dis_Prog", -1}, {"VSR", -1}}),
         RigaDi("VLS", {{"Rpm", -1}, {"PetrolPress", QVariant()}}),
         RigaDi("VLX", {{"SparkAdv", QVariant()}})},
        {{ecusim::TableCode(*ecusim::SampleOf("S&R")),
          {{"Rpm", 3}, {"Lambda1", 5}, {"EOBD", QVariant()}, {"Map", 2}, {"H2O", 1}}}});

    ASSERT_TRUE(CercoFamiglia(QStringLiteral("S&R")));
    // A reference to the global record, so after each further look-up in this test c shows the new
    // values.
    const RecordCaratteristiche& c = CaratteristicheCentralina;
    EXPECT_EQ(c.N_Cilindri, 6);
    EXPECT_EQ(c.LockHard, -1);
    EXPECT_EQ(c.Lambda1, -1);
    EXPECT_EQ(c.EOBD, -1);
    EXPECT_EQ(c.Rpm, 0);
    EXPECT_EQ(c.SparkAdv, 2);
    EXPECT_EQ(c.Dis_Prog, -1);
    // A proposal counts only if its capability is present: the row proposes 3, but Rpm is 0 and
    // the 3 is dropped, while Lambda1 is set and keeps its 5.
    EXPECT_EQ(c.RpmGuidato, 0);      // Rpm is false in ECU
    EXPECT_EQ(c.Lambda1Guidato, 5);
    EXPECT_EQ(c.EOBDGuidato, 0);     // not numeric
    EXPECT_EQ(c.MapGuidato, 2);      // whatever the capabilities
    EXPECT_EQ(c.H2OGuidato, 1);
    EXPECT_EQ(c.VSR, -1);            // version 12, column present
    // Follows from Dis_Prog in the row: the capabilities are carried on into the menu table by the
    // same look-up.
    EXPECT_FALSE(TabellaMenu[kProgrammazione].Abilitata);
    EXPECT_TRUE(TabellaMenu[kMessaPunto].Opzioni[12].Presente);

    // Version 9: no VSR whatever the row says.
    EXPECT_TRUE(Cerco(ecusim::TableCode(*ecusim::SampleOf("S&R")), nullptr, "CSNRA009001"));
    EXPECT_EQ(CaratteristicheCentralina.VSR, 0);

    // The NRK edition never takes the locks and switches.
    FlagEdizione.EdizioneNRK = true;
    // The row still says -1 for both LockHard and Dis_Prog; the edition overrides them with 0 and
    // leaves an ordinary capability such as Lambda1 as read.
    ASSERT_TRUE(CercoFamiglia(QStringLiteral("S&R")));
    EXPECT_EQ(c.LockHard, 0);
    EXPECT_EQ(c.Dis_Prog, 0);
    EXPECT_EQ(c.Lambda1, -1);
    FlagEdizione = {};

    // A null flag or a SparkAdv without a value: recognised, reset values.
    for (const char* famiglia : {"VLS", "VLX"}) {
        SCOPED_TRACE(famiglia);
        EXPECT_TRUE(CercoFamiglia(QLatin1String(famiglia)));
        EXPECT_EQ(c.N_Cilindri, -1);
        EXPECT_EQ(c.Rpm, 0);
        EXPECT_EQ(EstensioneFileMappa, ".FSR");
        EXPECT_EQ(BlocchiProgrammazione[0], 551);
        EXPECT_TRUE(TabellaMenu[kMessaPunto].Abilitata);  // the reset table
        EXPECT_FALSE(TabellaMenu[kMessaPunto].Opzioni[0].Abilitata);
    }
}

TEST_F(IdentRicerca, VsrColumnIsOptional) {
    // The third argument names the optional columns that the table gets. VSR is not among them,
    // and the look-up must then take it as 0 without reporting an error.
    CreoTabellaCentraline({RigaDi("S&R")}, {}, {"Dis_MessaPunto", "Dis_Prog", "Dis_Delete"});
    int errore = -5;
    EXPECT_TRUE(Cerco(ecusim::TableCode(*ecusim::SampleOf("S&R")), &errore));
    EXPECT_EQ(errore, 0);
    EXPECT_EQ(CaratteristicheCentralina.VSR, 0);
    EXPECT_EQ(CaratteristicheCentralina.N_Cilindri, 4);
}

TEST_F(IdentRicerca, MissingColumnAbandonsTheLookUp) {
    // Here VSR is the only optional column, so the Dis_ columns are absent; unlike VSR they are
    // required.
    CreoTabellaCentraline({RigaDi("S&R")}, {}, {"VSR"});
    int errore = 0;
    EXPECT_FALSE(Cerco(ecusim::TableCode(*ecusim::SampleOf("S&R")), &errore));
    EXPECT_EQ(errore, dao::err::ItemNotFound);
    // The look-up is abandoned halfway through a row, yet both the database and the recordset must
    // be closed again, or the next look-up would start with them open.
    EXPECT_FALSE(DatabaseCentraline.IsOpen());
    EXPECT_FALSE(RecordsetECU.IsOpen());
    // An ECU not in the table is still looked up without error.
    EXPECT_FALSE(Cerco(QStringLiteral("7H396999"), &errore));
    EXPECT_EQ(errore, 0);
}

TEST_F(IdentRicerca, UnusableDatabaseIsSaidOnceWhenFirstNeeded) {
    QStringList detti;
    // Message boxes are diverted into the list, which keeps the test from waiting for a click and
    // lets it count them.
    forms::SetMsgBoxSeam([&](const QString& testo, int32_t, const QString&) {
        detti << testo;
        return forms::vbOK;
    });
    const QString file = CartellaApplicazione + "/SENSORI/" + NomeDatabaseSensori;
    CreoTabellaCentraline(RigheCampione());
    const QString codice = ecusim::TableCode(*ecusim::SampleOf("S&R"));

    // Another password in the settings: the file does not open, also not after its repair.
    ScrivoIni(IniImpostazioni(), "DATABASE", "PasswordSensori", "altra");
    // Two failing look-ups in a row must give a single message, since the warning is said once per
    // run.
    EXPECT_FALSE(Cerco(codice));
    EXPECT_FALSE(Cerco(codice));
    ASSERT_EQ(detti.size(), 1);
    EXPECT_EQ(detti[0], TestoAvviso(Avviso::DatabaseInutilizzabile, file));
    EXPECT_TRUE(detti[0].contains(file));

    // Its password again: recognised, nothing more said.
    ScrivoIni(IniImpostazioni(), "DATABASE", "PasswordSensori", "mirta");
    EXPECT_TRUE(Cerco(codice));

    // A damaged file that no repair can save: the same one message per run.
    AzzeroAvvisi();
    // The successful look-up came just before, so the database is closed before its file is
    // overwritten.
    ChiudoDatabaseCentraline();
    {
        // The inner block ends the life of the QFile, which flushes and closes it before the
        // look-up opens the same path.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, '\x5A'));
    }
    EXPECT_FALSE(Cerco(codice));
    EXPECT_FALSE(Cerco(codice));
    // One message from the wrong password and one from the damaged file; the second look-up of
    // each pair added none.
    EXPECT_EQ(detti.size(), 2);
    // The seam holds a reference to the local list and must be removed before the list goes out of
    // scope.
    forms::SetMsgBoxSeam(nullptr);
}

}  // namespace
}  // namespace cadrix::test
