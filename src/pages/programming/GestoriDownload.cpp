/*
 * Drives the download from the ECU's replies: an accepted request opens a file and sends its first
 * line, and each accepted line brings the next. At the end of the first file the chain either
 * requests a download for the second file or ends the transfer, and the reply to that end starts
 * the check. CodiceAtteso carries the step between the handlers, which ignore replies under codes
 * that are not theirs. The open file and the byte count are shared too, so the handlers rely on
 * the replies arriving in this order.
 */
#include "pages/programming/GestoriDownload.h"

#include "pages/archive/ElenchiFile.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/forms/Timer.h"
#include "platform/system/Paths.h"
#include "pages/programming/CatenaDownload.h"
#include "pages/programming/SRecord.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"

#include <QFileInfo>

namespace cadrix {
namespace {

FileInvio& file() { return FileInCorso; }

// The next line of the file being sent, counted with its line end.
QString leggo() {
    FileInvio& f = file();
    // Has no bounds check of its own: callers test fine() first.
    const QString r = f.righe[f.prossima++];
    // The lines are held without CR LF, so 2 is added to match the size on disk: a 172-character
    // record counts as 174 bytes.
    ByteInviatiProgrammazione += int32_t(r.size() + 2);
    return r;
}

bool apro(const QString& percorso) {
    // Closing first means a failed read leaves no file open and the file number at -1. The byte
    // count is not reset, so progress carries on from the first file into the second.
    ChiudoFileProgrammazione();
    FileInvio& f = file();
    if (!LeggoRigheFile(percorso, f.righe)) return false;
    f.prossima = 0;
    f.aperto = true;
    NumeroFileProgrammazione = 1;
    return true;
}

bool tunnel(int16_t codice) { return codice >= codice::GuidatoPrimo && codice <= codice::GuidatoUltimo; }

// The page's message line (TaraturaA and SalvaCDX Segnalazione1, InizioTunnel Segnalazione).
void messaggio(int16_t codice, const QString& testo) { SegnalazioneCatena(codice, testo); }

// The page's bar (InizioTunnel's holds 100 steps when shown).
void barra(int16_t codice, bool mostra) { BarraPagina(codice, 100, mostra); }

void avanzamento(int16_t codice) {
    ValoreBarraPagina(codice, CalcoloPercentuale(ByteInviatiProgrammazione, TotaleByteProgrammazione));
}

// The text of the first file's download by page and run.
QString testoDownload(int16_t codice) {
    if (codice >= codice::SalvataggioPrimo && codice <= codice::SalvataggioUltimo)
        return TestoSegnalazione("SEGNALAZIONE_5", true);
    return TestoSegnalazione(SoftwareInProgrammazione ? "SEGNALAZIONE_78" : "SEGNALAZIONE_5", true);
}

// An empty file ends the run on its page.
void fileVuoto(int16_t codice) {
    barra(codice, false);
    messaggio(codice, TestoSegnalazione("SEGNALAZIONE_20"));
    if (tunnel(codice)) Messaggio1Pagina(codice, QString());
    AbilitoFinestraAttiva(true);
    PossoInviare = true;
    // With -1, outside the chain's code ranges, a late reply finds no step to continue.
    CodiceAtteso = -1;
}

// Takes the code the handler was entered with, because CodiceAtteso may already have moved on to
// the next step.
void errore(int16_t codiceIngresso) {
    ChiudoFileProgrammazione();
    FallimentoRisposta(codiceIngresso);
}

void attesa() {
    // The awaited reply is here, so its timeout must not run on through the pause before the next
    // message.
    Principale().TimeOutReq.SetEnabled(false);
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
}

// TransferData of a line; false when it does not fit one frame.
bool invioRiga(const QString& riga, bool hex) {
    // The first file is S-record text and the second plain hex lines, so each needs its own
    // conversion.
    const QByteArray servizio = QByteArray(1, '\x36') + (hex ? ConvertoRigaHex(riga) : ConvertoRigaSRecord(riga));
    // A size below 2 means that the conversion gave no data after the service byte.
    if (servizio.size() > kMassimoServizio || servizio.size() < 2) return false;
    InvioDiretto(servizio);
    return true;
}

QByteArray indirizzo(int32_t a) { return ConvertoNumeroInByte(a, 3, -1); }

bool vuoto(const QString& percorso) {
    // A blank name counts as empty, but a missing file does not: it goes on to apro, whose failure
    // ends the run as an error instead of with the empty-file message.
    if (percorso.isEmpty()) return true;
    const QFileInfo fi(system::ResolvePath(percorso));
    return fi.isFile() && fi.size() == 0;
}

}  // namespace

QString TestoSegnalazione(const char* chiave, bool estensione) {
    const QString t = LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QLatin1String(chiave));
    return estensione ? SostituiscoEstensione(t, QStringLiteral("Fxx"), EstensioneFileMappa) : t;
}

void ChiudoFileProgrammazione() {
    file() = {};
    NumeroFileProgrammazione = -1;
}

void RicevoRichiestaDownload(const Risposta& risposta) {
    // Another value leaves CodiceAtteso and the timeout as they are.
    if (risposta.Byte(2) != 0xFF) return;
    using namespace codice;
    const int16_t codice = CodiceAtteso;
    const bool primo = risposte::Tra(codice, {ProgrammazioneDownload, SalvataggioDownload, GuidatoDownload});
    if (!primo && !risposte::Tra(codice, {ProgrammazioneSecondoFile, CaricatoreDownload, GuidatoSecondoFile})) return;
    // A download follows the erase: the image no longer holds the ECU's memory.
    ImmagineLetta = false;
    attesa();
    if (primo) {
        if (vuoto(FileDaProgrammare)) return fileVuoto(codice);
        // Also catches a file that has bytes but yields no lines.
        if (!apro(FileDaProgrammare) || file().fine()) return errore(codice);
        const QString riga = leggo();
        messaggio(codice, testoDownload(codice));
        avanzamento(codice);
        barra(codice, true);
        // The code moves on by 10, from request to transfer, before the line is sent, so that its
        // reply is taken by RicevoTrasferimentoDati.
        CodiceAtteso = int16_t(codice + 10);
        if (!invioRiga(riga, false)) return errore(codice);
        return;
    }
    if (SecondoFileDaProgrammare.isEmpty() || !apro(SecondoFileDaProgrammare)) return errore(codice);
    if (!file().fine()) leggo();  // the identification line is counted, never sent
    // A second file with nothing after its identification line is treated as empty.
    if (file().fine()) {
        ChiudoFileProgrammazione();
        return fileVuoto(codice);
    }
    const QString riga = leggo();
    messaggio(codice, codice == CaricatoreDownload ? TestoSegnalazione("SEGNALAZIONE_75") : testoDownload(codice));
    avanzamento(codice);
    barra(codice, true);
    CodiceAtteso = int16_t(codice + 10);
    if (!invioRiga(riga, true)) return errore(codice);
}

void RicevoTrasferimentoDati(const Risposta&) {
    using namespace codice;
    const int16_t codice = CodiceAtteso;
    if (!risposte::Tra(codice, {ProgrammazioneTrasferimento, ProgrammazioneTrasferimentoSecondo, CaricatoreTrasferimento,
                      SalvataggioTrasferimento, GuidatoTrasferimento, GuidatoTrasferimentoSecondo}))
        return;
    // A transfer reply with no open file cannot be continued, so the run fails instead of reading
    // past the lines.
    if (!file().aperto) return errore(codice);
    attesa();
    // This reply answers the last line sent, so reaching the end here means that the ECU has
    // accepted the whole file.
    if (file().fine()) {
        ChiudoFileProgrammazione();
        // Only the first-file transfers of the programming and guided runs go on to a second file;
        // a save ends here even if a second name is set.
        if (!SecondoFileDaProgrammare.isEmpty() && risposte::Tra(codice, {ProgrammazioneTrasferimento, GuidatoTrasferimento})) {
            // 20 further on lies the second file's request, whose reply goes back to
            // RicevoRichiestaDownload. The bar stays visible between the two files.
            CodiceAtteso = int16_t(codice + 20);
            InvioDiretto(QByteArray(1, '\x34') + indirizzo(IndirizzoInizioProgrammazione) + '\x05' +
                             indirizzo(IndirizzoFineProgrammazione),
                         5000);
            return;
        }
        barra(codice, false);
        // The next code awaits the reply to transfer exit (0x37), which RicevoFineTrasferimento
        // takes.
        CodiceAtteso = int16_t(codice + 1);
        InvioDiretto(QByteArray(1, '\x37'));
        return;
    }
    const QString riga = leggo();
    avanzamento(codice);
    const bool secondo =
        risposte::Tra(codice, {ProgrammazioneTrasferimentoSecondo, CaricatoreTrasferimento, GuidatoTrasferimentoSecondo});
    // CodiceAtteso stays the same between lines, so the next reply returns to this handler until
    // the file ends.
    if (!invioRiga(riga, secondo)) return errore(codice);
}

void RicevoFineTrasferimento(const Risposta&) {
    using namespace codice;
    const int16_t codice = CodiceAtteso;
    if (!risposte::Tra(codice, {ProgrammazioneControllo, ProgrammazioneControlloSecondo, CaricatoreControllo,
                      SalvataggioControllo, GuidatoControllo, GuidatoControlloSecondo}))
        return;
    attesa();
    messaggio(codice, TestoSegnalazione("SEGNALAZIONE_21"));
    // Starts the check routine over the same start and end addresses as the download. CodiceAtteso
    // is not advanced, so the routine's reply arrives under the code of this step. The two closing
    // zero bytes are built by count because a plain string literal would stop at the first zero.
    InvioDiretto(QByteArray("\x31\x01", 2) + indirizzo(IndirizzoInizioProgrammazione) +
                 indirizzo(IndirizzoFineProgrammazione) + QByteArray(2, '\0'));
}

}  // namespace cadrix
