// The pressure-sensor models: image load and save, change test, the
// two-point line, the range check, the 0xD9 / 0xDA blocks and their replies.
#include <gtest/gtest.h>

#include "calibration/ImmagineMappa.h"
#include "pages/guided/SensoriPressione.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "pages/guided/Registrazione.h"
#include "shell/Stato.h"
#include "support/Hex.h"
#include "support/base/ProgramFolder.h"
#include "support/models/RecordImmagine.h"

#include <map>

namespace cadrix::test {
namespace {

// Drives the sensor functions directly, with no page opened and no ECU attached. The tests share
// global state: the two sensor models, their gain and offset records, the family name, the mode
// flags and the write sequence. A test sets that state, calls one function, then reads the models,
// the pending block or the image records. Order matters inside a test, because the family name
// decides the scale and the defaults of the petrol values, so a change of family is followed by
// fresh points, a fresh load or a fresh reply.
class SensoriPressione : public ProgramFolderTest {
protected:
    QString immagine() const { return folder.file(QStringLiteral("CDXMAPPA.TMP")); }
    // An image of 3100 zero records with these values.
    void Immagine(const std::map<int, double>& valori) { ImmagineVuotaCon(immagine(), valori); }
    QString Record(int n) { return TestoRecord(n, immagine()); }
    // Sets current values and leaves the values as read alone, so the model then counts as changed
    // for the change test.
    static void Punti(ModelloSensorePressione& m, double el0, double fis0, double el1, double fis1) {
        m.El0.Valore = el0;
        m.Fis0.Valore = fis0;
        m.El1.Valore = el1;
        m.Fis1.Valore = fis1;
    }
    // The block is only as fresh as the last Mando... call, so each check on it must follow the
    // call it is about.
    static QByteArray Blocco() { return SequenzaScrittura.Messaggi[0]; }
};

// Gain is the slope times 1024, rounded; the offset is eight times what is left at the second
// point with that rounded gain. First row: 650 * 1024 / 600 = 1109.33 gives 1109, then 8 * (1000 -
// 800 * 1109 / 1024) = 1068.75 gives 1069. Starting from the first point would give 1067, so the
// choice of point shows in the result. With equal electrical values the gain is 0 and the offset
// is 8 * 1000 = 8000.
TEST_F(SensoriPressione, LineThroughTwoPoints) {
    struct Caso {
        double el0, fis0, el1, fis1, amplificazione, offsetF;
    } casi[] = {
        {200, 350, 800, 1000, 1109, 1069},    // q 1109.33, OffsetF 1068.75 up
        {120, 350, 820, 1000, 951, 1908},
        {500, 350, 500, 1000, 0, 8000},       // equal electrical values: gain 0
        {300, 3000, 700, 4500, 3840, 15000},
        {200, 500, 600, 1000, 1280, 2000},    // TDX in tenths of bar
        {250, 525, 650, 984, 1175, 1905},
    };
    for (const Caso& c : casi) {
        const RettaSensore r = CalcoloRetta(c.el0, c.fis0, c.el1, c.fis1);
        EXPECT_EQ(r.Amplificazione, c.amplificazione) << c.el0 << " " << c.fis0;
        EXPECT_EQ(r.OffsetF, c.offsetF) << c.el0 << " " << c.fis0;
    }
}

TEST_F(SensoriPressione, MapBlockOfTheComputedLine) {
    // A value other than zero, so that the check below proves the computation clears OffsetC.
    TaraturaSensoreMAP.OffsetC.Valore = 7;
    ParametriMAP.ConfigurazioneImpianto.Valore = 0x38;
    ParametriMAP.ConfigurazioneSensori.Valore = 0x23;
    Punti(ParametriMAP, 200, 350, 800, 1000);
    ASSERT_TRUE(RettaMAPAmmessa());
    CalcoloRettaMAP();
    EXPECT_EQ(TaraturaSensoreMAP.OffsetC.Valore, 0);
    EXPECT_EQ(TaraturaSensoreMAP.OffsetC.ValoreLetto, 0);  // the line changes current values only
    EXPECT_TRUE(ControlloCambiamentiMAP());
    MandoParametriMAP(0, 0, true, codice::UscitaMAP);
    // Words go low byte first: 5504 is 0x0455 = 1109 and 2D04 is 0x042D = 1069. After the three
    // single bytes come the points as El0, Fis0, El1, Fis1: 200, 350, 800, 1000.
    EXPECT_EQ(Esa(Blocco()), Esa(H("3BD9 0000 5504 2D04 38 23 00 C800 5E01 2003 E803")));
    EXPECT_EQ(SequenzaScrittura.Codici[0], 551);
    // The -1 closes the list of codes, so this write is a sequence of one message.
    EXPECT_EQ(SequenzaScrittura.Codici[1], -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);  // deferred: nothing started
    // The values as read, whatever the page shows; a negative field in two's complement.
    TaraturaSensoreMAP.OffsetF.ValoreLetto = -800;
    ParametriMAP.El0.ValoreLetto = -12;
    // First argument 1 picks the values as read, where the call above with 0 took the current
    // ones. -800 is 0xFCE0, sent as E0 FC at byte 6; -12 is 0xFFF4, sent as F4 FF at byte 11.
    MandoParametriMAP(1, 0, true, codice::UscitaMAP);
    EXPECT_EQ(Esa(Blocco().mid(6, 2)), Esa(H("E0FC")));
    EXPECT_EQ(Esa(Blocco().mid(11, 2)), Esa(H("F4FF")));
}

TEST_F(SensoriPressione, PetrolBlockInMbarOrTenthsOfBar) {
    ParametriPressBenz.ConfigurazioneImpianto.Valore = 0x08;
    Punti(ParametriPressBenz, 300, 3000, 700, 4500);
    CalcoloRettaPressBenz();
    MandoParametriPressBenz(0, 0, true, codice::UscitaPressBenz);
    // 000F is 0x0F00 = 3840 and 983A is 0x3A98 = 15000, the same line as the fourth row of the
    // two-point test.
    EXPECT_EQ(Esa(Blocco().left(8)), Esa(H("3BDA 0000 000F 983A")));
    EXPECT_EQ(Esa(Blocco().mid(13, 2)), Esa(H("B80B")));

    FamigliaCentralina = QStringLiteral("TDX");
    // For TDX the model holds bar, while line and block use tenths: 50 and 100 count as 500 and
    // 1000, hence 500 * 1024 / 400 = 1280 and 8 * (1000 - 750) = 2000.
    Punti(ParametriPressBenz, 200, 50, 600, 100);
    CalcoloRettaPressBenz();
    EXPECT_EQ(TaraturaPressioneBenzina.Amplificazione.Valore, 1280);
    EXPECT_EQ(TaraturaPressioneBenzina.OffsetF.Valore, 2000);
    MandoParametriPressBenz(0, 0, true, codice::UscitaPressBenz);
    EXPECT_EQ(Esa(Blocco().mid(13, 2)), Esa(H("F401")));  // 50 bar as 500
    EXPECT_EQ(Esa(Blocco().mid(17, 2)), Esa(H("E803")));
}

TEST_F(SensoriPressione, RangeCheckBeforeTheBlockGoesOut) {
    struct Caso {
        const char* famiglia;
        double el0, fis0, el1, fis1;
        bool retta;
        EsitoBloccoSensore atteso;
    } casi[] = {
        {"", 200, 350, 800, 1000, true, EsitoBloccoSensore::Ammesso},
        {"", 3000, 350, 3010, 1850, true, EsitoBloccoSensore::FuoriScala},  // gain 153600
        {"", 500, 350, 500, 1000, true, EsitoBloccoSensore::PuntiUguali},
        {"", 500, 350, 500, 1000, false, EsitoBloccoSensore::Ammesso},      // line as loaded
        {"", 200, 350, 800, 40000, false, EsitoBloccoSensore::FuoriScala},  // typed value
        {"", 0, 0, 1, 4000, true, EsitoBloccoSensore::FuoriScala},          // OffsetF beyond 16 bits
        {"TDX", 200, 3276.8, 800, 1000, false, EsitoBloccoSensore::FuoriScala},  // x 10
        {"TDX", 200, 3276.7, 800, 1000, false, EsitoBloccoSensore::Ammesso},
    };
    for (const Caso& c : casi) {
        FamigliaCentralina = QLatin1String(c.famiglia);
        Punti(ParametriPressBenz, c.el0, c.fis0, c.el1, c.fis1);
        // The flag says whether the line will be recomputed from the points. Equal points are
        // refused just when it is; the typed values must fit a signed word either way. For TDX the
        // limit applies after the scaling: 3276.7 becomes 32767 and passes, 3276.8 becomes 32768
        // and does not.
        EXPECT_EQ(ControlloBloccoPressBenz(c.retta), c.atteso) << c.famiglia << " " << c.el0 << " " << c.fis1;
    }
    // The family is still TDX from the last row; 40000 is above 32767 with or without a scale.
    Punti(ParametriMAP, 200, 350, 800, 40000);
    EXPECT_EQ(ControlloBloccoMAP(false), EsitoBloccoSensore::FuoriScala);
}

TEST_F(SensoriPressione, MapLoadAndSave) {
    EXPECT_FALSE(CaricoParametriMAP(immagine()));  // no image: nothing changes
    // Records 410 and 411 are zero to bring in the default physical values, and 164 is -1 to show
    // that the model keeps just its low byte, 255.
    Immagine({{161, 0x100}, {163, 0x38}, {164, -1}, {408, 200}, {409, 800}, {410, 0}, {411, 0},
              {119, 1}, {120, 2}, {121, -3}, {3075, 16}});
    ASSERT_TRUE(CaricoParametriMAP(immagine()));
    EXPECT_EQ(ParametriMAP.ConfigurazioneSensori.Valore, 255);
    EXPECT_EQ(ParametriMAP.TipoImpianto.Valore, 0);
    EXPECT_EQ(ParametriMAP.Fis0.Valore, 350);
    EXPECT_EQ(ParametriMAP.Fis1.Valore, 1000);
    EXPECT_EQ(TaraturaSensoreMAP.OffsetF.Valore, -3);
    EXPECT_EQ(ParametriMAP.CollegamentoOBD, 16);
    EXPECT_FALSE(ControlloCambiamentiMAP());  // defaults are no change

    CalcoloRettaMAP();
    // Cleared first, so that the flag found set afterwards comes from this save.
    ImmagineModificata = false;
    EXPECT_EQ(SalvoParametriMAP(immagine(), true), EsitoSalvataggio::Salvato);
    EXPECT_TRUE(ImmagineModificata);
    const char* attesi[][2] = {{"408", "000200"}, {"409", "000800"}, {"410", "000350"}, {"411", "001000"},
                               {"119", "000000"}, {"120", "001109"}, {"121", "001069"}, {"164", "-00001"}};
    // The defaults 350 and 1000 reach the image although its records held zero, and record 164
    // still reads -1, not the 255 of the model.
    for (const auto& a : attesi) EXPECT_EQ(Record(QByteArray(a[0]).toInt()), QLatin1String(a[1])) << a[0];
    // A successful save brings the values as read up to the current ones.
    EXPECT_FALSE(ControlloCambiamentiMAP());
    ModoGuidato = true;
    ImmagineModificata = true;
    SalvoParametriMAP(immagine(), false);
    EXPECT_FALSE(ImmagineModificata);  // the guided session clears it
}

TEST_F(SensoriPressione, PetrolLoadAndSaveByFamily) {
    Immagine({{163, 0x18}, {406, 850}, {407, 3000}, {414, 45}, {415, 0}});
    ASSERT_TRUE(CaricoParametriPressBenz(immagine()));
    EXPECT_EQ(ParametriPressBenz.Fis0.Valore, 45);  // mbar
    EXPECT_EQ(ParametriPressBenz.Fis1.Valore, 4500);
    EXPECT_EQ(ParametriPressBenz.Giri0.Valore, 0);  // not read for this family

    FamigliaCentralina = QStringLiteral("TDX");
    // The load does the scaling, so the image must be read again after the change of family:
    // record 414 holds 45, which was 45 mbar and is now 4.5 bar. The zero in 415 takes the
    // family's own default, 100 instead of 4500.
    ASSERT_TRUE(CaricoParametriPressBenz(immagine()));
    EXPECT_EQ(ParametriPressBenz.Fis0.Valore, 4.5);
    EXPECT_EQ(ParametriPressBenz.Fis1.Valore, 100);
    EXPECT_EQ(ParametriPressBenz.Giri1.Valore, 3000);
    EXPECT_FALSE(ControlloCambiamentiPressBenz());
    ParametriPressBenz.Giri0.Valore = 900;
    EXPECT_TRUE(ControlloCambiamentiPressBenz());
    FamigliaCentralina.clear();
    EXPECT_FALSE(ControlloCambiamentiPressBenz());  // engine speeds count for TDX only
    FamigliaCentralina = QStringLiteral("TDX");

    ModoFuoriLinea = true;
    ImmagineModificata = false;
    EXPECT_EQ(SalvoParametriPressBenz(immagine()), EsitoSalvataggio::Salvato);
    EXPECT_FALSE(ImmagineModificata);  // offline: left alone
    // Saving scales back to tenths: 4.5 becomes 45 and the default 100 becomes 1000.
    EXPECT_EQ(Record(414), QStringLiteral("000045"));
    EXPECT_EQ(Record(415), QStringLiteral("001000"));
    EXPECT_EQ(Record(406), QStringLiteral("000900"));
    EXPECT_EQ(ParametriPressBenz.Fis0.ValoreLetto, 4.5);  // unscaled
    ModoFuoriLinea = false;
    SalvoParametriPressBenz(immagine());
    EXPECT_TRUE(ImmagineModificata);
}

TEST_F(SensoriPressione, BlockReplies) {
    // 61 D9: OffsetC F0 FF, zero physical values take the defaults.
    const QByteArray d9 = H("61D9 F0FF 5504 2D04 38 23 00 C800 0000 2003 0000");
    PaginaAttiva = IdPagina::T_PressBenz;
    CodiceAtteso = codice::LetturaMAP;
    // True here means the reply was dealt with, not that its values were taken.
    EXPECT_TRUE(GestoreBloccoD9(d9));
    EXPECT_EQ(ParametriMAP, ModelloSensorePressione{});  // the petrol page is open: nothing
    PaginaAttiva = IdPagina::T_MAP;
    // With the sequence at step 0 and -1 in the next slot, this reply is the last one expected:
    // the handler must end the sequence and free the line for sending.
    SequenzaScrittura.Codici[1] = -1;
    SequenzaScrittura.Indice = 0;
    EXPECT_TRUE(GestoreBloccoD9(d9));
    EXPECT_EQ(TaraturaSensoreMAP.OffsetC.Valore, -16);
    EXPECT_EQ(TaraturaSensoreMAP.Amplificazione.ValoreLetto, 1109);
    EXPECT_EQ(ParametriMAP.ConfigurazioneSensori.Valore, 0x23);
    EXPECT_EQ(ParametriMAP.Fis0.Valore, 350);
    EXPECT_EQ(ParametriMAP.Fis1.Valore, 1000);
    EXPECT_EQ(ParametriMAP.El1.Valore, 800);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    EXPECT_TRUE(PossoInviare);

    struct Caso {
        const char* famiglia;
        const char* fis0;
        double atteso;
    } casi[] = {{"TDX", "F401", 50}, {"", "F401", 500}, {"TDX", "0500", 0.5}, {"TDX", "0000", 50}, {"", "0000", 3000},
                {"", "0080", -32768}};
    // Fis0 is a signed word, low byte first: F401 is 500, or 50 bar for TDX, and 0080 is 0x8000 =
    // -32768. Zero stands for "not set" and gives the family's default, 50 or 3000.
    for (const Caso& c : casi) {
        FamigliaCentralina = QLatin1String(c.famiglia);
        PaginaAttiva = IdPagina::T_PressBenz;
        CodiceAtteso = codice::LetturaPressBenz;
        const QByteArray da = H("61DA 0000 0004 0000 08 00 00 2C01") + H(c.fis0) + H("BC02 0000");
        EXPECT_TRUE(GestoreBloccoDA(da));
        EXPECT_EQ(ParametriPressBenz.Fis0.Valore, c.atteso) << c.famiglia << " " << c.fis0;
        EXPECT_EQ(ParametriPressBenz.Fis1.Valore, QLatin1String(c.famiglia) == "TDX" ? 100 : 4500);
    }
    // Past the gate a short block is a failed read, and the model keeps its values.
    PaginaAttiva = IdPagina::T_MAP;
    CodiceAtteso = codice::LetturaMAP;
    const ModelloSensorePressione prima = ParametriMAP;
    // The full reply is 19 bytes, so this one lacks just the last byte of Fis1; even so, none of
    // the earlier fields may be taken from it.
    EXPECT_FALSE(GestoreBloccoD9(d9.left(18)));
    EXPECT_EQ(ParametriMAP, prima);
}

}  // namespace
}  // namespace cadrix::test
