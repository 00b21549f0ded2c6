/*
 * Runs the profile functions against a real INI file in a temporary folder and checks both what
 * they return and the exact bytes left on disk. Tests lay the file down raw, without going through
 * the profile code, then read or write keys through it and compare the raw bytes again. That way a
 * write which reads back correctly but disturbs another line, a line end or the encoding still
 * fails. Each test builds its own folder, so the tests share no file and can run in any order.
 */
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace cadrix;

namespace {

struct Ini {
    QTemporaryDir dir;
    // Built from dir, so dir must stay declared above it: members are initialised in the order of
    // declaration.
    QString path = dir.path() + "/TEST.INI";

    void put(const QByteArray& bytes) const {
        QFile f(path);
        // A failed ASSERT leaves only put, not the calling test, which goes on with the file as it
        // was and is marked failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path);
        // A file that cannot be opened gives the same empty array as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The "DEF" default tells a missing key from one that is present with an empty value.
    QString get(const QString& s, const QString& k, const QString& d = "DEF") const {
        return profile::Read(s, k, d, path);
    }
};

}  // namespace

TEST(Profile, ReadsIgnoringCaseWithDefaults) {
    Ini ini;
    ini.put("; comment\r\n[Par5Baud]\r\n  Key = value with blanks  \r\nEmpty=\r\nQuoted=\"  x  \"\r\n"
            "Eq=a=b\r\n[OTHER]\r\nKey=other\r\n[PAR5BAUD]\r\nLate=ignored\r\n");
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"PAR5BAUD", "KEY", "value with blanks"},
        {"par5baud", "key", "value with blanks"},
        {"Par5Baud", "Empty", ""},          // present and empty: not the default
        {"Par5Baud", "Quoted", "  x  "},    // one pair of quotes goes
        {"Par5Baud", "Eq", "a=b"},
        {"OTHER", "key", "other"},
        {"Par5Baud", "Missing", "DEF"},
        {"Nowhere", "Key", "DEF"},
        {"Par5Baud", "Late", "DEF"},        // only the first section of a name counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.get(c.section, c.key), QString::fromUtf8(c.expected)) << c.section << "/" << c.key;
    EXPECT_EQ(profile::Read("S", "K", "missing file", ini.dir.path() + "/NONE.INI"), "missing file");
}

TEST(Profile, BufferHoldsAtMost254Characters) {
    Ini ini;
    const QString longValue(300, 'x');
    ini.put("[S]\r\nK=" + longValue.toUtf8() + "\r\nShort=abc\r\n");
    QString buffer;
    // The size of 255 counts the closing NUL, so 254 of the 300 characters fit; the result counts
    // characters without the NUL.
    EXPECT_EQ(profile::GetString("S", "K", "", buffer, 255, ini.path), 254);
    EXPECT_EQ(buffer.size(), 255);
    EXPECT_EQ(buffer.left(254), QString(254, 'x'));
    // The same buffer still holds the long run of x, so the NUL at index 3 is what ends "abc".
    EXPECT_EQ(profile::GetString("S", "Short", "", buffer, 255, ini.path), 3);
    EXPECT_EQ(buffer.left(3), "abc");
    EXPECT_EQ(buffer[3], QChar(0));
    // A default is copied through the buffer like a value, and its length is returned.
    EXPECT_EQ(profile::GetString("S", "None", "default", buffer, 255, ini.path), 7);
    EXPECT_EQ(buffer.left(7), "default");
}

TEST(Profile, WriteChangesOneKeyAndKeepsTheRest) {
    Ini ini;
    ini.put("; top\r\n[A]\r\nx=1\r\n; inside\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(profile::WriteString("a", "X", "10", ini.path));       // replace, any case
    EXPECT_TRUE(profile::WriteString("A", "new", "n", ini.path));      // append to its section
    EXPECT_TRUE(profile::WriteString("C", "k", "", ini.path));         // new section at the end
    // The replaced line takes the key as the caller spelled it, so x=1 becomes X=10. The added key
    // goes after y=2 but before the blank line that separates the sections.
    EXPECT_EQ(ini.bytes(), QByteArray("; top\r\n[A]\r\nX=10\r\n; inside\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n"
                                      "[C]\r\nk=\r\n"));
    EXPECT_EQ(ini.get("C", "k"), "");
}

TEST(Profile, FirstWriteCreatesTheFileInUtf8WithCrlf) {
    Ini ini;
    // Nothing was put first, so this call has to create both the file and the section.
    EXPECT_TRUE(profile::WriteString("IMPOSTAZIONI", "Lingua", "ESPAÑOL", ini.path));
    EXPECT_TRUE(profile::WriteString("IMPOSTAZIONI", "Altro", "1", ini.path));
    EXPECT_EQ(ini.bytes(), QByteArray("[IMPOSTAZIONI]\r\nLingua=ESPA\xc3\x91OL\r\nAltro=1\r\n"));
    // Keys come back in file order and in the spelling of the file, though the section was asked
    // for in another case.
    EXPECT_EQ(profile::Keys("impostazioni", ini.path), QStringList({"Lingua", "Altro"}));
}

TEST(Profile, FindsFilesAndReadsAnsiText) {
    Ini ini;
    {
        QFile f(ini.dir.path() + "/Mixed.Ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nK=caf\xe9\n");  // Windows-1252, LF only
    }
    // The path differs from the real one in case and uses a backslash; both must still lead to
    // Mixed.Ini.
    EXPECT_EQ(profile::Read("S", "K", "", ini.dir.path() + "\\MIXED.INI"), QString::fromUtf8("café"));
    EXPECT_TRUE(profile::WriteString("S", "J", "2", ini.dir.path() + "/MIXED.INI"));
    EXPECT_FALSE(QFile::exists(ini.dir.path() + "/MIXED.INI"));  // the existing file was written
    EXPECT_EQ(profile::Read("S", "J", "", ini.dir.path() + "/Mixed.Ini"), "2");
}

TEST(Profile, WriteFailureIsReported) {
    Ini ini;
    EXPECT_FALSE(profile::WriteString("S", "K", "v", ini.dir.path() + "/no/such/folder/X.INI"));
}

TEST(Profile, WriteKeepsEveryOtherLineByteForByte) {
    // Mostly UTF-8 with one stray Windows-1252 byte, LF and CRLF line ends,
    // a BOM, and a last line without its line end.
    Ini ini;
    // The literal is split before "C" because C is a hex digit and would otherwise be taken into
    // the \xB0 escape.
    const QByteArray original =
        "\xEF\xBB\xBF; Citt\xC3\xA0 \xC2\xB0" "C\r\n[DATABASE]\r\nPasswordSensori=p\xC3\xA4ssw\xC3\xB6rd\r\n"
        "Nota=caf\xE9\n[SERIALE]\r\nPORTA=COM1\r\n  BAUDRATE = 38400  \r\n[ALTRO]\r\nx=1";
    ini.put(original);
    EXPECT_EQ(ini.get("DATABASE", "PasswordSensori"), QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd"));
    // A lone E9 before a line feed is not valid UTF-8 and is read as Windows-1252, while the
    // password in the same file is still read as UTF-8.
    EXPECT_EQ(ini.get("DATABASE", "Nota"), QString::fromUtf8("caf\xC3\xA9"));

    EXPECT_TRUE(profile::WriteString("SERIALE", "BAUDRATE", "19200", ini.path));
    QByteArray atteso = original;
    // Only the written line is normalised: its indent and the blanks around the equals sign go.
    atteso.replace("  BAUDRATE = 38400  \r\n", "BAUDRATE=19200\r\n");
    EXPECT_EQ(ini.bytes(), atteso);

    // Non-ASCII values go in UTF-8, the text this file already holds.
    EXPECT_TRUE(profile::WriteString("ALTRO", "Citta", QString::fromUtf8("Citt\xC3\xA0"), ini.path));
    // The last line had no line end, so one is added first; otherwise the new key would run on
    // into x=1.
    atteso.replace("x=1", "x=1\r\nCitta=Citt\xC3\xA0\r\n");
    EXPECT_EQ(ini.bytes(), atteso);
    EXPECT_EQ(ini.get("DATABASE", "PasswordSensori"), QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd"));
}

TEST(Profile, AnsiFileIsWrittenInAnsiAndRefusesWhatItCannotHold) {
    Ini ini;
    const QByteArray original = "[S]\nK=caf\xE9\nL=1\n";
    ini.put(original);
    EXPECT_TRUE(profile::WriteString("S", "L", QString::fromUtf8("\xC2\xB0" "C \xE2\x82\xAC"), ini.path));
    // In Windows-1252 the degree sign is the single byte B0 and the euro sign is 80.
    EXPECT_EQ(ini.bytes(), QByteArray("[S]\nK=caf\xE9\nL=\xB0" "C \x80\n"));
    EXPECT_EQ(ini.get("S", "L"), QString::fromUtf8("\xC2\xB0" "C \xE2\x82\xAC"));
    const QByteArray prima = ini.bytes();
    // The first two have no Windows-1252 form. The third does, as C3 A9, but those bytes are also
    // the UTF-8 for "é" and could read back as another text.
    for (const char* v : {"\xCE\xA9", "\xE4\xB8\xAD", "\xC3\x83\xC2\xA9"}) {  // Omega, a CJK sign, "Ã©"
        EXPECT_EQ(profile::Write("S", "L", QString::fromUtf8(v), ini.path), profile::WriteResult::Refused) << v;
        EXPECT_EQ(ini.bytes(), prima) << v;
    }
}

TEST(Profile, LineBreaksAndNulsAreRefused) {
    Ini ini;
    ini.put("[ULTIMI_PERCORSI]\r\nSALVAONLINE=C:\\\r\n[DATABASE]\r\nPasswordSensori=vera\r\n");
    const QByteArray prima = ini.bytes();
    // Each case would change the structure of the file if written as given. In the first, a second
    // [DATABASE] would land above the real one, and as the first section of a name counts, "falsa"
    // would hide "vera". A key "k=v" would read back as key k, and ";k" as a comment.
    const struct {
        const char* section;
        const char* key;
        QString value;
    } cases[] = {
        {"ULTIMI_PERCORSI", "SALVAONLINE", "x\r\n[DATABASE]\r\nPasswordSensori=falsa"},
        {"ULTIMI_PERCORSI", "SALVAONLINE", "x\n[DB2]\nk=v"},
        {"ULTIMI_PERCORSI", "SALVAONLINE", "x\rk=v"},
        {"ULTIMI_PERCORSI", "SALVAONLINE", QString("x") + QChar(0) + "y"},
        {"ULTIMI\r\n[X", "k", "v"},
        {"A]B", "k", "v"},
        {"S", "k=v", "w"},
        {"S", "k\nj", "w"},
        {"S", "", "w"},
        {"S", ";k", "w"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profile::Write(c.section, c.key, c.value, ini.path), profile::WriteResult::Refused)
            << c.section << "/" << c.key;
        EXPECT_EQ(ini.bytes(), prima);
    }
    EXPECT_EQ(ini.get("DATABASE", "PasswordSensori"), "vera");
    EXPECT_EQ(ini.get("DB2", "k"), "DEF");
    // The arguments are fine here and the folder is missing, hence Failed and not Refused.
    EXPECT_EQ(profile::Write("S", "K", "v", ini.dir.path() + "/no/such/folder/X.INI"), profile::WriteResult::Failed);
}

TEST(Profile, LfFileGetsLfLinesAndALastLineEnd) {
    Ini ini;
    ini.put("[A]\nx=1");
    EXPECT_TRUE(profile::WriteString("A", "y", "2", ini.path));
    EXPECT_TRUE(profile::WriteString("B", "z", "3", ini.path));
    EXPECT_EQ(ini.bytes(), QByteArray("[A]\nx=1\ny=2\n[B]\nz=3\n"));
}

TEST(Profile, ReadsSeeEveryChangeOfTheFile) {
    // The parsed file is kept between reads: a change of the same size made
    // at once, a new file in its place and our own writes all show.
    Ini ini;
    ini.put("[S]\r\nK=1\r\n");
    EXPECT_EQ(ini.get("S", "K"), "1");
    // Same length and written at once, so neither the size nor a coarse file time is enough to
    // notice the change.
    ini.put("[S]\r\nK=2\r\n");
    EXPECT_EQ(ini.get("S", "K"), "2");
    QFile::remove(ini.path);
    EXPECT_EQ(ini.get("S", "K"), "DEF");
    ini.put("[S]\r\nK=3\r\n");
    EXPECT_EQ(ini.get("S", "K"), "3");
    EXPECT_TRUE(profile::WriteString("S", "K", "4", ini.path));
    EXPECT_EQ(ini.get("S", "K"), "4");
    EXPECT_EQ(profile::Keys("S", ini.path), QStringList({"K"}));
}

namespace {

// Encodes as UTF-16 LE with its mark, low byte first: U+20AC becomes AC 20.
QByteArray utf16(const QString& s) {
    QByteArray b("\xFF\xFE", 2);
    for (const QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

}  // namespace

// A file saved by a Windows editor in "Unicode": read as its UTF-8 twin, one
// key written back in UTF-16 LE with its mark and CR LF, the rest unchanged;
// a new section goes in the same encoding.
TEST(Profile, Utf16FileReadsAsItsUtf8TwinAndIsWrittenBackInUtf16) {
    const QString testo = QString::fromUtf8("; impostazioni\r\n[IMPOSTAZIONI]\r\nLingua=ESPA\u00D1OL\r\nPorta=COM1\r\n"
                                            "[TASTI]\r\nOK=Aceptar \u20AC\r\n");
    Ini gemello, ini;
    gemello.put(testo.toUtf8());
    ini.put(utf16(testo));
    // The twin supplies the expected values; the last pair exists in neither file, so both must
    // give the default.
    for (const auto& [s, k] : {std::pair{"IMPOSTAZIONI", "Lingua"}, {"impostazioni", "PORTA"}, {"TASTI", "OK"}, {"TASTI", "NO"}})
        EXPECT_EQ(ini.get(s, k), gemello.get(s, k)) << s << "/" << k;
    EXPECT_EQ(profile::Keys("TASTI", ini.path), QStringList{"OK"});

    ASSERT_EQ(profile::Write("IMPOSTAZIONI", "Porta", QString::fromUtf8("COM2 \u00E8"), ini.path), profile::WriteResult::Written);
    EXPECT_EQ(ini.bytes(), utf16(QString(testo).replace("Porta=COM1", QString::fromUtf8("Porta=COM2 \u00E8"))));
    ASSERT_EQ(profile::Write("NUOVA", "K", "v", ini.path), profile::WriteResult::Written);
    // mid(2) drops the mark that utf16 puts in front, since a mark belongs only at the start of
    // the file.
    EXPECT_TRUE(ini.bytes().endsWith(utf16("[NUOVA]\r\nK=v\r\n").mid(2)));
    EXPECT_EQ(ini.get("NUOVA", "K"), "v");
}

// What the reader cannot take reads as empty and is never written over.
TEST(Profile, AFileThatCannotBeReadIsNeverWritten) {
    // The lengths are given because the text holds NUL bytes, at which a plain literal would be
    // cut short.
    const QByteArray be("\xFE\xFF\0[\0S\0]\0\r\0\n\0K\0=\0v", 18);
    const QByteArray senzaMarca("[\0S\0]\0\r\0\n\0K\0=\0v\0", 16);
    const QByteArray dispari = utf16("[S]\r\nK=v").append('x');
    const QByteArray spaiato = utf16("[S]\r\nK=v").append("\x00\xD8", 2);  // a lone surrogate
    for (const QByteArray& b : {be, senzaMarca, dispari, spaiato}) {
        Ini ini;
        ini.put(b);
        EXPECT_EQ(ini.get("S", "K"), "DEF") << b.toHex().toStdString();
        EXPECT_EQ(profile::Write("S", "K", "nuovo", ini.path), profile::WriteResult::Failed) << b.toHex().toStdString();
        // A new section would only need appending, yet that is not done either.
        EXPECT_EQ(profile::Write("ALTRA", "K", "nuovo", ini.path), profile::WriteResult::Failed);
        EXPECT_EQ(ini.bytes(), b);
    }
}
