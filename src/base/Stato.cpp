/*
 * Puts the start-up, edition, INI and last-folder fields of Base_ back to empty, zero or the point
 * as decimal separator, then calls AzzeroAvvisi. RisultatoMessaggio, TabellaCanali and the session
 * record are not assigned here.
 */
#include "base/Stato.h"

#include "base/Avvisi.h"

namespace cadrix {

void AzzeroStatoApplicazione() {
    CartellaApplicazione.clear();
    SeparatoreDecimale = 46;
    LinguaCorrente.clear();
    // An empty initialiser sets every edition flag to false.
    FlagEdizione = {};
    NomeDatabaseSensori.clear();
    NomeDatabaseEOBD.clear();
    NomeDatabaseDiagnosi.clear();
    NomeIniProdotti.clear();
    CartellaMappe.clear();
    NomeIniImpostazioni.clear();
    NomeIniCollegamento.clear();
    EstensioneImmagineMappa.clear();
    EstensioneFileMappa.clear();
    BaseTempiCentralina = 0;
    EsponenteScala = 0;
    ColoreSfondo = 0;
    PorteZLT = {};
    TipoCentralinaZLT = 0;
    EdizioneSceltaZLT = 0;
    BufferIni.clear();
    EsitoIni = 0;
    UltimoPercorsoOnline.clear();
    UltimoFileOnline.clear();
    UltimoPercorsoOffline.clear();
    UltimoFileOffline.clear();
    AzzeroAvvisi();
}

}  // namespace cadrix
