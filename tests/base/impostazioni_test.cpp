#include "base/Impostazioni.h"

#include "base/Ini.h"
#include "base/Stato.h"
#include "platform/profile/Profile.h"
#include "support/app/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace cadrix;

namespace {

class Impostazioni : public test::ProgramFolderTest {};

}  // namespace

TEST_F(Impostazioni, FirstStartWritesTheDefaultsOnce) {
    CreoIniImpostazioni();
    EXPECT_EQ(folder.read("CADRIXVLK.INI"),
              "[GRAFICI]\r\nNGrafici=2\r\nCanaleP1=0\r\nGraficoP1=1\r\nCanaleP2=1\r\nGraficoP2=1\r\n"
              "CanaleP3=7\r\nGraficoP3=2\r\nCanaleP4=8\r\nGraficoP4=2\r\n"
              "[VISUALIZZAZIONE]\r\nCanaleV1=0\r\nCanaleV2=1\r\nCanaleV3=2\r\nCanaleV24=23\r\nCanaleV23=22\r\n"
              "CanaleV22=21\r\nCanaleV7=6\r\nCanaleV26=25\r\nCanaleV5=4\r\n"
              "[SERIALE]\r\nPORTA=COM1\r\nBAUDRATE=38400\r\n"
              "[SCHEMI]\r\nDirectory=\r\n");
    // No password is written in clear.
    EXPECT_FALSE(folder.read("CADRIXVLK.INI").contains("mirta"));

    folder.write("CADRIXVLK.INI", "");  // existing but empty: left alone
    CreoIniImpostazioni();
    EXPECT_EQ(folder.read("CADRIXVLK.INI"), "");
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "SERIALE", "BAUDRATE", "38400"), "38400");
}

TEST_F(Impostazioni, SerialPortNumber) {
    const struct {
        const char* file;
        int16_t port;
    } cases[] = {
        {"", 1},
        {"[SERIALE]\r\nPORTA=COM12\r\n", 12},
        {"[seriale]\r\nporta=COM3\r\n", 3},
        {"[SERIALE]\r\nPORTA=COM255\r\n", 255},
        {"[SERIALE]\r\nPORTA=COM256\r\n", 1},
        {"[SERIALE]\r\nPORTA=COM0\r\n", 1},
        {"[SERIALE]\r\nPORTA=COM-2\r\n", 1},
        {"[SERIALE]\r\nPORTA=COMx\r\n", 1},
        {"[SERIALE]\r\nPORTA=\r\n", 1},
    };
    for (const auto& c : cases) {
        folder.write(NomeIniImpostazioni, c.file);
        EXPECT_EQ(NumeroPortaImpostazioni(), c.port) << c.file;
    }
}

TEST_F(Impostazioni, DatabasePasswordsAreSettings) {
    EXPECT_EQ(PasswordDatabaseSensori(), "mirta");
    EXPECT_EQ(PasswordDatabaseDiagnosi(), "QERTMB");
    folder.write(NomeIniImpostazioni, "[DATABASE]\r\nPasswordSensori=altra\r\nPasswordDiagnosi=seconda\r\n");
    EXPECT_EQ(PasswordDatabaseSensori(), "altra");
    EXPECT_EQ(PasswordDatabaseDiagnosi(), "seconda");
}

TEST_F(Impostazioni, IniReadsGoThroughTheSharedBuffer) {
    folder.write(NomeIniImpostazioni, "[MEMORIZZAZIONE]\r\nFileMemor=" + QByteArray(300, 'p') + "\r\n");
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "MEMORIZZAZIONE", "FileMemor", ""), QString(254, 'p'));
    EXPECT_EQ(EsitoIni, 254);
    EXPECT_EQ(BufferIni.size(), kLunghezzaBufferIni);
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "MEMORIZZAZIONE", "None", "def"), "def");
    EXPECT_EQ(EsitoIni, 3);
    ScrivoIni(folder.file("no/such/folder/X.INI"), "S", "K", "V");
    EXPECT_EQ(EsitoIni, 0);
    ScrivoIni(IniImpostazioni(), "S", "K", "V");
    EXPECT_EQ(EsitoIni, 1);
}
