#include "app/Registrazione.h"

#include "app/Calendario.h"
#include "app/Infor.h"
#include "app/SceltaLingua.h"
#include "archive/Registrazione.h"
#include "calibration/Registrazione.h"
#include "diagnostics/Registrazione.h"
#include "pages/diagnostics/Registrazione.h"
#include "link/Registro.h"
#include "pages/guided/Registrazione.h"
#include "link/Servizi.h"
#include "programming/Registrazione.h"
#include "replies/Registrazione.h"
#include "livedata/Registrazione.h"
#include "obd/Registrazione.h"
#include "pages/livedata/Registrazione.h"
#include "shell/Registrazione.h"

namespace cadrix {
namespace {

void registroAvvio() {
    RecordServizi& s = Servizi();
    s.MostroCalendario = [](const QDate& riferimento) { return ControlloOrologio(riferimento); };
    RegistroFinestra(QStringLiteral("SceltaLingua"), {.Apri = [] { AproSceltaLingua(); }});
    RegistroFinestra(QStringLiteral("Infor"), {.Apri = [] { AproInfor(); }});
}

}  // namespace

void RegistroModuli() {
    RegistroShell();
    RegistroCalibrazione();
    RegistroRisposte();
    RegistroProgrammazione();
    registroAvvio();
    RegistroArchivio();
    RegistroDatiLive();
    RegistroOBD();
    RegistroVisualDati();
    RegistroDiagnostica();
    RegistroPagineGuidate();
    RegistroPagineDiagnostica();
}

}  // namespace cadrix
