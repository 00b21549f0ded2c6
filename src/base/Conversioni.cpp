/*
 * Converts between the raw numbers and bytes of the control unit and the values and texts shown,
 * and checks versions, lists and rising vectors. Most functions depend on their arguments alone.
 * The tick conversions also read BaseTempiCentralina and ScaloValoreFamiglia reads
 * FamigliaCentralina, so those must be set first. ControlloVettoreCrescente is the only one that
 * changes its argument.
 */
#include "base/Conversioni.h"

#include "base/Stato.h"
#include "platform/basic/Basic.h"

#include <cmath>

namespace cadrix {

// Halves go upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2.
double Arrotondo(double valore, int16_t decimali) {
    const double s = std::pow(10.0, decimali);
    return std::floor(valore * s + 0.5) / s;
}

// Splits the rounded value into base-256 digits, lowest first. An order of -1 puts the highest
// byte in front: 4660 in two bytes is 12 34 hex with -1 and 34 12 otherwise. Digits beyond
// `numero` are dropped.
QByteArray ConvertoNumeroInByte(double valore, int16_t numero, int16_t ordine) {
    double v = Arrotondo(valore, 0);
    QByteArray out;
    for (int i = 0; i < numero; ++i) {
        // Rounding down makes negative values come out in two's complement: -1 gives q = -1 and b
        // = 255 at each turn.
        const double q = std::floor(v / 256);
        const int b = static_cast<int>(v - q * 256);
        if (ordine == -1) out.prepend(static_cast<char>(b));
        else out.append(static_cast<char>(b));
        v = q;
    }
    return out;
}

// Takes the lowest byte first and gives an unsigned value, so it undoes ConvertoNumeroInByte only
// for orders other than -1 and values not below zero.
double ConvertoByteInNumero(const QByteArray& bytes) {
    double v = 0, f = 1;
    for (char c : bytes) {
        v += static_cast<uint8_t>(c) * f;
        f *= 256;
    }
    return v;
}

QString PrendoTestoDaRisposta(const QByteArray& bytes, int16_t inizio, int16_t numero) {
    // `inizio` counts from 1. A start outside the reply gives an empty text, and a reply that ends
    // early gives a shorter one.
    if (numero <= 0 || inizio < 1 || inizio > bytes.size()) return {};
    return QString::fromLatin1(bytes.mid(inizio - 1, numero));
}

// Reads a 16-bit value as unsigned: -1 becomes 65535. The next function goes the other way, with
// 32768 becoming -32768.
double ConvertoInteroSenzaSegno(double valore) { return valore < 0 ? valore + 65536 : valore; }

double ConvertoInteroConSegno(double valore) { return valore >= 32768 ? valore - 65536 : valore; }

double ConvertoTestoInNumero(const QString& testo) {
    QString t = testo;
    // Only the first comma is turned into a decimal point.
    const int c = t.indexOf(',');
    if (c >= 0) t[c] = '.';
    return basic::Val(t);
}

QString ControlloTestoIntero(const QString& testo) {
    QString raccolto;
    for (QChar c : testo) {
        if (c >= '0' && c <= '9') {
            raccolto += c;
        } else if (c == '-') {
            if (raccolto.contains('-')) return {};
            // The minus goes to the front wherever it was typed, and a second one rejects the
            // text.
            raccolto.prepend('-');
        } else {
            return {};
        }
    }
    return basic::Format(basic::Val(raccolto), QStringLiteral("#0"));
}

// The result has six characters, sign included: 42 gives "000042" and -42 gives "-00042". Longer
// numbers keep only their last digits.
QString ConvertoNumeroInTestoRecord(double valore) {
    const QString p = basic::Format(valore, QStringLiteral("#0"));
    if (!p.startsWith('-')) return (QStringLiteral("000000") + p).right(6);
    return '-' + (QStringLiteral("00000") + p.mid(1)).right(5);
}

QString FormatoValore(const QString& formato) { return formato.isEmpty() ? QStringLiteral("#0") : formato; }

int16_t ContaDecimali(const QString& formato) {
    const int p = formato.indexOf('.');
    // Counts what follows the point: "#0.00" has length 5 and its point at 2, so 5 - 2 - 1 = 2.
    return p < 0 ? 0 : static_cast<int16_t>(formato.size() - p - 1);
}

QString TolgoAcceleratore(const QString& testo) {
    QString t = testo;
    t.remove('&');
    return t;
}

// 1505 minutes are one day with 65 left, which gives "1-01:05".
QString ConvertoMinutiInGiorniOre(double minuti) {
    const double giorni = std::floor(minuti / 1440);
    const double resto = minuti - giorni * 1440;
    const double ore = std::floor(resto / 60);
    return basic::Format(giorni, QStringLiteral("#0")) + '-' + basic::Format(ore, QStringLiteral("#00")) +
           ':' + basic::Format(resto - ore * 60, QStringLiteral("#00"));
}

int16_t CalcoloPercentuale(int32_t parte, int32_t totale) {
    if (totale == 0) return 0;
    // The cast comes before the division, since whole numbers would give 0 for each part smaller
    // than the total.
    double p = static_cast<double>(parte) / totale * 100;
    if (std::isnan(p) || p < 0) p = 0;
    if (p > 100) p = 100;
    return basic::CInt(p);
}

// The letter sets the top two bits of the first byte. For "C1234", 12 hex with 40 hex added is 52
// hex, so the result is 5234 hex, or 21044.
double ConvertoCodiceDTC(const QString& codice) {
    int primo = static_cast<int>(basic::Val(QStringLiteral("&H") + codice.mid(1, 2)));
    const QString lettera = codice.left(1);
    if (lettera == "U") primo |= 0xC0;
    else if (lettera == "C") primo |= 0x40;
    else if (lettera == "B") primo |= 0x80;
    return primo * 256.0 + basic::Val(QStringLiteral("&H") + codice.mid(3, 2));
}

// True when both names have 11 characters, agree in the first five and last three, and the number
// between them in `a` is not above that in `b`.
bool ConfrontoVersioniSoftware(const QString& a, const QString& b) {
    const QString x = a.toUpper().trimmed();
    const QString y = b.toUpper().trimmed();
    if (x.size() != 11 || y.size() != 11) return false;
    if (x.left(5) != y.left(5) || x.right(3) != y.right(3)) return false;
    const QString vx = x.mid(5, 3), vy = y.mid(5, 3);
    if (!basic::IsNumeric(vx) || !basic::IsNumeric(vy)) return false;
    return basic::Val(vx) <= basic::Val(vy);
}

// A negative start counts as 0, and the first match wins, without regard to case or outer spaces.
int16_t CercoTestoInElenco(const QString& testo, const QStringList& elenco, int16_t primo,
                           int16_t predefinito) {
    const QString t = testo.trimmed();
    for (int i = std::max<int>(primo, 0); i < elenco.size(); ++i)
        if (elenco[i].trimmed().compare(t, Qt::CaseInsensitive) == 0) return static_cast<int16_t>(i);
    return predefinito;
}

int16_t CercoValoreInElenco(double valore, const QStringList& elenco) {
    for (int i = 0; i < elenco.size(); ++i)
        if (ConvertoTestoInNumero(elenco[i]) == valore) return static_cast<int16_t>(i);
    return -1;
}

// The division by 1000 means the time base is in microseconds per tick: with a base of 4, 500
// ticks are 2 ms.
double ConvertoTickInMillisecondi(double tick) { return tick * BaseTempiCentralina / 1000; }

int32_t ConvertoMillisecondiInTick(double ms) {
    // Without a time base the division below would be by zero.
    if (BaseTempiCentralina == 0) return 0;
    return basic::CLng(ms * 1000 / BaseTempiCentralina);
}

// Square law: raw 544 gives 295936 / 1024 - 273 = 16 degrees, and the next function turns 16 back
// into 544.
double ConvertoGrezzoInTemperatura(double grezzo) { return grezzo * grezzo / 1024 - 273; }

double ConvertoTemperaturaInGrezzo(double gradi) { return std::sqrt((gradi + 273) * 1024); }

// 1024 stands for no correction: 1536 gives 50 percent, and the next function turns 50 back into
// 1536.
double ConvertoBase1024InPercentuale(double fattore) { return (fattore - 1024) / 1024 * 100; }

double ConvertoPercentualeInBase1024(double percento) { return percento * 1024 / 100 + 1024; }

double ScaloValoreFamiglia(double valore) {
    return FamigliaCentralina == QLatin1String("TDX") ? valore / 10 : valore;
}

double CalcoloDCIniettori(double configurazione, double tempoIniezione, double giri) {
    // Bit 3 of the configuration halves the divisor from 1200 to 600: time 5 at 6000 revolutions
    // gives 25 with the bit clear and 50 with it set.
    const int64_t b = (std::llrint(configurazione) >> 3) & 1;
    return tempoIniezione * giri / (1200.0 / double(1 + b));
}

// Sets the values to -1 when they do not rise. Equal neighbours pass, but the last value must
// exceed the first: 10, 20, 20, 30 stays, while 10, 30, 20, 40 is wiped.
void ControlloVettoreCrescente(std::span<RecordParametro> vettore) {
    if (vettore.empty()) return;
    const size_t ultimo = vettore.size() - 1;
    // A leading 9999 is left out of the check and is kept even when the rest is wiped.
    const size_t s = vettore[0].Valore == 9999 ? 1 : 0;
    if (s > ultimo) return;
    bool valido = vettore[ultimo].Valore > vettore[s].Valore;
    for (size_t i = s + 1; valido && i <= ultimo; ++i)
        if (vettore[i].Valore < vettore[i - 1].Valore) valido = false;
    if (valido) return;
    for (size_t i = s; i <= ultimo; ++i) vettore[i].Valore = -1;
}

}  // namespace cadrix
