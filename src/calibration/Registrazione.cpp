#include "calibration/Registrazione.h"

#include "calibration/BlocchiImpianto.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ModelloLambda.h"
#include "calibration/RigheMappa.h"
#include "calibration/RisposteBlocchi.h"
#include "link/Gestori.h"

namespace cadrix {

void RegistroCalibrazione() {
    ImpostoTabellaBlocchi();
    // The installation page's blocks.
    RegistroBlocco(0xC5, &GestoreBloccoC5);
    RegistroBlocco(0xB4, &GestoreBloccoB4);
    RegistroBlocco(0xC6, &GestoreBloccoC6);
    RegistroBlocco(0xD0, &GestoreBloccoD0);
    RegistroBlocco(0xDB, &GestoreBloccoDB);
    RegistroBlocco(0xCC, &GestoreBloccoCC);
    // The RPM-signal page's block.
    RegistroBlocco(0xC8, &GestoreBloccoC8);
    // The lambda block, shared by the lambda, transients and deformation pages.
    RegistroBlocco(0xBA, &GestoreBloccoBA);
    // The map rows 0xB5: the pages add their kinds.
    AzzeroTipiRigaMappa();
    RegistroBlocco(0xB5, &GestoreBloccoB5);
    Gestori().DecodificoRispostaBlocchi = &DecodificoRispostaBlocchi;
}

}  // namespace cadrix
