#include "obd/Registrazione.h"

#include "link/Gestori.h"
#include "obd/RispostaOBD.h"

namespace cadrix {

void RegistroOBD() { Gestori().DecodificoRispostaOBD = &DecodificoRispostaOBD; }

}  // namespace cadrix
