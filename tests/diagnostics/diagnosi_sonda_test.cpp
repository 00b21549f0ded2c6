// A probe's diagnosis switched off in the open working image: its bit of
// record 481 only, under the code table's gates or always offline.
#include "calibration/ImmagineMappa.h"
#include "diagnostics/DiagnosiSonda.h"
#include "diagnostics/Stato.h"
#include "link/Stato.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace cadrix::test {
namespace {

class DiagnosiSonda : public ProgramFolderTest {
protected:
    void SetUp() override {
        QByteArray righe;
        for (int n = 1; n <= 490; ++n) righe += RigaImmagineMappa(n == 481 ? 40 : 0);
        QFile f(PercorsoImmagineMappa());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
    }
    // The call on the image, then record 481's text.
    static QString Dopo(int16_t sonda, const QByteArray& riga481 = {}) {
        FileImmagine f;
        EXPECT_TRUE(f.Apro(PercorsoImmagineMappa()));
        if (!riga481.isEmpty()) f.ScrivoRiga(481, riga481);
        DisabilitoDiagnosiSonda(f, sonda);
        const QString t = f.Testo(481);
        f.Chiudo();
        return t;
    }
};

TEST_F(DiagnosiSonda, ClearsOnlyItsProbesBit) {
    TabellaCodiciDiagnosi[3].Previsto = TabellaCodiciDiagnosi[5].Previsto = true;
    EXPECT_EQ(Dopo(0), QStringLiteral("000032"));
    EXPECT_EQ(Dopo(0), QStringLiteral("000032"));  // a second call changes nothing
    EXPECT_EQ(Dopo(7), QStringLiteral("000000"));  // any other probe is the second
    // Sign and other bits kept; a record that is no whole number is left as it is.
    EXPECT_EQ(Dopo(1, "-00001\r\n"), QStringLiteral("-00033"));
    EXPECT_EQ(Dopo(0, "abcdef\r\n"), QStringLiteral("abcdef"));
}

TEST_F(DiagnosiSonda, TheCodesGatesOnlineAlwaysOffline) {
    struct Caso {
        const char* cosa;
        bool previsto;
        int16_t minima;
        int16_t versione;
        bool fuoriLinea;
        const char* atteso;
    };
    const Caso casi[] = {
        {"not provided", false, 0, 10, false, "000040"},
        {"version below", true, 11, 10, false, "000040"},
        {"version reached", true, 10, 10, false, "000032"},
        {"offline, not provided", false, 50, 0, true, "000032"},
    };
    for (const Caso& c : casi) {
        SetUp();
        TabellaCodiciDiagnosi[3].Previsto = c.previsto;
        TabellaCodiciDiagnosi[3].VerSW_Min = c.minima;
        NumeroVersioneCentralina = c.versione;
        ModoFuoriLinea = c.fuoriLinea;
        EXPECT_EQ(Dopo(0), QLatin1String(c.atteso)) << c.cosa;
    }
}

}  // namespace
}  // namespace cadrix::test
