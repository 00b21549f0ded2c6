// The fault list: texts and guidance of a fault, the list of a 0x58 reply,
// the report's header and the CSV export's line.
#include "diagnostics/ElencoErrori.h"

#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "platform/system/Testo1252.h"
#include "platform/system/VersionInfo.h"
#include "diagnostics/Diagnosi.h"
#include "replies/Stato.h"
#include "support/FakeClock.h"
#include "support/Hex.h"
#include "support/base/ProgramFolder.h"

#include <QDir>
#include <QFile>

namespace cadrix::test {
namespace {

// Follows an ECU's fault reply to what the user reads: bytes become list entries, an entry's code
// and status select texts and colours, and the identification data fills a report header and a CSV
// line. The functions under test read global state, so the fixture first writes these texts to
// ITALIANO.DSR, fills the identification record and fixes the date; the expected strings repeat
// those values. The rows reading "mai letta" stand after an empty or blank row, so they appear in
// a result only if reading runs past the end of a text.
const char* kTesti =
    "[Diagnostica]\r\nLABDIA.0=Errori memorizzati\r\n"
    "[P1105]\r\nNOME=Sensore pressione gas\r\n"
    "DESCRIZIONE0_1=  Controllare il cablaggio di xxx  \r\nDESCRIZIONE0_2=Sostituire XXX e XXX\r\n"
    "DESCRIZIONE0_3=\r\nDESCRIZIONE0_4=mai letta\r\n"
    "DESCRIZIONE2_1=Verificare la tensione\r\nDESCRIZIONE2_2= \r\nDESCRIZIONE2_3=mai letta\r\n"
    "DESCRIZIONE3_1=Terza\r\n"
    "[ERRORE_DISPOSITIVO]\r\nERRORE_0=E0\r\nERRORE_1=E1\r\nERRORE_2=E2\r\nERRORE_3=E3\r\n"
    "STATO_0=S0\r\nSTATO_1=S1\r\nSTATO_2=S2\r\nSTATO_3=S3\r\nSTATO_9=S9\r\n";

class ElencoErroriTest : public ::testing::Test {
protected:
    // The padding blanks in these values matter, because the header and CSV expectations repeat
    // them. The calibration line, for example, is CAL00007 with its three blanks, one separating
    // blank, then B01 with three more; trimming a field would break the comparison.
    void SetUp() override {
        folder.write(QStringLiteral("ITALIANO.DSR"), kTesti);
        NomeProdottoCentralina = QStringLiteral("CADRIX");
        RecordIdentificazione& id = IdentificazioneCentralina;
        id.CodiceHardware = QStringLiteral("HW0123456789AB");
        id.CodiceSoftware = QStringLiteral("SW123456789");
        id.CodiceCalibrazione = QStringLiteral("CAL00007   ");
        id.VersioneBeta = QStringLiteral("B01   ");
        id.CodiceFirmwareVariatore = QStringLiteral("FWVAR000001");
        id.BetaFirmwareVariatore = QStringLiteral("BF001");
        id.CodiceSoftwareVariatore = QStringLiteral("SWVAR000002");
        id.BetaSoftwareVariatore = QStringLiteral("BS002");
        id.InfoC5 = QStringLiteral("   42");
        id.InfoC6 = QStringLiteral("INFO6   ");
        id.IdentificazioneTester = QStringLiteral("TESTER0001");
        id.DataProgrammazione = {QStringLiteral("01/02/2025"), QStringLiteral("          ")};
        id.InfoC11 = QStringLiteral("ID000000011");
        id.InfoC12 = QStringLiteral("1234");
        id.InfoC13 = QStringLiteral("C13  ");
        // Minutes, shown as days-hours:minutes. 1500 is one day of 1440 plus 60, so 1-01:00. The
        // -1 below rounds down to day -1 with 1439 minutes left, so -1-23:59.
        id.InfoC14 = 1500;
        id.InfoC15 = -1;
        id.InfoC16A = 3;
        id.InfoC16B = 7;
        FamigliaCentralina = QStringLiteral("VLS");
        CaratteristicheCentralina.N_Cilindri = 4;
        // Only the description is replaced in the built-in version; the report falls back on it
        // when the language has none. The override is set globally, not in the fixture, so
        // TearDown has to reset it for later tests.
        system::VersionInfo v = system::BuiltInVersion();
        v.FileDescription = QStringLiteral("Programma di prova");
        system::SetVersionForTest(v);
    }
    void TearDown() override { system::ResetVersion(); }

    ProgramFolder folder;
    // Fixes today at 9 March 2026, which the header and the CSV line print as 09/03/2026. With the
    // real date the expected strings would fail the next day.
    FakeClock clock{QDateTime(QDate(2026, 3, 9), QTime(8, 0))};
};

TEST_F(ElencoErroriTest, TypeStateAndColourByStatusBits) {
    struct Caso {
        int stato;
        const char* tipo;
        const char* testoStato;
        int32_t sfondo;
    };
    // The low half of the byte picks the type: 0x0C has bits 2 and 3 set and the lower one wins,
    // giving E2. The high half picks the state: 0x70, with bits 4 to 6 set, gives S0, while 0x60
    // lacks bit 4 and gives S9 on red. With no high bit set the state text is empty.
    const Caso casi[] = {
        {0x70, "E0", "S0", 0xFFFFFF}, {0x60, "E0", "S9", kRosso}, {0x20, "E0", "S1", kGiallo},
        {0x00, "E0", "", 0xFFFFFF},   {0x0C, "E2", "", 0xFFFFFF},      {0x42, "E1", "S2", 0xFFFFFF},
        {0x88, "E3", "S3", 0xFFFFFF}, {0x1F1, "E0", "S0", 0xFFFFFF},  // only the low byte counts
    };
    for (const Caso& c : casi) {
        // 0x1F1 is 497 and fits in int16_t, so the cast passes the high byte on; cutting it down
        // to 0xF1 is left to the function under test.
        const RecordTestiErrore t = LeggoTestiErrore({QStringLiteral("P1105"), int16_t(c.stato)});
        EXPECT_EQ(t.TestoNome, "Sensore pressione gas") << c.stato;
        EXPECT_EQ(t.TestoTipo, c.tipo) << c.stato;
        EXPECT_EQ(t.TestoStato, c.testoStato) << c.stato;
        EXPECT_EQ(t.ColoreSfondo, c.sfondo) << c.stato;
        EXPECT_EQ(t.ColoreTesto, 0);
    }
    // A code without texts: an empty name.
    EXPECT_EQ(LeggoTestiErrore({QStringLiteral("P0999"), 0}).TestoNome, "");
}

TEST_F(ElencoErroriTest, GuidanceLinesByFirstErrorBit) {
    // The first XXX (any case) becomes the product's name; a blank or empty
    // line ends the text.
    EXPECT_EQ(LeggoDescrizioneErrore(QStringLiteral("P1105"), 0x00),
              "Controllare il cablaggio di CADRIX\r\nSostituire CADRIX e XXX\r\n");
    // 0x31 has bit 0 set and selects the same text as no error bit at all; bits 4 and 5 play no
    // part in the choice.
    EXPECT_EQ(LeggoDescrizioneErrore(QStringLiteral("P1105"), 0x31),
              LeggoDescrizioneErrore(QStringLiteral("P1105"), 0x00));
    // Bits 2 and 3 are both set and the lower one decides, so DESCRIZIONE2 is read, and its blank
    // second row stops the reading before the third.
    EXPECT_EQ(LeggoDescrizioneErrore(QStringLiteral("P1105"), 0x0C), "Verificare la tensione\r\n");
    EXPECT_EQ(LeggoDescrizioneErrore(QStringLiteral("P1105"), 0x08), "Terza\r\n");
    // Bit 1 asks for DESCRIZIONE1, which these texts do not have for P1105. The result is empty;
    // no other set is used instead.
    EXPECT_EQ(LeggoDescrizioneErrore(QStringLiteral("P1105"), 0x02), "");
    EXPECT_EQ(LeggoDescrizioneErrore(QStringLiteral("P0999"), 0x00), "");
}

TEST_F(ElencoErroriTest, ListHoldsOnlyCompleteTriples) {
    struct Caso {
        const char* risposta;
        int n;
        std::vector<const char*> codici;
    };
    // After 58 and the count, a fault takes three bytes, two of code and one of status. 11 05 32
    // is P1105 with status 0x32. In D2 0A the top two bits (11) give U, the next two (01) give 1,
    // and the rest 20A: U120A.
    const Caso casi[] = {
        {"5800", 0, {}},
        {"58", 0, {}},
        {"5802110532D20A20", 2, {"P1105", "U120A"}},
        {"5803110532D20A2041", 3, {"P1105", "U120A"}},  // the third triple is cut: no P0000 row
        {"5801110532D20A20", 1, {"P1105"}},              // more than n triples: n of them
    };
    for (const Caso& c : casi) {
        // Plants a leftover from an earlier reply. These cases store two faults at most, so entry
        // 5 ends up empty only if the call clears what it does not fill.
        ElencoErrori[5] = {QStringLiteral("P0001"), 1};
        EXPECT_EQ(ElencoDaRisposta(Risposta(H(c.risposta))), c.n) << c.risposta;
        ASSERT_EQ(VociElencoErrori(), int(c.codici.size())) << c.risposta;
        for (size_t i = 0; i < c.codici.size(); ++i) EXPECT_EQ(ElencoErrori[i].Codice, c.codici[i]);
        for (int i = int(c.codici.size()); i < kVociElencoErrori; ++i)
            EXPECT_EQ(ElencoErrori[size_t(i)], VoceElencoErrori{}) << c.risposta << " " << i;
    }
    EXPECT_EQ(ElencoErrori[0].Stato, 0x32);
    // 60 faults announced, 60 carried: 51 entries, n as received.
    QByteArray r = H("583C");
    // The codes run from 0x1000 to 0x103B, always four hex digits, so each gives exactly two
    // bytes. Entry 50 is 0x1000 + 0x32, hence P1032.
    for (int i = 0; i < 60; ++i) r += QByteArray::fromHex(QByteArray::number(0x1000 + i, 16)) + char(0x20);
    // The return value can exceed the entries stored, so a loop over the list must take its limit
    // from VociElencoErrori and not from here.
    EXPECT_EQ(ElencoDaRisposta(Risposta(r)), 60);
    EXPECT_EQ(VociElencoErrori(), 51);
    EXPECT_EQ(ElencoErrori[50].Codice, "P1032");
}

TEST_F(ElencoErroriTest, ReportHeaderLineByLine) {
    auto etichetta = [](int n) { return LeggoTestoLingua("VISINF", QStringLiteral("LABINFC.%1").arg(n)) + " : "; };
    const QStringList atteso = {
        "09/03/2026",
        "",
        etichetta(0) + "HW0123456789AB",
        etichetta(1) + "VLS",
        etichetta(2) + " 4 ",
        etichetta(3) + "SW123456789",
        etichetta(4) + "CAL00007    B01   ",
        etichetta(5) + "   42",
        etichetta(6) + "INFO6   ",
        etichetta(8) + "01/02/2025",
        etichetta(9) + "          ",
        etichetta(10) + "TESTER0001 " + LeggoTestoLingua("VISINF", "DESCRIZIONE"),
        etichetta(11) + "ID000000011",
        etichetta(12) + "1234",
        etichetta(14) + "1-01:00",
        etichetta(15) + "-1-23:59",
        "",
        "Errori memorizzati = 60",
    };
    // Without this check missing labels would go unnoticed: expected and actual lines would both
    // start with " : " and still match.
    EXPECT_FALSE(etichetta(0).startsWith(" :"));  // the labels are in the language file
    EXPECT_EQ(IntestazioneRapporto(60), atteso);

    // VLA: the variator's lines; a negative cylinder count.
    FamigliaCentralina = QStringLiteral("VLA");
    CaratteristicheCentralina.N_Cilindri = -1;
    const QStringList vla = IntestazioneRapporto(0);
    ASSERT_EQ(vla.size(), atteso.size() + 2);
    // A positive count has a blank in the sign's place: 4 is written " 4 " and -1 is written "-1
    // ".
    EXPECT_EQ(vla[4], etichetta(2) + "-1 ");
    EXPECT_EQ(vla[7], etichetta(17) + "BF001");
    EXPECT_EQ(vla[8], etichetta(18) + "SWVAR000002 BS002");
    EXPECT_EQ(vla.last(), "Errori memorizzati = 0");
}

TEST_F(ElencoErroriTest, ReportTesterLineInTheLanguageInUse) {
    const QString prefisso = "TESTER0001 ";
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL", "NESSUNA"}) {
        SCOPED_TRACE(lingua);
        LinguaCorrente = QLatin1String(lingua);
        const QString descrizione = LeggoTestoLingua("VISINF", "DESCRIZIONE");
        // The label differs by language, so the line is found by the tester's code and compared
        // from that code onwards.
        const QString riga = IntestazioneRapporto(0).filter(prefisso).value(0);
        // No language file: the version information's own description.
        EXPECT_EQ(riga.mid(riga.indexOf(prefisso)), prefisso + (descrizione.isEmpty() ? "Programma di prova" : descrizione));
        EXPECT_EQ(descrizione.isEmpty(), LinguaCorrente == "NESSUNA");
    }
}

TEST_F(ElencoErroriTest, ReportWrittenWholeOrNotAtAll) {
    const QString percorso = folder.file("ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT");
    ASSERT_TRUE(QDir().mkpath(folder.file("ARCHIVI/DIR_ERRORI")));
    folder.write("ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT", "vecchio\r\n");
    ASSERT_TRUE(ScrivoIntestazioneRapporto(2));
    QByteArray atteso;
    for (const QString& l : IntestazioneRapporto(2)) atteso += system::ToWindows1252(l) + "\r\n";
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), atteso);
    f.close();
    // The new one cannot be written beside it: the old one stays.
    folder.write("ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT", "vecchio\r\n");
    // A folder now holds the name of the temporary file, so that file cannot be opened and the
    // write fails before the old report is touched.
    ASSERT_TRUE(QDir().mkpath(percorso + ".PART"));
    EXPECT_FALSE(ScrivoIntestazioneRapporto(2));
    EXPECT_EQ(folder.read("ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT"), "vecchio\r\n");
}

TEST_F(ElencoErroriTest, CsvLineAndAppends) {
    const QString riga = RigaCSVDiagnosi(QStringLiteral("2"), {QStringLiteral("P1105"), QStringLiteral("U120A")});
    EXPECT_EQ(riga,
              " ;HW0123456789AB;VLS;4;SW123456789;B01   ;   42;INFO6   ;01/02/2025;          ;TESTER0001;"
              "ID000000011;1234;C13  ;1-01:00;-1-23:59;3/7;FWVAR000001;SWVAR000002;BS002;09/03/2026; ; ; ;2;"
              "P1105 ;U120A ;");
    // An empty grid after a clear: the count field empty too.
    EXPECT_TRUE(RigaCSVDiagnosi(QString(), {}).endsWith("09/03/2026; ; ; ;;"));
    // ECU text: no field breaks, no line breaks, no formulas.
    IdentificazioneCentralina.CodiceHardware = QStringLiteral("=A1;B\r\n      ");
    IdentificazioneCentralina.InfoC6 = QStringLiteral("+SUM(1)");
    const QString sicura = RigaCSVDiagnosi(QStringLiteral("0"), {});
    // Each unwanted character becomes one blank, so the width is kept: the semicolon gives one, CR
    // and LF two more before the six already there. The leading apostrophe makes a spreadsheet
    // take the field as text.
    EXPECT_TRUE(sicura.startsWith(" ;'=A1 B        ;VLS;4;")) << sicura.toStdString();
    EXPECT_TRUE(sicura.contains(";'+SUM(1);"));
    // A line without fault codes has 25 separators; the semicolon inside the hardware code would
    // have made 26 and shifted the later columns.
    EXPECT_EQ(sicura.count(';'), 25);

    EXPECT_TRUE(AccodoRigaCSVDiagnosi(QStringLiteral("uno")));
    EXPECT_TRUE(AccodoRigaCSVDiagnosi(QStringLiteral("due")));
    EXPECT_EQ(folder.read("ARCHIVI/DIR_CSV/DIAGNOSTIC_REPORT.CSV"), "uno\r\ndue\r\n");
}

TEST_F(ElencoErroriTest, CsvThatCannotBeWrittenLosesNothing) {
    // The file's place taken by a folder, or the folder's by a file.
    ASSERT_TRUE(QDir().mkpath(folder.file("ARCHIVI/DIR_CSV/DIAGNOSTIC_REPORT.CSV")));
    EXPECT_FALSE(AccodoRigaCSVDiagnosi(QStringLiteral("uno")));
    ASSERT_TRUE(QDir(folder.file("ARCHIVI/DIR_CSV")).removeRecursively());
    folder.write("ARCHIVI/DIR_CSV", "non una cartella");
    EXPECT_FALSE(AccodoRigaCSVDiagnosi(QStringLiteral("uno")));
    EXPECT_EQ(folder.read("ARCHIVI/DIR_CSV"), "non una cartella");
}

}  // namespace
}  // namespace cadrix::test
