// Every window the program opens by name, in one table: its name (the
// constant of its folder's registration header), its page id, its place in
// the main menu and the section of its texts. The registration hands the
// table to the link (RegistroTabellaFinestre) before the modules register;
// the menu, the navigation and the guided steps find a window through it.
#pragma once
#include "app/Registrazione.h"
#include "base/IdPagina.h"
#include "base/Stato.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/archive/Registrazione.h"
#include "pages/autocal/Registrazione.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/livedata/Registrazione.h"
#include "pages/obd/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/Registrazione.h"
#include "shell/Pagine.h"
#include "shell/Registrazione.h"

#include <algorithm>
#include <string_view>

namespace cadrix {

inline constexpr IdentitaFinestra kTabellaFinestre[] = {
    // The main menu itself.
    {kFinestraSeqFasato, IdPagina::Menu, -1, -1, kFinestraSeqFasato},
    // Programming (its guided session opens the steps below).
    {kFinestraTaraturaA, IdPagina::TaraturaA, kProgrammazione, 0, kFinestraTaraturaA},
    // Calibration: the option is the page's number (shell/Pagine.h).
    {kFinestraT_Impianto, IdPagina::T_Impianto, kMessaPunto, kT_Impianto, kFinestraT_Impianto},
    {kFinestraT_TPS, IdPagina::T_TPS, kMessaPunto, kT_TPS, kFinestraT_TPS},
    {kFinestraModiLight, IdPagina::ModiLight, kMessaPunto, kModiLight, kFinestraModiLight},
    {kFinestraTranRil, IdPagina::TranRil, kMessaPunto, kTranRil, kFinestraTranRil},
    {kFinestraCommutazione, IdPagina::Commutazione, kMessaPunto, kCommutazione, kFinestraCommutazione},
    {kFinestraSerbatoio, IdPagina::Serbatoio, kMessaPunto, kSerbatoio, kFinestraSerbatoio},
    {kFinestraT_Giri, IdPagina::T_Giri, kMessaPunto, kT_Giri, kFinestraT_Giri},
    {kFinestraT_MAP, IdPagina::T_MAP, kMessaPunto, kT_MAP, kFinestraT_MAP},
    {kFinestraT_PressBenz, IdPagina::T_PressBenz, kMessaPunto, kT_PressBenz, kFinestraT_PressBenz},
    {kFinestraT_ParOBD, IdPagina::T_ParOBD, kMessaPunto, kT_ParOBD, kFinestraT_ParOBD},
    {kFinestraT_Lambda, IdPagina::T_Lambda, kMessaPunto, kT_Lambda, kFinestraT_Lambda},
    {kFinestraDeformazione, IdPagina::Deformazione, kMessaPunto, kDeformazione, kFinestraDeformazione},
    {kFinestraPagVSR, IdPagina::PagVSR, kMessaPunto, kPagVSR, kFinestraPagVSR},
    // Diagnostics.
    {kFinestraVisInf, IdPagina::VisInf, kDiagnostica, 0, "VISINF"},
    {kFinestraTestAttuatori, IdPagina::TestAttuatori, kDiagnostica, 1, kFinestraTestAttuatori},
    {kFinestraVisualDati, IdPagina::VisualDati, kDiagnostica, 2, kFinestraVisualDati},
    {kFinestraDiagnostica, IdPagina::Diagnostica, kDiagnostica, 3, kFinestraDiagnostica},
    // Utilities.
    {kFinestraUpLoad, IdPagina::UpLoad, kUtilita, 0, kFinestraUpLoad},
    {kFinestraCancECU, IdPagina::CancECU, kUtilita, 1, kFinestraCancECU},
    {kFinestraAggModel, IdPagina::Menu, kUtilita, 2, kFinestraAggModel},
    {kFinestraSceltaLingua, IdPagina::Menu, kUtilita, 3, kFinestraSceltaLingua},
    {kFinestraPar5Baud, IdPagina::Menu, kUtilita, 4, kFinestraPar5Baud},
    {kFinestraVidInfor, IdPagina::Menu, kUtilita, 5, kFinestraVidInfor},
    {kFinestraCreaDisco, IdPagina::Menu, kUtilita, 6, kFinestraCreaDisco},
    {kFinestraEsportaReport, IdPagina::Menu, kUtilita, 7, kFinestraEsportaReport},
    {kFinestraArchMappe, IdPagina::Menu, kUtilita, 8, kFinestraArchMappe},
    {kFinestraArchAcq, IdPagina::Menu, kUtilita, 9, kFinestraArchAcq},
    // Opened by the navigation, the guided session and other pages.
    {kFinestraLeggoCdx, IdPagina::Menu, -1, -1, kFinestraLeggoCdx},
    {kFinestraSalvaCDX, IdPagina::SalvaCDX, -1, -1, kFinestraSalvaCDX},
    {kFinestraInizioTunnel, IdPagina::InizioTunnel, -1, -1, kFinestraInizioTunnel},
    {kFinestraFineTunnel, IdPagina::FineTunnel, -1, -1, kFinestraFineTunnel},
    {kFinestraMemorf, IdPagina::Memorf, -1, -1, kFinestraMemorf},
    {kFinestraImpReg, IdPagina::ImpReg, -1, -1, kFinestraImpReg},
    {kFinestraSchemiEl, IdPagina::Menu, -1, -1, kFinestraSchemiEl},
    {kFinestraInfor, IdPagina::Menu, -1, -1, kFinestraInfor},
};

// The calibration function has one page a number, 0 to kPagineTaratura - 1.
static_assert(std::ranges::count(kTabellaFinestre, int16_t(kMessaPunto), &IdentitaFinestra::Funzione) ==
              kPagineTaratura);

// The row of window `nome`; nullptr when the table has none.
constexpr const IdentitaFinestra* RigaFinestra(std::string_view nome) {
    for (const IdentitaFinestra& r : kTabellaFinestre)
        if (nome == r.Nome) return &r;
    return nullptr;
}

}  // namespace cadrix
