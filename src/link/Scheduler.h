// Bodies of the main window's link events.
#pragma once

namespace cadrix {

void InvioMessaggio_Timer();    // send scheduler, one request per tick
void GestiscoTimeOut();         // reply time-out
void RipristinoSegnalazione();  // restores the identification line
void RicevoDatiSeriale();       // serial receive event

}  // namespace cadrix
