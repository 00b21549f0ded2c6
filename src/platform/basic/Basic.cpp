/*
 * Converts between numbers and text and rounds to integers in the manner of Visual Basic. Integer
 * conversions share one half-to-even rounding, whereas Format rounds halves away from zero.
 * Reading comes in two strengths: Val takes whatever number the text starts with, IsNumeric
 * accepts only a text that is a number throughout. The decimal separator is the one piece of
 * shared state: IsNumeric, Format and CStr follow it, while Val and Str keep to the period.
 */
#include "platform/basic/Basic.h"

#include "platform/system/Clock.h"

#include <QLocale>

#include <cfenv>
#include <cmath>
#include <limits>

namespace cadrix::basic {
namespace {

// A null character means that no override is set and the system's separator applies.
QChar& separatorOverride() {
    static QChar c;
    return c;
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The caller's rounding mode is put
// back afterwards, since other arithmetic on the thread depends on it.
double roundEven(double v) {
    // nearbyint honours the current rounding mode: make it explicit.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(old);
    return r;
}

bool isBlank(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

QString generalText(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    if (v == 0) return QStringLiteral("0");
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3.
    QString s = QString::number(v, 'g', 15);
    const int e = s.indexOf('e');
    if (e >= 0) {
        // 1e+15 -> 1E+15, 1e-05 -> 1E-05
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        QChar sign = exp.isEmpty() ? QChar('+') : exp[0];
        QString digits = exp.mid(1);
        while (digits.size() > 2 && digits.startsWith('0')) digits.remove(0, 1);
        if (digits.size() < 2) digits.prepend('0');
        s = mant + 'E' + sign + digits;
    }
    return s;
}

}  // namespace

// Saturates instead of failing: 3e9 gives 2147483647, and NaN gives 0. The limits are tested on
// the double because casting an out-of-range value is undefined.
int32_t CLng(double v) {
    if (std::isnan(v)) return 0;
    const double r = roundEven(v);
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int16_t CInt(double v) {
    if (std::isnan(v)) return 0;
    const double r = roundEven(v);
    if (r >= 32767) return 32767;
    if (r <= -32768) return -32768;
    return static_cast<int16_t>(r);
}

// Tested after rounding, as CInt would do it: 32767.4 fits, 32767.5 becomes 32768 and does not.
// This tells a caller about an overflow that CInt would turn into a limit value.
bool FitsInt16(double v) {
    if (std::isnan(v)) return false;
    const double r = roundEven(v);
    return r >= -32768 && r <= 32767;
}

bool FitsInt32(double v) {
    if (std::isnan(v)) return false;
    const double r = roundEven(v);
    return r >= -2147483648.0 && r <= 2147483647.0;
}

// Reads as far as the text makes sense and ignores the rest: 12abc gives 12, 1 2 gives 12, and a
// text without leading digits gives 0. A comma ends the number, so 3,5 gives 3.
double Val(const QString& text) {
    // Blanks are dropped wherever they stand.
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c)) t += c;
    int i = 0;
    const int n = t.size();
    if (n >= 2 && t[0] == '&' && (t[1].toUpper() == 'H' || t[1].toUpper() == 'O')) {
        const int base = t[1].toUpper() == 'H' ? 16 : 8;
        i = 2;
        uint64_t acc = 0;
        bool any = false;
        while (i < n) {
            const QChar c = t[i].toUpper();
            int d = -1;
            if (c >= '0' && c <= '9') d = c.unicode() - '0';
            else if (base == 16 && c >= 'A' && c <= 'F') d = c.unicode() - 'A' + 10;
            if (d < 0 || d >= base) break;
            acc = acc * base + d;
            // Checked at each digit, so the accumulator never comes near the end of its 64 bits.
            if (acc > 0xFFFFFFFFull) return 0;  // overflow: no number
            any = true;
            ++i;
        }
        if (!any) return 0;
        // Up to 16 bits the pattern is read as a signed short, above that as a signed long: &HFFFF
        // gives -1, &H10000 gives 65536 and &HFFFFFFFF gives -1 again.
        if (acc <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(acc)));
        return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(acc)));
    }
    QString num;
    const bool negative = i < n && t[i] == '-';
    if (i < n && (t[i] == '+' || t[i] == '-')) num += t[i++];
    bool digits = false, dot = false;
    int64_t whole = 0;  // the digits as an integer, while there are few enough
    int count = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            digits = true;
            // Fifteen digits stay below 2^53 and are exact in a double; longer numbers go through
            // the text conversion.
            if (++count <= 15) whole = whole * 10 + (c.unicode() - '0');
        } else if (c == '.' && !dot) {
            num += c;
            dot = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits) return 0;
    // D is accepted like E and rewritten for the conversion, so 1D3 gives 1000. An exponent letter
    // without digits is dropped: 5E gives 5.
    if (i < n && (t[i].toUpper() == 'E' || t[i].toUpper() == 'D')) {
        QString exp = QStringLiteral("e");
        int j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-')) exp += t[j++];
        bool expDigits = false;
        while (j < n && t[j].isDigit() && t[j].unicode() < 128) {
            exp += t[j++];
            expDigits = true;
        }
        if (expDigits) num += exp;
        // Forces the text conversion, because whole knows nothing of the exponent.
        if (expDigits) count = 99;
    }
    // A plain integer is exact as it is.
    if (!dot && count <= 15) return negative ? -double(whole) : double(whole);
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0;
}

// Stricter than Val: 12abc, &H10 and 1 2 are all refused. Period and current separator are both
// accepted, but only one of them once, so 1.234,5 is not a number.
bool IsNumeric(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const QChar sep = DecimalSeparator();
    int i = 0;
    const int n = t.size();
    if (t[i] == '+' || t[i] == '-') ++i;
    bool digits = false, dot = false;
    while (i < n) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else if ((c == '.' || c == sep) && !dot) {
            dot = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits) return false;
    if (i < n && (t[i].toUpper() == 'E' || t[i].toUpper() == 'D')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        bool expDigits = false;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    return i == n;
}

QChar DecimalSeparator() {
    const QChar o = separatorOverride();
    if (!o.isNull()) return o;
    // The system's, read once: a QLocale made at every number read costs.
    static const QChar sistema = [] {
        const QString d = QLocale::system().decimalPoint();
        return d.isEmpty() ? QChar('.') : d[0];
    }();
    return sistema;
}

// Takes effect at once; a null character returns to the system's separator.
void SetDecimalSeparator(QChar c) { separatorOverride() = c; }

// Only two things are read from the pattern: the zeros before the point give the least number of
// integer digits, and the length after it gives the decimals. With 00.0, 3.14 becomes 03.1.
QString Format(double v, const QString& pattern) {
    const int dot = pattern.indexOf('.');
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const int decimals = dot < 0 ? 0 : static_cast<int>(pattern.size() - dot - 1);
    const int minInt = static_cast<int>(intPart.count('0'));
    if (std::isnan(v) || std::isinf(v)) return generalText(v);
    // Below 1e15 the value fits the integer type used here; larger ones take the text route.
    if (decimals == 0 && std::fabs(v) < 1e15) {
        // Whole numbers: the rounding below is llround's, without the texts.
        const long long n = std::llround(std::fabs(v));
        QString ip = n == 0 && minInt == 0 ? QString() : QString::number(n);
        if (ip.size() < minInt) ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));
        // A value that rounds to zero loses its sign: -0.4 gives 0.
        if (v < 0 && n != 0) ip.prepend(QLatin1Char('-'));
        return ip;
    }
    // Halves away from zero on the shortest decimal text of the value, so
    // that 1.005 rounds as written rather than as its binary neighbour.
    QString text = QString::number(std::fabs(v), 'f', QLocale::FloatingPointShortest);
    if (!text.contains('.')) text += '.';
    QString ip = text.left(text.indexOf('.'));
    QString fp = text.mid(text.indexOf('.') + 1);
    const bool up = fp.size() > decimals && fp[decimals] >= '5';
    fp = fp.left(decimals);
    while (fp.size() < decimals) fp += '0';
    // Carries through the digits as text. For 9.996 with two decimals, 999 turns into 000, a 1 is
    // put in front, and 1000 splits into 10 and 00.
    if (up) {
        QString all = ip + fp;
        int k = static_cast<int>(all.size()) - 1;
        while (k >= 0) {
            if (all[k] == '9') {
                all[k] = '0';
                --k;
            } else {
                all[k] = QChar(all[k].unicode() + 1);
                break;
            }
        }
        if (k < 0) all.prepend('1');
        ip = all.left(all.size() - decimals);
        fp = all.right(decimals);
    }
    while (ip.size() > 1 && ip.startsWith('0')) ip.remove(0, 1);
    bool zero = true;
    for (QChar c : ip + fp)
        if (c != '0') zero = false;
    const bool negative = v < 0 && !zero;
    // Without a zero before the point the lone 0 is dropped, so 0.5 starts with the separator.
    if (ip == "0" && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend('0');
    QString out = ip;
    if (decimals > 0) out += DecimalSeparator() + fp;
    if (negative) out.prepend('-');
    return out;
}

QString CStr(double v) {
    QString s = generalText(v);
    const QChar sep = DecimalSeparator();
    if (sep != '.') s.replace('.', sep);
    return s;
}

// The period is kept whatever the separator, and a number that is not negative gets a blank in the
// sign's place: 5 gives a blank and 5.
QString Str(double v) {
    QString s = generalText(v);
    if (!(v < 0)) s.prepend(' ');
    return s;
}

double Timer() { return clock::Timer(); }

}  // namespace cadrix::basic
