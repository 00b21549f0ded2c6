// The trouble-code replies: a code's status and freeze frame, the report's
// blocks, clearing the codes, and the actuator test's acknowledgements; on a
// bare diagnostics page (loaded without its reads) and on the actuator test
// page's controls.
#include "BancoRisposte.h"

#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Scheduler.h"
#include "link/Trama.h"
#include "pages/diagnostics/Registrazione.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/system/Testo1252.h"
#include "diagnostics/Diagnosi.h"
#include "pages/diagnostics/Diagnostica.h"
#include "pages/diagnostics/RigheTestAttuatori.h"
#include "replies/Stato.h"
#include "shell/Stato.h"

#include <QDir>
#include <QFile>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;
using E = std::vector<QString>;

// Expected texts come from the language file, so the checks do not depend on its wording.
QString Dsr(const char* chiave) { return LeggoTestoLingua(kFinestraDiagnostica, chiave, ".DSR"); }

// A whole status reply. Bytes 2 and 3 (41 23) are the code, which Stato replaces; the rest is the
// freeze frame, the same in every reply made from it.
const char* kStato = "57014123081432 00005A64404007";

// Plays the trouble-code replies into the handlers on a real diagnostics page whose own load step
// is taken out. SetUp leaves a request pending (sending barred, time-out running), Elenco or a
// test sets the awaited code, and the handler gets a reply. The tests then look at the page, the
// report file, the frames sent and the shared link state. A finished exchange shows as
// CodiceAtteso -1, sending allowed and the time-out stopped.
class Diagnosi : public BancoRisposte {
protected:
    void SetUp() override {
        // The pause that the end of BlocDiag is timed against.
        ParametriCollegamento.MsgSuccessivi = 0.15f;
        // Unlike the 2000 set below, so a time-out restarted for a further request can be told
        // from the old one.
        ParametriCollegamento.Tempo_TP = 400;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        PossoInviare = false;
        // The codes' texts: a name per list entry, one error type and state,
        // two guidance lines for every code but P0105.
        const QString dsr = FileTestiDiagnosi();
        const char* codici[] = {"P0105", "C0123", "U0100"};
        for (int i = 0; i < 3; ++i) {
            const QString c = QLatin1String(codici[i]);
            ScrivoIni(dsr, c, QStringLiteral("NOME"), QStringLiteral("sonda lambda %1").arg(i));
            // P0105 gets an empty first line although its second is filled, and the tests expect
            // no guidance at all for it: the text ends at the first empty line. The empty third
            // line ends the other two codes' guidance.
            ScrivoIni(dsr, c, QStringLiteral("DESCRIZIONE3_1"), i ? QStringLiteral("Controllare %1 (8)").arg(c) : QString());
            ScrivoIni(dsr, c, QStringLiteral("DESCRIZIONE3_2"), QStringLiteral("Sostituire"));
            ScrivoIni(dsr, c, QStringLiteral("DESCRIZIONE3_3"), QString());
        }
        // Every list entry made by Elenco carries the same error byte, 0x28, and the report is
        // expected to turn it into these two texts.
        ScrivoIni(dsr, QStringLiteral("ERRORE_DISPOSITIVO"), QStringLiteral("ERRORE_3"), QStringLiteral("circuito aperto"));
        ScrivoIni(dsr, QStringLiteral("ERRORE_DISPOSITIVO"), QStringLiteral("STATO_1"), QStringLiteral("memorizzato"));
        // The page as its handlers find it, loaded without its own reads.
        pagina_ = std::make_unique<Diagnostica>();
        // Must be cleared before forms::Load, which would otherwise run it.
        pagina_->Load = nullptr;
        forms::Load(*pagina_);
        ASSERT_EQ(PaginaDiagnosi(), pagina_.get());
        p().Cancella.SetEnabled(true);
        p().cmdBloccoDiagnosi.SetEnabled(true);
    }
    void TearDown() override {
        // The freeze-frame test changes the separator, which is not part of the fixture and would
        // carry over into later tests.
        basic::SetDecimalSeparator(QChar());
        if (pagina_) {
            pagina_->QueryUnload = nullptr;
            pagina_->Unload = nullptr;  // no menu, no save page: only the form goes
            forms::Unload(*pagina_);
        }
        pagina_.reset();
    }
    Diagnostica& p() { return *pagina_; }
    // The grid with fault rows, one row selected.
    void RigheErrori(int n) {
        // Row 0 is the heading, so n faults take n + 1 rows and a cleared grid has one.
        p().MappaErrori.SetRows(1 + n);
        p().MappaErrori.SetRow(1);
    }
    std::unique_ptr<Diagnostica> pagina_;

    // The list of codes, and the report's head as the list handler leaves it.
    void Elenco(std::initializer_list<const char*> codici, bool rapporto) {
        int i = 0;
        // Only as many entries as there are codes are written; the later ones keep what they held.
        for (const char* c : codici) ElencoErrori[size_t(i++)] = {QLatin1String(c), 0x28};
        IndiceErroreCorrente = 0;
        RapportoDiagnosiAttivo = rapporto;
        // The status handler acts on 703 for the report and 701 for a single code; under 700 it
        // leaves the reply alone.
        CodiceAtteso = rapporto ? 703 : 701;
        if (rapporto) {
            QDir().mkpath(folder.file("ARCHIVI/DIR_ERRORI"));
            folder.write("ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT", Testa);
        }
    }
    QByteArray Rapporto() const {
        QFile f(folder.file("ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT"));
        // A missing report and an empty one both read as empty, so a test that needs the
        // difference asks QFile::exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray Stato(const char* alto, const char* basso) {
        // The space is only there for reading and goes before the hex is converted. Since just the
        // code bytes change, one freeze-frame text is right for all the codes.
        QByteArray r = H(QByteArray(kStato).replace(' ', "").constData());
        r[2] = char(QByteArray::fromHex(alto)[0]);
        r[3] = char(QByteArray::fromHex(basso)[0]);
        return r;
    }
    // The same three codes whatever list a test uses: these bytes only have to survive in front of
    // the blocks.
    const QByteArray Testa = "REPORT\r\nP0105 C0123 U0100\r\n";
};

// The top two bits of the first byte choose the letter (0 P, 1 C, 2 B, 3 U); its other six bits
// and the second byte are written as four hex digits. 0xD2 0x0A is 11 010010: letter U, then 12
// and 0A, giving U120A.
TEST_F(Diagnosi, TheCodeTextOfItsTwoBytes) {
    const struct {
        uint8_t alto, basso;
        const char* testo;
    } casi[] = {{0x01, 0x05, "P0105"}, {0xD2, 0x0A, "U120A"}, {0x41, 0x23, "C0123"},
                {0xC1, 0x00, "U0100"}, {0x80, 0xFF, "B00FF"}, {0x3F, 0xFF, "P3FFF"}};
    for (const auto& c : casi) EXPECT_EQ(TestoCodiceErrore(c.alto, c.basso), QLatin1String(c.testo));
}

TEST_F(Diagnosi, TheFreezeFrameWithItsScalesUnitsAndSeparator) {
    const QByteArray r = H("57014123081432 00005A64404007");
    // The separator is replaced only in the values that have decimals, the pressure and the two
    // 16.38 lines; whole numbers such as 3000 must come out without one.
    auto atteso = [](const char* temperatura, const char* pressione, QChar sep) {
        auto n = [sep](QString s) { return s.replace(QLatin1Char('.'), sep); };
        return QStringList{Dsr("CONTESTO.0") + " " + n(pressione) + " " + Dsr("MISURA.0"),
                           Dsr("CONTESTO.1") + " 500 " + Dsr("MISURA.0"),
                           Dsr(temperatura) + " 28 " + Dsr("MISURA.3"),
                           Dsr("CONTESTO.4") + " 3000",
                           Dsr("CONTESTO.5") + " " + n("16.38") + " " + Dsr("MISURA.4"),
                           Dsr("CONTESTO.6") + " " + n("16.38") + " " + Dsr("MISURA.4"),
                           Dsr("CONTESTO.8") + " " + Dsr("ALIMENTAZIONE.1"),
                           Dsr("CONTESTO.9") + " 7"}
            .join("\r\n");
    };
    // Types 4 and 5 read the same pressure byte as 2560.0, types 0 and 3 as 400.0, while the
    // family picks the temperature's label. Each family appears with both scales, so neither
    // choice can be mistaken for the other.
    const struct {
        double tipo;
        const char* famiglia;
        QChar separatore;
        const char* temperatura;
        const char* pressione;
    } casi[] = {
        {0, "S&R", '.', "CONTESTO.7", "400.0"},
        {4, "S&R", '.', "CONTESTO.7", "2560.0"},
        {5, "Q31MY07", ',', "CONTESTO.10", "2560.0"},
        {3, "Q31MY07", ',', "CONTESTO.10", "400.0"},
    };
    // Both sides of the comparison read this text, so a missing one would match unnoticed.
    ASSERT_FALSE(Dsr("ALIMENTAZIONE.1").isEmpty());
    for (const auto& c : casi) {
        SCOPED_TRACE(c.pressione);
        TipoImpianto.Valore = c.tipo;
        FamigliaCentralina = QLatin1String(c.famiglia);
        basic::SetDecimalSeparator(c.separatore);
        EXPECT_EQ(ContestoErrore(Risposta(r)), atteso(c.temperatura, c.pressione, c.separatore));
    }
}

TEST_F(Diagnosi, WithoutTheReportOnlyTheFirstCodeIsShown) {
    // Three codes are listed but no report is asked for, so the reply to the first ends the read
    // and no request follows.
    Elenco({"C0123", "P0105", "U0100"}, false);
    RigheErrori(3);
    p().Show();
    // The focus starts elsewhere, so that its move to the grid shows.
    p().Esci.SetFocus();
    RicevoStatoErrore(Risposta(Stato("41", "23")));
    const QString testa = "- C0123 -\r\n";
    // The context is compared with ContestoErrore itself, whose wording the freeze-frame test
    // checks.
    EXPECT_EQ(p().ContestoAss.Text(), testa + ContestoErrore(Risposta(Stato("41", "23"))));
    EXPECT_EQ(p().GuidaDiagnosi.Text(), testa + "Controllare C0123 (8)\r\nSostituire\r\n");
    EXPECT_EQ(Eventi(), E{"Abilito:Diagnostica:1"});
    EXPECT_TRUE(p().MappaErrori.HasFocus());  // fault rows: the grid takes the focus
    EXPECT_EQ(p().Segnalazione1.Caption(), QString());
    EXPECT_TRUE(Inviate().empty());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(m().TimeOutReq.Enabled());
}

// Each reply adds the block of the current entry and asks for the next: P0105 brings the request
// for 41 23, C0123 the one for C1 00, and U0100 ends the read. Three replies thus give two
// requests.
TEST_F(Diagnosi, TheReportGetsOneBlockPerCodeInListOrder) {
    Elenco({"P0105", "C0123", "U0100"}, true);
    const std::pair<const char*, const char*> risposte[] = {{"01", "05"}, {"41", "23"}, {"C1", "00"}};
    V inviate;
    for (const auto& [alto, basso] : risposte) {
        m().TimeOutReq.SetEnabled(true);
        RicevoStatoErrore(Risposta(Stato(alto, basso)));
        // Gathered after every reply, so the list shows the requests in the order they went out.
        for (const QByteArray& v : Inviate()) inviate.push_back(v);
    }
    EXPECT_EQ(inviate, (V{"174123", "17C100"}));
    // The time-out now runs with Tempo_TP, no longer with the 2000 of SetUp.
    EXPECT_EQ(m().TimeOutReq.Interval(), 400);
    auto blocco = [](int i, const char* codice, const QString& guida) {
        const QString contesto = ContestoErrore(Risposta(H("57014123081432 00005A64404007")));
        // The name is stored in lower case and must reach the report in capitals. The file holds
        // Windows-1252 bytes, so the expected text is converted before comparing.
        return system::ToWindows1252("\r\n" + QString(80, '-') + "\r\n" + codice + " - SONDA LAMBDA " + QString::number(i) + "\r\n" +
                Dsr("MAPPAERRORI.2") + " = circuito aperto\r\n" + Dsr("MAPPAERRORI.3") + " = memorizzato\r\n\r\n- " +
                Dsr("INTERVENTO.CAPTION") + "\r\n" + guida + "\r\n- " + Dsr("CONTESTOASSOCIATO.CAPTION") + "\r\n" +
                contesto + "\r\n");
    };
    // An empty guidance: the caption's line, then one empty line.
    const QByteArray atteso = Testa + blocco(0, "P0105", "") +
                              blocco(1, "C0123", "Controllare C0123 (8)\r\nSostituire\r\n") +
                              blocco(2, "U0100", "Controllare U0100 (8)\r\nSostituire\r\n");
    EXPECT_EQ(Rapporto(), atteso);
    // Once the last block is written, the page shows where the report is.
    EXPECT_EQ(p().Segnalazione1.Caption(), Dsr("SEGNALAZIONE1.6").trimmed() + " " + PercorsoRapportoDiagnosi());
    // Only the first code is shown: its empty guidance under its head.
    EXPECT_EQ(p().GuidaDiagnosi.Text(), "- P0105 -\r\n");
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
}

TEST_F(Diagnosi, FiftyOneCodesEndAfterTheLastEntry) {
    Elenco({}, true);
    // The index is written as two decimal digits, so entry 49 is P0149 and entry 50 is P0150.
    for (int i = 0; i < kVociElencoErrori; ++i) ElencoErrori[size_t(i)].Codice = QStringLiteral("P01%1").arg(i, 2, 10, QChar('0'));
    // One before the last entry: the first reply must still ask for entry 50, the second must not
    // step past it. Each block has one line of 80 dashes, hence the count of two.
    IndiceErroreCorrente = 49;
    RicevoStatoErrore(Risposta(Stato("01", "49")));
    EXPECT_EQ(Inviate(), V{"170150"});
    EXPECT_EQ(IndiceErroreCorrente, 50);
    RicevoStatoErrore(Risposta(Stato("01", "50")));
    EXPECT_TRUE(Inviate().empty());
    EXPECT_EQ(IndiceErroreCorrente, 50);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(Rapporto().count(QByteArray(80, '-')), 2);
}

TEST_F(Diagnosi, AReportThatCannotTakeTheBlockKeepsWhatItHeld) {
    const QString percorso = folder.file("ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT");
    // Both failures must end alike: the report mode goes off, the remaining code is not asked for
    // and the link is free again.
    auto fallito = [&] {
        EXPECT_TRUE(Inviate().empty());  // no further code
        EXPECT_FALSE(RapportoDiagnosiAttivo);
        // The failure is shown, never the report's path.
        EXPECT_EQ(p().Segnalazione1.Caption(), Dsr("ERRORESALVATAGGIO"));
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_FALSE(m().TimeOutReq.Enabled());
    };
    // No report to append to: nothing is made.
    Elenco({"P0105", "C0123"}, true);
    // Emptied so that the message found afterwards comes from this attempt.
    p().Segnalazione1.SetCaption(QString());
    QFile::remove(percorso);
    RicevoStatoErrore(Risposta(Stato("01", "05")));
    EXPECT_FALSE(QFile::exists(percorso));
    fallito();
    // A report that cannot be written keeps its content byte for byte.
    Elenco({"P0105", "C0123"}, true);
    p().Segnalazione1.SetCaption(QString());
    QFile::setPermissions(percorso, QFile::ReadOwner);
    // Some users, such as root, can write to read-only files. The failure cannot be provoked for
    // them, so the permission is given back and the test skipped.
    if (QFileInfo(percorso).isWritable()) {
        QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner);
        GTEST_SKIP() << "read-only files are writable for this user";
    }
    RicevoStatoErrore(Risposta(Stato("01", "05")));
    // Write permission returns before the checks, so that the file can be removed even if one
    // fails.
    QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Rapporto(), Testa);
    fallito();
}

TEST_F(Diagnosi, RepliesOutsideTheReadOrTooShort) {
    Elenco({"P0105"}, false);
    // A well-formed reply, but this code is not one the handler waits for: the pending request and
    // its time-out stay as they are.
    CodiceAtteso = 700;
    RicevoStatoErrore(Risposta(Stato("01", "05")));
    EXPECT_TRUE(Eventi().empty());
    EXPECT_EQ(p().ContestoAss.Text(), QString());
    EXPECT_EQ(CodiceAtteso, 700);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    // Cut short: the read ends as a refused request, no block, no time-out.
    Elenco({"P0105", "C0123"}, true);
    // Five bytes hold the code but not the whole freeze frame. Nothing may reach the report or the
    // page, yet the link must be released, or the next request could not go out.
    RicevoStatoErrore(Risposta(H("5701010508")));
    EXPECT_EQ(Rapporto(), Testa);
    EXPECT_EQ(m().Segnalazione1.Caption(), LeggoTestoLingua("ERRORI", "ERR.0"));
    EXPECT_EQ(Eventi(), E{"Abilito:Diagnostica:1"});
    EXPECT_EQ(p().ContestoAss.Text(), QString());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(m().TimeOutReq.Enabled());
}

TEST_F(Diagnosi, ClearingTheCodes) {
    // The button Cancella.
    CodiceAtteso = 702;
    // Any running position will do: a finished clearing must put the read sequence back to -1.
    SequenzaLettura.Indice = 3;
    RigheErrori(2);
    p().ContestoAss.SetText("contesto");
    RicevoCancellazioneErrori(Risposta(H("54FF00")));
    EXPECT_EQ(Eventi(), E{"Abilito:Diagnostica:1"});
    EXPECT_FALSE(p().Cancella.Enabled());
    EXPECT_EQ(p().MappaErrori.Rows(), 1);
    EXPECT_EQ(p().ContestoAss.Text(), QString());
    // Only Cancella goes off here; at the end of BlocDiag it is the other way round.
    EXPECT_TRUE(p().cmdBloccoDiagnosi.Enabled());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_TRUE(PossoInviare);
    // Other groups, other codes: nothing.
    for (const auto& [r, c] : {std::pair{"541234", 702}, std::pair{"54FF00", 700}, std::pair{"54FF", 702}}) {
        CodiceAtteso = int16_t(c);
        m().TimeOutReq.SetEnabled(true);
        // The clearing before this switched off the button and the timer; without setting them
        // again, the checks that they stay on would fail.
        p().Cancella.SetEnabled(true);
        RigheErrori(2);
        RicevoCancellazioneErrori(Risposta(H(r)));
        EXPECT_TRUE(Eventi().empty());
        EXPECT_TRUE(p().Cancella.Enabled());
        EXPECT_EQ(p().MappaErrori.Rows(), 3);
        EXPECT_EQ(CodiceAtteso, c);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
    }
}

// Indice names the entry just acknowledged. At 2 the sequence has nothing after it, so this reply
// closes it; at 1 the entry after it, 14FF00, is still to be sent.
TEST_F(Diagnosi, TheEndOfBlocDiag) {
    SequenzaBlocDiag("1800FF00");
    SequenzaScrittura.Indice = 2;
    CodiceAtteso = 704;
    PossoInviare = false;
    RigheErrori(2);
    const double s = Durata([] { RicevoCancellazioneErrori(Risposta(H("54FF00"))); });
    // The pause between messages is kept even when no message follows; 1.5 ms are allowed for the
    // clock.
    EXPECT_GE(s, 0.15 - 0.0015);
    EXPECT_TRUE(Inviate().empty());
    EXPECT_EQ(Eventi(), E{"Abilito:Diagnostica:1"});
    EXPECT_EQ(p().MappaErrori.Rows(), 1);
    EXPECT_FALSE(p().cmdBloccoDiagnosi.Enabled());
    EXPECT_TRUE(p().Cancella.Enabled());
    EXPECT_EQ(m().SegnalazioneDiagnosi.Caption(), LeggoTestoLingua("MDISEQF", "SEGNALAZIONEDIAGNOSI.3"));
    EXPECT_EQ(m().SegnalazioneDiagnosi.ForeColor(), forms::vbBlack);
    EXPECT_EQ(m().SegnalazioneDiagnosi.BackColor(), forms::vbYellow);
    EXPECT_TRUE(ErroriCancellati);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    EXPECT_TRUE(PossoInviare);
    // With an entry left, it goes out under its own code.
    SequenzaScrittura.Indice = 1;
    // The awaited code must still be 704 after the send, or the reply to that entry would not be
    // taken as part of BlocDiag.
    CodiceAtteso = 704;
    p().cmdBloccoDiagnosi.SetEnabled(true);
    RicevoCancellazioneErrori(Risposta(H("54FF00")));
    EXPECT_EQ(Inviate(), V{"14FF00"});
    EXPECT_EQ(CodiceAtteso, 704);
    // The sequence is not over, so the button is not switched off yet.
    EXPECT_TRUE(p().cmdBloccoDiagnosi.Enabled());
}

// Adds the actuator page as a set of callbacks that write to the same event list as the services,
// so the tests can check the order of the steps as well as the steps. Frame 0 of the cyclic list
// is filled beforehand; the poll of a running test must go in behind it.
class Attuatori : public Diagnosi {
protected:
    void SetUp() override {
        Diagnosi::SetUp();
        ControlliTestAttuatori& c = PaginaTestAttuatori();
        // Read at each call, so a test can change the page's selection through `scelto`.
        c.TestScelto = [this] { return scelto; };
        c.Segnalazione = [this](const QString& t) { eventi_.push_back("Segnalazione:" + t); };
        c.StatoComm = [this](const QString& t) { eventi_.push_back("StatoComm:" + t); };
        c.Comandi = [this](bool b) { eventi_.push_back(QStringLiteral("Comandi:%1").arg(b)); };
        ListaCiclica.Trame[0] = CostruiscoTrama(H("3E"));
    }
    void TearDown() override {
        // The controls are shared and their callbacks hold this fixture, so they are emptied
        // before it goes.
        PaginaTestAttuatori() = {};
        Diagnosi::TearDown();
    }
    int16_t scelto = 3;
};

// Follows one test through its life: 07 starts it and puts its poll in the list, 01 is the poll's
// reply, 00 stops it and removes the poll. The second byte is the test number plus one: test 3
// answers as 04, test 5 as 06, test 26 as 1B.
TEST_F(Attuatori, StartPollAndStop) {
    TestAttuatoreScelto = 3;
    CodiceAtteso = 503;
    RicevoControlloAttuatore(Risposta(H("700407")));
    EXPECT_EQ(Eventi(), (E{"Abilito:TestAttuatori:1", "Comandi:1",
                           "Segnalazione:" + LeggoTestoLingua(kFinestraTestAttuatori, "SEGNALAZIONE.1")}));
    // The three data bytes 30 04 01 are counted in 83, and the last byte is the sum of the others
    // modulo 256: 0x23A gives 3A.
    EXPECT_EQ(ListaCiclica.Trame[1].toHex(' ').toUpper(), "83 91 F1 30 04 01 3A");
    EXPECT_TRUE(ListaCiclica.Trame[2].isEmpty());
    EXPECT_EQ(ListaCiclica.Indice, 0);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);

    // While a test runs: the link status, and the switch state for test 26 only.
    const struct {
        // For test 26 the fourth byte chooses the text, 01 for STATO.1 and 02 for STATO.0; without
        // it the text is empty. Test 5 sends the byte too, but it must not be shown.
        int16_t test;
        const char* risposta;
        QString stato;
    } casi[] = {{26, "701B0701", LeggoTestoLingua("COMMUTATORE", "STATO.1")},
                {26, "701B0702", LeggoTestoLingua("COMMUTATORE", "STATO.0")},
                {26, "701B07", QString()},
                {5, "70060701", QString()}};
    for (const auto& c : casi) {
        TestAttuatoreScelto = c.test;
        // Emptied so that the status text must be written again by each reply.
        m().Segnalazione.SetCaption(QString());
        RicevoControlloAttuatore(Risposta(H(c.risposta)));
        EXPECT_EQ(Eventi(), (E{"Abilito:TestAttuatori:1", "StatoComm:" + c.stato})) << c.risposta;
        EXPECT_EQ(m().Segnalazione.Caption(), CostruiscoTestoStato());
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(Inviate().empty());
    }

    // The stop: back to idle, the poll gone.
    TestAttuatoreScelto = 3;
    ErroriCancellati = true;
    // Differs from the running test, to show that the stop takes over the page's present
    // selection.
    scelto = 7;
    CodiceAtteso = 504;
    RicevoControlloAttuatore(Risposta(H("700400")));
    EXPECT_EQ(Eventi(), (E{"Abilito:TestAttuatori:1", "Segnalazione:", "Comandi:0", "StatoComm:"}));
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());
    EXPECT_EQ(ListaCiclica.Indice, 0);
    EXPECT_EQ(TestAttuatoreScelto, 7);
    EXPECT_FALSE(ErroriCancellati);
    EXPECT_EQ(CodiceAtteso, -1);

    // Another control byte, or none: nothing.
    for (const char* r : {"700401", "7004"}) {
        // Set again for each reply, as the stop above has already ended its exchange.
        CodiceAtteso = 504;
        m().TimeOutReq.SetEnabled(true);
        RicevoControlloAttuatore(Risposta(H(r)));
        EXPECT_TRUE(Eventi().empty());
        EXPECT_EQ(CodiceAtteso, 504);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
    }
}

TEST_F(Attuatori, LeavingDuringATestSendsTheMaskWriteThenCloses) {
    // The give-back as the page's exit starts it (the shell's revert).
    UscitaCorrente.InRipristino = true;
    // With the give-back under way, a stop reply is handled as an acknowledgement in the write
    // sequence and not as the usual return to idle.
    UscitaCorrente.RestaSuRipristino = true;
    UscitaCorrente.Codici = {502};
    // Run only when the sequence is through; the closing shows up as the Chiudo event.
    UscitaCorrente.Chiudo = [] { Servizio(Servizi().ChiudoPaginaDi, QLatin1String(kFinestraTestAttuatori), false); };
    SequenzaScrittura.Messaggi[0] = H("300400");
    SequenzaScrittura.Messaggi[1] = H("3BCD00");
    SequenzaScrittura.Codici[0] = 502;
    SequenzaScrittura.Codici[1] = 502;
    // The -1 ends the sequence after two messages.
    SequenzaScrittura.Codici[2] = -1;
    SequenzaScrittura.Indice = 0;
    CodiceAtteso = 502;
    // Acknowledges entry 0, so entry 1 goes out under the same code 502. The page hears nothing
    // yet: no event, no closing.
    RicevoControlloAttuatore(Risposta(H("700400")));
    EXPECT_EQ(Inviate(), V{"3BCD00"});
    EXPECT_TRUE(Eventi().empty());
    EXPECT_EQ(CodiceAtteso, 502);
    // Its acknowledgement belongs to the write handler; a second stop reply
    // with nothing left closes the page.
    RicevoControlloAttuatore(Risposta(H("700400")));
    // Entry 1 was the last, so the controls are enabled first and the page is closed after that.
    EXPECT_EQ(Eventi(), (E{"Abilito:TestAttuatori:1", "Chiudo:TestAttuatori:0"}));
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
}

}  // namespace
}  // namespace cadrix::test
