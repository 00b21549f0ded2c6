// The save page's openers (on its entry) as placeholders, for the menu's
// tests without the programming pages themselves.
#pragma once
#include "link/Registro.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Form.h"
#include "shell/Finestre.h"
#include "support/app/Segnaposto.h"

namespace cadrix::test {

inline void RegistroSegnaposti() {
    using Tipo = Segnaposto::Tipo;
    VoceFinestra v;
    // Starting from the entry already registered, if there is one, keeps its other fields; only
    // the four openers below are replaced.
    if (const VoceFinestra* registrata = FinestraRegistrata(QString::fromLatin1(kFinestraSalvaCDX))) v = *registrata;
    v.ApriDaMenu = [](const QString& labMenu, const QString& opzMenu) {
        Segnaposto& p = AproSegnaposto(QString::fromLatin1(kFinestraSalvaCDX), Tipo::Sopra, IdPagina::SalvaCDX, false);
        p.LabMenu.SetCaption(labMenu);
        p.OpzMenu.SetCaption(opzMenu);
        p.Show();
    };
    v.ApriPasso = [] {
        // An instance still held and loaded is shown again as it stands; a placeholder is opened
        // only when there is none.
        if (forms::Form* f = IstanzaTenuta(QString::fromLatin1(kFinestraSalvaCDX)); f && f->Loaded()) {
            f->Show();
            return;
        }
        AproSegnaposto(QString::fromLatin1(kFinestraSalvaCDX), Tipo::Pagina, IdPagina::SalvaCDX);
    };
    v.PreparoPasso = [](const QString& percorso) {
        Segnaposto& p = AproSegnaposto(QString::fromLatin1(kFinestraSalvaCDX), Tipo::Pagina, IdPagina::SalvaCDX, false);
        // The path goes on a new line under the existing caption, and showing the window is left
        // to ApriPasso.
        p.Dettaglio.SetCaption(p.Dettaglio.Caption() + QStringLiteral("\n") + percorso);
    };
    // Captures its own copy, since v ends with this function; ApriDaMenu must therefore be set
    // before this line.
    v.Apri = [apri = v.ApriDaMenu] { apri(QString(), QString()); };
    SostituiscoFinestra(QString::fromLatin1(kFinestraSalvaCDX), v);
}

}  // namespace cadrix::test
