// The transients and releases page's model: the loader from the working
// image, the change test, the image saver and the block writers of its five
// tabs (0xC9, 0xD7, 0xD8, 0xD1, 0xD2 and the advance-map rows 0xB5 0x60 + r;
// 0xDB is MandoParametriOL).
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

// The straight line through (x1, y1) and (x2, y2) at x; 0 when x1 = x2 or
// the result is not finite.
double InterpoloLineare(double x, double x1, double x2, double y1, double y2);

// The families whose ECU has the ignition-advance tab (with data level >= 9).
bool FamigliaConAnticipi();
// The tab is there: a family of those and data level >= 9.
bool AnticipiDisponibili();
// The ECU drives an internal variator (SparkAdv > 0).
bool VariatoreInterno();

// Fills the model from the image (all four copies of each value; the
// configuration words value and value as read). False when the image is
// missing (nothing changed) or a read failed (what was read stays).
bool CaricoParametriTranRil(const QString& percorsoImmagine);

// A compared value differs from its value as read.
bool ControlloCambiamentiTranRil();

enum class EsitoSalvataggio { Salvato, ImmagineMancante, ErroreScrittura };
// Writes the page into the image and makes each value's value as read and
// acknowledged value its current value. A missing image changes nothing; an
// image that cannot be written whole changes no copy of the model (and
// leaves ImmagineModificata alone).
EsitoSalvataggio SalvoParametriTranRil(const QString& percorsoImmagine);

// The writers (uso 0 current values, else the values as read): the block in
// SequenzaScrittura entry `slot`; with `invio` the end mark after it and the
// sequence started at entry 0. Nothing with the link down.
void MandoParametriRitorno(int16_t codice, uint8_t uso, int16_t slot, bool invio);
void MandoParametriFreddo(int16_t codice, uint8_t uso, int16_t slot, bool invio);
void MandoParametriTransitori(int16_t codice, uint8_t uso, int16_t slot, bool invio);
void MandoParametriAnticipi(int16_t codice, uint8_t uso, int16_t slot, bool invio);
void MandoVettoriAnticipi(int16_t codice, uint8_t uso, int16_t slot, bool invio);
// Rows primaRiga..ultimaRiga (0..7) in consecutive entries from primoSlot.
void MandoMappaAnticipi(int16_t codice, uint8_t uso, int16_t primoSlot, int16_t primaRiga, int16_t ultimaRiga,
                        bool invio);

}  // namespace cadrix
