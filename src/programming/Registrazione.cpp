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
    RegistroFinestra(QStringLiteral("LeggoCdx"), {.Apri = [] { AproLeggoCdx(); }});
    TabellaGestori& g = Gestori();
    g.TimeOutLeggoCdx = &TimeOutLeggoCdx;
    g.RicevoRichiestaDownload = &RicevoRichiestaDownload;
    g.RicevoTrasferimentoDati = &RicevoTrasferimentoDati;
    g.RicevoFineTrasferimento = &RicevoFineTrasferimento;
    RecordServizi& s = Servizi();
    s.LeggoCdx_ValoreBarra = [](int16_t valore) {
        if (LeggoCdx* f = FinestraLeggoCdx()) f->BarraLettura.SetValue(valore);
    };
    s.LeggoCdx_Scarico = [] { ScaricoLeggoCdx(); };
    s.Programmazione_ChiudoFile = [] { ChiudoFileProgrammazione(); };
    RegistroTaraturaA();
    RegistroCancECU();
    RegistroVidInfor();
    RegistroSalvaCDX();
    RegistroUpLoad();
}

}  // namespace cadrix
