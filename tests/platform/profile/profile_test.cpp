#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace cadrix;

namespace {

struct Ini {
    QTemporaryDir dir;
    QString path = dir.path() + "/TEST.INI";

    void put(const QByteArray& bytes) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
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
    EXPECT_EQ(profile::GetString("S", "K", "", buffer, 255, ini.path), 254);
    EXPECT_EQ(buffer.size(), 255);
    EXPECT_EQ(buffer.left(254), QString(254, 'x'));
    EXPECT_EQ(profile::GetString("S", "Short", "", buffer, 255, ini.path), 3);
    EXPECT_EQ(buffer.left(3), "abc");
    EXPECT_EQ(buffer[3], QChar(0));
    EXPECT_EQ(profile::GetString("S", "None", "default", buffer, 255, ini.path), 7);
    EXPECT_EQ(buffer.left(7), "default");
}

TEST(Profile, WriteChangesOneKeyAndKeepsTheRest) {
    Ini ini;
    ini.put("; top\r\n[A]\r\nx=1\r\n; inside\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(profile::WriteString("a", "X", "10", ini.path));       // replace, any case
    EXPECT_TRUE(profile::WriteString("A", "new", "n", ini.path));      // append to its section
    EXPECT_TRUE(profile::WriteString("C", "k", "", ini.path));         // new section at the end
    EXPECT_EQ(ini.bytes(), QByteArray("; top\r\n[A]\r\nX=10\r\n; inside\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n"
                                      "[C]\r\nk=\r\n"));
    EXPECT_EQ(ini.get("C", "k"), "");
}

TEST(Profile, FirstWriteCreatesTheFileInUtf8WithCrlf) {
    Ini ini;
    EXPECT_TRUE(profile::WriteString("IMPOSTAZIONI", "Lingua", "ESPAÑOL", ini.path));
    EXPECT_TRUE(profile::WriteString("IMPOSTAZIONI", "Altro", "1", ini.path));
    EXPECT_EQ(ini.bytes(), QByteArray("[IMPOSTAZIONI]\r\nLingua=ESPA\xc3\x91OL\r\nAltro=1\r\n"));
    EXPECT_EQ(profile::Keys("impostazioni", ini.path), QStringList({"Lingua", "Altro"}));
}

TEST(Profile, FindsFilesAndReadsAnsiText) {
    Ini ini;
    {
        QFile f(ini.dir.path() + "/Mixed.Ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nK=caf\xe9\n");  // Windows-1252, LF only
    }
    EXPECT_EQ(profile::Read("S", "K", "", ini.dir.path() + "\\MIXED.INI"), QString::fromUtf8("café"));
    EXPECT_TRUE(profile::WriteString("S", "J", "2", ini.dir.path() + "/MIXED.INI"));
    EXPECT_FALSE(QFile::exists(ini.dir.path() + "/MIXED.INI"));  // the existing file was written
    EXPECT_EQ(profile::Read("S", "J", "", ini.dir.path() + "/Mixed.Ini"), "2");
}

TEST(Profile, WriteFailureIsReported) {
    Ini ini;
    EXPECT_FALSE(profile::WriteString("S", "K", "v", ini.dir.path() + "/no/such/folder/X.INI"));
}
