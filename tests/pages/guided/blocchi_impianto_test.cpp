// The installation page's block replies: what each handler puts into the
// model, the next read, the end of the page's reads, and the replies that
// change nothing (foreign, short).
#include "support/app/BancoImpianto.h"

#include "calibration/BlocchiImpianto.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "pages/guided/Registrazione.h"

using namespace cadrix;
using test::H;

namespace {

using Gestore = bool (*)(const Risposta&);

// Hands block replies built from a sample installation straight to the handlers and checks what
// they leave in the global models. LetturaPagina first places the page at a position of its read
// sequence, then a handler decodes the reply and either sends the next read, ends the sequence or
// rejects the reply. The outcome shows in SequenzaLettura, CodiceAtteso, PossoInviare, the
// time-out timer and the requests sent. As the models are shared globals, the tests plant marker
// values before a call to tell an untouched field from a decoded one.
class BlocchiImpianto : public test::BancoImpianto {
protected:
    // Sets both the family the handlers decode by and the data Blocco builds from, so it must come
    // before either is used. The family must be one SampleOf knows, since its result is
    // dereferenced unchecked.
    void Campione(const char* famiglia) {
        FamigliaCentralina = QLatin1String(famiglia);
        s = ecusim::InstallationOf(*ecusim::SampleOf(FamigliaCentralina));
    }
    // An identifier outside the five cases gets the CC content under its own number.
    QByteArray Blocco(uint8_t lid) const {
        switch (lid) {
        case 0xC5: return Risposta(lid, ecusim::BlockC5(s));
        case 0xB4: return Risposta(lid, ecusim::BlockB4(s));
        case 0xC6: return Risposta(lid, ecusim::BlockC6(s));
        case 0xD0: return Risposta(lid, ecusim::BlockD0(s));
        case 0xDB: return Risposta(lid, ecusim::BlockDB(s));
        default: return Risposta(lid, ecusim::BlockCC(s));
        }
    }
    ecusim::SampleInstallation s;
};

// Listed in the order the page reads them: C5, B4, C6, D0, DB, CC.
const std::pair<uint8_t, Gestore> kGestori[] = {
    {0xC5, &GestoreBloccoC5}, {0xB4, &GestoreBloccoB4}, {0xC6, &GestoreBloccoC6},
    {0xD0, &GestoreBloccoD0}, {0xDB, &GestoreBloccoDB}, {0xCC, &GestoreBloccoCC},
};

// The installation page's handler; the diagnostics page, open, reads 0xC5
// with its own.
Gestore GestoreDelle(uint8_t lid) {
    // The page's own table counts only while the diagnostics page is both open and active; an
    // entry without a handler falls through to the list below.
    if (const VoceFinestra* v = PaginaAperta(); v && PaginaAttiva == IdPagina::Diagnostica)
        for (const auto& [l, g] : v->Blocchi)
            if (l == lid && g) return g;
    for (auto [l, g] : kGestori)
        if (l == lid) return g;
    // The tests call the result at once, so they may only ask for identifiers listed above.
    return nullptr;
}

}  // namespace

// The handlers are called in sequence order after a single LetturaPagina, so each one starts from
// the position the one before it left.
TEST_F(BlocchiImpianto, EachBlockFillsTheModelAndSendsTheNextRead) {
    Campione("VLA");
    LetturaPagina(0);
    ASSERT_TRUE(GestoreBloccoC5(Blocco(0xC5)));
    EXPECT_EQ(TipoImpianto.Valore, 0x02);
    EXPECT_EQ(ConfigurazioneImpianto.ValoreLetto, 0x3C);
    EXPECT_EQ(ParametriImpianto.Cilindrata.Valore, 1600);
    EXPECT_EQ(ParametriImpianto.Cilindrata.ValoreLetto, 1600);
    EXPECT_EQ(TaraturaSensoreP1.OffsetF.Valore, 15);
    EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, 2);
    EXPECT_EQ(ParametriImpianto.OpzioniBasse, 5);
    EXPECT_EQ(ParametriImpianto.DebimetroPresente, 1);
    EXPECT_EQ(ParametriImpianto.ConfigurazioneFonica.Valore, 0x44);
    EXPECT_EQ(SensoreP1TGAS.Valore, 3);
    // Inviati hands over the requests sent since it was last asked, which is why 21B4 is missing
    // from the list checked at the end of the test.
    EXPECT_EQ(Inviati(), QList<QByteArray>{H("21b4")});
    // The awaited code stays the same through the sequence; only the index moves, here from 0 to
    // 1, and the time-out starts afresh for the next reply.
    EXPECT_EQ(CodiceAtteso, 420);
    EXPECT_EQ(SequenzaLettura.Indice, 1);
    EXPECT_TRUE(TimeOutReq().Enabled());
    EXPECT_EQ(TimeOutReq().Interval(), 2000);

    ASSERT_TRUE(GestoreBloccoB4(Blocco(0xB4)));
    EXPECT_EQ(TabellaPuntiGiri[0].Valore, 9999);  // the centre form stays on this page
    EXPECT_EQ(CentriPuntiGiri[0].Valore, 700);
    EXPECT_EQ(CentriPuntiGiri[0].ValoreLetto, 700);
    // The last of the sixteen centres: 225 + 750 = 975.
    EXPECT_EQ(CentriPuntiMAP[15].Valore, 225 + 50 * 15);

    ASSERT_TRUE(GestoreBloccoC6(Blocco(0xC6)));
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].Valore, 330);
    EXPECT_EQ(ParametriIniettore[Iniettore::QInjG].ValoreLetto, 5);
    EXPECT_EQ(ParametriIniettore[Iniettore::SpeedUpMax].Valore, 2.5);  // 312 ticks, two decimals
    EXPECT_FALSE(PhiPresente);

    ASSERT_TRUE(GestoreBloccoD0(Blocco(0xD0)));
    // The raw count 41779 gives 41779 * 1000 / 8 / 524288, about 9.961.
    EXPECT_NEAR(ParametriCalibrazioneGas.M.Valore, 9.961, 0.001);
    EXPECT_EQ(ParametriCalibrazioneGas.Q.TerzaCopia, -0.5);
    EXPECT_EQ(ParametriCalibrazioneGas.Kd.ValoreLetto, 2);
    EXPECT_EQ(ParametriCalibrazioneGas.TOnMaxExtraInj.Valore, 2.504);

    ASSERT_TRUE(GestoreBloccoDB(Blocco(0xDB)));
    EXPECT_EQ(CurvaCorrezioneOL[4].Valore, 108);  // the sample curve, 100 = no correction
    EXPECT_EQ(PercentualeOL.ValoreLetto, 50);
    EXPECT_EQ(AbilitazioneOL.Valore, 1);

    EXPECT_TRUE(aggiornamenti.isEmpty());
    ASSERT_TRUE(GestoreBloccoCC(Blocco(0xCC)));
    EXPECT_EQ(ParametriCalibrazioneGas.C2.Valore, -0.25);
    EXPECT_EQ(ParametriCalibrazioneGas.TOnMax.ValoreLetto, 10);
    // After the last block comes a write, not a read, and the page's refresh waits for its
    // acknowledgement.
    EXPECT_EQ(Inviati(), (QList<QByteArray>{H("21c6"), H("21d0"), H("21db"), H("21cc"), H("3bce00")}));
    EXPECT_TRUE(aggiornamenti.isEmpty());  // the write's acknowledgement ends the reads
    // The 3BCE00 write is still unanswered, so nothing else may be sent.
    EXPECT_FALSE(PossoInviare);
}

// The end of the reads must work the same whichever block comes last, so every handler takes a
// turn as the final one.
TEST_F(BlocchiImpianto, TheLastBlockOfTheSequenceEndsThePagesReads) {
    Campione("S&R");
    // Longer than the refresh needs: only the first eight characters are passed on, as checked
    // below.
    IdentificazioneCentralina.CodiceHardware = QStringLiteral("7H393010ABCDEF");
    CaratteristicheCentralina = {};
    CaratteristicheCentralina.Lambda1 = -1;  // no petrol-pressure input: bit 3 goes
    for (auto [lid, gestore] : kGestori) {
        SCOPED_TRACE(int(lid));
        LetturaPagina(0);
        // -1 in the next place ends the sequence. It has to be set after LetturaPagina, which
        // prepares the sequence.
        SequenzaLettura.Codici[1] = -1;  // this block is the sequence's last
        aggiornamenti.clear();
        // Put up on purpose, so the check for the default pointer proves that the handler took it
        // down.
        forms::SetScreenMousePointer(forms::vbHourglass);
        // Planted again on every pass because the previous one leaves 0x90: 0x98 is 1001 1000, and
        // without bit 3 it is 1001 0000.
        ConfigurazioneImpianto.Valore = 0x98;
        ASSERT_TRUE(gestore(Blocco(lid)));
        EXPECT_EQ(aggiornamenti, QStringList{QStringLiteral("7H393010")});
        EXPECT_EQ(ConfigurazioneImpianto.Valore, 0x90);
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_EQ(SequenzaLettura.Indice, -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_EQ(forms::ScreenMousePointer(), forms::vbDefault);
        EXPECT_FALSE(TimeOutReq().Enabled());
        // This holds for CC as well: with no further entry in the sequence it does not send
        // 3BCE00.
        EXPECT_TRUE(Inviati().isEmpty());
    }
}

// A reply is accepted only when both the active page and the awaited code fit the handler.
// Otherwise it still returns true, as the reply is well formed, and what differs between the rows
// is the state of the time-out.
TEST_F(BlocchiImpianto, AReplyForAnotherPageOrCodeLeavesTheModelAlone) {
    Campione("VLA");
    // Armed: the 200 ms time-out restarts the page's reads; running: the
    // awaited reply's time-out keeps running; free: only PossoInviare.
    enum Esito { Armato, InCorso, Libero };
    using enum IdPagina;
    struct Caso {
        uint8_t lid;
        IdPagina pagina;
        int16_t codice;
        Esito esito;
    } casi[] = {
        {0xC5, T_Impianto, 421, Armato}, {0xC5, T_Giri, 520, Armato}, {0xC5, Diagnostica, 701, Libero},
        {0xC5, Menu, -1, Armato}, {0xB4, T_Impianto, 300, Armato}, {0xB4, T_Giri, 520, Armato},
        {0xB4, TranRil, 303, Armato}, {0xC6, T_Impianto, 700, Armato}, {0xC6, Diagnostica, 700, Armato},
        {0xD0, T_Impianto, 280, InCorso}, {0xD0, ModiLight, 280, InCorso}, {0xDB, T_Impianto, 300, InCorso},
        {0xDB, TranRil, 420, InCorso}, {0xCC, T_Giri, 420, Armato}, {0xCC, T_Impianto, -1, Armato},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.lid) << std::dec << " page " << NumeroPagina(c.pagina)
                                        << " code " << c.codice);
        // Starts at index 2, so a handler that moved the sequence on or reset it would show.
        LetturaPagina(2, c.pagina, c.codice);
        // 77 differs from what the sample would decode to, for example 1600 for Cilindrata, so a
        // field that was written stands out.
        TipoImpianto.Valore = TipoImpianto.ValoreLetto = 77;
        ParametriImpianto.Cilindrata.Valore = 77;
        TabellaPuntiGiri[3].Valore = 77;
        ParametriIniettore[Iniettore::AlphaInjG].Valore = 77;
        ParametriCalibrazioneGas.M.Valore = 77;
        ParametriCalibrazioneGas.C1.Valore = 77;
        CurvaCorrezioneOL[0].Valore = 77;
        // Started at 2000 so that the three outcomes can be told apart: rearmed at 200, still
        // running at 2000, or stopped.
        TimeOutReq().SetInterval(2000);
        TimeOutReq().SetEnabled(true);
        // The handler is chosen after LetturaPagina, because GestoreDelle goes by the page that is
        // active at that moment.
        ASSERT_TRUE(GestoreDelle(c.lid)(Blocco(c.lid)));
        for (double v : {TipoImpianto.Valore, TipoImpianto.ValoreLetto, ParametriImpianto.Cilindrata.Valore,
                         TabellaPuntiGiri[3].Valore, ParametriIniettore[Iniettore::AlphaInjG].Valore,
                         ParametriCalibrazioneGas.M.Valore, ParametriCalibrazioneGas.C1.Valore,
                         CurvaCorrezioneOL[0].Valore})
            EXPECT_EQ(v, 77);
        EXPECT_TRUE(TimeOutReq().Enabled() == (c.esito != Libero));
        // Stopping the timer leaves its interval alone, so the free case reads 2000 too.
        EXPECT_EQ(TimeOutReq().Interval(), c.esito == Armato ? 200 : 2000);
        EXPECT_EQ(PossoInviare, c.esito == Libero);
        // Code and index keep their values, so the sequence still waits at the same place.
        EXPECT_EQ(CodiceAtteso, c.codice);
        EXPECT_EQ(SequenzaLettura.Indice, 2);
        EXPECT_TRUE(Inviati().isEmpty());
    }
}

// Tries both sides of the limit: one byte less must fail without a trace, the exact length must be
// taken. VLA and VLS need 37 bytes for C5 where S&R needs 32, the extra five being the MAF byte
// and two ignition words.
TEST_F(BlocchiImpianto, AReplyShorterThanItsFieldsIsAFailedReadThatChangesNothing) {
    struct Caso {
        const char* famiglia;
        uint8_t lid;
        int lunghezza;  // the shortest reply the handler takes
    } casi[] = {
        {"S&R", 0xC5, 32}, {"VLA", 0xC5, 37}, {"VLS", 0xC5, 37}, {"S&R", 0xB4, 70}, {"S&R", 0xC6, 44},
        {"S&R", 0xD0, 30}, {"S&R", 0xDB, 37},  {"S&R", 0xCC, 13},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.famiglia << " " << std::hex << int(c.lid));
        Campione(c.famiglia);
        const QByteArray intera = Blocco(c.lid);
        // left() returns the whole array when it is shorter than the length asked for, so a
        // smaller sample block would make the cut below meaningless.
        ASSERT_GE(intera.size(), c.lunghezza);
        LetturaPagina(0);
        TipoImpianto.Valore = 77;
        TabellaPuntiGiri[0].Valore = 77;
        ParametriIniettore[Iniettore::AlphaInjG].Valore = 77;
        ParametriCalibrazioneGas.M.Valore = 77;
        CurvaCorrezioneOL[0].Valore = 77;
        ParametriCalibrazioneGas.TipoImpianto.Valore = 77;
        // False marks a failed read, unlike a foreign reply, which returns true.
        EXPECT_FALSE(GestoreDelle(c.lid)(intera.left(c.lunghezza - 1)));
        for (double v : {TipoImpianto.Valore, TabellaPuntiGiri[0].Valore, ParametriIniettore[Iniettore::AlphaInjG].Valore,
                         ParametriCalibrazioneGas.M.Valore, CurvaCorrezioneOL[0].Valore,
                         ParametriCalibrazioneGas.TipoImpianto.Valore})
            EXPECT_EQ(v, 77);
        EXPECT_TRUE(Inviati().isEmpty());
        EXPECT_EQ(SequenzaLettura.Indice, 0);
        // Prepares the page again, so the accepted reply does not depend on what the short one
        // left.
        LetturaPagina(0);
        EXPECT_TRUE(GestoreDelle(c.lid)(intera.left(c.lunghezza)));
        // One request, the next read, shows that the reply was taken and the sequence went on.
        EXPECT_EQ(Inviati().size(), 1);
    }
}

TEST_F(BlocchiImpianto, TheMAFByteIgnitionWordsAndPhiGoByLengthAndFamily) {
    Campione("S&R");
    QByteArray c5 = Blocco(0xC5);
    // 32 bytes is the form without the MAF byte; the cases below rely on that when they append to
    // it.
    ASSERT_EQ(c5.size(), 32);
    LetturaPagina(0);
    // Planted as 1, so the 0 expected below shows that a reply without the byte clears the flag
    // and sets the type to -1.
    ParametriImpianto.DebimetroPresente = 1;
    ASSERT_TRUE(GestoreBloccoC5(c5));
    EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, -1);
    EXPECT_EQ(ParametriImpianto.TipoDebimetro.ValoreLetto, -1);
    EXPECT_EQ(ParametriImpianto.DebimetroPresente, 0);

    LetturaPagina(0);
    // 0xC5 is 1100 0101: the top two bits give kind 3, the low ones the options, 5. With 0x85 in
    // the longer reply the kind is 2.
    ASSERT_TRUE(GestoreBloccoC5(c5 + H("c5")));  // kind 3 reads as 0
    EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, 0);
    EXPECT_EQ(ParametriImpianto.OpzioniBasse, 5);
    EXPECT_EQ(ParametriImpianto.DebimetroPresente, 1);

    // The ignition words only for VLS, VLA and VLN.
    const QByteArray lunga = c5 + H("85 6500 0200");
    // The planted 9 survives where the words are ignored, and VLN reads 65 00, low byte first, as
    // 0x65 = 101. The factor 1.0 makes that value a double, so the three pairs have one type.
    for (auto [famiglia, fonica] : {std::pair{"VLX", 9.0}, std::pair{"Q31MY10", 9.0}, std::pair{"VLN", 0x65 * 1.0}}) {
        FamigliaCentralina = QLatin1String(famiglia);
        ParametriImpianto.ConfigurazioneFonica.Valore = 9;
        LetturaPagina(0);
        ASSERT_TRUE(GestoreBloccoC5(lunga));
        EXPECT_EQ(ParametriImpianto.ConfigurazioneFonica.Valore, fonica) << famiglia;
        // The MAF byte, unlike the ignition words, is decoded for all three families.
        EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, 2);
    }

    // Cilindrata 0xFFFF reads -1, a cylinder byte 0xFF 255; 0x8000 reads -32768.
    FamigliaCentralina = QStringLiteral("S&R");
    // Bytes 7 and 8 hold Cilindrata, 9 the cylinders, 12 and 13 OffsetC. Words are signed with the
    // low byte first, so 00 80 is 0x8000, while the single byte is unsigned.
    QByteArray strana = c5;
    strana[7] = char(0xFF);
    strana[8] = char(0xFF);
    strana[9] = char(0xFF);
    strana[12] = char(0x00);
    strana[13] = char(0x80);
    LetturaPagina(0);
    ASSERT_TRUE(GestoreBloccoC5(strana));
    EXPECT_EQ(ParametriImpianto.Cilindrata.Valore, -1);
    EXPECT_EQ(ParametriImpianto.NumeroCilindri.Valore, 255);
    EXPECT_EQ(TaraturaSensoreP1.OffsetC.Valore, -32768);

    const QByteArray c6 = Blocco(0xC6);
    ASSERT_EQ(c6.size(), 44);
    LetturaPagina(2);
    // Two bytes more than the 44 of the plain block make a whole word, 0x0007, which is taken as
    // Phi.
    ASSERT_TRUE(GestoreBloccoC6(c6 + H("0700")));
    EXPECT_TRUE(PhiPresente);
    EXPECT_EQ(ParametriIniettore[Iniettore::Phi].Valore, 7);
    LetturaPagina(2);
    // Follows the reply with Phi on purpose: the 7 it left must go back to 0, not linger as an old
    // value.
    ASSERT_TRUE(GestoreBloccoC6(c6 + H("07")));  // one byte more: no Phi
    EXPECT_FALSE(PhiPresente);
    EXPECT_EQ(ParametriIniettore[Iniettore::Phi].Valore, 0);
    EXPECT_EQ(ParametriIniettore[Iniettore::Phi].ValoreLetto, 0);
}

// Calls the decoder directly, without the page's sequence, to check the scaling of raw counts, the
// signed conversion and the injector groups.
TEST_F(BlocchiImpianto, TheGasCalibrationBlock) {
    struct Caso {
        const char* m;
        double atteso;
    } casi[] = {
        {"33a30000", 41779 * 1000.0 / 8 / 524288},
        {"00000000", 1 * 1000.0 / 8 / 524288},             // 0 is taken as 1
        {"00000080", -2147483648.0 * 1000 / 8 / 524288},   // 2^31 is -2^31
        {"ffffffff", -1 * 1000.0 / 8 / 524288},
    };
    Campione("TDX");
    for (const Caso& c : casi) {
        QByteArray d0 = Blocco(0xD0);
        // M is the four bytes after the 61 D0 header, low byte first: 33 A3 00 00 is 0xA333 =
        // 41779.
        d0.replace(2, 4, H(c.m));
        ASSERT_TRUE(DecodificoParametriCalibrazione(d0, false));
        EXPECT_DOUBLE_EQ(ParametriCalibrazioneGas.M.Valore, c.atteso) << c.m;
        EXPECT_DOUBLE_EQ(ParametriCalibrazioneGas.M.TerzaCopia, c.atteso);
        EXPECT_EQ(ParametriCalibrazioneGas.M.ValoreLetto, 0);  // values as read only on request
    }
    // Thirty bytes, the shortest block accepted. Q is 0xFFFFFE00 = -512, and -512 / 1024 = -0.5;
    // Kd is 0x07D0 = 2000 thousandths, so 2; Tb0 is 125 counts of 0.008, so 1; TOnMaxExtraInj is
    // 0x0139 = 313 counts, so 2.504.
    ASSERT_TRUE(DecodificoParametriCalibrazione(H("61d0 33a30000 00feffff fa00 4006 0600 0000 3c 23 02 d007 7d00 4300 3901 85"), true));
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    EXPECT_EQ(g.Q.Valore, -0.5);
    EXPECT_EQ(g.TOnMinGas.Valore, 250);
    EXPECT_EQ(g.Cilindrata.ValoreLetto, 1600);
    EXPECT_EQ(g.NumeroCilindri.Valore, 6);
    EXPECT_EQ(g.ConfigurazioneImpianto.Valore, 0x3C);
    EXPECT_EQ(g.ConfigurazioneSensori.Valore, 0x23);
    EXPECT_EQ(g.TipoImpianto.Valore, 2);
    EXPECT_EQ(g.Kd.Valore, 2);
    EXPECT_EQ(g.Tb0.Valore, 1);
    EXPECT_EQ(g.MAP0.Valore, 67);
    EXPECT_EQ(g.TOnMaxExtraInj.ValoreLetto, 2.504);
    EXPECT_EQ(g.OpzioniGas.Valore, 0x85);
    // Ten places in two halves of five, with 0 for an empty place: six cylinders fill three in
    // each half.
    EXPECT_EQ(GruppiIniettoriAutomappatura, (std::array<uint8_t, 10>{1, 2, 3, 0, 0, 4, 5, 6, 0, 0}));

    struct Gruppi {
        const char* famiglia;
        int cilindri;
        std::array<uint8_t, 10> attesi;
    } gruppi[] = {
        {"TDX", 4, {1, 4, 2, 3, 0, 0, 0, 0, 0, 0}}, {"TDX", 5, {1, 4, 2, 5, 3, 0, 0, 0, 0, 0}},
        {"TDX", 8, {1, 2, 3, 7, 0, 4, 5, 6, 8, 0}}, {"TDX", 3, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"Q31MY07", 4, {1, 2, 0, 0, 0, 4, 3, 0, 0, 0}}, {"Q31MY07", 3, {1, 2, 0, 0, 0, 0, 3, 0, 0, 0}},
    };
    for (const Gruppi& c : gruppi) {
        // Family and cylinder count together choose the layout: four cylinders give 1, 4, 2, 3 in
        // the first half for TDX, but 1, 2 and 4, 3 over the two halves for Q31MY07.
        FamigliaCentralina = QLatin1String(c.famiglia);
        QByteArray d0 = Blocco(0xD0);
        // The low byte of the cylinder count, at offset 14 of the reply.
        d0[14] = char(c.cilindri);
        ASSERT_TRUE(DecodificoParametriCalibrazione(d0, true));
        EXPECT_EQ(GruppiIniettoriAutomappatura, c.attesi) << c.famiglia << " " << c.cilindri;
    }
    // 2^31 - 1 is the largest value left as it is; above it 2^32 is taken off, so 4294967295
    // becomes -1.
    EXPECT_EQ(ConvertoInteroConSegno32(2147483647.0), 2147483647.0);
    EXPECT_EQ(ConvertoInteroConSegno32(4294967295.0), -1.0);
}

TEST_F(BlocchiImpianto, TheOpenLoopBlockForTheInstallationPage) {
    // Sixteen curve words, an option byte and a percentage word, 37 bytes with the header. 1024
    // counts are 100, so 00 04 reads 100 and CD 02, 717 counts, reads 70 after rounding; the final
    // 00 02 is 512 counts, 50 percent.
    QByteArray db = H("61db 0004 cd02") + QByteArray(28, '\0') + H("0b 0002");
    // Index 4 is the place of DB in the sequence, so the read that follows is CC.
    LetturaPagina(4);
    ASSERT_TRUE(GestoreBloccoDB(db));
    EXPECT_EQ(CurvaCorrezioneOL[0].Valore, 100);
    EXPECT_EQ(CurvaCorrezioneOL[1].ValoreLetto, 70);
    EXPECT_EQ(OpzioniOL.Valore, 11);
    EXPECT_EQ(AbilitazioneOL.Valore, 1);
    EXPECT_EQ(CorrezioneTAria.ValoreLetto, 1);
    EXPECT_EQ(PercentualeOL.Valore, 50);
    EXPECT_EQ(Inviati(), QList<QByteArray>{H("21cc")});
}

TEST_F(BlocchiImpianto, TheDiagnosticsPageReadsTheInstallationBlockToo) {
    Campione("TDX");
    int caricamenti = 0;
    // Replaced by a counter, so the test sees how often the handler asks for the sensor
    // characteristics.
    Servizi().CaricoCaratteristicheSensori = [&] { ++caricamenti; };
    LetturaPagina(0, IdPagina::Diagnostica, 700);
    // Makes C5 the last read, so this half covers the end of the diagnostics page's sequence.
    SequenzaLettura.Codici[1] = -1;
    ASSERT_TRUE(GestoreDelle(0xC5)(Blocco(0xC5)));
    EXPECT_EQ(caricamenti, 1);
    EXPECT_EQ(TipoImpianto.Valore, 0x01);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_TRUE(aggiornamenti.isEmpty());  // not the installation page's refresh

    // The second half lets the sequence go on: the characteristics are loaded again, and the next
    // read goes out instead of the reads ending.
    LetturaPagina(0, IdPagina::Diagnostica, 700);
    ASSERT_TRUE(GestoreDelle(0xC5)(Blocco(0xC5)));
    EXPECT_EQ(caricamenti, 2);
    EXPECT_EQ(Inviati(), QList<QByteArray>{H("21b4")});
}
