/*
 * Gives the utility pages their common frame and a single way out. A page calls Preparo while
 * loading, and DisponoBase on each resize before it places its own controls. The Esci button, the
 * Esc key and the window's close all lead to Esci_Click, which unloads the page and then asks for
 * the main menu; the unload in turn releases the instance.
 */
#include "pages/archive/PaginaUtilita.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"

#include <algorithm>

namespace cadrix {

QString Tasto(const char* chiave) { return LeggoTestoLingua(QLatin1String(kSezioneTasti), QLatin1String(chiave)); }
QString TitoloAvviso() { return LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")); }

QString TestoOraNonTenuta(const QStringList& nomi) {
    return LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("ORA_NON_TENUTA"))
        .replace(QLatin1String("%1"), nomi.join(QStringLiteral(", ")));
}

void SuInvio(forms::Control& controllo, std::function<void()> azione) {
    // Takes over the control's KeyPress, so a handler set there earlier is lost; keys other than
    // Enter pass unchanged.
    controllo.KeyPress = [azione = std::move(azione)](int16_t& k) {
        if (k != forms::vbKeyReturn) return;
        k = 0;
        azione();
    };
}

PaginaUtilita::PaginaUtilita(const QString& nome) : Form(nome, forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SetMinButton(false);
    SetMaxButton(false);
    SfondoFinestre.SetStretch(true);
    Esci.Move(0, 0, 1695, 495);
    Esci.SetToolTipText(QStringLiteral("ESC"));
    Esci.Click = [this] { Esci_Click(); };
    QueryUnload = [this](int16_t& a, int16_t m) { Form_QueryUnload(a, m); };
    Unload = [this](int16_t& a) { Form_Unload(a); };
}

void PaginaUtilita::Preparo(const QString& didascalia) {
    SetBackColor(ColoreSfondo);
    Servizio(Servizi().PosizionoPagina, *this, int32_t(0));
    Principale().Finestra.SetCaption(didascalia);
    Esci.SetCaption(Tasto("ESCI"));
}

void PaginaUtilita::DisponoBase() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    SfondoFinestre.ZOrder(1);
    // With a button 495 high the top is 1240 above the page's bottom, leaving 745 free below it.
    Esci.Move(w / 2 - Esci.Width() / 2, h - 2 * Esci.Height() - 250);
    Esci.SetVisible(true);
    Esci.SetEnabled(true);
}

void PaginaUtilita::DisponoTasto(forms::CommandButton& tasto, bool abilitato, forms::Label& riga) {
    // Measured from Esci, so DisponoBase must have placed it already; at 1695 wide the gap between
    // the two is 339.
    tasto.Move(int32_t(Esci.Left() + 1.2 * Esci.Width()), Esci.Top());
    tasto.SetVisible(true);
    tasto.SetEnabled(abilitato);
    riga.Move(riga.Left(), Esci.Top() - riga.Height() - int32_t(0.2 * Esci.Height()),
              std::max<int32_t>(ScaleWidth() - 3 * riga.Left(), 100));
}

bool PaginaUtilita::TastoEsci(int16_t& tasto, int16_t maiuscole) {
    return PremoEsci(tasto, maiuscole, Esci, [this] { Esci_Click(); });
}

void PaginaUtilita::Esci_Click() {
    forms::Unload(*this);
    // Touches no member of the page, which may already have been released during the unload.
    Servizio(Servizi().CaricoMenuPrincipale);
}

void PaginaUtilita::Form_QueryUnload(int16_t& annulla, int16_t modo) {
    forms::CloseBoxAsButton(*this, Esci, [this] { Esci_Click(); }, annulla, modo);
}

void PaginaUtilita::Form_Unload(int16_t&) {
    if (chiuso_) return;
    // Set before the call, so a second unload, even one started by the release itself, does not
    // release the page twice.
    chiuso_ = true;
    Servizio(Servizi().RilascioIstanza, *this);
}

}  // namespace cadrix
