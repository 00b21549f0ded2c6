// A page plugs in by its entry alone: the lower layers hand it the write
// acknowledgements and refusals of its codes, its block replies and live
// records while it is open, its time-out row and its flow's continuation,
// without naming it. A second fill of a seam while the modules register is
// reported.
#include "app/Registrazione.h"
#include "base/Stato.h"
#include "calibration/RigheMappa.h"
#include "calibration/RisposteBlocchi.h"
#include "link/Codici.h"
#include "base/Lingua.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Risposte.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "replies/GestoriServizio.h"
#include "shell/Finestre.h"
#include "support/app/Banco.h"

#include <set>

namespace cadrix {
namespace {

// The test page's id, which no page of the program has.
constexpr auto kPagina = static_cast<IdPagina>(99);

struct Registrato {
    std::vector<std::pair<uint8_t, int16_t>> scritture;
    std::vector<std::pair<int16_t, QString>> rifiuti;
    std::vector<QByteArray> blocchi, live;
    int timeOut = 0, prosecuzioni = 0, dopoBlocco = 0, accessiRifiutati = 0;
    bool liveRiuscito = true;
    bool bloccoRiuscito = true;
};
Registrato* registrato = nullptr;

bool bloccoPagina(const Risposta& r) {
    registrato->blocchi.push_back(r.Dati());
    return registrato->bloccoRiuscito;
}
int condivisi = 0;
bool bloccoCondiviso(const Risposta&) {
    ++condivisi;
    return true;
}

VoceFinestra voceProva() {
    VoceFinestra v;
    v.Pagina = kPagina;
    v.TimeOut = [](ContestoTimeOut& c) {
        ++registrato->timeOut;
        c.Conteggio = false;
    };
    v.Codici = {{9000, 9009}};
    v.Scrittura = [](uint8_t lid, int16_t codice) {
        registrato->scritture.emplace_back(lid, codice);
        CodiceAtteso = -1;
        return EsitoRiga::Fatta;
    };
    v.Rifiuto = [](int16_t codice, const RifiutoRichiesta& r) { registrato->rifiuti.emplace_back(codice, r.Motivo); };
    v.Prosecuzione = [] { ++registrato->prosecuzioni; };
    v.Blocchi = {{0xB6, &bloccoPagina}, {0xE0, &bloccoPagina}};
    v.DopoBlocco = {{0xB6, [] { ++registrato->dopoBlocco; }}};
    v.AccessoRifiutato = [] { ++registrato->accessiRifiutati; };
    v.RecordLive = [](const Risposta& r) {
        registrato->live.push_back(r.Dati());
        return registrato->liveRiuscito;
    };
    return v;
}

class InterfacciaPagina : public test::Banco {
protected:
    void SetUp() override {
        Banco::SetUp();
        registrato = &r;
        condivisi = 0;
        SostituiscoFinestra(QStringLiteral("PaginaProva"), voceProva());
        RegistroBlocco(0xB6, &bloccoCondiviso);
        PaginaAttiva = kPagina;
    }
    void TearDown() override {
        PaginaAttiva = IdPagina::Menu;
        RegistroBlocco(0xB6, nullptr);
        registrato = nullptr;
        Banco::TearDown();
    }
    Registrato r;
};

TEST_F(InterfacciaPagina, TheOwnerOfACodeGetsItsAcknowledgementsAndRefusals) {
    CodiceAtteso = 9001;
    RicevoScritturaDati(Risposta(test::H("7B B6")));
    ASSERT_EQ(r.scritture.size(), 1u);
    EXPECT_EQ(r.scritture[0], std::make_pair(uint8_t(0xB6), int16_t(9001)));

    CodiceAtteso = 9002;
    RicevoRispostaNegativa(Risposta(test::H("7F 3B 31")));
    ASSERT_EQ(r.rifiuti.size(), 1u);
    EXPECT_EQ(r.rifiuti[0].first, 9002);
    EXPECT_FALSE(r.rifiuti[0].second.isEmpty());

    // The security step of a write sequence refused: the sequence emptied,
    // then every page told (open or not: each checks its own conditions).
    PaginaAttiva = IdPagina::Menu;
    SequenzaScrittura.Codici[0] = 9005;
    SequenzaScrittura.Indice = 1;
    CodiceAtteso = codice::BlocDiagChiave;
    RicevoRispostaNegativa(Risposta(test::H("7F 27 35")));
    EXPECT_EQ(r.accessiRifiutati, 1);
    EXPECT_EQ(SequenzaScrittura.Codici[0], -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(r.rifiuti.size(), 1u);  // 901 is none of its codes

    // A code outside its range reaches neither row.
    PaginaAttiva = IdPagina::Menu;
    CodiceAtteso = 8999;
    RicevoScritturaDati(Risposta(test::H("7B B6")));
    EXPECT_EQ(r.scritture.size(), 1u);
}

TEST_F(InterfacciaPagina, TheOpenPageDecodesItsBlocksAndLiveRecords) {
    DecodificoRispostaBlocchi(Risposta(test::H("61 B6 01")));
    EXPECT_EQ(r.blocchi, std::vector<QByteArray>{test::H("61 B6 01")});
    EXPECT_EQ(condivisi, 0);
    DopoBlocco(0xB6);
    EXPECT_EQ(r.dopoBlocco, 1);

    CodiceAtteso = 9003;
    DecodificoRispostaDatiLive(Risposta(test::H("61 A4 05")));
    EXPECT_EQ(r.live, std::vector<QByteArray>{test::H("61 A4 05")});
    // A record the page cannot use fails the reply: the code back, the 200 ms time-out.
    r.liveRiuscito = false;
    CodiceAtteso = 9004;
    m().TimeOutReq.SetEnabled(false);
    DecodificoRispostaDatiLive(Risposta(test::H("61 A4")));
    EXPECT_EQ(CodiceAtteso, 9004);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);

    // Closed, the shared handler has the block and the record is not its own.
    PaginaAttiva = IdPagina::Menu;
    DecodificoRispostaBlocchi(Risposta(test::H("61 B6 02")));
    EXPECT_EQ(condivisi, 1);
    DecodificoRispostaDatiLive(Risposta(test::H("61 A4 06")));
    EXPECT_EQ(r.live.size(), 2u);
}

TEST_F(InterfacciaPagina, OBDReadsAndAcknowledgementsReachTheOpenPageAndTheCodesOwner) {
    SmistoRisposta(Risposta(test::H("61 E0 10 11")));
    EXPECT_EQ(r.blocchi, std::vector<QByteArray>{test::H("61 E0 10 11")});
    CodiceAtteso = 9006;
    SmistoRisposta(Risposta(test::H("7B E0")));
    ASSERT_EQ(r.scritture.size(), 1u);
    EXPECT_EQ(r.scritture[0], std::make_pair(uint8_t(0xE0), int16_t(9006)));
    // Closed, an OBD read is the OBD replies' own.
    PaginaAttiva = IdPagina::Menu;
    SmistoRisposta(Risposta(test::H("61 E0 10 11")));
    EXPECT_EQ(r.blocchi.size(), 1u);
}

// A block read failing alike again and again while the ECU answers stops on
// the third time: no time-out that would drop the link and read again, the
// reason red on the status line until the next page.
TEST_F(InterfacciaPagina, AReadFailingAlikeThreeTimesStopsWithAWarningAndKeepsTheLink) {
    r.bloccoRiuscito = false;
    CollegamentoAttivo = true;
    auto fallisce = [&](const char* risposta) {
        CodiceAtteso = 9001;
        m().TimeOutReq.SetEnabled(false);
        SmistoRisposta(Risposta(test::H(risposta)));
    };
    auto trappola = [&] {
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(m().TimeOutReq.Interval(), 200);
        EXPECT_EQ(CodiceAtteso, 9001);
        EXPECT_TRUE(AvvisoPagina.isEmpty());
    };
    // Twice, a good reply, twice, another length: each still the trap.
    fallisce("61 B6 01"), trappola();
    fallisce("61 B6 01"), trappola();
    r.bloccoRiuscito = true;
    fallisce("61 B6 01 02");
    r.bloccoRiuscito = false;
    fallisce("61 B6 01"), trappola();
    fallisce("61 B6 01"), trappola();
    fallisce("61 B6 01 02 03"), trappola();
    fallisce("61 B6 01"), trappola();
    fallisce("61 B6 01"), trappola();
    fallisce("61 B6 01");
    EXPECT_FALSE(m().TimeOutReq.Enabled());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_TRUE(AvvisoPagina.contains(QStringLiteral("61 B6"))) << AvvisoPagina.toStdString();
    EXPECT_TRUE(AvvisoPagina.contains(QStringLiteral(" 3 "))) << AvvisoPagina.toStdString();
    EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
    EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
    // A refusal's reason shows for a while; the warning comes back after it.
    m().Segnalazione1.SetCaption(QStringLiteral("motivo"));
    RipristinoSegnalazione();
    EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
    EXPECT_EQ(m().Segnalazione1.ToolTipText(), AvvisoPagina);  // read whole where the label cuts it
    // The next page opened: the warning goes.
    AproFinestra(QStringLiteral("PaginaProva"));
    EXPECT_TRUE(AvvisoPagina.isEmpty());
    EXPECT_NE(m().Segnalazione1.ForeColor(), forms::vbRed);
    EXPECT_TRUE(m().Segnalazione1.ToolTipText().isEmpty());
}

TEST_F(InterfacciaPagina, TheOpenPageHasItsTimeOutRowAndItsFlowGoesOn) {
    CodiceAtteso = 9005;
    m().TimeOutReq.SetEnabled(true);
    TimeOut();
    EXPECT_EQ(r.timeOut, 1);
    ProseguoSessione();
    EXPECT_EQ(r.prosecuzioni, 1);
}

// What the lower layers do for the open page comes from its entry: a page
// that polls the identification itself gets no continuation after a session
// start, and a page may ask for the shared line on a refusal with nothing
// awaited.
TEST_F(InterfacciaPagina, TheOpenPagesEntryDecidesTheSharedSteps) {
    for (bool interroga : {false, true}) {
        SCOPED_TRACE(interroga);
        VoceFinestra v = voceProva();
        v.InterrogaIdentificazione = interroga;
        SostituiscoFinestra(QStringLiteral("PaginaProva"), v);
        r.prosecuzioni = 0;
        CodiceAtteso = 2;
        RicevoRispostaNegativa(Risposta(test::H("7F 10 12")));  // the session start refused: the link is up
        EXPECT_EQ(r.prosecuzioni, interroga ? 0 : 1);
    }
    for (bool generico : {false, true}) {
        SCOPED_TRACE(generico);
        VoceFinestra v = voceProva();
        v.RifiutoSenzaCodiceGenerico = generico;
        SostituiscoFinestra(QStringLiteral("PaginaProva"), v);
        m().Segnalazione.SetCaption(QStringLiteral("collegata"));
        CodiceAtteso = -1;
        RicevoRispostaNegativa(Risposta(test::H("7F 3B 31")));
        EXPECT_EQ(m().Segnalazione.Caption(),
                  generico ? LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_51") : QStringLiteral("collegata"));
    }
}

TEST_F(InterfacciaPagina, ASeamFilledTwiceWhileTheModulesRegisterIsReported) {
    InizioRegistrazione();
    RegistroFinestra(QStringLiteral("PaginaProva"), voceProva());
    VoceFinestra altra;
    altra.Codici = {{9005, 9100}};
    RegistroFinestra(QStringLiteral("AltraProva"), altra);
    Servizi().FineProgramma = [] {};
    RegistroBlocco(0xB6, &bloccoCondiviso);
    FineRegistrazione();
    const QStringList d = Doppioni();
    ASSERT_EQ(d.size(), 4) << d.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(d[0].contains(QStringLiteral("PaginaProva")));
    EXPECT_TRUE(d[1].contains(QStringLiteral("9005")));
    EXPECT_TRUE(d[2].contains(QStringLiteral("FineProgramma")));
    EXPECT_TRUE(d[3].contains(QStringLiteral("B6")));
    // Outside the registration a fill replaces without a report (tests).
    Servizi().FineProgramma = [] {};
    EXPECT_EQ(Doppioni().size(), 4);
}

// The reports `registro` adds: exactly `atteso`, or none when it is nullptr.
void ControlloDoppioni(const std::function<void()>& registro, const char* atteso) {
    const qsizetype prima = Doppioni().size();
    registro();
    const QStringList nuovi = Doppioni().mid(prima);
    if (atteso)
        EXPECT_EQ(nuovi, QStringList{QLatin1String(atteso)});
    else
        EXPECT_TRUE(nuovi.isEmpty()) << nuovi.join(QStringLiteral("; ")).toStdString();
}

// While the modules register, an entry with another window's page id, or with
// codes another window owns (also a range enclosing the owner's), is reported.
TEST_F(InterfacciaPagina, ARepeatedPageIdAndOverlappingCodesAreReported) {
    const struct {
        const char* nome;
        IdPagina pagina;
        IntervalloCodici codici;
        const char* atteso;  // the report's text; nullptr none
    } casi[] = {
        {"Intorno", IdPagina::Menu, {8995, 9015}, "codes 8995-9015 of Intorno, owned by PAGINAPROVA"},
        {"Accanto", IdPagina::Menu, {9016, 9020}, nullptr},
        {"StessoId", kPagina, {9500, 9509}, "page id 99 of StessoId, also of PAGINAPROVA"},
    };
    InizioRegistrazione();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        VoceFinestra v;
        v.Pagina = c.pagina;
        v.Codici = {c.codici};
        ControlloDoppioni([&] { RegistroFinestra(QLatin1String(c.nome), v); }, c.atteso);
    }
    FineRegistrazione();
}

// While the modules register, a second map-row kind of one byte for one page
// is reported (the modules' own kinds among those already there); the same
// byte for another page is not.
TEST_F(InterfacciaPagina, ARepeatedMapRowKindIsReported) {
    const struct {
        uint8_t tipo;
        IdPagina pagina;
        const char* atteso;  // the report's text; nullptr none
    } casi[] = {
        {0x60, kPagina, nullptr},
        {0x70, kPagina, nullptr},
        {0x60, IdPagina::Deformazione, nullptr},
        {0x60, kPagina, "map row kind 0x60 of page id 99"},
        {0x00, IdPagina::Deformazione, "map row kind 0x00 of page id 5"},
    };
    InizioRegistrazione();
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << int(c.tipo) << " " << NumeroPagina(c.pagina));
        ControlloDoppioni([&] { RegistroTipoRigaMappa({.Tipo = c.tipo, .Pagina = c.pagina}); }, c.atteso);
    }
    FineRegistrazione();
    // Outside the registration a kind replaces without a report.
    ControlloDoppioni([] { RegistroTipoRigaMappa({.Tipo = 0x60, .Pagina = kPagina}); }, nullptr);
}

// Every slot of the services record has an owner once the modules registered.
TEST(Registrazione, EveryServiceSlotHasAnOwner) {
    RegistroModuli();
    EXPECT_TRUE(Doppioni().isEmpty()) << Doppioni().join(QStringLiteral("; ")).toStdString();
    // Slots whose owner is not built yet.
    const std::set<std::string> senzaProprietario = {
#include "SlotSenzaProprietario.inc"
    };
    std::vector<std::string> vuoti;
    for (const StatoSlot& s : SlotServizi())
        if (!s.Pieno && !senzaProprietario.count(s.Nome)) vuoti.emplace_back(s.Nome);
    EXPECT_TRUE(vuoti.empty()) << [&] {
        std::string t;
        for (const auto& n : vuoti) t += n + " ";
        return t;
    }();
    EXPECT_GT(SlotServizi().size(), 10u);
}

}  // namespace
}  // namespace cadrix
