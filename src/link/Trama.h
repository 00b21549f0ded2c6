// K-line frames: build, checksum, send, and the frame trace MESSAGGI.TXT.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace cadrix {

inline constexpr uint8_t IndirizzoTester = 0xF1;  // the tester's address in every frame

// Frame of the service bytes for the ECU at `indirizzo`:
// 0x80+n, indirizzo, 0xF1, service bytes, checksum. Empty when n > 127.
QByteArray CostruiscoTrama(const QByteArray& servizio, uint8_t indirizzo);
// The same with the configured ECU address (Code_adresse).
QByteArray CostruiscoTrama(const QByteArray& servizio);

// One byte: the sum of all bytes modulo 256.
QByteArray CalcoloChecksum(const QByteArray& dati);
uint8_t SommaByte(const QByteArray& dati);

// Writes a frame to the serial control in one write; errors are ignored.
void InvioTrama(const QByteArray& trama);

// Appends one trace line for the frame (NRK edition only).
void ScrivoTracciaTrama(const QByteArray& trama);
// Closes the trace file; nothing when it was never opened.
void ChiudoTracciaTrama();

// Text of one trace line (without the line end): the time as "#0.000" with
// the locale's separator, " - ", the bytes in hexadecimal. Seed and key bytes
// of SecurityAccess, and the checksum that would give their sum away, are "**".
QString RigaTraccia(const QByteArray& trama, double secondi);

// Send-now for handlers outside the scheduler: frame, trace, write, then
// arm TimeOutReq (interval `timeOutMs` when > 0, else the one it has).
void InvioDiretto(const QByteArray& servizio, int32_t timeOutMs = 0);

}  // namespace cadrix
