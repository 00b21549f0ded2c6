// The automatic gas calibration page (15), codes 290-299: its reads (290)
// of the blocks 0xCC, 0xD0, 0xCD, 0xC0, its live records 0xA8 / 0xA9, the
// exit (292), the steps of the automatic procedure (294-299) with their
// phase, its step (295) and stop (297), the final OBD link read (298) with
// the configuring PIDs it may write and poll, and its refusals and time-outs.
#include "pages/autocal/Registrazione.h"

#include "pages/autocal/Automappatura.h"
#include "pages/autocal/T_TPS.h"
#include "pages/autocal/Stato.h"
#include "base/Stato.h"
#include "calibration/BlocchiImpianto.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/DatiLive.h"
#include "obd/DecodificaPID.h"
#include "obd/ListePID.h"
#include "obd/RisposteOBD.h"
#include "obd/Stato.h"
#include "obd/ValoriOBD.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"

#include <cstdint>

namespace cadrix::autocal {
namespace tps {
namespace {

using namespace risposte;

using namespace codice;

constexpr const char* kFinestra = kFinestraT_TPS;

void interrompo(bool invio) { InterrompoAutomappatura(invio); }

// The restore writes of a stopped run all acknowledged.
void ripristinoScritto() {
    interrompo(false);
    if (T_TPS* p = PaginaT_TPS()) p->SegnaloRipristinoScritto();
}

// The step (295) moves the phase on; any other code stops the procedure.
EsitoRiga tpsPassoStop(int16_t codice) {
    if (codice == PassoAutomappatura) return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
    return Scrivo({kFinestra, &SequenzaScrittura, false, 0, &ripristinoScritto});
}

// The mode command of the step (295) and of the stop (297).
EsitoRiga comando(int16_t codice) {
    Fermo();
    Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
    if (codice == PassoAutomappatura && FaseAutomappatura == INT16_MAX) return EsitoRiga::Errore;
    Abilito(kFinestra);
    Rilascio();
    if (codice == PassoAutomappatura)
        MuovoFase(1);
    else
        ripristinoScritto();
    return EsitoRiga::Fatta;
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    if (lid == 0xCE) return Tra(c, {PassoAutomappatura, RipristinoAutomappatura}) ? comando(c) : EsitoRiga::Ignorata;
    if (PaginaAttiva != IdPagina::T_TPS) return EsitoRiga::Ignorata;
    switch (lid) {
    case 0xDE:
        // The configuring PIDs written: their values are polled in slot 2.
        if (c != OBDAutomappatura) break;
        Fermo();
        ListaCiclica.Trame[2] = CostruiscoTrama(QByteArray::fromHex("21DF"));
        SequenzaLettura.Indice = -1;
        Abilito(kFinestra);
        Rilascio();
        return EsitoRiga::Fatta;
    case 0xC0:
    case 0xCD:
        if (Tra(c, {PassoAutomappatura, RipristinoAutomappatura})) return tpsPassoStop(c);
        break;
    case 0xCC:
    case 0xD0:
        if (c == UscitaAutomappatura) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, {}});
        if (Tra(c, {FinestraAutomappatura, ValoriAutomappatura}))
            return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
        if (lid == 0xD0 && c == RipristinoAutomappatura) return tpsPassoStop(c);
        break;
    case 0xDC:
        if (c == PassoAutomappatura) return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
        if (c == SoglieAutomappatura) return Scrivo({kFinestra, &SequenzaScrittura, false, -1, {}});
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

// A refused exit write leaves the page with the ECU perhaps not holding it.
void uscitaNonScritta() {
    if (T_TPS* p = PaginaT_TPS()) p->MostroUscitaNonScritta();
}

// The restore writes of an ended run refused or lost: the ECU was not put back.
void ripristinoNonScritto() {
    if (T_TPS* p = PaginaT_TPS()) p->SegnaloRipristinoNonScritto();
}

// A run ended by a failed request: the restore writes go out (and the exits
// come back on their last acknowledgement), unless they were what failed
// (the run had ended already).
void fineRunFallito(int16_t c) {
    if (c == OBDAutomappatura) {
        CalibrazioneAutomatica = FaseCalibrazione::Completamento;
        return;
    }
    interrompo(c != RipristinoAutomappatura);
    if (c == RipristinoAutomappatura) ripristinoNonScritto();
}

// The run's restore writes go out after the failure of `c`.
bool ripristinoDopo(int16_t c) { return TaraturaInCorso != -1 && c != OBDAutomappatura && c != RipristinoAutomappatura; }

void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    // A run's restore writes give the exit back on their last acknowledgement.
    if (T_TPS* p = PaginaT_TPS(); p && !ripristinoDopo(c)) p->Esci.SetEnabled(!ModoGuidato);
    AzzeroSequenzaScrittura();
    if (TaraturaInCorso != -1 || c == RipristinoAutomappatura) {
        fineRunFallito(c);
    } else if (c == UscitaAutomappatura) {
        uscitaNonScritta();
    }
}

// ---- The page's reads (290), in the write sequence ----

void fermoTimeOutTPS() { Principale().TimeOutReq.SetEnabled(false); }

// Not the awaited reply: the time-out fires 200 ms later.
void armoTimeOut() {
    forms::Timer& t = Principale().TimeOutReq;
    t.SetEnabled(false);
    t.SetInterval(200);
    t.SetEnabled(true);
}

bool letture() { return CodiceAtteso == LetturaAutomappatura; }

// The next read, or the end of the reads: the page shows the model and the
// guided session's run waits for the next 0xA9 record.
void prossimaLettura(bool attesa) {
    if (attesa) Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return;
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = -1;
    SequenzaScrittura.Indice = -1;
    if (T_TPS* p = PaginaT_TPS()) p->AggiornoPaginaTPS();
    Abilito(kFinestra);
    PossoInviare = true;
    Automappatura.AvvioPendente = ModoGuidato;
}

bool bloccoCC(const Risposta& r) {
    fermoTimeOutTPS();
    if (!letture()) {
        armoTimeOut();
        return true;
    }
    if (!DecodificoBloccoCC(r)) return false;
    prossimaLettura(true);
    return true;
}

bool bloccoD0(const Risposta& r) {
    // Another code: the awaited reply's time-out keeps running.
    if (!letture()) return true;
    fermoTimeOutTPS();
    if (!DecodificoParametriCalibrazione(r, true)) return false;
    Automappatura.CorrezioneIniziale = CorrezioneInizialeTipo(ParametriCalibrazioneGas.TipoImpianto.Valore);
    prossimaLettura(true);
    return true;
}

bool bloccoCD(const Risposta& r) {
    fermoTimeOutTPS();
    if (!letture()) {
        armoTimeOut();
        return true;
    }
    if (!DecodificoBloccoCD(r, 3, 30)) return false;
    prossimaLettura(false);
    return true;
}

bool bloccoC0(const Risposta& r) {
    if (!letture()) return true;
    fermoTimeOutTPS();
    if (!DecodificoBloccoC0(r, 0)) return false;
    prossimaLettura(true);
    return true;
}

void obdPronto(const Risposta& r);

// The ECU's OBD link status at the end of a run (298).
bool bloccoDC(const Risposta& r) {
    if (CodiceAtteso != OBDAutomappatura) return true;
    fermoTimeOutTPS();
    // The ready mark (byte 5) is needed only after a working protocol.
    if (!r.Contiene(4)) return false;
    const uint8_t protocollo = r.Byte(4);
    const bool lavora = Tra(protocollo, {1, 2, 3, 6, 7, 8, 9});
    if (lavora && !r.Contiene(5)) return false;
    const bool pronto = lavora && r.Byte(5) == 0xFF;
    // A ready reply without its whole bitmap is a failed read.
    if (pronto && !r.Contiene(17)) return false;
    SequenzaLettura.Indice = -1;
    StatoBlu();
    TipoCollegamentoOBD.Valore = r.Byte(3);
    ProtocolloOBDTrovato = protocollo;
    if (pronto) {
        obdPronto(r);
        return true;
    }
    if (!pronto) {
        RecordParametroTaratura& o = ParametriBloccoC0.OpzioniOLC0;
        o.Valore = InteroParola(o.Valore) & ~0x0A;
    }
    CalibrazioneAutomatica = FaseCalibrazione::Completamento;
    Abilito(kFinestra);
    Rilascio();
    return true;
}

// A ready link: the supported PIDs; the configuring PIDs are written and read
// first (the ECU's list read with 0x21 0xDE to be given back when the page
// closes, then 0x3B 0xDE under 298, then 0x21 0xDF), else the default list
// for the image is built at once and the run ends.
void obdPronto(const Risposta& r) {
    ApplicoPIDSupportati(r);
    if (ListaPIDConfigurazione()) {
        CodiceAtteso = OBDAutomappatura;
        InvioDiretto(QByteArray::fromHex("21DE"));
        return;
    }
    CostruiscoListaPIDPredefiniti();
    CalibrazioneAutomatica = FaseCalibrazione::Completamento;
    Abilito(kFinestra);
    Rilascio();
}

// The ECU's polled list before the configuring PIDs go in its place.
bool bloccoDE(const Risposta& r) {
    if (CodiceAtteso != OBDAutomappatura || CalibrazioneAutomatica != FaseCalibrazione::AttesaOBD) return true;
    fermoTimeOutTPS();
    if (!r.Contiene(3)) return false;
    MemorizzoPIDRichiesti(r);
    TengoListaDaRestituire(PIDRichiestiLetti);
    ListaPIDConfigurazione();
    InvioDiretto(ScritturaPIDRichiesti(PIDRichiestiVisualizzazione));
    return true;
}

// The configuring PIDs' values (cyclic, slot 2): once every one has its
// value the default list is built and the run ends.
bool bloccoDF(const Risposta& r) {
    if (CalibrazioneAutomatica != FaseCalibrazione::AttesaOBD || ListaCiclica.Trame[2].isEmpty() || CodiceAtteso != -1)
        return true;
    fermoTimeOutTPS();
    StatoBlu();
    const EsitoRecordDF e = PercorroRecordDF(r, &ConfiguroPIDDipendenti);
    if (!e.valido) return false;
    if (e.completo && e.tutti) {
        TolgoSlotCiclico(2);
        CostruiscoListaPIDPredefiniti();
        CalibrazioneAutomatica = FaseCalibrazione::Completamento;
    }
    PossoInviare = true;
    return true;
}

// Any lost request, a lost poll (-1) too: a run ends with the ECU put back,
// as the restarted ECU may not hold the run's state any more.
void timeOut(ContestoTimeOut&) {
    T_TPS* p = PaginaT_TPS();
    if (p) p->SetEnabled(true);
    const int16_t c = CodiceAtteso;
    // A stop's restore batch waiting behind the lost request: sent again whole
    // for the new link (the ECU must still be put back).
    const bool lottoInAttesa = SequenzaScrittura.Indice >= 0 &&
                               SequenzaScrittura.Codici[0] == RipristinoAutomappatura && c != RipristinoAutomappatura;
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    TolgoSlotCiclico(2);
    if (lottoInAttesa) MandoRipristinoAutomappatura();
    const bool ripristino = ripristinoDopo(c);
    if (TaraturaInCorso != -1 || c == RipristinoAutomappatura) fineRunFallito(c);
    if (c < IntervalloAutomappatura.Da || c > IntervalloAutomappatura.A) return;
    // A run's restore writes give the exit back on their last acknowledgement.
    if (p && !ripristino && !lottoInAttesa) p->Esci.SetEnabled(!ModoGuidato);
    if (c == UscitaAutomappatura) uscitaNonScritta();
}

}  // namespace
}  // namespace tps

void RegistroT_TPS() {
    RegistroFinestra(QLatin1String(tps::kFinestra), {.Apri = [] { MostroT_TPS(); },
                                               .TimeOut = &tps::timeOut,
                                               .Codici = {codice::IntervalloAutomappatura},
                                               .Scrittura = &tps::scrittura,
                                               .Rifiuto = &tps::rifiuto,
                                               .Modificata = &ControlloCambiamentiCalibrazione,
                                               .Blocchi = {{0xCC, &tps::bloccoCC},
                                                           {0xD0, &tps::bloccoD0},
                                                           {0xCD, &tps::bloccoCD},
                                                           {0xC0, &tps::bloccoC0},
                                                           {0xDC, &tps::bloccoDC},
                                                           {0xDE, &tps::bloccoDE},
                                                           {0xDF, &tps::bloccoDF}},
                                               .RecordLive = &RecordLiveT_TPS});
}

}  // namespace cadrix::autocal
