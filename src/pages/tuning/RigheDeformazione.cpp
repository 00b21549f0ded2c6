// The deformation page (5), codes 230-239: its reads of the axes 0xB8 / 0xB9
// (230), of the probe blocks 0xBA and the map rows 0xB5 (231), its live
// record 0xA5 with the changeover command (232), its map writes 0xB5
// (235-237) and 0xBA (236, 237; 237 closes the page) and its refusals.
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"

#include "base/Stato.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "calibration/ModelloLambda.h"
#include "calibration/RigheMappa.h"
#include "calibration/RisposteBlocchi.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/DatiLive.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace deformazione {
namespace {

using namespace risposte;

constexpr const char* kFinestra = kFinestraDeformazione;

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool aperta = PaginaAttiva == IdPagina::Deformazione;
    if (lid == 0xB5 && aperta && Tra(c, {codice::ModificaDeformazione, codice::UscitaDeformazione}))
        return Scrivo({kFinestra, &SequenzaScrittura, false, 0, [] { SequenzaLettura.Indice = -1; }});
    if (lid == 0xBA && aperta && Tra(c, {codice::OpzioniDeformazione, codice::UscitaDeformazione}))
        return Scrivo({kFinestra, &SequenzaScrittura, false, 0, {}});
    if (lid == 0xCE && c == codice::ComandoDeformazione) {
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        Abilito(kFinestra);
        Rilascio();
        return EsitoRiga::Fatta;
    }
    return EsitoRiga::Ignorata;
}

// A refusal ends the page's reads or writes (the shared restore); the page
// is usable but its probe options, AbilDef and tabs are off. A refused
// revert tells that the ECU may not hold the maps shown.
void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    const QString t = c == codice::LetturaDeformazione ? Testo(kFinestra, "SEGNALAZIONE.0") : QString();
    if (Deformazione* d = PaginaDeformazione()) d->Rifiuto(t);
    if (c == codice::UscitaDeformazione && RiscritturaDeformazionePersa()) return;
    if (c == codice::UscitaDeformazione) AvvisoUscitaDeformazione();
}

// ---- Reads ----

void fineLetture() {
    ImpostoPuntatore(forms::vbDefault);
    if (Deformazione* d = PaginaDeformazione()) d->FineLetture();
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
    Abilito(kFinestra);
    PossoInviare = true;
}

void prosecuzione() {
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    if (!InvioProssimaRichiesta(SequenzaLettura)) fineLetture();
}

bool bloccoBA(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaDeformazione || !PaginaDeformazione()) {
        const GestoreBlocco g = GestoreDelBlocco(0xBA);
        return g ? g(r) : true;
    }
    Principale().TimeOutReq.SetEnabled(false);
    if (!DecodificoBloccoSonda(r)) return false;
    prosecuzione();
    return true;
}

// The axes: only under the page's read of them.
template <bool (*Decodifico)(const Risposta&)>
bool asse(const Risposta& r) {
    if (PaginaAttiva != IdPagina::Deformazione || CodiceAtteso != codice::AssiDeformazione) return true;
    Principale().TimeOutReq.SetEnabled(false);
    if (!Decodifico(r)) return false;
    prosecuzione();
    return true;
}

// The live record, while the page is open (elsewhere 0xA5 has no handler).
bool recordA5(const Risposta& r) {
    Principale().TimeOutReq.SetEnabled(false);
    if (PaginaAttiva != IdPagina::Deformazione) {
        PossoInviare = true;
        return true;
    }
    const auto d = DecodificoRecordDeformazione(r);
    if (!d) return false;
    StatoBlu();
    if (d->StatoAlimentazione)
        if (auto q = PosizioneDi(22)) ScrivoCella(*q, basic::Format(*d->StatoAlimentazione, FormatoCanale(22)));
    if (d->StatoCommutazione)
        if (auto q = PosizioneDi(21)) ScrivoCella(*q, basic::Format(*d->StatoCommutazione, FormatoCanale(21)));
    if (d->Errori) AggiornoIndicatoreDiagnosi(Risposta(QByteArray(1, '\0') + char(*d->Errori)));
    if (Deformazione* p = PaginaDeformazione()) p->MostroRecord(*d);
    return PassoCommutazione(codice::ComandoDeformazione);
}

}  // namespace
}  // namespace deformazione

void RegistroDeformazione() {
    using namespace deformazione;
    RegistroFinestra(QLatin1String(kFinestra), {.Apri = [] { MostroDeformazione(); },
                                                .TimeOut = &TimeOutDeformazione,
                                                .Codici = {codice::IntervalloDeformazione},
                                                .Scrittura = &scrittura,
                                                .Rifiuto = &rifiuto,
                                                .Modificata = [] { return ControlloCambiamentiDeformazione() || Deformazione_.RiscritturaMancata; },
                                                .Blocchi = {{0xBA, &bloccoBA},
                                                            {0xA5, &recordA5},
                                                            {0xB8, &asse<&DecodificoPuntiMAPDeformazione>},
                                                            {0xB9, &asse<&DecodificoPuntiGiriDeformazione>}}});
    for (uint8_t tipo : {0x00, 0x10, 0x40, 0x50})
        RegistroTipoRigaMappa({.Tipo = tipo,
                               .Pagina = IdPagina::Deformazione,
                               .Codici = {codice::LetturaDeformazione},
                               .Decodifico = &DecodificoRigaDeformazione,
                               .Dopo = &prosecuzione});
}

}  // namespace cadrix::taratura
