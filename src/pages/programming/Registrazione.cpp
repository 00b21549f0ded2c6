/*
 * Connects the windows and reply handlers of this folder to the link, which reaches them through
 * the shared tables behind Gestori() and Servizi(). It has to run before a download reply or an
 * interrupted flow needs handling, since it is what fills these entries.
 */
#include "pages/programming/Registrazione.h"

#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/CancECU.h"
#include "pages/programming/LeggoCdx.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/UpLoad.h"
#include "pages/programming/TaraturaA.h"
#include "pages/programming/VidInfor.h"

namespace cadrix {

void RegistroProgrammazione() {
    TabellaGestori& g = Gestori();
    g.RicevoRichiestaDownload = &RicevoRichiestaDownload;
    g.RicevoTrasferimentoDati = &RicevoTrasferimentoDati;
    g.RicevoFineTrasferimento = &RicevoFineTrasferimento;
    // A flow stopped on a failed or refused reply: the file being sent is closed.
    Servizi().FlussoInterrotto = [] { ChiudoFileProgrammazione(); };
    RegistroLeggoCdx();
    RegistroTaraturaA();
    RegistroCancECU();
    RegistroVidInfor();
    RegistroSalvaCDX();
    RegistroUpLoad();
}

}  // namespace cadrix
