// SAE J1979 mode 01 values into the OBD display records, the PIDs that
// configure the decoding of others, and the fuel-pressure PID of slot 7.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace cadrix {

// (x - 128) * 100 / 128: a fuel trim byte as a percentage.
double CalcoloCorrezioneCarburante(double x);

// `v` with the slot format, right-aligned in 8 characters (the last 8 kept).
QString TestoValoreOBD(double v, const QString& formato);

// One record's data bytes (A, B, ...) into the Valore of its PID's slot. A PID
// not decoded here or without a slot changes nothing. False, with nothing
// written, when the data lack a byte the PID's decoding reads.
bool DecodificoValoriPID(uint8_t pid, const QByteArray& dati);

// One record of a configuring PID (0x4F, 0x50, 0x13, 0x1D): scaling maxima and
// the oxygen-sensor slots; others are ignored. False when a byte is missing.
bool ConfiguroPIDDipendenti(uint8_t pid, const QByteArray& dati);

// Slot 7 takes the first supported of 0x59, 0x23, 0x22, 0x0A with its scale
// and format; none supported: slot 7 unavailable, the rest kept.
void SceltaPressioneCarburante();

// After a ready bitmap: slot 7 chosen, then Disponibile of slots 0-6, 8-12 and
// 25-53 from their PIDs; slots 13-24 unavailable with PID 0.
void AggiornoDisponibilitaOBD();

}  // namespace cadrix
