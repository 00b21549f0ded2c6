#include "programming/Registrazione.h"

#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "programming/GestoriDownload.h"
#include "programming/CancECU.h"
#include "programming/LeggoCdx.h"
#include "programming/SalvaCDX.h"
#include "programming/UpLoad.h"
#include "programming/TaraturaA.h"
#include "programming/VidInfor.h"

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
