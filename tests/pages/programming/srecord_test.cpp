/*
 * Tests the reading and checking of S-record and plain hex files before they are programmed: line
 * checksums and byte conversion, the identification fields around 0xE0000, software name rules,
 * the list of compatible software, and whole-file checks. Most tests write small files into a test
 * folder, pass the full path to the function and compare the text or the outcome and line number
 * it returns. The software list tests also depend on the global family and INI name, which their
 * fixture sets before each test.
 */
#include "pages/programming/SRecord.h"

#include "base/Stato.h"
#include "link/Stato.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"
#include "pages/programming/RigheSRecord.h"

#include <gtest/gtest.h>

namespace cadrix {
namespace {

using test::CifreDi;
using test::RigaS2;
using test::Righe;

// The identification record: start word, 12-byte name, 4 unused bytes, second field.
QString RecordIdentificazione(const QString& inizio, const QByteArray& nome, const QByteArray& secondo) {
    // NUL padding fills the name to 12 bytes, so nome must not be longer. The offsets follow from
    // that: start word at 0xE0000, name at 0xE0004, and the second field at 0xE0014, after 4 + 12
    // + 4 bytes.
    QByteArray n = nome;
    n.append(QByteArray(12 - n.size(), '\0'));
    return RigaS2(0x0E0000, inizio + CifreDi(n) + QStringLiteral("00000000") + CifreDi(secondo));
}

class SRecordTest : public test::ProgramFolderTest {
protected:
    // Gives back the full path because the functions under test take a path. Writing the same name
    // again replaces the content, which lets the table-driven tests reuse one file for each case.
    QString scrivo(const QString& nome, const QStringList& righe) {
        folder.write(nome, Righe(righe));
        return folder.file(nome);
    }
};

TEST(SRecordRighe, ChecksumAndConversions) {
    // The checksum is the one's complement of the low byte of the sum of the digit pairs: 04 + 00
    // + 00 + 00 = 04, and FF - 04 = FB.
    EXPECT_EQ(CalcoloChecksumSRecord(QStringLiteral("04000000")), QStringLiteral("FB"));
    // Carries above one byte are dropped: 0A + 0E + FF + FF + 64 = 27A, the low byte is 7A, and FF
    // - 7A = 85.
    EXPECT_EQ(CalcoloChecksumSRecord(QStringLiteral("0A0E00000000FFFF0064")), QStringLiteral("85"));
    EXPECT_EQ(CalcoloChecksumSRecord(QStringLiteral("ff")), QStringLiteral("00"));
    // With no digits the sum is 0, so the result is FF and not an empty string.
    EXPECT_EQ(CalcoloChecksumSRecord(QString()), QStringLiteral("FF"));

    // The record type stays as its two characters, 53 32 for S2, and the pairs after it become
    // bytes. The expected array states its length of 7 because the data contains NUL bytes, at
    // which a plain C string would end.
    const QByteArray s2 = ConvertoRigaSRecord(QStringLiteral("S2240E0000AB"));
    EXPECT_EQ(s2, QByteArray("\x53\x32\x24\x0E\x00\x00\xAB", 7));
    // A pair that starts with a non-digit reads 0, a lone last character alone.
    EXPECT_EQ(ConvertoRigaHex(QStringLiteral("1aG1F")), QByteArray("\x1A\x00\x0F", 3));
    // A pair that starts with a digit keeps what comes before the first non-digit, so 1G reads as
    // 01, whereas G1 above reads as 00.
    EXPECT_EQ(ConvertoRigaHex(QStringLiteral("1G")), QByteArray("\x01", 1));
    // One character is less than a record type, so nothing is converted.
    EXPECT_TRUE(ConvertoRigaSRecord(QStringLiteral("S")).isEmpty());
}

// The S0 header before the identification record and the data record after it must not disturb the
// three fields. The names come back without their NUL padding.
TEST_F(SRecordTest, IdentificationFields) {
    const QString f = scrivo(QStringLiteral("a.FSR"),
                             {QStringLiteral("S0030000FC"),
                              RecordIdentificazione(QStringLiteral("12340000"), "Q73AA001002", "V01AA002003"),
                              RigaS2(0x0E0050, QStringLiteral("0102"))});
    EXPECT_EQ(LeggoInizioTaraturaS19(f), QStringLiteral("12340000"));
    EXPECT_EQ(LeggoNomeSoftwareS19(f), QStringLiteral("Q73AA001002"));
    EXPECT_EQ(LeggoSecondoCampoS19(f), QStringLiteral("V01AA002003"));
    // A missing file and a path of blanks both give an empty text, so a caller sees no difference
    // between them and a file without the field.
    EXPECT_EQ(LeggoInizioTaraturaS19(folder.file(QStringLiteral("missing.FSR"))), QString());
    EXPECT_EQ(LeggoSecondoCampoS19(QStringLiteral("  ")), QString());
}

// The start word is the four bytes 0xE0000-0xE0003, collected across records as long as each
// continues where the last one ended. An incomplete word gives an empty text, not the bytes found
// so far.
TEST_F(SRecordTest, StartWordAcrossRecordsAndItsLimits) {
    struct Caso {
        QStringList righe;
        QString atteso;
    } casi[] = {
        // Three bytes at 0xE0000, the fourth in a record at 0xE0003.
        {{RigaS2(0x0E0000, QStringLiteral("A1B2C3")), RigaS2(0x0E0003, QStringLiteral("D4E5"))}, "A1B2C3D4"},
        // The second record starts at 0xE0004: a gap.
        {{RigaS2(0x0E0000, QStringLiteral("A1B2C3")), RigaS2(0x0E0004, QStringLiteral("D4E5"))}, ""},
        // No record holds 0xE0000.
        {{RigaS2(0x0E0001, QStringLiteral("A1B2C3D4E5"))}, ""},
        // The first address digit is not read.
        {{RigaS2(0xFE0000, QStringLiteral("0102030405"))}, "01020304"},
        // A record below the field is passed over.
        {{RigaS2(0x0D0000, QStringLiteral("FFFF")), RigaS2(0x0E0000, QStringLiteral("0A0B0C0D"))}, "0A0B0C0D"},
    };
    for (const Caso& c : casi) {
        const QString f = scrivo(QStringLiteral("b.FSR"), c.righe);
        EXPECT_EQ(LeggoInizioTaraturaS19(f), c.atteso) << c.righe.join(' ').toStdString();
    }
}

TEST_F(SRecordTest, NameStopsAtTheFirstRecordAndSecondFieldSkipsShortOnes) {
    // Holds the start word and a single byte of the name, 22 characters in all. Both readers meet
    // this line first and treat it differently: the name reader stops here with nothing, the
    // second field reader goes on to the full record.
    const QString corto = RigaS2(0x0E0000, QStringLiteral("0000000051"));
    const QString f = scrivo(QStringLiteral("c.FSR"),
                             {corto, RecordIdentificazione(QStringLiteral("00000000"), "Q73AA001002", "V01AA002003")});
    ASSERT_LE(corto.size(), 44);
    EXPECT_EQ(LeggoNomeSoftwareS19(f), QString());
    EXPECT_EQ(LeggoSecondoCampoS19(f), QStringLiteral("V01AA002003"));
    // A second field cut short by the line.
    const QString g = scrivo(QStringLiteral("d.FSR"),
                             {RecordIdentificazione(QStringLiteral("00000000"), "Q73AA001002", "V01AA")});
    // Five bytes remain before the checksum, and those five are returned; the checksum byte is not
    // taken as a sixth character.
    EXPECT_EQ(LeggoSecondoCampoS19(g), QStringLiteral("V01AA"));
}

TEST_F(SRecordTest, HexTextIdentification) {
    // In a hex text file the name is the first 22 digits of the first line, 11 characters. The
    // FFFF after it and the data line below must stay out of the result.
    folder.write(QStringLiteral("SOFTWARE/sw.S19"), CifreDi("Q73AA002002") .toLatin1() + "FFFF\r\n0102\r\n");
    EXPECT_EQ(LeggoIdentificazioneFileHex(folder.file(QStringLiteral("SOFTWARE/sw.S19"))), QStringLiteral("Q73AA002002"));
    folder.write(QStringLiteral("SOFTWARE/s.S19"), "S00300000FC\r\n");
    EXPECT_EQ(LeggoIdentificazioneFileHex(folder.file(QStringLiteral("SOFTWARE/s.S19"))), QString());
    folder.write(QStringLiteral("SOFTWARE/empty.S19"), "");
    EXPECT_EQ(LeggoIdentificazioneFileHex(folder.file(QStringLiteral("SOFTWARE/empty.S19"))), QString());
    EXPECT_EQ(LeggoIdentificazioneFileHex(folder.file(QStringLiteral("SOFTWARE/none.S19"))), QString());
}

TEST(SRecordTest2, CompatibilityAndVersion) {
    // A suitable name is returned as it is, an unsuitable one as an empty text, and a blank one
    // unchanged. In these cases the name's last three digits must match the hardware code's: 002
    // goes with DH393002, while 012 does not.
    EXPECT_EQ(ControlloCompatibilitaTaratura(QStringLiteral("   "), QStringLiteral("DH393002")), QStringLiteral("   "));
    EXPECT_EQ(ControlloCompatibilitaTaratura(QStringLiteral("Q73AA001002"), QStringLiteral("DH393002")),
              QStringLiteral("Q73AA001002"));
    EXPECT_EQ(ControlloCompatibilitaTaratura(QStringLiteral("Q73AA001012"), QStringLiteral("DH393002")), QString());
    EXPECT_EQ(ControlloCompatibilitaTaratura(QStringLiteral("Q73AA001002"), QStringLiteral("DH393001")), QString());
    EXPECT_EQ(ControlloCompatibilitaTaratura(QStringLiteral("Q73AA001001"), QStringLiteral("DH393001")),
              QStringLiteral("Q73AA001001"));

    // The name splits into line Q73AA, version 001 and suffix 002. The candidate, the second
    // argument, passes with the same line and an equal or higher version: 002 passes and 000
    // fails, as do another line, a version that is not a number and an empty reference.
    const QString r = QStringLiteral("Q73AA001002");
    EXPECT_TRUE(ControlloVersioneSoftware(r, r));
    EXPECT_TRUE(ControlloVersioneSoftware(r, QStringLiteral("Q73AA002002")));
    EXPECT_FALSE(ControlloVersioneSoftware(r, QStringLiteral("Q73AA000002")));
    EXPECT_FALSE(ControlloVersioneSoftware(r, QStringLiteral("Q74AA002002")));
    EXPECT_FALSE(ControlloVersioneSoftware(r, QStringLiteral("Q73AAX02002")));
    EXPECT_FALSE(ControlloVersioneSoftware(QString(), r));
}

TEST(SRecordTest2, SoftwareNamesStayInsideTheFolder) {
    for (const char* buono : {"V01AA002003.S19", "a b.S19", "caf\xe9.S19"})
        EXPECT_TRUE(NomeSoftwareValido(QString::fromLatin1(buono))) << buono;
    // Separators of both kinds, a drive colon, a leading blank and control characters are refused
    // on every platform, since the name is later joined to a folder path.
    for (const char* cattivo : {"", "../x.S19", "a/b.S19", "a\\b.S19", "C:x.S19", "/etc/passwd", "..", " x.S19",
                                "a\tb"})
        EXPECT_FALSE(NomeSoftwareValido(QString::fromLatin1(cattivo))) << cattivo;
    // The euro sign lies outside Latin-1, unlike the accented letter accepted above.
    EXPECT_FALSE(NomeSoftwareValido(QString::fromUtf8("\xe2\x82\xac.S19")));
}

// Supplies a combo box on a form and the globals the list is built from. Each test starts again
// from family VLA, so a test may change the family.
class ElencoVariatore : public SRecordTest {
protected:
    void SetUp() override {
        form_ = std::make_unique<forms::Form>(QStringLiteral("Prova"));
        combo_ = std::make_unique<forms::ComboBox>(*form_);
        FamigliaCentralina = QStringLiteral("VLA");
        NomeIniProdotti = QStringLiteral("PRODOTTI_TEST.INI");
    }
    void TearDown() override {
        // The combo box was built on the form, so it has to go first.
        combo_.reset();
        form_.reset();
    }
    QStringList voci() const {
        QStringList l;
        for (int i = 0; i < combo_->ListCount(); ++i) l << combo_->List(i);
        return l;
    }
    // The content is a token: for the list it matters that the file exists, not what it holds.
    void software(const QString& nome) { folder.write(QStringLiteral("SOFTWARE/") + nome, "x\r\n"); }
    std::unique_ptr<forms::Form> form_;
    std::unique_ptr<forms::ComboBox> combo_;
};

TEST_F(ElencoVariatore, ListsTheIniValuesWhoseFilesExist) {
    folder.write(QStringLiteral("PRODOTTI_TEST.INI"),
                 "[DH393003]\r\nV01AA_STD=V01AA002003.S19\r\nV01AA_1=V01AA001003.S19\r\nV01AA_2=V01AA009003.S19\r\n"
                 "V01AA_3=V01AA010003.S19\r\nV01AA_4=../V01AA011003.S19\r\nV01AA_6=V01AA012003.S19\r\n");
    for (const char* n : {"V01AA002003.S19", "V01AA001003.S19", "V01AA010003.S19", "V01AA012003.S19"}) software(n);
    // Unlisted below SOFTWARE, so the escaping name must not find it either.
    folder.write(QStringLiteral("V01AA011003.S19"), "x\r\n");
    // Section DH393003 matches the last three digits of V01AA002003, and the keys start with its
    // first five characters. V01AA_2 drops out because its file is absent, V01AA_4 because of its
    // path. V01AA_6 is not listed although its file exists, as there is no V01AA_5 before it.
    EXPECT_TRUE(RiempioElencoSoftwareCompatibile(*combo_, QStringLiteral("V01AA002003"), false));
    EXPECT_EQ(voci(), (QStringList{"V01AA002003.S19", "V01AA001003.S19", "V01AA010003.S19"}));
    // With true, versions below the identification's own are left out: 001 goes, while 002 and 010
    // stay. The second call also shows that the list is refilled, not added to.
    EXPECT_TRUE(RiempioElencoSoftwareCompatibile(*combo_, QStringLiteral("V01AA002003"), true));
    EXPECT_EQ(voci(), (QStringList{"V01AA002003.S19", "V01AA010003.S19"}));
}

TEST_F(ElencoVariatore, OtherFamilyMissingStandardOrShortIdentification) {
    folder.write(QStringLiteral("PRODOTTI_TEST.INI"), "[DH393003]\r\nV01AA_1=V01AA001003.S19\r\n");
    software(QStringLiteral("V01AA001003.S19"));
    combo_->AddItem(QStringLiteral("earlier"));
    // The family is checked before the list is touched, so for another family the earlier entry
    // survives the refusal.
    FamigliaCentralina = QStringLiteral("VLS");
    EXPECT_FALSE(RiempioElencoSoftwareCompatibile(*combo_, QStringLiteral("V01AA002003"), false));
    EXPECT_EQ(voci(), QStringList{"earlier"});
    FamigliaCentralina = QStringLiteral("VLA");
    // Without a V01AA_STD key the numbered entries are not offered, even though the file of
    // V01AA_1 exists. The call still succeeds, with the list cleared.
    EXPECT_TRUE(RiempioElencoSoftwareCompatibile(*combo_, QStringLiteral("V01AA002003"), false));
    EXPECT_TRUE(voci().isEmpty());
    combo_->AddItem(QStringLiteral("earlier"));
    // An identification that is too short is refused after the clearing, so here false comes with
    // an empty list, unlike the refusal for the family.
    EXPECT_FALSE(RiempioElencoSoftwareCompatibile(*combo_, QStringLiteral("V01AA"), false));
    EXPECT_TRUE(voci().isEmpty());
}

TEST_F(SRecordTest, LineChecksRefuseEachFault) {
    const QString buona = RigaS2(0x0E0000, QStringLiteral("00010203"));
    QString somma = buona;
    // Swaps the last checksum digit for one that surely differs: 0 becomes 1, anything else
    // becomes 0.
    somma[somma.size() - 1] = somma.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    QString conteggio = buona;
    conteggio.replace(2, 2, QStringLiteral("09"));
    // Each case breaks a well-formed line. The length limit counts converted bytes: 2 for the
    // type, 1 count, 3 address, 119 data and 1 checksum make 126, so 120 data bytes are one too
    // many. The replacement at index 10 hits the first data digit.
    struct Caso {
        const char* nome;
        QString riga;
    } casi[] = {
        {"checksum", somma},
        {"count", conteggio},
        {"odd", buona + QLatin1Char('0')},
        {"non-hex", RigaS2(0x0E0000, QStringLiteral("0001")).replace(10, 1, QLatin1Char('G'))},
        {"too long", RigaS2(0x0E0000, QString(2 * 120, QLatin1Char('A')))},
        {"not a record", QStringLiteral("X2080E00000001020304")},
    };
    for (const Caso& c : casi) {
        const QString f = scrivo(QStringLiteral("e.FSR"), {QStringLiteral("S0030000FC"), buona, c.riga, buona});
        const EsitoControlloFile e = ControlloFileSRecord(f, false);
        EXPECT_EQ(e.Risultato, EsitoControlloFile::Esito::RigaErrata) << c.nome;
        EXPECT_EQ(e.Riga, 3) << c.nome;
    }
    // The longest line that still fits one frame.
    EXPECT_TRUE(ControlloFileSRecord(scrivo(QStringLiteral("f.FSR"), {RigaS2(0x0E0000, QString(2 * 119, 'A'))}), true)
                    .Valido());
    // Types: S9 and S5 pass in a source, not in the file that is sent.
    const QString s9 = scrivo(QStringLiteral("g.FSR"), {buona, QStringLiteral("S9030000FC")});
    EXPECT_TRUE(ControlloFileSRecord(s9, false).Valido());
    EXPECT_EQ(ControlloFileSRecord(s9, true).Riga, 2);
    EXPECT_EQ(ControlloFileSRecord(scrivo(QStringLiteral("h.FSR"), {}), false).Risultato,
              EsitoControlloFile::Esito::Vuoto);
    EXPECT_EQ(ControlloFileSRecord(folder.file(QStringLiteral("none.FSR")), false).Risultato,
              EsitoControlloFile::Esito::Illeggibile);
}

// A data line that programs a byte an earlier line programs refuses the file
// at that line; lines that only touch, and the variator's own memory (S1),
// do not.
TEST_F(SRecordTest, ALineOverAnEarlierLinesBytesIsRefused) {
    // The count covers the address, the data and the checksum: 2 + 1 = 3 bytes more than the data
    // for S1, 4 + 1 = 5 for S3. For example 8000 with 0102 gives S1058000010277.
    auto s1 = [](const QString& indirizzo, const QString& dati) {
        const QString corpo = QStringLiteral("%1").arg(dati.size() / 2 + 3, 2, 16, QLatin1Char('0')).toUpper() + indirizzo + dati;
        return QStringLiteral("S1") + corpo + test::SommaSRecord(corpo);
    };
    auto s3 = [](const QString& indirizzo, const QString& dati) {
        const QString corpo = QStringLiteral("%1").arg(dati.size() / 2 + 5, 2, 16, QLatin1Char('0')).toUpper() + indirizzo + dati;
        return QStringLiteral("S3") + corpo + test::SommaSRecord(corpo);
    };
    const QString a = RigaS2(0x0E0100, QStringLiteral("0001020304050607"));  // 0xE0100-0xE0107
    struct Caso {
        const char* nome;
        QStringList righe;
        int riga;  // 0: valid
    } casi[] = {
        {"the same line again", {a, RigaS2(0x0E0200, "AA"), a}, 3},
        {"a copy with other bytes", {a, RigaS2(0x0E0100, "FFFFFFFFFFFFFFFF")}, 2},
        {"its last byte", {a, RigaS2(0x0E0107, "FF")}, 2},
        {"ending on its first byte", {a, RigaS2(0x0E00F0, QString(34, 'F'))}, 2},
        {"covering it", {RigaS2(0x0E0104, "FF"), RigaS2(0x0E00F8, QString(40, 'F'))}, 2},
        {"between two joined runs", {a, RigaS2(0x0E0110, "00"), RigaS2(0x0E0108, "0000000000000000"), RigaS2(0x0E010C, "00")}, 4},
        {"an S3 line over an S2 line", {a, s3("000E0106", "FF")}, 2},
        {"touching before and after", {a, RigaS2(0x0E0108, "FF"), RigaS2(0x0E00FF, "FF")}, 0},
        {"S1 at the same low address", {RigaS2(0x000100, "FF"), s1("0100", "FF")}, 0},
        {"two S1 lines over each other", {s1("8000", "0102"), s1("8001", "03")}, 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const EsitoControlloFile e = ControlloFileSRecord(scrivo(QStringLiteral("o.FSR"), c.righe), false);
        // One number carries both expectations: 0 stands for a valid file, whose Riga is also 0,
        // and any other value is the line where the overlap must be reported.
        EXPECT_EQ(e.Risultato, c.riga ? EsitoControlloFile::Esito::Sovrapposta : EsitoControlloFile::Esito::Valido);
        EXPECT_EQ(e.Riga, c.riga);
    }
    // Within the calibration window, as the programming page checks it.
    const EsitoControlloFile e =
        ControlloFileSRecord(scrivo(QStringLiteral("w.FSR"), {QStringLiteral("S0030000FC"), a, a, QStringLiteral("S804000000FB")}),
                             true, kAreaTaratura);
    EXPECT_EQ(e.Risultato, EsitoControlloFile::Esito::Sovrapposta);
    EXPECT_EQ(e.Riga, 3);
    // The lines the merge leaves out are not programmed: they overlap nothing.
    const QString alta = RigaS2(0x0FC000, QStringLiteral("00"));
    EXPECT_TRUE(ControlloFileSRecord(scrivo(QStringLiteral("x.FSR"), {a, alta, alta}), false, kAreaTaratura).Valido());
    // A variator software file: its S1 lines alike.
    folder.write(QStringLiteral("SOFTWARE/v.S19"),
                 Righe({CifreDi("V01AA001003"), s1("8000", "01020304"), s1("8002", "FF")}));
    const EsitoControlloFile v = ControlloFileVariatore(folder.file(QStringLiteral("SOFTWARE/v.S19")));
    EXPECT_EQ(v.Risultato, EsitoControlloFile::Esito::Sovrapposta);
    EXPECT_EQ(v.Riga, 3);
}

// After the 22 identification digits the rest of the first line is free, hence XYZ in the good
// case, and lowercase digits pass. A file without data lines counts as empty. The limit is again
// 126 bytes, so 252 digits pass and 254 do not; that longest case also ends in a bare line feed.
TEST_F(SRecordTest, HexChecks) {
    const QString id = CifreDi("Q73AA001002");
    struct Caso {
        const char* nome;
        QByteArray testo;
        EsitoControlloFile::Esito esito;
        int riga;
    } casi[] = {
        {"good", (id + "XYZ\r\n0102\r\nA0b1\r\n").toLatin1(), EsitoControlloFile::Esito::Valido, 0},
        {"empty", "", EsitoControlloFile::Esito::Vuoto, 0},
        {"identification only", (id + "\r\n").toLatin1(), EsitoControlloFile::Esito::Vuoto, 0},
        {"short identification", "5137\r\n0102\r\n", EsitoControlloFile::Esito::RigaErrata, 1},
        {"odd line", (id + "\r\n0102\r\n010\r\n").toLatin1(), EsitoControlloFile::Esito::RigaErrata, 3},
        {"non-hex", (id + "\r\n01G2\r\n").toLatin1(), EsitoControlloFile::Esito::RigaErrata, 2},
        {"empty line", (id + "\r\n0102\r\n\r\n0102\r\n").toLatin1(), EsitoControlloFile::Esito::RigaErrata, 3},
        {"too long", (id + "\r\n" + QString(254, 'A') + "\r\n").toLatin1(), EsitoControlloFile::Esito::RigaErrata, 2},
        {"longest", (id + "\r\n" + QString(252, 'A') + "\n").toLatin1(), EsitoControlloFile::Esito::Valido, 0},
    };
    for (const Caso& c : casi) {
        folder.write(QStringLiteral("SOFTWARE/h.S19"), c.testo);
        const EsitoControlloFile e = ControlloFileHex(folder.file(QStringLiteral("SOFTWARE/h.S19")));
        EXPECT_EQ(e.Risultato, c.esito) << c.nome;
        EXPECT_EQ(e.Riga, c.riga) << c.nome;
    }
}

}  // namespace
}  // namespace cadrix
