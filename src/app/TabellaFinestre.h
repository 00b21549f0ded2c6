// Every window the program opens by name, in one table: its name (the
// constant of its folder's registration header), its page id and its place
// in the main menu (the options named in link/Stato.h). The registration hands
// the table to the link (RegistroTabellaFinestre) before the modules register;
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
    {kFinestraSeqFasato, IdPagina::Menu, -1, -1},
    // Programming (its guided session opens the steps below).
    {kFinestraTaraturaA, IdPagina::TaraturaA, kProgrammazione, kOpzioneTaraturaA},
    // Calibration: the option is the page's number.
    {kFinestraT_Impianto, IdPagina::T_Impianto, kMessaPunto, kT_Impianto},
    {kFinestraT_TPS, IdPagina::T_TPS, kMessaPunto, kT_TPS},
    {kFinestraModiLight, IdPagina::ModiLight, kMessaPunto, kModiLight},
    {kFinestraTranRil, IdPagina::TranRil, kMessaPunto, kTranRil},
    {kFinestraCommutazione, IdPagina::Commutazione, kMessaPunto, kCommutazione},
    {kFinestraSerbatoio, IdPagina::Serbatoio, kMessaPunto, kSerbatoio},
    {kFinestraT_Giri, IdPagina::T_Giri, kMessaPunto, kT_Giri},
    {kFinestraT_MAP, IdPagina::T_MAP, kMessaPunto, kT_MAP},
    {kFinestraT_PressBenz, IdPagina::T_PressBenz, kMessaPunto, kT_PressBenz},
    {kFinestraT_ParOBD, IdPagina::T_ParOBD, kMessaPunto, kT_ParOBD},
    {kFinestraT_Lambda, IdPagina::T_Lambda, kMessaPunto, kT_Lambda},
    {kFinestraDeformazione, IdPagina::Deformazione, kMessaPunto, kDeformazione},
    {kFinestraPagVSR, IdPagina::PagVSR, kMessaPunto, kPagVSR},
    // Diagnostics.
    {kFinestraVisInf, IdPagina::VisInf, kDiagnostica, kOpzioneVisInf},
    {kFinestraTestAttuatori, IdPagina::TestAttuatori, kDiagnostica, kOpzioneTestAttuatori},
    {kFinestraVisualDati, IdPagina::VisualDati, kDiagnostica, kOpzioneVisualDati},
    {kFinestraDiagnostica, IdPagina::Diagnostica, kDiagnostica, kOpzioneDiagnostica},
    // Utilities.
    {kFinestraUpLoad, IdPagina::UpLoad, kUtilita, kOpzioneUpLoad},
    {kFinestraCancECU, IdPagina::CancECU, kUtilita, kOpzioneCancECU},
    {kFinestraAggModel, IdPagina::Menu, kUtilita, kOpzioneAggModel},
    {kFinestraSceltaLingua, IdPagina::Menu, kUtilita, kOpzioneSceltaLingua},
    {kFinestraPar5Baud, IdPagina::Menu, kUtilita, kOpzionePar5Baud},
    {kFinestraVidInfor, IdPagina::Menu, kUtilita, kOpzioneVidInfor},
    {kFinestraCreaDisco, IdPagina::Menu, kUtilita, kOpzioneCreaDisco},
    {kFinestraEsportaReport, IdPagina::Menu, kUtilita, kOpzioneEsportaReport},
    {kFinestraArchMappe, IdPagina::Menu, kUtilita, kOpzioneArchMappe},
    {kFinestraArchAcq, IdPagina::Menu, kUtilita, kOpzioneArchAcq},
    // Opened by the navigation, the guided session and other pages.
    {kFinestraLeggoCdx, IdPagina::Menu, -1, -1},
    {kFinestraSalvaCDX, IdPagina::SalvaCDX, -1, -1},
    {kFinestraInizioTunnel, IdPagina::InizioTunnel, -1, -1},
    {kFinestraFineTunnel, IdPagina::FineTunnel, -1, -1},
    {kFinestraMemorf, IdPagina::Memorf, -1, -1},
    {kFinestraImpReg, IdPagina::ImpReg, -1, -1},
    {kFinestraSchemiEl, IdPagina::Menu, -1, -1},
    {kFinestraInfor, IdPagina::Menu, -1, -1},
};

// Each function has one window an option, 0 to its count - 1 (the guided
// session of the programming function opens the guided steps instead).
constexpr int RigheFunzione(int funzione) {
    return int(std::ranges::count(kTabellaFinestre, int16_t(funzione), &IdentitaFinestra::Funzione));
}
static_assert(RigheFunzione(kProgrammazione) == kOpzioniProgrammazione - 1);
static_assert(RigheFunzione(kMessaPunto) == kPagineTaratura);
static_assert(RigheFunzione(kDiagnostica) == kOpzioniDiagnostica);
static_assert(RigheFunzione(kUtilita) == kOpzioniUtilita);

// The row of window `nome`; nullptr when the table has none.
constexpr const IdentitaFinestra* RigaFinestra(std::string_view nome) {
    for (const IdentitaFinestra& r : kTabellaFinestre)
        if (nome == r.Nome) return &r;
    return nullptr;
}

}  // namespace cadrix
