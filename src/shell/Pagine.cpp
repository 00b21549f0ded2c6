/*
 * Places pages inside the main window, moves between them and the menu, and resets the working
 * state they leave behind. ChiudoPagina is the common way out: it clears the shared request and
 * error state, unloads the page, and then opens either the guided step or the main menu.
 */
#include "shell/Pagine.h"

#include "database/Stato.h"
#include "base/File.h"
#include "base/Ini.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Coda.h"
#include "link/Registro.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "obd/ListePID.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Form.h"
#include "replies/Passi.h"
#include "replies/Stato.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/PassiGuidati.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

#include <QFile>
#include <cmath>

namespace cadrix {

void PosizionoPagina(forms::Form& pagina, int32_t riduzione) {
    const MDISeqF& m = FormMDISeqF();
    pagina.SetLeft(0);
    pagina.SetTop(0);
    pagina.SetWidth(m.BoxMessaggi.Width() - 80);
    // With the status bar's top at 8500, a riduzione of 0 gives a height of 8400 and -300 gives
    // 8700.
    pagina.SetHeight(m.BoxMessaggi.Top() - 100 - riduzione);
}

void AproPaginaTaratura(int16_t indice) {
    if (indice < 0 || indice >= kPagineTaratura) return;
    AproFinestra(FinestraDelMenu(kMessaPunto, indice));
    ScaricoMenuPrincipale();
}

void ChiudoPagina(forms::Form& pagina, bool guidato) {
    // The shared state is reset before the page is unloaded, so its unload handler already sees
    // the menu as the active page and the requests cancelled.
    ChiudoDatabaseSensori();
    RichiestaCommutazione = -1;
    ErroriMemorizzati = -1;
    ErroriMemorizzatiPrecedenti = -1;
    DirezioneGuidata = false;
    PaginaAttiva = IdPagina::Menu;
    AnnulloRichieste();
    // A page that set the ECU's polled PIDs for its own needs gives them back.
    RestituiscoPIDRichiesti();
    // A tick comes only with the last acknowledgement of the exit's writes,
    // never with the close.
    UscitaCorrente = {};
    ScritturaNonConfermata = false;
    if (pagina.Loaded()) forms::Unload(pagina);
    // The page object may be gone after this call, so nothing below may use pagina.
    RilascioIstanza(pagina);
    if (guidato)
        AproPassoGuidato(PassoGuidato);
    else
        CaricoMenuPrincipale();
}

void CancelloFileTemporanei() {
    for (const char* nome : {"MAP_VAR.tmp", "CDXMAPPA.TMP", "CDXDIAGNOSI.TMP"}) {
        const QString percorso = PercorsoProgramma(QLatin1String(nome));
        if (!VerificoEsistenzaFile(percorso, kSoloFile)) continue;
        // The names found are put back under the program folder before each file is removed.
        for (const QString& trovato : ElencoFile(percorso, kSoloFile)) QFile::remove(PercorsoProgramma(trovato));
    }
    ImmagineModificata = false;
    DiagnosiModificata = false;
    ImmagineLetta = false;
}

QString FormattoRapporto() {
    const double m = ParametriCalibrazioneGas.M.Valore;
    const double q = ParametriCalibrazioneGas.Q.Valore;
    if (m == 0) return QStringLiteral("--------");
    // This is where the line M * x + Q crosses zero: M 2 and Q -3 give 1.5, shown with three
    // decimals. A very small M can overflow the division, which the next test catches.
    const double r = -q / m;
    if (!std::isfinite(r)) return QStringLiteral("--------");
    return basic::Format(r, QStringLiteral("#0.000"));
}

}  // namespace cadrix
