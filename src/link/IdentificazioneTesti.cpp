/*
 * Turns the raw bytes of an identification reply into the fixed-width texts and numbers of
 * RecordIdentificazione, and builds the status line from them. Positions are 1-based, with the
 * service byte at 1. Text fields are padded with blanks, so an absent value is a run of spaces and
 * not an empty string; readers trim before testing for emptiness. The decoder goes through the
 * reply from front to back and accepts several lengths, giving blanks or -1 to the optional blocks
 * that a shorter one lacks.
 */
#include "base/Conversioni.h"
#include "base/Stato.h"
#include "link/Identificazione.h"
#include "link/Risposta.h"
#include "platform/basic/Basic.h"

namespace cadrix {
namespace {

// All `n` bytes from `da` hold `valore` (a short reply never does).
bool tutti(const Risposta& r, int da, int n, uint8_t valore) {
    for (int i = da; i < da + n; ++i)
        if (!r.Contiene(i) || r.Byte(i) != valore) return false;
    return true;
}

// Most significant byte first: 12 34 gives 0x1234, that is 4660. Up to four bytes fit in the
// result.
uint32_t numero(const Risposta& r, int da, int n) {
    uint32_t v = 0;
    for (int i = da; i < da + n; ++i) v = (v << 8) | r.Byte(i);
    return v;
}

QString esadecimale(uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

// 16-bit number as decimal text, blank for 65535.
QString testoNumero16(const Risposta& r, int da, int lunghezza) {
    // 00 64 becomes "100" padded to `lunghezza`; FF FF becomes blanks only.
    const uint32_t v = numero(r, da, 2);
    return TestoFisso(v == 65535 ? QString() : QString::number(v), lunghezza);
}

}  // namespace

QString TestoFisso(const QString& testo, int lunghezza) {
    return testo.left(lunghezza).leftJustified(lunghezza, QLatin1Char(' '));
}

QString LTrimSpazi(const QString& testo) {
    int i = 0;
    while (i < testo.size() && testo[i] == QLatin1Char(' ')) ++i;
    return testo.mid(i);
}

QString TrimSpazi(const QString& testo) {
    QString t = LTrimSpazi(testo);
    int n = int(t.size());
    while (n > 0 && t[n - 1] == QLatin1Char(' ')) --n;
    t.truncate(n);
    return t;
}

QString ConvertoDataCentralina(const QByteArray& data) {
    const Risposta r(data);
    const uint32_t anno = numero(r, 1, 2);
    const uint8_t mese = r.Byte(3);
    const uint8_t giorno = r.Byte(4);
    // Only all four bytes at FF count as no date. 07 E5 03 09 gives year 2021, month 3, day 9,
    // hence "09/03/2021".
    if (giorno == 255 && mese == 255 && anno == 65535) return {};
    return basic::Format(giorno, QStringLiteral("#00")) + QLatin1Char('/') +
           basic::Format(mese, QStringLiteral("#00")) + QLatin1Char('/') +
           basic::Format(anno, QStringLiteral("#0000"));
}

bool DecodificoIdentificazione(const Risposta& risposta, RecordIdentificazione& id, int16_t& versione) {
    const Risposta& r = risposta;
    const int n = r.Lunghezza();
    auto testo = [&](int da, int conta) { return PrendoTestoDaRisposta(risposta.Dati(), int16_t(da), int16_t(conta)); };

    // Eight characters, then a hyphen and the two-character suffix when that is not blank: at most
    // 11 characters, padded to 14.
    QString hardware = testo(3, 8);
    if (!TrimSpazi(testo(11, 2)).isEmpty()) hardware += QLatin1Char('-') + testo(11, 2);
    hardware = TestoFisso(hardware, 14);
    // Characters 3-8 equal to "395001" become "000001"; the length does not change.
    if (hardware.mid(2, 6) == QLatin1String("395001")) hardware.replace(2, 3, QStringLiteral("000"));
    id.CodiceHardware = hardware;
    id.CodiceSoftware = TestoFisso(testo(15, 11), 11);

    id.CodiceCalibrazione = TestoFisso(testo(27, 11), 11);
    // Taken before a calibration code made of FF bytes is blanked on the next line. Padding to 11
    // guarantees that characters 6-8 exist: "ABCDE123XYZ" gives 123.
    versione = basic::CInt(basic::Val(id.CodiceCalibrazione.mid(5, 3)));
    if (tutti(r, 27, 11, 0xFF)) id.CodiceCalibrazione = QString(11, QLatin1Char(' '));

    // Byte 64 is the last one of the first programming date, so the fields up to there need no
    // length test of their own.
    if (n < 64) return false;

    id.InfoC6 = testoNumero16(r, 38, 8);
    id.VersioneBeta = TestoFisso(tutti(r, 40, 6, 0x00) ? QString() : testo(40, 6), 6);
    id.InfoC5 = testoNumero16(r, 46, 5);
    id.IdentificazioneTester = TestoFisso(tutti(r, 51, 10, 0xFF) ? QString() : testo(51, 10), 10);
    id.DataProgrammazione[0] = TestoFisso(ConvertoDataCentralina(r.Parte(61, 4)), 10);

    QString unita;
    // From here each block tests the length itself. A reply of 80 bytes fills InfoC11 and InfoC12,
    // while the later texts are blank and the numbers -1.
    if (n >= 76 && !tutti(r, 65, 11, 0xFF)) unita = testo(65, 11);
    id.InfoC11 = TestoFisso(unita, 11);

    QString unita2;
    if (n >= 80 && !tutti(r, 77, 4, 0xFF)) unita2 = testo(77, 4);
    id.InfoC12 = TestoFisso(unita2, 4);

    QString data2;
    // Byte 84 is the day; zero there leaves the date blank instead of giving a text with day 00.
    if (n >= 84 && r.Byte(84) != 0) data2 = ConvertoDataCentralina(r.Parte(81, 4));
    id.DataProgrammazione[1] = TestoFisso(data2, 10);

    QString caratteri;
    if (n >= 86 && !tutti(r, 85, 2, 0xFF)) caratteri = testo(85, 2);
    id.InfoC13 = TestoFisso(caratteri, 5);

    QString micro;
    if (n >= 88) micro = esadecimale(r.Byte(87)) + esadecimale(r.Byte(88));
    id.CodiceMicroprocessore = TestoFisso(micro, 4);

    // -1 marks a missing value, distinct from a real 0. A double holds every unsigned 32-bit
    // number exactly, so none can be mistaken for it.
    id.InfoC14 = n >= 96 ? double(numero(r, 89, 4)) : -1;
    id.InfoC15 = n >= 96 ? double(numero(r, 93, 4)) : -1;
    id.InfoC16A = n >= 100 ? double(numero(r, 97, 2)) : -1;
    id.InfoC16B = n >= 100 ? double(numero(r, 99, 2)) : -1;
    return true;
}

QString TestoStatoCentralina() {
    QString t;
    // Without a family the line starts at the hardware code. The fixed-width fields are trimmed,
    // or their padding would show before the hyphen.
    if (!TrimSpazi(FamigliaCentralina).isEmpty()) {
        if (!FlagEdizione.EdizioneRVK) {
            t = FamigliaCentralina + QStringLiteral(" : ");
        } else if (FamigliaCentralina == QLatin1String("Q31MY10")) {
            t = QStringLiteral("ZO-DOVIZ ");
        } else if (FamigliaCentralina == QLatin1String("S&R")) {
            t = QStringLiteral("VA-VOZ ");
        } else if (FamigliaCentralina == QLatin1String("TDX")) {
            t = QStringLiteral("YR-TDX ");
        } else {
            t = QStringLiteral("Unknown ");
        }
    }
    t += TrimSpazi(IdentificazioneCentralina.CodiceHardware);
    const QString calibrazione = TrimSpazi(IdentificazioneCentralina.CodiceCalibrazione);
    if (!calibrazione.isEmpty()) t += QStringLiteral(" - ") + calibrazione;
    return t;
}

}  // namespace cadrix
