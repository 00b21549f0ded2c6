// The security-access key: two family variants, constants from the settings
// file, checked by the test ECU with the same computation.
#include <gtest/gtest.h>

#include "base/Ini.h"
#include "ecusim/Bench.h"
#include "ecusim/Identificazioni.h"
#include "link/ChiaveAccesso.h"
#include "support/base/ProgramFolder.h"

namespace cadrix {
namespace {

using test::H;

// The key is computed only from a seed of exactly this length, four bytes; a three-byte one below
// yields nothing.
const QByteArray kSeme = H("3c910e57");

TEST(IdentChiave, ConstantsFromTheSettingOrTheDefault) {
    // Outer blanks are dropped and either case is accepted. The eight hex digits split into two
    // constants of four digits each.
    const CostantiChiave letto = LeggoCostantiChiave(QStringLiteral(" 0123abCD "), false);
    EXPECT_EQ(letto.Prima, 0x0123);
    EXPECT_EQ(letto.Seconda, 0xABCD);
    const CostantiChiave base = LeggoCostantiChiave(QLatin1String(kCostantiPredefinite), false);
    // Several of these have eight characters, so length alone does not decide: a prefix, a sign or
    // a G also rejects the text. Both constants then fall back together, never one alone.
    for (const char* cattivo : {"", "0123ABC", "0123ABCDE", "0x123ABC", "0123ABCG", "-123ABCD"}) {
        SCOPED_TRACE(cattivo);
        const CostantiChiave c = LeggoCostantiChiave(QLatin1String(cattivo), false);
        EXPECT_EQ(c.Prima, base.Prima);
        EXPECT_EQ(c.Seconda, base.Seconda);
    }
    // The second argument selects the other variant, which has its own default.
    EXPECT_NE(LeggoCostantiChiave(QString(), true).Prima, base.Prima);
}

TEST(IdentChiave, VariantsAndSettingsChangeTheKey) {
    test::ProgramFolder folder;
    const QByteArray generale = CalcoloChiaveAccesso(kSeme, QStringLiteral("S&R"));
    const QByteArray my07 = CalcoloChiaveAccesso(kSeme, QStringLiteral("Q31MY07"));
    ASSERT_EQ(generale.size(), 4);
    ASSERT_EQ(my07.size(), 4);
    EXPECT_NE(generale, my07);
    // TDX shares the general variant with S&R; of the families tried here only Q31MY07 has a
    // different key.
    EXPECT_EQ(CalcoloChiaveAccesso(kSeme, QStringLiteral("TDX")), generale);
    EXPECT_NE(CalcoloChiaveAccesso(H("3c910e58"), QStringLiteral("S&R")), generale);
    EXPECT_TRUE(CalcoloChiaveAccesso(H("3c910e"), QStringLiteral("S&R")).isEmpty());

    // The new constants apply to the general variant only. Both keys were computed before this
    // write, so the comparisons show what the setting changes.
    ScrivoIni(IniImpostazioni(), QLatin1String(kSezioneAccesso), QLatin1String(kChiaveCostanti),
              QStringLiteral("11112222"));
    EXPECT_NE(CalcoloChiaveAccesso(kSeme, QStringLiteral("S&R")), generale);
    EXPECT_EQ(CalcoloChiaveAccesso(kSeme, QStringLiteral("Q31MY07")), my07);
}

TEST(IdentChiave, TestEcuGrantsTheProgramsKey) {
    test::ProgramFolder folder;
    for (const char* famiglia : {"S&R", "Q31MY07"}) {
        SCOPED_TRACE(famiglia);
        ecusim::test::PairBench b;
        auto accesso = ecusim::InstallSecurityAccess(b.ecu, QLatin1String(famiglia));
        // The link must be up before the ECU is asked for a seed.
        ASSERT_TRUE(b.fastInit());
        const QByteArray seme = b.ask(H("2701"));
        ASSERT_EQ(seme.left(2), H("6701"));
        // The key of the other family serves as the wrong one: right in form, but computed with
        // the other variant.
        const QString altra = QLatin1String(famiglia) == QLatin1String("S&R") ? "Q31MY07" : "S&R";
        // The seed follows the two bytes 67 01 of the reply. A wrong key is answered with the
        // negative response 7F 27 35 and grants nothing.
        EXPECT_EQ(b.ask(H("2702") + CalcoloChiaveAccesso(seme.mid(2), altra)), H("7f2735"));
        EXPECT_FALSE(accesso->granted);
        // The right key is accepted for the same seed after the refusal, so the counters end at
        // one seed request and one wrong key.
        EXPECT_EQ(b.ask(H("2702") + CalcoloChiaveAccesso(seme.mid(2), QLatin1String(famiglia))), H("6702"));
        EXPECT_TRUE(accesso->granted);
        EXPECT_EQ(accesso->seedRequests, 1);
        EXPECT_EQ(accesso->wrongKeys, 1);
    }
}

}  // namespace
}  // namespace cadrix
