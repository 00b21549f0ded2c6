/*
 * Checks how the comment text in the program's version information selects an edition. Every test
 * goes through edition(), which installs a comment and runs ImpostoEdizione, and then reads the
 * global state this leaves behind: the flags, the file and folder names, the background colour and
 * the port table. Because that state is global, each check sees the result of the latest edition()
 * call, so the call must come first. The port table is also kept in an INI file, which the tests
 * write and read back through the fixture's program folder.
 */
#include "base/Edizione.h"

#include "base/Stato.h"
#include "platform/system/VersionInfo.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace cadrix;

namespace {

// Only Comments is replaced; the other version fields keep the values they had. SetVersionForTest
// has to come before ImpostoEdizione, or the flags would be worked out from the previous comment.
void edition(const QString& comment) {
    system::VersionInfo v = system::Version();
    v.Comments = comment;
    system::SetVersionForTest(v);
    ImpostoEdizione();
}

// The set flags as a text, in the table's order.
QString flags() {
    // A reference to the global flags, so the text shows whatever the last edition() call left.
    const FlagsEdizione& f = FlagEdizione;
    QStringList s;
    // The order here fixes the order of the names in the result, whatever the order in the
    // comment: "QY DIAG" comes back as "DIAG QY". A new flag needs a row here, or the tests cannot
    // see it.
    const std::pair<bool, const char*> all[] = {
        {f.EdizioneZLT, "ZLT"},       {f.EdizioneNRK, "NRK"},         {f.EdizioneVK, "VK"},
        {f.EdizioneDiagV1, "DIAGV1"}, {f.EdizioneDiag, "DIAG"},       {f.EdizioneXJD, "XJD"},
        {f.Edizione10400, "10400"},   {f.EdizioneKitBRX, "KITBRX"},   {f.EdizioneDovrani, "DOVRANI"},
        {f.EdizioneQY, "QY"},         {f.EdizioneMarevo, "MAREVO"},   {f.EdizioneRVK, "RVK"},
        {f.EdizioneTLVA, "TLVA"}};
    for (const auto& [set, name] : all)
        if (set) s << name;
    // With no flag set the join gives an empty string, which is what the rows without tokens
    // expect.
    return s.join(' ');
}

// Red is in the lowest byte and blue in the highest: rgb(146, 206, 235) is 146 + 52736 + 15400960
// = 15453842, or 0xEBCE92. Each part must be 0 to 255, or it would spill into the next one.
int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

class Edizione : public test::ProgramFolderTest {};

}  // namespace

// The rows pin down which token wins when several are present: QY suppresses VK, VK suppresses
// DIAG, and DOVRANI suppresses MAREVO, TLVA and RVK, while QY and RVK can both be set. DIAGV1
// contains DIAG but must not set that flag too.
TEST_F(Edizione, TokensGiveFlags) {
    const struct {
        const char* comment;
        const char* flags;
    } cases[] = {
        {"", ""},
        {"  no tokens here ", ""},
        {"qy", "QY"},
        {"DIAGV1", "DIAGV1"},
        {"DIAG", "DIAG"},
        {"QY DIAG", "DIAG QY"},
        {"VK DIAG", "VK"},
        {"QY VK", "QY"},
        {"RVK", "RVK"},                       // the VK of RVK is not the VK token
        {"RVK DIAGV1", "DIAGV1 RVK"},
        {"RVK VK DIAG", "VK RVK"},
        {"XJD KITBRX", "XJD"},
        {"KITBRX DOVRANI", "KITBRX"},
        {"DOVRANI MAREVO TLVA RVK", "DOVRANI"},
        {"TLVA RVK", "TLVA"},
        {"QY RVK", "QY RVK"},
        {"MAREVO", "MAREVO"},
        {"nrk10400", "NRK 10400"},            // substrings, no word boundaries
        {"ZLT QY", "ZLT QY"},
    };
    // The rows share one process state with no reset between them, so they also prove that old
    // flags are cleared: "ZLT QY" follows "nrk10400" and must show neither NRK nor 10400.
    for (const auto& c : cases) {
        edition(QString::fromUtf8(c.comment));
        EXPECT_EQ(flags(), QString::fromUtf8(c.flags)) << "comment: " << c.comment;
    }
}

// A flag does not always change the names. MAREVO and TLVA give the same row as an empty comment,
// XJD changes only the map folder, and with QY and RVK both set the QY names are used. NRK adds
// its suffix to the sensor and EOBD databases alone, and with KITBRX to neither.
TEST_F(Edizione, FlagsGiveNamesAndColours) {
    const struct {
        const char* comment;
        const char* sensori;
        const char* eobd;
        const char* diagnosi;
        const char* prodotti;
        const char* mappe;
        const char* impostazioni;
        const char* collegamento;
        int32_t colore;
    } cases[] = {
        {"", "SENSORIVLK.MDB", "EOBD.MDB", "DIAGNOSTICAVLK.MDB", "PRODOTTI_VLK.INI", "KPZ_MAPS",
         "CADRIXVLK.INI", "PARAM5B.INI", rgb(146, 206, 235)},
        {"NRK", "SENSORIVLK_NRK.MDB", "EOBD_NRK.MDB", "DIAGNOSTICAVLK.MDB", "PRODOTTI_VLK.INI", "KPZ_MAPS",
         "CADRIXVLK.INI", "PARAM5B.INI", rgb(146, 206, 235)},
        {"XJD KITBRX", "SENSORIVLK.MDB", "EOBD.MDB", "DIAGNOSTICAVLK.MDB", "PRODOTTI_VLK.INI", "XJD",
         "CADRIXVLK.INI", "PARAM5B.INI", rgb(146, 206, 235)},
        {"KITBRX NRK", "Lunavia_SENSORS.MDB", "Lunavia_EOBD.MDB", "Lunavia_DIAGNOSTIC.MDB", "Lunavia_ECUs.INI",
         "KitBRX_MAPS", "Lunavia_Init1.INI", "Lunavia_Init2.INI", rgb(177, 189, 171)},
        {"DOVRANI NRK", "SENSORIDOVRANI_NRK.MDB", "DOVRANI_EOBD_NRK.MDB", "DOVRANI_DIAGNOSTIC.MDB",
         "DOVRANI_ECUs.INI", "DOVRANI_MAPS", "DOVRANI_Init1.INI", "DOVRANI_Init2.INI", rgb(171, 234, 252)},
        {"QY", "SENSORIQY.MDB", "QY_EOBD.MDB", "QY_DIAGNOSTIC.MDB", "QY_ECUs.INI", "QY_MAPS", "QY_Init1.INI",
         "QY_Init2.INI", rgb(232, 232, 232)},
        {"QY RVK", "SENSORIQY.MDB", "QY_EOBD.MDB", "QY_DIAGNOSTIC.MDB", "QY_ECUs.INI", "QY_MAPS",
         "QY_Init1.INI", "QY_Init2.INI", rgb(232, 232, 232)},
        {"RVK NRK", "SENSORIRVK_NRK.MDB", "RVK_EOBD_NRK.MDB", "RVK_DIAGNOSTIC.MDB", "RVK_ECUs.INI", "RVK_MAPS",
         "RVK_Init1.INI", "RVK_Init2.INI", rgb(232, 232, 232)},
        {"MAREVO", "SENSORIVLK.MDB", "EOBD.MDB", "DIAGNOSTICAVLK.MDB", "PRODOTTI_VLK.INI", "KPZ_MAPS",
         "CADRIXVLK.INI", "PARAM5B.INI", rgb(146, 206, 235)},
        {"TLVA", "SENSORIVLK.MDB", "EOBD.MDB", "DIAGNOSTICAVLK.MDB", "PRODOTTI_VLK.INI", "KPZ_MAPS",
         "CADRIXVLK.INI", "PARAM5B.INI", rgb(146, 206, 235)},
    };
    for (const auto& c : cases) {
        // The checks below carry no text of their own; this adds the row's comment to any failure.
        SCOPED_TRACE(c.comment);
        edition(QString::fromUtf8(c.comment));
        EXPECT_EQ(NomeDatabaseSensori, c.sensori);
        EXPECT_EQ(NomeDatabaseEOBD, c.eobd);
        EXPECT_EQ(NomeDatabaseDiagnosi, c.diagnosi);
        EXPECT_EQ(NomeIniProdotti, c.prodotti);
        EXPECT_EQ(CartellaMappe, c.mappe);
        EXPECT_EQ(NomeIniImpostazioni, c.impostazioni);
        EXPECT_EQ(NomeIniCollegamento, c.collegamento);
        EXPECT_EQ(CalcoloColoreSfondo(), c.colore);
        // These four values are expected to be the same for every row, whatever the edition.
        EXPECT_EQ(BaseTempiCentralina, 8.0);
        EXPECT_EQ(EsponenteScala, 9);
        EXPECT_EQ(EstensioneImmagineMappa, ".MSR");
        EXPECT_EQ(EstensioneFileMappa, ".FSR");
    }
}

TEST_F(Edizione, ServiceEditionPortTable) {
    edition("");  // not the service edition: no table
    EXPECT_EQ(PorteZLT[0].Porta, 0);
    EXPECT_FALSE(QFile::exists(folder.file("ZLTPARAM.INI")));

    edition("ZLT");
    // The file lists S&R_QVR first, but in PorteZLT it is the last entry, so the file's order must
    // not be taken for the table's index.
    EXPECT_EQ(folder.read("ZLTPARAM.INI"), "[ZLT]\r\nS&R_QVR=1\r\nS&R=2\r\nTDX=3\r\nMY07=4\r\n");
    const char* names[] = {"S&R", "TDX", "MY07", "S&R_QVR"};
    const int16_t ports[] = {2, 3, 4, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PorteZLT[i].NomeTipo, names[i]);
        EXPECT_EQ(PorteZLT[i].Porta, ports[i]);
    }
    EXPECT_EQ(TipoCentralinaZLT, 3);
    EXPECT_EQ(EdizioneSceltaZLT, 0);

    // An existing file is read, not rewritten; values that are no port give the default.
    folder.write("ZLTPARAM.INI", "[zlt]\r\ns&r=12\r\nTDX=0\r\nMY07=abc\r\nS&R_QVR=256\r\n");
    // The file is read during this call, so it has to be written before it.
    edition("ZLT");
    // Section and key are found in lower case, giving 12. The other three values are 0, not a
    // number, and 256, so entries 1 to 3 return to 3, 4 and 1.
    EXPECT_EQ(PorteZLT[0].Porta, 12);
    EXPECT_EQ(PorteZLT[1].Porta, 3);
    EXPECT_EQ(PorteZLT[2].Porta, 4);
    EXPECT_EQ(PorteZLT[3].Porta, 1);
    // The rejected values stay in the file as they were; the defaults replace them in memory only.
    EXPECT_EQ(folder.read("ZLTPARAM.INI"), "[zlt]\r\ns&r=12\r\nTDX=0\r\nMY07=abc\r\nS&R_QVR=256\r\n");
}
