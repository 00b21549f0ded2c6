/*
 * Checks how settings are created, read and written in the INI file, and what the user is told
 * when a write fails. The fixture diverts message boxes into a list, so a test can compare both
 * the stored bytes and the messages. Reads and writes also leave their outcome in the global
 * EsitoIni, which must be checked before the next INI call overwrites it. Texts follow the global
 * LinguaCorrente, which the last test changes between calls.
 */
#include "base/Impostazioni.h"

#include "base/Avvisi.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "platform/forms/MsgBox.h"
#include "platform/profile/Profile.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace cadrix;

namespace {

// Replaces the message box for the life of each test, so that no dialog waits for an answer and
// each text is kept in the order shown.
class Impostazioni : public test::ProgramFolderTest {
protected:
    Impostazioni() {
        // The lambda holds a pointer to this fixture, so the destructor must remove it; otherwise
        // a later message would write to a destroyed object.
        forms::SetMsgBoxSeam([this](const QString& testo, int32_t, const QString&) {
            messaggi << testo;
            return forms::vbOK;
        });
    }
    ~Impostazioni() override { forms::SetMsgBoxSeam(nullptr); }
    QStringList messaggi;
};

}  // namespace

// Compares the whole file byte for byte, so a change in the order of sections or keys fails as
// well as a changed value. The second half shows that the file's existence is what counts: an
// empty one is not filled in, and reads then return the default passed by the caller.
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

// The number after COM is accepted from 1 to 255; anything else gives port 1. So COM255 is kept,
// while COM256, COM0, COM-2, COMx and a missing number all give 1.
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
        // Each write replaces the whole file, so no row inherits the port of the one before.
        folder.write(NomeIniImpostazioni, c.file);
        EXPECT_EQ(NumeroPortaImpostazioni(), c.port) << c.file;
    }
}

// A built-in default applies while the key is absent. The second pair of reads sees the new values
// at once, so the settings are read from the file at each call and not remembered.
TEST_F(Impostazioni, DatabasePasswordsAreSettings) {
    EXPECT_EQ(PasswordDatabaseSensori(), "mirta");
    EXPECT_EQ(PasswordDatabaseDiagnosi(), "QERTMB");
    folder.write(NomeIniImpostazioni, "[DATABASE]\r\nPasswordSensori=altra\r\nPasswordDiagnosi=seconda\r\n");
    EXPECT_EQ(PasswordDatabaseSensori(), "altra");
    EXPECT_EQ(PasswordDatabaseDiagnosi(), "seconda");
}

TEST_F(Impostazioni, IniReadsGoThroughTheSharedBuffer) {
    folder.write(NomeIniImpostazioni, "[MEMORIZZAZIONE]\r\nFileMemor=" + QByteArray(300, 'p') + "\r\n");
    // A value of 300 characters is cut to 254 without an error, and EsitoIni holds the length
    // actually returned.
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "MEMORIZZAZIONE", "FileMemor", ""), QString(254, 'p'));
    EXPECT_EQ(EsitoIni, 254);
    EXPECT_EQ(BufferIni.size(), kLunghezzaBufferIni);
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "MEMORIZZAZIONE", "None", "def"), "def");
    // When the key is missing the count is that of the default: "def" gives 3.
    EXPECT_EQ(EsitoIni, 3);
    ScrivoIni(folder.file("no/such/folder/X.INI"), "S", "K", "V");
    // For a write, EsitoIni is 0 on failure and 1 on success, unlike the length left by a read.
    EXPECT_EQ(EsitoIni, 0);
    ScrivoIni(IniImpostazioni(), "S", "K", "V");
    EXPECT_EQ(EsitoIni, 1);
    // One message in all: the failed write names the file and its folder, and the successful write
    // adds nothing.
    EXPECT_EQ(messaggi, QStringList{TestoAvviso(Avviso::FileNonScrivibile, folder.file("no/such/folder/X.INI"),
                                                folder.file("no/such/folder"))});
}

TEST_F(Impostazioni, SettingsFileThatCannotBeWrittenSaysSoOnce) {
    // A folder where the file should be: nothing can be written there.
    QDir().mkpath(IniImpostazioni());
    // This write and the next both fail on the same file, but only one message may appear.
    CreoIniImpostazioni();
    ScrivoIni(IniImpostazioni(), "IMPOSTAZIONI", "Lingua", "ENGLISH");
    EXPECT_EQ(EsitoIni, 0);
    // Stops the test here if the list is empty, since the lines below index its first entry.
    ASSERT_EQ(messaggi.size(), 1);
    EXPECT_TRUE(messaggi[0].contains(IniImpostazioni())) << qPrintable(messaggi[0]);
    EXPECT_EQ(messaggi[0], TestoAvviso(Avviso::FileNonScrivibile, IniImpostazioni(), folder.path()));
    // The defaults apply, as before.
    EXPECT_EQ(NumeroPortaImpostazioni(), 1);
    EXPECT_EQ(PasswordDatabaseSensori(), "mirta");
}

// A line break would end the value and turn the rest into INI lines of its own: the first value
// here would add a [DATABASE] section with a new sensor password. CR LF, a lone LF and a lone CR
// must all be refused, with the file left unchanged.
TEST_F(Impostazioni, ValueWithALineBreakIsRefusedAndSaidSo) {
    folder.write(NomeIniImpostazioni, "[ULTIMI_PERCORSI]\r\nSALVAONLINE=C:\\MAPPE\r\n");
    const QString prima = folder.read(NomeIniImpostazioni);
    for (const char* valore : {"x\r\n[DATABASE]\r\nPasswordSensori=altra", "x\n[DATABASE]", "x\ry"}) {
        ScrivoIni(IniImpostazioni(), "ULTIMI_PERCORSI", "SALVAONLINE", QString::fromLatin1(valore));
        EXPECT_EQ(EsitoIni, 0) << valore;
        EXPECT_EQ(folder.read(NomeIniImpostazioni), prima) << valore;
    }
    EXPECT_EQ(PasswordDatabaseSensori(), "mirta");
    // Each refusal is said, naming the file and the key.
    ASSERT_EQ(messaggi.size(), 3);
    EXPECT_EQ(messaggi[0], TestoAvviso(Avviso::ValoreRifiutato, IniImpostazioni(), "ULTIMI_PERCORSI/SALVAONLINE"));
    EXPECT_TRUE(messaggi[0].contains("SALVAONLINE"));
}

// The text is chosen by LinguaCorrente at the moment of the call, and %1 is replaced by the file's
// path. A language without a file must give exactly the English text, so a message is never left
// empty.
TEST_F(Impostazioni, MessagesInTheLanguageOrInEnglish) {
    const QString file = folder.file("X.INI");
    LinguaCorrente = "ITALIANO";
    const QString italiano = TestoAvviso(Avviso::FileNonScrivibile, file, folder.path());
    EXPECT_TRUE(italiano.contains(file));
    EXPECT_FALSE(italiano.contains("%1"));
    LinguaCorrente = "ENGLISH";
    const QString inglese = TestoAvviso(Avviso::FileNonScrivibile, file, folder.path());
    EXPECT_NE(italiano, inglese);
    // No language file: our English texts.
    LinguaCorrente = "NESSUNA";
    EXPECT_EQ(TestoAvviso(Avviso::FileNonScrivibile, file, folder.path()), inglese);
    EXPECT_EQ(TestoAvviso(Avviso::GiaInEsecuzione), "The program is already running.");
}
