#include "programming/Registrazione.h"

#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "programming/LeggoCdx.h"

namespace cadrix {

void RegistroProgrammazione() {
    RegistroFinestra(QStringLiteral("LeggoCdx"), {.Apri = [] { AproLeggoCdx(); }});
    Gestori().TimeOutLeggoCdx = &TimeOutLeggoCdx;
    RecordServizi& s = Servizi();
    s.LeggoCdx_ValoreBarra = [](int16_t valore) {
        if (LeggoCdx* f = FinestraLeggoCdx()) f->BarraLettura.SetValue(valore);
    };
    s.LeggoCdx_Scarico = [] { ScaricoLeggoCdx(); };
}

}  // namespace cadrix
