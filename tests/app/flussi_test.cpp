// The steps of the programming, erase, save and guided-start flows, one reply
// at a time: what each reply sends, the code it leaves, the time-out it sets
// and the waits it makes.
#include "BancoRisposte.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/ChiaveAccesso.h"
#include "link/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/CommandButton.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/Stato.h"
#include "pages/programming/TaraturaA.h"
#include "replies/GestoriServizio.h"
#include "replies/Stato.h"
#include "shell/Stato.h"
#include "platform/system/Clock.h"
#include "platform/system/VersionInfo.h"

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;
using E = std::vector<QString>;

// Each test puts a code in CodiceAtteso, hands a reply built from hex straight to its handler, and
// then reads the effects: the requests through Inviate(), the page events through Eventi(), and
// the state of TimeOutReq and the shared globals. Inviate() and Eventi() empty what they return,
// so a bare call before a step throws away what earlier steps left. Because handlers work on
// globals, a test must set every value it compares before the call, and TearDown puts back those
// that would reach the next test.
class Flussi : public BancoRisposte {
protected:
    void SetUp() override {
        // The pause, in seconds, before a follow-up request. It is the 0.15 that the tables below
        // expect; the second sweep's 0.02 does not follow it.
        ParametriCollegamento.MsgSuccessivi = 0.15f;
        BlocchiProgrammazione = kBlocchiProgrammazioneBase;
        FamigliaCentralina = QStringLiteral("S&R");
        // A known running time-out: a step that leaves the interval alone still shows 2000
        // afterwards.
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        // Starts false so that a handler releasing the scheduler can be seen.
        PossoInviare = false;
    }
    void TearDown() override {
        BlocchiProgrammazione = kBlocchiProgrammazioneBase;
        FamigliaCentralina.clear();
        PagineModificate.fill(false);
    }
    // Expected texts are looked up in the language table instead of being written out, so the
    // event checks hold for whichever language is loaded.
    static QString T(const char* chiave) { return LeggoTestoLingua("SEGNALAZIONI", chiave); }
};

// A reply and what the handler does with it under a code.
struct Passo {
    const char* nome;
    // CodiceAtteso before the reply. The same reply under another code gives another step: 7B99
    // erases under 163 but starts a sweep under 103.
    int16_t codice;
    const char* risposta;
    // Requests in upper-case hex; spaces are allowed for reading and removed before the
    // comparison. An empty list also means that TimeOutReq must end up stopped.
    V inviate;
    // CodiceAtteso after the step; -1 means that no reply is awaited.
    int16_t dopo;
    int32_t intervallo;  // TimeOutReq after the step (running)
    double attesa;       // seconds waited, at least
};

// Picks the handler from the reply's first byte, which is the request's service byte plus 0x40: 3B
// is answered by 7B, 27 by 67, 31 by 71 and 33 by 73.
void (*GestoreDi(uint8_t sid))(const Risposta&) {
    switch (sid) {
    case 0x7B:
        return &RicevoScritturaDati;
    case 0x67:
        return &RicevoAccessoSicurezza;
    case 0x71:
        return &RicevoAvvioRoutine;
    case 0x73:
        return &RicevoRisultatiRoutine;
    // Any other byte lands here; the tables use it for 51, the answer to the reset request 11.
    default:
        return &RicevoResetCentralina;
    }
}

TEST_F(Flussi, EachStepSendsTheNextWithItsCodeAndTimeOut) {
    // Both addresses go into requests as three bytes, high byte first: the loader's erase is 31 02
    // 0E0000 0FBFF0, and the download request puts a format byte between them, 34 0E0000 00
    // 0FBFF0.
    IndirizzoInizioProgrammazione = 0x0E0000;
    IndirizzoFineProgrammazione = 0x0FBFF0;
    const QByteArray seme = H("3C910E57");
    // The expected key comes from CalcoloChiave itself, so the seed rows check that it is sent
    // whole after 2702, not how it is calculated.
    const QByteArray chiave = CalcoloChiave(seme, LeggoCostantiChiave(QString(), false)).toHex().toUpper();
    // In the 3BB7 rows the block number goes low byte first, followed by the byte count and the
    // data: 80 0E 08 is block 0x0E80 = 3712 with eight bytes, and 3E 09 02 is block 0x093E = 2366
    // with two.
    const Passo passi[] = {
        {"seed of the erase", 1500, "67013C910E57", {"2702" + chiave}, 1501, 2000, 0.15},
        {"seed of the save page", 600, "67013C910E57", {"2702" + chiave}, 601, 2000, 0.15},
        {"access granted",
         1501,
         "6702",
         {"3B98" + CostruiscoIdentificazioneTester().toLatin1().toHex().toUpper()},
         1502,
         2000,
         0.15},
        {"access granted, loader",
         161,
         "6702",
         {"3B98" + CostruiscoIdentificazioneTester().toLatin1().toHex().toUpper()},
         162,
         2000,
         0.15},
        {"date written, erase page", 1503, "7B99", {"3BB7800E080000000000000000"}, 1504, 10000, 0.15},
        {"date written, programming", 103, "7B99", {"3BB7800E080000000000000000"}, 130, 10000, 0.15},
        {"date written, loader", 163, "7B99", {"31020E00000FBFF0"}, 164, 10000, 0.15},
        {"date written, guided start", 803, "7B99", {"3BB7800E080000000000000000"}, 845, 10000, 0.15},
        {"save page's first block", 600, "7BB7", {"2701"}, 600, 10000, 0.15},
        {"guided marker", 870, "7BB7", {"3BB76C090800000000FFFFFFFF"}, 835, 2000, 0.15},
        {"guided mode command", 870, "7BCE", {"3BB73E09020000"}, 870, 10000, 0.15},
        {"leaving the save page", 625, "7BCE", {"1101"}, 625, 2000, 0.15},
        {"check started", 121, "7101", {}, -1, 2000, 0.15},
        {"erase started", 1505, "710200", {"3302"}, 1506, 10000, 0.15},
        {"erase started, programming", 104, "710200", {"3302"}, 105, 10000, 0.15},
        {"erase done, programming", 105, "730200", {"34 0E0000 00 0FBFF0"}, 110, 5000, 0.15},
        {"erase done, erase page", 1506, "730200", {"1101"}, 1510, 2000, 0.15},
        {"check done, save page", 622, "730100", {"1101"}, 625, 2000, 0},
        {"check done without result byte", 122, "7301", {"1101"}, 125, 2000, 0},
        {"check done, guided start", 852, "730100", {"1101"}, 825, 2000, 0},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        CodiceAtteso = p.codice;
        // Set again for each row, since the row before may have left 5000 or 10000, or a stopped
        // timer.
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        Inviate();
        const QByteArray r = H(p.risposta);
        // The time is taken around the handler alone, so the wait it makes before sending is what
        // gets measured.
        const double s = Durata([&] { GestoreDi(uint8_t(r[0]))(Risposta(r)); });
        V attese;
        for (const QByteArray& i : p.inviate) attese.push_back(QByteArray(i).replace(" ", ""));
        EXPECT_EQ(Inviate(), attese);
        EXPECT_EQ(CodiceAtteso, p.dopo);
        EXPECT_EQ(m().TimeOutReq.Interval(), p.intervallo);
        // A request sent must leave its time-out running. The row "check started" sends nothing
        // and must leave it stopped.
        EXPECT_EQ(m().TimeOutReq.Enabled(), !p.inviate.empty());
        // The wait may fall 1.5 ms short for timer rounding and run at most 100 ms over: 0.15 s
        // passes from 0.1485 up to 0.25. For rows with no wait, the upper limit is the one that
        // matters.
        EXPECT_GE(s, p.attesa - 0.0015);
        EXPECT_LT(s, p.attesa + 0.1);
    }
}

// The same reply 730200 that under 105 gives format byte 00 and code 110 gives, under 165, format
// byte 05 and code 170.
TEST_F(Flussi, TheLoaderDownloadHasItsOwnFormatByte) {
    IndirizzoInizioProgrammazione = 0x0E4000;
    IndirizzoFineProgrammazione = 0x0E8000;
    CodiceAtteso = 165;
    RicevoRisultatiRoutine(Risposta(H("730200")));
    EXPECT_EQ(Inviate(), V{"340E4000050E8000"});
    EXPECT_EQ(CodiceAtteso, 170);
    EXPECT_EQ(m().TimeOutReq.Interval(), 5000);
}

TEST_F(Flussi, TheCheckStartQueuesItsResultRequestForTheNextTick) {
    // Starts at 100 ms so that the 1000 found at the end can only have been set by the handler.
    m().InvioMessaggio.SetInterval(100);
    m().InvioMessaggio.SetEnabled(true);
    // Not zero beforehand, so the check for 0 proves that the repetition count was reset.
    ContatoreRipetizioni = 4;
    CodiceAtteso = 121;
    RicevoAvvioRoutine(Risposta(H("7101")));
    EXPECT_TRUE(Inviate().empty());
    // Nothing is awaited yet: the code 122 waits inside RichiestaSingola together with its message
    // and time-out, and PossoInviare lets the scheduler take it.
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(m().TimeOutReq.Enabled());
    EXPECT_EQ(ContatoreRipetizioni, 0);
    EXPECT_EQ(RichiestaSingola.Messaggio, H("3301"));
    // The code under which the check's result is handled: in the first table 7301 under 122 leads
    // to the reset request.
    EXPECT_EQ(RichiestaSingola.Codice, 122);
    EXPECT_EQ(RichiestaSingola.TimeOut, 4000);
    EXPECT_EQ(m().InvioMessaggio.Interval(), 1000);
    EXPECT_TRUE(m().InvioMessaggio.Enabled());
}

// Sweeps of block writes: each acknowledgement sends the next block until the
// last one, then the flow's next step.
TEST_F(Flussi, BlockSweepsWriteEveryEighthBlockUpToTheLast) {
    struct Caso {
        const char* nome;
        // Entries 1 and 2 are the first and last block of the second sweep, entries 3 and 4 those
        // of the first sweep. This test does not read 0 and 5.
        std::array<double, 6> blocchi;
        int16_t primo;  // code of the first write's acknowledgement
        // The range divided by eight, rounded up: 2368-2391 is 24 blocks and 3 writes, 3712-3807
        // is 96 and 12, and 552-1272 is 721 and 91, the last write starting at 552 + 8 * 90 =
        // 1272.
        int scritture;
        const char* maschera;  // mask of every write ("" first sweep: n bytes FF)
        QByteArray fine;       // the request after the sweep
        int16_t codiceFine;
        double pausa;  // wait per write
    } casi[] = {
        {"first sweep 2368-2391", {2412, 3712, 3807, 2368, 2391, 2366}, 1535, 3, "", "2701", 1500, 0.15},
        {"second sweep 3712-3807",
         {2412, 3712, 3807, 2368, 2391, 2366},
         1503,
         12,
         "0000000000000000",
         "31020E00000FBFF0",
         1505,
         0.02},
        {"second sweep 552-1272",
         {551, 552, 1272, 513, 532, 512},
         103,
         91,
         "FFFFFFFFFFFFFFFF",
         "31020E10000E1FFF",
         104,
         0.02},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        BlocchiProgrammazione = c.blocchi;
        // These show which erase uses the addresses: the row ending in 104 sends 0E1000-0E1FFF,
        // while the one ending in 1505 sends 0E0000-0FBFF0 regardless of them.
        IndirizzoInizioProgrammazione = 0x0E1000;
        IndirizzoFineProgrammazione = 0x0E1FFF;
        CodiceAtteso = c.primo;
        Inviate();
        // The first sweep is set off by a block acknowledgement under 1535, the second by the
        // acknowledgement of the date, 7B99.
        const bool primo = c.primo == 1535;
        RicevoScritturaDati(Risposta(H(primo ? "7BB7" : "7B99")));
        double pausaMassima = 0;
        // The write must be read before it is acknowledged, because the acknowledgement already
        // sends the next one.
        for (int i = 0; i < c.scritture; ++i) {
            const V v = Inviate();
            // Stops the test here when nothing was sent, as v[0] is read below.
            ASSERT_EQ(v.size(), 1u) << i;
            const double blocco = c.blocchi[primo ? 3 : 1] + 8 * i;
            // The first sweep shortens a write that would pass its last block; the second does
            // not. Here the last write of the first sweep starts at 2384 and still has 2391 - 2384
            // + 1 = 8 bytes. In the second, the write at 1272 keeps eight bytes although 1272 is
            // the last block.
            const int n = primo ? std::min(8, int(c.blocchi[4] - blocco + 1)) : 8;
            // Builds the block number low byte first: 2368 is 0x0940, so the first write is 3BB7
            // 40 09 08 and eight FF bytes. The second sweep's mask follows the block table, not
            // the code: 103 writes zeros from 3712 in the first table and FF from 552 here.
            const QByteArray atteso = QByteArray("3BB7") + QByteArray(1, char(int(blocco) & 0xFF)).toHex().toUpper() +
                                      QByteArray(1, char(int(blocco) >> 8)).toHex().toUpper() +
                                      QByteArray(1, char(n)).toHex().toUpper() +
                                      (primo ? QByteArray(2 * n, 'F') : QByteArray(c.maschera));
            EXPECT_EQ(v[0], atteso) << i;
            const double s = Durata([&] { RicevoScritturaDati(Risposta(H("7BB7"))); });
            // The longest pause is kept and checked once after the loop, so that one slow write
            // gives one failure.
            pausaMassima = std::max(pausaMassima, s);
            EXPECT_GE(s, c.pausa - 0.0015) << i;
        }
        EXPECT_LT(pausaMassima, c.pausa + 0.05);
        // The acknowledgement of the last write, given in the loop's final turn, has already sent
        // this request.
        EXPECT_EQ(Inviate(), V{c.fine});
        EXPECT_EQ(CodiceAtteso, c.codiceFine);
        EXPECT_EQ(m().TimeOutReq.Interval(), 10000);
    }
}

TEST_F(Flussi, SavePageGoesToTheSecondSweepOnlyWithErrorsCleared) {
    IndirizzoInizioProgrammazione = 0x0E0000;
    IndirizzoFineProgrammazione = 0x0E3FF0;
    // The cast is unchecked, so the window name and the class must be changed together.
    auto& pagina = static_cast<SalvaCDX&>(AproPagina(kFinestraSalvaCDX));
    for (bool cancella : {false, true}) {
        SCOPED_TRACE(cancella);
        pagina.CancellaErrori.SetValue(cancella ? 1 : 0);
        // The acknowledgement of the date on the save page. With the box set the flow passes
        // through 660, the sweep, before reaching 604; without it, it goes straight to 604.
        CodiceAtteso = 603;
        Inviate();
        Eventi();
        RicevoScritturaDati(Risposta(H("7B99")));
        if (cancella) {
            EXPECT_EQ(Inviate(), V{"3BB7800E080000000000000000"});
            EXPECT_EQ(CodiceAtteso, 660);
            // The comparison is by order too: the text must appear before the second line is
            // emptied.
            EXPECT_EQ(Eventi(), (E{"SalvaCDX_Segnalazione1:" + T("SEGNALAZIONE_66"), "SalvaCDX_Segnalazione:"}));
        } else {
            EXPECT_EQ(Inviate(), V{"31020E00000E3FF0"});
            EXPECT_EQ(CodiceAtteso, 604);
            EXPECT_EQ(Eventi(), (E{"SalvaCDX_Segnalazione1:" + T("SEGNALAZIONE_23")}));
        }
        EXPECT_EQ(m().TimeOutReq.Interval(), 10000);
    }
}

// The end of the erase page's second sweep erases the whole region whatever
// the addresses hold, and says so on the page.
TEST_F(Flussi, EndOfTheSecondSweepByFlow) {
    struct Caso {
        int16_t codice;
        // The erase code each sweep joins. For the programming page the whole path is 103, 130,
        // 104, 105 and 110.
        int16_t dopo;
        QByteArray richiesta;
        QString evento;
    } casi[] = {
        {130, 104, "31020E12340E5678", "TaraturaA_Segnalazione1:" + T("SEGNALAZIONE_23")},
        {660, 604, "31020E12340E5678", "SalvaCDX_Segnalazione1:" + T("SEGNALAZIONE_23")},
        {845, 804, "31020E12340E5678", "InizioTunnel_Segnalazione:" + T("SEGNALAZIONE_23")},
        {1504, 1505, "31020E00000FBFF0", "CancECU_Segnalazione:" + T("SEGNALAZIONE_69")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        // Addresses unlike the whole region, so the request shows whether the flow used them: the
        // first three rows do, 1504 does not.
        IndirizzoInizioProgrammazione = 0x0E1234;
        IndirizzoFineProgrammazione = 0x0E5678;
        BloccoCorrente = BlocchiProgrammazione[2];  // the last write of the sweep
        CodiceAtteso = c.codice;
        Inviate();
        Eventi();
        RicevoScritturaDati(Risposta(H("7BB7")));
        EXPECT_EQ(Inviate(), V{c.richiesta});
        EXPECT_EQ(CodiceAtteso, c.dopo);
        EXPECT_EQ(Eventi(), E{c.evento});
        // The erase page's fixed region goes into the request alone; the shared address keeps its
        // value.
        EXPECT_EQ(IndirizzoInizioProgrammazione, 0x0E1234);
    }
}

// The programming date is never earlier than the ECU's own.
TEST_F(Flussi, ProgrammingDateFromTodayAndTheEcusDate) {
    // Today is fixed at 1 February 2025, which makes the expected bytes constant: year 07E9, month
    // 02, day 01.
    clock::SetFakeDate(QDate(2025, 2, 1));
    struct Caso {
        // The date read from the ECU, entry 0 of DataProgrammazione. A later one than today is
        // written back as it is: 15/03/2031 gives 07EF 03 0F.
        const char* letta;
        const char* richiesta;
        // Entry 0 after the step. Blanks are replaced by today's date, while an invalid date such
        // as 31/13/2020 stays as read even though today's is written.
        const char* lettaDopo;
        const char* scritta;
    } casi[] = {
        {"15/03/2031", "3B9907EF030F", "15/03/2031", "15/03/2031"},
        {"          ", "3B9907E90201", "01/02/2025", "01/02/2025"},
        {"31/13/2020", "3B9907E90201", "31/13/2020", "01/02/2025"},
        {"01/02/2025", "3B9907E90201", "01/02/2025", "01/02/2025"},
        {"02/02/2025", "3B9907E90202", "02/02/2025", "02/02/2025"},
        {"31/01/2025", "3B9907E90201", "31/01/2025", "01/02/2025"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.letta);
        // Entry 1 starts blank, so the date found there afterwards was put there by the step.
        IdentificazioneCentralina.DataProgrammazione = {QLatin1String(c.letta), QString(10, ' ')};
        CodiceAtteso = 102;
        Inviate();
        RicevoScritturaDati(Risposta(H("7B98")));
        EXPECT_EQ(Inviate(), V{c.richiesta});
        EXPECT_EQ(CodiceAtteso, 103);
        EXPECT_EQ(IdentificazioneCentralina.DataProgrammazione[0], QLatin1String(c.lettaDopo));
        EXPECT_EQ(IdentificazioneCentralina.DataProgrammazione[1], QLatin1String(c.scritta));
    }
}

// The comparison goes by year, month and day, not by text: 01/03/2025 is later than 28/02/2025
// although its text sorts first. Since an invalid second date gives true, no unreadable date can
// count as the later one.
TEST(ConfrontoDate, LaterOrEqualOrAnInvalidSecondDateIsTrue) {
    struct Caso {
        const char* a;
        const char* b;
        bool atteso;
    } casi[] = {
        {"01/02/2025", "15/03/2031", false}, {"15/03/2031", "01/02/2025", true}, {"01/02/2025", "01/02/2025", true},
        {"01/02/2025", "02/02/2025", false}, {"01/03/2025", "28/02/2025", true}, {"01/02/2025", "31/13/2020", true},
        {"01/02/2025", "00/01/2030", true},  {"01/02/2025", "32/01/2030", true}, {"01/02/2025", "xx/yy/zzzz", true},
        {"01/02/2025", "05/06/abcd", true},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ConfrontoDate(QLatin1String(c.a), QLatin1String(c.b)), c.atteso) << c.a << " " << c.b;
}

TEST(IdentificazioneTester, EditionCodesAndVersionInTenCharacters) {
    struct Caso {
        const char* nome;
        FlagsEdizione flag;
        int major, minor;
        const char* atteso;
    };
    FlagsEdizione nessuna, qy, tlva, dovDiag, rvk;
    qy.EdizioneQY = true;
    tlva.EdizioneTLVA = true;
    dovDiag.EdizioneDovrani = true;
    dovDiag.EdizioneDiag = true;
    rvk.EdizioneRVK = true;
    const Caso casi[] = {
        {"no flags", nessuna, 1, 5, "KPZSTD1.05"},
        {"QY", qy, 2, 7, "QY STD2.07"},
        {"QY", qy, 1, 0, "QY STD1.00"},
        {"TLVA, cut to ten", tlva, 12, 34, "KPZTLVa12."},
        {"Dovrani and Diag", dovDiag, 3, 10, "DOVDI23.10"},
        {"RVK", rvk, 1, 2, "RVKRVK1.02"},
        {"short text padded", nessuna, 1, 5, "KPZSTD1.05"},
    };
    // This test has no fixture to restore the edition flags, so they are kept here and put back at
    // the end.
    const FlagsEdizione prima = FlagEdizione;
    for (const Caso& c : casi) {
        FlagEdizione = c.flag;
        // Starts from the built-in version so that just the two numbers under test change.
        system::VersionInfo v = system::BuiltInVersion();
        v.Major = c.major;
        v.Minor = c.minor;
        system::SetVersionForTest(v);
        EXPECT_EQ(CostruiscoIdentificazioneTester(), QLatin1String(c.atteso)) << c.nome;
    }
    FlagEdizione = prima;
    // Without this the last row's version would stay in force for the tests that follow.
    system::ResetVersion();
}

TEST_F(Flussi, KeyByFamilyVariant) {
    const QByteArray seme = H("A1B2C3D4");
    for (const char* famiglia : {"Q31MY07", "VLA", "TDX"}) {
        SCOPED_TRACE(famiglia);
        FamigliaCentralina = QLatin1String(famiglia);
        const bool my07 = FamigliaCentralina == QLatin1String("Q31MY07");
        // The flag is true for Q31MY07 alone; VLA and TDX share the other constants.
        const QByteArray chiave = CalcoloChiave(seme, LeggoCostantiChiave(QString(), my07));
        // The key must have four bytes before it is compared inside the request.
        ASSERT_EQ(chiave.size(), 4);
        CodiceAtteso = 800;
        Inviate();
        RicevoAccessoSicurezza(Risposta(H("6701") + seme));
        EXPECT_EQ(Inviate(), V{"2702" + chiave.toHex().toUpper()});
        EXPECT_EQ(CodiceAtteso, 801);
    }
    // The two variants differ.
    EXPECT_NE(CalcoloChiave(seme, LeggoCostantiChiave(QString(), true)),
              CalcoloChiave(seme, LeggoCostantiChiave(QString(), false)));
}

// The count goes back to zero when a seed is accepted, not whenever a 6701 reply arrives: under
// 101 it stays at 2, under 1500 it becomes 0.
TEST_F(Flussi, DeliveredSeedStartsTheReAskCountAgain) {
    RichiesteSemeRipetute = 2;
    CodiceAtteso = 101;  // a seed for a code not listed: ignored, the count kept
    RicevoAccessoSicurezza(Risposta(H("67013C910E57")));
    EXPECT_EQ(RichiesteSemeRipetute, 2);
    EXPECT_TRUE(Inviate().empty());
    CodiceAtteso = 1500;
    RicevoAccessoSicurezza(Risposta(H("67013C910E57")));
    EXPECT_EQ(RichiesteSemeRipetute, 0);
}

// Bloc Diag: the granted access sends the next entry of the write sequence,
// or releases the scheduler when none is left.
TEST_F(Flussi, BlocDiagGrantedAccessGoesOnWithTheSequence) {
    SequenzaBlocDiag("180000FF00");
    for (int i = 0; i < 3; ++i) SequenzaScrittura.TimeOut[size_t(i)] = 2000;
    // Places the sequence so that one entry is still to be sent after the access, the request
    // 14FF00 awaited under 704.
    SequenzaScrittura.Indice = 1;
    CodiceAtteso = 900;
    RicevoAccessoSicurezza(Risposta(H("67013C910E57")));
    EXPECT_EQ(CodiceAtteso, 901);
    // Throws away the key request that the seed has just sent, leaving the entry sent by the
    // granted access to be checked alone.
    Inviate();
    RicevoAccessoSicurezza(Risposta(H("6702")));
    EXPECT_EQ(Inviate(), V{"14FF00"});
    EXPECT_EQ(CodiceAtteso, 704);
    // Put back by hand because sending the entry moved the code to 704. The same reply now finds
    // the sequence finished, sets Indice to -1 and frees the scheduler.
    CodiceAtteso = 901;
    RicevoAccessoSicurezza(Risposta(H("6702")));
    EXPECT_TRUE(Inviate().empty());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    EXPECT_TRUE(PossoInviare);
    // TearDown in this class does not clear the sequence, so it is emptied here.
    SequenzaScrittura = {};
}

// Replies that do not fit the code awaited, or a routine status other than
// 0x00, change nothing: no request, the code and the running time-out kept.
TEST_F(Flussi, RepliesThatDoNotFitChangeNothing) {
    // The rows mix replies for another step (900 with 6702, a grant before any seed), statuses
    // other than 00 (710201, 730201), a missing status byte (7102, 7302) and a reply when none is
    // awaited (-1).
    struct Caso {
        int16_t codice;
        const char* risposta;
    } casi[] = {
        {104, "7B98"},         {700, "7BCE"},   {126, "5101"},    {125, "5102"},   {900, "6702"},
        {101, "67013C910E57"}, {104, "710201"}, {104, "7102"},    {1505, "7103"},  {700, "730100"},
        {105, "730201"},       {105, "7302"},   {1506, "730100"}, {122, "730200"}, {135, "7B99"},
        {1600, "7BB8"},        {-1, "7BB7"},    {100, "7B90"},    {100, "7BDD"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.codice << " " << c.risposta);
        CodiceAtteso = c.codice;
        PossoInviare = false;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        // A marker value: a handler that started or advanced a sweep would change it.
        BloccoCorrente = 77;
        Inviate();
        const QByteArray r = H(c.risposta);
        GestoreDi(uint8_t(r[0]))(Risposta(r));
        EXPECT_TRUE(Inviate().empty());
        EXPECT_EQ(CodiceAtteso, c.codice);
        EXPECT_FALSE(PossoInviare);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        // The interval tells an ignored reply from a trapped one, which would leave 200.
        EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
        EXPECT_EQ(BloccoCorrente, 77);
        EXPECT_TRUE(Eventi().empty());
    }
}

// A reply too short for what its row reads takes the trap: the code back,
// TimeOutReq restarted at 200 ms, nothing sent; the write handler also closes
// the programming file.
TEST_F(Flussi, ShortRepliesTakeTheTrap) {
    struct Caso {
        int16_t codice;
        const char* risposta;
        // Whether the event of the closed programming file is expected. The rows here do not go
        // through the write handler; its case follows the loop.
        bool file;
    } casi[] = {
        {1500, "67013C910E", false}, {800, "6701", false}, {100, "67", false},
        {1510, "51", false},         {121, "71", false},   {122, "73", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta);
        CodiceAtteso = c.codice;
        // Well above 200, so the interval checked below must come from the trap.
        m().TimeOutReq.SetInterval(10000);
        m().TimeOutReq.SetEnabled(true);
        const QByteArray r = H(c.risposta);
        GestoreDi(uint8_t(r[0]))(Risposta(r));
        EXPECT_TRUE(Inviate().empty());
        EXPECT_EQ(CodiceAtteso, c.codice);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(m().TimeOutReq.Interval(), 200);
        EXPECT_EQ(Eventi(), c.file ? E{"FlussoInterrotto"} : E{});
    }
    // A first sweep whose last block comes before its first cannot be written.
    BlocchiProgrammazione[4] = BlocchiProgrammazione[3] - 2;
    CodiceAtteso = 1535;
    // With the last block two before the first, the length last - first + 1 comes to -1, so there
    // is no block to write and the trap is taken.
    RicevoScritturaDati(Risposta(H("7BB7")));
    EXPECT_TRUE(Inviate().empty());
    EXPECT_EQ(CodiceAtteso, 1535);
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    EXPECT_EQ(Eventi(), E{"FlussoInterrotto"});
}

// A check result other than 0x00 runs none of the success: no reset, no
// texts, the change flags kept; the refusal goes to its service.
TEST_F(Flussi, RefusedCheckShowsNoSuccess) {
    // The codes under which a check result is awaited, one for each flow that ends with a check.
    for (int16_t codice : {122, 152, 182, 622, 822, 852}) {
        SCOPED_TRACE(codice);
        PagineModificate.fill(true);
        CodiceAtteso = codice;
        m().TimeOutReq.SetInterval(4000);
        m().TimeOutReq.SetEnabled(true);
        RicevoRisultatiRoutine(Risposta(H("730105")));
        EXPECT_TRUE(Inviate().empty());
        // The single event carries the code, which tells the receiver which flow was refused.
        EXPECT_EQ(Eventi(), E{"ControlloRifiutato:" + QString::number(codice)});
        EXPECT_EQ(CodiceAtteso, codice);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_TRUE(PagineModificate[0]);
    }
}

TEST_F(Flussi, CheckDoneEndsEachFlowItsWay) {
    // Leftover content that a successful check must clear: the last line of the test expects to
    // read nothing from it.
    folder.write("CDXDIAGNOSI.TMP", "000001\r\n");
    struct Caso {
        int16_t codice;
        V inviate;
        int16_t dopo;
        double attesa;
        E eventi;
    };
    // 182 ends its flow here: nothing is sent, the code becomes -1 and the page is enabled again
    // after five seconds. The others send the reset 1101 and go on when its reply comes; 152 joins
    // the programming flow at 125.
    const Caso casi[] = {
        {182,
         {},
         -1,
         5.0,
         {"TaraturaA_BarraPercentuale:0", "TaraturaA_Segnalazione1:", "Abilito:TaraturaA:1",
          "TaraturaA_SegnalazioneCar:" + T("SEGNALAZIONE_70"), "TaraturaA_Segnalazione1:" + T("SEGNALAZIONE_70")}},
        {622, {"1101"}, 625, 0, {"SalvaCDX_BarraPercentuale:0", "SalvaCDX_Segnalazione1:" + T("SEGNALAZIONE_76")}},
        {822,
         {"1101"},
         825,
         0,
         {"InizioTunnel_Segnalazione:" + LeggoTestoLingua(kFinestraInizioTunnel, "SEGNALAZIONE.14"),
          "InizioTunnel_Segnalazione1:", "InizioTunnel_NascondoBarraLettura"}},
        {152,
         {"1101"},
         125,
         0,
         {"TaraturaA_BarraPercentuale:0", "Abilito:TaraturaA:0", "TaraturaA_Segnalazione1:" + T("SEGNALAZIONE_76")}},
    };
    // The loader update's end on the programming page itself: ProgrammaC
    // off, the focus on AnnullaCar.
    auto& taratura = static_cast<TaraturaA&>(AproPagina(kFinestraTaraturaA));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        // The page and the flags are set up again for each row, because the 182 row, which runs
        // first, hides ProgrammaC and moves the focus.
        PagineModificate.fill(true);
        taratura.SetEnabled(true);
        taratura.BoxProg[1].SetVisible(true);
        taratura.BoxProg[1].SetEnabled(true);
        for (forms::CommandButton* b : {&taratura.ProgrammaC, &taratura.AnnullaCar, &taratura.Esci}) {
            b->SetEnabled(true);
            b->SetVisible(true);
        }
        // The focus starts elsewhere, so finding it on AnnullaCar shows that the handler moved it.
        taratura.Esci.SetFocus();
        CodiceAtteso = c.codice;
        PossoInviare = false;
        const double s = Durata([&] { RicevoRisultatiRoutine(Risposta(H("730100"))); });
        EXPECT_EQ(taratura.ProgrammaC.Visible(), c.codice != 182);
        EXPECT_EQ(taratura.ProgrammaC.Enabled(), c.codice != 182);
        EXPECT_EQ(taratura.AnnullaCar.HasFocus(), c.codice == 182);
        EXPECT_EQ(Inviate(), c.inviate);
        EXPECT_EQ(CodiceAtteso, c.dopo);
        EXPECT_GE(s, c.attesa - 0.0015);
        EXPECT_LT(s, c.attesa + 0.1);
        EXPECT_EQ(Eventi(), c.eventi);
        // Of these flows, 822 alone leaves the change flags set.
        EXPECT_EQ(PagineModificate[12], c.codice == 822);
        // The flows that sent a reset must keep the scheduler held until the ECU answers; 182
        // awaits nothing more and releases it.
        EXPECT_EQ(PossoInviare, c.codice == 182);
    }
    EXPECT_FALSE(folder.read("CDXDIAGNOSI.TMP").size() > 0);
}

// The ECU reset: a wait, the code the flow goes on with, the link down and
// the scheduler at 50 ms.
TEST_F(Flussi, ResetWaitsThenLinksAgainUnderTheFlowsCode) {
    struct Caso {
        int16_t codice;
        // The code after the reset. 100, 800, 1500 and 9999 keep theirs, while the codes that
        // close a flow move on by one, such as 125 to 126.
        int16_t dopo;
        // The wait depends on the flow: 2 s for 125, 5 s for 1500 and 1510, and 3 s for the
        // others.
        double attesa;
        E eventi;
    };
    const Caso casi[] = {
        {100, 100, 3, {}},
        {800, 800, 3, {}},
        {1500, 1500, 5, {}},
        {9999, 9999, 3, {}},
        {125, 126, 2, {"TaraturaA_BarraPercentuale:0", "Abilito:TaraturaA:1"}},
        {625, 626, 3, {}},
        {825, 826, 3, {}},
        {890, 891, 3, {}},
        {1510, 1511, 5, {}},
    };
    // The pages' own steps: the focus on TaraturaA's Esci (125), SalvaCDX's
    // Esci enabled (625).
    auto& taratura = static_cast<TaraturaA&>(AproPagina(kFinestraTaraturaA));
    auto& salva = static_cast<SalvaCDX&>(AproPagina(kFinestraSalvaCDX));
    // Any value but 99 will do here: with 99 the reply under 625 ends the program instead of
    // linking again.
    salva.LabMenu.SetCaption(QStringLiteral("90"));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        PagineModificate.fill(true);
        taratura.SetEnabled(true);
        taratura.Esci.SetEnabled(true);
        taratura.Esci.SetVisible(true);
        taratura.BoxProg[0].SetEnabled(true);
        taratura.BoxProg[0].SetVisible(true);
        salva.Esci.SetEnabled(false);
        CodiceAtteso = c.codice;
        // The link is up, the scheduler stopped and sending held beforehand, the opposite of what
        // the checks below expect, so each change is the handler's doing.
        CollegamentoAttivo = true;
        PossoInviare = false;
        m().InvioMessaggio.SetInterval(100);
        m().InvioMessaggio.SetEnabled(false);
        const double s = Durata([&] { RicevoResetCentralina(Risposta(H("5101"))); });
        EXPECT_TRUE(Inviate().empty());
        EXPECT_EQ(CodiceAtteso, c.dopo);
        EXPECT_GE(s, c.attesa - 0.0015);
        EXPECT_LT(s, c.attesa + 0.1);
        EXPECT_FALSE(CollegamentoAttivo);
        EXPECT_TRUE(PossoInviare);
        EXPECT_TRUE(m().InvioMessaggio.Enabled());
        EXPECT_EQ(m().InvioMessaggio.Interval(), 50);
        EXPECT_FALSE(m().TimeOutReq.Enabled());
        EXPECT_EQ(Eventi(), c.eventi);
        // Just the programming flow's reset, 125, clears the change flags; the other codes leave
        // them set.
        EXPECT_EQ(PagineModificate[3], c.codice != 125);
        if (c.codice == 125) {
            EXPECT_TRUE(taratura.Esci.HasFocus());
        }
        // Esci was disabled before the reply, and the save page's own code is the one that enables
        // it.
        EXPECT_EQ(salva.Esci.Enabled(), c.codice == 625);
    }
    // No row: 168, the codes of other flows, 126.
    for (int16_t codice : {126, 135, 168, 185, 925, 1020, 1100}) {
        CodiceAtteso = codice;
        CollegamentoAttivo = true;
        RicevoResetCentralina(Risposta(H("5101")));
        EXPECT_EQ(CodiceAtteso, codice);
        // The link stays up, so a repeated 5101 under 126, the code that the reset of 125 leaves,
        // does not start a second wait.
        EXPECT_TRUE(CollegamentoAttivo) << codice;
    }
}

TEST_F(Flussi, ResetOnLeavingTheProgramEndsItAtOnce) {
    // The caption 99 marks that the save was asked for on leaving the program.
    static_cast<SalvaCDX&>(AproPagina(kFinestraSalvaCDX)).LabMenu.SetCaption(QStringLiteral("99"));
    CodiceAtteso = 625;
    CollegamentoAttivo = true;
    const double s = Durata([&] { RicevoResetCentralina(Risposta(H("5101"))); });
    // The three-second wait of the ordinary 625 reset must not happen here.
    EXPECT_LT(s, 0.1);
    EXPECT_EQ(Eventi(), E{"FineProgramma"});
    EXPECT_TRUE(Inviate().empty());
    // The handler stops before the relinking steps: the link flag and the code stay as they were.
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_EQ(CodiceAtteso, 625);
}

}  // namespace
}  // namespace cadrix::test
