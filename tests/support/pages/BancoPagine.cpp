/*
 * Sets up a main window and the services that pages call, then takes them down again in the
 * destructor. Pages handed over by the link are kept in istanze_ under their upper-case name, one
 * per name, and the service lambdas work on that map and on the bench's counters and flags. The
 * registration has to come first, because it resets Servizi() and would wipe lambdas filled in
 * earlier.
 */
#include "support/pages/BancoPagine.h"

#include "support/link/RegistroProva.h"

#include "base/Edizione.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "platform/forms/Image.h"
#include "platform/forms/MDIForm.h"

#include <QPixmap>

namespace cadrix::test {

BancoPagine::BancoPagine(std::initializer_list<void (*)()> moduli) {
    RegistroDiProva(moduli);
    forms::SetMsgBoxSeam([this](const QString& t, int32_t p, const QString& ti) {
        messaggi.push_back({t, p, ti});
        return risposta;
    });
    programma_ = std::make_unique<RispostaMsgBox>(RispostaMsgBox::kChiusa);
    // The program's own box is recorded with -1 where the standard box has its second argument, so
    // a test can tell the two apart.
    programma_->mentre = [this](MsgBox1& b) { messaggi.push_back({b.Segnalazione.Caption(), -1, b.Caption()}); };

    RecordServizi& s = Servizi();
    s.TengoIstanza = [this](std::unique_ptr<forms::Form> f) -> forms::Form& {
        forms::Form& r = *f;
        std::unique_ptr<forms::Form>& posto = istanze_[r.Name().toUpper()];
        // An older instance of the same name is released before the new one takes its place.
        if (posto) forms::Release(std::move(posto));
        posto = std::move(f);
        return r;
    };
    s.RilascioIstanza = [this](forms::Form& f) {
        const auto it = istanze_.find(f.Name().toUpper());
        // The address is compared as well as the name: a form that merely shares the name of the
        // kept one is refused with false and nothing is released.
        if (it == istanze_.end() || it->second.get() != &f) return false;
        forms::Release(std::move(it->second));
        istanze_.erase(it);
        return true;
    };
    s.TengoNuovaIstanza = [this](std::unique_ptr<forms::Form> f) -> forms::Form& {
        if (forms::Form* vecchia = tenuta(f->Name())) {
            if (vecchia->Loaded()) {
                // With the hook cleared, the old page's own unload handler does not run while it
                // is being replaced.
                vecchia->Unload = nullptr;
                forms::Unload(*vecchia);
            }
            Servizi().RilascioIstanza(*vecchia);
        }
        forms::Form& r = Servizi().TengoIstanza(std::move(f));
        forms::Load(r);
        menuAperto = false;
        return r;
    };
    s.PosizionoPagina = [this](forms::Form& pagina, int32_t riduzione) {
        // With the message box 15360 wide at top 9500, and a riduzione of 0, the page gets 15280
        // by 9400.
        pagina.Move(0, 0, m().BoxMessaggi.Width() - 80, m().BoxMessaggi.Top() - 100 - riduzione);
    };
    s.ImpostoSfondo = [](forms::Image& immagine) {
        QPixmap p(16, 16);
        p.fill(Qt::darkGray);
        immagine.SetPicture(p);
    };
    s.ChiudoPagina = [this](bool) {
        // Counted even when no loaded page is active and nothing gets unloaded.
        ++chiusure;
        if (forms::Form* p = m().ActiveForm(); p && p->Loaded()) forms::Unload(*p);
        menuAperto = true;
    };
    s.CaricoMenuPrincipale = [this] { menuAperto = true; };
    s.ScaricoMenuPrincipale = [this] { menuAperto = false; };

    ColoreSfondo = CalcoloColoreSfondo();
    PrincipaleProva& p = m();
    p.Move(0, 0, 15360, 11520);
    p.BoxMessaggi.Move(0, 9500, 15360, 1500);
    p.Show();
    Giro();
}

BancoPagine::~BancoPagine() {
    programma_.reset();
    forms::SetModalHook(nullptr);
    // The seam's lambda captures this bench, so it must not outlive it.
    forms::SetMsgBoxSeam(nullptr);
    // Taken out first: an unload releases its own instance.
    std::map<QString, std::unique_ptr<forms::Form>> tenute;
    tenute.swap(istanze_);
    for (auto& [nome, f] : tenute)
        if (f && f->Loaded()) forms::Unload(*f);
    for (auto& [nome, f] : tenute) forms::Release(std::move(f));
    Giro();
    Servizi() = RecordServizi{};
}

// The cast holds because RegistroDiProva makes CreoPrincipale build a PrincipaleProva.
PrincipaleProva& BancoPagine::m() { return static_cast<PrincipaleProva&>(Principale().Finestra); }

forms::Form* BancoPagine::tenuta(const QString& nome) const {
    const auto it = istanze_.find(nome.toUpper());
    return it == istanze_.end() ? nullptr : it->second.get();
}

void BancoPagine::AproFinestra(const QString& nome) {
    const VoceFinestra* v = FinestraRegistrata(nome);
    ASSERT_TRUE(v && v->Apri) << nome.toStdString();
    v->Apri();
    menuAperto = false;
}

}  // namespace cadrix::test
