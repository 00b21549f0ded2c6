// The transients and releases page's model: the loader from the working
// image, the change test, the image saver and the block writers of its five
// tabs (0xC9, 0xD7, 0xD8, 0xD1, 0xD2 and the advance-map rows 0xB5 0x60 + r;
// 0xDB is MandoParametriOL).
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloLambda.h"

#include <QString>
#include <array>
#include <cstdint>

namespace cadrix {

// Ignition-advance axes (tab 4).
struct AssiAnticipi {
    std::array<RecordParametroLimiti, 16> Giri;  // 3406-3421
    std::array<RecordParametroLimiti, 8> MAP;    // 3422-3429
    bool operator==(const AssiAnticipi&) const = default;
};

// The page's record: one table per tab. The open-loop tab (3) is the shared
// OpzioniOL to CurvaCorrezioneOL (calibration/Stato.h); the page also uses
// TabellaPuntiGiri and CentriPuntiGiri for its open-loop curve and ParametriSonde(0).
struct StatoModelloTranRil {
    // The page's copies of the installation words (records 162, 161, 163, 164).
    RecordParametroTaratura SorgenteGiriTranRil;
    RecordParametroTaratura TipoImpiantoTranRil;
    RecordParametroTaratura ConfigurazioneImpiantoTranRil;
    RecordParametroTaratura ConfigurazioneSensoriTranRil;
    // Tab 0, return to idle and changeover in cut-off (block 0xC9).
    std::array<RecordParametroLimiti, 10> ParametriRitorno;
    // Tab 1, cold strategies (block 0xD7); entries 3 and 4 close the 0xD8 block too.
    std::array<RecordParametroLimiti, 6> ParametriFreddo;
    // Tab 2, transients and releases (block 0xD8).
    std::array<RecordParametroLimiti, 8> ParametriTransitori;
    // Tab 4, ignition-advance variator (blocks 0xD1, 0xD2, 0xB5 0x60 + row).
    // ParametriAnticipi: 0 first byte (3398), 1 option word (3402),
    // 2 minimum RPM (3399), 3 minimum MAP (3400).
    std::array<RecordParametroLimiti, 4> ParametriAnticipi;
    AssiAnticipi VettoriAnticipi;
    // Row r (MAP) and column c (RPM): record 3430 + 16r + c.
    std::array<std::array<RecordParametroLimiti, 16>, 8> MappaAnticipi;
    bool operator==(const StatoModelloTranRil&) const = default;
};

// The formats, widths and limits of the record's values.
void DescrittoriTranRil();

inline StatoModelloTranRil ModelloTranRil_;
CADRIX_RECORD_STATO_DESCRITTORI(ModelloTranRil_, &DescrittoriTranRil);
inline RecordParametroTaratura& SorgenteGiriTranRil = ModelloTranRil_.SorgenteGiriTranRil;
inline RecordParametroTaratura& TipoImpiantoTranRil = ModelloTranRil_.TipoImpiantoTranRil;
inline RecordParametroTaratura& ConfigurazioneImpiantoTranRil = ModelloTranRil_.ConfigurazioneImpiantoTranRil;
inline RecordParametroTaratura& ConfigurazioneSensoriTranRil = ModelloTranRil_.ConfigurazioneSensoriTranRil;
inline std::array<RecordParametroLimiti, 10>& ParametriRitorno = ModelloTranRil_.ParametriRitorno;
inline std::array<RecordParametroLimiti, 6>& ParametriFreddo = ModelloTranRil_.ParametriFreddo;
inline std::array<RecordParametroLimiti, 8>& ParametriTransitori = ModelloTranRil_.ParametriTransitori;
inline std::array<RecordParametroLimiti, 4>& ParametriAnticipi = ModelloTranRil_.ParametriAnticipi;
inline AssiAnticipi& VettoriAnticipi = ModelloTranRil_.VettoriAnticipi;
inline std::array<std::array<RecordParametroLimiti, 16>, 8>& MappaAnticipi = ModelloTranRil_.MappaAnticipi;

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
