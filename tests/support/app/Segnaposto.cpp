#include "support/app/Segnaposto.h"

#include "app/TabellaFinestre.h"
#include "base/Stato.h"
#include "link/Registro.h"
#include "pages/programming/Registrazione.h"
#include "shell/Finestre.h"
#include "shell/Immagini.h"
#include "shell/Pagine.h"
#include "shell/PassiGuidati.h"
#include "shell/Registrazione.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

#include <memory>

namespace cadrix {

namespace {

using Tipo = Segnaposto::Tipo;

// The placeholder kind of a window of the table: the memory-read and save
// pages open over the disabled menu.
Tipo tipo(const IdentitaFinestra& r) {
    const QLatin1String nome(r.Nome);
    // Dialogo never comes out of here; a caller of AproSegnaposto has to pass it.
    return nome == QLatin1String(kFinestraLeggoCdx) || nome == QLatin1String(kFinestraSalvaCDX) ? Tipo::Sopra : Tipo::Pagina;
}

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
    // Tied to the unload rather than to Esci, so the menu also comes back when AproSegnaposto
    // replaces a window that is still loaded.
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
    // A snapshot: the buttons count from this value, not from what PassoGuidato holds at the
    // click.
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
    // Two thirds of the width, but at least 3000: 9000 gives 6000 at left 1500, while 3600 gives
    // 2400, raised to 3000 at left 300.
    const int32_t larghezza = std::max<int32_t>(w * 2 / 3, 3000);
    const int32_t sinistra = (w - larghezza) / 2;
    Titolo.Move(sinistra, h / 4, larghezza, 600);
    Descrizione.Move(sinistra, Titolo.Top() + 750, larghezza, 900);
    Dettaglio.Move(sinistra, Descrizione.Top() + 1000, larghezza, 400);
    // Button lefts lie 2040 apart, which leaves 240 between them: at width 12000 they are 3060,
    // 5100 and 7140.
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
        // Unload first, while the instance still exists for its Unload handler; TengoIstanza took
        // the ownership, so nothing touches the object after the release.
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
    // The new step has to stand before ChiudoPagina leaves the page for it.
    PassoGuidato = static_cast<int16_t>(passo_ + 1);
    DirezioneGuidata = true;
    ChiudoPagina(*this, true);
}

void Segnaposto::Indietro_Click() {
    // Covers both step 0, which has nothing before it, and -1, outside the guided session.
    if (passo_ <= 0) return;
    PassoGuidato = static_cast<int16_t>(passo_ - 1);
    ChiudoPagina(*this, true);
}

Segnaposto& AproSegnaposto(const QString& finestra, Segnaposto::Tipo tipo, IdPagina idPagina, bool mostra) {
    // An instance already kept under this name is unloaded and released first, so a reference from
    // a former call must not be used any more.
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
    // Every window of the table but the menu itself.
    for (const IdentitaFinestra& s : kTabellaFinestre) {
        const QString nome = QLatin1String(s.Nome);
        if (nome == QLatin1String(kFinestraSeqFasato)) continue;
        const VoceFinestra* registrata = FinestraRegistrata(nome);
        if (registrata && registrata->Apri) continue;
        // Starts from the existing entry so that its other fields survive; only Apri is filled in.
        VoceFinestra v = registrata ? *registrata : VoceFinestra{};
        // The tipo(s) in the capture is still the function above; inside the body the name means
        // the captured value.
        v.Apri = [nome, tipo = tipo(s), pagina = s.Pagina] { AproSegnaposto(nome, tipo, pagina); };
        SostituiscoFinestra(nome, v);
    }
}

}  // namespace test

}  // namespace cadrix
