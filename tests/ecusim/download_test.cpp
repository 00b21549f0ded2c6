// The test ECU's download services on the in-process line.
#include "Bench.h"

#include "ecusim/Download.h"
#include "ecusim/Identificazioni.h"

#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

// An S-record line as TransferData carries it, from its text.
QByteArray Linea(const char* riga) {
    // The two type characters stay text and the remaining hex digits are packed into bytes:
    // "S0030000FC" goes out as 36 53 30 03 00 00 FC.
    const QByteArray t(riga);
    return QByteArray(1, char(0x36)) + t.left(2) + QByteArray::fromHex(t.mid(2));
}

// The text of an S2 line with its count and checksum.
QByteArray S2(uint32_t a, const QByteArray& datiHex) {
    // The count covers the data bytes plus three of address and one of checksum: "1234ABCD" is 8
    // digits, 4 bytes, so 08.
    QByteArray corpo = QByteArray::number(int(datiHex.size() / 2 + 4), 16).rightJustified(2, '0') +
                       QByteArray::number(a, 16).rightJustified(6, '0') + datiHex;
    // The checksum is the ones' complement of the low byte of the sum over count, address and
    // data. For "0102" at 0E0050: 06+0E+00+50+01+02 = 67, which gives 98.
    unsigned s = 0;
    for (char c : QByteArray::fromHex(corpo)) s += uint8_t(c);
    return "S2" + corpo.toUpper() + QByteArray::number(0xFF - (s & 0xFF), 16).rightJustified(2, '0').toUpper();
}

// Member order matters: the download service is installed with the access object made just before
// it. The constructor then wakes the ECU, so each test starts with the link up but access not yet
// granted.
struct DownloadBench : PairBench {
    std::shared_ptr<SecurityAccess> access = InstallSecurityAccess(ecu, QStringLiteral("S&R"));
    std::shared_ptr<Download> d = InstallDownload(ecu, access);
    DownloadBench() { EXPECT_TRUE(fastInit()); }
    void grant() {
        // The first two bytes of the reply are service and sub-function; the seed is what follows
        // them.
        const QByteArray seed = ask(H("2701")).mid(2);
        ASSERT_EQ(ask(H("2702") + CalcoloChiave(seed, access->constants)), H("6702"));
    }
    QByteArray line(const QByteArray& text) { return ask(Linea(text.constData())); }
};

TEST(EcuDownload, RefusedBeforeAccessThenWritesS2DataAtItsAddresses) {
    DownloadBench b;
    EXPECT_EQ(b.ask(H("340e000000 0e3ff0")), H("7f3433"));
    b.grant();
    EXPECT_EQ(b.ask(H("340e0000000e3ff0")), H("74ff"));
    EXPECT_EQ(b.line("S0030000FC"), H("76"));
    EXPECT_EQ(b.line(S2(0x0E0000, "1234ABCD")), H("76"));
    EXPECT_EQ(b.line(S2(0x0E0050, "0102")), H("76"));
    // Zero check words are accepted here although the data words XOR to B8FB; compare the nonzero
    // pair among the bad lines below.
    EXPECT_EQ(b.line("S80500000000FA"), H("76"));
    EXPECT_EQ(b.ask(H("37")), H("77"));
    EXPECT_EQ(b.ecu.memory().read(0xE0000, 4), H("1234abcd"));
    EXPECT_EQ(b.ecu.memory().read(0xE0050, 2), H("0102"));
    EXPECT_EQ(b.ask(H("3301")), H("730100"));
    // A sleep (the reset drops the session) keeps the memory.
    b.ecu.sleep();
    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ecu.memory().read(0xE0000, 4), H("1234abcd"));
    EXPECT_EQ(b.ask(H("36 53 32")), H("7f3624"));  // no download open
}

TEST(EcuDownload, ABadLineFailsTheNextCheckOnce) {
    const QByteArray good = S2(0x0E0000, "00010203");
    QByteArray sum = good;
    // Swaps the last digit for one that surely differs, whatever the right checksum is.
    sum[sum.size() - 1] = sum.back() == '0' ? '1' : '0';
    QByteArray count = good;
    count.replace(2, 2, "09");
    struct Case {
        const char* name;
        QByteArray line;
    } cases[] = {
        {"checksum", sum},
        {"count", count},
        {"type", "S70500000000FA"},
        {"outside the range", S2(0x0E4000, "0001")},
        {"check word", "S80512341234" "6E"},
    };
    // Each case gets its own bench. The bad line itself is still answered 76; the error shows in
    // badLine and in the first 3301, and that reading clears it.
    for (const Case& c : cases) {
        DownloadBench b;
        b.grant();
        ASSERT_EQ(b.ask(H("340e0000000e3ff0")), H("74ff"));
        EXPECT_EQ(b.line(c.line), H("76")) << c.name;
        EXPECT_TRUE(b.d->badLine) << c.name;
        EXPECT_EQ(b.ask(H("37")), H("77"));
        EXPECT_EQ(b.ask(H("3301")), H("730101")) << c.name;
        EXPECT_EQ(b.ask(H("3301")), H("730100")) << c.name;
    }
}

TEST(EcuDownload, CheckWordOfTheSoftwareWindow) {
    DownloadBench b;
    b.grant();
    ASSERT_EQ(b.ask(H("340e0000000e3ff0")), H("74ff"));
    b.line(S2(0x010000, "12345678"));
    b.line(S2(0x3FFF0, "0F0F"));
    // 1234 ^ 5678 = 444C, and ^ 0F0F = 4B43. The S8 line carries this word twice, so the whole
    // line is S8054B434B43DE.
    const uint16_t x = 0x1234 ^ 0x5678 ^ 0x0F0F;
    QByteArray body = "05" + QByteArray::number(x, 16).rightJustified(4, '0') + QByteArray::number(x, 16).rightJustified(4, '0');
    unsigned s = 0;
    for (char c : QByteArray::fromHex(body)) s += uint8_t(c);
    b.line("S8" + body.toUpper() + QByteArray::number(0xFF - (s & 0xFF), 16).rightJustified(2, '0').toUpper());
    EXPECT_FALSE(b.d->badLine) << b.d->fault.toStdString();
}

TEST(EcuDownload, SoftwareLinesAreKeptAndRefusalsAnswer7480) {
    DownloadBench b;
    b.grant();
    // A count of refusals: the first request uses it up and the same request then succeeds.
    b.d->refuse = 1;
    EXPECT_EQ(b.ask(H("340e4000050e8000")), H("7480"));
    EXPECT_EQ(b.ask(H("340e4000050e8000")), H("74ff"));
    EXPECT_EQ(b.ask(H("36 0102 0304")), H("76"));
    EXPECT_EQ(b.ask(H("36 05")), H("76"));
    EXPECT_EQ(b.ask(H("37")), H("77"));
    EXPECT_EQ(b.d->software, H("0102030405"));
    EXPECT_EQ(b.d->softwareLines, 2);
    EXPECT_EQ(b.d->requests.back().format, 0x05);
    EXPECT_EQ(b.d->requests.back().end, 0xE8000u);
}

TEST(EcuDownload, TheIdentificationFollowsTheCalibrationsSoftwareName) {
    DownloadBench b;
    b.grant();
    ASSERT_EQ(b.ask(H("340e0000000e3ff0")), H("74ff"));
    // Four bytes come before the name, so it lands at 0E0004. Offset 24 of the bare record is
    // position 27 of the 1a80 reply, which has two bytes in front.
    b.line(S2(0x0E0000, "00010000" + QByteArray("CSNRA013010").toHex().toUpper() + "00"));
    const QByteArray record = b.ecu.identification().record(0x80);
    EXPECT_EQ(record.mid(24, 11), QByteArray("CSNRA013010"));
}

}  // namespace
}  // namespace cadrix::ecusim::test
