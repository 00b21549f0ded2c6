// The reply dispatch table: one slot per entry point that the link hands
// replies to. Each slot is bound by the library that owns the handler, from
// its registration function; an unbound slot leaves the reply unhandled and
// the flow to its reply time-out.
#pragma once
#include "link/Risposta.h"

#include <functional>

namespace cadrix {

using Gestore = void (*)(const Risposta&);

// What a row of the time-out handling may read and change.
struct ContestoTimeOut {
    double Limite = 0;       // give-up limit of consecutive losses
    bool Conteggio = true;   // the loss is counted
};

using RigaTimeOut = void (*)(ContestoTimeOut&);

struct TabellaGestori {
    // Trouble codes.
    Gestore DecodificoElencoErrori = nullptr;      // 0x58
    Gestore RicevoCancellazioneErrori = nullptr;   // 0x54
    Gestore RicevoStatoErrore = nullptr;           // 0x57
    // Service replies.
    Gestore RicevoAccessoSicurezza = nullptr;      // 0x67
    Gestore RicevoResetCentralina = nullptr;       // 0x51
    Gestore RicevoScritturaDati = nullptr;         // 0x7B
    Gestore RicevoAvvioRoutine = nullptr;          // 0x71
    Gestore RicevoRisultatiRoutine = nullptr;      // 0x73
    Gestore RicevoControlloAttuatore = nullptr;    // 0x70
    Gestore RicevoRispostaNegativa = nullptr;      // 0x7F
    // Download.
    Gestore RicevoRichiestaDownload = nullptr;     // 0x74
    Gestore RicevoTrasferimentoDati = nullptr;     // 0x76
    Gestore RicevoFineTrasferimento = nullptr;     // 0x77
    // Read data by local identifier.
    Gestore DecodificoRispostaDatiLive = nullptr;  // 0x61 live records
    Gestore DecodificoRispostaOBD = nullptr;       // 0x61 0xDC/DE/DF/E0
    Gestore DecodificoRispostaBlocchi = nullptr;   // 0x61 other
    Gestore DecodificoConfermaOBD = nullptr;       // 0x7B 0xDE/0xE0
};

// The one table, bound by the handlers' owners.
TabellaGestori& Gestori();

// Identification replies, handled by the link itself.
void RicevoIdentificazione(const Risposta& risposta);         // 0x5A, not 0x81
void RicevoIdentificazioneEstesa(const Risposta& risposta);   // 0x5A 0x81

// Continues the flow that asked for the link, once the session is up: the
// open page's Prosecuzione (link/Registro.h), else the menu's own.
void ProseguoSessione();
// The link up again: the session goes on (ProseguoSessione), or, where the
// open page polls the identification itself, only an exit waiting for the link.
void ProseguoCollegamento();
// Steps the pages' continuations share. The seed may be asked again (at most
// three times in a row; the fourth is a final refusal of the access, false);
// the seed request 0x27 0x01 sent at once; the page disabled while its flow
// waits for the ECU.
bool PossoRichiedereSeme();
void InvioRichiestaSeme();
void AttesaAccesso();
// The three in turn, `prima` run just before the request is sent: false when
// the seed may not be asked again.
bool RichiedoSeme(const std::function<void()>& prima);
// Forgets the ECU family and its capabilities.
void AzzeroFamigliaCentralina();

}  // namespace cadrix
