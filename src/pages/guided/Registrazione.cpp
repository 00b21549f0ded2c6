#include "pages/guided/Registrazione.h"

#include "base/Stato.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/guided/Stato.h"
#include "pages/guided/T_Impianto.h"

namespace cadrix {

void RegistroGuidata() {
    RegistroFinestra(QStringLiteral("T_Impianto"),
                     {.Apri = [] { MostroT_Impianto(); }, .TimeOut = &TimeOutT_Impianto, .Pagina = 10});
    RecordServizi& s = Servizi();
    s.AggiornoPaginaImpianto = [](const QString&) {
        if (T_Impianto* p = PaginaImpianto()) p->AggiornoPaginaImpianto();
    };
    s.T_Impianto_RecordLive = [](int16_t blocco) {
        if (T_Impianto* p = PaginaImpianto()) p->RecordLive(blocco);
    };
}

}  // namespace cadrix
