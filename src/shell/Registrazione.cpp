/*
 * Fills the service table returned by Servizi() with calls into the menu, the pages and the
 * navigation, so that callers holding only the table can reach them. Most entries just forward
 * their arguments; those that look up a window first do nothing when it is absent. RegistroShell
 * has to run before anything calls through these entries.
 */
#include "shell/Registrazione.h"

#include "link/Registro.h"
#include "link/Servizi.h"
#include "platform/forms/Form.h"
#include "shell/AbilitazioneMenu.h"
#include "shell/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/Immagini.h"
#include "shell/MDISeqF.h"
#include "shell/OutAgganci.h"
#include "shell/Pagine.h"
#include "shell/PassiGuidati.h"
#include "shell/Par5Baud.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

namespace cadrix {

void RegistroShell() {
    RecordServizi& s = Servizi();
    s.CreoPrincipale = [] { FormMDISeqF(); };
    s.PosizionoPagina = [](forms::Form& pagina, int32_t riduzione) { PosizionoPagina(pagina, riduzione); };
    s.ImpostoImmagineComm = [](forms::Image& immagine, int16_t indice) { ImpostoImmagineComm(immagine, indice); };
    s.AdattoImmagineComm = [](forms::Image& immagine) { AdattoImmagineComm(immagine); };

    s.DisegnoFunzioni = [] { DisegnoFunzioni(); };
    s.RiempioOpzioni = [] { RiempioOpzioni(); };
    s.EvidenzioFunzione = [](int16_t n) { EvidenzioFunzione(n); };
    s.EvidenzioOpzione = [](int16_t n) { EvidenzioOpzione(n); };
    // Without a loaded menu there is no logo to show, and the call has no effect.
    s.MostroLogoMenu = [] {
        if (SeqFasato* m = MenuPrincipale()) {
            m->Logo.SetEnabled(true);
            m->Logo.SetVisible(true);
        }
    };
    // Works on the active window, whichever it is; the menu is excluded because it is not a page
    // to close.
    s.ChiudoPagina = [](bool guidato) {
        if (!FinestraMDISeqF) return;
        forms::Form* pagina = FinestraMDISeqF->ActiveForm();
        if (pagina && pagina != MenuPrincipale()) ChiudoPagina(*pagina, guidato);
    };
    s.CancelloFileTemporanei = [] { CancelloFileTemporanei(); };
    s.AbilitoFunzioni = [] { AbilitoFunzioni(); };
    s.CaricoMenuPrincipale = [] { CaricoMenuPrincipale(); };
    s.AproFinestra = [](const QString& nome) { AproFinestra(nome); };
    s.AbilitoMenuPrincipale = [](bool abilitato) { AbilitoMenuPrincipale(abilitato); };
    s.ScaricoMenuPrincipale = [] { ScaricoMenuPrincipale(); };
    s.AproPaginaTaratura = [](int16_t opzione) { AproPaginaTaratura(opzione); };
    s.AproPassoGuidato = [](int16_t& passo) { AproPassoGuidato(passo); };
    s.SostituiscoSegnapostiPasso = [](const QString& testo) { return SostituiscoSegnapostiPasso(testo); };
    // The return type is spelled out because a lambda would otherwise deduce forms::Form by value
    // and try to copy the window. The pointer is moved on, so the caller gives up ownership.
    s.TengoIstanza = [](std::unique_ptr<forms::Form> f) -> forms::Form& { return TengoIstanza(std::move(f)); };
    s.RilascioIstanza = [](forms::Form& f) { return RilascioIstanza(f); };
    // A page that is not held, or held but not loaded, is skipped; the menu has its own entry,
    // AbilitoMenuPrincipale.
    s.AbilitoPagina = [](const QString& nome, bool abilitata) {
        forms::Form* pagina = IstanzaTenuta(nome);
        if (pagina && pagina->Loaded() && pagina != MenuPrincipale()) pagina->SetEnabled(abilitata);
    };
    // Closes the page of that name even when another window is active, unlike ChiudoPagina above.
    s.ChiudoPaginaDi = [](const QString& nome, bool guidato) {
        if (forms::Form* pagina = IstanzaTenuta(nome); pagina && pagina->Loaded()) ChiudoPagina(*pagina, guidato);
    };
    s.FineProgramma = [] { ChiudoProgramma(); };
    s.ImpostoSfondo = [](forms::Image& immagine) { ImpostoSfondo(immagine); };
    s.TengoNuovaIstanza = [](std::unique_ptr<forms::Form> f) -> forms::Form& { return TengoNuovaIstanza(std::move(f)); };

    s.MostroAvvisoAgganci = [] { MostroAvvisoAgganci(); };
    s.ChiudoAvvisoAgganci = [] { ChiudoAvvisoAgganci(); };
    s.AvvisoAgganciAperto = [] { return AvvisoAgganciAperto(); };

    // Uses the same name the Par5Baud constructor gives its form. Each opening creates a new page,
    // so the values are read again.
    RegistroFinestra(QString::fromLatin1(kFinestraPar5Baud), {.Apri = [] { AproPar5Baud(); }});
}

}  // namespace cadrix
