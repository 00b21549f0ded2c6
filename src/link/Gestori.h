// Entry points that the link hands replies and events to, built by the
// subsystems that own them. GestoriPredefiniti.cpp gives each a body that
// does nothing; an owner removes the default there and defines it in its own
// code. A missing handler leaves the flow to its reply time-out.
#pragma once
#include <QByteArray>

namespace cadrix {

// ---- Reply handlers (service bytes of one reply, response byte first) ------

// Trouble codes, diagnostic information.
void DecodificoElencoErrori(const QByteArray& risposta);        // 0x58
void RicevoCancellazioneErrori(const QByteArray& risposta);     // 0x54
void RicevoStatoErrore(const QByteArray& risposta);             // 0x57
// Service replies.
void RicevoAccessoSicurezza(const QByteArray& risposta);        // 0x67
void RicevoResetCentralina(const QByteArray& risposta);         // 0x51
void RicevoScritturaDati(const QByteArray& risposta);           // 0x7B
void RicevoAvvioRoutine(const QByteArray& risposta);            // 0x71
void RicevoRisultatiRoutine(const QByteArray& risposta);        // 0x73
void RicevoControlloAttuatore(const QByteArray& risposta);      // 0x70
void RicevoRispostaNegativa(const QByteArray& risposta);        // 0x7F
// Download.
void RicevoRichiestaDownload(const QByteArray& risposta);       // 0x74
void RicevoTrasferimentoDati(const QByteArray& risposta);       // 0x76
void RicevoFineTrasferimento(const QByteArray& risposta);       // 0x77
// Identification.
void RicevoIdentificazione(const QByteArray& risposta);         // 0x5A, not 0x81
void RicevoIdentificazioneEstesa(const QByteArray& risposta);   // 0x5A 0x81
// Read data by local identifier.
void DecodificoRispostaDatiLive(const QByteArray& risposta);    // 0x61 live records
void DecodificoRispostaVSR(const QByteArray& risposta);         // 0x61 0xAA
void DecodificoRispostaOBD(const QByteArray& risposta);         // 0x61 0xDC/DE/DF/E0
void DecodificoRispostaBlocchi(const QByteArray& risposta);     // 0x61 other
void DecodificoConfermaOBD(const QByteArray& risposta);         // 0x7B 0xDE/0xE0

// ---- Link events ----------------------------------------------------------

// Continues the flow that asked for the link, once the session is up.
void ProseguoSessione();
// Forgets the ECU family and its capabilities.
void AzzeroFamigliaCentralina();

// ---- Reply time-out, page rows ---------------------------------------------

// What a page's row of the time-out handling may read and change.
struct ContestoTimeOut {
    double Limite = 0;       // give-up limit of consecutive losses
    bool Conteggio = true;   // the loss is counted
};

// Code 240-249: the memory read of LeggoCdx is abandoned.
void TimeOutLeggoCdx(ContestoTimeOut& c);

// One per page, by PaginaAttiva: re-enable and reset the open page.
void TimeOutVisualDati(ContestoTimeOut& c);     // 1
void TimeOutTranRil(ContestoTimeOut& c);        // 2
void TimeOutSerbatoio(ContestoTimeOut& c);      // 3
void TimeOutPagVSR(ContestoTimeOut& c);         // 4
void TimeOutDeformazione(ContestoTimeOut& c);   // 5
void TimeOutMemorf(ContestoTimeOut& c);         // 6
void TimeOutTestAttuatori(ContestoTimeOut& c);  // 7
void TimeOutCancECU(ContestoTimeOut& c);        // 8
void TimeOutT_Impianto(ContestoTimeOut& c);     // 10
void TimeOutT_MAP(ContestoTimeOut& c);          // 11
void TimeOutT_Giri(ContestoTimeOut& c);         // 13
void TimeOutT_Lambda(ContestoTimeOut& c);       // 14
void TimeOutT_TPS(ContestoTimeOut& c);          // 15
void TimeOutImpReg(ContestoTimeOut& c);         // 16
void TimeOutCommutazione(ContestoTimeOut& c);   // 17
void TimeOutT_ParOBD(ContestoTimeOut& c);       // 18
void TimeOutModiLight(ContestoTimeOut& c);      // 19
void TimeOutTaraturaA(ContestoTimeOut& c);      // 20
void TimeOutSalvaCDX(ContestoTimeOut& c);       // 21
void TimeOutVisInf(ContestoTimeOut& c);         // 22
void TimeOutInizioTunnel(ContestoTimeOut& c);   // 24
void TimeOutFineTunnel(ContestoTimeOut& c);     // 25
void TimeOutUpLoad(ContestoTimeOut& c);         // 30
void TimeOutDiagnostica(ContestoTimeOut& c);    // 31

}  // namespace cadrix
