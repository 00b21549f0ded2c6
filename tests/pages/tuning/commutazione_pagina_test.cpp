// The changeover page against the test ECU: opened from the calibration menu
// it reads 0xC3 (and 0xD3 with VSR) and polls the status words; an accepted
// edit writes 0xC3 then 0xD3 at once; a refused one writes nothing; the
// switch asks for one changeover; leaving keeps, reverts or stays.
#include "support/app/BancoPaginaImpianto.h"

#include "base/Conversioni.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "calibration/Stato.h"
#include "ecusim/Commutazione.h"
#include "link/Principale.h"
#include "link/Risposte.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "replies/Stato.h"
#include "pages/tuning/Commutazione.h"
#include "platform/forms/Beep.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "support/Hex.h"

#include <algorithm>
#include <cmath>

namespace cadrix::test {
namespace {

// Parameter i's record offset (the records are 160 + these).
constexpr int kScostamenti[26] = {41, 42, 43, 44, 45, 46, 47, 48, 52, 53, 54, 55, 57,
                                  58, 59, 60, 61, 62, 63, 223, 225, 224, 226, 172, 50, 51};
// ECU words of a consistent set: 20 / 30 degrees, 60 / 30 s delays, 1000 /
// 4000 rpm, 5 ms and 50 % overlaps.
constexpr uint16_t kParole[26] = {5,   0,   0,    300,  150, 1000, 4000, 1000, 10,  50,  50,  10,   500,
                                  740, 3000, 1000, 800, 0,  100,  625,  0,    625, 0,   0,   3000, 1000};

class BancoCommutazione : public BancoPaginaImpianto {
protected:
    // `campione`: the test ECU's own changeover rules; `guasti` struck from
    // the page's first read on, the reads then left to the test.
    Commutazione* Apro(const char* famiglia, ecusim::ChangeoverBlock blocco = {}, bool campione = false,
                       const std::vector<ecusim::FaultRule>& guasti = {}, bool attendo = true) {
        if (!Centralina(famiglia)) {
            ADD_FAILURE() << "no link";
            return nullptr;
        }
        for (int i = 0; i < 26; ++i) {
            uint16_t v = kParole[i];
            // The temperatures and the overlap shares in the ECU's own scale.
            if (i == 1) v = uint16_t(std::lround(ConvertoTemperaturaInGrezzo(20)));
            if (i == 2) v = uint16_t(std::lround(ConvertoTemperaturaInGrezzo(30)));
            if (i == 17) v = uint16_t(std::lround(ConvertoTemperaturaInGrezzo(0)));
            if (i == 20 || i == 22) v = uint16_t(std::lround(ConvertoCommutazioneInGrezzo(50, i)));
            ecu.memory().setWord(0xE0000 + 2 * uint32_t(160 + kScostamenti[i] - 1), v);
        }
        for (int n = 3350; n < 3366; ++n) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), uint16_t(n - 3300));
        if (cancellata) {
            for (int i = 0; i < 26; ++i) ecu.memory().setWord(0xE0000 + 2 * uint32_t(160 + kScostamenti[i] - 1), 0xFFFF);
            for (int n = 3350; n < 3366; ++n) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), 0xFFFF);
        }
        // The image as the memory now holds it (without the ECU's own rules).
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return nullptr;
        f.write(ImmagineAttesa());
        f.close();
        if (campione) ecusim::UseChangeoverSample(ecu.memory());
        ecusim::InstallChangeover(ecu, blocco);
        return AproOpzione(kCommutazione, &PaginaCommutazione, guasti, attendo);
    }
    std::vector<QByteArray> Nuove(bool conPoll = false) { return NuoveSenza({"21A7"}, conPoll, true); }
    bool cancellata = false;  // every word of the blocks erased (0xFFFF)
    void Attendo() { AttendoLinea(); }
    // Typed as the technician types: the focus (its events), the text, the focus away.
    static void Scrivo(Commutazione& p, int i, const QString& testo) {
        forms::TextBox& t = p.DatoComm(i);
        if (t.GotFocus) t.GotFocus();
        t.SetText(testo);
        bool annulla = false;
        if (t.Validate) t.Validate(annulla);
        if (!annulla && t.LostFocus) t.LostFocus();
    }
    static void ScrivoVSR(Commutazione& p, const QString& testo) {
        p.DatoVSR0.GotFocus();
        p.DatoVSR0.SetText(testo);
        p.DatoVSR0.LostFocus();
    }
    // Word k of a 3B C3 or 3B D3 request as hex text, low byte first.
    static QByteArray Parola(const QByteArray& richiesta, int k) { return richiesta.mid(4 + 4 * k, 4); }
    // The bytes the ECU's memory holds for parameters 0 to n - 1, as 3B C3 sends them.
    QByteArray ComeLetto(int n) {
        QByteArray b = H("3BC3");
        for (int i = 0; i < n; ++i) {
            const uint16_t w = ecu.memory().word(0xE0000 + 2 * uint32_t(160 + kScostamenti[i] - 1));
            b.append(char(w & 0xFF));
            b.append(char(w >> 8));
        }
        return b.toHex().toUpper();
    }
};

TEST_F(BancoCommutazione, ReadsPollsAndAnEditWritesBothBlocks) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Commutazione);
    const QByteArray letto = ComeLetto(26);
    Scorro([] { return false; }, 8);
    const auto lette = Nuove(true);
    ASSERT_GE(lette.size(), 4u);
    EXPECT_EQ(lette[0], "21C3");
    EXPECT_EQ(lette[1], "21D3");
    for (size_t i = 2; i < lette.size(); ++i) EXPECT_EQ(lette[i], "21A7");
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    EXPECT_EQ(NumeroParametriCommutazione, 25);
    EXPECT_EQ(p->DatoComm(5).Text(), QStringLiteral("1000"));
    EXPECT_EQ(p->DatoComm(3).Text(), QStringLiteral("60"));
    EXPECT_EQ(p->sldTempoBG.Value(), 5);
    EXPECT_TRUE(p->BoxCom[2].Visible());
    EXPECT_TRUE(p->BoxCom[0].Visible());
    EXPECT_FALSE(p->BoxCom[1].Visible());
    EXPECT_TRUE(p->fraCompensazione.Visible());
    EXPECT_TRUE(p->BoxCommPotenza.Enabled());

    // 15 in the overlap time: 10 shown, the slider at 10, 1250 ticks written,
    // the rest as read, then 0xD3 as read.
    Scrivo(*p, 19, QStringLiteral("15"));
    EXPECT_EQ(p->DatoComm(19).Text(), QStringLiteral("10"));
    EXPECT_EQ(p->sldTempoBG.Value(), 10);
    Attendo();
    QByteArray atteso = letto;
    atteso.replace(4 + 2 * 38, 4, "E204");
    const auto scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(scritte[0], atteso);
    EXPECT_EQ(scritte[0].size(), 2 * 54);
    EXPECT_TRUE(scritte[1].startsWith("3BD3"));
    EXPECT_EQ(scritte[1].size(), 2 * 34);
    EXPECT_EQ(scritte[1].mid(4, 4), "3200");  // record 3350 as read
    EXPECT_TRUE(p->Enabled());

    // The slider moved by the technician writes the same way.
    p->sldTempoBG.SetValue(4);
    Attendo();
    const auto cursore = Nuove();
    ASSERT_EQ(cursore.size(), 2u);
    EXPECT_EQ(cursore[0].mid(4 + 2 * 38, 4), "F401");  // 500 ticks
    EXPECT_EQ(p->DatoComm(19).Text(), QStringLiteral(" 4"));
}

// Refused edits write nothing: equal temperatures, delays or RPM limits mark
// the cold-engine / minimum field; the same number again sends nothing.
TEST_F(BancoCommutazione, RefusedOrUnchangedEditsWriteNothing) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Nuove(true);
    struct Caso {
        int campo;
        const char* testo;
        int rosso;  // -1: none
        const char* ripristino;
    };
    for (const Caso& c : {Caso{2, "20", 1, "30"}, Caso{4, "60", 3, "30"}, Caso{3, "60", -1, "60"}, Caso{0, "99999999", 0, "5"}}) {
        SCOPED_TRACE(c.testo);
        const int64_t beep = forms::BeepCount();
        Scrivo(*p, c.campo, QLatin1String(c.testo));
        Attendo();
        EXPECT_TRUE(Nuove().empty());
        if (c.rosso >= 0) {
            EXPECT_EQ(p->DatoComm(c.rosso).BackColor(), 0x0000FF);
            EXPECT_GT(forms::BeepCount(), beep);
        }
        Scrivo(*p, c.campo, QLatin1String(c.ripristino));
        Attendo();
        Nuove();
    }
}

// A 46-byte block: 23 parameters, the writes carry 46 bytes, high power off.
TEST_F(BancoCommutazione, ShortBlockWritesWhatItRead) {
    Commutazione* p = Apro("VLN", {23, false});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(NumeroParametriCommutazione, 22);
    EXPECT_FALSE(p->BoxCommPotenza.Enabled());
    EXPECT_FALSE(p->DatoComm(24).Enabled());
    EXPECT_TRUE(p->BoxCom[2].Visible());
    Nuove(true);
    Scrivo(*p, 5, QStringLiteral("1100"));
    Attendo();
    const auto scritte = Nuove();
    ASSERT_FALSE(scritte.empty());
    EXPECT_EQ(scritte[0].size(), 2 * (2 + 46));
    EXPECT_EQ(scritte[0].mid(4 + 2 * 10, 4), "4C04");
}

// The switch: nothing before the first status words, then one command until
// it is acknowledged.
TEST_F(BancoCommutazione, SwitchAsksForOneChangeover) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    p->Commutatore_Click();
    EXPECT_EQ(RichiestaCommutazione, -1);
    Scorro([] { return false; }, 8);
    Nuove(true);
    int16_t f5 = 116;
    p->KeyDown(f5, 0);
    p->KeyDown(f5 = 116, 0);
    Scorro([] { return false; }, 12);
    int comandi = 0;
    for (const QByteArray& s : Nuove(true)) comandi += s.startsWith("3BCE");
    EXPECT_EQ(comandi, 1);
    EXPECT_EQ(RichiestaCommutazione, -1);
    // The advanced view: F5 and Esc do nothing.
    p->Avanzate_Click();
    p->KeyDown(f5 = 116, 0);
    EXPECT_EQ(RichiestaCommutazione, -1);
    int16_t esc = 27;
    p->KeyDown(esc, 0);
    EXPECT_NE(PaginaCommutazione(), nullptr);
}

// The advanced view: OK refuses a value out of range; Cancel brings back the
// values of the moment it opened and writes them, the ECU holding others.
TEST_F(BancoCommutazione, AdvancedViewOkAndCancel) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    const QByteArray letto = ComeLetto(26);
    p->Avanzate_Click();
    EXPECT_TRUE(p->BoxCom[1].Visible());
    EXPECT_FALSE(p->BoxCom[0].Visible());
    EXPECT_FALSE(p->Esci.Enabled());
    Nuove(true);
    Scrivo(*p, 7, QStringLiteral("1500"));
    Attendo();
    ASSERT_EQ(Nuove().size(), 2u);
    p->DatoComm(9).SetText(QStringLiteral("5"));  // 20..100
    p->TastoOKR_Click();
    EXPECT_TRUE(p->BoxCom[1].Visible());
    EXPECT_EQ(p->DatoComm(9).BackColor(), 0x0000FF);
    p->TastoAnnullaR_Click();
    EXPECT_TRUE(p->BoxCom[0].Visible());
    EXPECT_EQ(ParametriCommutazione[7].Valore, 1000);
    EXPECT_EQ(p->DatoComm(7).Text(), QStringLiteral("1000"));
    Attendo();
    const auto scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(scritte[0], letto);
    EXPECT_FALSE(ControlloCambiamentiCommutazione(1, true));
}

// The test ECU's own rules pass every check: an edit by hand goes out.
TEST_F(BancoCommutazione, TheSampleRulesAcceptAnEditByHand) {
    Commutazione* p = Apro("VLA", {}, true);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->ControlloDati(true));
    EXPECT_TRUE(p->BoxCom[0].Visible());
    EXPECT_EQ(p->DatoComm(2).Text(), QStringLiteral("33.3"));
    Nuove(true);
    Scrivo(*p, 0, QStringLiteral("12"));
    Attendo();
    const auto scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(Parola(scritte[0], 0), "0C00");
    EXPECT_EQ(Parola(scritte[0], 2), "3002");  // 33.3 degC goes back as the 560 it came as
    EXPECT_EQ(ParametriCommutazione[0].Valore, 12);
}

// The field keeps the focus never (its Validate lets it go) and is trimmed
// on taking it; the compensation field too, which records its value then.
TEST_F(BancoCommutazione, FieldsAreTrimmedOnFocusAndAlwaysLetItGo) {
    Commutazione* p = Apro("VLA", {}, true);
    ASSERT_NE(p, nullptr);
    forms::TextBox& t = p->DatoComm(5);
    t.SetText(QStringLiteral("   1200"));
    t.GotFocus();
    EXPECT_EQ(t.Text(), QStringLiteral("1200"));
    bool annulla = false;
    t.SetText(QStringLiteral("x"));
    ASSERT_TRUE(bool(t.Validate));
    t.Validate(annulla);
    EXPECT_FALSE(annulla);
    p->DatoVSR0.SetText(QStringLiteral("  80 "));
    p->DatoVSR0.GotFocus();
    EXPECT_EQ(p->DatoVSR0.Text(), QStringLiteral("80"));
    EXPECT_EQ(p->ValoreInizialeVSR, 80);
}

// The NRK LED boxes: each sets or clears its bit of parameter 23 and writes
// both blocks; the same state again writes nothing.
TEST_F(BancoCommutazione, LedBoxesWriteTheirBitsOfTheOptionWord) {
    FlagEdizione.EdizioneNRK = true;
    Commutazione* p = Apro("VLA", {}, true);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->chkLedRedMezzoLitro.Visible());
    EXPECT_TRUE(p->chkLedRedSempre.Enabled());
    EXPECT_EQ(p->chkLedRedMezzoLitro.Value(), 0);
    Nuove(true);
    struct Passo {
        forms::CheckBox* box;
        int16_t valore;
        const char* parola;  // word 23 written, empty: nothing written
    };
    for (const Passo& s : {Passo{&p->chkLedRedMezzoLitro, 1, "0400"}, Passo{&p->chkLedRedSempre, 1, "2400"},
                           Passo{&p->chkLedRedMezzoLitro, 0, "2000"}, Passo{&p->chkLedRedSempre, 0, "0000"}}) {
        SCOPED_TRACE(s.parola);
        s.box->SetValue(s.valore);
        Attendo();
        const auto scritte = Nuove();
        ASSERT_EQ(scritte.size(), 2u);
        EXPECT_EQ(Parola(scritte[0], 23), s.parola);
        EXPECT_TRUE(scritte[1].startsWith("3BD3"));
    }
    // A box ticked while parameter 23 already has its bit: nothing to write.
    ParametriCommutazione[23].Valore = 0x04;
    ParametriCommutazione[23].ValoreConfermato = 0x04;
    p->chkLedRedMezzoLitro.SetValue(1);
    Attendo();
    EXPECT_TRUE(Nuove().empty());
    FlagEdizione.EdizioneNRK = false;
}

// The compensation box: ticking sets bit 7 of the VSR word and enables the
// limit, which writes when it changes within 0-100 (128-based); a value out
// of range stays as typed and writes nothing; unticking clears the bit.
TEST_F(BancoCommutazione, CompensationBoxAndLimit) {
    Commutazione* p = Apro("VLA", {}, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->chkCompGas.Value(), 0);
    EXPECT_FALSE(p->DatoVSR0.Enabled());
    EXPECT_EQ(p->DatoVSR0.Text(), QStringLiteral("80"));
    Nuove(true);
    p->chkCompGas.SetValue(1);
    Attendo();
    auto scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_TRUE(scritte[0].startsWith("3BC3"));
    EXPECT_EQ(Parola(scritte[1], 0), "8000");
    EXPECT_EQ(Parola(scritte[1], 9), "6600");  // 80 % as read
    EXPECT_TRUE(p->DatoVSR0.Enabled());

    ScrivoVSR(*p, QStringLiteral("90"));
    Attendo();
    scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(Parola(scritte[1], 9), "7300");  // 90 * 128 / 100 = 115
    EXPECT_EQ(ParametriVSR.MaxDCInjGCompensazione.Valore, 90);
    for (const char* t : {"90", "101", "x"}) {
        SCOPED_TRACE(t);
        ScrivoVSR(*p, QLatin1String(t));
        Attendo();
        EXPECT_TRUE(Nuove().empty());
        EXPECT_EQ(ParametriVSR.MaxDCInjGCompensazione.Valore, 90);
        EXPECT_EQ(p->DatoVSR0.Text(), QLatin1String(t));
    }
    // 101 typed: the page's check fails, so no other edit goes out.
    ScrivoVSR(*p, QStringLiteral("101"));
    Scrivo(*p, 0, QStringLiteral("11"));
    Attendo();
    EXPECT_TRUE(Nuove().empty());
    // Back in range: both edits go out.
    ScrivoVSR(*p, QStringLiteral("90"));
    Attendo();
    scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(Parola(scritte[0], 0), "0B00");
    p->chkCompGas.SetValue(0);
    Attendo();
    scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(Parola(scritte[1], 0), "0000");
    EXPECT_FALSE(p->DatoVSR0.Enabled());
}

// A short, odd, garbled, truncated or late reply to a read: nothing
// decoded into the model, nothing written; the time-out sets the link up
// again and the page then reads what the ECU holds. An odd byte more after
// whole parameters is ignored.
struct CasoRispostaComm {
    const char* nome;
    std::vector<ecusim::FaultRule> guasti;
    bool tardiva;  // the first reply held past the time-out, then sent
    bool soloVSR;  // 0xC3 read well, 0xD3 fails
};

class RisposteCommutazione : public BancoCommutazione, public ::testing::WithParamInterface<CasoRispostaComm> {};

TEST_P(RisposteCommutazione, ABadReplyChangesNothingAndWritesNothing) {
    const CasoRispostaComm& c = GetParam();
    Commutazione* p = Apro("VLA", {}, true, c.guasti, false);
    ASSERT_NE(p, nullptr);
    // The image holds the bench's words; the ECU holds its own rules.
    const double prima = ParametriCommutazione[5].Valore;
    const double vsr = ParametriVSR.MaxDCInjGCompensazione.Valore;
    const uint8_t numero = NumeroParametriCommutazione;
    ASSERT_NE(prima, 1200);
    ASSERT_NE(vsr, 80);
    if (c.tardiva) ecu.holdReplies();
    Scorro([] { return false; }, 6);
    if (!c.soloVSR) {
        EXPECT_EQ(ParametriCommutazione[5].Valore, prima);
        EXPECT_EQ(NumeroParametriCommutazione, numero);
    }
    EXPECT_EQ(ParametriVSR.MaxDCInjGCompensazione.Valore, vsr);
    EXPECT_EQ(CodiceAtteso, codice::LetturaCommutazione);  // the trap: the code stays, the time-out runs
    EXPECT_TRUE(TimeOut());
    if (c.tardiva) ecu.releaseHeld();  // a stray reply during the new link set-up
    RilettoDopoPerdita();
    EXPECT_EQ(PaginaCommutazione(), p);
    EXPECT_EQ(ParametriCommutazione[5].Valore, 1200);
    EXPECT_EQ(p->DatoComm(5).Text(), QStringLiteral("1200"));
    EXPECT_EQ(ParametriVSR.MaxDCInjGCompensazione.Valore, 80);
    EXPECT_EQ(NumeroParametriCommutazione, 25);
    for (const QByteArray& s : Nuove(true)) EXPECT_FALSE(s.startsWith("3B")) << s.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Guasti, RisposteCommutazione,
    ::testing::Values(CasoRispostaComm{"odd", {ecusim::FaultRule::Cut(3, 0x21).at(0xC3)}, false, false},
                      CasoRispostaComm{"shortvsr", {ecusim::FaultRule::Cut(2 + 31, 0x21).at(0xD3)}, false, true},
                      CasoRispostaComm{"garbled", {ecusim::FaultRule::BadChecksum(0x21).at(0xC3)}, false, false},
                      CasoRispostaComm{"truncated", {ecusim::FaultRule::Truncate(20, 0x21).at(0xD3)}, false, true},
                      CasoRispostaComm{"late", {}, true, false}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(BancoCommutazione, AnOddByteAfterWholeParametersIsIgnored) {
    Commutazione* p = Apro("VLA", {26, true}, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(NumeroParametriCommutazione, 25);
    EXPECT_EQ(p->DatoComm(25).Text(), QStringLiteral("1800"));
    Nuove(true);
    Scrivo(*p, 0, QStringLiteral("12"));
    Attendo();
    const auto scritte = Nuove();
    ASSERT_FALSE(scritte.empty());
    EXPECT_EQ(scritte[0].size(), 2 * 54);
}

// The page's status record carries its two channels, not the stored-error
// count: polled first on this page, it leaves the indicator as it was (three
// errors, from the TesterPresent reply), never "no stored errors".
TEST_F(BancoCommutazione, ItsStatusRecordLeavesTheStoredErrorIndicatorAsItWas) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    AggiornoIndicatoreDiagnosi(Risposta(H("7E03")));
    ASSERT_EQ(ErroriMemorizzati, 3);
    const QString tre = m().SegnalazioneDiagnosi.Caption();
    const int32_t sfondo = m().SegnalazioneDiagnosi.BackColor();
    ASSERT_NE(tre, LeggoTestoLingua("MDISEQF", "SEGNALAZIONEDIAGNOSI.1"));
    Nuove(true);
    Scorro([] { return false; }, 12);
    const auto lette = Nuove(true);
    ASSERT_GE(std::count(lette.begin(), lette.end(), QByteArray("21A7")), 3);
    EXPECT_EQ(m().SegnalazioneDiagnosi.Caption(), tre);
    EXPECT_EQ(m().SegnalazioneDiagnosi.BackColor(), sfondo);
    EXPECT_EQ(ErroriMemorizzati, 3);
}

// Both views laid out: in each frame the controls shown lie inside it and
// none covers another (NRK, VSR: every control there is).
TEST_F(BancoCommutazione, NothingOverlapsInEitherView) {
    FlagEdizione.EdizioneNRK = true;
    Commutazione* p = Apro("VLA", {}, true);
    FlagEdizione.EdizioneNRK = false;
    ASSERT_NE(p, nullptr);
    std::vector<forms::Control*> c;
    for (int i = 0; i < 26; ++i) c.push_back(&p->DatoComm(i));
    for (int i = 0; i < 29; ++i) c.push_back(&p->LabComm(i));
    for (int i = 0; i < 25; ++i) c.push_back(&p->MisComm(i));
    for (int i = 19; i <= 22; ++i) c.push_back(&p->Cursore(i));
    for (int16_t k = 0; k < 8; ++k) c.push_back(&p->lblSvp[k]);
    for (forms::Control* x : std::initializer_list<forms::Control*>{
             &p->chkLedRedMezzoLitro, &p->chkLedRedSempre, &p->chkCompGas, &p->DatoVSR0, &p->TastoOKR,
             &p->TastoAnnullaR, &p->BoxMacchina[0], &p->BoxMacchina[1], &p->BoxSvpBG, &p->BoxSvpGB, &p->BoxBG,
             &p->BoxRicomm, &p->BoxCommPotenza, &p->fraCompensazione})
        c.push_back(x);
    auto vista = [&](const char* nome) {
        SCOPED_TRACE(nome);
        std::vector<forms::Control*> shown;
        for (forms::Control* x : c)
            if (x->Visible()) shown.push_back(x);
        for (size_t a = 0; a < shown.size(); ++a) {
            const forms::Control& x = *shown[a];
            EXPECT_GE(x.Left(), 0);
            EXPECT_GE(x.Top(), 0);
            for (size_t b = a + 1; b < shown.size(); ++b) {
                const forms::Control& y = *shown[b];
                if (&x.ParentContainer() != &y.ParentContainer()) continue;
                // A slider's limit label drawn over the frame beside it, wholly inside.
                auto dentro = [](const forms::Control& l, const forms::Control& f) {
                    return dynamic_cast<const forms::Frame*>(&f) && l.Left() >= f.Left() && l.Top() >= f.Top() &&
                           l.Left() + l.Width() <= f.Left() + f.Width() && l.Top() + l.Height() <= f.Top() + f.Height();
                };
                if (dentro(x, y) || dentro(y, x)) continue;
                const bool separati = x.Left() + x.Width() <= y.Left() || y.Left() + y.Width() <= x.Left() ||
                                      x.Top() + x.Height() <= y.Top() || y.Top() + y.Height() <= x.Top();
                EXPECT_TRUE(separati) << a << " / " << b << " at " << x.Left() << "," << x.Top() << " and "
                                      << y.Left() << "," << y.Top();
            }
        }
        for (forms::Control* f : c) {
            auto* r = dynamic_cast<forms::Frame*>(f);
            if (!r) continue;
            for (forms::Control* x : shown)
                if (&x->ParentContainer() == static_cast<forms::Container*>(r)) {
                    EXPECT_LE(x->Left() + x->Width(), r->Width()) << x->Left();
                    EXPECT_LE(x->Top() + x->Height(), r->Height()) << x->Top();
                }
        }
    };
    vista("main");
    p->Avanzate_Click();
    vista("advanced");
}

// A resize (the main window restored or maximised) keeps Advanced below the
// overlap frame, and in the advanced view leaves Exit and Advanced off.
TEST_F(BancoCommutazione, AResizeKeepsAdvancedBelowTheOverlapAndTheAdvancedViewsKeys) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->BoxCom[2].Visible());
    const int32_t sotto = p->BoxCom[2].Top() + p->BoxCom[2].Height();
    EXPECT_GE(p->Avanzate.Top(), sotto);
    p->RaiseResize();
    EXPECT_GE(p->Avanzate.Top(), sotto) << "Advanced over the overlap frame";
    p->Avanzate_Click();
    p->RaiseResize();
    EXPECT_TRUE(p->BoxCom[1].Visible());
    EXPECT_FALSE(p->Avanzate.Visible());
    EXPECT_FALSE(p->Esci.Enabled());
    p->TastoAnnullaR_Click();
    p->RaiseResize();
    EXPECT_TRUE(p->Avanzate.Visible());
    EXPECT_TRUE(p->Esci.Enabled());
    EXPECT_GE(p->Avanzate.Top(), sotto);
}

// After an Erase every word reads 0xFFFF: the boxes of values outside their
// limits say not available, the page asks nothing on leaving and writes nothing.
TEST_F(BancoCommutazione, AnErasedBlockShowsNotAvailableAndCountsAsNoChange) {
    cancellata = true;
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Attendo();
    // Pulses, the two temperatures, a delay, an RPM; the overlap time (a
    // slider) reads -1 tick, 0 ms, within its limits.
    for (int i : {0, 1, 2, 3, 5}) EXPECT_EQ(p->DatoComm(i).Text().trimmed(), QStringLiteral("--")) << i;
    EXPECT_EQ(p->DatoComm(19).Text().trimmed(), QStringLiteral("0"));
    EXPECT_EQ(p->DatoVSR0.Text().trimmed(), QStringLiteral("--"));
    EXPECT_FALSE(ControlloCambiamentiCommutazione(1, true));
    // The focus through a box and a slider changes nothing.
    Scrivo(*p, 0, p->DatoComm(0).Text());
    Scrivo(*p, 19, p->DatoComm(19).Text());
    Attendo();
    Nuove();
    risposta = forms::vbYes;
    domande.clear();
    p->Esci_Click();
    Attendo();
    EXPECT_TRUE(domande.isEmpty());
    EXPECT_TRUE(Nuove().empty());
    EXPECT_EQ(PaginaCommutazione(), nullptr);
}

struct CasoUscitaComm {
    int16_t risposta;
    int scritte;  // blocks sent by the exit
    bool chiusa;
};

class UscitaCommutazione : public BancoCommutazione, public ::testing::WithParamInterface<CasoUscitaComm> {};

TEST_P(UscitaCommutazione, ExitKeepsRevertsOrStays) {
    const CasoUscitaComm& c = GetParam();
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    const QByteArray letto = ComeLetto(26);
    Scrivo(*p, 5, QStringLiteral("1100"));
    Attendo();
    Nuove(true);
    const QByteArray prima = Immagine();
    risposta = c.risposta;
    p->Esci_Click();
    Attendo();
    const auto scritte = Nuove();
    ASSERT_EQ(int(scritte.size()), c.scritte);
    if (c.scritte > 0) {
        // The values as read; the memory holds them again.
        EXPECT_EQ(scritte[0].left(4 + 2 * 10), letto.left(4 + 2 * 10));
        EXPECT_EQ(scritte[0].mid(4 + 2 * 10, 4), "E803");
        EXPECT_EQ(ComeLetto(26), letto);
    }
    EXPECT_EQ(PaginaCommutazione() == nullptr, c.chiusa);
    EXPECT_EQ(Immagine() != prima, c.risposta == forms::vbYes);
}

INSTANTIATE_TEST_SUITE_P(Risposte, UscitaCommutazione,
                         ::testing::Values(CasoUscitaComm{forms::vbYes, 0, true}, CasoUscitaComm{forms::vbNo, 2, true},
                                           CasoUscitaComm{forms::vbCancel, 0, false}),
                         [](const auto& i) {
                             return std::string(i.param.risposta == forms::vbYes  ? "Yes"
                                                : i.param.risposta == forms::vbNo ? "No"
                                                                                  : "Cancel");
                         });

// A refused or lost revert leaves the page open, usable and changed, with the
// red status line; after a refusal the next exit writes again.
struct CasoGuastoComm {
    ecusim::FaultRule guasto;
    bool perso;
};

class GuastoCommutazione : public BancoCommutazione, public ::testing::WithParamInterface<CasoGuastoComm> {};

TEST_P(GuastoCommutazione, RefusedOrLostRevertLeavesThePageOpen) {
    const CasoGuastoComm& c = GetParam();
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Scrivo(*p, 5, QStringLiteral("1100"));
    Attendo();
    Nuove(true);
    ecu.addFault(c.guasto);
    risposta = forms::vbNo;
    p->Esci_Click();
    if (c.perso) {
        Scorro([] { return CodiceAtteso == 401; }, 20);
        EXPECT_TRUE(TimeOut()) << CodiceAtteso;
    } else {
        Scorro([] { return CodiceAtteso == -1; }, 40);
    }
    // The link set up again and the polls back: the red line stays.
    Attendo();
    Scorro([] { return false; }, 12);
    ASSERT_EQ(PaginaCommutazione(), p);
    EXPECT_TRUE(p->Enabled());
    // The shared page warning, which the status refresh of the polls keeps.
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QString::fromLatin1(kFinestraCommutazione), QStringLiteral("AVVISO_SCRITTURA")));
    // A refusal's reason has its while, then the warning shows.
    if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
    EXPECT_EQ(Principale().Segnalazione1.Caption(), AvvisoPagina);
    EXPECT_EQ(Principale().Segnalazione1.ForeColor(), forms::vbRed);
    if (c.perso) return;
    EXPECT_TRUE(ControlloCambiamentiCommutazione(1, true));
    Attendo();
    Nuove(true);
    p->Esci_Click();
    Scorro([] { return PaginaCommutazione() == nullptr; }, 60);
    EXPECT_EQ(PaginaCommutazione(), nullptr);
    EXPECT_EQ(Nuove().size(), 2u);
    EXPECT_TRUE(AvvisoPagina.isEmpty());  // the ECU holds the values as read again
}

INSTANTIATE_TEST_SUITE_P(Guasti, GuastoCommutazione,
                         ::testing::Values(CasoGuastoComm{ecusim::FaultRule::Negative(0x22, 0x3B), false},
                                           CasoGuastoComm{ecusim::FaultRule::Silent(0x3B), true}),
                         [](const auto& i) { return std::string(i.param.perso ? "Lost" : "Refused"); });

}  // namespace
}  // namespace cadrix::test
