// The test ECU's rows in the program's ECU table: made in a fresh program
// folder through the program's database layer, the look-up then recognises
// every sample family the edition serves, and a second fill adds nothing.
#include "base/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/TabellaCentraline.h"
#include "link/Gestori.h"
#include "link/RicercaCentralina.h"
#include "link/Stato.h"
#include "platform/dao/Dao.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cadrix::ecusim::test {
namespace {

TEST(EcuTable, FilledTableLetsTheLookUpRecogniseTheSamples) {
    cadrix::test::ProgramFolder cartella;
    QString errore;
    const int conFamiglia = int(std::count_if(SampleEcus().begin(), SampleEcus().end(),
                                              [](const SampleEcu& s) { return !s.family.isEmpty(); }));
    ASSERT_EQ(FillEcuTable(cartella.path(), NomeDatabaseSensori, &errore), conFamiglia) << errore.toStdString();
    EXPECT_EQ(FillEcuTable(cartella.path(), NomeDatabaseSensori, &errore), 0) << errore.toStdString();

    for (const SampleEcu& s : SampleEcus()) {
        SCOPED_TRACE(s.family.toStdString());
        IdentificazioneCentralina.CodiceHardware = QString::fromLatin1(s.record.hardware).leftJustified(14);
        int rc = -1;
        const bool riconosciuta = CercoCentralina(&rc);
        EXPECT_EQ(rc, dao::err::Ok);
        // Served families are recognised; Q31 and BRX have rows but not in this edition.
        const bool servita = !s.family.isEmpty() && s.family != QLatin1String("Q31") &&
                             s.family != QLatin1String("BRX");
        EXPECT_EQ(riconosciuta, servita);
        EXPECT_EQ(FamigliaCentralina, s.family);
        EXPECT_EQ(CaratteristicheCentralina.N_Cilindri, servita ? 4 : -1);
        if (servita) {
            EXPECT_TRUE(CaratteristicheCentralina.Rpm);
            EXPECT_TRUE(TabellaMenu[kProgrammazione].Abilitata);
        }
    }
}

TEST(EcuTable, CapabilitiesAndGuidedDefaultsVaryByFamily) {
    cadrix::test::ProgramFolder cartella;
    QString errore;
    ASSERT_GT(FillEcuTable(cartella.path(), NomeDatabaseSensori, &errore), 0) << errore.toStdString();
    auto cerca = [](const char* famiglia) {
        IdentificazioneCentralina.CodiceHardware = QString::fromLatin1(SampleOf(QLatin1String(famiglia))->record.hardware).leftJustified(14);
        int rc = -1;
        CaratteristicheCentralina = {};
        CercoCentralina(&rc);
        return CaratteristicheCentralina;
    };
    const RecordCaratteristiche vla = cerca("VLA");
    EXPECT_TRUE(vla.Lambda2 && vla.PWMPompa && vla.Debimetro && vla.EOBD);
    EXPECT_EQ(vla.DebimetroGuidato, 2);
    EXPECT_EQ(vla.Lambda2Guidato, 1);
    EXPECT_EQ(vla.RpmGuidato, 1);
    EXPECT_EQ(vla.H2OGuidato, 1);
    EXPECT_EQ(vla.EOBDGuidato, 1);
    const RecordCaratteristiche tdx = cerca("TDX");
    EXPECT_FALSE(tdx.EOBD || tdx.Lambda2 || tdx.PWMPompa || tdx.Debimetro);
    EXPECT_TRUE(tdx.Lambda1 && tdx.PetrolPress);
    EXPECT_EQ(tdx.EOBDGuidato, 0);  // not taken without the flag
    const RecordCaratteristiche sr = cerca("S&R");
    EXPECT_TRUE(sr.EOBD);
    EXPECT_FALSE(sr.Lambda2);
}

}  // namespace
}  // namespace cadrix::ecusim::test
