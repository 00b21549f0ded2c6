// The installation page's lists from the sensor database (switches, coil
// interfaces, injectors, cylinder counts), the finders of a list entry, the
// injector row copy and the engine-change test.
#pragma once
#include "calibration/SensoriImpianto.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace cadrix {

namespace forms {
class ComboBox;
}

// Switches by type (item data Tipo_Commutatore).
std::vector<VoceElenco> ElencoCommutatori();
void RiempioListaCommutatori(forms::ComboBox& lista);

// Coil interfaces by ID (item data Valore); a row without Valore is not listed.
std::vector<VoceElenco> ElencoBobine();
void RiempioElencoBobine(forms::ComboBox& lista);

// Injector names of the engine's fuel and phase, by name.
QStringList ElencoIniettori(double tipoImpianto);
void RiempioElencoIniettori(forms::ComboBox& lista, double tipoImpianto);

// "2" to "6" and "8", as far as the ECU's cylinder count goes.
QStringList ElencoCilindri();
void RiempioListaCilindri(forms::ComboBox& lista);

// The first entry whose item data is the switch type (value AND 0xF0); -1
// when none, and always on a forward guided entry.
int16_t CercoVoceListaDaCodice(double valore, const std::vector<int32_t>& datiElenco);
int16_t CercoVoceListaDaCodice(double valore, const forms::ComboBox& lista);

// The entry of the alphabetically first injector with these parameters; -1 when none.
int16_t CercoIniettorePerParametri(double tipoImpianto, double alphaInjG, double qInjG, const QStringList& elenco);
int16_t CercoIniettorePerParametri(double tipoImpianto, double alphaInjG, double qInjG, const forms::ComboBox& lista);

// Copies the named injector's row into ParametriIniettore (current values).
// False, and nothing changed, when no row has that name or the row has an
// empty value.
bool LeggoParametriIniettore(double tipoImpianto, const QString& nome);

// The displacement or the cylinder count differs from its value as read.
bool ControlloCambiamentiMotore();

}  // namespace cadrix
