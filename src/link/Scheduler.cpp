#include "link/Scheduler.h"

namespace cadrix {

void InvioMessaggio_Timer() {}
void GestiscoTimeOut() {}
void RipristinoSegnalazione() {}
void RicevoDatiSeriale() {}

}  // namespace cadrix
