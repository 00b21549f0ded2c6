// The diagnostics page's settings between the working image (ECU units) and
// the code table and additional parameters (display units), against the
// snapshot CDXDIAGNOSI.TMP taken at the first load.
#pragma once

#include <QString>
#include <cstdint>

namespace cadrix {

// Loads the installation values, the sensors' limits (CaricoCaratteristiche-
// Sensori) and every code's and enabled additional parameter's settings into
// all three copies; the enable bits' page-load copy from the snapshot, which
// is made from CDXMAPPA.TMP when missing. False when an image cannot be
// read or the snapshot cannot be made: nothing is changed then.
bool PrendoDatiFile();

// Writes into CDXMAPPA.TMP every setting whose edited value differs (by
// value) from its as-read copy, in one replacement of the file (none when
// nothing differs), then the as-read copies take the edited values and
// DiagnosiModificata says whether anything differs from its page-load copy.
// False when a value has no ECU word (outside -32768..65535, or a
// temperature below -273) or the image cannot be read or replaced: nothing
// is written and the tables and the flag stay as they were.
bool SalvoTarature();

// Whether a present code's enable bit, or (when it is on) its parameters or
// fault actions, or an enabled additional parameter differ from their
// as-read copies. Codes switched off are not compared.
bool ControlloCambiamenti();

// Whether a shown value of parameter `parametro` of code k, or of additional
// parameter n, has an ECU word (for the checks before a save). The P1608
// line is read from the working image.
bool ValoreCodiceScrivibile(int k, int parametro, double valore);
bool ValoreAggiuntivoScrivibile(int n, double valore);

// The fuel index of an installation type word: 3 DINJ (bit 4), 2 liquid
// phase (bit 2), 1 CNG (bit 1), 0 LPG.
int16_t CalcoloCodiceImpianto(double tipoImpianto);

// P1120's physical limits: raw 700 is 0 %, 4500 is 100 %.
double ConvertoGrezzoInPercentualeDiag(double grezzo);
double ConvertoPercentualeInGrezzoDiag(double percento);

// A parameter's text: the value as a whole number, right-aligned in 8.
QString TestoParametroCodice(double valore);

}  // namespace cadrix
