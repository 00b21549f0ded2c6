// The tank-level model (ParametriSerbatoio): the level scale and its two
// conversions, the working-image loader and saver, the read reply 61 B6, the
// write blocks 0xB6 and 0xB7, the sensor kinds and the default values.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "link/Risposta.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

// A level held as a percentage of the tank and as the sensor's reading (mV).
struct LivelloSerbatoio {
    RecordParametroTaratura Percentuale;
    RecordParametroTaratura Elettrico;
    bool operator==(const LivelloSerbatoio&) const = default;
};

struct ModelloSerbatoio {
    // 0 empty (367), 1 full (368): electrical; 2..6 thresholds (362-366): percent.
    std::array<LivelloSerbatoio, 7> Livelli;
    RecordParametroTaratura Tempo;                   // 360
    RecordParametroTaratura ConfigurazioneImpianto;  // 163, this page's copy
    RecordParametroTaratura ConfigurazioneSensori;   // 164, this page's copy
    RecordParametroTaratura TipoImpianto;            // 161, this page's copy
    RecordParametroTaratura TipoSensore;             // 361: 0 resistive/Hall, 1 mV, 2 optical
    RecordParametroTaratura CostanteSensoreA;        // 356
    RecordParametroTaratura CostanteSensoreB;        // 357
    bool operator==(const ModelloSerbatoio&) const = default;
};

// The model's record: the values of block 0xB6.
struct StatoModelloSerbatoio {
    ModelloSerbatoio ParametriSerbatoio;
    bool operator==(const StatoModelloSerbatoio&) const = default;
};

// The formats and widths of the record's values.
void DescrittoriSerbatoio();

inline StatoModelloSerbatoio ModelloSerbatoio_;
CADRIX_RECORD_STATO_DESCRITTORI(ModelloSerbatoio_, &DescrittoriSerbatoio);
inline ModelloSerbatoio& ParametriSerbatoio = ModelloSerbatoio_.ParametriSerbatoio;

// The percent range: 0 to 80 for LPG, liquid injection or (offline) bit 4 of
// the installation type, else 0 to 100.
void ImpostoScalaLivello(double tipo);

// Percent to the sensor's reading on the line through the two points,
// halves to even; -1 on a division by zero or outside 16 bits.
int16_t ConvertoPercentualeInElettrico(double percento);
// The sensor's reading to percent, halves to even; 0 on a division by zero
// or outside a byte.
uint8_t ConvertoElettricoInPercentuale(double elettrico);

// The model from the working image; false (model and disk unchanged) when
// the image is missing or cannot be opened.
bool CaricoParametriSerbatoio(const QString& percorsoImmagine);
// Its 14 records into the image, each written value becoming its value as
// read. False when the image is missing or a record could not be written:
// then no value as read changes.
bool SalvoParametriSerbatoio(const QString& percorsoImmagine);

// Reply 61 B6 into the model (values as read too, scale and thresholds
// derived). False, and the model unchanged, when a field is missing.
bool DecodificoBloccoSerbatoio(const Risposta& risposta);

// The 18 bytes after 3B B6, from the current values or (usoOriginale) the
// values as read.
QByteArray BloccoSerbatoio(uint8_t usoOriginale);
// The 17 bytes after 3B B7: block number, count, the seven levels MSB first.
QByteArray SecondoBloccoSerbatoio(uint8_t usoOriginale);

// The sensor kind chosen (0 resistive/Hall, 1 mV, 2 optical): its bit of the
// configuration copy, the kind and its constants.
void ScelgoSensoreSerbatoio(int16_t tipo);
// The defaults key of a defaults button (0 LPG; 1 and 2 by sensor kind).
int16_t ChiavePredefinitiSerbatoio(int16_t tasto);
// The built-in values of that key, then the sensor database's row of it;
// the thresholds' readings derived.
void ValoriPredefinitiSerbatoio(int16_t chiave);

}  // namespace cadrix
