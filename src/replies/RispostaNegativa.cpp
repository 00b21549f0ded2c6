// RicevoRispostaNegativa: the ECU refused a request (7F sid code). By the
// response code the request is repeated, the ECU reset, or the refusal is
// final: its reason in the second status line for five seconds, the page of
// the awaited code restored, the scheduler released.
#include "replies/GestoriServizio.h"
#include "replies/RispostaNegativa.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"
#include "replies/Stato.h"
#include "base/Stato.h"

namespace cadrix {

using namespace risposte;

namespace {

// Routine-results requests that may be repeated: the check (33 01) and the
// erase result (33 02) of the programming flows.
bool listaControllo(int16_t c) {
    return Tra(c, {codice::ProgrammazioneEsitoControllo, codice::ProgrammazioneEsitoControlloSecondo,
                   codice::CaricatoreEsitoControllo, codice::SalvataggioEsitoControllo,
                   codice::GuidatoEsitoControllo, codice::GuidatoEsitoControlloSecondo});
}
bool listaCancellazione(int16_t c) {
    return Tra(c, {codice::ProgrammazioneEsitoCancellazione, codice::CaricatoreEsitoCancellazione,
                   codice::SalvataggioEsitoCancellazione, codice::GuidatoEsitoCancellazione,
                   codice::CancellazioneEsito});
}
// The seed requests of the programming flows.
bool codiceSeme(int16_t c) {
    return Tra(c, {codice::ProgrammazioneAccesso, codice::CaricatoreAccesso, codice::SalvataggioAccesso,
                   codice::GuidatoAccesso, codice::CancellazioneAccesso});
}

QByteArray resetRifiuto() { return QByteArray("\x11\x01", 2); }

// How a final refusal restores: its reason text, and whether it was 0x80
// (the programming rows then end without an ECU reset).
using Rifiuto = RifiutoRichiesta;

QString esadecimale(uint8_t v) { return QString::number(v, 16).toUpper(); }

QString testoCodificato(uint8_t risposta) {
    const QString h = esadecimale(risposta);
    return LeggoTestoLingua(QStringLiteral("ERRORI"), h) + QStringLiteral(" (cod. ") + h + QStringLiteral("H )");
}

void azzeroSequenzaScrittura() { AzzeroSequenzaScrittura(); }

// The page of the awaited code back in a usable state.
void ripristino(int16_t c, const Rifiuto& r, bool identificazioneCompleta) {
    // The page that owns the code restores itself.
    if (const VoceFinestra* v = PaginaDelCodice(c); v && v->Rifiuto) {
        v->Rifiuto(c, r);
        return;
    }
    if (c == -1) {
        // Nothing was awaited: the open page's own restore.
        if (const VoceFinestra* v = PaginaAperta(); v && v->RifiutoSenzaCodice) v->RifiutoSenzaCodice(r);
    } else if (!identificazioneCompleta) {
        // The extended identification of the link set-up refused: the link
        // set-up goes on with its fields blank.
        RicevoIdentificazioneEstesa(Risposta(QByteArray()));
    } else {
        AbilitoFinestraAttiva(true);
        if (const VoceFinestra* v = PaginaAperta(); v && v->RifiutoAltroCodice) v->RifiutoAltroCodice(c, r);
    }
}

// The common tail of a final refusal.
void abbandono(uint8_t servizio, const Rifiuto& r) {
    ControlliPrincipale& m = Principale();
    if (servizio == 0x10) {
        // The session start refused: the link counts as up at this rate.
        ImpostoPuntatore(forms::vbDefault);
        AbilitoFinestraAttiva(true);
        CodiceAtteso = -1;
        CollegamentoAttivo = true;
        PossoInviare = true;
        ProseguoCollegamento();
        return;
    }
    const bool identificazioneCompleta = IdentificazioneCompleta;
    QString segnalazione = m.Segnalazione.Caption();
    QString motivo = r.Motivo;
    if (const VoceFinestra* v = PaginaAperta(); v && v->RifiutoSenzaCodiceGenerico && CodiceAtteso == -1) {
        segnalazione = Testo(kSezioneSegnalazioni, "SEGNALAZIONE_51");
        motivo.clear();
    }
    if (identificazioneCompleta) {
        m.DurataNeg.SetEnabled(false);
        m.Segnalazione1.SetCaption(motivo);
        DisponoSegnalazione1();
        m.DurataNeg.SetEnabled(true);
    }
    m.Segnalazione.SetCaption(segnalazione);

    const int16_t ingresso = CodiceAtteso;
    // A write refused; an exit's write refused: its tick never comes, whatever
    // the page's row does, and the exit ends here.
    if (servizio == 0x3B) ScritturaNonConfermata = true;
    const bool uscita = CodiceDiUscita(ingresso);
    const bool ripristinoUscita = uscita && UscitaCorrente.InRipristino;
    if (SpuntaInAttesa >= 0 || UscitaInVolo) ScritturaUscitaNonRiuscita();
    if (ingresso == codice::RifiutoProgrammazione || ingresso == codice::GuidatoRifiuto) {
        // The reset that ends a refused step was refused itself: the flow is
        // over without a further reset.
        AbilitoFinestraAttiva(true);
        CodiceAtteso = -1;
    } else {
        ripristino(ingresso, r, identificazioneCompleta);
    }
    if (uscita) UscitaFallita(ripristinoUscita);

    const int16_t c = CodiceAtteso;
    if (c == codice::RifiutoProgrammazione || c == codice::GuidatoRifiuto || c == codice::Identificazione) {
        PossoInviare = false;
        // The identification itself refused: the reply time-out sets the link up again.
        if (c == codice::Identificazione && identificazioneCompleta) {
            m.TimeOutReq.SetInterval(2000);
            m.TimeOutReq.SetEnabled(true);
        }
    } else {
        PossoInviare = true;
        CodiceAtteso = -1;
    }
    // A sequence the row started (a restore) and queued keeps going.
    const int i = SequenzaScrittura.Indice;
    const bool avviata = i >= 0 && i < kVociSequenza && !RichiestaSingola.Messaggio.isEmpty() &&
                         RichiestaSingola.Messaggio == SequenzaScrittura.Messaggi[size_t(i)] &&
                         RichiestaSingola.Codice == SequenzaScrittura.Codici[size_t(i)];
    if (!avviata) SequenzaScrittura.Indice = -1;
    SequenzaLettura.Indice = -1;
}

// The security step of "Bloc Diag" refused: the sequence is over and the
// page that started it usable again.
void rifiutoBlocDiag() {
    Fermo();
    azzeroSequenzaScrittura();
    PossoInviare = true;
    for (const auto& [nome, voce] : FinestreRegistrate())
        if (voce->AccessoRifiutato) voce->AccessoRifiutato();
}

// The request sent again after the row's delay, under the code awaited.
void ripeto(char routine, int16_t timeOut, bool primoRitardoLungo, bool azzeroCodice) {
    ++ContatoreRipetizioni;
    PossoInviare = true;
    const int16_t ritardo = primoRitardoLungo && ContatoreRipetizioni == 1 ? 2500 : 1000;
    AccodoRipetizione(QByteArray("\x33", 1) + routine, CodiceAtteso, timeOut, ritardo);
    if (azzeroCodice) CodiceAtteso = -1;
}

}  // namespace

namespace risposte {

void AzzeroSequenzaScrittura() {
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
}

void ChiudoFileProgrammazione() {
    Servizio(Servizi().FlussoInterrotto);
    NumeroFileProgrammazione = -1;
}

void RiavvioDopoRifiuto(int16_t dopo) {
    CodiceAtteso = dopo;
    Invio(resetRifiuto());
}

}  // namespace risposte

void RicevoRispostaNegativa(const Risposta& risposta) {
    // A reply without its response code changes nothing: the time-out runs on.
    if (risposta.Lunghezza() < 3) return;
    Fermo();
    ImpostoPuntatore(forms::vbDefault);
    const uint8_t servizio = risposta.Byte(2);
    const uint8_t codiceRisposta = risposta.Byte(3);
    const int16_t c = CodiceAtteso;
    const bool blocDiag = servizio == 0x27 && (c == codice::LetturaCalibrazione || c == codice::BlocDiagChiave);

    Rifiuto r;
    switch (codiceRisposta) {
    case 0x10: case 0x11: case 0x12: case 0x13: case 0x23: case 0x31: case 0x33: case 0x35: case 0x36:
    case 0x37: case 0x40: case 0x41: case 0x42: case 0x43: case 0x71: case 0x72: case 0x74: case 0x75:
    case 0x76: case 0x77: case 0x79:
        r.Motivo = testoCodificato(codiceRisposta);
        break;
    case 0x80:
        r.Motivo = testoCodificato(codiceRisposta);
        r.ServizioNonSupportato = true;
        break;
    case 0x22:
        if (blocDiag) {
            rifiutoBlocDiag();
            r.Motivo = Principale().Segnalazione1.Caption();
            VisualizzoMessaggio(Testo(kSezioneSegnalazioni, "SEGNALAZIONE_95"), 48, Testo(kSezioneSegnalazioni, "TITOLO_1"), 0);
            abbandono(servizio, r);
            return;
        }
        if (servizio == 0x27 && codiceSeme(c) && RichiesteSemeRipetute < kRichiesteSemeMassime) {
            // The ECU reset, then the seed again after the new link.
            Invio(resetRifiuto(), 2000);
            return;
        }
        r.Motivo = testoCodificato(codiceRisposta);
        break;
    case 0x21:
        if (servizio == 0x33 && listaControllo(c) && ContatoreRipetizioni < 20) {
            ripeto('\x01', 2000, false, true);
            return;
        }
        r.Motivo = testoCodificato(codiceRisposta);
        break;
    case 0x78:
        if (servizio == 0x33 && listaControllo(c) && ContatoreRipetizioni < 10) {
            ripeto('\x01', 2000, true, false);
            return;
        }
        if (servizio == 0x33 && listaCancellazione(c) && ContatoreRipetizioni < 20) {
            ripeto('\x02', 4000, true, false);
            return;
        }
        r.Motivo = servizio == 0x33 ? testoCodificato(codiceRisposta) : Testo("ERRORI", "ERR.1");
        break;
    default:
        r.Motivo = Testo("ERRORI", "ERR.0");
        break;
    }
    if (blocDiag) rifiutoBlocDiag();
    abbandono(servizio, r);
}

void AbbandonoRichiesta(uint8_t servizio, const QString& motivo) {
    Fermo();
    ImpostoPuntatore(forms::vbDefault);
    abbandono(servizio, {motivo, false});
}

void RifiutoFinaleAccesso(int16_t codiceAccesso) {
    Fermo();
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = codiceAccesso;
    abbandono(0x27, {testoCodificato(0x22), false});
}

void ControlloRifiutato(int16_t codiceControllo) {
    Fermo();
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = codiceControllo;
    // The page that owns the code may restore itself without a final refusal.
    if (const VoceFinestra* v = PaginaDelCodice(codiceControllo);
        v && v->ControlloRifiutato && v->ControlloRifiutato(codiceControllo))
        return;
    abbandono(0x31, {});
}

}  // namespace cadrix
