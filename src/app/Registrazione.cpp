/*
 * Fills the tables through which other layers reach services, reply handlers and windows they do
 * not call directly. RegistroModuli empties the tables, loads the list of windows, and then lets
 * the modules add their entries between InizioRegistrazione and FineRegistrazione, with this
 * folder's own entries last.
 */
#include "app/Registrazione.h"

#include "app/Calendario.h"
#include "app/Infor.h"
#include "app/SceltaLingua.h"
#include "app/TabellaFinestre.h"
#include "pages/archive/Registrazione.h"
#include "pages/autocal/Registrazione.h"
#include "calibration/Registrazione.h"
#include "calibration/RisposteBlocchi.h"
#include "diagnostics/Registrazione.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "livedata/Registrazione.h"
#include "pages/obd/Registrazione.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/livedata/Registrazione.h"
#include "pages/tuning/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "replies/Registrazione.h"
#include "shell/Registrazione.h"

namespace cadrix {
namespace {

void registroAvvio() {
    RecordServizi& s = Servizi();
    // The service hands back the dialog's code, which the start-up compares with 3 to decide
    // whether to end.
    s.MostroCalendario = [](const QDate& riferimento) { return ControlloOrologio(riferimento); };
    // Only the opening action is given; the other fields of the entry keep their defaults.
    RegistroFinestra(QString::fromLatin1(kFinestraSceltaLingua), {.Apri = [] { AproSceltaLingua(); }});
    RegistroFinestra(QString::fromLatin1(kFinestraInfor), {.Apri = [] { AproInfor(); }});
}

}  // namespace

void RegistroModuli() {
    // A fresh registration: whatever an earlier one (or a test) bound goes.
    Servizi() = RecordServizi{};
    // All clearing comes before the first registration; done later, it would drop entries just
    // bound.
    Gestori() = TabellaGestori{};
    AzzeroRegistroFinestre();
    AzzeroTabellaBlocchi();
    RegistroTabellaFinestre(kTabellaFinestre);
    InizioRegistrazione();
    // Lowest layer first.
    RegistroCalibrazione();
    RegistroRisposte();
    RegistroDatiLive();
    RegistroOBD();
    RegistroProgrammazione();
    RegistroArchivio();
    RegistroDiagnostica();
    RegistroVisualDati();
    RegistroPagineGuidate();
    RegistroPagineTaratura();
    RegistroAutocal();
    RegistroPagineDiagnostica();
    RegistroShell();
    registroAvvio();
    FineRegistrazione();
}

}  // namespace cadrix
