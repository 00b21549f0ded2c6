// Identification, session start and the continuation after it, against the
// test ECU: each family's identification leads to its requests, an unknown
// ECU to the diagnostics-only menu, and each kept flow code to its next step.
#include "support/app/Banco.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/Stato.h"
#include "pages/programming/TaraturaA.h"
#include "replies/Stato.h"
#include "support/link/TabellaCentraline.h"
#include "support/link/Voce.h"

#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "link/Gestori.h"
#include "link/Identificazione.h"
#include "link/Servizi.h"
#include "link/Trama.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/MsgBox.h"
#include "shell/Registrazione.h"
#include "shell/Stato.h"

#include <QFile>

namespace cadrix::test {
namespace {

// Links the program to the test ECU with an empty service table. A test puts in just the services
// it wants to watch or needs for a real page, and reads the outcome from the requests the ECU got
// and from the shared link state.
class IdentSessione : public Banco {
protected:
    void SetUp() override {
        CreoTabellaCentraline(RigheCampione());
        // The copy has to be taken before the table is emptied on the next line.
        servizi_ = Servizi();
        Servizi() = {};
        AnnotoMessaggiProgramma();
    }
    void TearDown() override {
        // The table outlives the test, while the lambdas put into it refer to the test's own
        // locals, so the saved table goes back first.
        Servizi() = servizi_;
        Banco::TearDown();
    }

    // The ECU answers as the family's sample; the send timer sets the link up
    // and everything that follows runs.
    void Collego(const char* famiglia) { Collego(*ecusim::SampleOf(QLatin1String(famiglia))); }
    // Runs one whole link set-up. The old requests are cleared, so Richieste shows this link
    // alone. PaginaAttiva and CodiceAtteso are not touched: the caller sets them beforehand, and
    // they decide what follows the session start. A failed ASSERT in here leaves only this
    // function, and the test goes on.
    void Collego(const ecusim::SampleEcu& campione) {
        ecusim::UseSample(ecu, campione);
        ecu.clearRequests();
        // Sending allowed with the link down is the state in which a tick of the send timer starts
        // the set-up.
        PossoInviare = true;
        CollegamentoAttivo = false;
        m().InvioMessaggio.SetEnabled(true);
        ASSERT_TRUE(Invio());
        Giro(60);
    }
    // The requests the ECU got, as hexadecimal text.
    std::vector<QByteArray> Richieste() const {
        std::vector<QByteArray> r;
        // Upper case, to match literals such as "1A80" in the tests.
        for (const ecusim::Request& q : ecu.requests()) r.push_back(q.service.toHex().toUpper());
        return r;
    }
    static QString Testo(const char* chiave) { return LeggoTestoLingua("SEGNALAZIONI", chiave); }

    RecordServizi servizi_;
};

using V = std::vector<QByteArray>;

// The first three requests are the same for each family; family, baud rate setting and edition
// decide only the two bytes that follow 10 in the session start.
TEST_F(IdentSessione, FastInitIdentificationThenSessionStart) {
    struct Caso {
        const char* famiglia;
        const char* baud;
        bool edizione10400;
        const char* avvio;
    };
    // A null baud writes nothing to the settings, so the last case runs with the "veloce" left by
    // the VLN case and still expects 108103: the edition flag decides there.
    const Caso casi[] = {
        {"S&R", nullptr, false, "108603"}, {"Q31MY07", "19200", false, "108502"},
        {"TDX", "10400", false, "108601"}, {"VLS", "9600", false, "108603"},
        {"VLN", "veloce", false, "108603"}, {"Q31MY07", nullptr, true, "108103"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.famiglia);
        if (c.baud) ScrivoIni(IniImpostazioni(), "SERIALE", "BAUDRATE", c.baud);
        FlagEdizione.Edizione10400 = c.edizione10400;
        Collego(c.famiglia);
        // In KWP2000 terms: start of communication, tester present, read identification, start of
        // session.
        EXPECT_EQ(Richieste(), (V{"81", "3E", "1A80", c.avvio}));
        EXPECT_TRUE(CollegamentoAttivo);
        EXPECT_TRUE(CentralinaRiconosciuta);
        EXPECT_TRUE(IdentificazioneRicevuta);
        EXPECT_EQ(FamigliaCentralina, c.famiglia);
        EXPECT_EQ(CodiceAtteso, -1);  // main menu
        EXPECT_TRUE(finestre().empty());
    }
    // The loop ended on Q31MY07, so the status line must show that sample's hardware and
    // calibration.
    const ecusim::StandardRecord& r = ecusim::SampleOf("Q31MY07")->record;
    EXPECT_EQ(m().Segnalazione1.Caption(), "Q31MY07 : " + r.hardware + " - " + r.calibration);
}

TEST_F(IdentSessione, StatusLineOfTheRvkEdition) {
    struct Caso {
        const char* famiglia;
        const char* prefisso;
    };
    // In this edition a prefix of its own stands where the family name and " : " are otherwise
    // shown. VLN has none and falls back to "Unknown ".
    for (const Caso& c : {Caso{"Q31MY10", "ZO-DOVIZ "}, Caso{"S&R", "VA-VOZ "}, Caso{"TDX", "YR-TDX "},
                          Caso{"VLN", "Unknown "}}) {
        FlagEdizione.EdizioneRVK = true;
        Collego(c.famiglia);
        const ecusim::StandardRecord& r = ecusim::SampleOf(c.famiglia)->record;
        EXPECT_EQ(m().Segnalazione1.Caption(), c.prefisso + r.hardware + " - " + r.calibration) << c.famiglia;
    }
}

TEST_F(IdentSessione, VlaAsksTheExtendedIdentificationFirst) {
    Collego("VLA");
    // 1A81 goes out between the identification and the session start; the session must wait for
    // its reply.
    EXPECT_EQ(Richieste(), (V{"81", "3E", "1A80", "1A81", "108603"}));
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_TRUE(IdentificazioneCompleta);
    const ecusim::VariatorRecord v;
    EXPECT_EQ(IdentificazioneCentralina.CodiceFirmwareVariatore, v.firmware);
    EXPECT_EQ(IdentificazioneCentralina.CodiceSoftwareVariatore, v.software);
    // The code is kept at its full width, trailing spaces included, so a comparison with trimmed
    // text would fail.
    EXPECT_EQ(IdentificazioneCentralina.CodiceHardware, "7H394030-A1   ");

    // A refusal passed on as an empty reply goes on to the session start
    // with blank variator fields.
    ecu.clearRequests();
    // The state of a set-up still waiting for the extended identification, put back by hand
    // because the link above has finished.
    CollegamentoAttivo = false;
    IdentificazioneCompleta = false;
    FaseCollegamento = 1;
    RicevoIdentificazioneEstesa(QByteArray());
    Giro(20);
    EXPECT_EQ(Richieste(), V{"108603"});
    // Blank means filled with spaces to the field's width, not an empty string.
    EXPECT_EQ(IdentificazioneCentralina.CodiceFirmwareVariatore, "           ");
    EXPECT_EQ(IdentificazioneCentralina.BetaSoftwareVariatore, "     ");
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_TRUE(IdentificazioneCompleta);

    // A reply too short for the four fields is dropped.
    IdentificazioneCompleta = false;
    // Two header bytes and 20 of data. The reply is dropped as a whole: the flag stays false and
    // the fields keep the blanks from the step before.
    RicevoIdentificazioneEstesa(H("5A81") + QByteArray(20, 'x'));
    EXPECT_FALSE(IdentificazioneCompleta);
    EXPECT_EQ(IdentificazioneCentralina.CodiceFirmwareVariatore, "           ");
}

TEST_F(IdentSessione, LaterIdentificationSendsNothingAndContinues) {
    // A 5-baud link (its session started by the scheduler), or a later poll.
    ASSERT_TRUE(m().Comunic.setPortOpen(true));
    const ecusim::SampleEcu& s = *ecusim::SampleOf("S&R");
    // A positive reply carries the request's service plus 40 hex, so 1A becomes 5A, followed by
    // the option 80 and the record.
    const QByteArray risposta = H("5A80") + s.record.bytes();
    for (IdPagina pagina : {IdPagina::Menu, IdPagina::VisInf}) {
        PaginaAttiva = pagina;
        FaseCollegamento = 0;
        CodiceAtteso = 1;
        CollegamentoAttivo = false;
        PossoInviare = false;
        // Drops what was written before, so the check below sees only what this identification
        // sends.
        Scritti();
        RicevoIdentificazione(risposta);
        EXPECT_EQ(Esa(Scritti()), "") << NumeroPagina(pagina);
        EXPECT_TRUE(CollegamentoAttivo);
        EXPECT_TRUE(PossoInviare);
        EXPECT_EQ(CodiceAtteso, pagina == IdPagina::Menu ? -1 : 1);  // the information page polls on
    }
    // Another option than 0x80 is ignored.
    CollegamentoAttivo = false;
    // 5A82 carries a complete record, so the option byte alone is the reason it is ignored.
    RicevoIdentificazione(H("5A82") + s.record.bytes());
    EXPECT_FALSE(CollegamentoAttivo);
}

// The information page polls the identification: the ECU is looked up in
// the database when its identity changes, not on every reply.
TEST_F(IdentSessione, ThePolledIdentificationLooksTheEcuUpOnlyWhenItChanges) {
    ASSERT_TRUE(m().Comunic.setPortOpen(true));
    // Points the program at the test's own folder, the one the database is removed from below.
    CartellaApplicazione = folder.path();
    // Hands the reply straight to the handler as the information page's poll would get it. Page,
    // phase and code are set each time so that every reply starts from the same state.
    auto rispondo = [](const char* famiglia) {
        PaginaAttiva = IdPagina::VisInf;
        FaseCollegamento = 0;
        CodiceAtteso = 1;
        RicevoIdentificazione(H("5A80") + ecusim::SampleOf(QLatin1String(famiglia))->record.bytes());
    };
    rispondo("S&R");
    ASSERT_TRUE(CentralinaRiconosciuta);
    ASSERT_EQ(FamigliaCentralina, "S&R");
    // Without the database the same ECU stays what it was found to be.
    QFile::remove(folder.file("SENSORI/" + NomeDatabaseSensori));
    // With the file gone a lookup would fail and clear the family, so an unchanged result shows
    // that none was made.
    for (int i = 0; i < 3; ++i) {
        rispondo("S&R");
        EXPECT_TRUE(CentralinaRiconosciuta) << i;
        EXPECT_EQ(FamigliaCentralina, "S&R") << i;
    }
    // Another ECU is looked up: the database is missing now.
    rispondo("VLS");
    // The failed lookup also clears the family: the result for the earlier ECU must not stay on
    // for the new one.
    EXPECT_FALSE(CentralinaRiconosciuta);
    EXPECT_EQ(FamigliaCentralina, "");
}

// For an ECU it cannot place, the program keeps the link but starts no session, leaves guided
// mode, clears the menu position and enables the diagnostics alone. Whether a warning appears, and
// which, depends on the hardware code and the family.
TEST_F(IdentSessione, UnknownEcuLeavesOnlyTheDiagnostics) {
    struct Caso {
        const char* famiglia;
        const char* hardware;  // nullptr: the sample's
        // Points to the one edition flag the case switches on; null for none.
        bool FlagsEdizione::*edizione;
        const char* avviso;    // nullptr: none
    };
    // With the family left empty the hardware code alone changes the outcome: 7H392999 brings
    // warning 67 and 7H394999 brings none. The S&R row is a family the other tests link normally,
    // turned away here by the edition flag.
    const Caso casi[] = {
        {"", nullptr, nullptr, "SEGNALAZIONE_65"},
        {"", "7H392999", nullptr, "SEGNALAZIONE_67"},
        {"", "7H394999", nullptr, nullptr},
        {"Q31", nullptr, nullptr, "SEGNALAZIONE_67"},
        {"BRX", nullptr, nullptr, nullptr},  // by its hardware code, H393
        {"S&R", nullptr, &FlagsEdizione::EdizioneKitBRX, nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.famiglia) + (c.hardware ? c.hardware : ""));
        FlagEdizione = {};
        if (c.edizione) FlagEdizione.*c.edizione = true;
        messaggi.clear();
        int ridisegni = 0;
        Servizi().DisegnoFunzioni = [&] { ++ridisegni; };
        // Guided mode and a menu position are set so that their reset can be seen.
        ModoGuidato = true;
        PosizioneMenu = {2, 3};
        // A copy, so that another hardware code does not change the shared sample for later cases.
        ecusim::SampleEcu campione = *ecusim::SampleOf(QLatin1String(c.famiglia));
        if (c.hardware) campione.record.hardware = c.hardware;
        Collego(campione);
        // It ends at the identification: no 10 request follows.
        EXPECT_EQ(Richieste(), (V{"81", "3E", "1A80"}));
        EXPECT_FALSE(CentralinaRiconosciuta);
        EXPECT_TRUE(CollegamentoAttivo);
        EXPECT_TRUE(PossoInviare);
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_FALSE(ModoGuidato);
        EXPECT_EQ(PosizioneMenu.Funzione, -1);
        EXPECT_EQ(PosizioneMenu.Opzione, -1);
        EXPECT_EQ(ridisegni, 1);
        EXPECT_FALSE(TabellaMenu[kProgrammazione].Abilitata);
        EXPECT_FALSE(TabellaMenu[kMessaPunto].Abilitata);
        EXPECT_FALSE(TabellaMenu[kUtilita].Abilitata);
        EXPECT_TRUE(TabellaMenu[kDiagnostica].Abilitata);
        EXPECT_TRUE(TabellaMenu[kDiagnostica].Opzioni[0].Abilitata);
        // Diagnostics itself is only partly open: its first option can be used, its third cannot.
        EXPECT_FALSE(TabellaMenu[kDiagnostica].Opzioni[2].Abilitata);
        if (c.avviso)
            EXPECT_EQ(finestre(), std::vector<QString>{Testo("TITOLO_1") + " | " + Testo(c.avviso)});
        else
            EXPECT_TRUE(finestre().empty());
    }

    // With the information page open: the table changes, nothing else.
    FlagEdizione = {};
    messaggi.clear();
    PaginaAttiva = IdPagina::VisInf;
    ModoGuidato = true;
    // With the menu open the code would end at -1; here the page's own code has to survive.
    CodiceAtteso = 1201;
    FaseCollegamento = 0;
    CaratteristicheCentralina = {};
    TabellaMenu = {};
    // Switched on by hand, so that finding it off below is the work of this reply.
    TabellaMenu[kProgrammazione].Abilitata = true;
    RicevoIdentificazione(H("5A80") + ecusim::SampleOf("")->record.bytes());
    EXPECT_TRUE(finestre().empty());
    EXPECT_EQ(CodiceAtteso, 1201);
    EXPECT_TRUE(ModoGuidato);
    EXPECT_FALSE(TabellaMenu[kProgrammazione].Abilitata);
}

// After the session start the page and the kept code choose the next step. Where the flow resumes,
// the last request is 2701, the seed request; where it is over, the session start stays last and
// the code falls to -1. Code 168 on TaraturaA resumes as 160.
TEST_F(IdentSessione, KeptFlowCodesResumeAfterTheSessionStart) {
    struct Caso {
        IdPagina pagina;
        int16_t codice;
        const char* ultima;   // last request the ECU got
        int16_t codiceDopo;
        bool possoInviare;
        const char* etichetta;  // key of SEGNALAZIONI (or section/key) shown on the page, or ""
    };
    const Caso casi[] = {
        {IdPagina::Menu, 1500, "108603", -1, true, ""},  // main menu: any code ends
        {IdPagina::CancECU, 1500, "2701", 1500, false, "SEGNALAZIONE_84"},
        {IdPagina::CancECU, 1511, "108603", -1, true, "CancECU/SEGNALAZIONE.0"},
        {IdPagina::TaraturaA, 100, "2701", 100, false, "SEGNALAZIONE_82"},
        {IdPagina::TaraturaA, 168, "2701", 160, false, ""},
        {IdPagina::TaraturaA, 160, "2701", 160, false, ""},
        {IdPagina::TaraturaA, 126, "108603", -1, true, "SEGNALAZIONE_70"},
        {IdPagina::SalvaCDX, 600, "2701", 600, false, "SEGNALAZIONE_82"},
        {IdPagina::InizioTunnel, 800, "2701", 800, false, ""},
        {IdPagina::InizioTunnel, 1020, "108603", -1, true, ""},
        {IdPagina::T_Giri, 100, "108603", 100, true, ""},  // a page without a continuation
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << NumeroPagina(c.pagina) << " / " << c.codice);
        QString etichetta;
        auto scrivo = [&](const QString& t) { etichetta = t; };
        // Only the callback that shows text is replaced in each page's entry, and all three write
        // to the same string. It is new for each case, so a page that shows nothing leaves it
        // empty.
        CambioVoce(QString::fromLatin1(kFinestraCancECU), [&](VoceFinestra& v) { v.Messaggio = scrivo; });
        CambioVoce(QString::fromLatin1(kFinestraTaraturaA), [&](VoceFinestra& v) { v.Messaggio1 = scrivo; });
        CambioVoce(QString::fromLatin1(kFinestraSalvaCDX), [&](VoceFinestra& v) { v.Messaggio1 = scrivo; });
        // The access model counts the seed requests even though the fault rule keeps the ECU from
        // answering them.
        auto accesso = ecusim::InstallSecurityAccess(ecu, QStringLiteral("S&R"));
        ecu.clearFaults();
        ecu.addFault(ecusim::FaultRule::Silent(0x27, -1));  // the seed is asked; the flow stops there
        PaginaAttiva = c.pagina;
        CodiceAtteso = c.codice;
        // 7 and 99 are marks: a value still there after the link was not reset.
        ContatoreRipetizioni = 7;
        ByteInviatiProgrammazione = 99;
        RichiesteSemeRipetute = 0;  // each case is a flow's first re-ask
        Collego("S&R");
        const V r = Richieste();
        ASSERT_FALSE(r.empty());
        // Only the last request tells the cases apart; the link set-up comes before it in each of
        // them.
        EXPECT_EQ(r.back(), c.ultima);
        EXPECT_EQ(CodiceAtteso, c.codiceDopo);
        EXPECT_EQ(PossoInviare, c.possoInviare);
        EXPECT_TRUE(CollegamentoAttivo);
        if (QByteArray(c.ultima) == "2701") {
            EXPECT_EQ(accesso->seedRequests, 1);
            // Programming starts over from the seed, so the count of bytes sent must not carry on
            // from 99.
            EXPECT_EQ(ByteInviatiProgrammazione, 0);
            EXPECT_TRUE(m().TimeOutReq.Enabled());
            EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
        }
        // Resuming 168 as 160 also gives the flow its full number of repeats again.
        if (c.codice == 168) {
            EXPECT_EQ(ContatoreRipetizioni, 0);
        }
        const QString chiave = QLatin1String(c.etichetta);
        // A key with a slash names its section: "CancECU/SEGNALAZIONE.0" is key SEGNALAZIONE.0 of
        // section CancECU. A plain key belongs to SEGNALAZIONI, and an empty one expects no text.
        const QString atteso = chiave.contains(QLatin1Char('/'))
                                   ? LeggoTestoLingua(chiave.section(QLatin1Char('/'), 0, 0), chiave.section(QLatin1Char('/'), 1))
                                   : (*c.etichetta ? Testo(c.etichetta) : QString());
        EXPECT_EQ(etichetta, atteso);
    }
}

// The continuation asks the seed again at most three times in a row; the
// fourth time it sends nothing and the flow ends with the page usable.
TEST_F(IdentSessione, SeedIsAskedAgainThreeTimesThenTheFlowEnds) {
    struct Caso {
        IdPagina pagina;
        int16_t codice;
    };
    for (const Caso& c : {Caso{IdPagina::CancECU, 1500}, Caso{IdPagina::TaraturaA, 100}, Caso{IdPagina::TaraturaA, 160}, Caso{IdPagina::SalvaCDX, 600}, Caso{IdPagina::InizioTunnel, 800}}) {
        SCOPED_TRACE(testing::Message() << NumeroPagina(c.pagina) << " / " << c.codice);
        std::vector<int16_t> rifiuti;
        Servizi().SemeNegato = [&](int16_t codice) { rifiuti.push_back(codice); };
        auto accesso = ecusim::InstallSecurityAccess(ecu, QStringLiteral("S&R"));
        ecu.clearFaults();
        ecu.addFault(ecusim::FaultRule::Silent(0x27, -1));
        // Set to zero once per case, never between links: the count must build up 1, 2, 3 over the
        // three links.
        RichiesteSemeRipetute = 0;
        PaginaAttiva = c.pagina;
        CodiceAtteso = c.codice;
        // The code is not set again in here. Each link starts from what the one before left, as
        // when a link keeps dropping.
        for (int volta = 1; volta <= 3; ++volta) {
            Collego("S&R");
            EXPECT_EQ(Richieste().back(), "2701") << volta;
            EXPECT_EQ(CodiceAtteso, c.codice) << volta;
            EXPECT_EQ(RichiesteSemeRipetute, volta);
        }
        // The fourth link still starts its session, but no seed request follows. The page is told
        // once through SemeNegato, with the code of the flow that ended, and the count returns to
        // zero for the next flow.
        Collego("S&R");
        EXPECT_EQ(Richieste().back(), "108603");
        EXPECT_EQ(accesso->seedRequests, 3);
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_EQ(RichiesteSemeRipetute, 0);
        EXPECT_EQ(rifiuti, std::vector<int16_t>{c.codice});
        // The lambda refers to this round's rifiuti, so it is taken out before the vector goes.
        Servizi().SemeNegato = nullptr;
    }
}

TEST_F(IdentSessione, AfterProgrammingTheGuidedStartPageReadsTheNewCalibration) {
    // These working files belong to the calibration that was replaced; they are written here so
    // that their deletion can be checked.
    folder.write("CDXMAPPA.TMP", "000001\r\n");
    folder.write("CDXDIAGNOSI.TMP", "000002\r\n");
    int16_t massimo = 0;
    bool mostrata = false;
    QString segnalazione;
    CambioVoce(QString::fromLatin1(kFinestraInizioTunnel), [&](VoceFinestra& v) {
        v.Barra = [&](int16_t mx, bool mostra) {
            massimo = mx;
            mostrata = mostra;
        };
        v.Messaggio = [&](const QString& t) { segnalazione = t; };
    });
    // Joins its three arguments with bars, so that the label below shows what the caller passed:
    // the text, "Fxx" and ".FWR".
    Servizi().SostituiscoEstensione = [](const QString& t, const QString& s, const QString& e) {
        return t + "|" + s + "|" + e;
    };
    PaginaAttiva = IdPagina::InizioTunnel;
    // The code that, on this page, leads from the session start to reading the memory.
    CodiceAtteso = 826;
    Collego("Q31MY07");
    EXPECT_EQ(Richieste().back(), "108503");
    EXPECT_FALSE(QFile::exists(folder.file("CDXMAPPA.TMP")));
    EXPECT_FALSE(QFile::exists(folder.file("CDXDIAGNOSI.TMP")));
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(IndirizzoInizioProgrammazione, 0xE0000);
    EXPECT_EQ(IndirizzoFineProgrammazione, 0xE1F3F);
    EXPECT_EQ(IndirizzoLetturaMemoria, 0xE0000);
    // The range E0000 to E1F3F holds 1F40 hex, or 8000, bytes; read 100 at a time that makes 80
    // steps for the bar.
    EXPECT_EQ(massimo, 80);
    EXPECT_TRUE(mostrata);
    EXPECT_EQ(segnalazione, LeggoTestoLingua(kFinestraInizioTunnel, "SEGNALAZIONE.7") + "|Fxx|.FWR");
    // The first read is only queued at this point, with its code and time-out; the send timer has
    // yet to put it on the line.
    EXPECT_EQ(Esa(RichiestaSingola.Messaggio), Esa(H("21F000000E32")));
    EXPECT_EQ(RichiestaSingola.Codice, 847);
    EXPECT_EQ(RichiestaSingola.TimeOut, 2000);
    EXPECT_EQ(m().InvioMessaggio.Interval(), 100);
    EXPECT_TRUE(PossoInviare);

    // The scheduler sends it, the ECU answers with its memory and the reply
    // decoder asks for the next block itself.
    const size_t prima = Richieste().size();
    ASSERT_TRUE(Invio());
    Giro(20);
    const std::vector<QByteArray> r = Richieste();
    ASSERT_GE(r.size(), prima + 2);
    EXPECT_EQ(r[prima], "21F000000E32");
    // The address goes low byte first: 00 00 0E is E0000, and 64 00 0E is E0064, which is 100
    // bytes further on.
    EXPECT_EQ(r[prima + 1], "21F064000E32");
    EXPECT_EQ(CodiceAtteso, 847);
}

TEST_F(IdentSessione, ProgrammingPageNoticesAnotherEcu) {
    // The real page: another ECU empties its file names.
    Servizi().TengoNuovaIstanza = servizi_.TengoNuovaIstanza;
    // SetUp emptied the table, and the real page needs these two entries to create and hold its
    // window.
    Servizi().RilascioIstanza = servizi_.RilascioIstanza;
    MostroTaraturaA();
    TaraturaA* pagina = PaginaTaraturaA();
    ASSERT_NE(pagina, nullptr);
    // The page opened with the S&R unit.
    Collego("S&R");
    // Records the linked unit as the one the page was opened with; the next links are compared
    // with it.
    IdentitaCentralinaPrecedente = {IdentificazioneCentralina.CodiceHardware, IdentificazioneCentralina.InfoC11,
                                    IdentificazioneCentralina.InfoC12};
    PaginaAttiva = IdPagina::TaraturaA;
    // Another ECU is noticed once: the later links to it (a moved cable, a
    // lost reply) keep what the page prepared for it, and its warning.
    const struct {
        const char* famiglia;
        bool cambiata;
    } links[] = {{"S&R", false}, {"VLS", true}, {"VLS", false}, {"VLS", false}};
    // All the fields are filled again before each link, so one found empty was emptied by that
    // link. The second VLS link changes nothing, because the first one already made VLS the known
    // unit.
    int n = 0;
    for (const auto& l : links) {
        SCOPED_TRACE(QStringLiteral("link %1, %2").arg(++n).arg(QLatin1String(l.famiglia)).toStdString());
        ImmagineLetta = true;
        FileDaProgrammare = QStringLiteral("A.FSR");
        SecondoFileDaProgrammare = QStringLiteral("B.FSR");
        CodiceAtteso = -1;
        pagina->NomeFXW.SetText(QStringLiteral("A.FSR"));
        AvvisoPagina = QStringLiteral("avviso");
        Collego(l.famiglia);
        EXPECT_EQ(pagina->NomeFXW.Text().isEmpty(), l.cambiata);
        EXPECT_EQ(ImmagineLetta, !l.cambiata);
        EXPECT_EQ(FileDaProgrammare.isEmpty(), l.cambiata);
        EXPECT_EQ(SecondoFileDaProgrammare.isEmpty(), l.cambiata);
        EXPECT_EQ(AvvisoPagina.isEmpty(), l.cambiata);
    }
    // Shared text that the last link rightly kept; cleared so that it does not reach the next
    // test.
    AvvisoPagina.clear();
}

// Code 626 on the save page ends its flow, and each link uses it up, so it is set again before
// every Collego. LabMenu then decides between going back to a function and working offline, and
// ModoGuidato decides which button appears.
TEST_F(IdentSessione, SavePageEndsItsFlow) {
    // The real page: its LabMenu says where the menu goes on; its buttons at
    // the end are the menu's (TastoOK) or the guided session's (AvantiTar).
    Servizi().TengoNuovaIstanza = servizi_.TengoNuovaIstanza;
    Servizi().RilascioIstanza = servizi_.RilascioIstanza;
    MostroSalvaCDX(QString(), QString());
    SalvaCDX* pagina = PaginaSalvaCDX();
    ASSERT_NE(pagina, nullptr);
    // Hides both buttons, so that one found visible was shown by the link that followed.
    auto tastiIniziali = [pagina] {
        pagina->TastoOK.SetVisible(false);
        pagina->AvantiTar.SetVisible(false);
    };
    int cancellati = 0, offline = 0;
    // No function has this number, so a missing call to EvidenzioFunzione would be noticed.
    int16_t evidenziata = -5;
    Servizi().CancelloFileTemporanei = [&] { ++cancellati; };
    Servizi().AbilitoFunzioni = [&] { ++offline; };
    Servizi().EvidenzioFunzione = [&](int16_t f) { evidenziata = f; };
    PaginaAttiva = IdPagina::SalvaCDX;

    // Back to function 2 with the image changed: images deleted, polling set up.
    pagina->LabMenu.SetCaption(QStringLiteral("2"));
    tastiIniziali();
    ImmagineModificata = true;
    PagineModificate.fill(true);
    CodiceAtteso = 626;
    Collego("S&R");
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(PosizioneMenu.Funzione, 2);
    EXPECT_EQ(evidenziata, 2);
    EXPECT_EQ(cancellati, 1);
    EXPECT_TRUE(pagina->TastoOK.Visible());
    EXPECT_FALSE(pagina->AvantiTar.Visible());
    EXPECT_FALSE(PagineModificate[5]);
    // The polling list holds a single framed 3E; the empty entry after it marks the end.
    EXPECT_EQ(Esa(ListaCiclica.Trame[0]), Esa(CostruiscoTrama(H("3E"))));
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());
    EXPECT_EQ(ListaCiclica.Intervallo, ParametriCollegamento.Distanza_TP);
    EXPECT_EQ(ListaCiclica.TimeOut, ParametriCollegamento.Tempo_TP);
    EXPECT_EQ(SequenzaLettura.Indice, -1);

    // Function 1 keeps the working images; the guided session its own buttons.
    pagina->LabMenu.SetCaption(QStringLiteral("1"));
    CodiceAtteso = 626;
    Collego("S&R");
    EXPECT_EQ(cancellati, 1);
    EXPECT_TRUE(pagina->TastoOK.Visible());
    tastiIniziali();
    // TastoOK is still visible from the link before, which is why the buttons were hidden again
    // first.
    ModoGuidato = true;
    CodiceAtteso = 626;
    Collego("S&R");
    EXPECT_TRUE(pagina->AvantiTar.Visible());
    EXPECT_FALSE(pagina->TastoOK.Visible());

    // 90: offline work, after an information box.
    ModoGuidato = false;
    pagina->LabMenu.SetCaption(QStringLiteral("90"));
    CodiceAtteso = 626;
    messaggi.clear();
    Collego("S&R");
    EXPECT_TRUE(ModoFuoriLinea);
    // The session had just been started; going offline takes the link down again.
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_EQ(offline, 1);
    EXPECT_EQ(m().Caption(), LeggoTestoLingua("MDISEQF", "CAPTIONOFF"));
    EXPECT_EQ(finestre(), std::vector<QString>{Testo("TITOLO_1") + " | " + LeggoTestoLingua(kFinestraSeqFasato, "MODALITA.1")});
}

TEST_F(IdentSessione, MissingColumnReportsAndSetsTheLinkUpAgain) {
    CartellaApplicazione = folder.path();
    // The database made in SetUp has to go before it is built again, this time without the VSR
    // column.
    QFile::remove(folder.file("SENSORI/" + NomeDatabaseSensori));
    CreoTabellaCentraline({RigaDi("S&R")}, {}, {"VSR"});
    Collego("S&R");
    EXPECT_EQ(Richieste(), (V{"81", "3E", "1A80"}));
    EXPECT_EQ(finestre(), std::vector<QString>{"ERRORE | Database non aggiornato!"});
    EXPECT_EQ(CodiceAtteso, 1);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    // No session is started. The program keeps waiting for code 1 with a short time-out, whose
    // expiry begins the new attempt.
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    EXPECT_FALSE(CollegamentoAttivo);

    // The time-out drops the link and the next tick sets it up again.
    ASSERT_TRUE(TimeOut());
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_EQ(m().InvioMessaggio.Interval(), 50);
    ecu.clearRequests();
    ASSERT_TRUE(Invio());
    Giro(60);
    // The same three requests again: the column is still missing, so the second attempt stops at
    // the same point.
    EXPECT_EQ(Richieste(), (V{"81", "3E", "1A80"}));
    // One report for each attempt; the list was not cleared in between.
    EXPECT_EQ(finestre().size(), 2u);
}

}  // namespace
}  // namespace cadrix::test
