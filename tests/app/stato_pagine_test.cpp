// The ECU status words, the switch picture and value colours, and the live
// records of the pages, reaching the open page's entry (its RecordLive,
// counted here), its services or its controls.
#include "support/app/BancoLive.h"
#include "support/link/Voce.h"

#include "pages/autocal/Registrazione.h"
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Serbatoio.h"
#include "pages/tuning/Registrazione.h"

#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "livedata/Commutatore.h"
#include "link/Registro.h"
#include "pages/diagnostics/RigheTestAttuatori.h"
#include "pages/guided/RecordLive.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"

#include <map>
#include <string>

namespace cadrix::test {
namespace {

// Feeds hex replies from the ECU to the status and live-data decoders and checks what they leave
// behind: cells and status words in TabellaValoriCanali, frames sent, the expected reply code and
// the send gate PossoInviare. That state is global, so a test first sets the page, channel list
// and pending changeover its case depends on, then decodes. Blocchi and Live call the decoders
// directly, while the first test goes through the dispatch. Page hooks are replaced by counting
// lambdas that hold references to test data, which therefore has to outlive their use.
class StatoPagine : public BancoLive {
protected:
    // The default code of -1 suits replies decoded in full. A caller passes another value when it
    // wants to see that code end up in CodiceAtteso, as the changeover test does with 55.
    void Blocchi(const QByteArray& r, int16_t codice = -1) { DecodificoStatoCentralina(Risposta(r), codice); }
    void Live(const QByteArray& r) { DecodificoRispostaDatiLive(Risposta(r)); }
    // Returns a reference into row 0, so it shows the latest decode. A comparison of before and
    // after needs a copy of the array.
    const std::array<int16_t, 11>& Parole() { return TabellaValoriCanali[0].StatoCentralina; }

    // Counts the records that reach window `nome`'s own RecordLive.
    int& Conto(const char* nome) {
        // Replaces the registered entry with a copy whose RecordLive counts and then calls the
        // original, so the page still decodes as usual. Calling it twice for one name would wrap
        // the wrapper and count each record twice.
        const VoceFinestra* v = FinestraRegistrata(QLatin1String(nome));
        EXPECT_NE(v, nullptr) << nome;
        EXPECT_TRUE(v && v->RecordLive) << nome;
        VoceFinestra voce = v ? *v : VoceFinestra{};
        int& n = conti_[nome];
        // The original is copied into the capture before the assignment replaces it; reading
        // voce.RecordLive inside the body instead would not reach the original function.
        voce.RecordLive = [&n, originale = voce.RecordLive](const Risposta& r) {
            ++n;
            return originale(r);
        };
        SostituiscoFinestra(QLatin1String(nome), std::move(voce));
        return n;
    }
    // The wrappers and the tests keep references to these counters. Inserting into a std::map does
    // not move existing elements, so a second Conto leaves the first reference valid; a growing
    // vector would not.
    std::map<std::string, int> conti_;

    // A two-channel list (22, 21), as the changeover page has it.
    void ListaCommutazione() {
        ListaCanali = {};
        // -1 marks an unused place. A zero-filled entry would name channel 0 instead.
        for (auto& v : ListaCanali) v.Canale = -1;
        ListaCanali[0].Canale = 22;
        ListaCanali[1].Canale = 21;
        // Positions are worked out from the list, so this follows every change to it here. Channel
        // 22 ends up in cell 0 and channel 21 in cell 1, the order the tests fill them in.
        ImpostoPosizioniCanali();
    }
};

TEST_F(StatoPagine, StatusRepliesReachTheirDecoderThroughTheDispatch) {
    PaginaAttiva = IdPagina::Menu;
    PossoInviare = false;
    SmistoRisposta(Risposta(H("61A710010000000F03")));
    EXPECT_EQ(Parole()[0], 16);
    EXPECT_TRUE(PossoInviare);
    // The second reply overwrites words left by the first: word 0 goes from 16 to 2, and word 6
    // from 3 to 999 because CE carries no error count.
    SmistoRisposta(Risposta(H("61CE02010405")));
    EXPECT_EQ(Parole()[0], 2);
    EXPECT_EQ(Parole()[6], 999);
}

TEST_F(StatoPagine, StatusWordsOfA7AndCEAndTheDiagnosisIndicator) {
    PaginaAttiva = IdPagina::Menu;
    PossoInviare = false;
    // After the two header bytes each byte gives one word: 10 is 16 in word 0, 01 is word 1, 0F is
    // word 5 and 03 is word 6, which also becomes ErroriMemorizzati.
    Blocchi(H("61A710010000000F03"));
    EXPECT_EQ(Parole()[0], 16);
    EXPECT_EQ(Parole()[1], 1);
    EXPECT_EQ(Parole()[5], 0x0F);
    EXPECT_EQ(Parole()[6], 3);
    EXPECT_EQ(ErroriMemorizzati, 3);
    EXPECT_TRUE(PossoInviare);

    // A value neither reply contains, so a CE reply that wrote the count would show.
    ErroriMemorizzati = 40;
    Blocchi(H("61CE0B00070E"));
    // CE is not laid out like A7: 0B gives 11 in word 0, 07 goes to word 4 and 0E to word 5. Words
    // 2 and 3 hold 5 and 1, which are not copies of any byte in the reply.
    EXPECT_EQ(Parole()[0], 11);
    EXPECT_EQ(Parole()[2], 5);
    EXPECT_EQ(Parole()[3], 1);
    EXPECT_EQ(Parole()[4], 7);
    EXPECT_EQ(Parole()[5], 14);
    EXPECT_EQ(Parole()[6], 999);
    EXPECT_EQ(ErroriMemorizzati, 40);  // not touched

    Blocchi(H("61A7"  "1401"));  // short: the missing words are 999
    EXPECT_EQ(Parole()[1], 1);
    // 999 stands for a word the reply did not bring, which keeps it apart from a real 0. CE
    // differs: its missing bytes read 0.
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(Parole()[size_t(i)], 999) << i;
    Blocchi(H("61CE"));  // a missing byte reads 0
    EXPECT_EQ(Parole()[0], 0);
    EXPECT_EQ(Parole()[5], 0);
}

TEST_F(StatoPagine, TheChangeoverPageReadsItsTwoChannelsAndSendsTheOtherFuel) {
    auto finestra = std::make_unique<Commutazione>();
    forms::Load(*finestra);
    PaginaAttiva = IdPagina::Commutazione;
    ListaCommutazione();
    // The page's switch picture, drawn through the main window's pictures.
    int disegni = 0;
    // The hook captures this test's locals by reference, so it must not be called once the body
    // has ended.
    Servizi().ImpostoImmagineComm = [&](forms::Image& immagine, int16_t) {
        if (&immagine == &finestra->Commutatore) ++disegni;
    };
    // Reading the sent frames also empties the list, so this drops whatever loading the page sent
    // and the later comparison sees one frame.
    Inviati();
    // Asks for fuel 0 while the reply below reports 1 on channel 21. The difference is what makes
    // 3BCE00 go out, its last byte being the requested fuel.
    RichiestaCommutazione = 0;
    Parole();
    // auto makes a copy here; a reference would compare the words with themselves.
    const auto prima = TabellaValoriCanali[0].StatoCentralina;
    // On this page the two bytes fill cells rather than status words: 0x19 is 25 for channel 22,
    // 01 is channel 21, both padded to eight characters.
    Blocchi(H("61A71901"));
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "      25");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "       1");
    EXPECT_EQ(TabellaValoriCanali[0].StatoCentralina, prima);  // words left alone
    EXPECT_EQ(disegni, 1);
    EXPECT_EQ(TabellaValoriCanali[1].Cella[1], "       1");  // copied for the next compare
    EXPECT_EQ(Inviati(), std::vector<QByteArray>{"3BCE00"});
    EXPECT_EQ(CodiceAtteso, 403);

    // Row 1 now holds the previous values, so an equal reply compares as unchanged.
    Blocchi(H("61A71901"));  // no change: the picture is not drawn again
    EXPECT_EQ(disegni, 1);

    // Without its channels in the list the page's record takes the trap.
    ListaCanali[1].Canale = -1;
    ImpostoPosizioniCanali();
    // Starts from a code other than 55, so the check below proves that the code passed in was
    // stored. The request timer is also cut to 200.
    CodiceAtteso = 12;
    Blocchi(H("61A71901"), 55);
    EXPECT_EQ(CodiceAtteso, 55);
    EXPECT_EQ(Principale().TimeOutReq.Interval(), 200);
    forms::Unload(*finestra);
    BancoLive::RegistroModuliDiNuovo();
}

TEST_F(StatoPagine, TheActuatorPageSendsItsCommandWhenItsFrameIsEnabled) {
    PaginaAttiva = IdPagina::TestAttuatori;
    bool box = true;
    int chiamate = 0;
    // Stands in for the page's own step and returns whether its frame is enabled. It captures
    // locals, hence the nullptr at the end of this part.
    PaginaTestAttuatori().StatoCentralina = [&] {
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
    // A command has just gone out and its reply is awaited, so the gate stays closed. With nothing
    // to send, in the second case, the same reply opens it.
    EXPECT_FALSE(PossoInviare);

    box = false;
    RichiestaCommutazione = 0;
    // The frame is now disabled and the second byte reports fuel 0, the same as the request, so no
    // frame is due.
    Blocchi(H("61A70500000000000B00"));
    EXPECT_TRUE(Inviati().empty());
    EXPECT_TRUE(PossoInviare);
    PaginaTestAttuatori().StatoCentralina = nullptr;

    // The picture index and the injector-lock box of the actuator page.
    EXPECT_EQ(IndiceCommutatoreAttuatori(5, 1, 0, 4).Indice, 3);
    EXPECT_EQ(IndiceCommutatoreAttuatori(30, 0, 0, 4).Indice, 6);
    ConfigurazioneIniettoriMantenuta = 1;
    // 0x0B leaves one of its four low bits clear and the lock box stays enabled. 0x0F has all four
    // set: the box is disabled and the held configuration, set to 1 above, drops to 0.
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
    // The tank page's acquisition buttons, enabled by its status step only.
    auto serbatoio = std::make_unique<Serbatoio>();
    forms::Load(*serbatoio);
    // The save page's status step is its entry's (no page loaded: only the scheduler released).
    CambioVoce(QString::fromLatin1(kFinestraSalvaCDX), [&](VoceFinestra& v) {
        // The original step is captured first and still runs. It is tested before the call because
        // an entry may have none, and calling an empty std::function throws.
        v.StatoCentralina = [&, passo = v.StatoCentralina](const Risposta& r, int16_t codice) {
            visti.push_back(kFinestraSalvaCDX);
            if (passo) passo(r, codice);
        };
    });
    for (IdPagina p : {IdPagina::Serbatoio, IdPagina::SalvaCDX, IdPagina::VisualDati}) {
        PaginaAttiva = p;
        PossoInviare = false;
        // Disabled again on each pass, so buttons found enabled were enabled by this reply and not
        // by an earlier page's.
        serbatoio->Acquisizione.Each([](forms::CommandButton& b, int16_t) { b.SetEnabled(false); });
        Blocchi(H("61A710010000000F03"));
        EXPECT_TRUE(PossoInviare);
        bool abilitati = true;
        serbatoio->Acquisizione.Each([&](forms::CommandButton& b, int16_t) { abilitati = abilitati && b.Enabled(); });
        EXPECT_EQ(abilitati, p == IdPagina::Serbatoio) << NumeroPagina(p);
    }
    // Three pages received the reply, yet the save page's step ran once, for its own page.
    EXPECT_EQ(visti, std::vector<QString>{kFinestraSalvaCDX});
    forms::Unload(*serbatoio);
}

TEST_F(StatoPagine, TheSwitchPictureFollowsChannelsTwentyOneAndTwentyTwo) {
    ListaCommutazione();
    struct Caso {
        const char* c21;
        const char* c22;
        int16_t mantenuta;
        int16_t indice;
    };
    // The held configuration decides between pictures at the same supply: 100 on fuel 1 gives 7
    // when held and 5 when not. 19.5, 300 and dashes select no special picture and fall back to 0
    // or 1 by fuel; 19.5 is not rounded to a neighbouring code.
    const Caso casi[] = {
        {"1", "25", 0, 7},   {"0", "12", 0, 2},  {"1", "100", 1, 7}, {"1", "100", 0, 5},
        {"0", "19.5", 0, 0}, {"1", "19.5", 0, 1}, {"1", "230", 0, 3}, {"1", "300", 0, 1},
        {"--------", "25", 0, 0}, {"1", "--------", 0, 1}, {"2.5", "0", 0, 2},
    };
    for (const Caso& c : casi) {
        TabellaValoriCanali[0].Cella[1] = TestoCella(QLatin1String(c.c21));
        TabellaValoriCanali[0].Cella[0] = TestoCella(QLatin1String(c.c22));
        // Set for each case because the picture depends on it and it would otherwise carry over.
        ConfigurazioneIniettoriMantenuta = c.mantenuta;
        EXPECT_EQ(IndiceCommutatore(), c.indice) << c.c21 << " " << c.c22;
    }
    // Channel 21 not listed: picture 0 whatever the supply.
    ListaCanali[1].Canale = -1;
    ImpostoPosizioniCanali();
    EXPECT_EQ(IndiceCommutatore(), 0);
    ListaCanali[0].Canale = -1;
    ImpostoPosizioniCanali();
    // With neither channel in the list there is nothing to compare, so no change is reported even
    // though the cells still hold text.
    EXPECT_FALSE(CommutatoreCambiato());

    // The picture goes through the main window's switch pictures.
    ListaCommutazione();
    forms::Form f("Prova");
    forms::Image img(f);
    int16_t dato = -1;
    Servizi().ImpostoImmagineComm = [&](forms::Image&, int16_t i) { dato = i; };
    TabellaValoriCanali[0].Cella[1] = TestoCella("1");
    TabellaValoriCanali[0].Cella[0] = TestoCella("25");
    // Row 1 is the previous reading. The supply is 25 in both rows and the fuel goes from 0 to 1,
    // so a change in one channel is enough.
    TabellaValoriCanali[1].Cella[0] = TestoCella("25");
    TabellaValoriCanali[1].Cella[1] = TestoCella("0");
    EXPECT_TRUE(CommutatoreCambiato());
    AggiornoCommutatore(img);
    // Copying comes after drawing: it makes row 1 equal to row 0, and from then on the change is
    // no longer seen.
    CopioCommutatore();
    EXPECT_EQ(dato, 7);
    EXPECT_FALSE(CommutatoreCambiato());
    BancoLive::RegistroModuliDiNuovo();
}

TEST_F(StatoPagine, LabelsColouredBySignAndBySupplyRange) {
    forms::Form f("Prova");
    forms::Label l(f);
    for (auto [testo, sfondo, colore] : {std::tuple{"-3", forms::vbBlue, forms::vbWhite},
                                         std::tuple{"0", forms::vbWhite, forms::vbBlack},
                                         std::tuple{"2,5", forms::vbRed, forms::vbWhite}}) {
        l.SetCaption(QLatin1String(testo));
        ColoroSegnoValore(l);
        EXPECT_EQ(l.BackColor(), sfondo) << testo;
        EXPECT_EQ(l.ForeColor(), colore) << testo;
    }
    // Both 10 and 210 are red, so red covers values on either side of the green 195. The two
    // colours passed in are for the bands between: 70 takes the first, 100 the second.
    for (auto [v, sfondo] : {std::pair{195.0, forms::vbGreen}, std::pair{10.0, forms::vbRed},
                             std::pair{210.0, forms::vbRed}, std::pair{70.0, forms::vbYellow},
                             std::pair{100.0, forms::vbBlack}}) {
        ColoroValoreTT2(v, l, forms::vbYellow, forms::vbBlack);
        EXPECT_EQ(l.BackColor(), sfondo) << v;
    }
}

TEST_F(StatoPagine, TheRpmPageRecordCellsFiringOrderAndMode) {
    PaginaAttiva = IdPagina::T_Giri;
    int& visti = Conto(kFinestraT_Giri);
    // Words are sent low byte first: 6009 is 0x0960, 2400. The parts add up to 2 + 2 + 2 + 1 + 16
    // + 8 + 1 = 32 bytes.
    QByteArray r = H("61A4") + H("6009") + H("FFFF") + H("04");
    for (int i = 0; i < 8; ++i) r += H("7D00");  // 125 ticks: 1 ms
    r += H("00020301FFFFFFFF") + H("00");
    ASSERT_EQ(r.size(), 32);
    PossoInviare = false;
    Live(r);
    EXPECT_EQ(visti, 1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "    2400");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "       0");  // 65535 is taken as 0
    EXPECT_EQ(TabellaValoriCanali[0].Cella[2], "       4");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[10], "    1.00");
    RecordGiri g = DecodificoRecordGiri(Risposta(r));
    EXPECT_EQ(g.Cilindri, 4);
    // Cylinders are numbered from 0 in the record and from 1 here: 00 02 03 01 becomes 1-3-4-2. An
    // FF place becomes -1 and is left out of the text.
    EXPECT_EQ(g.Sequenza, "1-3-4-2");
    EXPECT_EQ(g.Modo, 0);
    EXPECT_EQ(SequenzaIniezione[3], 2);
    EXPECT_EQ(SequenzaIniezione[4], -1);

    // Cutting two bytes removes the mode and the last of the eight order bytes. The order is then
    // dropped whole, not shown in part, and the mode is -1.
    g = DecodificoRecordGiri(Risposta(r.left(30)));  // no firing order, no mode
    EXPECT_EQ(g.Sequenza, "");
    EXPECT_EQ(g.Modo, -1);
}

TEST_F(StatoPagine, TheInstallationPageLocksOnceAndShowsDashesForMissingFields) {
    PaginaAttiva = IdPagina::T_Impianto;
    int& visti = Conto(kFinestraT_Impianto);
    std::vector<int16_t> blocchi;
    TabellaValoriCanali[0].StatoCentralina[1] = -1;  // as the page's load sets it
    Live(H("61A6" "1400" "E803" "D007" "6400" "0A00" "0B00"));
    EXPECT_EQ(visti, 1);
    EXPECT_EQ(TabellaValoriCanali[0].StatoCentralina[1], 0);
    // Live left 0 here. Without going back to -1 the first record below would count as unchanged
    // and return -1.
    TabellaValoriCanali[0].StatoCentralina[1] = -1;
    for (const char* r : {"61A6" "1400" "E803" "D007" "6400" "0A00" "0B00", "61A6" "1401" "E803" "D007" "6400" "0A00" "0B00",
                          "61A6" "1401" "E803" "D007" "6400", "61A6" "1400" "E803"})
        blocchi.push_back(DecodificoRecordImpianto(Risposta(H(r))));
    // The decoder returns the new lock state when it differs from the last one, otherwise -1: -1
    // to 0 gives 0, 0 to 1 gives 1, 1 to 1 gives -1, 1 to 0 gives 0. Row 1 keeps the state before
    // the last record, hence its 1.
    EXPECT_EQ(blocchi, (std::vector<int16_t>{0, 1, -1, 0}));
    EXPECT_EQ(TabellaValoriCanali[0].Cella[2], "    1000");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[3], "       0");  // absent bytes read 0
    EXPECT_EQ(TabellaValoriCanali[0].Cella[5], "--------");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[6], "--------");
    EXPECT_EQ(TabellaValoriCanali[1].StatoCentralina[1], 1);
}

TEST_F(StatoPagine, MapTankAndGateOnlyRecords) {
    int& mappa = Conto(kFinestraT_MAP);
    int& benzina = Conto(kFinestraT_PressBenz);
    PaginaAttiva = IdPagina::T_PressBenz;
    Live(H("61C7" "E803" "B80B" "DC05" "01" "00" "07"));
    EXPECT_EQ(benzina, 1);
    // Both pages have a counter, but the record goes to the open page alone.
    EXPECT_EQ(mappa, 0);
    EXPECT_EQ(TabellaValoriCanali[0].Cella[1], "    3000");
    EXPECT_EQ(TabellaValoriCanali[0].Cella[2], "    1500");
    EXPECT_EQ(Parole()[0], 1);
    EXPECT_EQ(Parole()[2], 7);

    // The tank page: channel 3 only.
    ListaCanali = {};
    for (auto& v : ListaCanali) v.Canale = -1;
    ListaCanali[0] = {3, 1};
    PaginaAttiva = IdPagina::Serbatoio;
    Live(H("6137" "5802"));
    EXPECT_EQ(TabellaValoriCanali[0].Cella[0], "     600");

    // The transients record: gate and tail only.
    ImpostoListaCanaliRecord();
    ImpostoPosizioniCanali();
    TabellaValoriCanali[0].Cella[2] = TestoCella("1");  // channel 21
    for (auto [lid, p, codice] : {std::tuple{"A3", IdPagina::TranRil, 309}}) {
        Inviati();
        PaginaAttiva = p;
        RichiestaCommutazione = 0;
        // The transients record decodes only from 39 bytes: channel 21 (byte 7 in this list) stays 1.
        QByteArray record = H("61") + QByteArray::fromHex(lid);
        if (QByteArray(lid) == "A3") record += H("0000000001") + QByteArray(32, '\0');
        Live(record);
        EXPECT_EQ(Inviati(), std::vector<QByteArray>{"3BCE00"}) << lid;
        EXPECT_EQ(CodiceAtteso, codice) << lid;
    }
    // The automatic calibration page sends no changeover; its record cut short
    // is a failed read, and so are the fine-tuning page's (no changeover either).
    for (auto [lid, p] : {std::pair{"A8", IdPagina::T_TPS}, std::pair{"A8", IdPagina::ModiLight},
                          std::pair{"A9", IdPagina::ModiLight}}) {
        Inviati();
        PaginaAttiva = p;
        RichiestaCommutazione = 0;
        PossoInviare = false;
        // Set to 2000 so that the 200 below can only come from this short record, not from the
        // previous pass.
        Principale().TimeOutReq.SetInterval(2000);
        Live(H("61") + QByteArray::fromHex(lid));
        EXPECT_TRUE(Inviati().empty()) << lid;
        // A failed read leaves the gate closed; the shortened timer is what ends the wait.
        EXPECT_FALSE(PossoInviare) << lid;
        EXPECT_EQ(Principale().TimeOutReq.Interval(), 200) << lid;
    }
}

// A live record the open page does not read only frees the scheduler, on
// the fine-tuning page as on the automatic calibration page: no changeover
// goes out even with one pending.
TEST_F(StatoPagine, ARecordThePageDoesNotReadOnlyFreesTheScheduler) {
    ImpostoListaCanaliRecord();
    ImpostoPosizioniCanali();
    TabellaValoriCanali[0].Cella[2] = TestoCella("1");  // channel 21
    for (auto [nome, pagina] : {std::pair{kFinestraModiLight, IdPagina::ModiLight}, std::pair{kFinestraT_TPS, IdPagina::T_TPS}}) {
        int& visti = Conto(nome);
        PaginaAttiva = pagina;
        for (const char* lid : {"20", "37", "A1", "A3", "A4", "A6", "C7"}) {
            SCOPED_TRACE(std::string(nome) + " " + lid);
            Inviati();
            // The counter runs on across the record types, so each pass checks an increase of one.
            // The page's RecordLive is called even for a record it does not use.
            const int prima = visti;
            RichiestaCommutazione = 0;
            CodiceAtteso = -1;
            PossoInviare = false;
            // Forty zero bytes after the header keep the record from being just a header, the case
            // the previous test treats as a failed read.
            Live(H("61") + QByteArray::fromHex(lid) + QByteArray(40, '\0'));
            EXPECT_EQ(visti, prima + 1);
            EXPECT_TRUE(Inviati().empty());
            EXPECT_TRUE(PossoInviare);
            EXPECT_EQ(RichiestaCommutazione, 0);
            EXPECT_EQ(CodiceAtteso, -1);
        }
    }
    // Global state: the request left pending for the checks is withdrawn here.
    RichiestaCommutazione = -1;
}

TEST_F(StatoPagine, TheLambdaPageDecodesItsPartOfTheRecord) {
    PaginaAttiva = IdPagina::T_Lambda;
    ListaFinestra();
    int& visti = Conto(kFinestraT_Lambda);
    ListaCiclica.Intervallo = 250;
    TaraturaInCorso = 4;
    TempoCampione = 0;
    // One record moves TempoCampione from 0 to 0.5 at an interval of 250 with a calibration
    // running. The zero bytes show as -273.0 in cell 2, so an offset is applied to the raw value.
    Live(H("61A1") + QByteArray(43, '\0'));
    EXPECT_EQ(visti, 1);
    EXPECT_DOUBLE_EQ(TempoCampione, 0.5);
    EXPECT_EQ(Cella(2), "  -273.0");
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(NuoviDatiLive);
    TaraturaInCorso = -1;
}

}  // namespace
}  // namespace cadrix::test
