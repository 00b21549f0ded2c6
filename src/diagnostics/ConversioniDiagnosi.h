// Conversions of the diagnostic settings between display units (mV, shown
// values) and ECU units (converter counts, stored values). Pure; no result
// is made a whole number.
#pragma once

namespace cadrix {

// 8192 counts are 5000 mV. 0 on an arithmetic fault.
double ConvertoConteggiInMillivolt(double conteggi);
double ConvertoMillivoltInConteggi(double mv);

// Additional parameters 25 and 28: ECU value = shown value * 1000 / 200.
double ConvertoAggiuntivoDaCentralina(double valore);
double ConvertoAggiuntivoInCentralina(double valore);

// The P1608 sensor line: offset (record 125, counts), base (record 127,
// eighths) and gain (record 126), in this order. 0 on an arithmetic fault
// (a gain of 0).
double ConvertoValoreP1608InMillivolt(double valore, double offset, double base, double guadagno);
double ConvertoMillivoltInValoreP1608(double mv, double offset, double base, double guadagno);

// (p * q) / r.
double CalcoloProporzione(double p, double q, double r);

}  // namespace cadrix
