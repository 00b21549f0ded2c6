/*
 * Steps the programming, loader, save, guided and erase runs forward, one reply at a time.
 * ScritturaCatena picks a handler by the identifier just written, RispostaCatena by the reply's
 * first byte, and the handler uses the expected code to tell which run and step it is in.
 * CodiceAtteso and BloccoCorrente carry a run from one reply to the next, so a step that moves on
 * sets them before it sends. Runs share handlers because their codes are spaced alike, which the
 * +1 and -36 steps rely on. Texts and progress reach a page through the callbacks it registered
 * for its codes.
 */
#include "pages/programming/CatenaDownload.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/File.h"
#include "base/Stato.h"
#include "calibration/LetturaMemoria.h"
#include "link/Attese.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/TabellaMenu.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Units.h"
#include "platform/system/Clock.h"
#include "pages/programming/CancECU.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/Stato.h"
#include "pages/programming/TaraturaA.h"
#include "replies/GestoriServizio.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>
#include <algorithm>

namespace cadrix {

namespace catena {

using namespace risposte;

using Esito = EsitoRiga;

const VoceFinestra* voce(int16_t codice) { return PaginaDelCodice(codice); }

bool tunnelOCancellazione(int16_t codice) {
    return (codice >= codice::GuidatoPrimo && codice <= codice::GuidatoUltimo) ||
           (codice >= codice::CancellazionePrimo && codice <= codice::CancellazioneUltimo);
}

// The fixed layout matters: tester cuts day, month and year out of this text by position.
QString oggi() { return clock::Now().date().toString(QStringLiteral("dd/MM/yyyy")); }

// da counts from 1 while mid counts from 0: on dd/MM/yyyy, numeroDa(d, 7, 4) takes mid(6, 4), the
// year.
double numeroDa(const QString& t, int da, int n) { return ConvertoTestoInNumero(t.mid(da - 1, n)); }

// The positive reply is 0x51 (0x11 + 0x40), which RispostaCatena hands to resetCentralina.
QByteArray reset() { return QByteArray("\x11\x01", 2); }

// The erase routine over inizio..fine. Once it reaches the calibration area
// the ECU no longer holds what any page wrote: every page's tick goes.
void invioCancellazione(int32_t inizio, int32_t fine) {
    // Two ranges overlap exactly when each begins no later than the other ends. The ticks go
    // before the request is sent, so they stay cleared even if the erase then fails.
    if (inizio <= kFineLetturaMemoria && fine >= kInizioLetturaMemoria) PagineModificate.fill(false);
    Invio(RichiestaCancellazione(inizio, fine), 10000);
}

// 0x98: the programming date follows, never earlier than the ECU's own.
Esito tester(int16_t codice) {
    // A foreign code leaves before Fermo, with nothing changed.
    if (!Tra(codice, {codice::ProgrammazioneTester, codice::CaricatoreTester, codice::SalvataggioTester,
                      codice::GuidatoTester, codice::CancellazioneTester}))
        return Esito::Ignorata;
    Fermo();
    Pausa();
    const QString adesso = oggi();
    // A reference, so the date chosen below stays in IdentificazioneCentralina: date[0] is the one
    // compared with today, date[1] the one sent.
    auto& date = IdentificazioneCentralina.DataProgrammazione;
    if (date[0].trimmed().isEmpty()) {
        date[0] = adesso;
        date[1] = adesso;
    } else {
        date[1] = ConfrontoDate(adesso, date[0]) ? adesso : date[0];
    }
    const QString& d = date[1];
    const int anno = int(numeroDa(d, 7, 4));
    const int mese = int(numeroDa(d, 4, 2)) & 0xFF;
    const int giorno = int(numeroDa(d, 1, 2)) & 0xFF;
    // Two identifying bytes, two for the year, then one each for month and day: December goes out
    // as 0x0C.
    const QByteArray s = QByteArray("\x3B\x99", 2) + Numero(anno, 2, true) + char(mese) + char(giorno);
    // In each of these runs the date code follows the tester code, so the acknowledgement of 0x99
    // lands in data.
    CodiceAtteso = int16_t(codice + 1);
    Invio(s);
    return Esito::Fatta;
}

// The first write of the second block sweep.
QByteArray inizioSecondoGiro() {
    // Entries 1 and 2 of BlocchiProgrammazione are the first and last block of the second sweep,
    // entries 3 and 4 the first and last address of the first sweep.
    BloccoCorrente = BlocchiProgrammazione[1];
    return ScritturaBlocco(BloccoCorrente, MascheraSecondoGiro(BloccoCorrente));
}

// 0x99: the second block sweep or the erase follows.
Esito data(int16_t codice) {
    if (!Tra(codice, {codice::ProgrammazioneData, codice::CaricatoreData, codice::SalvataggioData, codice::GuidatoData,
                      codice::CancellazioneData}))
        return Esito::Ignorata;
    Fermo();
    Pausa();
    const QString t66 = Testo(kSezioneSegnalazioni, "SEGNALAZIONE_66");
    const QString t23 = Testo(kSezioneSegnalazioni, "SEGNALAZIONE_23");
    // Left empty by the branches that skip the second sweep; the test at the end then sends the
    // erase at once.
    QByteArray prossima;
    int16_t nuovo = -1;
    switch (codice) {
    case codice::ProgrammazioneData:
        SegnalazioneCatena(codice, t66);
        nuovo = codice::ProgrammazioneSecondoGiro;
        prossima = inizioSecondoGiro();
        break;
    case codice::CaricatoreData:
        SegnalazioneCatena(codice, t23);
        nuovo = codice::CaricatoreCancellazione;
        break;
    case codice::SalvataggioData:
        // SalvataggioCancellaErrori decides whether the save run makes the second sweep or goes
        // straight to the erase.
        if (SalvataggioCancellaErrori()) {
            Messaggio1Pagina(codice, t66);
            MessaggioPagina(codice, QString());
            nuovo = codice::SalvataggioSecondoGiro;
            prossima = inizioSecondoGiro();
        } else {
            Messaggio1Pagina(codice, t23);
            nuovo = codice::SalvataggioCancellazione;
        }
        break;
    default:  // 803, 1503
        SegnalazioneCatena(codice, t66);
        nuovo = codice == codice::GuidatoData ? codice::GuidatoSecondoGiro : codice::CancellazioneSecondoGiro;
        prossima = inizioSecondoGiro();
        break;
    }
    // Set before sending, so that the reply is matched to the new step.
    CodiceAtteso = nuovo;
    if (prossima.isEmpty())
        invioCancellazione(IndirizzoInizioProgrammazione, IndirizzoFineProgrammazione);
    else
        Invio(prossima, 10000);
    return Esito::Fatta;
}

// A first-sweep write at BloccoCorrente: n = min(8, last - block + 1) bytes 0xFF.
Esito primoGiro() {
    // With last - block = 4 there are 5 bytes left and a short write closes the sweep; with 8 or
    // more left the write is a full 8. The 8.0 matches the double on the other side, as std::min
    // needs two arguments of one type.
    const double n = std::min(8.0, BlocchiProgrammazione[4] - BloccoCorrente + 1);
    if (n < 0) return Esito::Errore;
    Invio(ScritturaBlocco(BloccoCorrente, QByteArray(int(n), char(0xFF))));
    return Esito::Fatta;
}

// 0xB7: the seed of the save run, the block sweeps, then the erase.
Esito bloccoB7(int16_t codice) {
    // Several writes are acknowledged with the same 0xB7, so the expected code alone tells which
    // one ended and what to send next.
    switch (codice) {
    // No first sweep in this branch: the seed is requested directly and CodiceAtteso is left as it
    // is.
    case codice::SalvataggioAccesso:
        Fermo();
        Pausa();
        RichiesteSemeRipetute = 0;
        Invio(QByteArray("\x27\x01", 2), 10000);
        return Esito::Fatta;
    // Reached after comando has sent its 0xB7 write under this same code; the first block comes
    // next.
    case codice::GuidatoComando:
        Fermo();
        Pausa();
        CodiceAtteso = codice::GuidatoPrimoBlocco;
        Invio(ScritturaBlocco(BlocchiProgrammazione[0], MascheraPrimoBlocco()));
        return Esito::Fatta;
    case codice::ProgrammazionePrimoBlocco:
    case codice::GuidatoPrimoBlocco:
    case codice::CancellazionePrimoBlocco: {
        // Checked before Fermo and before CodiceAtteso moves, so a reversed range ends in Errore
        // with the run's state untouched.
        if (BlocchiProgrammazione[4] - BlocchiProgrammazione[3] + 1 < 0) return Esito::Errore;
        Fermo();
        Pausa();
        CodiceAtteso = int16_t(codice + 1);
        BloccoCorrente = BlocchiProgrammazione[3];
        return primoGiro();
    }
    case codice::ProgrammazionePrimoGiro:
    case codice::GuidatoPrimoGiro:
    case codice::CancellazionePrimoGiro:
        Fermo();
        Pausa();
        // The acknowledged write is behind, so move to the next 8 bytes. From 0x100 to 0x113 the
        // writes start at 0x100, 0x108 and 0x110 (4 bytes); 0x118 is past the end and closes the
        // sweep.
        BloccoCorrente += 8;
        if (BloccoCorrente > BlocchiProgrammazione[4]) {
            // The seed's reply is awaited under the sweep's code less 36. The three runs share
            // this line, so their codes must keep that distance.
            CodiceAtteso = int16_t(codice - 36);
            RichiesteSemeRipetute = 0;
            Invio(QByteArray("\x27\x01", 2), 10000);
            return Esito::Fatta;
        }
        return primoGiro();
    case codice::ProgrammazioneSecondoGiro:
    case codice::SalvataggioSecondoGiro:
    case codice::GuidatoSecondoGiro:
    case codice::CancellazioneSecondoGiro: {
        Fermo();
        AttendoSecondi(0.02);
        // CodiceAtteso does not change during the sweep, so each acknowledgement returns here.
        // inizioSecondoGiro wrote the first block; with entries 1 and 2 at 0x00 and 0x10 this step
        // writes 0x08 and 0x10, and 0x18 ends the sweep.
        BloccoCorrente += 8;
        if (BloccoCorrente <= BlocchiProgrammazione[2]) {
            Invio(ScritturaBlocco(BloccoCorrente, MascheraSecondoGiro(BloccoCorrente)));
            return Esito::Fatta;
        }
        const QString t23 = Testo(kSezioneSegnalazioni, "SEGNALAZIONE_23");
        // The programming, save and guided runs erase the range held in the shared addresses; the
        // erase run replaces both values below.
        int32_t inizio = IndirizzoInizioProgrammazione, fine = IndirizzoFineProgrammazione;
        switch (codice) {
        case codice::ProgrammazioneSecondoGiro:
            SegnalazioneCatena(codice, t23);
            CodiceAtteso = codice::ProgrammazioneCancellazione;
            break;
        case codice::SalvataggioSecondoGiro:
            SegnalazioneCatena(codice, t23);
            CodiceAtteso = codice::SalvataggioCancellazione;
            break;
        case codice::GuidatoSecondoGiro:
            SegnalazioneCatena(codice, t23);
            CodiceAtteso = codice::GuidatoCancellazione;
            break;
        default:  // 1504: the whole region, whatever the addresses hold
            SegnalazioneCatena(codice, Testo(kSezioneSegnalazioni, "SEGNALAZIONE_69"));
            CodiceAtteso = codice::CancellazioneRoutine;
            inizio = 0x0E0000;
            fine = 0x0FBFF0;
            break;
        }
        invioCancellazione(inizio, fine);
        return Esito::Fatta;
    }
    default:
        return Esito::Ignorata;
    }
}

// 0xCE: the mode command of the save run's reset and of the guided download.
Esito comando(int16_t codice) {
    switch (codice) {
    // The code stays at SalvataggioReset, so the 0x51 that answers finds its branch in
    // resetCentralina.
    case codice::SalvataggioReset:
        Fermo();
        Pausa();
        Invio(reset());
        return Esito::Fatta;
    case codice::GuidatoComando:
        Fermo();
        Pausa();
        // This write is acknowledged as 0xB7 with the code still GuidatoComando, so the run goes
        // on in bloccoB7 and not here.
        Invio(QByteArray("\x3B\xB7", 2) + Numero(BlocchiProgrammazione[5], 2) + QByteArray("\x02\x00\x00", 3), 10000);
        return Esito::Fatta;
    default:
        return Esito::Ignorata;
    }
}

// The check of the downloaded region passed.
void controlloRiuscito(int16_t codice) {
    Fermo();
    switch (codice) {
    // Ends the run on the spot: CodiceAtteso is not moved on and no request follows.
    case codice::CaricatoreEsitoControllo:  // end of the loader update: no ECU reset
        AttendoSecondi(5);
        BarraPagina(codice, 100, false);
        Messaggio1Pagina(codice, QString());
        FinePasso(kFinestraTaraturaA);
        PagineModificate.fill(false);
        MessaggioPagina(codice, Testo(kSezioneSegnalazioni, "SEGNALAZIONE_70"));
        Messaggio1Pagina(codice, Testo(kSezioneSegnalazioni, "SEGNALAZIONE_70"));
        FineAggiornamentoCaricatore();
        break;
    case codice::SalvataggioEsitoControllo: {
        BarraPagina(codice, 100, false);
        PagineModificate.fill(false);
        const QString diagnosi = CartellaApplicazione + QStringLiteral("/CDXDIAGNOSI.TMP");
        if (VerificoEsistenzaFile(diagnosi)) QFile::remove(diagnosi);
        Messaggio1Pagina(codice, Testo(kSezioneSegnalazioni, "SEGNALAZIONE_76"));
        // Moved on before the reset goes out, because resetCentralina recognises the 0x51 by this
        // code.
        CodiceAtteso = codice::SalvataggioReset;
        Invio(reset());
        break;
    }
    case codice::GuidatoEsitoControllo:
    case codice::GuidatoEsitoControlloSecondo:
        MessaggioPagina(codice, Testo("InizioTunnel", "SEGNALAZIONE.14"));
        Messaggio1Pagina(codice, QString());
        BarraPagina(codice, 100, false);
        CodiceAtteso = codice::GuidatoReset;
        Invio(reset());
        break;
    default:  // 122, 152
        BarraPagina(codice, 100, false);
        // Called with false for the time of the reset; resetCentralina calls Abilito again for
        // this page once the ECU has answered.
        Abilito(kFinestraTaraturaA, false);
        PagineModificate.fill(false);
        Messaggio1Pagina(codice, Testo(kSezioneSegnalazioni, "SEGNALAZIONE_76"));
        CodiceAtteso = codice::ProgrammazioneReset;
        Invio(reset());
        break;
    }
}

// 0x73 under the chain's codes: the passed check (0x01), the erase's result (0x02).
Esito risultatoRoutine(uint8_t routine, int16_t codice) {
    // One reply type serves two routines, so the routine number and the expected code must both
    // fit; a 0x01 result under an erase code is ignored.
    if (routine == 0x01 && Tra(codice, {codice::ProgrammazioneEsitoControllo, codice::ProgrammazioneEsitoControlloSecondo,
                     codice::CaricatoreEsitoControllo, codice::SalvataggioEsitoControllo,
                     codice::GuidatoEsitoControllo, codice::GuidatoEsitoControlloSecondo})) {
        controlloRiuscito(codice);
        return Esito::Fatta;
    }
    if (routine != 0x02 || codice != codice::CancellazioneEsito) return Esito::Ignorata;
    Fermo();
    Pausa();
    // Set ahead of Invio, so the new interval is in place when the reset request leaves.
    Principale().TimeOutReq.SetInterval(2000);
    MessaggioPagina(codice, Testo(kSezioneSegnalazioni, "SEGNALAZIONE_76"));
    CodiceAtteso = codice::CancellazioneReset;
    Invio(reset());
    return Esito::Fatta;
}

// 0x51 under the reset of the programming run and of the save run.
Esito resetCentralina(int16_t codice) {
    switch (codice) {
    case codice::ProgrammazioneReset:
        Fermo();
        // Leaves the ECU time to restart before Ricollego opens the link again.
        AttendoSecondi(2);
        ImpostoPuntatore(forms::vbDefault);
        BarraPagina(codice, 100, false);
        PagineModificate.fill(false);
        Abilito(kFinestraTaraturaA);
        FuocoEsciTaraturaA();
        // Set before Ricollego: the step that resumes a run on the new link picks its branch by
        // CodiceAtteso, as prosecuzioneCancellazione does for the erase.
        CodiceAtteso = codice::ProgrammazioneFine;
        Ricollego();
        return Esito::Fatta;
    case codice::SalvataggioReset: {
        // When the chosen menu entry is the closing one the program ends here, with no wait and no
        // new link.
        if (PostoDaTesto(MenuSalvataggio()) == kPostoFine) {
            Servizio(Servizi().FineProgramma);
            return Esito::Fatta;
        }
        Fermo();
        AbilitoEsciSalvataggio();
        AttendoSecondi(3);
        CodiceAtteso = codice::SalvataggioFine;
        Ricollego();
        return Esito::Fatta;
    }
    default:
        // GuidatoReset and CancellazioneReset end up here as well: their 0x51 is not dealt with by
        // this function, and Ignorata tells the caller so.
        return Esito::Ignorata;
    }
}

}  // namespace catena

using catena::Esito;

void SegnalazioneCatena(int16_t codice, const QString& testo) {
    // Guided and erase codes write to the page's Messaggio, the other runs to Messaggio1.
    if (catena::tunnelOCancellazione(codice))
        MessaggioPagina(codice, testo);
    else
        Messaggio1Pagina(codice, testo);
}

void MessaggioPagina(int16_t codice, const QString& testo) {
    // A code with no page, or a page that registered no such callback, makes the call do nothing;
    // the steps can therefore report without knowing which page is behind them. The three
    // functions below follow the same rule.
    if (const VoceFinestra* v = catena::voce(codice); v && v->Messaggio) v->Messaggio(testo);
}
void Messaggio1Pagina(int16_t codice, const QString& testo) {
    if (const VoceFinestra* v = catena::voce(codice); v && v->Messaggio1) v->Messaggio1(testo);
}
void BarraPagina(int16_t codice, int16_t massimo, bool mostra) {
    if (const VoceFinestra* v = catena::voce(codice); v && v->Barra) v->Barra(massimo, mostra);
}
void ValoreBarraPagina(int16_t codice, int16_t valore) {
    if (const VoceFinestra* v = catena::voce(codice); v && v->ValoreBarra) v->ValoreBarra(valore);
}

EsitoRiga ScritturaCatena(uint8_t lid, int16_t codice) {
    // Each handler checks the code again, so a known identifier under a foreign code also comes
    // back as Ignorata.
    switch (lid) {
    case 0x98: return catena::tester(codice);
    case 0x99: return catena::data(codice);
    case 0xB7: return catena::bloccoB7(codice);
    case 0xCE: return catena::comando(codice);
    default: return Esito::Ignorata;
    }
}

EsitoRiga RispostaCatena(const Risposta& risposta, int16_t codice) {
    // Byte 1 is the service of the reply; for 0x73 byte 2 carries the routine number.
    switch (risposta.Byte(1)) {
    case 0x73: return catena::risultatoRoutine(risposta.Byte(2), codice);
    case 0x51: return catena::resetCentralina(codice);
    default: return Esito::Ignorata;
    }
}

}  // namespace cadrix
