/*
 * Puts the link's shared state back to unlinked, leaving RichiestaDovuta, the link parameters and
 * the menu table as they are.
 */
#include "link/Stato.h"

namespace cadrix {

void AzzeroStatoCollegamento() {
    // Empty braces restore the member defaults, so request codes and indices return to -1, not 0.
    RichiestaSingola = {};
    SequenzaLettura = {};
    SequenzaScrittura = {};
    ListaCiclica = {};
    CodiceAtteso = -1;
    FaseCollegamento = -1;
    PossoInviare = false;
    CollegamentoAttivo = false;
    IdentificazioneInAttesa = false;
    TentativiFalliti = 0;
    TaraturaInCorso = -1;
    VelocitaSeriale = 0;
    NumeroFileTraccia = 0;
    BufferRicezione.clear();
    ErroriMemorizzati = -1;
    ErroriMemorizzatiPrecedenti = -1;
    ErroriCancellati = false;
    IdentificazioneCentralina = {};
    IdentitaCentralinaPrecedente = {};
    NumeroVersioneCentralina = 0;
    IdentificazioneRicevuta = false;
    IdentificazioneCompleta = true;
    CentralinaRiconosciuta = true;
    FamigliaCentralina.clear();
}

}  // namespace cadrix
