#include "shell/Finestre.h"

#include "app/Infor.h"
#include "app/SceltaLingua.h"
#include "link/Par5Baud.h"
#include "platform/forms/Form.h"
#include "shell/Segnaposto.h"
#include "shell/SeqFasato.h"

#include <map>

namespace cadrix {

namespace {

using Tipo = Segnaposto::Tipo;

std::map<QString, std::unique_ptr<forms::Form>>& istanze() {
    static std::map<QString, std::unique_ptr<forms::Form>> m;
    return m;
}

}  // namespace

forms::Form& TengoIstanza(std::unique_ptr<forms::Form> finestra) {
    forms::Form& f = *finestra;
    auto& m = istanze();
    const QString chiave = f.Name().toUpper();
    if (auto it = m.find(chiave); it != m.end() && it->second) forms::Release(std::move(it->second));
    m[chiave] = std::move(finestra);
    return f;
}

bool RilascioIstanza(forms::Form& finestra) {
    auto& m = istanze();
    const auto it = m.find(finestra.Name().toUpper());
    if (it == m.end() || it->second.get() != &finestra) return false;
    forms::Release(std::move(it->second));
    m.erase(it);
    return true;
}

forms::Form* IstanzaTenuta(const QString& nome) {
    auto& m = istanze();
    const auto it = m.find(nome.toUpper());
    return it == m.end() ? nullptr : it->second.get();
}

void RilascioIstanze() {
    auto tenute = std::move(istanze());
    istanze().clear();
    for (auto& [nome, f] : tenute) {
        if (!f) continue;
        if (f->Loaded()) {
            f->Unload = nullptr;
            forms::Unload(*f);
        }
        forms::Release(std::move(f));
    }
}

// ---- Programming, memory read and save ----------------------------------------

void MostroTaraturaA() { AproSegnaposto(QStringLiteral("TaraturaA"), Tipo::Pagina, 20); }
void MostroLeggoCdx() { AproSegnaposto(QStringLiteral("LeggoCdx"), Tipo::Sopra, 0); }

void MostroSalvaCDX(const QString& labMenu, const QString& opzMenu) {
    Segnaposto& s = AproSegnaposto(QStringLiteral("SalvaCDX"), Tipo::Sopra, 21, false);
    s.LabMenu.SetCaption(labMenu);
    s.OpzMenu.SetCaption(opzMenu);
    s.Show();
}

void MostroSalvaCDXPasso() {
    if (forms::Form* f = IstanzaTenuta(QStringLiteral("SalvaCDX")); f && f->Loaded()) {
        f->Show();
        return;
    }
    AproSegnaposto(QStringLiteral("SalvaCDX"), Tipo::Pagina, 21);
}

void ImpostoNomiSalvataggioGuidato(const QString& percorso) {
    Segnaposto& s = AproSegnaposto(QStringLiteral("SalvaCDX"), Tipo::Pagina, 21, false);
    s.Dettaglio.SetCaption(s.Dettaglio.Caption() + QStringLiteral("\n") + percorso);
}

void MostroUpLoad() { AproSegnaposto(QStringLiteral("UpLoad"), Tipo::Pagina, 30); }
void MostroCancECU() { AproSegnaposto(QStringLiteral("CancECU"), Tipo::Pagina, 8); }
void MostroVidInfor() { AproSegnaposto(QStringLiteral("VidInfor"), Tipo::Pagina, 0); }

// ---- Calibration pages ----------------------------------------------------------

void MostroT_Impianto() { AproSegnaposto(QStringLiteral("T_Impianto"), Tipo::Pagina, 10); }
void MostroT_TPS() { AproSegnaposto(QStringLiteral("T_TPS"), Tipo::Pagina, 15); }
void MostroModiLight() { AproSegnaposto(QStringLiteral("ModiLight"), Tipo::Pagina, 19); }
void MostroTranRil() { AproSegnaposto(QStringLiteral("TranRil"), Tipo::Pagina, 2); }
void MostroCommutazione() { AproSegnaposto(QStringLiteral("Commutazione"), Tipo::Pagina, 17); }
void MostroSerbatoio() { AproSegnaposto(QStringLiteral("Serbatoio"), Tipo::Pagina, 3); }
void MostroT_Giri() { AproSegnaposto(QStringLiteral("T_Giri"), Tipo::Pagina, 13); }
void MostroT_MAP() { AproSegnaposto(QStringLiteral("T_MAP"), Tipo::Pagina, 11); }
void MostroT_PressBenz() { AproSegnaposto(QStringLiteral("T_PressBenz"), Tipo::Pagina, 12); }
void MostroT_ParOBD() { AproSegnaposto(QStringLiteral("T_ParOBD"), Tipo::Pagina, 18); }
void MostroT_Lambda() { AproSegnaposto(QStringLiteral("T_Lambda"), Tipo::Pagina, 14); }
void MostroDeformazione() { AproSegnaposto(QStringLiteral("Deformazione"), Tipo::Pagina, 5); }
void MostroPagVSR() { AproSegnaposto(QStringLiteral("PagVSR"), Tipo::Pagina, 4); }

// ---- Guided session ---------------------------------------------------------------

void MostroInizioTunnel() { AproSegnaposto(QStringLiteral("InizioTunnel"), Tipo::Pagina, 24); }
void MostroFineTunnel() { AproSegnaposto(QStringLiteral("FineTunnel"), Tipo::Pagina, 25); }

// ---- Diagnostics and live data -------------------------------------------------------

void MostroVisInf() { AproSegnaposto(QStringLiteral("VisInf"), Tipo::Pagina, 22); }
void MostroTestAttuatori() { AproSegnaposto(QStringLiteral("TestAttuatori"), Tipo::Pagina, 7); }
void MostroVisualDati() { AproSegnaposto(QStringLiteral("VisualDati"), Tipo::Pagina, 1); }
void MostroDiagnostica() { AproSegnaposto(QStringLiteral("Diagnostica"), Tipo::Pagina, 31); }

// ---- Utilities and dialogs -------------------------------------------------------------

void MostroAggModel() { AproSegnaposto(QStringLiteral("AggModel"), Tipo::Pagina, 0); }
void MostroCreaDisco() { AproSegnaposto(QStringLiteral("CreaDisco"), Tipo::Pagina, 0); }
void MostroEsportaReport() { AproSegnaposto(QStringLiteral("EsportaReport"), Tipo::Pagina, 0); }
void MostroArchMappe() { AproSegnaposto(QStringLiteral("ArchMappe"), Tipo::Pagina, 0); }
void MostroArchAcq() { AproSegnaposto(QStringLiteral("ArchAcq"), Tipo::Pagina, 0); }
void MostroSceltaLingua() { AproSceltaLingua(); }
void MostroPar5Baud() { AproPar5Baud(); }
void MostroInfor() { AproInfor(); }

// The service panel's CaricoPannelloServizio and ColoroPannelloServizio are in PannelloServizio.cpp.

forms::Form& TengoNuovaIstanza(std::unique_ptr<forms::Form> finestra) {
    if (forms::Form* vecchia = IstanzaTenuta(finestra->Name())) {
        if (vecchia->Loaded()) {
            vecchia->Unload = nullptr;
            forms::Unload(*vecchia);
        }
        RilascioIstanza(*vecchia);
    }
    forms::Form& f = TengoIstanza(std::move(finestra));
    forms::Load(f);
    return f;
}

}  // namespace cadrix
