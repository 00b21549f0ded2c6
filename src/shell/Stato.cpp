/*
 * Resets menu position, image, diagnosis and guided-mode state to start values; key styles and the
 * main window binding stay untouched.
 */
#include "shell/Stato.h"

namespace cadrix {

void AzzeroStatoShell() {
    PosizioneMenu = {};
    ModoFuoriLinea = false;
    PaginaAttiva = 0;
    ImmagineLetta = false;
    ImmagineModificata = false;
    DiagnosiModificata = false;
    PagineModificate.fill(false);
    ModoGuidato = false;
    PassoGuidato = 0;
    DirezioneGuidata = false;
    CodicePaginaPasso = -1;
    NumeroPassiGuidati = 0;
}

}  // namespace cadrix
