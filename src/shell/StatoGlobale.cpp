/*
 * Puts the shared state into its starting form in one pass: link idle, no menu choice, no image
 * read, tables rebuilt and the last used paths emptied in memory and in the settings file.
 */
#include "shell/StatoGlobale.h"

#include "calibration/Descrittori.h"
#include "base/Edizione.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "pages/autocal/Stato.h"
#include "calibration/Stato.h"
#include "link/Codici.h"
#include "link/Stato.h"
#include "pages/programming/Stato.h"
#include "replies/Stato.h"
#include "shell/Stato.h"

namespace cadrix {

void InizializzoStatoGlobale() {
    ModoFuoriLinea = false;
    IdentificazioneInAttesa = false;
    ImmagineLetta = false;

    ErroriMemorizzati = -1;
    ErroriMemorizzatiPrecedenti = -1;
    ErroriCancellati = false;

    IdentitaCentralinaPrecedente = RecordIdentitaPrecedente{};  // blanks, 14/11/4 characters

    // Sending stays blocked until the menu loads or ScelgoFunzione starts the link; both set this
    // to true.
    PossoInviare = false;
    CollegamentoAttivo = false;
    SequenzaLettura.Indice = -1;
    ListaCiclica.Indice = -1;
    TentativiFalliti = 0;
    CodiceAtteso = codice::Nessuno;
    FaseCollegamento = -1;
    RichiestaSingola.Codice = codice::Nessuno;
    RichiestaSingola.Messaggio.clear();
    RichiestaSingola.Ripetizione = false;
    BufferRicezione.clear();

    TaraturaInCorso = -1;
    PaginaAttiva = IdPagina::Menu;
    NumeroFileProgrammazione = -1;
    CentralinaRiconosciuta = true;
    AcquisizionePuntiAffinamento = false;
    // With -1 no function counts as current, so the first choice of any function is a change for
    // ScelgoFunzione.
    PosizioneMenu.Funzione = -1;
    PosizioneMenu.Opzione = -1;

    PagineModificate.fill(false);

    for (VoceListaCanali& v : ListaCanali) {
        v.Canale = -1;
        v.Memorizzato = 0;
    }

    // Must be done before the main menu is built, since its key faces are derived from this
    // colour.
    ColoreSfondo = CalcoloColoreSfondo();
    CostruiscoTabellaCanali();
    ImpostoDescrittoriModelli();
    SoftwareVariatoreScelto.clear();

    const QString sezione = QStringLiteral("ULTIMI_PERCORSI");
    const std::pair<QString*, const char*> percorsi[] = {
        {&UltimoPercorsoOnline, "SALVAONLINE"},
        {&UltimoFileOnline, "SALVAFILEONLINE"},
        {&UltimoPercorsoOffline, "SALVAOFFLINE"},
        {&UltimoFileOffline, "SALVAFILEOFFLINE"},
    };
    // Each path is cleared before it is written, so the file always receives an empty value and
    // paths from an earlier session are not kept.
    for (const auto& [testo, chiave] : percorsi) {
        testo->clear();
        ScrivoIni(IniImpostazioni(), sezione, QLatin1String(chiave), testo->trimmed());
    }
}

}  // namespace cadrix
