// The light modes page (19), codes 280-289: its reads (280) and writes
// 0xC0 / 0xCD / 0xD0, its mode commands (281, 282, 285, 287), the
// changeover on its live records 0xA8 / 0xA9, and its refusals.
#include "pages/autocal/Affinamento.h"
#include "pages/autocal/Registrazione.h"

#include "pages/autocal/ModiLight.h"
#include "pages/autocal/Stato.h"
#include "base/Stato.h"
#include "calibration/BlocchiImpianto.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Trama.h"
#include "obd/ListePID.h"
#include "pages/comune/Pagina.h"
#include "obd/RisposteOBD.h"
#include "obd/Stato.h"
#include "platform/forms/Timer.h"
#include "link/Coda.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <cstdint>

namespace cadrix::autocal {
namespace modiLight {
namespace {

using namespace risposte;

using namespace codice;

constexpr const char* kFinestra = kFinestraModiLight;

void abilitoBoxTar() {
    if (ModiLight* p = PaginaModiLight()) p->AbilitoBoxTar();
}
void fermoRegolazione() {
    if (ModiLight* p = PaginaModiLight()) p->FermoRegolazioneMinimo(false);
}

EsitoRiga comando(int16_t codice) {
    Fermo();
    Pausa();
    RichiestaCommutazione = -1;
    if (codice == LineaAffinamento) {
        Abilito(kFinestra);
        if (!RegolazioneMinimoInCorso && !AcquisizionePuntiAffinamento) abilitoBoxTar();
        Rilascio();
        return EsitoRiga::Fatta;
    }
    // 282, 285, 287: the rest of the sequence first.
    if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
    if (codice == PassoAffinamento && FaseAutomappatura == INT16_MAX) return EsitoRiga::Errore;
    Abilito(kFinestra);
    Rilascio();
    if (codice == PassoAffinamento) {
        MuovoFase(1);
    } else {
        abilitoBoxTar();
        if (codice != UscitaAffinamento) fermoRegolazione();
    }
    return EsitoRiga::Fatta;
}

ModiLight* pagina() { return PaginaModiLight(); }

// The page released at the end of its set-up: reads done, frames enabled.
void fineLetture() {
    Affinamento.LettureFatte = true;
    ImpostoPuntatore(forms::vbDefault);
    SequenzaLettura.Indice = -1;
    SequenzaScrittura.Indice = -1;
    Abilito(kFinestra);
    abilitoBoxTar();
    Rilascio();
}

void correttori() {
    if (ModiLight* p = pagina()) p->AbilitoCorrettori();
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    // The polled list with the missing fuel trims acknowledged.
    if (lid == 0xDE && c == LetturaAffinamento) {
        if (PaginaAttiva != IdPagina::ModiLight) return EsitoRiga::Ignorata;
        Fermo();
        correttori();
        fineLetture();
        return EsitoRiga::Fatta;
    }
    if (lid == 0xCE) {
        const bool mio = Tra(c, {LineaAffinamento, UscitaAffinamento, PassoAffinamento, FermoAffinamento});
        return mio ? comando(c) : EsitoRiga::Ignorata;
    }
    if (PaginaAttiva != IdPagina::ModiLight) return EsitoRiga::Ignorata;
    switch (lid) {
    case 0xC0:
        if (c == LetturaAffinamento) return Scrivo({kFinestra, &SequenzaLettura, false, 0, [] { abilitoBoxTar(); }});
        if (c == UscitaAffinamento) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, {}});
        break;
    case 0xCD:
        if (c == PassoAffinamento) return Scrivo({kFinestra, &SequenzaScrittura, false, 1, {}});
        if (c == FermoAffinamento) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, [] { fermoRegolazione(); }});
        break;
    case 0xD0:
        if (c == LineaAffinamento) return Scrivo({kFinestra, &SequenzaScrittura, true, 0, [] { abilitoBoxTar(); }});
        if (Tra(c, {CicloAffinamento, BloccoAffinamento})) return Scrivo({kFinestra, &SequenzaScrittura, true, 1, {}});
        if (c == UscitaAffinamento) return Scrivo({kFinestra, &SequenzaScrittura, true, 0, {}});
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

void rifiuto(int16_t c, const RifiutoRichiesta&) {
    AzzeroSequenzaScrittura();
    Abilito(kFinestra);
    if (ModiLight* p = PaginaModiLight()) {
        if (c == UscitaAffinamento) p->SegnaloUscitaNonScritta();
        else if (Tra(c, {LineaAffinamento, CicloAffinamento, BloccoAffinamento})) p->SegnaloNonScritto();
    }
    abilitoBoxTar();
    RichiestaCommutazione = -1;
}

// ---- The page's reads (280) ----

bool letture() { return CodiceAtteso == LetturaAffinamento && PaginaAttiva == IdPagina::ModiLight; }

// The next read of the sequence, or the page released.
void prossimaLettura() {
    Pausa();
    if (InvioProssimaRichiesta(SequenzaLettura)) return;
    fineLetture();
}

bool bloccoD0(const Risposta& r) {
    if (!letture()) return true;
    Fermo();
    // What the ECU answers at the opening is the values as read; after a new
    // link it holds the page's own writes: the values as read stay.
    if (!DecodificoParametriCalibrazione(r, !Affinamento.LettureFatte)) return false;
    if (ModiLight* p = pagina()) {
        p->VisualizzoParametriAffinamento();
        p->Avanzate.SetEnabled(!p->BoxMolt.Visible());
    }
    prossimaLettura();
    return true;
}

bool bloccoCD(const Risposta& r) {
    if (!letture()) return true;
    Fermo();
    if (!DecodificoBloccoCD(r, 3, 30)) return false;
    prossimaLettura();
    return true;
}

// The block as read; the page holds it in its tuning state until it closes.
bool bloccoC0(const Risposta& r) {
    if (!letture()) return true;
    Fermo();
    ModelloBloccoC0& c = ParametriBloccoC0;
    const ModelloBloccoC0 prima = c;
    if (!DecodificoBloccoC0(r, r.Contiene(5) ? r.Byte(5) : -1)) return false;
    // Read again after a new link it holds the page's tuning state: the values as read stay.
    if (Affinamento.LettureFatte) {
        c.OpzioniOLC0.ValoreLetto = prima.OpzioniOLC0.ValoreLetto;
        c.SecondoByteC0.ValoreLetto = prima.SecondoByteC0.ValoreLetto;
        c.TerzoByteC0.ValoreLetto = prima.TerzoByteC0.ValoreLetto;
    }
    c.OpzioniOLC0.Valore = InteroParola(c.OpzioniOLC0.ValoreLetto) & 0xF6;
    c.SecondoByteC0.Valore = 0xFF;
    c.TerzoByteC0.Valore = 0;
    QByteArray m = QByteArray::fromHex("3BC0");
    for (const RecordParametroTaratura* x : {&c.OpzioniOLC0, &c.SecondoByteC0, &c.TerzoByteC0})
        m.append(char(InteroParola(x->Valore) & 0xFF));
    SequenzaLettura.Messaggi[kVoceStatoML] = m;  // the write after this read
    prossimaLettura();
    return true;
}

// The poll list down to the 0xA8 record, at the timings it has.
void soloA8() { ImpostoInterrogazione(QByteArray::fromHex("21A8"), ListaCiclica.Intervallo, ListaCiclica.TimeOut); }

// The PID of display slot 3 + i (the fuel trims 0x06..0x09).
uint8_t pidCorrettore(size_t i) { return TabellaValoriOBD[3 + i].PID; }

// The ECU's polled PIDs: with every fuel trim among them the set-up ends,
// else the link status tells which can be added.
bool bloccoDE(const Risposta& r) {
    if (!letture()) return true;
    Fermo();
    if (!r.Contiene(3)) return false;
    MemorizzoPIDRichiesti(r);
    CorrettoriOBDRichiesti = 0;
    for (int16_t k = 0; k < PIDRichiestiLetti.Numero; ++k) {
        const uint8_t pid = PIDRichiestiLetti.PID[size_t(k)];
        for (size_t i = 0; i < 4; ++i)
            if (pid != 0 && pid == pidCorrettore(i)) {
                CorrettoriOBDRichiesti |= uint16_t(1u << i);
                break;
            }
    }
    if (CorrettoriOBDRichiesti == 15) {
        soloA8();
        correttori();
        fineLetture();
        return true;
    }
    Pausa();
    InvioDiretto(QByteArray::fromHex("21DC"));
    return true;
}

// The OBD link status: after the polled list (280) or from the polling list.
bool bloccoDC(const Risposta& r) {
    if (PaginaAttiva != IdPagina::ModiLight) return true;
    Fermo();
    if (!r.Contiene(4)) return false;
    const uint8_t protocollo = r.Byte(4);
    if (ProtocolloOBDAttivo(protocollo) && !r.Contiene(5)) return false;
    SequenzaLettura.Indice = -1;
    StatoBlu();
    if (protocollo == 0) {
        soloA8();
        PIDRichiestiVisualizzazione = {};
        PIDRichiestiVisualizzazione.Numero = -1;
        CorrettoriOBDRichiesti = 0;
        correttori();
        fineLetture();
        return true;
    }
    if (!RispostaDCPronta(r)) {
        auto& t = ListaCiclica.Trame;
        t[1] = CostruiscoTrama(QByteArray::fromHex("21DC"));
        t[2].clear();
        fineLetture();
        return true;
    }
    if (!ApplicoPIDSupportati(r)) return false;
    soloA8();
    ListaPID& l = PIDRichiestiVisualizzazione;
    if (l.Numero < 0) l.Numero = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint16_t bit = uint16_t(1u << i);
        const RecordValoreOBD& v = TabellaValoriOBD[3 + i];
        if ((CorrettoriOBDRichiesti & bit) || v.Disponibile == 0 || l.Numero >= int16_t(l.PID.size())) continue;
        l.PID[size_t(l.Numero++)] = v.PID;
        CorrettoriOBDRichiesti |= bit;
    }
    if (l.Numero == PIDRichiestiLetti.Numero) {
        correttori();
        fineLetture();
        return true;
    }
    CodiceAtteso = LetturaAffinamento;
    TengoListaDaRestituire(PIDRichiestiLetti);
    InvioDiretto(ScritturaPIDRichiesti(l));
    return true;
}

void timeOut(ContestoTimeOut&) {
    ModiLight* p = pagina();
    if (p) p->SetEnabled(true);
    RichiestaCommutazione = -1;
    const int16_t c = CodiceAtteso;
    // Whatever was lost, a lost poll too: the adjustment stops, the ECU put
    // back unless its stop writes were the ones lost.
    if (RegolazioneMinimoInCorso) {
        if (c == ContatoreAffinamento)
            RegolazioneMinimo = FaseMinimo::Fine;
        else if (p)
            p->FermoRegolazioneMinimo(c != FermoAffinamento);
        return;
    }
    if (c < IntervalloAffinamento.Da || c > IntervalloAffinamento.A) return;
    if (c == UscitaAffinamento) {
        SequenzaScrittura.Indice = -1;
        SequenzaScrittura.Codici[0] = -1;
        if (p) p->SegnaloUscitaNonScritta();
    } else if (c == LineaAffinamento && p) {
        p->SegnaloNonScritto();
    }
}

// The session up again. While the page holds changes its reads are not
// made again over them, but the ECU (which may have restarted) is put back
// into the page's tuning state before any further line, and the polled
// list is read again.
void prosecuzione() {
    if (!CodiceDiFlusso(CodiceAtteso)) CodiceAtteso = codice::Nessuno;
    if (!Affinamento.LettureFatte || SequenzaLettura.Indice != -1 || !affinamento::ControlloCambiamentiAffinamento())
        return;
    SequenzaLettura.Indice = kVoceStatoML;
}

}  // namespace
}  // namespace modiLight

void RegistroModiLight() {
    RegistroFinestra(QLatin1String(modiLight::kFinestra), {.Apri = [] { MostroModiLight(); },
                                               .TimeOut = &modiLight::timeOut,
                                               .Codici = {codice::IntervalloAffinamento},
                                               .Scrittura = &modiLight::scrittura,
                                               .Rifiuto = &modiLight::rifiuto,
                                               .Prosecuzione = &modiLight::prosecuzione,
                                               .Modificata = &affinamento::ControlloCambiamentiAffinamento,
                                               .Blocchi = {{0xD0, &modiLight::bloccoD0},
                                                           {0xCD, &modiLight::bloccoCD},
                                                           {0xC0, &modiLight::bloccoC0},
                                                           {0xDE, &modiLight::bloccoDE},
                                                           {0xDC, &modiLight::bloccoDC}},
                                               .RecordLive = &RecordLiveModiLight});
}

}  // namespace cadrix::autocal
