/*
 * Stores calibration words as fixed-length text records and reads them back as numbers. A value
 * becomes Latin-1 text before RecordFile writes it, and on reading the first six characters pass
 * an integer check before conversion. The two free functions open and close the file for a single
 * record, so a run of records is better handled on one open FileImmagine.
 */
#include "calibration/ImmagineMappa.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Stato.h"

namespace cadrix {

namespace {

const QByteArray kFineRiga("\r\n");

}  // namespace

QString PercorsoImmagineMappa() { return CartellaApplicazione + QStringLiteral("/CDXMAPPA.TMP"); }
QString PercorsoImmagineDiagnosi() { return CartellaApplicazione + QStringLiteral("/CDXDIAGNOSI.TMP"); }

QByteArray RigaImmagineMappa(double valore) { return ConvertoNumeroInTestoRecord(valore).toLatin1() + kFineRiga; }

QByteArray RigaVuotaImmagine() { return QByteArrayLiteral("000000\r\n"); }

bool FileImmagine::Apro(const QString& percorso, bool soloLettura) {
    using M = system::RecordFile::Mode;
    return file_.Open(percorso, kLunghezzaRigaImmagine, soloLettura ? M::ReadOnly : M::Existing);
}

bool FileImmagine::AproSeEsiste(const QString& percorso, bool soloLettura) {
    return VerificoEsistenzaFile(percorso, kSoloFile) && Apro(percorso, soloLettura);
}

bool FileImmagine::Creo(const QString& percorso) {
    return file_.Open(percorso, kLunghezzaRigaImmagine, system::RecordFile::Mode::Create);
}

QString FileImmagine::Testo(int32_t n) { return QString::fromLatin1(file_.Get(n).left(6)); }

// A result of 0 is ambiguous: it may be a stored zero, a missing record or unreadable text. Testo
// tells them apart.
double FileImmagine::Valore(int32_t n) {
    const QString intero = ControlloTestoIntero(Testo(n));
    return intero.isEmpty() ? 0 : ConvertoTestoInNumero(intero);
}

bool FileImmagine::Scrivo(int32_t n, double valore) {
    // The old record is read first so that its bytes 7 and 8 survive. One shorter than 8 bytes, or
    // missing, is rebuilt with CR LF.
    QByteArray riga = file_.Get(n);
    const QByteArray testo = ConvertoNumeroInTestoRecord(valore).toLatin1();
    if (riga.size() < kLunghezzaRigaImmagine) riga = testo + kFineRiga;
    else riga.replace(0, 6, testo);
    return file_.Put(n, riga, RigaVuotaImmagine());
}

bool FileImmagine::ScrivoRiga(int32_t n, const QByteArray& riga) {
    return file_.Put(n, riga, RigaVuotaImmagine());
}

bool FileImmagine::ScrivoRighe(int32_t n, const QByteArray& righe) {
    return file_.PutRun(n, righe, RigaVuotaImmagine());
}

double LeggoValoreImmagine(const QString& percorso, int32_t n) {
    FileImmagine f;
    return f.Apro(percorso, true) ? f.Valore(n) : 0;
}

bool ScrivoValoreImmagine(const QString& percorso, int32_t n, double valore) {
    FileImmagine f;
    const bool scritto = f.Apro(percorso) && f.Scrivo(n, valore);
    // Chiudo stands first so that it runs even after a failed write.
    return f.Chiudo() && scritto;
}

}  // namespace cadrix
