#include "shell/AbilitazioneMenu.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "shell/GestioneTasti.h"
#include "shell/Registrazione.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

namespace cadrix {

void AbilitoFunzioni() {
    PosizioneMenu.Funzione = -1;
    PaginaAttiva = IdPagina::Menu;
    CollegamentoAttivo = false;
    ImmagineLetta = false;
    PagineModificate.fill(false);

    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    if (ModoFuoriLinea) {
        menu->Funzione[kProgrammazione].SetEnabled(false);
        menu->Funzione[kMessaPunto].SetEnabled(true);
        menu->Funzione[kDiagnostica].SetEnabled(FlagEdizione.EdizioneNRK);
        return;
    }
    // An H392 unit (hardware code characters 3 to 5) gets no function at all.
    const bool h392 = IdentificazioneCentralina.CodiceHardware.mid(2, 3) == QLatin1String("392");
    for (int16_t f = 0; f < kFunzioniMenu; ++f) menu->Funzione[f].SetEnabled(!h392);
}

void RiempioOpzioniFuoriLinea(int16_t f) {
    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    double altezza = menu->ScaleHeight() - 1.2 * menu->Funzione[0].Height();
    if (f < kMessaPunto || f > kUtilita) return;
    PosizioneMenu.Funzione = f;
    const QString prefisso = PrefissoOpzioni(f);
    const bool edizioneDeformazione = FlagEdizione.EdizioneVK || FlagEdizione.EdizioneNRK;
    const int32_t larghezza = menu->ScaleWidth();

    for (int16_t i = 0; i < kTastiOpzione; ++i) {
        forms::Image& tasto = menu->Opzioni[i];
        forms::MenuKeyLabel& etichetta = menu->LabOpzioni[i];
        forms::Image& spunto = menu->Spunto[i];
        if (f != kMessaPunto) {
            spunto.SetVisible(false);
            spunto.SetEnabled(false);
        }
        etichetta.SetCaption(LeggoTestoLingua(QString::fromLatin1(kFinestraSeqFasato), prefisso + QString::number(i)).trimmed());
        // The hot letter follows the new caption, so Alt+letter never picks a
        // key by the letter of a caption it no longer shows.
        etichetta.SetTag(PrendoTastoRapido(etichetta.Caption()));

        bool mostrato = !etichetta.Caption().isEmpty();
        if (f == kMessaPunto && i == kDeformazione) mostrato = mostrato && edizioneDeformazione;
        bool abilitato = mostrato;
        // Offline: only the live data among the diagnostics, every utility but the 5-baud parameters.
        if (f == kDiagnostica) abilitato = mostrato && i == kOpzioneVisualDati;
        if (f == kUtilita) abilitato = mostrato && i != kOpzionePar5Baud;
        tasto.SetVisible(mostrato);
        etichetta.SetVisible(mostrato);
        tasto.SetEnabled(abilitato);

        if (f == kMessaPunto) {
            const bool segnato = mostrato && i < kPagineTaratura && PagineModificate[static_cast<size_t>(i)];
            spunto.SetVisible(segnato);
            spunto.SetEnabled(segnato);
        }
        if (!mostrato) continue;
        altezza -= 1.05 * tasto.Height();
        tasto.SetTop(static_cast<int32_t>(altezza));
        spunto.SetTop(tasto.Top() + tasto.Height() / 2 - spunto.Height() / 2);

        // Horizontal place and the caption on its key: the offline stack
        // stands in the left column.
        tasto.SetWidth(larghezza / 4);
        tasto.SetLeft(larghezza / 6 - tasto.Width() / 2);
        spunto.SetLeft(tasto.Left() - spunto.Width());
        etichetta.SetLeft(tasto.Left());
        etichetta.SetWidth(tasto.Width());
        etichetta.SetTop(tasto.Top() + tasto.Height() / 2 - etichetta.Height() / 2);
    }
}

}  // namespace cadrix
