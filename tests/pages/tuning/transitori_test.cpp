// The transients page's model: the image loader, the read decoders of both
// passes and their sequence, the map-row handler, the block writers, the
// change test and the image saver.
#include "support/app/BancoImpianto.h"
#include "support/models/RecordImmagine.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "pages/tuning/BlocchiTranRil.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloLambda.h"
#include "pages/tuning/ModelloTranRil.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "platform/system/RecordFile.h"
#include "support/Hex.h"

#include <QFile>
#include <map>

using namespace cadrix;
using test::H;

namespace {

// Base for the tests below. Model, read sequence and image are shared state outside the test
// objects, so a test that needs a condition sets it itself: Immagine for the image, InLettura for
// a read awaiting its reply.
class Transitori : public test::BancoImpianto {
protected:
    // An image of 3600 records, record n holding 0 unless given.
    void Immagine(const std::map<int, QString>& valori) {
        // Each record becomes six characters plus CR LF, 8 bytes in all, so a shorter text is
        // padded with spaces to keep the later records in place. "x" is therefore stored as an x
        // and five spaces.
        QByteArray righe;
        for (int n = 1; n <= 3600; ++n) {
            auto v = valori.find(n);
            righe += (v != valori.end() ? v->second.leftJustified(6) : QStringLiteral("000000")).toLatin1() + "\r\n";
        }
        test::ScrivoImmagine(righe);
    }
    static QString T(int v) { return ConvertoNumeroInTestoRecord(v); }
    static QString Record(int n) { return test::TestoRecord(n); }
    // The page open with one read of `codice` in flight (the end mark after it).
    void InLettura(int16_t codice, const QByteArray& lettura) {
        // The whole sequence is cleared first, so nothing left by an earlier read can follow entry
        // 0. Code, page and awaited code must agree for a reply to be taken, and a test that wants
        // a mismatch changes one of them after this call.
        SequenzaLettura = {};
        SequenzaLettura.Messaggi[0] = lettura;
        SequenzaLettura.Codici[0] = codice;
        SequenzaLettura.Indice = 0;
        PaginaAttiva = IdPagina::TranRil;
        CodiceAtteso = codice;
        PossoInviare = false;
    }
};

TEST_F(Transitori, TheLoaderConvertsEachRecordAsItsTableSays) {
    // T(271) is 0x10F: OpzioniOL is expected to keep only its low three bits, 7, while the two
    // switches are each read as 1. Records 419, 322 and 330 hold letters, to show the value a
    // field takes when its text is no number: -1, or -40 for ParametriFreddo[2].
    Immagine({{184, T(0)}, {187, T(2)}, {190, T(271)}, {417, T(1024)}, {418, T(717)}, {419, QStringLiteral("12a456")},
              {227, T(12)}, {321, T(571)}, {322, QStringLiteral("abcdef")}, {320, T(1126)}, {3467, T(33)},
              {3557, T(44)}, {330, QStringLiteral("x")}, {3402, T(3)}});
    // The load has to come before the table below, which copies the model's values when it is
    // built. In the table, map cells lie row by row, 16 to a row, from record 3430: cell (2, 5) is
    // 3430 + 2 * 16 + 5 = 3467.
    ASSERT_TRUE(CaricoParametriTranRil(PercorsoImmagineMappa()));
    struct Caso {
        const char* nome;
        double atteso;
        double letto;
    } casi[] = {
        {"184 = 0 -> 8000", 8000, ParametriTransitori[6].Valore},
        {"187 = 2 -> 0", 0, ParametriTransitori[7].Valore},
        {"OpzioniOL 0x10F -> 7", 7, OpzioniOL.Valore},
        {"AbilitazioneOL", 1, AbilitazioneOL.Valore},
        {"CorrezioneTAria", 1, CorrezioneTAria.Valore},
        {"417 = 1024 -> 100", 100, CurvaCorrezioneOL[0].Valore},
        {"418 = 717 -> 70", 70, CurvaCorrezioneOL[1].Valore},
        {"419 letters -> -1", -1, CurvaCorrezioneOL[2].Valore},
        {"227 = 12 -> 2.4 s", 2.4, ParametriRitorno[2].Valore},
        {"330 letters -> -1", -1, ParametriRitorno[3].Valore},
        {"321 = 571 -> 45", 45, ParametriFreddo[1].Valore},
        {"322 letters -> -40", -40, ParametriFreddo[2].Valore},
        {"320 = 1126 -> 10", 10, ParametriFreddo[0].Valore},
        {"cell (2, 5) is 3467", 33, MappaAnticipi[2][5].Valore},
        {"cell (7, 15) is 3557", 44, MappaAnticipi[7][15].Valore},
        {"option word 3402", 3, ParametriAnticipi[1].Valore},
    };
    for (const Caso& c : casi) EXPECT_DOUBLE_EQ(c.letto, c.atteso) << c.nome;
    // All four copies: the page starts unchanged.
    const RecordParametroLimiti& r = ParametriTransitori[6];
    EXPECT_EQ(r.ValoreLetto, 8000);
    EXPECT_EQ(r.ValoreConfermato, 8000);
    EXPECT_EQ(r.CondizioneSalvata, 8000);
    EXPECT_FALSE(ControlloCambiamentiTranRil());

    // A missing image: false, the model as it was.
    QFile::remove(PercorsoImmagineMappa());
    // 123 marks the model, so that a load which fails but still clears or fills values would show.
    ParametriTransitori[0].Valore = 123;
    EXPECT_FALSE(CaricoParametriTranRil(PercorsoImmagineMappa()));
    EXPECT_EQ(ParametriTransitori[0].Valore, 123);
}

TEST_F(Transitori, EachPassFillsItsOwnCopies) {
    // Words are low byte first and signed: 8403 is 0x0384 = 900 and 7cfc is 0xfc7c = -900. After
    // six words comes the single byte for index 7 and only then the word for index 6, where 0 is
    // read as 8000, as in record 184.
    const QByteArray d8 = H("61d8 8403 0a00 7cfc 1400 0600 7102 01 0000");
    InLettura(codice::LetturaTranRil, H("21d8"));
    DecodificoRispostaBlocchi(d8);
    const double attesi[] = {900, 10, -900, 20, 6, 625, 8000, 1};
    // The first pass fills the working and the confirmed copy. ValoreLetto must stay 0, because it
    // belongs to the second pass.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ParametriTransitori[i].Valore, attesi[i]) << i;
        EXPECT_EQ(ParametriTransitori[i].ValoreConfermato, attesi[i]) << i;
        EXPECT_EQ(ParametriTransitori[i].ValoreLetto, 0) << i;
    }
    // The last read: the page's reads end and the scheduler is free.
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);

    // The models are emptied so that the second pass cannot pass on values left by the first. The
    // descriptors are set again after that, before anything is decoded.
    Calibrazione_ = {};
    ModelloLambda_ = {};
    ModelloTranRil_ = {};
    ImpostoDescrittoriModelli();
    InLettura(codice::RiletturaTranRil, H("21d8"));
    DecodificoRispostaBlocchi(d8);
    EXPECT_EQ(ParametriTransitori[0].ValoreLetto, 900);
    EXPECT_EQ(ParametriTransitori[0].CondizioneSalvata, 900);
    EXPECT_EQ(ParametriTransitori[0].Valore, 0);
}

TEST_F(Transitori, TheBlocksDecodeTheirWorkedValues) {
    // Word 0 is a percentage over 1024 counts: 0x044c = 1100 gives 1100 / 1024 * 100 - 100 = 7.4.
    // The next two words follow another conversion, 571 giving 45 and 600 giving 78.6.
    InLettura(codice::LetturaTranRil, H("21d7"));
    DecodificoRispostaBlocchi(H("61d7 4c04 3b02 5802 0000 0000 00"));
    EXPECT_DOUBLE_EQ(ParametriFreddo[0].Valore, 7.4);
    EXPECT_DOUBLE_EQ(ParametriFreddo[1].Valore, 45);
    EXPECT_DOUBLE_EQ(ParametriFreddo[2].Valore, 78.6);

    // The curve words are percentages of 1024: 0x0400 gives 100 and 0x02cd = 717 gives 70. The
    // option byte 0x0b is kept whole here as 11, unlike the image record, and the last word 0x0200
    // = 512 gives 50.
    InLettura(codice::LetturaTranRil, H("21db"));
    DecodificoRispostaBlocchi(H("61db 0004 cd02" "00000000000000000000000000000000000000000000000000000000" "0b 0002"));
    EXPECT_EQ(CurvaCorrezioneOL[0].Valore, 100);
    EXPECT_EQ(CurvaCorrezioneOL[1].Valore, 70);
    EXPECT_EQ(OpzioniOL.Valore, 11);
    EXPECT_EQ(AbilitazioneOL.Valore, 1);
    EXPECT_EQ(CorrezioneTAria.Valore, 1);
    EXPECT_EQ(PercentualeOL.Valore, 50);

    // The reply's order is not the array's: the first byte is index 0, the words start at index 2,
    // and the last byte, 03, is index 1.
    InLettura(codice::LetturaTranRil, H("21d1"));
    DecodificoRispostaBlocchi(H("61d1 05 e803 9001 ffff 03"));
    EXPECT_EQ(ParametriAnticipi[0].Valore, 5);
    EXPECT_EQ(ParametriAnticipi[2].Valore, 1000);
    EXPECT_EQ(ParametriAnticipi[3].Valore, 400);
    EXPECT_EQ(ParametriAnticipi[1].Valore, 3);

    // The page is changed after InLettura, which sets it to this one. The ignored reply leaves the
    // awaited code in place, so the same bytes are accepted once the page is back.
    InLettura(codice::RiletturaTranRil, H("21c9"));
    PaginaAttiva = IdPagina::Serbatoio;  // another page: not this page's reply
    DecodificoRispostaBlocchi(H("61c9 01 10 00 ffff 0000 0c00 0000 00 00 0000 0000 0000 0000"));
    EXPECT_EQ(ParametriRitorno[2].ValoreLetto, 0);
    PaginaAttiva = IdPagina::TranRil;
    DecodificoRispostaBlocchi(H("61c9 01 10 00 ffff 0000 0c00 0000 00 00 0000 0000 0000 0000"));
    // The word 0x000c = 12 counts 0.2 each, hence 2.4. The word ffff read into index 0 is signed,
    // hence -1.
    EXPECT_DOUBLE_EQ(ParametriRitorno[2].ValoreLetto, 2.4);
    EXPECT_EQ(ParametriRitorno[0].ValoreLetto, -1);
    EXPECT_EQ(ConfigurazioneImpiantoTranRil.ValoreLetto, 0x10);
}

// A reply shorter than its fields is a failed read: nothing stored, the code
// back and the 200 ms time-out; another code leaves the reply alone.
TEST_F(Transitori, ShortStrayOrLateRepliesChangeNothing) {
    // The first four replies lack just their last byte, which catches a length check that is off
    // by one. The others stop well before their end.
    const char* corte[] = {"61c9 01 10 00 1000 0000 0c00 0000 00 00 0000 0000 0000 00",
                           "61d7 4c04 3b02 5802 0000 0000",
                           "61d8 8403 0a00 7cfc 1400 0600 7102 01 00",
                           "61d1 05 e803 9001 ffff",
                           "61db 0004",
                           "61d2 1000",
                           "61b5 60 0a00"};
    for (const char* c : corte) {
        SCOPED_TRACE(c);
        const QByteArray r = H(c);
        QByteArray lettura = H("21") + r.mid(1, 1);
        // A map request also names its row. Without this byte the reply could be refused for the
        // wrong row and its length would go untested.
        if (uint8_t(r[1]) == 0xB5) lettura += char(0x60);
        InLettura(codice::LetturaTranRil, lettura);
        // Whole models are copied and compared, so a field stored before the length check fails
        // shows up wherever it is.
        const auto prima = Calibrazione_;
        const auto primaSonde = ModelloLambda_;
        DecodificoRispostaBlocchi(r);
        EXPECT_TRUE(Calibrazione_ == prima);
        EXPECT_TRUE(ModelloLambda_ == primaSonde);
        EXPECT_EQ(CodiceAtteso, codice::LetturaTranRil);
        EXPECT_TRUE(TimeOutReq().Enabled());
        EXPECT_EQ(TimeOutReq().Interval(), 200);
    }
    // Late: nothing awaited.
    InLettura(-1, H("21d7"));
    // 2000 differs from the 200 ms set by a failed read, so an unchanged interval proves that a
    // late reply is not handled as a failure.
    TimeOutReq().SetInterval(2000);
    TimeOutReq().SetEnabled(true);
    DecodificoRispostaBlocchi(H("61d7 4c04 3b02 5802 0000 0000 00"));
    EXPECT_EQ(ParametriFreddo[0].Valore, 0);
    EXPECT_EQ(TimeOutReq().Interval(), 2000);
}

TEST_F(Transitori, AMapRowMustBeTheRowAskedFor) {
    QByteArray riga = H("61b5 65");
    // Column c holds c + 1 as a low-first word, so a shifted or swapped column is noticed. The row
    // byte 0x65 is 0x60 plus row 5.
    for (int c = 0; c < 16; ++c) riga += char(c + 1) + QByteArray(1, '\0');
    InLettura(codice::LetturaTranRil, H("21b565"));
    DecodificoRispostaBlocchi(riga);
    EXPECT_EQ(MappaAnticipi[5][0].Valore, 1);
    EXPECT_EQ(MappaAnticipi[5][15].ValoreConfermato, 16);
    EXPECT_EQ(MappaAnticipi[5][15].ValoreLetto, 0);

    InLettura(codice::RiletturaTranRil, H("21b565"));
    DecodificoRispostaBlocchi(riga);
    EXPECT_EQ(MappaAnticipi[5][3].CondizioneSalvata, 4);

    // Row 6 asked, row 5 answered: a failed read, nothing stored.
    MappaAnticipi[5][0] = {};
    // Cell (5, 0) was just cleared, so the 1 carried by this reply would be visible if it were
    // stored in the row it names.
    InLettura(codice::LetturaTranRil, H("21b566"));
    DecodificoRispostaBlocchi(riga);
    EXPECT_EQ(MappaAnticipi[5][0].Valore, 0);
    EXPECT_EQ(TimeOutReq().Interval(), 200);
    // Another page's read: left alone.
    InLettura(350, H("21b565"));
    // This must follow InLettura, which makes the transients page the active one.
    PaginaAttiva = IdPagina::PagVSR;
    DecodificoRispostaBlocchi(riga);
    EXPECT_EQ(MappaAnticipi[5][0].Valore, 0);
    EXPECT_EQ(CodiceAtteso, 350);
}

TEST_F(Transitori, TheReadSequenceFollowsLevelAndVariatorAndIsCutAfterIt) {
    // fine: the end mark of a rerun; with the variator it keeps the second
    // pass's variator blocks and drops its last four.
    struct Caso {
        // Both level and variator decide the length: level 8 has no map reads even with the
        // variator on. At level 10 with it, 16 reads of the first pass and 14 of the second make
        // 30, and the cut ends the rerun at 30 - 4 = 26.
        int16_t livello;
        int16_t variatore;
        int letture;
        int primaRilettura;
        int fine;
    } casi[] = {{8, 1, 10, 6, 6}, {10, 0, 12, 7, 7}, {10, 1, 30, 16, 26}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.letture);
        NumeroVersioneCentralina = c.livello;
        CaratteristicheCentralina.SparkAdv = c.variatore;
        EXPECT_EQ(taratura::PreparoLettureTranRil(), c.letture);
        EXPECT_EQ(SequenzaLettura.Codici[size_t(c.letture)], -1);
        EXPECT_EQ(SequenzaLettura.Codici[size_t(c.primaRilettura)], codice::RiletturaTranRil);
        EXPECT_EQ(SequenzaLettura.Codici[size_t(c.primaRilettura - 1)], codice::LetturaTranRil);
        // The cut only puts an end mark at entry `fine`. The entries after it keep their codes, as
        // the loop checks, and are not reached because the sequence ends at the mark.
        taratura::TaglioLettureTranRil();
        for (int i = 0; i < c.letture; ++i)
            EXPECT_EQ(SequenzaLettura.Codici[size_t(i)],
                      i == c.fine ? -1 : i < c.primaRilettura ? codice::LetturaTranRil : codice::RiletturaTranRil)
                << i;
        // A second cut moves nothing.
        taratura::TaglioLettureTranRil();
        EXPECT_EQ(SequenzaLettura.Codici[size_t(c.fine - 1)],
                  c.fine > c.primaRilettura ? codice::RiletturaTranRil : codice::LetturaTranRil);
    }
    // With the variator a rerun ends on map row 7 of the second pass.
    EXPECT_EQ(SequenzaLettura.Messaggi[25].toHex(), "21b567");
    // These checks use the sequence left by the last case of the loop, so that case must stay
    // last. Entry 26 is the first of the four dropped reads.
    EXPECT_EQ(SequenzaLettura.Messaggi[26].toHex(), "21d8");
    EXPECT_EQ(SequenzaLettura.Messaggi[8].toHex(), "21b560");
    EXPECT_EQ(SequenzaLettura.Messaggi[5].toHex(), "21ba00");
}

TEST_F(Transitori, TheWritersBuildTheirBlocks) {
    // The writers build nothing while the link is down, as the end of this test shows.
    CollegamentoAttivo = true;
    ParametriFreddo[0].Valore = -20;
    ParametriFreddo[1].Valore = 20;
    ParametriFreddo[2].Valore = 125;
    ParametriFreddo[5].Valore = 300;
    MandoParametriFreddo(301, 0, 0, true);
    // -20 is (100 - 20) * 1024 / 100 = 819 = 0x0333, sent low byte first. The last field is a
    // single byte, so 300 goes out as 300 - 256 = 44 = 0x2c.
    EXPECT_EQ(RichiestaSingola.Messaggio.toHex(), "3bd7" "3303" "2402" "7e02" "0000" "0000" "2c");
    ParametriRitorno[2].Valore = 2.5;
    ParametriRitorno[8].Valore = -900;
    MandoParametriRitorno(301, 0, 0, true);
    // 2.5 / 0.2 is 12.5, which is rounded up to 13 = 0x0d.
    EXPECT_EQ(RichiestaSingola.Messaggio.mid(6, 2).toHex(), "0d00");
    EXPECT_EQ(RichiestaSingola.Messaggio.mid(16, 2).toHex(), "7cfc");
    EXPECT_EQ(RichiestaSingola.Messaggio.size(), 20);
    ParametriTransitori[7].Valore = 1;
    ParametriTransitori[6].Valore = 8000;
    ParametriFreddo[3].Valore = 5;
    MandoParametriTransitori(301, 0, 0, true);
    // Offset 14 follows the two header bytes and six words. The index 7 byte precedes the 8000 of
    // index 6 (0x1f40), as in the reply, and the next word comes from ParametriFreddo[3], so this
    // block also depends on another group.
    EXPECT_EQ(RichiestaSingola.Messaggio.mid(14).toHex(), "01401f" "0500" "0000");
    ParametriAnticipi[1].ValoreLetto = 3;
    ParametriAnticipi[2].ValoreLetto = 1000;
    // The second argument picks the copy to send: 0 the working values, 1 those first read. Only
    // ValoreLetto was set above, so e803 and 03 can come from nowhere else.
    MandoParametriAnticipi(302, 1, 0, true);
    EXPECT_EQ(RichiestaSingola.Messaggio.toHex(), "3bd1" "00" "e803" "0000" "0000" "03" "000000000000");

    // Rows 0 to 7 from slot 6, the end mark in 14, the sequence from entry 0.
    MandoMappaAnticipi(302, 1, 6, 0, 7, true);
    for (int r = 0; r < 8; ++r) {
        // number() gives decimal text, but 60 to 67 read the same as the hex row bytes 0x60 to
        // 0x67. This holds only up to row 9.
        EXPECT_EQ(SequenzaScrittura.Messaggi[size_t(6 + r)].left(3).toHex(), QByteArray("3bb5") + QByteArray::number(60 + r));
        // Three header bytes and 16 words make 35.
        EXPECT_EQ(SequenzaScrittura.Messaggi[size_t(6 + r)].size(), 35);
    }
    EXPECT_EQ(SequenzaScrittura.Codici[14], -1);
    EXPECT_EQ(SequenzaScrittura.Indice, 0);

    // Link down: nothing touched.
    CollegamentoAttivo = false;
    // Copies taken before the calls, so that any change to either request shows.
    const auto sequenza = SequenzaScrittura;
    const auto singola = RichiestaSingola;
    MandoParametriTransitori(301, 0, 3, true);
    MandoMappaAnticipi(301, 0, 0, 0, 7, true);
    EXPECT_TRUE(SequenzaScrittura == sequenza);
    EXPECT_TRUE(RichiestaSingola == singola);
}

TEST_F(Transitori, TheChangeTestComparesWhatTheEcuAndEditionHold) {
    FamigliaCentralina = QStringLiteral("VLA");
    NumeroVersioneCentralina = 9;
    CaratteristicheCentralina.SparkAdv = 1;
    // Changes one value, asks, and puts the old value back, so that each check sees a single
    // difference and the next starts unchanged.
    auto cambio = [](RecordParametroLimiti& r, double v) {
        const double prima = r.Valore;
        r.Valore = v;
        const bool c = ControlloCambiamentiTranRil();
        r.Valore = prima;
        return c;
    };
    EXPECT_FALSE(ControlloCambiamentiTranRil());
    EXPECT_TRUE(cambio(ParametriRitorno[9], 5));
    // The transient type counts only in the NRK edition.
    EXPECT_FALSE(cambio(ParametriTransitori[7], 1));
    FlagEdizione.EdizioneNRK = true;
    EXPECT_TRUE(cambio(ParametriTransitori[7], 1));
    // Variator off: axes and map do not count; on with one row: row 0 only.
    EXPECT_FALSE(cambio(MappaAnticipi[0][0], 5));
    // Both copies get 1, so the option word itself is no change and only the cell under test can
    // make the answer true.
    ParametriAnticipi[1].Valore = ParametriAnticipi[1].ValoreLetto = 1;
    EXPECT_TRUE(cambio(MappaAnticipi[0][0], 5));
    EXPECT_FALSE(cambio(MappaAnticipi[5][0], 5));
    EXPECT_FALSE(cambio(ParametriAnticipi[0], 5));
    // ParametriAnticipi[2] does not count for this family, although the variator is still on with
    // one row.
    FamigliaCentralina = QStringLiteral("TDX");
    EXPECT_FALSE(cambio(ParametriAnticipi[2], 5));
}

TEST_F(Transitori, TheSaverWritesTheImageAndMakesTheValuesTheReference) {
    Immagine({{187, T(7)}, {3398, T(9)}});
    // 10 is 102.4 counts of 1024 and is saved as 102. A negative value keeps six characters, the
    // sign taking the first: "-00102".
    CurvaCorrezioneOL[0].Valore = 10;
    CurvaCorrezioneOL[1].Valore = -10;
    ParametriFreddo[0].Valore = -20;
    ParametriFreddo[1].Valore = 20;
    ParametriRitorno[2].Valore = 3;
    // 13 is binary 1101. With CorrezioneTAria at 0, bit 3 is saved clear, leaving 0101 = 5 in
    // record 190.
    OpzioniOL.Valore = 13;
    AbilitazioneOL.Valore = 1;
    CorrezioneTAria.Valore = 0;
    ParametriTransitori[7].Valore = 1;
    FamigliaCentralina = QStringLiteral("VLA");
    NumeroVersioneCentralina = 8;
    ModoGuidato = false;
    ASSERT_EQ(SalvoParametriTranRil(PercorsoImmagineMappa()), EsitoSalvataggio::Salvato);
    // Records 187 and 3398 must still hold the 7 and 9 put there at the start: this save leaves
    // them alone, even though ParametriTransitori[7] is 1.
    const std::pair<int, const char*> attesi[] = {{417, "000102"}, {418, "-00102"}, {320, "000819"}, {321, "000548"},
                                                  {227, "000015"}, {190, "000005"}, {187, "000007"}, {3398, "000009"}};
    for (auto [n, t] : attesi) EXPECT_EQ(Record(n), QLatin1String(t)) << n;
    // A successful save copies the working value into the reference copies, which is why the
    // change test below finds no difference.
    EXPECT_EQ(CurvaCorrezioneOL[1].ValoreLetto, -10);
    EXPECT_EQ(CurvaCorrezioneOL[1].ValoreConfermato, -10);
    EXPECT_TRUE(ImmagineModificata);
    EXPECT_FALSE(ControlloCambiamentiTranRil());

    // A missing image: nothing saved, no copy changed.
    CurvaCorrezioneOL[0].Valore = 20;
    QFile::remove(PercorsoImmagineMappa());
    EXPECT_EQ(SalvoParametriTranRil(PercorsoImmagineMappa()), EsitoSalvataggio::ImmagineMancante);
    EXPECT_EQ(CurvaCorrezioneOL[0].ValoreLetto, 10);
}

// An image that takes only part of the records (a full disk at the k-th
// write, or no open for writing): an error, no copy changed, nothing marked.
TEST_F(Transitori, TheSaverReportsAnImageItCannotWriteWhole) {
    Immagine({{187, T(7)}});
    FamigliaCentralina = QStringLiteral("VLA");
    NumeroVersioneCentralina = 11;
    ModoGuidato = false;
    ModoFuoriLinea = false;
    // Each pair is the write that fails and whether opening fails instead. Failing at the 20th
    // write matters because 19 records have then been accepted, and the copies must still not
    // move.
    for (const auto& [scrittura, apertura] : {std::pair{1, false}, std::pair{20, false}, std::pair{1, true}}) {
        SCOPED_TRACE(std::to_string(scrittura) + (apertura ? " open" : ""));
        ImmagineModificata = false;
        // Seven above the reference is a pending change in every round, so the change test can
        // show that a failed save did not hide it.
        CurvaCorrezioneOL[0].Valore = CurvaCorrezioneOL[0].ValoreLetto + 7;
        const double letto = CurvaCorrezioneOL[0].ValoreLetto;
        const double confermato = CurvaCorrezioneOL[0].ValoreConfermato;
        system::RecordFile::SimulateFailures(scrittura, apertura);
        const EsitoSalvataggio e = SalvoParametriTranRil(PercorsoImmagineMappa());
        // 0 ends the simulated failure before the checks, and lets the final save after the loop
        // succeed.
        system::RecordFile::SimulateFailures(0);
        EXPECT_EQ(e, EsitoSalvataggio::ErroreScrittura);
        EXPECT_EQ(CurvaCorrezioneOL[0].ValoreLetto, letto);
        EXPECT_EQ(CurvaCorrezioneOL[0].ValoreConfermato, confermato);
        EXPECT_FALSE(ImmagineModificata);
        EXPECT_TRUE(ControlloCambiamentiTranRil());
    }
    // The same image then takes them all.
    EXPECT_EQ(SalvoParametriTranRil(PercorsoImmagineMappa()), EsitoSalvataggio::Salvato);
    // The pending edit survived the failures, and a plain retry is enough to save it.
    EXPECT_FALSE(ControlloCambiamentiTranRil());
}

TEST(InterpoloLineare, StraightLineOrZero) {
    // The arguments are x, the two x ends, then the two y ends. 0 lies halfway from 900 to -900,
    // so the result is halfway from -90 to 90; descending ends are allowed.
    EXPECT_EQ(InterpoloLineare(0, 900, -900, -90, 90), 0);
    EXPECT_EQ(InterpoloLineare(900, 900, -900, -90, 90), -90);
    // Equal x ends give no slope, since the divisor would be 3 - 3 = 0, and the result is 0
    // whatever x is.
    EXPECT_EQ(InterpoloLineare(5, 3, 3, 0, 1), 0);
}

}  // namespace
