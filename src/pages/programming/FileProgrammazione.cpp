/*
 * Merges a calibration, the software's name and optional variator records into one S-record file
 * for the download. CreoFileProgrammazione filters the calibration line by line, passing each S2
 * record it keeps to AccumuloXorRecord, then appends the variator's S1 lines and, if no second
 * file follows, the check record. The text is built in memory and written at the end, so a line
 * refused halfway leaves the target untouched.
 */
#include "pages/programming/FileProgrammazione.h"

#include "base/File.h"
#include "pages/programming/FileAppoggio.h"
#include "pages/programming/SRecord.h"

#include <algorithm>

namespace cadrix {
namespace {

QString hex4(int32_t v) { return QStringLiteral("%1").arg(uint32_t(v) & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper(); }

// The identification record with the name over its characters from 19 on
// (never past the end) and a new checksum.
QString conNome(QString riga, const QString& nome) {
    // Place 18 is four data bytes past the ten characters of type, count and address, hence
    // address 0xE0004 in the record at 0xE0000. A name "A1" puts 4131 there.
    QString cifre;
    for (QChar c : nome) cifre += QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    for (qsizetype i = 0; i < cifre.size() && 18 + i < riga.size(); ++i) riga[18 + i] = cifre[i];
    if (riga.size() >= 4) {
        // Summed from the count up to the old checksum, after the name is in. A long name may run
        // over the checksum digits, and this replaces them.
        const QString somma = CalcoloChecksumSRecord(riga.mid(2, riga.size() - 4));
        riga.replace(riga.size() - 2, 2, somma);
    }
    return riga;
}

}  // namespace

void AccumuloXorRecord(const QString& riga, int32_t& accumulo, bool& primo) {
    if (!riga.startsWith(QLatin1String("S2"))) return;
    const int32_t indirizzo = ValoreHex(riga, 4, 6);
    // The start address alone decides whether the whole record counts.
    if (indirizzo < 0x10000 || indirizzo > 0x3FFF7) return;
    // 1-based i from 11 while i <= length - 2.
    for (qsizetype i = 11; i <= riga.size() - 2; i += 4) {
        // Digits 1234 give 0x12 * 256 + 0x34 = 0x1234.
        const int32_t parola = ValoreHex(riga, i - 1, 2) * 256 + ValoreHex(riga, i + 1, 2);
        if (primo) {
            accumulo = parola;
            primo = false;
        } else {
            // For example, 0x1234 followed by 0x00FF leaves 0x12CB.
            accumulo ^= parola;
        }
    }
}

QString RecordControllo(int32_t parola1, int32_t parola2) {
    const QString t = hex4(parola1) + hex4(parola2);
    // Two words are eight digits, four bytes; with the checksum byte the count is 05.
    const QString conteggio = QStringLiteral("%1").arg(t.size() / 2 + 1, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("S8") + conteggio + t + CalcoloChecksumSRecord(conteggio + t);
}

bool CreoFileProgrammazione(const QString& sorgente, const QString& secondoFile, const QString& bersaglio,
                            const QString& nome, bool variatore, const QString& fileVariatore,
                            const AreaProgrammazione& area) {
    if (!VerificoEsistenzaFile(sorgente)) return false;
    if (variatore && !VerificoEsistenzaFile(fileVariatore)) return false;
    // An area that ends before it starts switches off the range checks, and the inputs then have
    // just the general line limit.
    const bool conArea = area.Fine >= area.Inizio;
    // The calibration's lines stay in the calibration window even when the run's range
    // also covers the software.
    const AreaProgrammazione soloTaratura{area.Inizio, std::min(area.Fine, kFineAreaTaratura), false};
    QStringList righe;
    if (!LeggoRigheFile(sorgente, righe, conArea ? DimensioneMassimaSRecord(soloTaratura) : kMassimoRigheFile))
        return false;
    QStringList variatoreRighe;
    if (variatore && !LeggoRigheFile(fileVariatore, variatoreRighe,
                                     conArea ? kDimensioneMassimaVariatore : kMassimoRigheFile))
        return false;
    // A calibration line outside its window (its S1 lines included) fails the merge.
    auto fuori = [&](const QString& r, const AreaProgrammazione& a) { return conArea && !RigaNellArea(r, a); };

    int32_t parola1 = 0, parola2 = 0;
    bool primo1 = true, primo2 = true;
    QByteArray testo;
    auto scrivo = [&testo](const QString& r) { testo += r.toLatin1() + QByteArrayLiteral("\r\n"); };
    for (const QString& riga : righe) {
        const QString tipo = riga.left(2);
        // These lines are copied unchanged and stay out of the XOR.
        if (tipo == QLatin1String("S0") || tipo == QLatin1String("S1")) {
            if (fuori(riga, soloTaratura)) return false;
            scrivo(riga);
            continue;
        }
        // Drops the other types, the calibration's own S8 end record among them, so it cannot end
        // the merged file early.
        if (tipo != QLatin1String("S2")) continue;
        const int32_t indirizzo = ValoreHex(riga, 5, 5);
        QString scritta;
        if (indirizzo == 0xE0000)
            scritta = conNome(riga, nome);
        else if (indirizzo >= 0xFBFF0)
            continue;
        else
            scritta = riga;
        // Tested after the filter, so a dropped record outside the window does not fail the merge.
        if (fuori(scritta, soloTaratura)) return false;
        scrivo(scritta);
        // Both words see the same records and come out equal. The name cannot change them, since
        // 0xE0000 lies outside the XOR window; with no record inside it both stay 0.
        AccumuloXorRecord(scritta, parola1, primo1);
        AccumuloXorRecord(scritta, parola2, primo2);
    }
    for (const QString& riga : variatoreRighe)
        if (riga.startsWith(QLatin1String("S1"))) {
            // Variator lines are held to the run's full area, not to the calibration window.
            if (fuori(riga, area)) return false;
            scrivo(riga);
        }
    if (secondoFile.trimmed().isEmpty()) scrivo(RecordControllo(parola1, parola2));
    return ScrivoFileSostituendo(bersaglio, testo);
}

}  // namespace cadrix
