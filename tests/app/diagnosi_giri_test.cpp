// The RPM-signal diagnosis switched off in the working image: the one bit
// cleared, the code's gates, a record that is no whole number.
#include "app/Registrazione.h"
#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "diagnostics/DiagnosiGiri.h"
#include "diagnostics/Stato.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "shell/Stato.h"
#include "support/base/ProgramFolder.h"

namespace cadrix::test {
namespace {

// Works on a small image file of 500 text records. Con writes it and opens f, the switch-off
// changes record 483 through f, and Record closes f and reads the result back from disk. Each case
// therefore needs its own Con before the call and reads records only after it.
class DiagnosiGiri : public ProgramFolderTest {
protected:
    void TearDown() override { RegistroModuli(); }
    // Records 1-500, 483 holding `testo`; the image open for writing.
    QString Con(const QString& testo) {
        QByteArray b;
        // Six characters plus CR LF make 8 bytes, so record 483 starts at byte 482 * 8 = 3856.
        // `testo` must be exactly six characters, or the records after it shift.
        for (int n = 1; n <= 500; ++n) b += (n == 483 ? testo : QStringLiteral("000007")).toLatin1() + "\r\n";
        folder.write(QStringLiteral("CDXMAPPA.TMP"), b);
        EXPECT_TRUE(f.Apro(folder.file(QStringLiteral("CDXMAPPA.TMP"))));
        return testo;
    }
    QString Record(int n) {
        f.Chiudo();
        return folder.read(QStringLiteral("CDXMAPPA.TMP")).mid((n - 1) * 8, 6);
    }
    // Every other code is set to not foreseen, so only the RPM code's entry can open the gate.
    void Codice(bool previsto, int16_t minima) {
        for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.Previsto = false;
        TabellaCodiciDiagnosi[kCodiceDiagnosiGiri].Previsto = previsto;
        TabellaCodiciDiagnosi[kCodiceDiagnosiGiri].VerSW_Min = minima;
    }
    FileImmagine f;
};


// Minus one has every bit set, so clearing the bit worth 4 gives -5; 6 becomes 2, and 3 has no
// such bit. With version 5 a minimum of 3 passes and 9 does not; off line neither gate counts. The
// call returns true even when nothing changes.
TEST_F(DiagnosiGiri, OnlyBitTwoIsClearedWhenTheCodeApplies) {
    struct Caso {
        bool fuoriLinea, previsto;
        int16_t minima;
        const char* prima;
        const char* dopo;
    } casi[] = {
        {false, true, 3, "-00001", "-00005"}, {false, true, 3, "000006", "000002"}, {false, true, 3, "000003", "000003"},
        {false, false, 0, "000004", "000004"}, {false, true, 9, "000004", "000004"}, {true, false, 9, "000004", "000000"},
    };
    for (const Caso& c : casi) {
        ModoFuoriLinea = c.fuoriLinea;
        NumeroVersioneCentralina = 5;
        Codice(c.previsto, c.minima);
        Con(QLatin1String(c.prima));
        EXPECT_TRUE(DisabilitoDiagnosiGiri(f)) << c.prima;
        EXPECT_EQ(Record(483), QLatin1String(c.dopo)) << c.prima << " " << c.previsto << " " << c.minima;
        EXPECT_EQ(Record(482), "000007");
    }
}

TEST_F(DiagnosiGiri, ARecordThatIsNoWholeNumberStays) {
    // Off line no gate applies, so a refusal can only come from the record's text.
    ModoFuoriLinea = true;
    for (const char* t : {"12a456", "  1.5 "}) {
        Con(QLatin1String(t));
        EXPECT_FALSE(DisabilitoDiagnosiGiri(f)) << t;
        EXPECT_EQ(Record(483), QLatin1String(t));
    }
    // Through the service the savers call.
    Con(QStringLiteral("000004"));
    EXPECT_TRUE(RisultatoServizio(Servizi().DisabilitoDiagnosiGiri, false, f));
    EXPECT_EQ(Record(483), "000000");
}

}  // namespace
}  // namespace cadrix::test
