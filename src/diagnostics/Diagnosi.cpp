// Texts of a trouble code's status reply: its code, its freeze frame and the
// report's block.
#include "diagnostics/Diagnosi.h"

#include "link/Stato.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "platform/basic/Basic.h"
#include "replies/Stato.h"

namespace cadrix {

namespace {

// ContestoErrore joins its lines with this and BloccoRapporto splits on it, so both must use the
// same separator.
const QString kCrLf = QStringLiteral("\r\n");

QString diagnosi(const QString& chiave) {
    return LeggoTestoLingua(QStringLiteral("Diagnostica"), chiave, QString::fromLatin1(kTestiDiagnosi));
}

// A null unit gives a line without one.
QString riga(const char* etichetta, double valore, const char* formato, const char* unita) {
    QString r = diagnosi(QLatin1String(etichetta)) + QLatin1Char(' ') + basic::Format(valore, QLatin1String(formato));
    if (unita) r += QLatin1Char(' ') + diagnosi(QLatin1String(unita));
    return r;
}

}  // namespace

QString TestoCodiceErrore(uint8_t alto, uint8_t basso) {
    static constexpr char kLettere[] = {'P', 'C', 'B', 'U'};
    // Pads to two digits, so 5 becomes 05 and 42 becomes 2A.
    auto esa = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    // The shift of an 8-bit value leaves 0 to 3, which always fits the four letters.
    return QLatin1Char(kLettere[alto >> 6]) + esa(alto & 0x3F) + esa(basso);
}

QString ContestoErrore(const Risposta& r) {
    // Bit 2 of TipoImpianto selects the scale of byte 6: a raw 10 is shown as 1280.0 with it and
    // as 200.0 without.
    const double fattore = (int64_t(TipoImpianto.Valore) & 4) != 0 ? 128 : 20;
    // Byte 10 carries two values. For 0x59 the low six bits are 25, giving 25 * 3 - 50 = 25 as the
    // temperature, and the top two bits are 1, giving the text ALIMENTAZIONE.1.
    const uint8_t b10 = r.Byte(10);
    const char* temperatura = FamigliaCentralina == QLatin1String("Q31MY07") ? "CONTESTO.10" : "CONTESTO.7";
    const QStringList righe = {
        riga("CONTESTO.0", r.Byte(6) * fattore, "#0.0", "MISURA.0"),
        riga("CONTESTO.1", r.Byte(7) * 10.0, "#0", "MISURA.0"),
        riga(temperatura, (b10 & 0x3F) * 3.0 - 50, "#0", "MISURA.3"),
        riga("CONTESTO.4", r.Byte(11) * 30.0, "#0", nullptr),
        riga("CONTESTO.5", ConvertoTickInMillisecondi(r.Byte(12) * 32.0), "#0.00", "MISURA.4"),
        riga("CONTESTO.6", ConvertoTickInMillisecondi(r.Byte(13) * 32.0), "#0.00", "MISURA.4"),
        diagnosi(QStringLiteral("CONTESTO.8")) + QLatin1Char(' ') +
            diagnosi(QStringLiteral("ALIMENTAZIONE.") + basic::Format(b10 >> 6, QStringLiteral("#0"))),
        riga("CONTESTO.9", r.Byte(14), "#0", nullptr),
    };
    return righe.join(kCrLf);
}

// Name, type and state come from the shared TestiErroreCorrente, so it must already hold the texts
// of the same code when this is called.
QStringList BloccoRapporto(const QString& codice, const QString& guida, const QString& contesto) {
    const RecordTestiErrore& t = TestiErroreCorrente;
    QStringList righe = {
        QString(),
        QString(80, QLatin1Char('-')),
        codice.toUpper() + QStringLiteral(" - ") + t.TestoNome.toUpper(),
        diagnosi(QStringLiteral("MAPPAERRORI.2")) + QStringLiteral(" = ") + t.TestoTipo,
        diagnosi(QStringLiteral("MAPPAERRORI.3")) + QStringLiteral(" = ") + t.TestoStato,
        QString(),
        QStringLiteral("- ") + diagnosi(QStringLiteral("INTERVENTO.CAPTION")),
    };
    // The guidance's lines each end with CR LF; one more line end follows them.
    QString g = guida;
    // Without the chop, the split would add an empty item after the last guidance line. Empty
    // guidance is left out altogether, since splitting it would also give one empty line.
    if (g.endsWith(kCrLf)) g.chop(2);
    if (!guida.isEmpty()) righe += g.split(kCrLf);
    righe += QString();
    righe += QStringLiteral("- ") + diagnosi(QStringLiteral("CONTESTOASSOCIATO.CAPTION"));
    righe += contesto.split(kCrLf);
    return righe;
}

QString PercorsoRapportoDiagnosi() {
    return CartellaApplicazione + QStringLiteral("/ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT");
}

}  // namespace cadrix
