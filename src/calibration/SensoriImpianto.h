// Sensor calibration look-ups of the installation page: the sensor lists of
// the sensor database and the copy of the chosen sensor's line, curve and
// bits into the installation model (current values only).
#pragma once
#include <QString>

#include <cstdint>
#include <vector>

namespace cadrix {

namespace forms {
class ComboBox;
}

// An entry of a list filled from the database: its text and item data.
struct VoceElenco {
    QString Testo;
    int32_t Dato = 0;
    bool operator==(const VoceElenco&) const = default;
};

// Replaces the list's entries with these (no entry selected).
void RiempioElenco(forms::ComboBox& lista, const std::vector<VoceElenco>& voci);

// The rows of a query on the open sensor database as entries: the text of
// column `testo`, the number of column `dato`; a row without either is left
// out, a query that fails gives none.
std::vector<VoceElenco> VociDaQuery(const QString& sql, const char* testo, const char* dato);

// Tables and the P1_TGAS column of the connected ECU's family; the column
// is empty for a family the table does not know.
struct TabelleFamiglia {
    QString SensoreMAP;   // MAP or MAP_QVR
    QString SensoreP1;    // P1 or P1_QVR
    QString ColonnaP1TGAS;
};
TabelleFamiglia TabelleDellaFamiglia(const QString& famiglia);

// The MAP line of the database for the engine, unless the MAP sensor is
// missing or generic.
void LeggoTaraturaSensoreMAP(double configurazioneSensori, double tipoImpianto);

// The P1-TGAS sensors of the family for the engine's fuel and aspiration,
// by description (item data Codice_PTS). A family without a column shows
// the standard message and gives none.
std::vector<VoceElenco> ElencoP1TGAS(double tipoImpianto);
void PrendoP1TGAS(forms::ComboBox& lista, double tipoImpianto);

// The gas-temperature curve, the gas-pressure line and its differential bit
// of the sensor pair `codice`. A curve or line with an empty value is not
// taken; a curve not taken puts back the one as read (the ECU's). The result
// names the gas-temperature sensor whose curve could not be read (its NOME,
// else its code), empty when there is none.
QString LeggoTaraturaSensoriP1TGAS(double codice);

// The family's default Codice_PTS for the engine; -1 when there is none.
int16_t LeggoSensoreP1TGASPredefinito(double tipoImpianto);

// The water-temperature sensors (item data Tipoprodotto); none without the
// table TEMPERATURA_ACQUA.
std::vector<VoceElenco> ElencoSensoriAcqua();
void RiempioListaSensoriAcqua(forms::ComboBox& lista);

// The water-temperature curve of product `codice`.
void LeggoCurvaSensoreAcqua(int16_t codice);

// The water-sensor bits (0, 4, 6) of ConfigurazioneSensori for a sensor kind.
void ImpostoTipoSensoreAcqua(double tipo);

}  // namespace cadrix
