// Reply dispatch, the diagnosis indicator, the link-level replies and the
// frame trace, with the ECU answering on the in-process line.
#include "support/link/BancoInLinea.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Inizializzazione.h"
#include "link/Risposte.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"

#include <QFile>

namespace cadrix::test {
namespace {

TEST(Smistamento, HandlerByResponseAndSecondByte) {
    struct Caso { const char* servizio; const char* gestore; };
    const Caso casi[] = {
        {"7E00", "RicevoTesterPresent"},
        {"5803", "DecodificoElencoErrori"},
        {"54", "RicevoCancellazioneErrori"},
        {"57", "RicevoStatoErrore"},
        {"6701", "RicevoAccessoSicurezza"},
        {"51", "RicevoResetCentralina"},
        {"7BDE", "DecodificoConfermaOBD"},
        {"7BE0", "DecodificoConfermaOBD"},
        {"7BB6", "RicevoScritturaDati"},
        {"71", "RicevoAvvioRoutine"},
        {"73", "RicevoRisultatiRoutine"},
        {"74", "RicevoRichiestaDownload"},
        {"76", "RicevoTrasferimentoDati"},
        {"77", "RicevoFineTrasferimento"},
        {"70", "RicevoControlloAttuatore"},
        {"5A81", "RicevoIdentificazioneEstesa"},
        {"5A80", "RicevoIdentificazione"},
        {"5086", "RicevoAvvioSessione"},
        {"6120", "DecodificoRispostaDatiLive"},
        {"61C7", "DecodificoRispostaDatiLive"},
        {"61AA", "DecodificoRispostaBlocchi"},
        {"61DF", "DecodificoRispostaOBD"},
        {"61B6", "DecodificoRispostaBlocchi"},
        {"C1E98F", "RicevoAvvioFineComunicazione"},
        {"C2", "RicevoAvvioFineComunicazione"},
        {"7F2135", "RicevoRispostaNegativa"},
        // Consumed only: unknown responses, and 7B/5A/61 without their second byte.
        {"62", nullptr},
        {"7B", nullptr},
        {"5A", nullptr},
        {"61", nullptr},
        {"", nullptr},
    };
    for (const Caso& c : casi) {
        const GestoreRisposta g = GestoreDi(H(c.servizio));
        if (c.gestore) {
            ASSERT_NE(g.Nome, nullptr) << c.servizio;
            EXPECT_STREQ(g.Nome, c.gestore) << c.servizio;
            EXPECT_NE(g.Funzione, nullptr) << c.servizio;
        } else {
            EXPECT_EQ(g.Funzione, nullptr) << c.servizio;
        }
    }
}

class Risposte : public BancoInLinea {};

TEST_F(Risposte, DiagnosisIndicator) {
    auto testo = [](const char* k) { return LeggoTestoLingua("MDISEQF", k); };
    forms::Label& l = m().SegnalazioneDiagnosi;

    // Before an ECU of version 5 or more is known, only the neutral text.
    NumeroVersioneCentralina = 4;
    AggiornoIndicatoreDiagnosi(H("7E03"));
    EXPECT_EQ(l.Caption(), testo("SEGNALAZIONEDIAGNOSI.0"));
    EXPECT_EQ(ErroriMemorizzati, -1);

    NumeroVersioneCentralina = 5;
    struct Passo { const char* risposta; bool cancellati; int32_t sfondo; int32_t colore; const char* chiave; bool cancellatiDopo; };
    const Passo passi[] = {
        {"7E03", false, forms::vbRed, forms::vbBlack, "SEGNALAZIONEDIAGNOSI.2", false},
        {"7E00", false, forms::vbWhite, 0x800000, "SEGNALAZIONEDIAGNOSI.1", false},
        {"7EFF", false, forms::vbWhite, forms::vbBlack, "SEGNALAZIONEDIAGNOSI.0", false},
        {"7E00", true, forms::vbYellow, forms::vbBlack, "SEGNALAZIONEDIAGNOSI.3", true},
        {"7EFF", true, forms::vbYellow, forms::vbBlack, "SEGNALAZIONEDIAGNOSI.3", true},
        {"7E02", true, forms::vbRed, forms::vbBlack, "SEGNALAZIONEDIAGNOSI.2", false},
    };
    for (const Passo& p : passi) {
        ErroriCancellati = p.cancellati;
        AggiornoIndicatoreDiagnosi(H(p.risposta));
        EXPECT_EQ(l.BackColor(), p.sfondo) << p.risposta;
        EXPECT_EQ(l.ForeColor(), p.colore) << p.risposta;
        EXPECT_EQ(ErroriCancellati, p.cancellatiDopo) << p.risposta;
        QString atteso = testo(p.chiave);
        if (QString(p.chiave).endsWith('2')) {
            const qsizetype x = atteso.indexOf("XXX", 0, Qt::CaseInsensitive);
            if (x >= 0) atteso.replace(x, 3, QString::number(uint8_t(H(p.risposta)[1])));
        }
        EXPECT_EQ(l.Caption(), atteso) << p.risposta;
    }

    // The same count again repaints nothing.
    l.SetCaption("kept");
    AggiornoIndicatoreDiagnosi(H("7E02"));
    EXPECT_EQ(l.Caption(), "kept");

    // Shown as not available meanwhile (a reprogrammed ECU not yet identified):
    // the same count afterwards paints it again, not the stale text.
    NumeroVersioneCentralina = 0;
    AggiornoIndicatoreDiagnosi(H("7E02"));
    EXPECT_EQ(l.Caption(), testo("SEGNALAZIONEDIAGNOSI.0"));
    NumeroVersioneCentralina = 5;
    AggiornoIndicatoreDiagnosi(H("7E02"));
    EXPECT_EQ(l.BackColor(), forms::vbRed);
    EXPECT_TRUE(l.Caption().contains("2")) << l.Caption().toStdString();
}

TEST_F(Risposte, TesterPresentReplyWhilePollingEndsTheCycle) {
    ASSERT_TRUE(AproPortaCollegamento(19200));
    m().Comunic.setRThreshold(1);
    ListaCiclica.Trame[0] = CostruiscoTrama(H("3E"));
    ListaCiclica.Intervallo = 500;
    ListaCiclica.TimeOut = 400;
    ListaCiclica.Indice = 0;
    CollegamentoAttivo = true;
    m().TimeOutReq.SetEnabled(true);
    // Echo and reply in one chunk, as the line hands them over.
    linea->ecuWrite(CostruiscoTrama(H("3E")) + ecusim::ReplyFrame(0x91, H("7E03")));
    Giro();
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(m().TimeOutReq.Enabled());
    EXPECT_TRUE(m().InvioMessaggio.Enabled());
    EXPECT_EQ(m().InvioMessaggio.Interval(), 500);
    EXPECT_EQ(m().Segnalazione.ForeColor(), forms::vbBlue);
    EXPECT_EQ(m().Segnalazione.Caption(), CostruiscoTestoStato());
    EXPECT_TRUE(BufferRicezione.isEmpty());
}

TEST_F(Risposte, BurstIsDrainedFromTheEventLoopOneReplyPerCall) {
    ASSERT_TRUE(AproPortaCollegamento(19200));
    m().Comunic.setRThreshold(1);
    NumeroVersioneCentralina = 5;
    forms::Label& l = m().SegnalazioneDiagnosi;
    // Echo and three replies in one chunk, as an ECU answering its backlog sends them.
    BufferRicezione = CostruiscoTrama(H("3E")) + ecusim::ReplyFrame(0x91, H("7E01")) +
                      ecusim::ReplyFrame(0x91, H("7E02")) + ecusim::ReplyFrame(0x91, H("7E03"));
    RicevoRisposta();
    EXPECT_EQ(ErroriMemorizzati, 1);  // one reply per call
    EXPECT_EQ(BufferRicezione, ecusim::ReplyFrame(0x91, H("7E02")) + ecusim::ReplyFrame(0x91, H("7E03")));
    // No more bytes arrive: the event loop hands on the rest, in order.
    Giro();
    EXPECT_EQ(ErroriMemorizzati, 3);
    EXPECT_TRUE(BufferRicezione.isEmpty());
    EXPECT_TRUE(l.Caption().contains('3')) << qPrintable(l.Caption());

    // What is left that is no complete reply waits for more bytes.
    BufferRicezione = ecusim::ReplyFrame(0x91, H("7E04")) + ecusim::ReplyFrame(0x91, H("7E05")).left(3);
    RicevoRisposta();
    Giro();
    EXPECT_EQ(ErroriMemorizzati, 4);
    EXPECT_EQ(BufferRicezione, ecusim::ReplyFrame(0x91, H("7E05")).left(3));
}

// An ECU that stalled answers every set-up it held at once: the first answer
// sets the link up, the backlog behind it costs no further set-up.
TEST_F(Risposte, ASetUpsAnswerDropsTheBacklogOfEarlierSetUps) {
    ASSERT_TRUE(AproPortaCollegamento(19200));
    m().Comunic.setRThreshold(1);
    const qsizetype prima = linea->testerWritten().size();
    QByteArray arretrato = CostruiscoTrama(H("81"));
    for (int i = 0; i < 69; ++i) arretrato += ecusim::ReplyFrame(0x91, H("C1E98F"));
    linea->ecuWrite(arretrato);
    Giro(20);
    const QByteArray scritti = linea->testerWritten().mid(prima);
    EXPECT_EQ(scritti.count(CostruiscoTrama(H("3E"))), 1) << scritti.toHex(' ').toStdString();
    EXPECT_TRUE(BufferRicezione.isEmpty());
}

// A corrupt reply is looked past, and the reply behind it on the line, a
// stale one, is taken for what it is: a late TesterPresent reply while the
// identification is awaited asks for it again, and the ECU's next answer
// identifies it. Nothing of the corrupt reply is kept.
TEST_F(Risposte, ACorruptReplyThenAStaleOne) {
    ecu.addFault(ecusim::FaultRule::Silent(0x1A));  // the test gives the first answer
    PossoInviare = true;
    m().InvioMessaggio.SetEnabled(true);
    ASSERT_TRUE(Invio());
    Giro(20);
    ASSERT_EQ(CodiceAtteso, 1);
    ASSERT_TRUE(IdentificazioneInAttesa);
    const QByteArray identificazione = CostruiscoTrama(H("1A80"));
    ASSERT_EQ(Scritti().count(identificazione), 1);
    QByteArray corrotta = ecusim::ReplyFrame(0x91, H("5A80") + QByteArray(30, 'Z'));
    corrotta[corrotta.size() - 1] = char(uint8_t(corrotta.back()) + 1);
    linea->ecuWrite(corrotta + ecusim::ReplyFrame(0x91, H("7E00")));
    Giro(20);
    EXPECT_TRUE(ChecksumErratoVisto);
    EXPECT_EQ(Scritti().count(identificazione), 1);  // asked again
    EXPECT_FALSE(IdentificazioneCentralina.CodiceHardware.contains('Z'));
    EXPECT_FALSE(IdentificazioneCentralina.CodiceHardware.trimmed().isEmpty());
    EXPECT_FALSE(IdentificazioneInAttesa);
    EXPECT_TRUE(BufferRicezione.isEmpty());
}

TEST_F(Risposte, StopCommunicationOnlyWhileAwaited) {
    RichiestaSingola.Messaggio = H("82");
    RichiestaSingola.Codice = 21;
    for (int16_t codice : {int16_t(5), int16_t(20)}) {
        CodiceAtteso = codice;
        m().TimeOutReq.SetEnabled(true);
        RicevoAvvioFineComunicazione(H("C2"));
        if (codice == 20) {
            EXPECT_EQ(CodiceAtteso, -1);
            EXPECT_FALSE(m().TimeOutReq.Enabled());
            EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
            EXPECT_EQ(RichiestaSingola.Codice, -1);
        } else {
            EXPECT_EQ(CodiceAtteso, 5);
            EXPECT_TRUE(m().TimeOutReq.Enabled());
            EXPECT_EQ(RichiestaSingola.Codice, 21);
        }
        EXPECT_FALSE(PossoInviare);
    }
}

TEST_F(Risposte, TraceFileOnlyInTheNrkEdition) {
    const QString traccia = folder.file("MESSAGGI.TXT");
    ASSERT_TRUE(AproPortaCollegamento(19200));
    m().Comunic.setRThreshold(1);

    FlagEdizione.EdizioneNRK = false;
    InvioDiretto(H("3E"), 400);
    EXPECT_FALSE(QFile::exists(traccia));

    FlagEdizione.EdizioneNRK = true;
    InvioDiretto(H("21B6"), 400);
    linea->ecuWrite(ecusim::ReplyFrame(0x91, H("61B60102")));
    Giro();
    ChiudoTracciaTrama();
    const QStringList righe = folder.read("MESSAGGI.TXT").split("\r\n");
    ASSERT_EQ(righe.size(), 3);  // two lines and what follows the last line end
    EXPECT_TRUE(righe[0].endsWith(" - 8291F121B6DB")) << qPrintable(righe[0]);
    EXPECT_TRUE(righe[1].contains(" - 84F19161B60102")) << qPrintable(righe[1]);
    EXPECT_TRUE(righe[2].isEmpty());
    FlagEdizione.EdizioneNRK = false;
}

TEST_F(Risposte, TraceFileHidesTheSeedAndTheKey) {
    ASSERT_TRUE(AproPortaCollegamento(19200));
    m().Comunic.setRThreshold(1);
    FlagEdizione.EdizioneNRK = true;
    linea->ecuWrite(ecusim::ReplyFrame(0x91, H("6701A1B2C3D4")));
    Giro();
    InvioDiretto(H("2702E5F60718"), 400);
    ChiudoTracciaTrama();
    const QString testo = folder.read("MESSAGGI.TXT");
    EXPECT_TRUE(testo.contains(" - 86F1916701**********\r\n")) << qPrintable(testo);
    EXPECT_TRUE(testo.contains(" - 8691F12702**********\r\n")) << qPrintable(testo);
    for (const char* segreto : {"A1B2C3D4", "E5F60718"}) EXPECT_FALSE(testo.contains(segreto)) << segreto;
    FlagEdizione.EdizioneNRK = false;
}

}  // namespace
}  // namespace cadrix::test
