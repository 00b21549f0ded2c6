#include "calibration/Registrazione.h"

#include "calibration/RigheMappa.h"
#include "calibration/RisposteBlocchi.h"
#include "link/Gestori.h"

namespace cadrix {

void RegistroCalibrazione() {
    ImpostoTabellaBlocchi();
    // The map rows 0xB5: the pages add their kinds.
    AzzeroTipiRigaMappa();
    RegistroBlocco(0xB5, &GestoreBloccoB5);
    Gestori().DecodificoRispostaBlocchi = &DecodificoRispostaBlocchi;
}

}  // namespace cadrix
