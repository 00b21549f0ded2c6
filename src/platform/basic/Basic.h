// The few language-runtime functions the program relies on: rounding to
// integers with halves to even, Val, IsNumeric, the Format number patterns,
// Str and CStr, and the seconds-since-midnight clock.
#pragma once
#include <QChar>
#include <QString>
#include <cstdint>

namespace cadrix::basic {

// Integer conversion with halves to even (2.5 -> 2, 3.5 -> 4); saturates at
// the type's range; NaN gives 0.
int16_t CInt(double v);
int32_t CLng(double v);
bool FitsInt16(double v);  // after the halves-to-even rounding
bool FitsInt32(double v);

// The leading number of a text: blanks, tabs and line feeds are skipped
// anywhere; sign, digits, one ".", exponent E or D; "&H" hexadecimal and "&O"
// octal (values up to FFFF read as 16-bit signed, up to FFFFFFFF as 32-bit
// signed). A text without a leading number gives 0.
double Val(const QString& text);

// True when the whole text, less surrounding blanks, is one decimal number:
// sign, digits with at most one decimal point ("." or the locale separator),
// optional exponent. The empty text is not numeric.
bool IsNumeric(const QString& text);

// The locale's decimal separator used by Format and CStr (the system locale's
// unless a test set another).
QChar DecimalSeparator();
void SetDecimalSeparator(QChar c);  // QChar() returns to the system locale

// Number patterns "#0", "#0.0", "#0.00", "#0.000", "#00", "#0000" and any
// "#" / "0" mix of that shape: halves away from zero, minimum integer digits
// from the "0"s, decimals with the locale's separator. A value rounding to
// zero is written without a sign.
QString Format(double v, const QString& pattern);
// The whole-number pattern.
inline const QString kFormatoIntero = QStringLiteral("#0");

// General number text: up to 15 significant digits, no trailing zeros.
QString CStr(double v);  // locale separator ("10,4" under a comma locale)
QString Str(double v);   // "." separator and a leading blank for values >= 0

// Seconds since midnight, from the program clock.
double Timer();

}  // namespace cadrix::basic
