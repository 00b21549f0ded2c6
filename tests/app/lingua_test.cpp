/*
 * Checks how interface texts are looked up, how the current language is chosen, and what the
 * shipped language files contain. Lookups read the file named after the global LinguaCorrente, so
 * a test either sets that name directly or lets chosen() work it out. The choice starts from the
 * Lingua setting, then turns to the registry directory, the edition and the language files
 * present. The tests change settings and files in the program folder step by step, so the order of
 * steps within a test matters.
 */
#include "base/Lingua.h"

#include "app/Registrazione.h"
#include "base/Edizione.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "platform/system/Program.h"
#include "platform/system/VersionInfo.h"
#include "shell/Registrazione.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>

using namespace cadrix;

namespace {

class Lingua : public test::ProgramFolderTest {
protected:
    // The changed version record has to be in place before ImpostoEdizione runs, because the
    // edition is worked out from its comment.
    void edition(const QString& comment) {
        system::VersionInfo v = system::Version();
        v.Comments = comment;
        system::SetVersionForTest(v);
        ImpostoEdizione();
    }
    void removeLanguage(const char* name) {
        // A failed ASSERT here leaves only this helper; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(QFile::remove(folder.file(QString::fromLatin1(name) + ".LSR")));
    }
    void setLingua(const QString& value) {
        folder.write(NomeIniImpostazioni, "[IMPOSTAZIONI]\r\nLingua=" + value.toUtf8() + "\r\n");
    }
    QString chosen() {
        // Emptied first, so a language left by an earlier choice cannot pass for the new result.
        LinguaCorrente.clear();
        ScelgoLingua();
        return LinguaCorrente;
    }
};

}  // namespace

TEST_F(Lingua, ReadsTextsOfTheCurrentLanguage) {
    // LUNGO is 300 characters long, more than a lookup returns: the check below expects the first
    // 254.
    folder.write("ITALIANO.LSR", "[SceltaLingua]\r\nCAPTION=Scelta lingua\r\nLABLINGUA.0=Lingua\r\n"
                                 "LUNGO=" + QByteArray(300, 'y') + "\r\n[PAR5BAUD]\r\nCAPTION=Parametri\r\n");
    folder.write("ITALIANO.DSR", "[ERRORI]\r\nE1=Sonda guasta\r\n");
    LinguaCorrente = "ITALIANO";
    EXPECT_EQ(LeggoTestoLingua(kFinestraSceltaLingua, "CAPTION"), "Scelta lingua");
    EXPECT_EQ(LeggoTestoLingua(kFinestraPar5Baud, "caption"), "Parametri");  // both spellings, one section
    EXPECT_EQ(LeggoTestoLingua("PAR5BAUD", "CAPTION"), "Parametri");
    // A missing key and a missing section both give an empty text, not an error.
    EXPECT_EQ(LeggoTestoLingua(kFinestraSceltaLingua, "NONE"), "");
    EXPECT_EQ(LeggoTestoLingua("NONE", "CAPTION"), "");
    EXPECT_EQ(LeggoTestoLingua(kFinestraSceltaLingua, "LUNGO"), QString(254, 'y'));
    EXPECT_EQ(LeggoTestoLingua("ERRORI", "E1", ".DSR"), "Sonda guasta");
    // With no extension given the .LSR file is searched, and ERRORI exists only in the .DSR file.
    EXPECT_EQ(LeggoTestoLingua("ERRORI", "E1"), "");
    // One section's reader: either kind of key, the interface file unless told.
    const TestiSezione scelta(kFinestraSceltaLingua), errori("ERRORI", ".DSR");
    EXPECT_EQ(scelta("CAPTION"), "Scelta lingua");
    EXPECT_EQ(scelta("LABLINGUA." + QString::number(0)), "Lingua");
    EXPECT_EQ(errori("E1"), "Sonda guasta");
    EXPECT_EQ(TestiSezione("ERRORI")("E1"), "");
    // The language is looked at on every call: the same lookup that worked above now finds no file
    // and gives an empty text.
    LinguaCorrente = "KLINGON";
    EXPECT_EQ(LeggoTestoLingua(kFinestraSceltaLingua, "CAPTION"), "");
}

// Each key is stored with its section in front, so "Caption=x" under [SceltaLingua] becomes
// "[SceltaLingua]CAPTION". Key case and line order do not count, but a missing, extra or repeated
// key does.
TEST_F(Lingua, ShippedFilesHoldTheSameSectionsAndKeys) {
    for (const char* kind : {"LSR", "DSR"}) {
        QMap<QString, QStringList> keys;
        for (const char* lang : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
            const QString text = folder.read(QString("%1.%2").arg(lang, kind));
            // Three empty files would yield three equal lists and pass the comparison below.
            ASSERT_FALSE(text.isEmpty()) << lang << "." << kind;
            // The split below relies on this: a lone LF would join two lines and hide the second
            // key.
            EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n"))) << lang << "." << kind << ": CRLF only";
            QString section;
            QStringList found;
            for (const QString& line : text.split("\r\n")) {
                if (line.startsWith('[')) section = line;
                else if (line.contains('=')) found << (section + line.left(line.indexOf('=')).toUpper());
            }
            found.sort();
            keys[lang] = found;
        }
        EXPECT_EQ(keys["ENGLISH"], keys["ITALIANO"]) << kind;
        EXPECT_EQ(keys["ESPANOL"], keys["ITALIANO"]) << kind;
    }
}

// Translators open these files in a Windows-1252 editor: a line of UTF-8 among
// them shows as "Ã¬" there, and iconv cannot read the file whole.
TEST_F(Lingua, ShippedFilesAreWindows1252WithNoUtf8Line) {
    for (const char* kind : {"LSR", "DSR"}) {
        for (const char* lang : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
            const QString name = QString("%1.%2").arg(lang, kind);
            // Raw bytes are needed, since a decoded QString no longer shows which encoding a line
            // had.
            QFile f(QStringLiteral(CADRIX_DATI_DIR "/") + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            int numero = 0;
            for (const QByteArray& line : f.readAll().split('\n')) {
                ++numero;
                bool alto = false;
                for (char c : line) alto |= (static_cast<unsigned char>(c) & 0x80) != 0;
                // Pure ASCII is the same in both encodings and survives the UTF-8 round trip
                // unchanged, so the last check would wrongly reject it. With an accent it works:
                // "ì" as the lone byte EC comes back as EF BF BD, while C3 AC comes back as itself
                // and fails.
                if (!alto) continue;
                // Five bytes Windows-1252 leaves undefined.
                for (unsigned char c : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
                    EXPECT_FALSE(line.contains(static_cast<char>(c))) << name.toStdString() << ":" << numero;
                // Valid UTF-8 survives the round trip; a Windows-1252 byte becomes U+FFFD.
                EXPECT_NE(QString::fromUtf8(line).toUtf8(), line) << name.toStdString() << ":" << numero << " is UTF-8";
            }
        }
    }
}

TEST_F(Lingua, ChoiceFollowsRegistrySettingsAndFiles) {
    EXPECT_EQ(chosen(), "ENGLISH");  // no settings file, no registry value
    system::SetRegistryProgramFilesDirForTest(QString("C:\\Programmi"));
    EXPECT_EQ(chosen(), "ITALIANO");
    system::SetRegistryProgramFilesDirForTest(QString("C:\\PROGRAMMI"));  // case matters
    EXPECT_EQ(chosen(), "ENGLISH");

    // The registry directory set above still leads to ENGLISH, so this result shows that the
    // setting wins.
    setLingua("ESPANOL");
    EXPECT_EQ(chosen(), "ESPANOL");
    setLingua("espanol");  // the file is found whatever its case
    // The name comes back as spelled in the setting, not as the file is spelled.
    EXPECT_EQ(chosen(), "espanol");
}

TEST_F(Lingua, MissingFileFallsBackByEdition) {
    setLingua("DEUTSCH");
    EXPECT_EQ(chosen(), "ENGLISH");

    // The same missing language now leads to ESPANOL instead of ENGLISH; only the edition has
    // changed.
    edition("QY");
    setLingua("DEUTSCH");
    EXPECT_EQ(chosen(), "ESPANOL");
    removeLanguage("ESPANOL");
    removeLanguage("ITALIANO");
    EXPECT_EQ(chosen(), "ENGLISH");  // the only .LSR file left
    removeLanguage("ENGLISH");
    // An empty file with a lower-case extension is enough: its name counts, not its contents.
    folder.write("francais.lsr", "");
    EXPECT_EQ(chosen(), "francais");
    QFile::remove(folder.file("francais.lsr"));
    // A name is still chosen, so LinguaCorrente is not left empty; lookups then simply return
    // empty texts.
    EXPECT_EQ(chosen(), "ITALIANO");  // no language file at all
    EXPECT_EQ(LeggoTestoLingua(kFinestraSceltaLingua, "CAPTION"), "");
}

TEST_F(Lingua, SettingThatIsNoBareNameCountsAsMissing) {
    // This file really exists, so falling back for "sub/EVIL" shows that the name was refused, not
    // that the file was missing.
    folder.write("sub/EVIL.LSR", "[X]\r\nA=1\r\n");
    // Makes the fallback ITALIANO instead of the default ENGLISH, so "ENG?ISH" matching
    // ENGLISH.LSR as a wildcard would be noticed.
    system::SetRegistryProgramFilesDirForTest(QString("C:\\Programmi"));
    for (const char* bad : {"sub/EVIL", "sub\\EVIL", "../ITALIANO", "..", "*", "ENG?ISH", "", "C:ITALIANO"}) {
        setLingua(QString::fromUtf8(bad));
        EXPECT_EQ(chosen(), "ITALIANO") << bad;  // the registry's candidate, as with no key
    }
}

// Spanish page titles and the installation page spelled as the other pages:
// with their accents, and one word for diagnosis in the titles.
TEST_F(Lingua, SpanishTitlesAndInstallationTextsKeepTheirAccents) {
    // Needed by the lookup at the end; the scan names its file itself.
    LinguaCorrente = QStringLiteral("ESPANOL");
    const QString text = folder.read(QStringLiteral("ESPANOL.LSR"));
    ASSERT_FALSE(text.isEmpty());
    QString section;
    for (const QString& line : text.split("\r\n")) {
        if (line.startsWith('[')) {
            section = line;
            continue;
        }
        const QString key = line.left(line.indexOf('='));
        const QString value = line.mid(line.indexOf('=') + 1);
        // The prefix also takes in numbered and suffixed keys such as CAPTION.0. The searches are
        // case-sensitive and tell accents apart, so "SESIÓN " does not match "SESION ".
        if (key.startsWith(QLatin1String("CAPTION"))) {
            EXPECT_FALSE(value.contains(QLatin1String("DIAGNOSIS"))) << (section + line).toStdString();
            EXPECT_FALSE(value.contains(QLatin1String("SESION "))) << (section + line).toStdString();
        }
        if (section == QLatin1String("[T_Impianto]")) {
            // Unaccented spellings that must not appear, each in the letter case searched for:
            // "PRESION" is caught, "PRESIÓN" is not.
            for (const char* w : {"INSTALACION", "INYECCION", "Atmosferico", "COMUNICACION", "PRESION", "electrico"}) {
                EXPECT_FALSE(value.contains(QLatin1String(w))) << (section + line).toStdString();
            }
        }
    }
    // Goes through the real lookup, so the accents must also survive the reading of the file.
    EXPECT_EQ(LeggoTestoLingua("T_Impianto", "CAPTION.0"), QStringLiteral("SESIÓN DE DIAGNÓSTICO - INSTALACIÓN"));
}
