// Request queue and send scheduler on a linked port (the ECU's answers are
// not needed: what matters is what leaves the tester and in which order).
#include "support/link/BancoInLinea.h"

#include "base/Lingua.h"
#include "link/Coda.h"
#include "link/Identificazione.h"
#include "link/Inizializzazione.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/forms/Form.h"

namespace cadrix::test {
namespace {

// Fixture with an open port, an active link and a cyclic list of two frames. Tests load the single
// request or the read sequence on top of it, drive the scheduler by hand through Tick and compare
// the bytes written.
class Coda : public BancoInLinea {
protected:
    Coda() {
        EXPECT_TRUE(AproPortaCollegamento(38400));
        CollegamentoAttivo = true;
        ListaCiclica.Trame[0] = CostruiscoTrama(H("3E"));
        ListaCiclica.Trame[1] = CostruiscoTrama(H("2120"));
        ListaCiclica.Intervallo = 250;
        ListaCiclica.TimeOut = 400;
        ListaCiclica.Indice = 0;
        m().InvioMessaggio.SetEnabled(true);
        // Reading the written bytes also discards them, so each test starts with nothing left over
        // from the setup.
        Scritti();
    }
    // Fills one entry of the read sequence. Indice is left alone, so the sequence starts only when
    // the test sets it.
    void Leggo(int i, const char* servizio, int16_t codice, int32_t timeOut) {
        SequenzaLettura.Messaggi[i] = H(servizio);
        SequenzaLettura.Codici[i] = codice;
        SequenzaLettura.TimeOut[i] = timeOut;
    }
    // One tick with PossoInviare set; what it wrote.
    QByteArray Tick() {
        PossoInviare = true;
        // Invio clears PossoInviare itself, which limits each tick to one send, and starts the
        // reply time-out.
        EXPECT_TRUE(Invio());
        EXPECT_FALSE(PossoInviare);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        return Scritti();
    }
};

// Follows the order of precedence: the queued single request, then the read sequence, then the
// cyclic list once the sequence has reached its end mark.
TEST_F(Coda, SingleRequestThenSequenceThenCyclicList) {
    Leggo(0, "21B6", 310, 1500);
    Leggo(1, "21B7", 311, 1600);
    // A code of -1 is the end mark, so the sequence holds two requests.
    SequenzaLettura.Codici[2] = -1;
    SequenzaLettura.Indice = 0;
    AccodoRichiesta(H("3B0102"), 312, 2000, 100);
    EXPECT_EQ(m().InvioMessaggio.Interval(), 100);

    // The single request goes first, framed by the scheduler.
    EXPECT_EQ(Tick(), CostruiscoTrama(H("3B0102")));
    EXPECT_EQ(CodiceAtteso, 312);
    // The request is emptied once sent; otherwise it would go out again on the next tick and hold
    // back the sequence.
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    EXPECT_EQ(RichiestaSingola.Codice, -1);
    EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
    EXPECT_EQ(forms::ScreenMousePointer(), forms::vbHourglass);

    // Nothing leaves while PossoInviare is clear.
    EXPECT_TRUE(Invio());
    EXPECT_TRUE(Scritti().isEmpty());

    // Then the read sequence; the scheduler does not step it.
    EXPECT_EQ(Tick(), CostruiscoTrama(H("21B6")));
    EXPECT_EQ(CodiceAtteso, 310);
    EXPECT_EQ(m().TimeOutReq.Interval(), 1500);
    EXPECT_EQ(SequenzaLettura.Indice, 0);

    // The reply handler steps it; the end mark stops it and sends nothing.
    EXPECT_TRUE(InvioProssimaRichiesta(SequenzaLettura));
    EXPECT_EQ(Scritti(), CostruiscoTrama(H("21B7")));
    EXPECT_EQ(CodiceAtteso, 311);
    EXPECT_EQ(m().TimeOutReq.Interval(), 1600);
    // Indice moves from 1 to 2 and stays on the end mark. The false result tells the caller that
    // no request is left.
    EXPECT_FALSE(InvioProssimaRichiesta(SequenzaLettura));
    EXPECT_EQ(SequenzaLettura.Indice, 2);
    EXPECT_TRUE(Scritti().isEmpty());

    // On the end mark the cyclic list is polled and the sequence goes idle; a
    // cyclic send leaves the awaited code, pointer and windows as they are.
    CodiceAtteso = 77;
    forms::SetScreenMousePointer(forms::vbDefault);
    EXPECT_EQ(Tick(), CostruiscoTrama(H("3E")));
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(CodiceAtteso, 77);
    EXPECT_EQ(forms::ScreenMousePointer(), forms::vbDefault);
    // The cyclic list brings its own timing: the send interval goes from 100 to 250 and the
    // time-out from 1600 to 400.
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    EXPECT_EQ(m().TimeOutReq.Interval(), 400);
    // With two filled slots the index goes 0, 1, 0, so the first frame comes round again on the
    // third tick.
    EXPECT_EQ(Tick(), CostruiscoTrama(H("2120")));
    EXPECT_EQ(Tick(), CostruiscoTrama(H("3E")));

    // An idle sequence does not step.
    EXPECT_FALSE(InvioProssimaRichiesta(SequenzaLettura));
    EXPECT_EQ(SequenzaLettura.Indice, -1);
}

TEST_F(Coda, SequenceWithoutEndMarkStopsAtItsLastEntry) {
    // Every entry is filled and none carries -1, so only the array bound can stop the sequence.
    for (int i = 0; i < kVociSequenza; ++i) Leggo(i, "21B6", int16_t(310 + i), 1000);
    SequenzaLettura.Indice = 119;
    EXPECT_TRUE(InvioProssimaRichiesta(SequenzaLettura));  // entry 120
    // Entry 120 was given the code 310 + 120 = 430.
    EXPECT_EQ(CodiceAtteso, 430);
    // Drops the frame of entry 120, so that the check below sees only what the two refused steps
    // write.
    Scritti();
    EXPECT_FALSE(InvioProssimaRichiesta(SequenzaLettura));
    // A repeated step past the end must also be refused without sending or changing the awaited
    // code.
    EXPECT_FALSE(InvioProssimaRichiesta(SequenzaLettura));
    EXPECT_TRUE(Scritti().isEmpty());
    EXPECT_EQ(CodiceAtteso, 430);
    // The scheduler takes the position past the arrays as the end mark.
    EXPECT_EQ(Tick(), CostruiscoTrama(H("3E")));
    EXPECT_EQ(SequenzaLettura.Indice, -1);
}

TEST_F(Coda, CyclicIndexWalksTheFilledSlots) {
    struct Caso {
        int pieni;  // slots 0..pieni-1 hold frames
        // With -1 the index walks through the slots; 4 and 5 hold it at 0 even when six slots are
        // filled.
        int16_t taratura;
        std::vector<int16_t> indici;
    };
    // With one frame the index stays at 0, with two it alternates, and with six it runs up to 5
    // and then returns to 0.
    const Caso casi[] = {
        {1, -1, {0, 0, 0}},
        {2, -1, {1, 0, 1, 0}},
        {6, -1, {1, 2, 3, 4, 5, 0, 1}},
        {6, 4, {0, 0, 0}},
        {6, 5, {0, 0}},
    };
    for (const Caso& c : casi) {
        // Slots from pieni upwards are emptied because the fixture and the previous case leave
        // frames there, and the walk turns back at the first empty slot.
        for (int i = 0; i < kSlotCiclici; ++i)
            ListaCiclica.Trame[i] = i < c.pieni ? CostruiscoTrama(H("3E")) : QByteArray();
        TaraturaInCorso = c.taratura;
        ListaCiclica.Indice = 0;
        for (int16_t atteso : c.indici) {
            AvanzoIndiceCiclico();
            EXPECT_EQ(ListaCiclica.Indice, atteso) << c.pieni << " slots, TaraturaInCorso " << c.taratura;
        }
    }
}

TEST_F(Coda, QueueingKeepsTheSendTimerAsItWas) {
    // Queueing sets only the interval: a stopped timer stays stopped, and a running one keeps
    // running with the new value.
    m().InvioMessaggio.SetEnabled(false);
    AccodoRichiesta(H("21B6"), 310, 2000, 100);
    EXPECT_FALSE(m().InvioMessaggio.Enabled());
    EXPECT_EQ(m().InvioMessaggio.Interval(), 100);
    m().InvioMessaggio.SetEnabled(true);
    AccodoRichiesta(H("21B7"), 311, 2000, 300);
    EXPECT_TRUE(m().InvioMessaggio.Enabled());
    EXPECT_EQ(m().InvioMessaggio.Interval(), 300);
    EXPECT_EQ(RichiestaSingola.Messaggio, H("21B7"));  // replaces the earlier one
    EXPECT_EQ(RichiestaSingola.Codice, 311);

    // Cancelling writes the end mark into entry 0 of both sequences, so old entries cannot be sent
    // if a sequence is started at 0 again.
    AnnulloRichieste();
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    EXPECT_EQ(RichiestaSingola.Codice, -1);
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(SequenzaLettura.Codici[0], -1);
    EXPECT_EQ(SequenzaScrittura.Codici[0], -1);
}

TEST_F(Coda, StatusTexts) {
    const QString tentativi = LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_3");
    TentativiFalliti = 3;
    // An argument of 1 leaves the caption empty, while 0 shows the count of failed attempts
    // followed by the language text.
    VisualizzoTentativi(1);
    EXPECT_TRUE(m().Segnalazione.Caption().isEmpty());
    VisualizzoTentativi(0);
    EXPECT_EQ(m().Segnalazione.Caption(), "3" + tentativi);

    const QString stato = LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_6");
    VelocitaSeriale = 19200;
    // The pause is held in seconds and shown in milliseconds. 0.15f is not exactly 0.15, yet the
    // text must read 150 with no decimals.
    ParametriCollegamento.MsgSuccessivi = 0.15f;
    EXPECT_EQ(CostruiscoTestoStato(), stato + " ( 19200,  150 )");
    VelocitaSeriale = 10400;
    ParametriCollegamento.MsgSuccessivi = 0.2f;
    EXPECT_EQ(CostruiscoTestoStato(), stato + " ( 10400,  200 )");

    struct Caso { const char* famiglia; const char* hardware; const char* calibrazione; const char* testo; };
    // Padding is trimmed from both codes. An empty family drops the " : " part and a blank
    // calibration drops the " - " part, so no separator is left hanging.
    const Caso casi[] = {
        {"", "  H3930100  ", "           ", "H3930100"},
        {"TDX", "H3930100-01", " CAL01234  ", "TDX : H3930100-01 - CAL01234"},
    };
    for (const Caso& c : casi) {
        FamigliaCentralina = c.famiglia;
        IdentificazioneCentralina.CodiceHardware = c.hardware;
        IdentificazioneCentralina.CodiceCalibrazione = c.calibrazione;
        // The timer is started first to show that restoring the text also stops it; otherwise it
        // would still fire later.
        m().DurataNeg.SetEnabled(true);
        RipristinoSegnalazione();
        EXPECT_FALSE(m().DurataNeg.Enabled());
        EXPECT_EQ(m().Segnalazione1.Caption(), c.testo);
    }
}

// The RVK edition's identification names the family its own way; a page
// warning, its clearing and the end of a refusal's reason keep that text.
TEST_F(Coda, TheRvkIdentificationTextStaysThroughWarningsAndRefusals) {
    FlagEdizione.EdizioneRVK = true;
    // In this edition the family S&R is shown under another word, joined to the hardware code by a
    // blank instead of a colon.
    FamigliaCentralina = "S&R";
    IdentificazioneCentralina.CodiceHardware = "H3930100      ";
    IdentificazioneCentralina.CodiceCalibrazione = "CAL01234   ";
    const QString identita = "VA-VOZ H3930100 - CAL01234";
    // The captions below are all compared with this text, so the test stops here if it is wrong.
    ASSERT_EQ(TestoStatoCentralina(), identita);

    // The warning takes over Segnalazione1 only; the identification stays readable in
    // SegnalazioneCentralina.
    SegnaloAvvisoPagina("avviso");
    EXPECT_EQ(m().Segnalazione1.Caption(), "avviso");
    EXPECT_EQ(m().SegnalazioneCentralina.Caption(), identita);
    CancelloAvvisoPagina();
    EXPECT_EQ(m().Segnalazione1.Caption(), identita);
    EXPECT_EQ(m().SegnalazioneCentralina.Caption(), identita);

    // A refusal's reason, then its five seconds over.
    m().Segnalazione1.SetCaption("motivo");
    m().DurataNeg.SetEnabled(true);
    // Fire runs the timer's handler at once, without the five seconds. The handler must stop the
    // timer and put the identification back.
    m().DurataNeg.Fire();
    EXPECT_FALSE(m().DurataNeg.Enabled());
    EXPECT_EQ(m().Segnalazione1.Caption(), identita);
    EXPECT_EQ(m().SegnalazioneCentralina.Caption(), identita);
}

TEST_F(Coda, ClearingTheLinkLeavesThePortAsItIs) {
    // Captions, flags, counters and positions are set away from their cleared values first, so
    // that a reset left out would fail a check.
    m().Segnalazione.SetCaption("x");
    m().Segnalazione1.SetCaption("y");
    m().SegnalazioneDiagnosi.SetCaption("z");
    m().SegnalazioneDiagnosi.SetBackColor(forms::vbRed);
    m().InvioMessaggio.SetEnabled(true);
    m().TimeOutReq.SetEnabled(true);
    PossoInviare = true;
    IdentificazioneRicevuta = true;
    BufferRicezione = H("8191");
    TentativiFalliti = 4;
    SequenzaLettura.Indice = 3;
    SequenzaScrittura.Indice = 2;

    // Clearing stops both timers and both sequences and empties the receive buffer, so bytes of an
    // unfinished reply do not carry over into the next link.
    AzzeroCollegamento();

    EXPECT_FALSE(m().InvioMessaggio.Enabled());
    EXPECT_FALSE(m().TimeOutReq.Enabled());
    EXPECT_FALSE(PossoInviare);
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_FALSE(IdentificazioneRicevuta);
    EXPECT_TRUE(m().Segnalazione.Caption().isEmpty());
    EXPECT_TRUE(m().Segnalazione1.Caption().isEmpty());
    EXPECT_TRUE(m().SegnalazioneDiagnosi.Caption().isEmpty());
    EXPECT_EQ(m().SegnalazioneDiagnosi.BackColor(), forms::vbWhite);
    EXPECT_TRUE(BufferRicezione.isEmpty());
    EXPECT_EQ(TentativiFalliti, 0);
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    // Closing the port is a separate step: after the clearing it is still open.
    EXPECT_TRUE(m().Comunic.PortOpen());
}

}  // namespace
}  // namespace cadrix::test
