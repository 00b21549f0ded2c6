// The flows end to end over a pty against the test ECU, queued as their pages
// will queue them: every frame, in order, and the program-clock time each
// one leaves after the reply before it. With CADRIX_OROLOGIO_REALE set the
// program clock is the real one (the waits are really waited) and the erase
// chain's time is printed.
#include <gtest/gtest.h>

#include "app/Registrazione.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "ecusim/Diagnosis.h"
#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Line.h"
#include "ecusim/LiveData.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/serial/CommControl.h"
#include "platform/system/Clock.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/Stato.h"
#include "replies/Stato.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "support/FakeClock.h"
#include "support/EventLoop.h"
#include "support/Hex.h"
#include "support/base/ProgramFolder.h"
#include "support/base/RispostaMsgBox.h"
#include "support/link/TabellaCentraline.h"
#include "support/link/Voce.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <optional>

namespace cadrix::test {
namespace {

bool OrologioReale() { return qEnvironmentVariableIsSet("CADRIX_OROLOGIO_REALE"); }

class Catene : public ::testing::Test {
protected:
    Catene() {
        if (!OrologioReale()) {
            orologio.emplace();
            clock::SetAutoAdvance(20);
        }
        serial::SetProgramFolder(cartella.path());
        QDir(cartella.path()).mkpath(QStringLiteral("PORTE"));
        linea = std::make_unique<ecusim::PtyLine>(cartella.path() + QStringLiteral("/PORTE/COM1"));
        ecu = std::make_unique<ecusim::Ecu>(*linea);
        ecusim::UseSample(*ecu, *ecusim::SampleOf(QStringLiteral("S&R")));
        accesso = ecusim::InstallSecurityAccess(*ecu, QStringLiteral("S&R"));
        CreoTabellaCentraline(RigheCampione());
        LeggoParametriCollegamento(ParametriCollegamento, true);
        // The working session takes the delay from the link settings file.
        ScrivoIni(IniCollegamento(), QStringLiteral("5_BAUD"), QStringLiteral("MsgSuccessivi"), QStringLiteral("150"));
        RegistroModuli();
        servizi = Servizi();
        CambioVoce(QString::fromLatin1(kFinestraCancECU),
                   [this](VoceFinestra& v) { v.Messaggio = [this](const QString& t) { segnalazioni.push_back(t); }; });
        FormMDISeqF().Show();
        CaricoMenuPrincipale();
    }
    ~Catene() override {
        Servizi() = servizi;
        ScaricoMenuPrincipale();
        RilascioIstanze();
        FormMDISeqF().Comunic.setPortOpen(false);
        RilascioMDISeqF();
        serial::SetProgramFolder({});
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }

    // The link set up as a main-menu function does, then polled.
    void Collego(const QString& famiglia = QStringLiteral("S&R")) {
        ecusim::UseSample(*ecu, *ecusim::SampleOf(famiglia));
        ImpostoTesterPresent();
        PossoInviare = true;
        CollegamentoAttivo = false;
        MDISeqF& m = FormMDISeqF();
        m.InvioMessaggio.SetInterval(50);
        m.InvioMessaggio.SetEnabled(true);
        ASSERT_TRUE(Attendo([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }, 60000));
        ASSERT_EQ(FamigliaCentralina, famiglia);
    ASSERT_FLOAT_EQ(ParametriCollegamento.MsgSuccessivi, 0.15f);
    }

    // The frames the ECU got from the request numbered `da` on.
    std::vector<QByteArray> Trame(size_t da) const {
        std::vector<QByteArray> r;
        const auto& q = ecu->requests();
        for (size_t i = da; i < q.size(); ++i)
            r.push_back(CostruiscoTrama(q[i].service, 0x91).toHex(' ').toUpper());
        return r;
    }
    // Frames equal to `servizio`'s from request `da` on.
    int Conto(size_t da, const QByteArray& servizio) const {
        int n = 0;
        const auto& q = ecu->requests();
        for (size_t i = da; i < q.size(); ++i) n += q[i].service == servizio;
        return n;
    }
    // The next `n` requests from now, once they have come: their services.
    std::vector<QByteArray> Prossime(size_t n) const {
        const size_t da = ecu->requests().size();
        if (!Attendo([&] { return ecu->requests().size() >= da + n; }, 30000)) return {};
        std::vector<QByteArray> r;
        for (size_t i = da; i < da + n; ++i) r.push_back(ecu->requests()[i].service);
        return r;
    }
    // Seconds of program clock between request i - 1 and request i.
    double Intervallo(size_t i) const {
        const auto& q = ecu->requests();
        return double(q[i].counter - q[i - 1].counter) / double(clock::PerformanceFrequency());
    }

    std::optional<FakeClock> orologio;
    ProgramFolder cartella{QStringLiteral("QY")};  // the edition as delivered
    std::unique_ptr<ecusim::PtyLine> linea;
    std::unique_ptr<ecusim::Ecu> ecu;
    std::shared_ptr<ecusim::SecurityAccess> accesso;
    RecordServizi servizi;
    std::vector<QString> segnalazioni;
};

// A request's whole frame as text, as Trame gives it.
QByteArray EsaTrama(const QByteArray& servizio) { return Esa(CostruiscoTrama(servizio, 0x91)); }

TEST_F(Catene, EraseChainFrameByFrame) {
    Collego();
    const QDate oggi = clock::Now().date();
    // The erase page as its CosaFaccio timer does: the first block write, 1535.
    AproFinestra(QString::fromLatin1(kFinestraCancECU));
    ScaricoMenuPrincipale();
    ASSERT_EQ(PaginaAttiva, IdPagina::CancECU);
    const size_t inizio = ecu->requests().size();
    // With CADRIX_SCHERMATE=<folder> (and a display) the screen is captured
    // at the seed, in the second sweep, at the reset and at the new link.
    const QString schermate = qEnvironmentVariable("CADRIX_SCHERMATE");
    if (!schermate.isEmpty()) {
        ecu->onRequest = [schermate](const ecusim::Request& r) {
            const char* nome = nullptr;
            if (r.service == H("27 01")) nome = "seme";
            if (r.service.startsWith(H("3B B7 B0 0E"))) nome = "giro";
            if (r.service == H("11 01")) nome = "reset";
            if (r.service == H("81")) nome = "ricollegamento";
            if (!nome) return;
            QProcess::startDetached(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                         schermate + QLatin1Char('/') + QLatin1String(nome) +
                                                             QStringLiteral(".png")});
        };
    }
    QElapsedTimer tempo;
    tempo.start();
    const double orologioInizio = clock::Timer();
    AccodoRichiesta(H("3B B7 6C 09 08 00 00 00 00 FF FF FF FF"), 1535, 2000, 100);
    ASSERT_TRUE(Attendo([&] { return ecu->programming().resets == 1 && CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare; }, 30000))
        << CodiceAtteso;
    const double secondi = tempo.elapsed() / 1000.0;
    const double secondiOrologio = clock::Timer() - orologioInizio;

    std::vector<QByteArray> attese = {
        "8D 91 F1 3B B7 6C 09 08 00 00 00 00 FF FF FF FF 7A",
        EsaTrama(H("3B B7 40 09 08 FF FF FF FF FF FF FF FF")),
        EsaTrama(H("3B B7 48 09 08 FF FF FF FF FF FF FF FF")),
        EsaTrama(H("3B B7 50 09 08 FF FF FF FF FF FF FF FF")),
        "82 91 F1 27 01 2C",
        EsaTrama(H("27 02") + CalcoloChiave(accesso->seed, accesso->constants)),
        "8C 91 F1 3B 98 51 59 20 53 54 44 31 2E 30 30 55",
        EsaTrama(H("3B 99") + QByteArray(1, char(oggi.year() >> 8)) + char(oggi.year() & 0xFF) + char(oggi.month()) +
            char(oggi.day())),
    };
    for (int b = 3712; b <= 3800; b += 8)
        attese.push_back(EsaTrama(H("3B B7") + char(b & 0xFF) + char(b >> 8) + H("08 00 00 00 00 00 00 00 00")));
    attese.push_back("88 91 F1 31 02 0E 00 00 0F BF F0 09");
    attese.push_back("82 91 F1 33 02 39");
    attese.push_back("82 91 F1 11 01 16");
    // The new link: StartCommunication, TesterPresent, identification, session.
    for (const char* s : {"81", "3E", "1A 80", "10 86 03"}) attese.push_back(EsaTrama(H(s)));
    const std::vector<QByteArray> trame = Trame(inizio);
    EXPECT_EQ(trame.size(), attese.size());
    for (size_t i = 0; i < std::min(trame.size(), attese.size()); ++i)
        EXPECT_EQ(trame[i].toStdString(), attese[i].toStdString()) << i;

    // Each step leaves its wait after the reply before it.
    const double msg = ParametriCollegamento.MsgSuccessivi;
    for (size_t i = 1; i + inizio < ecu->requests().size(); ++i) {
        double attesa = msg;
        if (i >= 9 && i <= 20) attesa = 0.02;  // after each second-sweep write
        if (i == 23) attesa = 5;               // the new link after the reset
        if (i > 23) continue;                  // the link set-up's own pace
        EXPECT_GE(Intervallo(inizio + i), attesa - 0.0015) << i;
        if (!OrologioReale()) {
            EXPECT_LT(Intervallo(inizio + i), attesa + 0.5) << i;
        }
    }
    EXPECT_EQ(ecu->programming().erased.size(), 1u);
    EXPECT_EQ(ecu->memory().read(0xE0000, 2), H("FF FF"));
    EXPECT_EQ(ecu->programming().resets, 1);
    EXPECT_EQ(accesso->wrongKeys, 0);
    EXPECT_EQ(segnalazioni.back(), LeggoTestoLingua(QString::fromLatin1(kFinestraCancECU), QStringLiteral("SEGNALAZIONE.0")));
    EXPECT_TRUE(IstanzaTenuta(QString::fromLatin1(kFinestraCancECU))->Enabled());

    // The floor: the waits and the wire time at 38400 baud (10 bits a byte,
    // each request and its echo, then the reply).
    double filo = 0;
    const size_t fine = inizio + 23;  // up to the reset, before the new link
    for (size_t i = inizio; i < fine; ++i) {
        const QByteArray& q = ecu->requests()[i].service;
        int risposta = 2;                                   // 7B lid, 67 02, 51 01
        if (q.startsWith(H("27 01"))) risposta = 6;         // 67 01 and the seed
        if (q.startsWith(H("31")) || q.startsWith(H("33"))) risposta = 3;
        filo += double(q.size() + 4 + risposta + 4) * 10 / 38400;
    }
    const double attese_s = 10 * msg + 12 * 0.02 + 5;
    const auto& q = ecu->requests();
    const double catena = double(q[inizio + 23].counter - q[inizio].counter) / double(clock::PerformanceFrequency());
    std::printf("erase chain: first frame to the new link's first frame %.3f s; to the link back %.3f s "
                "(program clock %.3f s); floor %.3f s waits + %.3f s wire\n",
                catena, secondi, secondiOrologio, attese_s, filo);
}

// Each chain queued as its page will, up to the step it hands over to
// another library (the download request, the memory read).
TEST_F(Catene, ChainsToTheirHandOver) {
    if (OrologioReale()) GTEST_SKIP();
    const QByteArray chiave = CalcoloChiave(accesso->seed, accesso->constants);
    const QDate oggi = clock::Now().date();
    const QByteArray data = H("3B 99") + char(oggi.year() >> 8) + char(oggi.year() & 0xFF) + char(oggi.month()) +
                            char(oggi.day());
    const QByteArray tester = H("3B 98") + QByteArray("QY STD1.00");
    auto secondoGiro = [](int da, int a, char maschera) {
        std::vector<QByteArray> v;
        for (int b = da; b <= a; b += 8) v.push_back(H("3B B7") + char(b & 0xFF) + char(b >> 8) + '\x08' + QByteArray(8, maschera));
        return v;
    };
    const std::vector<QByteArray> primoGiro = {H("3B B7 40 09 08 FF FF FF FF FF FF FF FF"),
                                               H("3B B7 48 09 08 FF FF FF FF FF FF FF FF"),
                                               H("3B B7 50 09 08 FF FF FF FF FF FF FF FF")};
    const QByteArray primoBlocco = H("3B B7 6C 09 08 00 00 00 00 FF FF FF FF");
    auto unisco = [](std::initializer_list<std::vector<QByteArray>> parti) {
        std::vector<QByteArray> v;
        for (const auto& p : parti) v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const std::vector<QByteArray> accessoData = {H("27 01"), H("27 02") + chiave, tester, data};
    struct Caso {
        const char* nome;
        const char* famiglia;
        const char* pagina;
        int32_t inizio, fine;
        QByteArray primo;
        int16_t codice;
        bool cancellaErrori;
        std::vector<QByteArray> attese;  // the last is the hand-over
    };
    const Caso casi[] = {
        {"programming page", "S&R", kFinestraTaraturaA, 0x0E0000, 0x0FBFF0, primoBlocco, 135, false,
         unisco({{primoBlocco}, primoGiro, accessoData, secondoGiro(3712, 3807, 0),
                 {H("31 02 0E 00 00 0F BF F0"), H("33 02"), H("34 0E 00 00 00 0F BF F0")}})},
        {"loader update", "S&R", kFinestraTaraturaA, 0x0E4000, 0x0E8000, H("27 01"), 160, false,
         unisco({accessoData, {H("31 02 0E 40 00 0E 80 00"), H("33 02"), H("34 0E 40 00 05 0E 80 00")}})},
        {"save page, errors cleared", "S&R", kFinestraSalvaCDX, 0x0E0000, 0x0E3FF0, primoBlocco, 600, true,
         unisco({{primoBlocco}, accessoData, secondoGiro(3712, 3807, 0),
                 {H("31 02 0E 00 00 0E 3F F0"), H("33 02"), H("34 0E 00 00 00 0E 3F F0")}})},
        {"save page", "S&R", kFinestraSalvaCDX, 0x0E0000, 0x0E3FF0, primoBlocco, 600, false,
         unisco({{primoBlocco}, accessoData, {H("31 02 0E 00 00 0E 3F F0"), H("33 02"), H("34 0E 00 00 00 0E 3F F0")}})},
        {"guided start", "S&R", kFinestraInizioTunnel, 0x0E0000, 0x0FBFF0, H("3B CE 00"), 870, false,
         unisco({{H("3B CE 00"), H("3B B7 3E 09 02 00 00"), primoBlocco}, primoGiro, accessoData,
                 secondoGiro(3712, 3807, 0), {H("31 02 0E 00 00 0F BF F0"), H("33 02"), H("34 0E 00 00 00 0F BF F0")}})},
        {"erase, family VLA", "VLA", kFinestraCancECU, 0, 0, H("3B B7 27 02 08 FF FF FF FF FF FF FF FF"), 1535, false,
         unisco({{H("3B B7 27 02 08 FF FF FF FF FF FF FF FF"), H("3B B7 01 02 08 FF FF FF FF FF FF FF FF"),
                  H("3B B7 09 02 08 FF FF FF FF FF FF FF FF"), H("3B B7 11 02 04 FF FF FF FF")},
                 accessoData, secondoGiro(552, 1272, char(0xFF)), {H("31 02 0E 00 00 0F BF F0"), H("33 02"), H("11 01")}})},
        {"upload", "S&R", kFinestraUpLoad, 0, 0, H("3B CE 00"), 900, false, {H("3B CE 00"), H("21 F0 00 00 0E 32")}},
    };
    int16_t barra = 0;  // the maximum of the upload page's bar
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        cartella.write("CDXMAPPA.TMP", "000001\r\n");
        cartella.write("CDXDIAGNOSI.TMP", "000002\r\n");
        barra = 0;
        if (const VoceFinestra* v = FinestraRegistrata(QString::fromLatin1(kFinestraUpLoad))) {
            VoceFinestra upload = *v;
            upload.Barra = [&barra, originale = v->Barra](int16_t n, bool mostra) {
                barra = n;
                if (originale) originale(n, mostra);
            };
            SostituiscoFinestra(QString::fromLatin1(kFinestraUpLoad), upload);
        }
        accesso = ecusim::InstallSecurityAccess(*ecu, QLatin1String(c.famiglia));
        Collego(QLatin1String(c.famiglia));
        AproFinestra(QLatin1String(c.pagina));
        ScaricoMenuPrincipale();
        if (SalvaCDX* p = PaginaSalvaCDX()) p->CancellaErrori.SetValue(c.cancellaErrori ? 1 : 0);
        IndirizzoInizioProgrammazione = c.inizio;
        IndirizzoFineProgrammazione = c.fine;
        const size_t inizio = ecu->requests().size();
        AccodoRichiesta(c.primo, c.codice, 2000, 100);
        const QByteArray ultimo = c.attese.back();
        // Up to the hand-over (the memory read goes on by itself after it).
        ASSERT_TRUE(Attendo([&] {
            const auto& q = ecu->requests();
            return q.size() >= inizio + c.attese.size() && q[inizio + c.attese.size() - 1].service == ultimo;
        }, 20000));
        std::vector<QByteArray> attese, trame;
        for (const QByteArray& a : c.attese) attese.push_back(EsaTrama(a));
        trame = Trame(inizio);
        // What follows the hand-over's reply is the next library's (here the
        // test ECU has no download: its refusal ends the flow).
        trame.resize(std::min(trame.size(), attese.size()));
        EXPECT_EQ(trame.size(), attese.size());
        for (size_t i = 0; i < std::min(trame.size(), attese.size()); ++i)
            EXPECT_EQ(trame[i].toStdString(), attese[i].toStdString()) << i;
        if (c.codice == 900) {
            EXPECT_EQ(trame.back(), "86 91 F1 21 F0 00 00 0E 32 59");
            EXPECT_EQ(barra, 80);
            EXPECT_TRUE(cartella.read("CDXMAPPA.TMP").isEmpty());
            EXPECT_TRUE(cartella.read("CDXDIAGNOSI.TMP").isEmpty());
        }
        if (c.codice == 870) {
            EXPECT_EQ(trame[0], "83 91 F1 3B CE 00 0E");
            EXPECT_EQ(trame[1], "87 91 F1 3B B7 3E 09 02 00 00 44");
        }
        if (c.codice == 160) {
            EXPECT_EQ(trame.back(), "88 91 F1 34 0E 40 00 05 0E 80 00 1F");
        }
        // The hand-over's reply belongs to another library: the link is set up again.
        if (c.codice == 900) Attendo([] { return CodiceAtteso == -1 && PossoInviare; }, 20000);
        FormMDISeqF().TimeOutReq.Fire();
        RilascioIstanze();
        CaricoMenuPrincipale();
    }
}

// A seed cut short every time is asked again three times, then the flow ends
// with the page usable and nothing more sent (a silent one: the link's test).
TEST_F(Catene, SilentSeedEndsAfterThreeReAsks) {
    if (OrologioReale()) GTEST_SKIP();
    for (const char* guasto : {"short:0x27/1*-1=5"}) {
        SCOPED_TRACE(guasto);
        ecusim::FaultRule r;
        ASSERT_TRUE(ecusim::FaultRule::Parse(QLatin1String(guasto), r));
        ecu->clearFaults();
        ecu->addFault(r);
        RichiesteSemeRipetute = 0;
        int16_t rifiuto = 0;
        Servizi().SemeNegato = [&](int16_t c) { rifiuto = c; };
        Collego();
        AproFinestra(QString::fromLatin1(kFinestraCancECU));
        ScaricoMenuPrincipale();
        const size_t inizio = ecu->requests().size();
        AccodoRichiesta(H("3B B7 6C 09 08 00 00 00 00 FF FF FF FF"), 1535, 2000, 100);
        ASSERT_TRUE(Attendo([&] { return rifiuto != 0; }, 60000));
        EXPECT_EQ(rifiuto, 1500);
        int semi = 0;
        for (size_t i = inizio; i < ecu->requests().size(); ++i) semi += ecu->requests()[i].service == H("2701");
        EXPECT_EQ(semi, 4);  // the flow's own and three re-asks
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_TRUE(IstanzaTenuta(QString::fromLatin1(kFinestraCancECU))->Enabled());
        // Only the polling follows.
        const size_t dopo = ecu->requests().size();
        EXPECT_TRUE(Attendo([&] { return ecu->requests().size() > dopo + 2; }, 30000));
        for (size_t i = dopo; i < ecu->requests().size(); ++i) EXPECT_EQ(ecu->requests()[i].service, H("3E"));
        RilascioIstanze();
        CaricoMenuPrincipale();
    }
}

// The check routine under 121 (sent as the transfer-exit handler will): its
// result about a second later, the reset, the new link and the page's text.
TEST_F(Catene, ProgrammingCheckToTheEndOfTheRun) {
    if (OrologioReale()) GTEST_SKIP();
    std::vector<QString> testi;
    CambioVoce(QString::fromLatin1(kFinestraTaraturaA),
               [&](VoceFinestra& v) { v.Messaggio1 = [&](const QString& t) { testi.push_back(t); }; });
    Collego();
    AproFinestra(QString::fromLatin1(kFinestraTaraturaA));
    ScaricoMenuPrincipale();
    IndirizzoInizioProgrammazione = 0x0E0000;
    IndirizzoFineProgrammazione = 0x0FBFF0;
    PagineModificate.fill(true);
    const size_t inizio = ecu->requests().size();
    PossoInviare = false;
    CodiceAtteso = 121;
    InvioDiretto(H("31 01 0E 00 00 0F BF F0 00 00"), 5000);
    ASSERT_TRUE(Attendo([&] { return testi.size() >= 2 && CodiceAtteso == -1 && PossoInviare; }, 20000));
    const std::vector<QByteArray> t = Trame(inizio);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[1], "82 91 F1 33 01 38");
    EXPECT_EQ(t[2], "82 91 F1 11 01 16");
    EXPECT_EQ(t[3], EsaTrama(H("81")));
    EXPECT_GE(Intervallo(inizio + 3), 2 - 0.0015);
    EXPECT_EQ(testi.back(), LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_70")));
}

// Refusals over the line: the ECU answers 7F as the rule says, and the link
// goes on as the negative-reply handling decides.
TEST_F(Catene, RefusalsOverTheLine) {
    if (OrologioReale()) GTEST_SKIP();
    const QByteArray chiave = CalcoloChiave(accesso->seed, accesso->constants);
    auto seg1 = [] { return FormMDISeqF().Segnalazione1.Caption(); };
    auto codificato = [](const char* h) {
        return LeggoTestoLingua(QStringLiteral("ERRORI"), QLatin1String(h)) + " (cod. " + h + "H )";
    };
    struct Caso {
        const char* nome;
        const char* regola;
        const char* pagina;
        QByteArray primo;
        int16_t codice;
        std::vector<QByteArray> attese;  // frames from the first request on
        QString motivo;
    };
    const Caso casi[] = {
        {"exit write of the tank page", "negative:0x3B*1=0x31", nullptr, H("3B B6 00"), 312,
         {H("3B B6 00")}, codificato("31")},
        {"erase result pending", "negative:0x33/0x02*3=0x78", kFinestraTaraturaA, H("33 02"), 165,
         {H("33 02"), H("33 02"), H("33 02"), H("33 02")}, QString()},
        {"check result busy", "negative:0x33/0x01*1=0x21", kFinestraInizioTunnel, H("33 01"), 822,
         {H("33 01"), H("33 01"), H("11 01")}, QString()},
        {"wrong key in the guided start", "negative:0x27/0x02*1=0x35", kFinestraInizioTunnel, H("27 01"), 800,
         {H("27 01"), H("27 02") + chiave, H("11 01")}, codificato("35")},
        {"read refused, pending", "negative:0x21/0xA7*1=0x78", nullptr, H("21 A7"), 200, {H("21 A7")},
         LeggoTestoLingua(QStringLiteral("ERRORI"), QStringLiteral("ERR.1"))},
        {"a code outside every group", "negative:0x3B*1=0x99", nullptr, H("3B B6 00"), 312, {H("3B B6 00")},
         LeggoTestoLingua(QStringLiteral("ERRORI"), QStringLiteral("ERR.0"))},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ecu->clearFaults();
        Collego();
        if (c.pagina) {
            AproFinestra(QLatin1String(c.pagina));
            ScaricoMenuPrincipale();
        }
        ecusim::FaultRule r;
        ASSERT_TRUE(ecusim::FaultRule::Parse(QLatin1String(c.regola), r));
        ecu->addFault(r);
        ModoGuidato = true;
        FormMDISeqF().Segnalazione1.SetCaption(QString());
        const size_t inizio = ecu->requests().size();
        if (c.codice == 312) {
            // The tank page's exit writing it back (its No).
            UscitaCorrente.InRipristino = true;
            UscitaCorrente.Codici = {312, 412};
            UscitaCorrente.Chiudo = [] { Servizio(Servizi().ChiudoPagina, false); };
        }
        AccodoRichiesta(c.primo, c.codice, 4000, 100);
        ASSERT_TRUE(Attendo([&] { return Trame(inizio).size() >= c.attese.size() + (c.attese.size() == 1 ? 1 : 0); },
                            20000));
        std::vector<QByteArray> t = Trame(inizio);
        for (size_t i = 0; i < c.attese.size(); ++i) EXPECT_EQ(t[i], EsaTrama(c.attese[i])) << i;
        if (!c.motivo.isNull()) {
            EXPECT_EQ(seg1(), c.motivo);
        }
        if (c.attese.size() == 1) {
            // A final refusal: the scheduler is free, only the polling follows.
            EXPECT_EQ(t[1], EsaTrama(H("3E")));
            EXPECT_EQ(CodiceAtteso, -1);
            EXPECT_TRUE(Attendo([] { return PossoInviare; }, 30000));
        }
        if (c.codice == 312) {
            EXPECT_FALSE(ModoGuidato);
        }
        if (c.codice == 800) {
            EXPECT_TRUE(Attendo([] { return CodiceAtteso == -1 && CollegamentoAttivo; }, 20000));
        }
        ecu->clearFaults();
        FormMDISeqF().TimeOutReq.Fire();
        RilascioIstanze();
        CaricoMenuPrincipale();
    }
}

// A refused seed resets the ECU, the seed is asked again after each new link
// and the fourth refusal is final.
TEST_F(Catene, ARefusedSeedIsAskedAgainThreeTimes) {
    if (OrologioReale()) GTEST_SKIP();
    ecu->addFault(ecusim::FaultRule::Negative(0x22, 0x27, -1));
    Collego();
    AproFinestra(QString::fromLatin1(kFinestraInizioTunnel));
    ScaricoMenuPrincipale();
    RichiesteSemeRipetute = 0;
    const size_t inizio = ecu->requests().size();
    AccodoRichiesta(H("27 01"), 800, 2000, 100);
    ASSERT_TRUE(Attendo([&] { return ecu->programming().resets >= 4 && CodiceAtteso == -1 && PossoInviare; }, 60000));
    const std::vector<QByteArray> t = Trame(inizio);
    int semi = 0;
    for (const QByteArray& f : t) semi += f == EsaTrama(H("27 01"));
    EXPECT_EQ(semi, 4);
    EXPECT_EQ(t[1], "82 91 F1 11 01 16");  // at once, nothing shown
    EXPECT_EQ(ecu->programming().resets, 4);  // three re-links, then the final refusal's 890
}

// A refused session start leaves the link up; a refused identification sets
// it up again.
TEST_F(Catene, RefusedSessionAndIdentification) {
    if (OrologioReale()) GTEST_SKIP();
    ecu->addFault(ecusim::FaultRule::Negative(0x12, 0x10, 1));
    Collego();
    EXPECT_TRUE(CollegamentoAttivo);
    ecu->clearFaults();
    FormMDISeqF().TimeOutReq.Fire();
    ecu->addFault(ecusim::FaultRule::Negative(0x31, 0x1A, 1));
    const int prima = ecu->fastInits();
    Collego();
    EXPECT_GE(ecu->fastInits(), prima + 2);
}

// "Bloc Diag" over the line, the list's step advanced as its handler will:
// the list read, the seed and its key, the clearing, then the indicator.
TEST_F(Catene, BlocDiagToTheClearedIndicator) {
    if (OrologioReale()) GTEST_SKIP();
    auto diagnosi = ecusim::InstallDiagnosis(*ecu, ecusim::SampleFaults());
    const QByteArray chiave = CalcoloChiave(accesso->seed, accesso->constants);
    Gestori().DecodificoElencoErrori = [](const Risposta&) {
        FormMDISeqF().TimeOutReq.SetEnabled(false);
        InvioProssimaRichiesta(SequenzaScrittura);
    };
    for (const char* rifiuto : {"", "negative:0x27/0x01=0x22", "negative:0x27/0x02=0x35"}) {
        SCOPED_TRACE(rifiuto);
        ecu->clearFaults();
        diagnosi->faults = ecusim::SampleFaults();
        ecusim::UpdateStoredCount(*ecu, *diagnosi);
        ErroriCancellati = false;
        Collego();
        if (*rifiuto) {
            ecusim::FaultRule r;
            ASSERT_TRUE(ecusim::FaultRule::Parse(QLatin1String(rifiuto), r));
            ecu->addFault(r);
        }
        auto chiudo = std::make_unique<RispostaMsgBox>(RispostaMsgBox::kChiusa);  // every window closed
        const QByteArray passi[] = {H("18 00 FF 00"), H("27 01"), H("14 FF 00")};
        const int16_t codici[] = {704, 900, 704};
        for (int i = 0; i < 3; ++i) {
            SequenzaScrittura.Messaggi[size_t(i)] = passi[i];
            SequenzaScrittura.Codici[size_t(i)] = codici[i];
            SequenzaScrittura.TimeOut[size_t(i)] = 2000;
        }
        SequenzaScrittura.Codici[3] = -1;
        const size_t inizio = ecu->requests().size();
        ASSERT_TRUE(Attendo([] { return PossoInviare; }, 30000));
        PossoInviare = false;
        SequenzaScrittura.Indice = 0;
        CodiceAtteso = 704;
        InvioDiretto(passi[0], 2000);
        const bool finito = Attendo([] { return CodiceAtteso == -1 && PossoInviare; }, 10000);
        ASSERT_TRUE(finito) << CodiceAtteso;
        chiudo.reset();
        std::vector<QByteArray> t = Trame(inizio);
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t[0], "84 91 F1 18 00 FF 00 1D");
        EXPECT_EQ(t[1], "82 91 F1 27 01 2C");
        if (!*rifiuto) {
            ASSERT_GE(t.size(), 4u);
            EXPECT_EQ(t[2], EsaTrama(H("27 02") + chiave));
            EXPECT_EQ(t[3], "83 91 F1 14 FF 00 18");
            EXPECT_EQ(FormMDISeqF().SegnalazioneDiagnosi.Caption(),
                      LeggoTestoLingua(QStringLiteral("MDISEQF"), QStringLiteral("SEGNALAZIONEDIAGNOSI.3")));
            EXPECT_TRUE(ErroriCancellati);
            EXPECT_TRUE(diagnosi->faults.empty());
        } else {
            for (const QByteArray& f : t) {
                EXPECT_NE(f, "83 91 F1 14 FF 00 18");
                EXPECT_NE(f, "82 91 F1 11 01 16");
            }
            EXPECT_EQ(diagnosi->faults.size(), 3u);
            EXPECT_EQ(SequenzaScrittura.Indice, -1);
        }
        FormMDISeqF().TimeOutReq.Fire();
    }
    Gestori().DecodificoElencoErrori = nullptr;
}

// The erase result pending (7F 33 78), given a second later, well before the
// 2500 ms repeat: the flow goes on from it, the ECU is reset and linked
// again, and no repeat of 33 02 goes out, neither in the old session nor to
// the reset ECU (which would refuse it): the polling follows, nothing refused.
TEST_F(Catene, APendingEraseResultIsNotAskedAgainOnceItCame) {
    if (OrologioReale()) GTEST_SKIP();
    ecu->programming().routineOrder = true;
    ecu->addFault(ecusim::FaultRule::Pending(1000, 0x33).at(0x02));
    Collego();
    AproFinestra(QString::fromLatin1(kFinestraCancECU));
    ScaricoMenuPrincipale();
    const size_t inizio = ecu->requests().size();
    AccodoRichiesta(H("3B B7 6C 09 08 00 00 00 00 FF FF FF FF"), 1535, 2000, 100);
    ASSERT_TRUE(Attendo([&] { return ecu->programming().resets == 1 && CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare; }, 30000))
        << CodiceAtteso;
    EXPECT_EQ(Prossime(3), (std::vector<QByteArray>{H("3E"), H("3E"), H("3E")}));
    EXPECT_EQ(Conto(inizio, H("33 02")), 1);
    EXPECT_EQ(Conto(inizio, H("11 01")), 1);
    const std::vector<QByteArray> t = Trame(inizio);
    const auto esito = std::find(t.begin(), t.end(), EsaTrama(H("33 02")));
    ASSERT_NE(esito, t.end());
    ASSERT_NE(esito + 1, t.end());
    EXPECT_EQ(*(esito + 1), EsaTrama(H("11 01")));  // no poll between the result and the reset
    EXPECT_EQ(ecu->programming().resets, 1);
    EXPECT_FALSE(FormMDISeqF().DurataNeg.Enabled());
    EXPECT_EQ(segnalazioni.back(), LeggoTestoLingua(QString::fromLatin1(kFinestraCancECU), QStringLiteral("SEGNALAZIONE.0")));
}

// The same for the check result at the end of a programming run.
TEST_F(Catene, APendingCheckResultIsNotAskedAgainOnceItCame) {
    if (OrologioReale()) GTEST_SKIP();
    std::vector<QString> testi;
    CambioVoce(QString::fromLatin1(kFinestraTaraturaA),
               [&](VoceFinestra& v) { v.Messaggio1 = [&](const QString& t) { testi.push_back(t); }; });
    const auto motore = ecusim::InstallLiveData(*ecu, {});  // the page's polling answered
    ecu->programming().routineOrder = true;
    ecu->addFault(ecusim::FaultRule::Pending(1000, 0x33).at(0x01));
    Collego();
    AproFinestra(QString::fromLatin1(kFinestraTaraturaA));
    ScaricoMenuPrincipale();
    IndirizzoInizioProgrammazione = 0x0E0000;
    IndirizzoFineProgrammazione = 0x0FBFF0;
    PagineModificate.fill(true);
    const size_t inizio = ecu->requests().size();
    PossoInviare = false;
    CodiceAtteso = 121;
    InvioDiretto(H("31 01 0E 00 00 0F BF F0 00 00"), 5000);
    ASSERT_TRUE(Attendo([&] { return testi.size() >= 2 && ecu->programming().resets == 1 && CollegamentoAttivo &&
                                     CodiceAtteso == -1 && PossoInviare; }, 20000))
        << CodiceAtteso;
    // The page's polling follows.
    EXPECT_EQ(Prossime(3), (std::vector<QByteArray>{H("21 A7"), H("21 A7"), H("21 A7")}));
    const std::vector<QByteArray> t = Trame(inizio);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[1], "82 91 F1 33 01 38");
    EXPECT_EQ(t[2], "82 91 F1 11 01 16");
    EXPECT_EQ(t[3], EsaTrama(H("81")));
    EXPECT_EQ(Conto(inizio, H("33 01")), 1);
    EXPECT_EQ(ecu->programming().resets, 1);
    EXPECT_FALSE(FormMDISeqF().DurataNeg.Enabled());
    EXPECT_EQ(testi.back(), LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_70")));
}

// Outside the routine results the ECU's "busy" and "pending" are final, as
// the refusal table has them: the reason shown (ERR.1 for pending, the coded
// text for busy), no repeat, and a late reply after a pending one changes
// nothing: the polling goes on and nothing is awaited.
TEST_F(Catene, BusyAndPendingOutsideTheRoutineResultsAreFinal) {
    if (OrologioReale()) GTEST_SKIP();
    const QString attesa = LeggoTestoLingua(QStringLiteral("ERRORI"), QStringLiteral("ERR.1"));
    const QString occupata = LeggoTestoLingua(QStringLiteral("ERRORI"), QStringLiteral("21")) + " (cod. 21H )";
    struct Caso {
        const char* nome;
        ecusim::FaultRule regola;
        QByteArray richiesta;
        int16_t codice;
        QString motivo;
        bool tardiva;  // the real reply follows
    } casi[] = {
        {"read busy", ecusim::FaultRule::Negative(0x21, 0x21).at(0xA7), H("21 A7"), 200, occupata, false},
        {"read pending, its reply late", ecusim::FaultRule::Pending(300, 0x21).at(0xF0), H("21 F0 00 00 0E 01"), 200,
         attesa, true},
        {"write pending, its reply late", ecusim::FaultRule::Pending(300, 0x3B).at(0xB6), H("3B B6 00"), 312, attesa,
         true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ecu->clearFaults();
        Collego();
        ecu->addFault(c.regola);
        int tardive = 0;
        ecu->onReply = [&](const QByteArray& f) { tardive += f.size() > 4 && uint8_t(f[3]) != 0x7F && uint8_t(f[3]) != 0x7E; };
        FormMDISeqF().Segnalazione1.SetCaption(QString());
        const size_t inizio = ecu->requests().size();
        AccodoRichiesta(c.richiesta, c.codice, 2000, 100);
        ASSERT_TRUE(Attendo([&] { return ecu->requests().size() > inizio && CodiceAtteso == -1 && PossoInviare; }, 20000));
        EXPECT_EQ(FormMDISeqF().Segnalazione1.Caption(), c.motivo);
        if (c.tardiva) {
            EXPECT_TRUE(Attendo([&] { return tardive == 1; }, 20000));
        }
        EXPECT_EQ(Prossime(3), (std::vector<QByteArray>{H("3E"), H("3E"), H("3E")}));
        EXPECT_EQ(Conto(inizio, c.richiesta), 1);
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_EQ(FormMDISeqF().Segnalazione1.Caption(), c.motivo);
        ecu->onReply = nullptr;
        ecu->clearFaults();
        FormMDISeqF().TimeOutReq.Fire();
        RilascioIstanze();
        CaricoMenuPrincipale();
    }
}

}  // namespace
}  // namespace cadrix::test
