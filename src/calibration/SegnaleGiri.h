// The RPM-signal settings of the sensor database (tables GIRI, GIRI_SEMI,
// BOBINA, GIRI_NONCOLLEGATI): the page's signal-type lists and the copy of a
// settings row into ParametriGiri.
#pragma once
#include "calibration/SensoriImpianto.h"
#include "calibration/ModelloGiri.h"

#include <QStringList>

#include <vector>

namespace cadrix {

namespace dao {
class Recordset;
}
namespace forms {
class ComboBox;
}

// The three parallel lists of the signal types: one entry per row with a
// numeric pulse count and a positive Riservato1 (its text TIPOSEGNALEGIRI.n
// of section SEGNALEGIRI, item data the row's ImpulsiRPM) and that row's
// pulse range ("-1" when a bound is empty). Fills CodiciVariatoreSegnaleGiri
// (entry n the row's Riservato2) as well. Rows of GIRI_SEMI when bit 3 of
// `configurazione` is set, else GIRI.
struct ElenchiSegnaleGiri {
    std::vector<VoceElenco> Tipi;
    QStringList Minimi, Massimi;
};
ElenchiSegnaleGiri ElencoSegnaleGiri(double configurazione);
void RiempioListeSegnaleGiri(double configurazione, forms::ComboBox& tipi, forms::ComboBox& minimi,
                             forms::ComboBox& massimi);

// The safety-TON list of the page ("100" ... "3.125").
const QStringList& ElencoSafetyTOn();

// Copies the row the recordset stands on into ParametriGiri (current values
// only). False, and nothing written, when one of the ten columns is empty.
bool LeggoRecordSegnaleGiri(dao::Recordset& rs);

// The settings row of the recognised type (`indice` not 0: the first type-1
// row whose pulse range lies within minimo..massimo) or the generic row
// (type 0) copied into ParametriGiri; false when none was found.
bool CercoParametriSegnaleGiri(double configurazione, double indice, double minimo, double massimo);

// The variator software identifier of a signal type: the phonic-wheel
// entry's prefix (1, 2 "VR", 3 "HL"; others none), the type's code, "000"
// and characters 6-8 of the hardware code. Empty without a prefix or code;
// 11 characters only when the code has 3.
// The default settings of a source (0 GIRI_NONCOLLEGATI, 2 BOBINA) for the
// injection mode of `configurazione` copied into ParametriGiri. A row not
// found leaves the model; false only when the database cannot be read.
bool PrendoRigaSorgenteGiri(double configurazione, int sorgente);

// A chosen signal type copied into ParametriGiri: the type-1 row with that
// pulse count, or with `impulsi` below 0 the generic row (type 0). False
// when no row was found or one of its fields is empty.
bool CaricoTipoSegnaleGiri(double configurazione, int32_t impulsi);

QString IdentificativoSoftwareVariatore(int16_t voceFonica, const QString& codiceTipo, const QString& codiceHardware);

}  // namespace cadrix
