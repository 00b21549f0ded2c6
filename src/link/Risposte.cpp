#include "link/Risposte.h"

#include "base/Lingua.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/OutAgganci.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Sessione.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"

namespace cadrix {
namespace {

void elencoErrori(const QByteArray& r) {
    ErroriCancellati = false;
    ErroriMemorizzatiPrecedenti = -1;
    DecodificoElencoErrori(r);
}

void resetCentralina(const QByteArray& r) {
    ErroriCancellati = false;
    ErroriMemorizzatiPrecedenti = -1;
    RicevoResetCentralina(r);
}

void indicatore(const QString& chiave, int32_t testo, int32_t sfondo, const QString& conteggio = {}) {
    forms::Label& l = Principale().SegnalazioneDiagnosi;
    QString t = LeggoTestoLingua("MDISEQF", chiave);
    if (!conteggio.isNull()) {
        const qsizetype p = t.indexOf(QStringLiteral("XXX"), 0, Qt::CaseInsensitive);
        if (p >= 0) t.replace(p, 3, conteggio);
    }
    l.SetCaption(t);
    l.SetForeColor(testo);
    l.SetBackColor(sfondo);
}

constexpr int32_t kBluScuro = 0x800000;

}  // namespace

void FallimentoRisposta(int16_t codiceIngresso) {
    CodiceAtteso = codiceIngresso;
    forms::Timer& t = Principale().TimeOutReq;
    t.SetEnabled(false);
    t.SetInterval(200);
    t.SetEnabled(true);
}

GestoreRisposta GestoreDi(const QByteArray& s) {
    if (s.isEmpty()) return {};
    const uint8_t sid = uint8_t(s[0]);
    const std::optional<uint8_t> secondo = s.size() >= 2 ? std::optional<uint8_t>(uint8_t(s[1])) : std::nullopt;
#define G(f) GestoreRisposta{#f, &f}
    switch (sid) {
    case 0x7E: return G(RicevoTesterPresent);
    case 0x58: return {"DecodificoElencoErrori", &elencoErrori};
    case 0x54: return G(RicevoCancellazioneErrori);
    case 0x57: return G(RicevoStatoErrore);
    case 0x67: return G(RicevoAccessoSicurezza);
    case 0x51: return {"RicevoResetCentralina", &resetCentralina};
    case 0x7B:
        if (!secondo) return {};
        if (*secondo == 0xDE || *secondo == 0xE0) return G(DecodificoConfermaOBD);
        return G(RicevoScritturaDati);
    case 0x71: return G(RicevoAvvioRoutine);
    case 0x73: return G(RicevoRisultatiRoutine);
    case 0x74: return G(RicevoRichiestaDownload);
    case 0x76: return G(RicevoTrasferimentoDati);
    case 0x77: return G(RicevoFineTrasferimento);
    case 0x70: return G(RicevoControlloAttuatore);
    case 0x5A:
        if (!secondo) return {};
        if (*secondo == 0x81) return G(RicevoIdentificazioneEstesa);
        return G(RicevoIdentificazione);
    case 0x50: return G(RicevoAvvioSessione);
    case 0x61:
        if (!secondo) return {};
        switch (*secondo) {
        case 0x20: case 0x37: case 0xA1: case 0xA3: case 0xA4: case 0xA6: case 0xA8: case 0xA9: case 0xC7:
            return G(DecodificoRispostaDatiLive);
        case 0xAA: return G(DecodificoRispostaVSR);
        case 0xDC: case 0xDE: case 0xDF: case 0xE0: return G(DecodificoRispostaOBD);
        default: return G(DecodificoRispostaBlocchi);
        }
    case 0xC1:
    case 0xC2: return G(RicevoAvvioFineComunicazione);
    case 0x7F: return G(RicevoRispostaNegativa);
    default: return {};
    }
#undef G
}

void SmistoRisposta(const QByteArray& servizio) {
    const GestoreRisposta g = GestoreDi(servizio);
    if (g.Funzione) g.Funzione(servizio);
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
    ScrivoTracciaTrama(*trama);
    SmistoRisposta(trama->mid(3, trama->size() - 4));
}

void AggiornoIndicatoreDiagnosi(const QByteArray& risposta) {
    ErroriMemorizzatiPrecedenti = ErroriMemorizzati;
    if (NumeroVersioneCentralina <= 4 || risposta.size() < 2) {
        indicatore(QStringLiteral("SEGNALAZIONEDIAGNOSI.0"), forms::vbBlack, forms::vbWhite);
        return;
    }
    ErroriMemorizzati = uint8_t(risposta[1]);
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

void RicevoTesterPresent(const QByteArray& risposta) {
    AggiornoIndicatoreDiagnosi(risposta);
    if (!IdentificazioneInAttesa) {
        ConcludoSequenza();
        return;
    }
    Principale().TimeOutReq.SetEnabled(false);
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    if (TentativiFalliti > 0) ChiudoAvvisoAgganci();
    TentativiFalliti = 0;
    CancelloIdentificazione();
    if (!CodiceDiFlusso(CodiceAtteso)) CodiceAtteso = 1;
    InvioDiretto(QByteArray::fromHex("1A80"), 2000);
}

void RicevoAvvioFineComunicazione(const QByteArray& risposta) {
    if (risposta.isEmpty()) return;
    const uint8_t sid = uint8_t(risposta[0]);
    if (sid == 0xC1) {
        Principale().TimeOutReq.SetEnabled(false);
        AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
        InvioDiretto(QByteArray(1, char(0x3E)), ParametriCollegamento.Tempo_TP);
    } else if (sid == 0xC2 && CodiceAtteso == 20) {
        Principale().TimeOutReq.SetEnabled(false);
        ImpostoPuntatore(forms::vbDefault);
        CodiceAtteso = -1;
        RichiestaSingola.Messaggio.clear();
        RichiestaSingola.Codice = -1;
    }
}

}  // namespace cadrix
