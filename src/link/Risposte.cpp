/*
 * Takes bytes from the serial port, cuts replies out of BufferRicezione and passes each to the
 * handler chosen by its first byte, and for some replies by the second. SmistoRisposta records the
 * reply in RispostaCorrente before the handler runs, so that FallimentoRisposta can tell which
 * read failed and count equal failures. A failure normally arms a short time-out; a page read that
 * keeps failing alike is taken out of polling instead. The handlers here also drive the link
 * set-up: the 0xC1 reply leads to a TesterPresent request, whose reply leads to the identification
 * request.
 */
#include "link/Risposte.h"

#include "base/Avvisi.h"
#include "base/Colori.h"
#include "base/Lingua.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Servizi.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Sessione.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"

#include <QTimer>

namespace cadrix {
namespace {

// The handler bound to slot S, called when the reply comes.
template <Gestore TabellaGestori::*S>
void viaTabella(const Risposta& r) {
    // The slot is read when the reply arrives, not when GestoreDi picks the entry, so it can be
    // bound at any time. With an empty slot the reply is consumed without effect.
    if (const Gestore g = Gestori().*S) g(r);
}

void elencoErrori(const Risposta& r) {
    // Lowered before the decoder runs: unless it is raised again, a count of 0 or 255 no longer
    // selects the yellow text in AggiornoIndicatoreDiagnosi.
    ErroriCancellati = false;
    ErroriMemorizzatiPrecedenti = -1;
    viaTabella<&TabellaGestori::DecodificoElencoErrori>(r);
}

void resetCentralina(const Risposta& r) {
    ErroriCancellati = false;
    ErroriMemorizzatiPrecedenti = -1;
    viaTabella<&TabellaGestori::RicevoResetCentralina>(r);
}

void indicatore(const QString& chiave, int32_t testo, int32_t sfondo, const QString& conteggio = {}) {
    forms::Label& l = Principale().SegnalazioneDiagnosi;
    QString t = LeggoTestoLingua("MDISEQF", chiave);
    // A null string means there is no count to insert; an empty one would still be substituted.
    if (!conteggio.isNull()) t = SostituiscoXXX(t, conteggio);
    l.SetCaption(t);
    l.SetForeColor(testo);
    l.SetBackColor(sfondo);
}

}  // namespace

namespace {

// A page's read that failed alike this many times in a row stops.
constexpr int16_t kFallimentiUguali = 3;

// A page's read, or its poll (nothing awaited while a page is open).
bool codiceDiPagina(int16_t c) {
    // Polls are sent without setting CodiceAtteso, so with nothing awaited only an open page tells
    // that the reply belongs to its poll.
    if (c == codice::Nessuno) return PaginaAperta() != nullptr;
    return c != codice::Identificazione && c != codice::Collegamento;
}

// For service 0x61, identifier 0xA1 and five bytes, the English text begins "Reply 61 A1 came back
// with 5 bytes 3 times". Upper case is applied at the end because base 16 formatting gives small
// letters.
QString testoAvvisoBlocco(const RecordRispostaFallita& f) {
    const QString t = TestoAvvisi("BLOCCO_RIPETUTO",
                                  "Reply %1 came back with %2 bytes %3 times: reading stopped. The page may not "
                                  "show what the ECU holds.");
    const QString blocco = QStringLiteral("%1 %2")
                               .arg(f.Servizio, 2, 16, QLatin1Char('0'))
                               .arg(f.Identificativo, 2, 16, QLatin1Char('0'))
                               .toUpper();
    return t.arg(blocco).arg(f.Lunghezza).arg(kFallimentiUguali);
}

// The failing request leaves the cyclic list; TesterPresent keeps the link
// when nothing else is polled.
void fermoPoll(const RecordRispostaFallita& f) {
    // The length of the frame header is measured on a one-byte request: its frame is the header,
    // that byte and the checksum, so two less than its size is where the service bytes start.
    const qsizetype testa = CostruiscoTrama(QByteArray(1, '\x3E')).size() - 2;
    // A positive reply carries the request's service plus 0x40, so a reply 61 A1 is looked for as
    // the request 21 A1.
    QByteArray richiesta(1, char(f.Servizio - 0x40));
    richiesta.append(char(f.Identificativo));
    std::array<QByteArray, kSlotCiclici> restano{};
    size_t n = 0;
    bool tolto = false;
    for (const QByteArray& t : ListaCiclica.Trame) {
        if (t.isEmpty()) continue;
        if (t.mid(testa, 2) == richiesta) tolto = true;
        else restano[n++] = t;
    }
    // A failed read that was not being polled leaves the list and its position as they were.
    if (!tolto) return;
    if (n == 0) restano[0] = CostruiscoTrama(QByteArray(1, '\x3E'));
    ListaCiclica.Trame = restano;
    ListaCiclica.Indice = 0;
}

// The same read or poll failed again and again while the ECU answers: no
// further time-out (which would drop the link and start over), no further
// poll of it, the page usable, the reason on the status line.
void fermoLetturaFallita(const RecordRispostaFallita& f) {
    fermoPoll(f);
    Principale().TimeOutReq.SetEnabled(false);
    // With nothing awaited, both sequences ended and sending allowed again, the next timer tick
    // can go on polling what is left in the list.
    CodiceAtteso = codice::Nessuno;
    SequenzaLettura.Indice = -1;
    SequenzaScrittura.Indice = -1;
    PossoInviare = true;
    ImpostoPuntatore(forms::vbDefault);
    AbilitoFinestraAttiva(true);
    SegnaloAvvisoPagina(testoAvvisoBlocco(f));
}

}  // namespace

void FallimentoRisposta(int16_t codiceIngresso) {
    // Copied before Fallita is set, so the flag does not enter the comparison with the previous
    // failure. The code on entry replaces the recorded one.
    RecordRispostaFallita f = RispostaCorrente;
    f.Codice = codiceIngresso;
    RispostaCorrente.Fallita = true;
    if (f.Lunghezza >= 0 && f.Servizio == 0x61 && codiceDiPagina(codiceIngresso)) {
        // Three equal failures count 1, 2, 3, and the third stops the read. A failure that differs
        // in between starts again at 1.
        FallimentiUguali = f == UltimaRispostaFallita ? int16_t(FallimentiUguali + 1) : int16_t(1);
        UltimaRispostaFallita = f;
        if (FallimentiUguali >= kFallimentiUguali) return fermoLetturaFallita(f);
    }
    CodiceAtteso = codiceIngresso;
    forms::Timer& t = Principale().TimeOutReq;
    // Stopped before the interval is changed and then started again, so that the full 200 ms run
    // from this failure.
    t.SetEnabled(false);
    t.SetInterval(200);
    t.SetEnabled(true);
}

// On an empty result the failure has already been handled, so the caller only has to return.
std::optional<uint8_t> LeggoOFallisco(const Risposta& risposta, int16_t codiceIngresso) {
    const std::optional<uint8_t> b = risposta.Leggo(2);
    if (!b) FallimentoRisposta(codiceIngresso);
    return b;
}

TabellaGestori& Gestori() {
    // Built on the first call and kept until the program ends; every caller shares this one table.
    static TabellaGestori tabella;
    return tabella;
}

namespace {
bool apertaDecodifica(uint8_t lid) {
    if (const VoceFinestra* v = PaginaAperta())
        for (const auto& [id, g] : v->Blocchi)
            if (id == lid && g) return true;
    return false;
}
}  // namespace

GestoreRisposta GestoreDi(const Risposta& s) {
    const std::optional<uint8_t> primo = s.Leggo(1);
    if (!primo) return {};
    const uint8_t sid = *primo;
    const std::optional<uint8_t> secondo = s.Leggo(2);
// Both macros turn the function's name into the Nome text. G takes a function directly, T goes
// through the slot of that name in the table.
#define G(f) GestoreRisposta{#f, &f}
#define T(f) GestoreRisposta{#f, &viaTabella<&TabellaGestori::f>}
    switch (sid) {
    case 0x7E: return G(RicevoTesterPresent);
    case 0x58: return {"DecodificoElencoErrori", &elencoErrori};
    case 0x54: return T(RicevoCancellazioneErrori);
    case 0x57: return T(RicevoStatoErrore);
    case 0x67: return T(RicevoAccessoSicurezza);
    case 0x51: return {"RicevoResetCentralina", &resetCentralina};
    case 0x7B:
        // Where the second byte decides, a reply without it gets no handler: SmistoRisposta then
        // drops it and leaves any running time-out alone.
        if (!secondo) return {};
        if (*secondo == 0xDE || *secondo == 0xE0) return T(DecodificoConfermaOBD);
        return T(RicevoScritturaDati);
    case 0x71: return T(RicevoAvvioRoutine);
    case 0x73: return T(RicevoRisultatiRoutine);
    case 0x74: return T(RicevoRichiestaDownload);
    case 0x76: return T(RicevoTrasferimentoDati);
    case 0x77: return T(RicevoFineTrasferimento);
    case 0x70: return T(RicevoControlloAttuatore);
    case 0x5A:
        if (!secondo) return {};
        if (*secondo == 0x81) return G(RicevoIdentificazioneEstesa);
        return G(RicevoIdentificazione);
    case 0x50: return G(RicevoAvvioSessione);
    case 0x61:
        if (!secondo) return {};
        switch (*secondo) {
        case 0x20: case 0x37: case 0xA1: case 0xA3: case 0xA4: case 0xA6: case 0xA8: case 0xA9: case 0xC7:
            return T(DecodificoRispostaDatiLive);
        case 0xDC: case 0xDE: case 0xDF: case 0xE0:
            // The open page's own handler of an OBD read, else the OBD replies.
            if (apertaDecodifica(*secondo)) return T(DecodificoRispostaBlocchi);
            return T(DecodificoRispostaOBD);
        default: return T(DecodificoRispostaBlocchi);
        }
    case 0xC1:
    case 0xC2: return G(RicevoAvvioFineComunicazione);
    case 0x7F: return T(RicevoRispostaNegativa);
    default: return {};
    }
#undef G
#undef T
}

void SmistoRisposta(const Risposta& servizio) {
    const GestoreRisposta g = GestoreDi(servizio);
    if (!g.Funzione) return;
    RecordRispostaFallita& r = RispostaCorrente;
    // Has to be filled before the handler is called, because FallimentoRisposta reads the block
    // and the length from here.
    r = {servizio.Byte(1), servizio.Byte(2), servizio.Lunghezza(), CodiceAtteso};
    TolgoRipetizioneRisposta(servizio.Dati());
    g.Funzione(servizio);
    // The failing read handled without a failure: the count starts again.
    const RecordRispostaFallita& u = UltimaRispostaFallita;
    if (!r.Fallita && r.Servizio == u.Servizio && r.Identificativo == u.Identificativo) FallimentiUguali = 0;
    r = {};
}

void RicevoDatiSeriale() {
    CommControl& porta = Principale().Comunic;
    if (porta.CommEvent() != kComEvReceive) return;
    BufferRicezione += porta.Input();
    RicevoRisposta();
}

void RicevoRisposta() {
    const std::optional<QByteArray> trama = EstraggoRisposta(BufferRicezione, ParametriCollegamento.Code_adresse);
    if (!trama) return;
    ++RisposteRicevute;
    ScrivoTracciaTrama(*trama);
    // Leaves out the three header bytes and the checksum: of a frame of 7 bytes, bytes 4 to 6 are
    // passed on.
    SmistoRisposta(trama->mid(3, trama->size() - 4));
    // A burst leaves complete replies behind: the next one is handled from the
    // event loop, not only when more bytes arrive.
    QByteArray resto = BufferRicezione;
    if (EstraggoRisposta(resto, ParametriCollegamento.Code_adresse))
        QTimer::singleShot(0, &Principale().Comunic, [] { RicevoRisposta(); });
}

void AggiornoIndicatoreDiagnosi(const Risposta& risposta) {
    // Paints only when the count changes. A count of 3 shows red with its number; going from 3 to
    // 0 shows yellow if ErroriCancellati is set, otherwise the .1 text. A count of 255 is kept
    // apart from real counts.
    ErroriMemorizzatiPrecedenti = ErroriMemorizzati;
    if (NumeroVersioneCentralina <= 4 || risposta.Lunghezza() < 2) {
        indicatore(QStringLiteral("SEGNALAZIONEDIAGNOSI.0"), forms::vbBlack, forms::vbWhite);
        // The count shown is gone: the next one paints whatever it is.
        ErroriMemorizzati = -1;
        return;
    }
    ErroriMemorizzati = risposta.Byte(2);
    if (ErroriMemorizzati == ErroriMemorizzatiPrecedenti) return;
    if (ErroriMemorizzati == 255) {
        if (ErroriCancellati)
            indicatore(QStringLiteral("SEGNALAZIONEDIAGNOSI.3"), forms::vbBlack, forms::vbYellow);
        else
            indicatore(QStringLiteral("SEGNALAZIONEDIAGNOSI.0"), forms::vbBlack, forms::vbWhite);
    } else if (ErroriMemorizzati > 0) {
        ErroriCancellati = false;
        indicatore(QStringLiteral("SEGNALAZIONEDIAGNOSI.2"), forms::vbBlack, forms::vbRed,
                   basic::Format(ErroriMemorizzati, QStringLiteral("#0")));
    } else if (ErroriCancellati) {
        indicatore(QStringLiteral("SEGNALAZIONEDIAGNOSI.3"), forms::vbBlack, forms::vbYellow);
    } else {
        indicatore(QStringLiteral("SEGNALAZIONEDIAGNOSI.1"), kBluScuro, forms::vbWhite);
    }
}

void RicevoTesterPresent(const Risposta& risposta) {
    AggiornoIndicatoreDiagnosi(risposta);
    // Outside a set-up this reply just closes the cycle. During a fast one it proves the link, so
    // the old identification is cleared and a new one requested.
    if (!IdentificazioneInAttesa) {
        ConcludoSequenza();
        return;
    }
    Principale().TimeOutReq.SetEnabled(false);
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    if (TentativiFalliti > 0) Servizio(Servizi().ChiudoAvvisoAgganci);
    TentativiFalliti = 0;
    CancelloIdentificazione();
    // A code that CodiceDiFlusso accepts is kept; any other makes way for the identification about
    // to be requested.
    if (!CodiceDiFlusso(CodiceAtteso)) CodiceAtteso = codice::Identificazione;
    InvioDiretto(QByteArray::fromHex("1A80"), 2000);
}

void RicevoAvvioFineComunicazione(const Risposta& risposta) {
    const std::optional<uint8_t> primo = risposta.Leggo(1);
    if (!primo) return;
    const uint8_t sid = *primo;
    if (sid == 0xC1) {
        // The set-up has its answer: what else is waiting is a backlog of
        // earlier set-ups (an ECU that stalled), not for this one.
        BufferRicezione.clear();
        Principale().Comunic.setInBufferCount(0);
        Principale().TimeOutReq.SetEnabled(false);
        AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
        // Continues the fast set-up: the answer to this request arrives in RicevoTesterPresent.
        InvioDiretto(QByteArray(1, char(0x3E)), ParametriCollegamento.Tempo_TP);
    } else if (sid == 0xC2 && CodiceAtteso == codice::FineComunicazione) {
        Principale().TimeOutReq.SetEnabled(false);
        ImpostoPuntatore(forms::vbDefault);
        CodiceAtteso = codice::Nessuno;
        RichiestaSingola.Messaggio.clear();
        RichiestaSingola.Codice = codice::Nessuno;
        RichiestaSingola.Ripetizione = false;
    }
}

}  // namespace cadrix
