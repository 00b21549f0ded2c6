// Number, text and ECU-unit conversions. Stateless; they read only
// BaseTempiCentralina and FamigliaCentralina.
#pragma once
#include "base/RecordParametro.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

namespace cadrix {

// ---- Rounding, bytes and signed views ---------------------------------------

double Arrotondo(double valore, int16_t decimali);  // halves up: 2.5 -> 3, -2.5 -> -2
// count bytes, least significant first unless ordine is true (-1).
QByteArray ConvertoNumeroInByte(double valore, int16_t numero, int16_t ordine = 0);
double ConvertoByteInNumero(const QByteArray& bytes);  // little endian
// Bytes inizio .. inizio + numero - 1 (1-based) as characters, one per byte.
QString PrendoTestoDaRisposta(const QByteArray& bytes, int16_t inizio, int16_t numero);
double ConvertoInteroSenzaSegno(double valore);  // -1 -> 65535
double ConvertoInteroConSegno(double valore);    // 65535 -> -1, 32768 -> -32768

// ---- Texts and numbers ---------------------------------------------------------

double ConvertoTestoInNumero(const QString& testo);  // "," or "." as separator
QString ControlloTestoIntero(const QString& testo);  // canonical integer text, "" when not one
QString ConvertoNumeroInTestoRecord(double valore);  // six characters: 000005, -00005
int16_t ContaDecimali(const QString& formato);        // "#0.000" -> 3
QString FormatoValore(const QString& formato);        // a value's display format, "#0" when it has none
QString TolgoAcceleratore(const QString& testo);     // without "&"
QString ConvertoMinutiInGiorniOre(double minuti);    // 1500 -> 1-01:00
int16_t CalcoloPercentuale(int32_t parte, int32_t totale);
double ConvertoCodiceDTC(const QString& codice);     // P0123 -> 0x0123
bool ConfrontoVersioniSoftware(const QString& a, const QString& b);

// ---- List look-ups (items by index 0 .. count - 1) ------------------------------

int16_t CercoTestoInElenco(const QString& testo, const QStringList& elenco, int16_t primo,
                           int16_t predefinito);
int16_t CercoValoreInElenco(double valore, const QStringList& elenco);

// The same on a list or combo box control (ListCount() and List(i)).
template <class Elenco>
QStringList TestiElenco(const Elenco& elenco) {
    QStringList t;
    for (int i = 0; i < elenco.ListCount(); ++i) t << elenco.List(i);
    return t;
}
template <class Elenco>
int16_t CercoTestoInElenco(const QString& testo, const Elenco& elenco, int16_t primo,
                           int16_t predefinito) {
    return CercoTestoInElenco(testo, TestiElenco(elenco), primo, predefinito);
}
template <class Elenco>
int16_t CercoValoreInElenco(double valore, const Elenco& elenco) {
    return CercoValoreInElenco(valore, TestiElenco(elenco));
}

// ---- ECU units ---------------------------------------------------------------------

double ConvertoTickInMillisecondi(double tick);      // 125 ticks -> 1 ms
int32_t ConvertoMillisecondiInTick(double ms);        // halves to even
double ConvertoGrezzoInTemperatura(double grezzo);   // raw^2 / 1024 - 273
double ConvertoTemperaturaInGrezzo(double gradi);    // sqrt((C + 273) * 1024); NaN below -273
double ConvertoBase1024InPercentuale(double fattore);  // 1536 -> 50
double ConvertoPercentualeInBase1024(double percento); // -25 -> 768
double ScaloValoreFamiglia(double valore);           // / 10 for the TDX family
// Injector duty cycle in percent: time (ms) x rpm / (1200 / (1 + bit 3 of the
// installation type word)); bit 3 set is semi-sequential injection.
double CalcoloDCIniettori(double configurazione, double tempoIniezione, double giri);

// ---- Breakpoint vectors ------------------------------------------------------------

// Marks the vector invalid (current values -1 from the start entry on) when
// its values do not rise; entry 0 holding 9999 is skipped as a marker.
void ControlloVettoreCrescente(std::span<RecordParametro> vettore);

}  // namespace cadrix
