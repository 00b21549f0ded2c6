// ECU identification: the replies 0x5A 0x80 and 0x5A 0x81 fill
// IdentificazioneCentralina (link/Stato.h), have the ECU looked up and then
// start the session, ask the extended identification or continue the flow.
// RicevoIdentificazione and RicevoIdentificazioneEstesa are in link/Gestori.h.
#pragma once
#include <QByteArray>

#include "link/Risposta.h"
#include <QString>
#include <cstdint>

#include "link/Stato.h"

namespace cadrix {

// A fixed-length text field: cut or padded with blanks to `lunghezza`.
QString TestoFisso(const QString& testo, int lunghezza);
// Blanks (spaces only) removed on both sides, or on the left.
QString TrimSpazi(const QString& testo);
QString LTrimSpazi(const QString& testo);

// Four bytes (year high, year low, month, day) as "dd/mm/yyyy"; the empty
// text for FF FF FF FF.
QString ConvertoDataCentralina(const QByteArray& data);

// Decodes a reply 0x5A 0x80 (service byte first) into `r` by its byte layout,
// with `versione` from characters 6-8 of the calibration code. False when the
// reply is shorter than 64 bytes: the fields up to the calibration code and
// `versione` are set, the others are left as they were.
bool DecodificoIdentificazione(const Risposta& risposta, RecordIdentificazione& r,
                               int16_t& versione);

// The ECU status line: family (or the RVK product prefix), hardware code and
// calibration code.
QString TestoStatoCentralina();

// The identification now held, unless blank (every new link clears it),
// becomes the ECU seen before, which the next link is compared with.
void RicordoCentralinaPrecedente();

// Baud code of the session start from SERIALE/BAUDRATE: 1 for 10400, 2 for
// 19200, 3 for 38400 and for anything else.
uint8_t CodiceVelocitaSessione();

// Sends StartDiagnosticSession 0x10 <session> <baud code> after the pause
// between requests and arms TimeOutReq at 2000 ms; CodiceAtteso stays.
void InvioAvvioSessione();

}  // namespace cadrix
