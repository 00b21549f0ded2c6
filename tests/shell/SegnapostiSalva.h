// The save page's openers as placeholders, for the menu's tests without the
// programming pages' own entries.
#pragma once
#include "link/Servizi.h"
#include "platform/forms/Form.h"
#include "shell/Finestre.h"
#include "shell/Segnaposto.h"

namespace cadrix::test {

// Fills the three save page entries of the shared service table, replacing whatever was bound
// there before.
inline void RegistroSegnaposti() {
    using Tipo = Segnaposto::Tipo;
    RecordServizi& s = Servizi();
    s.MostroSalvaCDX = [](const QString& labMenu, const QString& opzMenu) {
        // Opened with false and shown at the end, so both captions are in place before the window
        // appears.
        Segnaposto& p = AproSegnaposto(QStringLiteral("SalvaCDX"), Tipo::Sopra, 21, false);
        p.LabMenu.SetCaption(labMenu);
        p.OpzMenu.SetCaption(opzMenu);
        p.Show();
    };
    s.MostroSalvaCDXPasso = [] {
        // IstanzaTenuta may give null, hence the test before Loaded. A loaded page is only shown
        // again and keeps its captions.
        if (forms::Form* f = IstanzaTenuta(QStringLiteral("SalvaCDX")); f && f->Loaded()) {
            f->Show();
            return;
        }
        AproSegnaposto(QStringLiteral("SalvaCDX"), Tipo::Pagina, 21);
    };
    s.ImpostoNomiSalvataggioGuidato = [](const QString& percorso) {
        Segnaposto& p = AproSegnaposto(QStringLiteral("SalvaCDX"), Tipo::Pagina, 21, false);
        // Adds the path on a new line below the text already there; Show is not called here.
        p.Dettaglio.SetCaption(p.Dettaglio.Caption() + QStringLiteral("\n") + percorso);
    };
}

}  // namespace cadrix::test
