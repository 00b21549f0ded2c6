// The live-data channel table.
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

namespace cadrix {
namespace {

// Checks the channel table that CostruiscoTabellaCanali fills with fixed values and with names and
// units taken from the current language's interface file. The tests call the builder and then read
// the global TabellaCanali, so they start from freshly built rows. What the builder finds is set
// up beforehand: the program folder supplies the language files, LinguaCorrente picks one, and
// FlagEdizione decides the edition. Names carry padding blanks, so text comparisons mostly go
// through a trimmed copy, while the padding itself is checked on the raw field.
QString Nome(int canale) { return TabellaCanali[canale].Nome.trimmed(); }

// Replaces section PAR_CANALI of the Italian interface file with the given lines.
void ScrivoParCanali(const test::ProgramFolder& folder, const QByteArray& righe) {
    QByteArray testo = folder.read(QStringLiteral("ITALIANO.LSR")).toUtf8();
    const int inizio = testo.indexOf("[PAR_CANALI]");
    // A failed ASSERT returns from this helper only; the calling test records the failure but
    // still runs on with the file unchanged.
    ASSERT_GE(inizio, 0);
    // The match begins at the line break before the next header, so adding 2 lands on its "[": a
    // match at 100 gives 102. When no section follows, the cut runs to the end of the file.
    int fine = testo.indexOf("\r\n[", inizio + 1);
    fine = fine < 0 ? testo.size() : fine + 2;
    // A null array removes the section together with its header, whereas an empty but non-null one
    // would leave the header alone. Lines passed in must end with "\r\n", or the next header would
    // be joined to the last of them.
    QByteArray sezione = righe.isNull() ? QByteArray() : "[PAR_CANALI]\r\n" + righe;
    folder.write(QStringLiteral("ITALIANO.LSR"), testo.left(inizio) + sezione + testo.mid(fine));
}

class TabellaCanaliTest : public test::ProgramFolderTest {};

TEST_F(TabellaCanaliTest, RigheCampione) {
    CostruiscoTabellaCanali();

    struct Caso {
        int canale;
        const char* nome;
        const char* unita;
        int numByte;
        const char* formato;
        double minimo, massimo;
        int scalaFissa, lineeGriglia;
        int32_t colore;
        bool graficabile, visualizzabile;
    };
    // Colours are written as low byte + 256 * middle byte + 65536 * high byte, so 243 + 255 * 256
    // is 65523. The limits -2147483648 and 2147483647 are the signed 32-bit range, which a double
    // holds exactly, so comparing with EXPECT_EQ is sound.
    const Caso casi[] = {
        {0, "P gas", "mbar", 2, "#0", 0, 4000, 0, 9, 128 * 65536, true, true},
        {2, "Temp. gas", "°C", 2, "#0.0", -40, 130, 0, 18, 255 * 65536, true, true},
        {9, "Batteria", "mV", 2, "#0", 0, 20000, 1, 7, 243 + 255 * 256, true, true},
        {17, "Q istantanea", "", 2, "#0.000", -2147483648.0, 2147483647.0, 1, 10, 0xFFFFFF, false, false},
        {20, "P stim.", "mbar", 2, "#0", 2000, 5000, 1, 10, 255 + 128 * 256 + 128 * 65536, true, true},
        {21, "Commutatore", "", 1, "#0", 0, 100, 1, 10, 0xFFFFFF, false, true},
        {24, "Stato automappatura", "", 1, "#0", 0, 255, 1, 10, 0xFFFFFF, false, false},
        {33, "", "", 2, "#0", -2147483648.0, 2147483647.0, 1, 10, 0xFFFFFF, false, false},
        {46, "STATO INIETTORI", "", 1, "#0", 0, 10, 1, 10, 0xFFFFFF, false, false},
        {48, "Libero 1 byte", "", 1, "#0", 0, 10, 1, 10, 0xFFFFFF, false, false},
        {49, "Tempo", "s", 0, "#0", 0, 30, 1, 7, 0xFFFFFF, false, true},
        {50, "Tempo iniez. VSR", "ms", 2, "#0.00", 0, 24, 1, 9, 128 * 256, false, false},
        {52, "Benzina Accumulata", "", 2, "#0", 0, 65535, 1, 9, 128 * 256, false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.canale);
        const DescrittoreCanale& d = TabellaCanali[c.canale];
        // Length is checked on the untrimmed name: channel 33 reads as empty once trimmed, yet
        // must still hold the full width of blanks.
        EXPECT_EQ(d.Nome.size(), kLunghezzaNomeCanale);
        EXPECT_EQ(Nome(c.canale), QString::fromUtf8(c.nome));
        EXPECT_EQ(d.Unita, QString::fromUtf8(c.unita));
        EXPECT_EQ(d.NumByte, c.numByte);
        EXPECT_EQ(d.Formato, QLatin1String(c.formato));
        EXPECT_EQ(d.Minimo, c.minimo);
        EXPECT_EQ(d.Massimo, c.massimo);
        EXPECT_EQ(d.ScalaFissa, c.scalaFissa);
        EXPECT_EQ(d.LineeGriglia, c.lineeGriglia);
        EXPECT_EQ(d.Colore, c.colore);
        EXPECT_EQ(d.Graficabile, c.graficabile);
        EXPECT_EQ(d.Visualizzabile, c.visualizzabile);
        EXPECT_EQ(d.AsseTitolo, 0);
    }
    // The time axis: a tick every 5 s.
    const DescrittoreCanale& t = TabellaCanali[49];
    // The grid lines include both ends of the axis, so there is one interval fewer than lines: (30
    // - 0) / (7 - 1) = 5.
    EXPECT_EQ((t.Massimo - t.Minimo) / (t.LineeGriglia - 1), 5);
}

TEST_F(TabellaCanaliTest, StiliDelleTracce) {
    CostruiscoTabellaCanali();
    for (int c = 0; c < kNumeroCanali; ++c) {
        SCOPED_TRACE(c);
        const DescrittoreCanale& d = TabellaCanali[c];
        // A zero NumByte alone does not mark an unset row: channel 49, the time axis, has zero
        // bytes but is filled in and must be checked.
        if (d.NumByte == 0 && c != 49) continue;  // rows the program leaves unset
        EXPECT_EQ(d.StileA, (c == 2 || c == 28 || c == 29) ? 3 : 1);
        EXPECT_EQ(d.StileB, (c == 6 || c == 22) ? 2 : 1);
        EXPECT_EQ(d.StileC, c == 5 ? 1 : 0);  // only channel 5 carries markers
        EXPECT_EQ(d.StileD, 1);
    }
}

TEST_F(TabellaCanaliTest, RigheNonDefiniteRestanoVuote) {
    CostruiscoTabellaCanali();
    for (int c : {38, 39, 41, 42, 43, 44}) {
        SCOPED_TRACE(c);
        const DescrittoreCanale& d = TabellaCanali[c];
        EXPECT_TRUE(d.Nome.isEmpty());
        EXPECT_TRUE(d.Unita.isEmpty());
        EXPECT_TRUE(d.Formato.isEmpty());
        EXPECT_EQ(d.NumByte, 0);
        EXPECT_EQ(d.Massimo, 0);
        EXPECT_EQ(d.Colore, 0);
        EXPECT_FALSE(d.Graficabile);
        EXPECT_FALSE(d.Visualizzabile);
    }
    // A blank row of the program still has twenty blanks and its fields.
    EXPECT_EQ(TabellaCanali[40].Nome, QString(20, QLatin1Char(' ')));
    EXPECT_EQ(TabellaCanali[40].NumByte, 2);
}

TEST_F(TabellaCanaliTest, SenzaSezioneNomiVuotiEAltriCampiUguali) {
    ScrivoParCanali(folder, QByteArray());
    CostruiscoTabellaCanali();
    for (int c : {0, 6, 24, 49}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(TabellaCanali[c].Nome, QString(20, QLatin1Char(' ')));
        EXPECT_TRUE(TabellaCanali[c].Unita.isEmpty());
    }
    // Channels 46 and 51 keep their names with the section gone, so those do not come from it.
    // Channel 48 goes blank, so its name does.
    EXPECT_EQ(Nome(46), QStringLiteral("STATO INIETTORI"));
    EXPECT_EQ(Nome(48), QString());
    EXPECT_EQ(Nome(51), QStringLiteral("Num.Quanti"));
    EXPECT_EQ(TabellaCanali[6].Massimo, 7000);
    EXPECT_EQ(TabellaCanali[6].NumByte, 2);
    EXPECT_TRUE(TabellaCanali[6].Graficabile);
}

TEST_F(TabellaCanaliTest, NomeLungoTroncatoA20) {
    // The name has 27 characters and is cut after the 20th, in the middle of "motore". The unit is
    // not padded and comes through whole.
    ScrivoParCanali(folder, "GIRI.NOME=Numero di giri del motore X\r\nGIRI.UM=giri/min\r\n");
    CostruiscoTabellaCanali();
    EXPECT_EQ(TabellaCanali[6].Nome, QStringLiteral("Numero di giri del m"));
    EXPECT_EQ(TabellaCanali[6].Unita, QStringLiteral("giri/min"));
}

TEST_F(TabellaCanaliTest, RicostruzioneDopoCambioLingua) {
    CostruiscoTabellaCanali();
    EXPECT_EQ(Nome(6), QStringLiteral("Giri"));
    // What the family look-up writes for a TDX ECU.
    TabellaCanali[27].Formato = QStringLiteral("#0.0");
    TabellaCanali[27].Unita = QStringLiteral("bar");

    // Changing the variable is enough, because the builder looks the texts up again at each call.
    LinguaCorrente = QStringLiteral("ENGLISH");
    CostruiscoTabellaCanali();
    EXPECT_EQ(Nome(6), QStringLiteral("Engine"));
    EXPECT_EQ(Nome(49), QStringLiteral("Time"));
    EXPECT_EQ(Nome(46), QStringLiteral("STATO INIETTORI"));
    EXPECT_EQ(Nome(48), QStringLiteral("Free 1 byte"));
    // A rebuild must overwrite rows that are already filled: the "#0.0" and "bar" put in above
    // have to give way to "#0" and "mbar".
    EXPECT_EQ(TabellaCanali[27].Formato, QStringLiteral("#0"));
    EXPECT_EQ(TabellaCanali[27].Unita, QStringLiteral("mbar"));

    LinguaCorrente = QStringLiteral("ESPANOL");
    CostruiscoTabellaCanali();
    EXPECT_EQ(Nome(27), QStringLiteral("P gasol."));
}

// Uses TEST instead of the fixture because the folder has to be created here with the edition as
// its argument.
TEST(TabellaCanaliEdizione, Canale47SegueEdizioneNRK) {
    test::ProgramFolder nrk(QStringLiteral("NRK"));
    ASSERT_TRUE(FlagEdizione.EdizioneNRK);
    CostruiscoTabellaCanali();
    EXPECT_TRUE(TabellaCanali[47].Graficabile);
    EXPECT_TRUE(TabellaCanali[47].Visualizzabile);

    FlagEdizione.EdizioneNRK = false;  // another edition chosen, table rebuilt
    CostruiscoTabellaCanali();
    EXPECT_FALSE(TabellaCanali[47].Graficabile);
    EXPECT_FALSE(TabellaCanali[47].Visualizzabile);
    // The edition switches only the two flags checked above; the row keeps its size of 2 bytes
    // either way.
    EXPECT_EQ(TabellaCanali[47].NumByte, 2);
}

}  // namespace
}  // namespace cadrix
