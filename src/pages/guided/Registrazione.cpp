#include "pages/guided/Registrazione.h"

#include "calibration/Stato.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "pages/guided/PagineSensori.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Impianto.h"
#include "pages/guided/T_Lambda.h"

namespace cadrix {

namespace {

template <class F>
void conLambda(F f) {
    if (T_Lambda* t = FinestraT_Lambda()) f(*t);
}

}  // namespace

void RegistroPagineGuidate() {
    RegistroFinestra(QStringLiteral("T_Impianto"),
                     {.Apri = [] { MostroT_Impianto(); }, .TimeOut = &TimeOutT_Impianto, .Pagina = 10});
    RegistroFinestra(QStringLiteral("T_Lambda"),
                     {.Apri = [] { MostroT_Lambda(); }, .TimeOut = &TimeOutT_Lambda, .Pagina = 14});
    RecordServizi& s = Servizi();
    s.AggiornoPaginaImpianto = [](const QString&) {
        if (T_Impianto* p = PaginaImpianto()) p->AggiornoPaginaImpianto();
    };
    s.T_Impianto_RecordLive = [](int16_t blocco) {
        if (T_Impianto* p = PaginaImpianto()) p->RecordLive(blocco);
    };
    s.T_Lambda_RecordLive = [] { conLambda([](T_Lambda& t) { t.RecordLive(); }); };
    s.T_Lambda_FineLetture = [] { conLambda([](T_Lambda& t) { t.AggiornoPaginaLambda(SondaCorrente); }); };
    s.T_Lambda_EnableTaratura = [] { conLambda([](T_Lambda& t) { t.EnableTaratura(); }); };
    s.RispostaNegativa_T_Lambda = [](int16_t, const QString&) { conLambda([](T_Lambda& t) { t.Esci.SetEnabled(true); }); };
    RegistroPagineSensori();

    // ---- T_Giri ----
    RegistroFinestra(QStringLiteral("T_Giri"), {.Apri = [] { MostroT_Giri(); }, .TimeOut = &TimeOutT_Giri, .Pagina = 13});
    auto conGiri = [](auto f) {
        return [f](auto... a) {
            if (T_Giri* p = PaginaGiri()) f(*p, a...);
        };
    };
    s.ImpostoStatoPaginaGiri = conGiri([](T_Giri& p, int16_t stato) { p.ImpostoStatoPaginaGiri(stato); });
    s.T_Giri_AbilitoAvanzate = conGiri([](T_Giri& p) { p.Avanzate.SetEnabled(true); });
    s.T_Giri_ControlloSegnale = conGiri([](T_Giri& p) { p.CheckRPMSignal(); });
    s.T_Giri_FineLettura = conGiri([](T_Giri& p) { p.FineLettura(); });
    s.T_Giri_RecordLive = conGiri([](T_Giri& p, int16_t cilindri, const QString& sequenza, int16_t modo) {
        p.RecordLive(cilindri, sequenza, modo);
    });
    s.RispostaNegativa_T_Giri = conGiri([](T_Giri& p, int16_t, const QString&) { p.RipristinoComandi(); });
}

}  // namespace cadrix
