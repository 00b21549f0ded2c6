#include "livedata/Registrazione.h"

#include "link/Gestori.h"
#include "livedata/DatiLive.h"

namespace cadrix {

void RegistroDatiLive() { Gestori().DecodificoRispostaDatiLive = &DecodificoRispostaDatiLive; }

}  // namespace cadrix
