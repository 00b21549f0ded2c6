// Default bodies of the link's entry points: each does nothing until its
// owner takes it over (remove the default here, define it in the owner).
#include "link/Gestori.h"
#include "link/Stato.h"

namespace cadrix {

// These bodies have external linkage in namespace cadrix, so an owner that defines one with the
// same name and parameter types while its default is still here gets a duplicate symbol at link
// time: the two edits belong together. A definition with another parameter type, such as const
// Risposta& in place of const QByteArray&, is a separate overload and leaves the default standing.
void DecodificoElencoErrori(const QByteArray&) {}
void RicevoCancellazioneErrori(const QByteArray&) {}
void RicevoStatoErrore(const QByteArray&) {}
void RicevoAccessoSicurezza(const QByteArray&) {}
void RicevoResetCentralina(const QByteArray&) {}
void RicevoScritturaDati(const QByteArray&) {}
void RicevoAvvioRoutine(const QByteArray&) {}
void RicevoRisultatiRoutine(const QByteArray&) {}
void RicevoControlloAttuatore(const QByteArray&) {}
void RicevoRispostaNegativa(const QByteArray&) {}
void RicevoRichiestaDownload(const QByteArray&) {}
void RicevoTrasferimentoDati(const QByteArray&) {}
void RicevoFineTrasferimento(const QByteArray&) {}
void DecodificoRispostaDatiLive(const QByteArray&) {}
void DecodificoRispostaVSR(const QByteArray&) {}
void DecodificoRispostaOBD(const QByteArray&) {}
void DecodificoRispostaBlocchi(const QByteArray&) {}
void DecodificoConfermaOBD(const QByteArray&) {}
// The context comes by reference, and an empty body hands it back as the caller filled it. With
// the initial values of ContestoTimeOut that is Limite 0 and Conteggio true, so the loss stays
// counted.
void TimeOutLeggoCdx(ContestoTimeOut&) {}
void TimeOutVisualDati(ContestoTimeOut&) {}
void TimeOutTranRil(ContestoTimeOut&) {}
void TimeOutSerbatoio(ContestoTimeOut&) {}
void TimeOutPagVSR(ContestoTimeOut&) {}
void TimeOutDeformazione(ContestoTimeOut&) {}
void TimeOutMemorf(ContestoTimeOut&) {}
void TimeOutTestAttuatori(ContestoTimeOut&) {}
void TimeOutCancECU(ContestoTimeOut&) {}
void TimeOutT_Impianto(ContestoTimeOut&) {}
void TimeOutT_MAP(ContestoTimeOut&) {}
void TimeOutT_Giri(ContestoTimeOut&) {}
void TimeOutT_Lambda(ContestoTimeOut&) {}
void TimeOutT_TPS(ContestoTimeOut&) {}
void TimeOutImpReg(ContestoTimeOut&) {}
void TimeOutCommutazione(ContestoTimeOut&) {}
void TimeOutT_ParOBD(ContestoTimeOut&) {}
void TimeOutModiLight(ContestoTimeOut&) {}
void TimeOutTaraturaA(ContestoTimeOut&) {}
void TimeOutSalvaCDX(ContestoTimeOut&) {}
void TimeOutVisInf(ContestoTimeOut&) {}
void TimeOutInizioTunnel(ContestoTimeOut&) {}
void TimeOutFineTunnel(ContestoTimeOut&) {}
void TimeOutUpLoad(ContestoTimeOut&) {}
void TimeOutDiagnostica(ContestoTimeOut&) {}

}  // namespace cadrix
