// The models of the two pressure-sensor pages: the MAP sensor (page 11,
// ParametriMAP with the line TaraturaSensoreMAP) and the petrol-pressure
// sensor (page 12, ParametriPressBenz with the line TaraturaPressioneBenzina).
// Each is loaded from and saved to the working image, compared with its
// values as read, turned into a sensor line from its two points and written
// to the ECU as block 0xD9 or 0xDA; the replies 61 D9 / 61 DA fill it.
// TaraturaSensoreMAP is the installation page's too (calibration/Stato.h).
//
// Family TDX (FamigliaCentralina "TDX" when a service runs): the petrol
// pressures are bar in the model and tenths of bar in the image and the ECU.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "link/Risposta.h"

#include <QString>
#include <cstdint>

namespace cadrix {

// MAP-sensor page model. Its sensor line is TaraturaSensoreMAP itself.
struct ModelloSensorePressione {
    RecordParametroTaratura ConfigurazioneImpianto;  // low byte of 163
    RecordParametroTaratura ConfigurazioneSensori;   // low byte of 164
    RecordParametroTaratura TipoImpianto;            // low byte of 161
    RecordParametroTaratura El0;                     // idle point, electrical (408)
    RecordParametroTaratura El1;                     // engine-off point, electrical (409)
    RecordParametroTaratura Fis0;                    // idle point, mbar (410)
    RecordParametroTaratura Fis1;                    // engine-off point, mbar (411)
    int16_t CollegamentoOBD = 0;                     // 3075
    bool operator==(const ModelloSensorePressione&) const = default;
};

// Petrol-pressure page model: the same points (412, 413, 414, 415; bar for
// family TDX) and the engine speed of each acquisition (406, 407, TDX only).
// Its sensor line is TaraturaPressioneBenzina.
struct ModelloPressioneBenzina : ModelloSensorePressione {
    RecordParametroTaratura Giri0;
    RecordParametroTaratura Giri1;
    bool operator==(const ModelloPressioneBenzina&) const = default;
};

// The models' record.
struct StatoSensoriPressione {
    ModelloSensorePressione ParametriMAP;
    LineaSensore TaraturaPressioneBenzina;  // 149, 150, 151
    ModelloPressioneBenzina ParametriPressBenz;
    bool operator==(const StatoSensoriPressione&) const = default;
};

// The formats and widths of the record's values.
void DescrittoriSensoriPressione();

inline StatoSensoriPressione SensoriPressione_;
CADRIX_RECORD_STATO_DESCRITTORI(SensoriPressione_, &DescrittoriSensoriPressione);
inline ModelloSensorePressione& ParametriMAP = SensoriPressione_.ParametriMAP;
inline LineaSensore& TaraturaPressioneBenzina = SensoriPressione_.TaraturaPressioneBenzina;
inline ModelloPressioneBenzina& ParametriPressBenz = SensoriPressione_.ParametriPressBenz;


bool FamigliaTDX();
// 10 for family TDX (the unit the ECU gets per bar), else 1.
double FattorePressBenz();

// The page's copies of the installation words allow a two-point line:
// generic MAP sensor (bits 0x02 and 0x20 of the sensor word) / petrol-pressure
// sensor (bit 0x08 of the installation word).
bool RettaMAPAmmessa();
bool RettaPressBenzAmmessa();

// From the image at `percorso`; false, and nothing changed, when it is missing.
bool CaricoParametriMAP(const QString& percorso);
bool CaricoParametriPressBenz(const QString& percorso);

// A compared field differs from its value as read.
bool ControlloCambiamentiMAP();
bool ControlloCambiamentiPressBenz();

// Into the image at `percorso` (nothing when it is missing); the values as
// read take the current ones once the image took every record (else
// ErroreScrittura, the values as read and ImmagineModificata as they were).
EsitoSalvataggio SalvoParametriMAP(const QString& percorso, bool modificato);
EsitoSalvataggio SalvoParametriPressBenz(const QString& percorso);

// A sensor line through two points: physical = electrical * Amplificazione
// / 1024 + OffsetF / 8 (halves up); equal electrical values give gain 0.
struct RettaSensore {
    double Amplificazione = 0;
    double OffsetF = 0;
};
RettaSensore CalcoloRetta(double el0, double fis0, double el1, double fis1);

// OffsetC 0 and the line from the model's two points (current values only).
void CalcoloRettaMAP();
void CalcoloRettaPressBenz();

// What an exit may send: the block fits; the line would come from two equal
// electrical values; a physical value (as sent) or the line lies outside
// -32768..32767. `retta`: the line is computed at this exit.
enum class EsitoBloccoSensore { Ammesso, PuntiUguali, FuoriScala };
EsitoBloccoSensore ControlloBloccoMAP(bool retta);
EsitoBloccoSensore ControlloBloccoPressBenz(bool retta);

// Block 0xD9 / 0xDA (17 bytes) of the current values (usoOriginale 0) or the
// values as read as entry `slot` of SequenzaScrittura under `codice`;
// unless `differito`, the sequence starts.
void MandoParametriMAP(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice);
void MandoParametriPressBenz(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice);

// The replies 61 D9 / 61 DA into the model and its line; zero physical
// values take the defaults. False, and nothing changed, for a reply shorter
// than its 17 data bytes.
bool DecodificoBloccoMAP(const Risposta& risposta);
bool DecodificoBloccoPressBenz(const Risposta& risposta);

}  // namespace cadrix
