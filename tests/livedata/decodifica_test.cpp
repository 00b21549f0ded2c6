// The live-record walk and its cells, the sample clock, the recording
// buffer, the chart feeding, the changeover step and the frame's gates and
// trap, against the values the records are defined by.
#include "BancoDatiLive.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "platform/forms/Timer.h"

namespace cadrix::test {
namespace {

// The 43 data bytes of the window's record, channel by channel (LSB first).
struct Record {
    uint16_t sensori = 0x0130;  // 13: lambda 1 and 2, water (bit 0 of the high byte)
    uint8_t tipo = 0x08;        // 32: bit 3 set
    uint8_t commutatore = 1;    // 21
    uint8_t alimentazione = 25; // 22
    uint16_t p1 = 1200, map = 1000, acqua = 0, gas = 0, ottavo = 5, livello = 600;
    uint16_t tonB = 500, tonG = 600, giri = 2400, lambda1 = 450, lambda2 = 700;
    uint16_t benzina = 3000, batteria = 13800, alimSens = 1024, correzione = 1024;
    uint8_t libero = 7;
    uint16_t qb = 64;
    uint8_t diagnosi = 2;
    uint16_t timbro = 1000;
    uint16_t portata = 1536;

    QByteArray Dati() const {
        QByteArray b;
        auto w = [&](uint16_t v) {
            b.append(char(v & 0xFF));
            b.append(char(v >> 8));
        };
        auto c = [&](uint8_t v) { b.append(char(v)); };
        w(sensori); c(tipo); c(commutatore); c(alimentazione);
        w(p1); w(map); w(acqua); w(gas); w(ottavo); w(livello); w(tonB); w(tonG); w(giri);
        w(lambda1); w(lambda2); w(benzina); w(batteria); w(alimSens); w(correzione);
        c(libero); w(qb); c(diagnosi); w(timbro); w(portata);
        return b;
    }
    QByteArray Risposta() const { return H("61A1") + Dati(); }
};

class Decodifica : public BancoDatiLive {
protected:
    void SetUp() override {
        ListaFinestra();
        PaginaAttiva = IdPagina::VisualDati;  // the live-data window, which registers the shared record decoder
        CampioniPerSecondo = 6;
    }
    void Ricevo(const QByteArray& r) { DecodificoRispostaDatiLive(Risposta(r)); }
};

TEST_F(Decodifica, TheWindowRecordFillsItsTwentySevenCellsByTheChannelRules) {
    Record rec;
    rec.p1 = 65535;  // signed: -1
    ASSERT_EQ(rec.Dati().size(), 43);
    Ricevo(rec.Risposta());
    struct Atteso {
        int canale;
        const char* cella;
    };
    const Atteso attesi[] = {
        {13, "     304"}, {32, "       8"}, {21, "       1"}, {22, "      25"},
        {0, "      -1"},  {1, "    1000"},  {23, "  -273.0"}, {2, "  -273.0"},
        {47, "       5"}, {3, "     600"},  {7, "    4.00"},  {8, "    4.80"},
        {6, "    2400"},  {4, "     450"},  {5, "     700"},  {27, "--------"},
        {9, "   13800"},  {12, "    5000"}, {16, "       0"}, {48, "       7"},
        {14, "    2.00"}, {28, "    16.0"}, {29, "    19.2"}, {25, "   -1001"},
        {31, "      50"},
    };
    for (const Atteso& a : attesi) EXPECT_EQ(Cella(a.canale), QLatin1String(a.cella)) << a.canale;
    // The diagnosis byte went to the indicator, the stamp to the ECU time.
    EXPECT_EQ(ErroriMemorizzati, 2);
    EXPECT_EQ(TabellaValoriCanali[0].TempoCentralina, 0);
    EXPECT_EQ(TabellaValoriCanali[1].TempoCentralina, 1.0);
    EXPECT_TRUE(NuoviDatiLive);
}

TEST_F(Decodifica, SensorBitsDashWhatTheyGovernWhicheverComesFirst) {
    // Lambda 1 off (bit 0x10 clear), lambda 2 on, petrol pressure on, water off.
    Record rec;
    rec.sensori = 0x0028;
    Ricevo(rec.Risposta());
    EXPECT_EQ(Cella(4), "--------");
    EXPECT_EQ(Cella(5), "     700");
    EXPECT_EQ(Cella(27), "    3000");
    EXPECT_EQ(Cella(23), "--------");

    // The sensor word after the channels it governs dashes them when it comes.
    ListaCanali = {};
    const int16_t lista[] = {4, 27, 23, 20, 13, 20};
    for (int k = 0; k < 6; ++k) ListaCanali[size_t(k)] = {lista[k], 0};
    for (int k = 6; k < 53; ++k) ListaCanali[size_t(k)].Canale = -1;
    ImpostoPosizioniCanali();
    QByteArray d = H("61A1");
    for (uint16_t v : {450, 3000, 100, 2500, 0x0010, 2600}) d += char(v & 0xFF), d += char(v >> 8);
    Ricevo(d);
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "     450");  // bit 0x10 set
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "--------");  // bit 0x08 clear
    EXPECT_EQ(TabellaValoriCanali[0].Cella[2], "--------");  // water bit clear
    EXPECT_EQ(TabellaValoriCanali[0].Cella[3], "    2500");  // 20 before 13: not checked
    EXPECT_EQ(TabellaValoriCanali[0].Cella[5], "--------");  // 20 after 13: checked
}

TEST_F(Decodifica, ShortRecordsDashTheMissingChannelsAndSkipDiagnosisAndStamp) {
    const QByteArray intero = Record().Risposta();
    AvvisoPagina.clear();
    // Cut inside QB: QB and everything after it is missing; the status line says so.
    Ricevo(intero.left(2 + 37));
    EXPECT_TRUE(AvvisoPagina.contains(QStringLiteral("61 A1"))) << AvvisoPagina.toStdString();
    EXPECT_TRUE(AvvisoPagina.contains(QStringLiteral("39"))) << AvvisoPagina.toStdString();
    EXPECT_EQ(Cella(48), "       7");
    EXPECT_EQ(Cella(14), "--------");
    EXPECT_EQ(Cella(28), "    16.0");  // derived: its sources are there
    EXPECT_EQ(Cella(31), "--------");
    EXPECT_EQ(TabellaValoriCanali[0].TempoCentralina, -1);  // no stamp read

    // A derived channel whose source is not numeric is blank.
    Ricevo(intero.left(2 + 20));
    EXPECT_EQ(Cella(6), "--------");
    EXPECT_EQ(Cella(28), "        ");

    // Only the reply head.
    Ricevo(H("61A1"));
    for (int k = 0; k < 27; ++k) {
        const QString c = TabellaValoriCanali[0].Cella[size_t(k)];
        EXPECT_TRUE(c == "--------" || c == "        ") << k;
    }
}

TEST_F(Decodifica, DerivedBeforeItsSourcesAndForeignIdsStopTheWalk) {
    ListaCanali = {};
    const int16_t lista[] = {25, 0, 1, 111, 6};
    for (int k = 0; k < 5; ++k) ListaCanali[size_t(k)] = {lista[k], 0};
    for (int k = 5; k < 53; ++k) ListaCanali[size_t(k)].Canale = -1;
    ImpostoPosizioniCanali();
    TabellaValoriCanali[0].Cella[4] = "    keep";
    Ricevo(H("61A1") + H("0A00") + H("0300") + H("0000") + H("1000"));
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "--------");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "      10");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[4], "    keep");
    EXPECT_EQ(PosizioneCanale[6], 4);
}

TEST_F(Decodifica, CellsAreAlwaysEightCharactersKeepingTheLastOnes) {
    EXPECT_EQ(TestoCella("7"), "       7");
    EXPECT_EQ(TestoCella("123456789"), "23456789");
    EXPECT_EQ(CellaNumero(-273, "#0.0"), "  -273.0");
    EXPECT_EQ(ConvertoInteroConSegno(32768), -32768);
}

TEST_F(Decodifica, TheStampWrapAddsSixtyFiveSecondsFiveHundredThirtyFive) {
    Record rec;
    rec.timbro = 65530;
    Ricevo(rec.Risposta());
    EXPECT_EQ(TempoCampione, 0);
    rec.timbro = 4;
    Ricevo(rec.Risposta());
    EXPECT_NEAR(TabellaValoriCanali[0].TempoCentralina, 0.009, 1e-9);
    EXPECT_NEAR(TempoCampione, 0.009, 1e-9);
    EXPECT_NEAR(BufferCampioni[1].TempoTrascorso, 0.009, 1e-9);

    // After the clock is reset the first stamped record counts 0 again.
    AzzeroTempoCampioni();
    rec.timbro = 30000;
    Ricevo(rec.Risposta());
    EXPECT_EQ(TabellaValoriCanali[0].TempoCentralina, 0);
    EXPECT_EQ(TempoCampione, 0);
}

TEST_F(Decodifica, SampleTimesFollowThePeriodWithoutStampTwiceWithAnAlternatingRead) {
    // The window's list without the stamp.
    ListaCanali[25] = {31, 1};
    ListaCanali[26] = {-1, 0};
    ImpostoPosizioniCanali();
    ParametriCollegamento.TempoAcqDati = 150;
    const QByteArray r = Record().Risposta().left(2 + 39) + H("0006");
    for (int i = 0; i < 3; ++i) Ricevo(r);
    EXPECT_NEAR(BufferCampioni[0].TempoTrascorso, 0.0, 1e-9);
    EXPECT_NEAR(BufferCampioni[1].TempoTrascorso, 0.15, 1e-9);
    EXPECT_NEAR(BufferCampioni[2].TempoTrascorso, 0.30, 1e-9);
    EXPECT_EQ(BufferCampioni[2].NumeroCampione, 2);

    ListaCiclica.Trame[1] = H("85");
    AzzeroTempoCampioni();
    UltimoCampione = -1;
    for (int i = 0; i < 3; ++i) Ricevo(r);
    EXPECT_NEAR(BufferCampioni[1].TempoTrascorso, 0.30, 1e-9);
    EXPECT_NEAR(BufferCampioni[2].TempoTrascorso, 0.60, 1e-9);
}

TEST_F(Decodifica, TheBufferKeepsTheNewestWhileNotRecordingAndSkipsUnrecordedChannels) {
    ListaCanali[1].Memorizzato = 0;  // 32 not recorded
    const QByteArray r = Record().Risposta();
    for (int i = 0; i < 241; ++i) Ricevo(r);
    EXPECT_EQ(UltimoCampione, 240);
    Ricevo(r);
    EXPECT_EQ(UltimoCampione, 0);
    EXPECT_EQ(BufferCampioni[0].NumeroCampione, 241);
    // Recorded channels packed in list order: 13, then 21 (32 skipped).
    EXPECT_EQ(BufferCampioni[0].Cella[0], Cella(13));
    EXPECT_EQ(BufferCampioni[0].Cella[1], Cella(21));
    EXPECT_EQ(BufferCampioni[0].CellaOBD[53], "--------");

    // Recording with a full buffer: it is written first, then takes sample 0.
    UltimoCampione = 240;
    StatoRegistrazione = 1;
    Ricevo(r);
    EXPECT_EQ(UltimoCampione, 0);
}

TEST_F(Decodifica, ChartBatchesOpenWithTheGapAndFrozenChartsTakeNothing) {
    int disegni = 0;
    // The window's record with its drawing counted.
    SostituiscoFinestra(QString::fromLatin1(kFinestraVisualDati),
                        {.Pagina = IdPagina::VisualDati, .RecordLive = [&](const Risposta& r) {
                             const VistaRecordCanali vista{[&] {
                                 ++disegni;
                                 EXPECT_EQ(IndiceBufferGrafico, CampioniPerSecondo);
                             }, {}};
                             return DecodificoRecordCanali(r, codice::CommutazioneDatiLive, vista);
                         }});
    TabellaProfili[0].CanaleProfilo = 6;
    TabellaProfili[1].CanaleProfilo = 27;  // dashed: a gap
    TabellaProfili[2].CanaleProfilo = 153;
    TabellaValoriOBD[53].Valore = "      12";
    Record rec;
    rec.sensori = 0x0130 & ~0x08;
    const QByteArray r = rec.Risposta();
    for (int i = 0; i < 4; ++i) Ricevo(r);
    EXPECT_EQ(disegni, 0);
    Ricevo(r);  // positions 2..6 filled: the first batch
    EXPECT_EQ(disegni, 1);
    EXPECT_EQ(IndiceBufferGrafico, 1);
    EXPECT_EQ(BufferGrafici[0][2].Valore, 2400);
    EXPECT_TRUE(BufferGrafici[0][1].Valore > 1e308);  // the gap of the emptying
    EXPECT_TRUE(BufferGrafici[1][6].Valore > 1e308);
    EXPECT_EQ(BufferGrafici[2][6].Valore, 12);
    EXPECT_TRUE(BufferGrafici[3][6].Valore > 1e308);  // a free slot
    for (int i = 0; i < 5; ++i) Ricevo(r);
    EXPECT_EQ(disegni, 1);
    Ricevo(r);  // later batches take positions 1..6
    EXPECT_EQ(disegni, 2);

    GraficoBloccato = true;
    const int16_t prima = IndiceBufferGrafico;
    for (int i = 0; i < 12; ++i) Ricevo(r);
    EXPECT_EQ(disegni, 2);
    EXPECT_EQ(IndiceBufferGrafico, prima);
    EXPECT_TRUE(NuoviDatiLive);
    RegistroModuliDiNuovo();
}

TEST_F(Decodifica, TheTimeWindowMovesInWholeStepsOfFiveSeconds) {
    EXPECT_FALSE(FinestraTempoSuccessiva(30, 30));
    EXPECT_EQ(FinestraTempoSuccessiva(31.2, 30), std::make_pair(5.0, 35.0));
    EXPECT_EQ(FinestraTempoSuccessiva(36, 35), std::make_pair(10.0, 40.0));
}

TEST_F(Decodifica, AChangeoverAskedGoesOutOnceWithTheOtherFuel) {
    Inviati();
    RichiestaCommutazione = 0;
    PossoInviare = false;
    Record rec;
    rec.commutatore = 2;
    Ricevo(rec.Risposta());
    EXPECT_EQ(Inviati(), std::vector<QByteArray>{"3BCE01"});
    EXPECT_EQ(CodiceAtteso, codice::CommutazioneDatiLive);
    EXPECT_EQ(RichiestaCommutazione, 1);
    EXPECT_FALSE(PossoInviare);
    EXPECT_TRUE(Principale().TimeOutReq.Enabled());

    Ricevo(rec.Risposta());  // acknowledgement not yet in: nothing more
    EXPECT_TRUE(Inviati().empty());
    EXPECT_TRUE(PossoInviare);

    RichiestaCommutazione = 0;
    rec.commutatore = 3;
    Ricevo(rec.Risposta());
    EXPECT_EQ(Inviati(), std::vector<QByteArray>{"3BCE00"});
}

TEST_F(Decodifica, AMissingChannelTakesTheTrapNeverAnOutOfRangeRead) {
    // A chart slot on a channel the list lacks, and a changeover without channel 21.
    struct Caso {
        int16_t profilo;
        bool togli21;
    };
    for (const Caso c : {Caso{40, false}, Caso{-1, true}}) {
        ListaFinestra();
        TabellaProfili[0].CanaleProfilo = c.profilo;
        if (c.togli21) {
            PosizioneCanale[21] = -1;
            RichiestaCommutazione = 0;
        }
        CodiceAtteso = 77;
        NuoviDatiLive = false;
        PossoInviare = false;
        Ricevo(Record().Risposta());
        EXPECT_EQ(CodiceAtteso, 77);
        EXPECT_FALSE(PossoInviare);
        EXPECT_TRUE(Principale().TimeOutReq.Enabled());
        EXPECT_EQ(Principale().TimeOutReq.Interval(), 200);
        EXPECT_EQ(NuoviDatiLive, c.togli21);  // the chart step comes before the flag
    }
}

TEST_F(Decodifica, RecordsForAnotherPageStopTheTimeOutAndReleaseTheScheduler) {
    for (const char* lid : {"A1", "20", "37", "A3", "A4", "A6", "A8", "A9", "C7"}) {
        PaginaAttiva = IdPagina::Menu;
        Principale().TimeOutReq.SetEnabled(true);
        PossoInviare = false;
        NuoviDatiLive = false;
        Ricevo(H("61") + QByteArray::fromHex(lid) + H("0102030405060708"));
        EXPECT_FALSE(Principale().TimeOutReq.Enabled()) << lid;
        EXPECT_TRUE(PossoInviare) << lid;
        EXPECT_FALSE(NuoviDatiLive) << lid;
    }
    // An identifier that is no live record does nothing at all.
    Principale().TimeOutReq.SetEnabled(true);
    PossoInviare = false;
    Ricevo(H("61F1"));
    EXPECT_TRUE(Principale().TimeOutReq.Enabled());
    EXPECT_FALSE(PossoInviare);
}

TEST_F(Decodifica, TheAlphaValueAgainstItsWorkedValues) {
    struct Caso {
        const char* dati;
        bool marevo;
        const char* testo;
        int32_t sfondo;
    };
    const Caso casi[] = {
        {"00008B03", false, "0%", forms::vbBlue},
        {"8B030000", false, "6553500%", forms::vbRed},
        {"FFFFFFFF", false, "0%", forms::vbGreen},
        {"0000038B", true, "0%", forms::vbBlue},
        {"0000E803", false, "10.25%", forms::vbBlue},   // 1000
        {"0000BC02", false, "-22.82%", forms::vbRed},  // 700: not above 700
        {"", false, "-100%", forms::vbRed},            // nothing: 0
    };
    for (const Caso& c : casi) {
        const ValoreAlpha a = DecodificoAlpha(Risposta(H("6120") + QByteArray::fromHex(c.dati)), c.marevo);
        EXPECT_EQ(a.Testo, QLatin1String(c.testo)) << c.dati;
        EXPECT_EQ(a.Sfondo, c.sfondo) << c.dati;
    }
}

}  // namespace
}  // namespace cadrix::test
