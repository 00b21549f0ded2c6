// Handlers of the service replies that move the multi-step flows: write
// acknowledgements (0x7B), security access (0x67), routine start (0x71) and
// results (0x73), ECU reset (0x51), the negative reply (0x7F), the
// trouble-code status (0x57) and clearing (0x54), actuator control (0x70). Each reacts only to the request codes of
// its rows; any other reply changes nothing and the running time-out decides.
#pragma once
#include "link/Risposta.h"

#include <QString>

namespace cadrix {

void RicevoScritturaDati(const Risposta& risposta);     // 0x7B
void RicevoAccessoSicurezza(const Risposta& risposta);  // 0x67
void RicevoAvvioRoutine(const Risposta& risposta);      // 0x71
void RicevoRisultatiRoutine(const Risposta& risposta);  // 0x73
void RicevoResetCentralina(const Risposta& risposta);   // 0x51
void RicevoRispostaNegativa(const Risposta& risposta);  // 0x7F
void RicevoStatoErrore(const Risposta& risposta);       // 0x57
void RicevoCancellazioneErrori(const Risposta& risposta);  // 0x54
void RicevoControlloAttuatore(const Risposta& risposta);   // 0x70

// Dates "dd/mm/yyyy": true when b is no valid date (month 1-12, day 1-31) or
// a is not earlier than b. Numbers are read leniently (no digits: 0).
bool ConfrontoDate(const QString& a, const QString& b);

// The 10-character tester identification: customer and product code of the
// edition, then the program's major version, "." and the minor one in two digits.
QString CostruiscoIdentificazioneTester();

}  // namespace cadrix
