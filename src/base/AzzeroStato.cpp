#include "base/AzzeroStato.h"

#include "base/Avvisi.h"
#include "base/Database.h"
#include "base/ArchivioVeicoli.h"
#include "base/Stato.h"
#include "autocal/Stato.h"
#include "calibration/Stato.h"
#include "database/Stato.h"
#include "diagnostics/Stato.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "pages/diagnostics/Stato.h"
#include "pages/guided/Stato.h"
#include "programming/Stato.h"
#include "replies/Stato.h"
#include "shell/Stato.h"

namespace cadrix {

void AzzeroStato() {
    ChiudoDatabaseSensori();
    ChiudoDatabaseCentraline();
    Database_ = {};
    ChiudoArchivioVeicoli();
    ArchivioVeicoli_ = {};

    Base_ = {};
    Collegamento_ = {};
    Calibrazione_ = {};
    Risposte_ = {};
    Diagnosi_ = {};
    ModelloDiagnosi_ = {};
    DatabaseDiagnosi_ = {};
    Programmazione_ = {};
    Autocal_ = {};
    Guidata_ = {};
    Shell_ = {};
    DatiLive_ = {};
    OBD_ = {};
    PaginaDiagnostica_ = {};
    AzzeroAvvisi();  // messages shown once per run
}

}  // namespace cadrix
