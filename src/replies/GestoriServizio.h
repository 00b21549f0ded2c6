// Handlers of the service replies that move the multi-step flows: write
// acknowledgements (0x7B), security access (0x67), routine start (0x71) and
// results (0x73), ECU reset (0x51), the negative reply (0x7F). Each reacts
// only to the request codes of its rows; any other reply changes nothing and
// the running time-out decides.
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

// Dates "dd/mm/yyyy": true when b is no valid date (month 1-12, day 1-31) or
// a is not earlier than b. Numbers are read leniently (no digits: 0).
bool ConfrontoDate(const QString& a, const QString& b);

// The 10-character tester identification: customer and product code of the
// edition, then the program's major version, "." and the minor one in two digits.
QString CostruiscoIdentificazioneTester();

}  // namespace cadrix
