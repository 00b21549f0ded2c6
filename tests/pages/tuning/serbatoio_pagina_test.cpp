// The tank-level page against the test ECU, as a technician uses it: opened
// from the calibration menu it reads block 0xB6 and polls the live level;
// every accepted edit goes out at once (with the second block for the
// extended families); a refused edit writes nothing; leaving keeps, reverts
// or stays, and a refused or lost exit write is reported.
#include "support/app/BancoPaginaImpianto.h"

#include "pages/tuning/ModelloSerbatoio.h"
#include "calibration/Stato.h"
#include "ecusim/Memory.h"
#include "ecusim/Serbatoio.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "livedata/Stato.h"
#include "pages/tuning/Serbatoio.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "shell/Finestre.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "support/Hex.h"

#include <QFile>
#include <QMdiArea>

namespace cadrix::test {
namespace {

class BancoSerbatoio : public BancoPaginaImpianto {
protected:
    // The page opened from the menu on the sample ECU of `famiglia`, its
    // memory holding 45 / 990 mV and the thresholds 7, 26, 45, 63, 85 (LPG).
    Serbatoio* Apro(const char* famiglia, std::vector<uint16_t> livelli = {1200, 1300},
                    const std::vector<ecusim::FaultRule>& guasti = {}, bool attendo = true,
                    const std::vector<std::pair<int, uint16_t>>& altre = {}) {
        if (!Centralina(famiglia)) {
            ADD_FAILURE() << "no link";
            return nullptr;
        }
        const std::pair<int, uint16_t> parole[] = {{367, 45}, {368, 990}, {362, 7},  {363, 26}, {364, 45}, {365, 63},
                                                   {366, 85}, {360, 0},   {163, 0},  {164, 0},  {161, 0}};
        for (auto [n, v] : parole) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), v);
        for (auto [n, v] : altre) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), v);
        serbatoio = ecusim::InstallTank(ecu, std::move(livelli));
        return AproOpzione(kSerbatoio, &PaginaSerbatoio, guasti, attendo);
    }
    // The page's requests since the last call; the polls only with conPoll.
    std::vector<QByteArray> Nuove(bool conPoll = false) { return NuoveSenza({"2137", "21A7", "21CE"}, conPoll, true); }
    void Attendo() { AttendoLinea(); }
    // A field typed as the technician types it: focus, text, focus away.
    static void Scrivo(Serbatoio& p, int16_t i, const QString& testo) {
        p.Livello_GotFocus(i);
        p.Livello[i].SetText(testo);
        bool annulla = false;
        p.Livello_Validate(i, annulla);
        if (!annulla) p.Livello_LostFocus(i);
    }

    std::shared_ptr<ecusim::TankLevel> serbatoio;
};

const QByteArray kBlocco = "3BB62D00DE0307001A002D003F00550000000000";
const QByteArray kModificato = "3BB62D00DE0308001A002D003F00550000000000";

TEST_F(BancoSerbatoio, ReadsThenPollsAndEveryAcceptedEditGoesOutAtOnce) {
    Serbatoio* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Serbatoio);
    const auto lette = Nuove(true);
    ASSERT_FALSE(lette.empty());
    EXPECT_EQ(lette[0], "21B6");
    Scorro([] { return false; }, 12);
    const auto poll = Nuove(true);
    ASSERT_NO_FATAL_FAILURE(PollAlterni(poll, "2137", "21A7"));
    EXPECT_EQ(p->Livello[1].Text(), QStringLiteral("     990"));
    EXPECT_EQ(p->Livello[2].Text(), QStringLiteral("     7"));
    EXPECT_FALSE(p->BoxSens.Visible());  // LPG
    EXPECT_TRUE(p->Predefiniti[0].Visible());
    EXPECT_TRUE(p->Acquisizione[0].Enabled());
    EXPECT_TRUE(TabellaValoriCanali[0].Cella[0] == QStringLiteral("    1200") ||
                TabellaValoriCanali[0].Cella[0] == QStringLiteral("    1300"));

    // Liv_1 typed as 8: the block, then the second block of the family at once.
    Scrivo(*p, 2, QStringLiteral("8"));
    Attendo();
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{kModificato, "3BB705020E002D03DE0008001A002D003F0055"}));
    EXPECT_EQ(serbatoio->secondBlock.toHex().toUpper(), "3BB705020E002D03DE0008001A002D003F0055");
    EXPECT_TRUE(p->Enabled());

    // Nothing goes out for the same number, a fifth threshold of 80, points 10 apart.
    const int64_t beep = forms::BeepCount();
    Scrivo(*p, 2, QStringLiteral("08"));
    Scrivo(*p, 6, QStringLiteral("80"));
    EXPECT_EQ(p->Livello[6].BackColor(), 0x0000FF);
    Scrivo(*p, 6, QStringLiteral("85"));
    Attendo();
    Nuove();
    Scrivo(*p, 0, QStringLiteral("980"));
    Attendo();
    EXPECT_TRUE(Nuove().empty());
    EXPECT_GT(forms::BeepCount(), beep);
    EXPECT_EQ(p->Livello[0].BackColor(), 0x0000FF);
    Scrivo(*p, 0, QStringLiteral("45"));
    Attendo();
    Nuove();

    // A point taken from the live level.
    p->Acquisizione_Click(0);
    const double preso = ParametriSerbatoio.Livelli[0].Elettrico.Valore;
    EXPECT_TRUE(preso == 1200 || preso == 1300) << preso;
    Attendo();
    const auto presa = Nuove();
    ASSERT_FALSE(presa.empty());
    EXPECT_EQ(QByteArray::fromHex(presa[0]).mid(2, 2), ConvertoNumeroInByte(preso, 2));
}

// A value the word cannot carry, a typed 99999999 or a threshold the line
// puts outside 16 bits: refused, nothing written, nothing broken.
TEST_F(BancoSerbatoio, ValuesTheirWordCannotCarryAreRefused) {
    Serbatoio* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    Nuove(true);
    for (const auto& [i, t] : {std::pair{0, "99999999"}, std::pair{1, "99999999"}, std::pair{5, "999999"}}) {
        SCOPED_TRACE(t);
        Scrivo(*p, int16_t(i), QLatin1String(t));
        Attendo();
        EXPECT_TRUE(Nuove().empty());
        EXPECT_EQ(p->Livello[int16_t(i)].BackColor(), 0x0000FF);
        Scrivo(*p, int16_t(i), i == 0 ? QStringLiteral("45") : i == 1 ? QStringLiteral("990") : QStringLiteral("63"));
        Attendo();
        Nuove();
    }
    // A field emptied goes back to its text; with none before it keeps the focus.
    p->Livello_GotFocus(3);
    p->Livello[3].SetText(QString());
    bool annulla = false;
    p->Livello_Validate(3, annulla);
    EXPECT_FALSE(annulla);
    EXPECT_EQ(p->Livello[3].Text(), QStringLiteral("    26"));
    p->TestoPrecedente.clear();
    p->Livello[3].SetText(QString());
    p->Livello_Validate(3, annulla);
    EXPECT_TRUE(annulla);
}

// A threshold read outside 0-100 % (a test pattern's word) shows red from the
// refresh on, in either unit, until a good value is typed; the others stay white.
TEST_F(BancoSerbatoio, ThresholdsOutsideTheTankShowRed) {
    Serbatoio* p = Apro("S&R", {1200, 1300}, {}, true, {{363, 17622}, {365, 0xFFFF}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Livello[3].Text().trimmed(), QStringLiteral("17622"));
    for (int16_t unita : {0, 1}) {
        SCOPED_TRACE(unita);
        if (unita == 1) p->UniTar_Click(0);
        for (int16_t k = 0; k <= 6; ++k)
            EXPECT_EQ(p->Livello[k].BackColor(), k == 3 || k == 5 ? kRosso : kBianco) << k;
    }
    p->UniTar_Click(1);
    Scrivo(*p, 3, QStringLiteral("26"));
    Scrivo(*p, 5, QStringLiteral("63"));
    Attendo();
    for (int16_t k = 0; k <= 6; ++k) EXPECT_EQ(p->Livello[k].BackColor(), kBianco) << k;
}

// The test ECU's own pattern in the tank records (-7411 and -32444 mV for
// the points, thresholds outside the tank): every box it fails shows red,
// the points as the thresholds. Exit names the first field and its range and
// stays; Esc leaves the untouched page, and nothing is written either way.
TEST_F(BancoSerbatoio, TheTestPatternIsRedExitNamesItsFieldEscLeavesWithoutWriting) {
    std::vector<std::pair<int, uint16_t>> campione;
    for (int n : {367, 368, 362, 363, 364, 365, 366, 360, 163, 164, 161}) campione.push_back({n, ecusim::SampleWord(n)});
    Serbatoio* p = Apro("S&R", {1200, 1300}, {}, true, campione);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Livello[0].Text().trimmed(), QStringLiteral("-7411"));
    EXPECT_EQ(p->Livello[1].Text().trimmed(), QStringLiteral("-32444"));
    for (int16_t unita : {0, 1}) {
        SCOPED_TRACE(unita);
        if (unita == 1) p->UniTar_Click(0);
        for (int16_t k : {0, 1, 2, 5}) EXPECT_EQ(p->Livello[k].BackColor(), kRosso) << k;
    }
    p->UniTar_Click(1);
    Nuove(true);
    domande.clear();
    p->Esci.Click();
    Giro();
    EXPECT_EQ(PaginaSerbatoio(), p);
    ASSERT_EQ(domande.size(), 1);
    const QString atteso = LeggoTestoLingua(QString::fromLatin1(kFinestraSerbatoio), QStringLiteral("VALOREFUORILIMITI_ESC"))
                               .arg(LeggoTestoLingua(QString::fromLatin1(kFinestraSerbatoio), QStringLiteral("NOME.0")),
                                    QStringLiteral("0...32767 mV"));
    EXPECT_EQ(domande[0], atteso);
    EXPECT_FALSE(atteso.contains(QStringLiteral("%1")));
    int16_t esc = forms::vbKeyEscape;
    p->KeyDown(esc, 0);
    Attendo();
    EXPECT_EQ(PaginaSerbatoio(), nullptr);
    EXPECT_EQ(domande.size(), 1);
    for (const QByteArray& r : Nuove(true)) EXPECT_FALSE(r.startsWith("3B")) << r.toStdString();
}

// A changed page's failed check: Exit and Esc alike name the field and stay.
TEST_F(BancoSerbatoio, AChangedPageNamesTheFieldOnExitAndEscAlike) {
    Serbatoio* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    Scrivo(*p, 2, QStringLiteral("8"));
    Attendo();
    Scrivo(*p, 6, QStringLiteral("80"));
    Attendo();
    Nuove(true);
    const QString atteso = LeggoTestoLingua(QString::fromLatin1(kFinestraSerbatoio), QStringLiteral("VALOREFUORILIMITI"))
                               .arg(p->LabS1[5].Caption(), QStringLiteral("81...100 %"));
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        domande.clear();
        int16_t tasto = forms::vbKeyEscape;
        if (esc) p->KeyDown(tasto, 0);
        else p->Esci.Click();
        Attendo();
        EXPECT_EQ(PaginaSerbatoio(), p);
        EXPECT_EQ(domande, QStringList{atteso});
        EXPECT_TRUE(Nuove().empty());
    }
}

// A value the page refused stays in its box across a new link made while the
// exit's refusal stands: the page does not read again over it, and once
// corrected the exit writes what the page shows.
// A refused edit's reason, then its warning, take a row under the status
// bar's panes: the bar grows, and Exit and the unit button stay where they
// are under the pointer.
TEST_F(BancoSerbatoio, TheRefusalRowLeavesExitWhereItIs) {
    Serbatoio* p = Apro("S&R", {1200, 1300}, {ecusim::FaultRule::Negative(0x22, 0x3B)});
    ASSERT_NE(p, nullptr);
    Nuove();
    QWidget* finestra = m().HostWidget();
    auto dove = [&](forms::Control& c) { return c.Widget()->mapTo(finestra, QPoint(0, 0)); };
    const QPoint esci = dove(p->Esci), unita = dove(p->UniTar[0]);
    const int area = m().Area()->height();
    Scrivo(*p, 5, QStringLiteral("64"));
    Attendo();
    Giro(4);
    ASSERT_FALSE(Principale().Segnalazione1.Caption().isEmpty());
    EXPECT_LT(m().Area()->height(), area);  // the row is there
    EXPECT_EQ(dove(p->Esci), esci);
    EXPECT_EQ(dove(p->UniTar[0]), unita);
    if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
    Giro(4);
    EXPECT_EQ(Principale().Segnalazione1.Caption(), AvvisoPagina);
    EXPECT_EQ(dove(p->Esci), esci);
    EXPECT_TRUE(p->Esci.Widget()->visibleRegion().boundingRect() == p->Esci.Widget()->rect());
}

TEST_F(BancoSerbatoio, ARefusedValueOutlivesANewLinkUnderItsRefusal) {
    Serbatoio* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Nuove();
    Scrivo(*p, 5, QStringLiteral("8580"));
    Attendo();
    EXPECT_TRUE(Nuove().empty());
    const QString atteso = LeggoTestoLingua(QString::fromLatin1(kFinestraSerbatoio), QStringLiteral("VALOREFUORILIMITI_ESC"))
                               .arg(p->LabS1[4].Caption().trimmed(), QStringLiteral("0...100 %"));
    bool perso = false;
    domande.clear();
    box.mentre = [&](MsgBox1&) {
        if (perso) return;
        perso = true;
        ecu.setSilent(true);
        ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled() && !PossoInviare; }, 100));
        ASSERT_TRUE(TimeOut());
        ecu.setSilent(false);
        RilettoDopoPerdita();
        ASSERT_TRUE(CollegamentoAttivo);
        EXPECT_EQ(p->Livello[5].Text().trimmed(), QStringLiteral("8580"));
    };
    p->Esci.Click();
    box.mentre = {};
    EXPECT_TRUE(perso);
    EXPECT_EQ(domande, QStringList{atteso});
    EXPECT_EQ(PaginaSerbatoio(), p);
    EXPECT_EQ(p->Livello[5].Text().trimmed(), QStringLiteral("8580"));
    for (const QByteArray& r : Nuove()) EXPECT_NE(r, "21B6") << "read again over the refused value";
    // Corrected, the exit writes the page's thresholds 7, 26, 45, 70, 85.
    Scrivo(*p, 5, QStringLiteral("70"));
    Attendo();
    const std::vector<QByteArray> scritte{"3BB62D00DE0307001A002D004600550000000000",
                                          "3BB705020E002D03DE0007001A002D00460055"};
    EXPECT_EQ(Nuove(), scritte);
    domande.clear();
    risposta = forms::vbYes;
    p->Esci.Click();
    Scorro([] { return PaginaSerbatoio() == nullptr; }, 60);
    EXPECT_EQ(PaginaSerbatoio(), nullptr);
    EXPECT_EQ(Nuove(), scritte);
    EXPECT_TRUE(PagineModificate[size_t(kSerbatoio)]);
}

// A short, garbled, cut or late reply to the read, or a short live record:
// nothing decoded, nothing written; the time-out sets the link up again and
// the page then reads what the ECU holds.
struct CasoRisposta {
    const char* nome;
    std::vector<ecusim::FaultRule> guasti;
    bool lettura;  // the read fails (else a live record)
    bool tardiva;  // the read's reply held past the time-out, then sent
};

class RisposteSerbatoio : public BancoSerbatoio, public ::testing::WithParamInterface<CasoRisposta> {};

TEST_P(RisposteSerbatoio, ABadReplyChangesNothingAndWritesNothing) {
    const CasoRisposta& c = GetParam();
    Serbatoio* p = Apro("VLA", {1200, 1300}, c.guasti, false);
    ASSERT_NE(p, nullptr);
    const bool lettura = c.lettura;
    // The image's values (the ECU holds others: 990 mV, threshold 7).
    const double punto = ParametriSerbatoio.Livelli[1].Elettrico.Valore;
    ASSERT_NE(punto, 990);
    if (c.tardiva) ecu.holdReplies();
    Scorro([] { return CodiceAtteso == codice::LetturaSerbatoio; }, 20);
    Scorro([] { return false; }, 6);
    if (lettura) {
        EXPECT_EQ(ParametriSerbatoio.Livelli[1].Elettrico.Valore, punto);
        EXPECT_EQ(p->Livello[1].Text().trimmed().toDouble(), punto);
        EXPECT_EQ(CodiceAtteso, codice::LetturaSerbatoio);  // the trap: the code stays, the time-out runs
        EXPECT_TRUE(TimeOut());
    }
    if (c.tardiva) ecu.releaseHeld();  // a stray reply during the new link set-up
    RilettoDopoPerdita();
    EXPECT_EQ(PaginaSerbatoio(), p);
    EXPECT_EQ(ParametriSerbatoio.Livelli[1].Elettrico.Valore, 990);
    EXPECT_EQ(p->Livello[2].Text(), QStringLiteral("     7"));
    for (const QByteArray& s : Nuove(true)) EXPECT_FALSE(s.startsWith("3B")) << s.toStdString();
    EXPECT_FALSE(PaginaModificataSerbatoio);
    // A short live record leaves the cell as it was: a number or the stars.
    const QString cella = TabellaValoriCanali[0].Cella[0].trimmed();
    EXPECT_TRUE(cella == "1200" || cella == "1300" || cella.startsWith('*')) << cella.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Guasti, RisposteSerbatoio,
    ::testing::Values(CasoRisposta{"short", {ecusim::FaultRule::Cut(2 + 18, 0x21).at(0xB6)}, true, false},
                      CasoRisposta{"garbled", {ecusim::FaultRule::BadChecksum(0x21).at(0xB6)}, true, false},
                      CasoRisposta{"truncated", {ecusim::FaultRule::Truncate(10, 0x21).at(0xB6)}, true, false},
                      CasoRisposta{"late", {}, true, true},
                      CasoRisposta{"shortlive", {ecusim::FaultRule::Cut(3, 0x21, 3).at(0x37)}, false, false}),
    [](const auto& i) { return std::string(i.param.nome); });

// The sensor-kind rules of the refresh, a row a rule: the option shown (the
// optical kind, else bit 1 of the configuration copy), the "Tipo sensore"
// frame for CNG only, the one defaults button (optical, else LPG for liquid
// injection whatever bit 1 says, else CNG or LPG); choosing another kind
// moves the defaults button with it.
struct CasoSensore {
    const char* nome;
    int tipoImpianto, configurazione, tipoSensore;  // records 161, 163, 361
    int16_t opzione;
    bool riquadro;
    int16_t predefinito;
    int16_t scelta, predefinitoDopo;  // another option chosen (-1: none), the button then
};

class SensoreSerbatoio : public BancoSerbatoio, public ::testing::WithParamInterface<CasoSensore> {};

TEST_P(SensoreSerbatoio, TheKindDecidesTheOptionTheFrameAndTheDefaultsButton) {
    const CasoSensore& c = GetParam();
    ASSERT_TRUE(Centralina("VLA"));
    const std::pair<int, int> parole[] = {{367, 45}, {368, 990}, {362, 7}, {363, 26}, {364, 45}, {365, 63}, {366, 85},
                                          {360, 0},  {163, c.configurazione}, {164, 0}, {161, c.tipoImpianto}};
    for (auto [n, v] : parole) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), uint16_t(v));
    serbatoio = ecusim::InstallTank(ecu, {1200, 1300});
    QByteArray immagine = Immagine();
    ASSERT_GE(immagine.size(), 361 * 8);
    immagine.replace(8 * (361 - 1), 6, ConvertoNumeroInTestoRecord(c.tipoSensore).toLatin1());
    {
        QFile f(PercorsoImmagineMappa());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(immagine);
    }
    Serbatoio* p = AproOpzione(kSerbatoio, &PaginaSerbatoio);
    ASSERT_NE(p, nullptr);
    for (int16_t k = 0; k < 3; ++k) EXPECT_EQ(p->SceltaSens[k].Value(), k == c.opzione) << k;
    EXPECT_EQ(p->BoxSens.Visible(), c.riquadro);
    EXPECT_EQ(p->BoxSens.Enabled(), c.riquadro);
    auto predefinito = [p](int16_t d) {
        for (int16_t k = 0; k < 3; ++k) {
            EXPECT_EQ(p->Predefiniti[k].Visible(), k == d) << k;
            EXPECT_EQ(p->Predefiniti[k].Enabled(), k == d) << k;
        }
    };
    predefinito(c.predefinito);
    for (const QByteArray& x : Nuove()) EXPECT_FALSE(x.startsWith("3B")) << x.toStdString();  // the refresh writes nothing
    if (c.scelta < 0) return;
    p->SceltaSens[c.scelta].SetValue(true);
    EXPECT_EQ(ParametriSerbatoio.TipoSensore.Valore, c.scelta);
    predefinito(c.predefinitoDopo);
}

INSTANTIATE_TEST_SUITE_P(
    Tipi, SensoreSerbatoio,
    ::testing::Values(CasoSensore{"LpgResistive", 0x00, 0x00, 0, 0, false, 0, -1, 0},
                      CasoSensore{"CngElectronic", 0x02, 0x02, 1, 1, true, 1, 2, 2},
                      CasoSensore{"CngOptical", 0x02, 0x02, 2, 2, true, 2, 0, 1},
                      CasoSensore{"LpgOptical", 0x00, 0x02, 2, 2, false, 2, -1, 0},
                      CasoSensore{"LiquidWithCngBit", 0x06, 0x00, 0, 0, true, 0, 2, 2}),
    [](const auto& i) { return std::string(i.param.nome); });

struct CasoUscita {
    int16_t risposta;
    const char* scritta;  // the exit write, empty: none
    bool chiusa;
};

class UscitaSerbatoio : public BancoSerbatoio, public ::testing::WithParamInterface<CasoUscita> {};

TEST_P(UscitaSerbatoio, ExitKeepsRevertsOrStays) {
    const CasoUscita& c = GetParam();
    Serbatoio* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    Scrivo(*p, 2, QStringLiteral("8"));
    Attendo();
    Nuove(true);
    const QByteArray prima = Immagine();
    risposta = c.risposta;
    p->Esci_Click();
    Attendo();
    const QByteArray scritta = c.scritta;
    EXPECT_EQ(Nuove(), scritta.isEmpty() ? std::vector<QByteArray>{} : std::vector<QByteArray>{scritta});
    EXPECT_EQ(PaginaSerbatoio() == nullptr, c.chiusa);
    // Keep saves the records first; revert leaves the image as it was.
    EXPECT_EQ(Immagine() != prima, c.risposta == forms::vbYes);
    if (c.risposta == forms::vbYes) {
        EXPECT_EQ(Immagine().mid((362 - 1) * 8, 6), "000008");
    }
}

INSTANTIATE_TEST_SUITE_P(Risposte, UscitaSerbatoio,
                         ::testing::Values(CasoUscita{forms::vbYes, "3BB62D00DE0308001A002D003F00550000000000", true},
                                           CasoUscita{forms::vbNo, "3BB62D00DE0307001A002D003F00550000000000", true},
                                           CasoUscita{forms::vbCancel, "", false}),
                         [](const auto& i) {
                             return std::string(i.param.risposta == forms::vbYes  ? "Yes"
                                                : i.param.risposta == forms::vbNo ? "No"
                                                                                  : "Cancel");
                         });

// The exit write refused or lost, the first block or the second: the page
// stays open and changed, with the red status line.
struct CasoGuasto {
    const char* famiglia;
    ecusim::FaultRule guasto;
    bool perso;
    bool secondo;  // the second block's write is the one lost
};

class GuastoSerbatoio : public BancoSerbatoio, public ::testing::WithParamInterface<CasoGuasto> {};

TEST_P(GuastoSerbatoio, RefusedOrLostExitWriteIsReported) {
    const CasoGuasto& c = GetParam();
    Serbatoio* p = Apro(c.famiglia);
    ASSERT_NE(p, nullptr);
    Scrivo(*p, 2, QStringLiteral("8"));
    Attendo();
    ecu.addFault(c.guasto);
    risposta = forms::vbYes;
    p->Esci_Click();
    if (c.perso) {
        Scorro([] { return CodiceAtteso == 312 || CodiceAtteso == 412; }, 20);
        Scorro([] { return CodiceAtteso == 412; }, c.secondo ? 20 : 0);
        EXPECT_TRUE(TimeOut()) << CodiceAtteso;
    } else {
        Scorro([] { return PaginaSerbatoio() == nullptr; }, 40);
    }
    EXPECT_NE(PaginaSerbatoio(), nullptr);
    // Every page's exit warning, with what to do: the polls' status refresh
    // (page or menu) keeps it.
    Scorro([] { return false; }, 12);
    EXPECT_NE(PaginaSerbatoio(), nullptr);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QStringLiteral("AVVISI"), QStringLiteral("USCITA_NON_SCRITTA")));
    // A refusal's reason has its while, then the warning shows.
    if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
    EXPECT_EQ(Principale().Segnalazione1.Caption(), AvvisoPagina);
    EXPECT_EQ(Principale().Segnalazione1.ForeColor(), forms::vbRed);
    EXPECT_TRUE(PaginaModificataSerbatoio);
}

INSTANTIATE_TEST_SUITE_P(
    Guasti, GuastoSerbatoio,
    ::testing::Values(CasoGuasto{"S&R", ecusim::FaultRule::Negative(0x22, 0x3B), false, false},
                      CasoGuasto{"S&R", ecusim::FaultRule::Silent(0x3B), true, false},
                      CasoGuasto{"VLA", ecusim::FaultRule::Silent(0x3B).at(0xB7), true, true}),
    [](const auto& i) {
        std::string n = i.param.famiglia;
        std::erase(n, '&');
        return n + (!i.param.perso ? "_Refused" : i.param.secondo ? "_SecondBlockLost" : "_Lost");
    });

}  // namespace
}  // namespace cadrix::test
