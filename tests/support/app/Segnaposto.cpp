#include "support/app/Segnaposto.h"

#include "base/Stato.h"
#include "link/Registro.h"
#include "shell/Finestre.h"
#include "shell/Immagini.h"
#include "shell/Pagine.h"
#include "shell/PassiGuidati.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

#include <memory>

namespace cadrix {

namespace {

struct Segnaposti {
    const char* nome;
    Segnaposto::Tipo tipo;
    IdPagina pagina;
};

using Tipo = Segnaposto::Tipo;

// Every window the menu and the navigation open, with its page id.
constexpr Segnaposti kSegnaposti[] = {
    {"TaraturaA", Tipo::Pagina, IdPagina::TaraturaA},   {"LeggoCdx", Tipo::Sopra, IdPagina::Menu},      {"SalvaCDX", Tipo::Sopra, IdPagina::SalvaCDX},
    {"UpLoad", Tipo::Pagina, IdPagina::UpLoad},      {"CancECU", Tipo::Pagina, IdPagina::CancECU},      {"VidInfor", Tipo::Pagina, IdPagina::Menu},
    {"T_Impianto", Tipo::Pagina, IdPagina::T_Impianto},  {"T_TPS", Tipo::Pagina, IdPagina::T_TPS},       {"ModiLight", Tipo::Pagina, IdPagina::ModiLight},
    {"TranRil", Tipo::Pagina, IdPagina::TranRil},      {"Commutazione", Tipo::Pagina, IdPagina::Commutazione}, {"Serbatoio", Tipo::Pagina, IdPagina::Serbatoio},
    {"T_Giri", Tipo::Pagina, IdPagina::T_Giri},      {"T_MAP", Tipo::Pagina, IdPagina::T_MAP},       {"T_PressBenz", Tipo::Pagina, IdPagina::T_PressBenz},
    {"T_ParOBD", Tipo::Pagina, IdPagina::T_ParOBD},    {"T_Lambda", Tipo::Pagina, IdPagina::T_Lambda},    {"Deformazione", Tipo::Pagina, IdPagina::Deformazione},
    {"PagVSR", Tipo::Pagina, IdPagina::PagVSR},       {"InizioTunnel", Tipo::Pagina, IdPagina::InizioTunnel}, {"FineTunnel", Tipo::Pagina, IdPagina::FineTunnel},
    {"VisInf", Tipo::Pagina, IdPagina::VisInf},      {"TestAttuatori", Tipo::Pagina, IdPagina::TestAttuatori}, {"VisualDati", Tipo::Pagina, IdPagina::VisualDati},
    {"Diagnostica", Tipo::Pagina, IdPagina::Diagnostica}, {"AggModel", Tipo::Pagina, IdPagina::Menu},     {"CreaDisco", Tipo::Pagina, IdPagina::Menu},
    {"EsportaReport", Tipo::Pagina, IdPagina::Menu}, {"ArchMappe", Tipo::Pagina, IdPagina::Menu},   {"ArchAcq", Tipo::Pagina, IdPagina::Menu},
};

}  // namespace

Segnaposto::Segnaposto(const QString& finestra, Tipo tipo, IdPagina idPagina)
    : Form(finestra, forms::FormKind::MdiChild), tipo_(tipo), idPagina_(idPagina) {
    SetBorderStyle(forms::vbBSNone);
    SetControlBox(false);
    SetMoveable(false);
    SetBackColor(ColoreSfondo);
    SfondoFinestre.SetStretch(true);
    for (forms::Label* l : {&Titolo, &Descrizione, &Dettaglio}) {
        l->SetBackStyle(0);
        l->SetAlignment(2);
        l->SetUseMnemonic(false);
        l->SetWordWrap(true);
    }
    Titolo.SetFontSize(16);
    Titolo.SetFontBold(true);
    Descrizione.SetFontSize(11);
    Dettaglio.SetFontSize(10);
    LabMenu.SetVisible(false);
    OpzMenu.SetVisible(false);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unload = [this](int16_t&) {
        if (tipo_ == Tipo::Sopra) AbilitoMenuPrincipale(true);
        if (tipo_ == Tipo::Dialogo) CaricoMenuPrincipale();
    };
    Esci.Click = [this] { Esci_Click(); };
    Avanti.Click = [this] { Avanti_Click(); };
    Indietro.Click = [this] { Indietro_Click(); };
}

void Segnaposto::Form_Load() {
    if (idPagina_ != IdPagina::Menu) PaginaAttiva = idPagina_;
    PosizionoPagina(*this, 0);
    const bool guidato = tipo_ == Tipo::Pagina && ModoGuidato;
    passo_ = guidato ? PassoGuidato : int16_t{-1};

    SetCaption(Name());
    Titolo.SetCaption(Name());
    Descrizione.SetCaption(QStringLiteral("Placeholder of %1").arg(Name()));
    Dettaglio.SetCaption(guidato ? SostituiscoSegnapostiPasso(QStringLiteral("Step xx of yy")) : QString());
    Esci.SetCaption(QStringLiteral("Exit"));
    Avanti.SetCaption(QStringLiteral("Next >"));
    Indietro.SetCaption(QStringLiteral("< Back"));
    Avanti.SetVisible(guidato);
    Indietro.SetVisible(guidato && passo_ > 0);
    Form_Resize();
}

void Segnaposto::Form_Resize() {
    const int32_t w = ScaleWidth();
    const int32_t h = ScaleHeight();
    ImpostoSfondo(SfondoFinestre);
    SfondoFinestre.Move(0, 0, w, h);
    const int32_t larghezza = std::max<int32_t>(w * 2 / 3, 3000);
    const int32_t sinistra = (w - larghezza) / 2;
    Titolo.Move(sinistra, h / 4, larghezza, 600);
    Descrizione.Move(sinistra, Titolo.Top() + 750, larghezza, 900);
    Dettaglio.Move(sinistra, Descrizione.Top() + 1000, larghezza, 400);
    const int32_t lt = 1800, at = 450, passo = lt + 240;
    const int32_t alto = h - 2 * at - 300;
    Indietro.Move(w / 2 - passo - lt / 2, alto, lt, at);
    Esci.Move(w / 2 - lt / 2, alto, lt, at);
    Avanti.Move(w / 2 + passo - lt / 2, alto, lt, at);
}

void Segnaposto::Esci_Click() {
    switch (tipo_) {
    case Tipo::Pagina:
        if (passo_ >= 0) ModoGuidato = false;  // the guided session is abandoned
        ChiudoPagina(*this, false);
        break;
    case Tipo::Sopra:
    case Tipo::Dialogo:
        forms::Unload(*this);
        RilascioIstanza(*this);
        break;
    }
}

void Segnaposto::Avanti_Click() {
    if (passo_ < 0) return;
    if (CodicePaginaPasso == 9) {
        // The end page closes the session itself.
        ModoGuidato = false;
        ChiudoPagina(*this, false);
        return;
    }
    PassoGuidato = static_cast<int16_t>(passo_ + 1);
    DirezioneGuidata = true;
    ChiudoPagina(*this, true);
}

void Segnaposto::Indietro_Click() {
    if (passo_ <= 0) return;
    PassoGuidato = static_cast<int16_t>(passo_ - 1);
    ChiudoPagina(*this, true);
}

Segnaposto& AproSegnaposto(const QString& finestra, Segnaposto::Tipo tipo, IdPagina idPagina, bool mostra) {
    if (forms::Form* vecchia = IstanzaTenuta(finestra)) {
        if (vecchia->Loaded()) forms::Unload(*vecchia);
        RilascioIstanza(*vecchia);
    }
    auto& s = static_cast<Segnaposto&>(TengoIstanza(std::make_unique<Segnaposto>(finestra, tipo, idPagina)));
    forms::Load(s);
    if (mostra) s.Show();
    return s;
}

namespace test {

void RegistroSegnapostiPagine() {
    for (const Segnaposti& s : kSegnaposti) {
        const QString nome = QLatin1String(s.nome);
        const VoceFinestra* registrata = FinestraRegistrata(nome);
        if (registrata && registrata->Apri) continue;
        VoceFinestra v = registrata ? *registrata : VoceFinestra{};
        v.Apri = [nome, tipo = s.tipo, pagina = s.pagina] { AproSegnaposto(nome, tipo, pagina); };
        SostituiscoFinestra(nome, v);
    }
}

}  // namespace test

}  // namespace cadrix
