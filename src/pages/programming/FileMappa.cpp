/*
 * Turns the working image, one decimal word per line, into S-record text and puts it in place of
 * the calibration file. ScrivoFileMappa checks the image's shape, has ScrivoRecordS2 write the
 * data records to the .AP1 file, reads them back and counts them, then wraps them in header and
 * end record in the .APP file. The target is touched by the last rename alone, so each earlier
 * failure leaves it as it was. Both staging names are cleared on the way out, whatever the result.
 */
#include "pages/programming/FileMappa.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "platform/basic/Basic.h"
#include "platform/system/Clock.h"
#include "platform/system/Paths.h"
#include "pages/programming/FileAppoggio.h"
#include "pages/programming/SRecord.h"

#include <QFile>
#include <QFileInfo>

namespace cadrix {
namespace {

// Counted in hex digits: 40 words of 4 digits, which is 80 data bytes.
constexpr int kCifreRecord = 160;  // 40 words

// The width pads and does not cut, so a larger value would give more digits and shift the record;
// words and addresses are masked before they come here.
QString hexMappa(uint32_t v, int cifre) { return QStringLiteral("%1").arg(v, cifre, 16, QLatin1Char('0')).toUpper(); }

// The four hex digits of an image line's word; false when its text is not an integer.
bool parolaRiga(const QString& riga, QString& cifre) {
    // Negative words are accepted: "-1" becomes FFFF and "-2" FFFE, the low 16 bits of the value.
    const QString t = ControlloTestoIntero(riga.left(6));
    if (t.isEmpty()) return false;
    const long long v = t.toLongLong();
    cifre = hexMappa(uint32_t(v) & 0xFFFF, 4);
    return true;
}

void cancelloMappa(const QString& percorso) { QFile::remove(system::ResolvePath(percorso)); }

// Every record of the image at `percorso` is one line: its text, then CR LF.
bool recordInteri(const QString& percorso) {
    // Opened without text translation, so the CR and LF bytes can be checked where they stand.
    QFile f(system::ResolvePath(percorso));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray b = f.readAll();
    // An empty file passes this test; the caller's size check has already refused it.
    if (f.error() != QFileDevice::NoError || b.size() % kLunghezzaRigaImmagine != 0) return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        // The last two places of a line must hold CR and LF, and no other place may hold either,
        // so a shifted or joined line is found even when the file size is right.
        const bool fine = i % kLunghezzaRigaImmagine >= kLunghezzaRigaImmagine - 2;
        const char atteso = i % kLunghezzaRigaImmagine == kLunghezzaRigaImmagine - 2 ? '\r' : '\n';
        if (fine ? b[i] != atteso : (b[i] == '\r' || b[i] == '\n')) return false;
    }
    return true;
}

}  // namespace

QString RecordIntestazioneS0(int giorno, int mese, int anno) {
    const QString data = QStringLiteral("%1%2%3")
                             .arg(giorno, 2, 10, QLatin1Char('0'))
                             .arg(mese, 2, 10, QLatin1Char('0'))
                             .arg(anno, 4, 10, QLatin1Char('0'));
    // The leading 10 is the byte count, 16: two address bytes, four of 30, four of date, five of
    // 30 and the checksum. The date's digits are used directly as hex digits, so 5 March 2024
    // gives 05032024.
    const QString corpo = QStringLiteral("100000") + QStringLiteral("30303030") + data + QStringLiteral("3030303030");
    return QStringLiteral("S0") + corpo + CalcoloChecksumSRecord(corpo);
}

QString RecordS2(int32_t indirizzo, const QString& datiHex) {
    // The count covers three address bytes, the data and the checksum: 160 digits give 3 + 80 + 1
    // = 84, written 54.
    const QString corpo = hexMappa(uint32_t(3 + datiHex.size() / 2 + 1), 2) + hexMappa(uint32_t(indirizzo) & 0xFFFFFF, 6) + datiHex;
    return QStringLiteral("S2") + corpo + CalcoloChecksumSRecord(corpo);
}

namespace {

// Qt reports a write that found no space (ENOSPC) as a resource error.
int16_t esitoScrittura(const QFile& f, int16_t altrimenti) {
    return f.error() == QFileDevice::ResourceError ? kFileMappaDiscoPieno : altrimenti;
}

}  // namespace

int16_t ScrivoRecordS2(const QString& immagine, const QString& uscita, int16_t primaRiga, int16_t ultimaRiga,
                       int32_t indirizzo) {
    QStringList righe;
    QFile out(system::ResolvePath(uscita));
    // The image is read before the output is opened, so an unreadable image does not create or
    // truncate the output.
    if (!LeggoRigheFile(immagine, righe) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QString buffer;
    int32_t corrente = indirizzo;
    int i = 0;
    qsizetype letta = 0;
    while (i < ultimaRiga) {
        if (letta >= righe.size()) return 1;
        const QString& riga = righe[letta++];
        // Skipped before i advances, so i numbers data lines while letta numbers the lines of the
        // file.
        if (riga.startsWith(QLatin1Char('*'))) continue;
        ++i;
        if (i < primaRiga) continue;
        QString cifre;
        if (!parolaRiga(riga, cifre)) return 1;
        buffer += cifre;
        // A record goes out when it holds 40 words or when the last line is reached, so the final
        // record may be shorter.
        if (buffer.size() < kCifreRecord && i != ultimaRiga) continue;
        const QByteArray linea = (RecordS2(corrente, buffer) + QStringLiteral("\r\n")).toLatin1();
        if (out.write(linea) != linea.size()) return esitoScrittura(out, 1);
        // Advances by bytes, not digits: after a full record at 0xE0000 the next one starts at
        // 0xE0050.
        corrente += int32_t(buffer.size() / 2);
        buffer.clear();
    }
    // Writes are buffered, so a full disk may show up here for the first time.
    return out.flush() ? 0 : esitoScrittura(out, 1);
}

int16_t ScrivoFileMappa(const QString& immagine, const QString& base) {
    const QString ap1 = base + QStringLiteral(".AP1");
    const QString app = base + QStringLiteral(".APP");
    const QString bersaglio = base + EstensioneFileMappa;
    // Every exit goes through here. After a successful rename the .APP name is gone and just .AP1
    // is left to delete.
    auto fine = [&](int16_t esito) {
        for (const QString& p : {ap1, app})
            if (VerificoEsistenzaFile(p)) cancelloMappa(p);
        return esito;
    };
    const QFileInfo fi(system::ResolvePath(immagine));
    if (!fi.isFile()) return fine(kFileMappaErrore);
    // Only a whole image: every record of the calibration memory, each one
    // ending in CR LF where a record ends.
    if (fi.size() != qint64(kRecordImmagine) * kLunghezzaRigaImmagine || !recordInteri(immagine))
        return fine(kFileMappaErroreRecord);
    if (const int16_t r = ScrivoRecordS2(immagine, ap1, 1, int16_t(kRecordImmagine), kIndirizzoRecord1); r != 0)
        return fine(r == kFileMappaDiscoPieno ? r : kFileMappaErroreRecord);

    QStringList record;
    if (!LeggoRigheFile(ap1, record)) return fine(kFileMappaErrore);
    // 40 words a record: the records must carry the whole image.
    constexpr qsizetype kRecordS2 = (kRecordImmagine + kCifreRecord / 4 - 1) / (kCifreRecord / 4);
    // The expected count is rounded up, so 100 words would need 3 records.
    if (record.size() != kRecordS2) return fine(kFileMappaErrore);
    // The date is taken once, so day, month and year belong to the same day even around midnight.
    const QDate oggi = clock::Now().date();
    QByteArray testo = (RecordIntestazioneS0(oggi.day(), oggi.month(), oggi.year()) + QStringLiteral("\r\n")).toLatin1();
    for (const QString& r : record) testo += (r + QStringLiteral("\r\n")).toLatin1();
    // The end record has count 04 and address 000000; its checksum is the complement of their sum,
    // FF - 04 = FB.
    testo += QByteArrayLiteral("S804000000FB\r\n");
    QFile f(system::ResolvePath(app));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo) != testo.size() || !f.flush())
        return fine(esitoScrittura(f, kFileMappaErrore));
    // Closed before the rename, which Windows can refuse for a file still open.
    f.close();
    // A read-only target stays: the rename would replace it.
    if (FileSolaLettura(bersaglio)) return fine(kFileMappaErrore);
    if (!SostituiscoFile(app, bersaglio)) return fine(kFileMappaErrore);
    return fine(kFileMappaScritto);
}

}  // namespace cadrix
