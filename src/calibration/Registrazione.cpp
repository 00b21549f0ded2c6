#include "calibration/Registrazione.h"

#include "calibration/RisposteBlocchi.h"
#include "link/Gestori.h"

namespace cadrix {

void RegistroCalibrazione() {
    ImpostoTabellaBlocchi();
    Gestori().DecodificoRispostaBlocchi = &DecodificoRispostaBlocchi;
}

}  // namespace cadrix
