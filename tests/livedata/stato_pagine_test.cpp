// The ECU status words, the switch picture and value colours, and the live
// records of the pages built later, reaching those pages through their
// services (recorded here).
#include "livedata/Banco.h"

#include "autocal/Registrazione.h"
#include "pages/tuning/Registrazione.h"

#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "livedata/Commutatore.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"

namespace cadrix::test {
namespace {

// Feeds hand-built ECU replies to the status and live decoders and checks what the active page
// gets out of them. PaginaAttiva selects the page handling; the results land in record 0 of
// TabellaValoriCanali, in globals such as PossoInviare and CodiceAtteso, and in the hooks a test
// installs in Servizi() or AgganciTaratura(). These globals are shared, so a test sets the ones it
// relies on first. Hooks capture locals by reference and have to be detached or replaced before
// the test returns.
class StatoPagine : public BancoLive {
protected:
    // codice is the request code handed on with the reply. The changeover test passes 55 and finds
    // it again in CodiceAtteso when the record can't be handled.
    void Blocchi(const QByteArray& r, int16_t codice = -1) { DecodificoStatoCentralina(Risposta(r), codice); }
    void Live(const QByteArray& r) { DecodificoRispostaDatiLive(Risposta(r)); }
    // Returns a reference into record 0, so a call made after a decode reads the new words; code
    // that needs the old ones has to copy them first.
    const std::array<int16_t, 11>& Parole() { return TabellaValoriCanali[0].StatoCentralina; }

    // A two-channel list (22, 21), as the changeover page has it.
    void ListaCommutazione() {
        ListaCanali = {};
        // Value-initialised entries would carry channel number 0, so the unused ones are marked -1
        // explicitly.
        for (auto& v : ListaCanali) v.Canale = -1;
        ListaCanali[0].Canale = 22;
        ListaCanali[1].Canale = 21;
        // Positions are worked out from the list, so this has to follow an edit of ListaCanali
        // before channels are looked up by number.
        ImpostoPosizioniCanali();
    }
};

TEST_F(StatoPagine, StatusRepliesReachTheirDecoderThroughTheDispatch) {
    PaginaAttiva = 0;
    // Starts closed, so that finding it true afterwards shows the reply itself reopened sending.
    PossoInviare = false;
    SmistoRisposta(Risposta(H("61A710010000000F03")));
    EXPECT_EQ(Parole()[0], 16);
    EXPECT_TRUE(PossoInviare);
    SmistoRisposta(Risposta(H("61CE02010405")));
    EXPECT_EQ(Parole()[0], 2);
    EXPECT_EQ(Parole()[6], 999);
}

// A7 and CE fill the same word array from different layouts. A7 carries a byte for word 6, the
// stored-error count; CE has none, so that word becomes 999.
TEST_F(StatoPagine, StatusWordsOfA7AndCEAndTheDiagnosisIndicator) {
    PaginaAttiva = 0;
    PossoInviare = false;
    Blocchi(H("61A710010000000F03"));
    EXPECT_EQ(Parole()[0], 16);
    EXPECT_EQ(Parole()[1], 1);
    EXPECT_EQ(Parole()[5], 0x0F);
    EXPECT_EQ(Parole()[6], 3);
    EXPECT_EQ(ErroriMemorizzati, 3);
    EXPECT_TRUE(PossoInviare);

    // A marker value that no reply here carries: if CE wrote the error count, 40 would be lost.
    ErroriMemorizzati = 40;
    Blocchi(H("61CE0B00070E"));
    EXPECT_EQ(Parole()[0], 11);
    // Words 2 and 3 are worked out rather than copied: the payload is 0B 00 07 0E, with no byte
    // equal to 5 or 1. Words 0, 4 and 5 are plain copies of 0B, 07 and 0E.
    EXPECT_EQ(Parole()[2], 5);
    EXPECT_EQ(Parole()[3], 1);
    EXPECT_EQ(Parole()[4], 7);
    EXPECT_EQ(Parole()[5], 14);
    EXPECT_EQ(Parole()[6], 999);
    EXPECT_EQ(ErroriMemorizzati, 40);  // not touched

    Blocchi(H("61A7"  "1401"));  // short: the missing words are 999
    EXPECT_EQ(Parole()[1], 1);
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(Parole()[size_t(i)], 999) << i;
    // The two layouts treat missing data differently: A7 marks an absent word with 999, CE takes
    // the absent byte as 0.
    Blocchi(H("61CE"));  // a missing byte reads 0
    EXPECT_EQ(Parole()[0], 0);
    EXPECT_EQ(Parole()[5], 0);
}

// On this page an A7 reply goes to the channel cells instead of the status words: 0x19 gives 25
// for channel 22 in cell 0, and 01 gives 1 for channel 21 in cell 1. The command sent back carries
// 00, the opposite of the 1 just read.
TEST_F(StatoPagine, TheChangeoverPageReadsItsTwoChannelsAndSendsTheOtherFuel) {
    PaginaAttiva = pagina::Commutazione;
    ListaCommutazione();
    int disegni = 0;
    AgganciTaratura().AggiornoCommutatore = [&] { ++disegni; };
    // Reading the sent messages also empties the list, so this call drops earlier traffic and the
    // later comparison sees only what the reply caused.
    Inviati();
    RichiestaCommutazione = 0;
    Parole();
    // A copy, not a reference, since it must hold the words as they were before the decode.
    const auto prima = TabellaValoriCanali[0].StatoCentralina;
    Blocchi(H("61A71901"));
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "      25");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "       1");
    EXPECT_EQ(TabellaValoriCanali[0].StatoCentralina, prima);  // words left alone
    EXPECT_EQ(disegni, 1);
    EXPECT_EQ(TabellaValoriCanali[1].Cella[1], "       1");  // copied for the next compare
    EXPECT_EQ(Inviati(), std::vector<QByteArray>{"3BCE00"});
    EXPECT_EQ(CodiceAtteso, 403);

    // Record 1 now holds the same two values as the reply, so the compare finds no difference and
    // the redraw hook is not called.
    Blocchi(H("61A71901"));  // no change: the picture is not drawn again
    EXPECT_EQ(disegni, 1);

    // Without its channels in the list the page's record takes the trap.
    ListaCanali[1].Canale = -1;
    // Refreshes the positions so that channel 21 is really gone. The reply then can't be placed:
    // the caller's code 55 replaces the 12 set below, and the request timer is set to 200.
    ImpostoPosizioniCanali();
    CodiceAtteso = 12;
    Blocchi(H("61A71901"), 55);
    EXPECT_EQ(CodiceAtteso, 55);
    EXPECT_EQ(Principale().TimeOutReq.Interval(), 200);
    AgganciTaratura().AggiornoCommutatore = nullptr;
}

TEST_F(StatoPagine, TheActuatorPageSendsItsCommandWhenItsFrameIsEnabled) {
    PaginaAttiva = pagina::TestAttuatori;
    bool box = true;
    int chiamate = 0;
    // The hook both reports the status record and answers whether the frame is enabled. box is
    // captured by reference, so changing it later changes the answer without installing the hook
    // again.
    Servizi().TestAttuatori_StatoCentralina = [&] {
        ++chiamate;
        return box;
    };
    Inviati();
    RichiestaCommutazione = 0;
    PossoInviare = false;
    Blocchi(H("61A70501000000000B00"));
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(Inviati(), std::vector<QByteArray>{"3BCE00"});
    EXPECT_EQ(CodiceAtteso, 505);
    // A command has just gone out, so sending stays closed. In the second half nothing is sent and
    // the same kind of reply reopens it.
    EXPECT_FALSE(PossoInviare);

    box = false;
    RichiestaCommutazione = 0;
    Blocchi(H("61A70500000000000B00"));
    EXPECT_TRUE(Inviati().empty());
    EXPECT_TRUE(PossoInviare);
    Servizi().TestAttuatori_StatoCentralina = nullptr;

    // The picture index and the injector-lock box of the actuator page.
    EXPECT_EQ(IndiceCommutatoreAttuatori(5, 1, 0, 4).Indice, 3);
    // The last bit of the index follows the second argument: 5 with 1 gives 3, while 30 with 0
    // gives 6.
    EXPECT_EQ(IndiceCommutatoreAttuatori(30, 0, 0, 4).Indice, 6);
    // Set beforehand to show that it is cleared. Mask 0x0B leaves bit 2 of the low four unset and
    // the box is enabled; with 0x0F all four are set, the box is disabled and the flag falls to 0.
    // The index for 100 is then 5, as in the table of the switch picture test.
    ConfigurazioneIniettoriMantenuta = 1;
    const EsitoCommutatoreAttuatori e = IndiceCommutatoreAttuatori(15, 0, 0x0B, 4);
    EXPECT_TRUE(e.BloccoToccato);
    EXPECT_TRUE(e.BloccoAbilitato);
    EXPECT_EQ(e.Indice, 6);
    const EsitoCommutatoreAttuatori tutti = IndiceCommutatoreAttuatori(100, 1, 0x0F, 4);
    EXPECT_FALSE(tutti.BloccoAbilitato);
    EXPECT_EQ(ConfigurazioneIniettoriMantenuta, 0);
    EXPECT_EQ(tutti.Indice, 5);
}

TEST_F(StatoPagine, TankAndSavePagesAreToldOfTheirStatusRecord) {
    std::vector<QString> visti;
    AgganciTaratura().StatoCentralinaSerbatoio = [&] { visti.push_back("Serbatoio"); };
    Servizi().SalvaCDX_StatoCentralina = [&] { visti.push_back("SalvaCDX"); };
    // VisualDati is the control case: its reply reopens sending like the other two, but adds
    // nothing to visti.
    for (uint8_t p : {pagina::Serbatoio, pagina::SalvaCDX, pagina::VisualDati}) {
        PaginaAttiva = p;
        PossoInviare = false;
        Blocchi(H("61A710010000000F03"));
        EXPECT_TRUE(PossoInviare);
    }
    EXPECT_EQ(visti, (std::vector<QString>{"Serbatoio", "SalvaCDX"}));
    AgganciTaratura().StatoCentralinaSerbatoio = nullptr;
    Servizi().SalvaCDX_StatoCentralina = nullptr;
}

TEST_F(StatoPagine, TheSwitchPictureFollowsChannelsTwentyOneAndTwentyTwo) {
    ListaCommutazione();
    struct Caso {
        const char* c21;
        const char* c22;
        int16_t mantenuta;
        int16_t indice;
    };
    // Channel 21 decides the last bit: rows with "1" expect an odd picture, the others an even
    // one. Channel 22 picks the pair: 12 and 230 give 2/3, 25 gives 6/7, and 100 gives 4/5, or 6/7
    // when the injector setting is retained. Values outside the ranges, such as 19.5 and 300, and
    // a dashed cell give 0/1. A dashed channel 21 yields 0 even with a supply of 25.
    const Caso casi[] = {
        {"1", "25", 0, 7},   {"0", "12", 0, 2},  {"1", "100", 1, 7}, {"1", "100", 0, 5},
        {"0", "19.5", 0, 0}, {"1", "19.5", 0, 1}, {"1", "230", 0, 3}, {"1", "300", 0, 1},
        {"--------", "25", 0, 0}, {"1", "--------", 0, 1}, {"2.5", "0", 0, 2},
    };
    for (const Caso& c : casi) {
        TabellaValoriCanali[0].Cella[1] = TestoCella(QLatin1String(c.c21));
        TabellaValoriCanali[0].Cella[0] = TestoCella(QLatin1String(c.c22));
        ConfigurazioneIniettoriMantenuta = c.mantenuta;
        EXPECT_EQ(IndiceCommutatore(), c.indice) << c.c21 << " " << c.c22;
    }
    // Channel 21 not listed: picture 0 whatever the supply.
    ListaCanali[1].Canale = -1;
    ImpostoPosizioniCanali();
    EXPECT_EQ(IndiceCommutatore(), 0);
    // With neither channel listed there is nothing to compare, so no change is reported.
    ListaCanali[0].Canale = -1;
    ImpostoPosizioniCanali();
    EXPECT_FALSE(CommutatoreCambiato());

    // The picture goes through the main window's switch pictures.
    ListaCommutazione();
    forms::Form f("Prova");
    forms::Image img(f);
    int16_t dato = -1;
    Servizi().ImpostoImmagineComm = [&](forms::Image&, int16_t i) { dato = i; };
    TabellaValoriCanali[0].Cella[1] = TestoCella("1");
    TabellaValoriCanali[0].Cella[0] = TestoCella("25");
    // Record 1 plays the previous reading. Only channel 21 differs, 0 before and 1 now, which is
    // enough to count as a change.
    TabellaValoriCanali[1].Cella[0] = TestoCella("25");
    TabellaValoriCanali[1].Cella[1] = TestoCella("0");
    EXPECT_TRUE(CommutatoreCambiato());
    AggiornoCommutatore(img);
    // Copies the current cells over the previous ones; without it the last check would still see a
    // change.
    CopioCommutatore();
    EXPECT_EQ(dato, 7);
    EXPECT_FALSE(CommutatoreCambiato());
    // The picture hook refers to the local dato, so the registrations are renewed before it goes
    // out of scope.
    BancoLive::RegistroModuliDiNuovo();
}

TEST_F(StatoPagine, LabelsColouredBySignAndBySupplyRange) {
    forms::Form f("Prova");
    forms::Label l(f);
    // Negative, zero and positive captions each have their own colour pair. "2,5" also shows that
    // a decimal comma is read as a number.
    for (auto [testo, sfondo, colore] : {std::tuple{"-3", forms::vbBlue, forms::vbWhite},
                                         std::tuple{"0", forms::vbWhite, forms::vbBlack},
                                         std::tuple{"2,5", forms::vbRed, forms::vbWhite}}) {
        l.SetCaption(QLatin1String(testo));
        ColoroSegnoValore(l);
        EXPECT_EQ(l.BackColor(), sfondo) << testo;
        EXPECT_EQ(l.ForeColor(), colore) << testo;
    }
    // The two colours passed in are used for 70 and 100 respectively; green and red come from the
    // function itself, with 195 inside the good range and 10 and 210 outside it.
    for (auto [v, sfondo] : {std::pair{195.0, forms::vbGreen}, std::pair{10.0, forms::vbRed},
                             std::pair{210.0, forms::vbRed}, std::pair{70.0, forms::vbYellow},
                             std::pair{100.0, forms::vbBlack}}) {
        ColoroValoreTT2(v, l, forms::vbYellow, forms::vbBlack);
        EXPECT_EQ(l.BackColor(), sfondo) << v;
    }
}

TEST_F(StatoPagine, TheRpmPageRecordCellsFiringOrderAndMode) {
    PaginaAttiva = pagina::T_Giri;
    // modo starts at -2 because -1 is a real result, meaning the reply has no mode byte.
    int16_t cilindri = -1, modo = -2;
    QString sequenza;
    Servizi().T_Giri_RecordLive = [&](int16_t c, const QString& s, int16_t m) {
        cilindri = c;
        sequenza = s;
        modo = m;
    };
    // Words are low byte first: 6009 is 0x0960, or 2400, and 7D00 is 125 ticks of 8 microseconds,
    // or 1.00 ms.
    QByteArray r = H("61A4") + H("6009") + H("FFFF") + H("04");
    for (int i = 0; i < 8; ++i) r += H("7D00");  // 125 ticks: 1 ms
    // Firing order bytes count from zero and FF marks an unused place, so 00 02 03 01 becomes
    // 1-3-4-2. SequenzaIniezione stores the one-based numbers, with -1 for FF.
    r += H("00020301FFFFFFFF") + H("00");
    ASSERT_EQ(r.size(), 32);
    Live(r);
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "    2400");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "       0");  // 65535 is taken as 0
    EXPECT_EQ(TabellaValoriCanali[0].Cella[2], "       4");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[10], "    1.00");
    EXPECT_EQ(cilindri, 4);
    EXPECT_EQ(sequenza, "1-3-4-2");
    EXPECT_EQ(modo, 0);
    EXPECT_EQ(SequenzaIniezione[3], 2);
    EXPECT_EQ(SequenzaIniezione[4], -1);

    // Cutting two bytes removes the mode and the last firing order byte; an incomplete order gives
    // an empty text, not a partial one.
    Live(r.left(30));  // no firing order, no mode
    EXPECT_EQ(sequenza, "");
    EXPECT_EQ(modo, -1);
    Servizi().T_Giri_RecordLive = nullptr;
}

TEST_F(StatoPagine, TheInstallationPageLocksOnceAndShowsDashesForMissingFields) {
    PaginaAttiva = pagina::T_Impianto;
    std::vector<int16_t> blocchi;
    Servizi().T_Impianto_RecordLive = [&](int16_t b) { blocchi.push_back(b); };
    // No reply gives -1, so the first record counts as a change and the hook receives its lock
    // state.
    TabellaValoriCanali[0].StatoCentralina[1] = -1;  // as the page's load sets it
    Live(H("61A6" "1400" "E803" "D007" "6400" "0A00" "0B00"));
    Live(H("61A6" "1401" "E803" "D007" "6400" "0A00" "0B00"));
    Live(H("61A6" "1401" "E803" "D007" "6400"));
    Live(H("61A6" "1400" "E803"));
    // The hook gets the lock state when it differs from the previous reply and -1 when it is the
    // same: states 0, 1, 1, 0 give 0, 1, -1, 0.
    EXPECT_EQ(blocchi, (std::vector<int16_t>{0, 1, -1, 0}));
    EXPECT_EQ(TabellaValoriCanali[0].Cella[2], "    1000");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[3], "       0");  // absent bytes read 0
    EXPECT_EQ(TabellaValoriCanali[0].Cella[5], "--------");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[6], "--------");
    // Record 1 keeps the reply before the last one: the third carried 1, the fourth 0.
    EXPECT_EQ(TabellaValoriCanali[1].StatoCentralina[1], 1);
    Servizi().T_Impianto_RecordLive = nullptr;
}

TEST_F(StatoPagine, MapTankAndGateOnlyRecords) {
    int mappa = 0, benzina = 0;
    Servizi().T_MAP_RecordLive = [&] { ++mappa; };
    Servizi().T_PressBenz_RecordLive = [&] { ++benzina; };
    PaginaAttiva = pagina::T_PressBenz;
    // Words are low byte first, so B80B is 0x0BB8, or 3000, and DC05 is 1500. The three single
    // bytes that follow go to the status words.
    Live(H("61C7" "E803" "B80B" "DC05" "01" "00" "07"));
    EXPECT_EQ(benzina, 1);
    EXPECT_EQ(mappa, 0);
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "    3000");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[2], "    1500");
    EXPECT_EQ(Parole()[0], 1);
    EXPECT_EQ(Parole()[2], 7);
    Servizi().T_MAP_RecordLive = nullptr;
    Servizi().T_PressBenz_RecordLive = nullptr;

    // The tank page: channel 3 only.
    ListaCanali = {};
    for (auto& v : ListaCanali) v.Canale = -1;
    ListaCanali[0] = {3, 1};
    PaginaAttiva = pagina::Serbatoio;
    Live(H("6137" "5802"));
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "     600");

    // The transients and fine-tuning records: gate and tail only.
    ImpostoListaCanaliVisualDati();
    ImpostoPosizioniCanali();
    TabellaValoriCanali[0].Cella[2] = TestoCella("1");  // channel 21
    // These replies have no payload, so the command can't come from them; channel 21 was set to 1
    // above and the command carries 00. The code to expect depends on the page: A8 and A9 share
    // 281.
    for (auto [lid, p, codice] : {std::tuple{"A3", pagina::TranRil, 309}, std::tuple{"A8", pagina::ModiLight, 281},
                                  std::tuple{"A9", pagina::ModiLight, 281}}) {
        Inviati();
        PaginaAttiva = p;
        RichiestaCommutazione = 0;
        Live(H("61") + QByteArray::fromHex(lid));
        EXPECT_EQ(Inviati(), std::vector<QByteArray>{"3BCE00"}) << lid;
        EXPECT_EQ(CodiceAtteso, codice) << lid;
    }
    // The same A8 record on another page sends nothing and simply reopens sending.
    PaginaAttiva = pagina::T_TPS;
    RichiestaCommutazione = 0;
    PossoInviare = false;
    Live(H("61A8"));
    EXPECT_TRUE(Inviati().empty());
    EXPECT_TRUE(PossoInviare);
}

TEST_F(StatoPagine, TheLambdaPageDecodesItsPartOfTheRecord) {
    PaginaAttiva = pagina::T_Lambda;
    ListaFinestra();
    int visti = 0;
    Servizi().T_Lambda_RecordLive = [&] { ++visti; };
    ListaCiclica.Intervallo = 250;
    TaraturaInCorso = 4;
    TempoCampione = 0;
    // An all-zero payload makes the offset visible: a raw temperature of 0 is shown as -273.0.
    Live(H("61A1") + QByteArray(43, '\0'));
    EXPECT_EQ(visti, 1);
    EXPECT_DOUBLE_EQ(TempoCampione, 0.5);
    EXPECT_EQ(Cella(2), "  -273.0");
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(NuoviDatiLive);
    // Puts the shared calibration state back to idle for whatever runs next.
    TaraturaInCorso = -1;
    Servizi().T_Lambda_RecordLive = nullptr;
}

}  // namespace
}  // namespace cadrix::test
