/*
 * Copies a range of ECU memory to disk as a chain in which each usable reply triggers the next
 * request. PreparoLetturaMemoria must run before the first request, since the range, the current
 * address and the failure cause live in globals that the other functions share.
 * DecodificoLetturaMemoria then stores a block, advances the address and sends again, until the
 * last block puts the finished file in place. Failures are routed to the page owning the expected
 * code, and TestoLetturaInterrotta turns the shared state into its message.
 */
#include "calibration/LetturaMemoria.h"

#include "base/Avvisi.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Form.h"
#include "platform/forms/Units.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace cadrix {

namespace {

// In words: a full block spans 100 addresses, hence the 2 * kParoleBlocco steps below.
constexpr int16_t kParoleBlocco = 50;

void cancello(const QString& percorso) {
    const QString p = system::ResolvePath(percorso);
    if (QFile::exists(p)) QFile::remove(p);
}

// Records 481 to 492 (0xE03C0 to 0xE03D6) hold unsigned words: 0xFFFF is kept as 65535 there and
// becomes -1 elsewhere.
bool senzaSegno(int32_t record) { return record >= 481 && record <= 492; }

// The read is complete, the image over CDXMAPPA.TMP: the flow of the page
// that owns the code ends.
void finisco() {
    if (const VoceFinestra* v = PaginaDelCodice(CodiceAtteso); v && v->FineLettura) v->FineLettura(CodiceAtteso);
}

// The image cannot be stored: no part file stays, the read ends here with a
// message and no page opens on it.
bool nonMemorizzata(FileImmagine& parte, const QString& perche) {
    // Closed before the removal, because Windows does not delete a file that is still open.
    parte.Chiudo();
    cancello(PercorsoParteImmagine());
    FermoLettura();
    ImpostoPuntatore(forms::vbDefault);
    const int16_t codice = CodiceAtteso;
    PossoInviare = true;
    // The pages' time-out rows end their reads and name this cause.
    CausaLetturaMemoria = perche;
    LetturaMemoriaFallita(codice);
    // Dropped only now, because LetturaMemoriaFallita needs the code to find the page and puts
    // CodiceAtteso back when it returns. With -1 a late reply is ignored by
    // DecodificoLetturaMemoria.
    CodiceAtteso = -1;
    MostroAvviso(Avviso::ImmagineNonMemorizzata, system::ResolvePath(PercorsoParteImmagine()), perche);
    return true;
}

// The progress bar of the page that owns the code.
void avanzamento(int16_t valore) {
    if (const VoceFinestra* v = PaginaDelCodice(CodiceAtteso); v && v->ValoreBarra) v->ValoreBarra(valore);
}

}  // namespace

// CodiceAtteso holds `codice` just while the page's handler runs and is then restored, overwriting
// anything the handler left there. TimeOutCodici takes precedence and TimeOut is the fallback;
// without an owning page nothing happens.
void LetturaMemoriaFallita(int16_t codice) {
    const VoceFinestra* v = PaginaDelCodice(codice);
    if (!v) return;
    const int16_t prima = CodiceAtteso;
    CodiceAtteso = codice;
    ContestoTimeOut contesto;
    if (v->TimeOutCodici) v->TimeOutCodici(contesto);
    else if (v->TimeOut) v->TimeOut(contesto);
    CodiceAtteso = prima;
}

QString PercorsoParteImmagine() { return system::PartPath(PercorsoImmagineMappa()); }

QString TestoLetturaInterrotta(const QString& rifiuto) {
    cancello(PercorsoParteImmagine());
    QString causa = CausaLetturaMemoria;
    // Causes rank from most to least specific: the refusal, a cause already recorded, a wrong
    // checksum, then silence.
    if (!rifiuto.trimmed().isEmpty()) causa = TestoAvvisi("CAUSA_RIFIUTO", "the ECU refused it: %1").arg(rifiuto.trimmed());
    else if (causa.isEmpty() && ChecksumErratoVisto)
        causa = TestoAvvisi("CAUSA_CHECKSUM", "its reply came with a wrong checksum");
    else if (causa.isEmpty())
        causa = TestoAvvisi("CAUSA_SILENZIO", "the ECU did not answer in time (the link may have dropped)");
    // The cause is used up by this message, so a second call for the same failure would report
    // silence.
    CausaLetturaMemoria.clear();
    ChecksumErratoVisto = false;
    const int32_t parole = (IndirizzoFineProgrammazione - IndirizzoInizioProgrammazione + 1) / 2;
    const int32_t blocchi = parole / kParoleBlocco + (parole % kParoleBlocco != 0 ? 1 : 0);
    // The address moves on only after a block is stored, so it still points at the block that
    // failed: 0xE0064 gives 100 / 100 + 1 = block 2.
    const int32_t blocco = (IndirizzoLetturaMemoria - IndirizzoInizioProgrammazione) / (2 * kParoleBlocco) + 1;
    return TestoAvvisi("LETTURA_INTERROTTA",
                       "The calibration was not read from the ECU (block %1 of %2: %3). No page opens on it: "
                       "read it again.")
        .arg(blocco)
        .arg(blocchi)
        .arg(causa);
}

int16_t PreparoLetturaMemoria() {
    CausaLetturaMemoria.clear();
    ChecksumErratoVisto = false;
    cancello(PercorsoImmagineMappa());
    cancello(PercorsoImmagineDiagnosi());
    cancello(PercorsoParteImmagine());
    IndirizzoInizioProgrammazione = kInizioLetturaMemoria;
    IndirizzoFineProgrammazione = kFineLetturaMemoria;
    IndirizzoLetturaMemoria = kInizioLetturaMemoria;
    const int32_t parole = (IndirizzoFineProgrammazione - IndirizzoInizioProgrammazione + 1) / 2;
    return static_cast<int16_t>(parole / kParoleBlocco + (parole % kParoleBlocco != 0 ? 1 : 0));
}

int16_t ParoleLetturaMemoria(int32_t indirizzo) {
    // The end address is inclusive, so the last full block fails this test and takes the line
    // below: at 0xE1EDC, 100 addresses remain and half of that is again 50 words.
    if (IndirizzoFineProgrammazione >= indirizzo + 2 * kParoleBlocco) return kParoleBlocco;
    return basic::CInt((IndirizzoFineProgrammazione - indirizzo + 1) * 0.5);
}

QByteArray RichiestaLetturaMemoria(int32_t indirizzo) {
    return QByteArray("\x21\xF0", 2) + ConvertoNumeroInByte(indirizzo, 3, 0) +
           char(static_cast<uint8_t>(ParoleLetturaMemoria(indirizzo)));
}

bool DecodificoLetturaMemoria(const Risposta& risposta) {
    if (CodiceAtteso != codice::LetturaMemoria && CodiceAtteso != codice::LetturaMemoriaGuidata &&
        CodiceAtteso != codice::LetturaMemoriaCopia)
        return true;
    forms::Timer& timeOut = Principale().TimeOutReq;
    timeOut.SetEnabled(false);

    // Exactly the words asked, or nothing of the reply is kept.
    const int16_t parole = ParoleLetturaMemoria(IndirizzoLetturaMemoria);
    if (risposta.Lunghezza() != 2 + 2 * parole) {
        CausaLetturaMemoria = TestoAvvisi("CAUSA_LUNGHEZZA", "its reply held %1 bytes, %2 expected")
                                  .arg(risposta.Lunghezza())
                                  .arg(2 + 2 * parole);
        return false;
    }
    ChecksumErratoVisto = false;

    // Word k of the reply is the record of its address, whatever came before.
    FileImmagine parte;
    // Only the first block creates the part file. If it vanishes midway, the open fails and the
    // read ends instead of carrying on with a gap.
    const bool primo = IndirizzoLetturaMemoria == IndirizzoInizioProgrammazione;
    if (!(primo ? parte.Creo(PercorsoParteImmagine()) : parte.Apro(PercorsoParteImmagine())))
        return nonMemorizzata(parte, parte.Errore());
    // Counts records before this block: 0xE0064 gives 50, so its first word is record 51. A block
    // received twice overwrites its own records.
    const int32_t base = (IndirizzoLetturaMemoria - kIndirizzoRecord1) / 2;
    if (base < 0) return false;
    QByteArray righe;
    righe.reserve(parole * kLunghezzaRigaImmagine);
    for (int k = 0; k < parole; ++k) {
        const int pos = 3 + 2 * k;
        // Low byte first: 0x34 0x12 gives 52 + 256 * 18 = 4660.
        double valore = risposta.Byte(pos) + 256.0 * risposta.Byte(pos + 1);
        const int32_t record = base + k + 1;
        if (!senzaSegno(record)) valore = ConvertoInteroConSegno(valore);
        righe += RigaImmagineMappa(valore);
    }
    if (parole > 0 && !parte.ScrivoRighe(base + 1, righe)) return nonMemorizzata(parte, parte.Errore());

    // With the full range, the block at 0xE1E78 still has a successor, while 0xE1EDC + 100 passes
    // the end and falls through to the completion steps.
    if (IndirizzoLetturaMemoria + 2 * kParoleBlocco < IndirizzoFineProgrammazione) {
        // Synced once, with the last block, before it goes over the image.
        if (!parte.ChiudoSenzaSync()) return nonMemorizzata(parte, parte.Errore());
        IndirizzoLetturaMemoria += 2 * kParoleBlocco;
        avanzamento(static_cast<int16_t>((IndirizzoLetturaMemoria - IndirizzoInizioProgrammazione) /
                                         (2 * kParoleBlocco)));
        // This code hands over to the first entry of SequenzaScrittura, with its time-out, before
        // the next request goes out. The guided and copy codes stay the same for the whole chain.
        if (CodiceAtteso == codice::LetturaMemoria) {
            CodiceAtteso = SequenzaScrittura.Codici[0];
            timeOut.SetInterval(SequenzaScrittura.TimeOut[0]);
        }
        AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
        InvioDiretto(RichiestaLetturaMemoria(IndirizzoLetturaMemoria));
        return true;
    }

    // Only a whole image, synced, goes over CDXMAPPA.TMP.
    if (!parte.Scrivo(2, 0)) return nonMemorizzata(parte, parte.Errore());
    const int32_t attesi = (IndirizzoFineProgrammazione - IndirizzoInizioProgrammazione + 1) / 2;
    if (parte.NumeroRecord() != attesi)
        return nonMemorizzata(parte, QStringLiteral("%1 / %2").arg(parte.NumeroRecord()).arg(attesi));
    // The sync has to precede the rename, or a power cut could leave the image's name on
    // incomplete data.
    if (!parte.Chiudo()) return nonMemorizzata(parte, parte.Errore());
    // Cleared so that an older error is not reported as the cause of this rename; if it is still 0
    // after a failure, EIO stands in.
    errno = 0;
    if (!system::ReplaceByRename(PercorsoParteImmagine(), PercorsoImmagineMappa())) {
        const int e = QFileInfo(system::ResolvePath(PercorsoImmagineMappa())).isDir() ? EISDIR : errno;
        return nonMemorizzata(parte, QString::fromLocal8Bit(std::strerror(e ? e : EIO)));
    }
    // Called after the rename, so the page's closing flow finds the new image in place.
    finisco();
    return true;
}

}  // namespace cadrix
