/*
 * Opens the program's windows through their registered entries and keeps the instances that must
 * outlive the call that made them. The openers clear the page notice, look the name up and call
 * the entry's function. Kept windows live in one map under their upper-case name, one per name,
 * until they are replaced, released on unload or dropped together by RilascioIstanze.
 */
#include "shell/Finestre.h"

#include "link/Registro.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "pages/comune/Pagina.h"
#include "pages/programming/Registrazione.h"
#include "pages/programming/Stato.h"

#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Keys.h"
#include "shell/SeqFasato.h"

#include <QDebug>
#include <map>

namespace cadrix {

namespace {

std::map<QString, std::unique_ptr<forms::Form>>& istanze() {
    static std::map<QString, std::unique_ptr<forms::Form>> m;
    return m;
}

}  // namespace

forms::Form& TengoIstanza(std::unique_ptr<forms::Form> finestra) {
    forms::Form& f = *finestra;
    auto& m = istanze();
    const QString chiave = f.Name().toUpper();
    // The older window of this name is released before its slot is overwritten.
    if (auto it = m.find(chiave); it != m.end() && it->second) forms::Release(std::move(it->second));
    m[chiave] = std::move(finestra);
    return f;
}

bool RilascioIstanza(forms::Form& finestra) {
    auto& m = istanze();
    const auto it = m.find(finestra.Name().toUpper());
    // The pointer is compared as well as the name, so an old window cannot release a newer one
    // kept under the same name.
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
    // The map is emptied before any window is unloaded, so a lookup made during the loop finds
    // nothing kept.
    auto tenute = std::move(istanze());
    istanze().clear();
    for (auto& [nome, f] : tenute) {
        if (!f) continue;
        if (f->Loaded()) {
            // Without its handler the unload does not bring the main menu back.
            f->Unload = nullptr;
            forms::Unload(*f);
        }
        forms::Release(std::move(f));
    }
}

void AproFinestra(const QString& nome) {
    CancelloAvvisoPagina();
    if (const VoceFinestra* v = FinestraRegistrata(nome); v && v->Apri) {
        v->Apri();
        return;
    }
    qWarning().noquote() << "no window registered as" << nome;
}

void AproSalvataggio(const QString& funzione, const QString& opzione) {
    CancelloAvvisoPagina();
    if (const VoceFinestra* v = FinestraRegistrata(QString::fromLatin1(kFinestraSalvaCDX)); v && v->ApriDaMenu)
        v->ApriDaMenu(funzione, opzione);
}

void AproPassoSalvataggio(bool secondo) {
    CancelloAvvisoPagina();
    const VoceFinestra* v = FinestraRegistrata(QString::fromLatin1(kFinestraSalvaCDX));
    if (!v) return;
    if (secondo && v->PreparoPasso) v->PreparoPasso(PercorsoUltimoSalvataggio);
    if (v->ApriPasso) v->ApriPasso();
}

// The service panel's CaricoPannelloServizio and ColoroPannelloServizio are in PannelloServizio.cpp.

void ColloUscitaVersoMenu(forms::Form& pagina, forms::CommandButton& esci) {
    pagina.KeyDown = [&esci](int16_t& codice, int16_t maiuscole) {
        PremoEsci(codice, maiuscole, esci, [&esci] {
            if (esci.Click) esci.Click();
        });
    };
    // A close from the window frame is cancelled by -1 while the exit button is disabled; other
    // kinds of close go through.
    pagina.QueryUnload = [&esci](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu && !esci.Enabled()) annulla = -1;
    };
    pagina.Unload = [&pagina](int16_t&) {
        // Nothing after the release uses pagina, which may no longer exist.
        RilascioIstanza(pagina);
        CaricoMenuPrincipale();
    };
}

forms::Form& TengoNuovaIstanza(std::unique_ptr<forms::Form> finestra) {
    if (forms::Form* vecchia = IstanzaTenuta(finestra->Name())) {
        if (vecchia->Loaded()) {
            // The handler wired by ColloUscitaVersoMenu would release the window and load the menu
            // in the middle of a replacement.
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
