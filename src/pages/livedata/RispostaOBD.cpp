/*
 * Drives the OBD side of the live-data window from the ECU's replies. 0xDE delivers the list of
 * PIDs the ECU holds, 0xDC the link status and the supported PIDs, and 0xDF the values.
 * CodiceAtteso says which step is awaited and FaseOBD how far the link has come: in phase 2 the
 * configuring PIDs are polled, in phase 10 the values on show. Each list is written to the ECU
 * first, and its acknowledgement in ConfermaOBDDatiLive starts the polling. The states advance
 * even when the window is not loaded, since only the drawing needs it.
 */
#include "pages/livedata/RispostaOBD.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "obd/DecodificaPID.h"
#include "obd/ListePID.h"
#include "obd/RisposteOBD.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "obd/ValoriOBD.h"
#include "pages/livedata/Registrazione.h"
#include "pages/livedata/VisualDati.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"

#include <algorithm>

namespace cadrix {

namespace {

// The live-data window or one of the two pages opened over it.
bool paginaDatiLive(IdPagina p) { return p == IdPagina::VisualDati || p == IdPagina::Memorf || p == IdPagina::ImpReg; }

template <class F>
void suFinestra(F f) {
    if (VisualDati* v = FinestraVisualDati()) f(*v);
}

// Called once the awaited reply is in; otherwise the timer would still run out on a request
// already answered.
void fermoTimeOut() { Principale().TimeOutReq.SetEnabled(false); }

// Pointer back to the default and the open window of the family enabled.
void rilascioPagina() {
    ImpostoPuntatore(0);
    // A page other than Memorf or ImpReg falls back to the live-data window.
    const char* nome = PaginaAttiva == IdPagina::Memorf ? kFinestraMemorf : PaginaAttiva == IdPagina::ImpReg ? kFinestraImpReg : kFinestraVisualDati;
    if (forms::Form* f = forms::FindForm(QLatin1String(nome))) f->SetEnabled(true);
}

const TestiSezione testoTipo(QStringLiteral("TIPOCOMOBD"));

bool rispostaDE(const Risposta& r) {
    // A reply that was not asked for is accepted without effect, before the timer of another
    // request could be stopped.
    if (CodiceAtteso != codice::LetturaOBDDatiLive) return true;
    suFinestra([](VisualDati& v) { v.ConfiguroMenuGraficiOBD(0, -1); });
    fermoTimeOut();
    MemorizzoPIDRichiesti(r);
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    // While the sequence has more to ask, the page stays locked; it is released only after the
    // last request, when the index goes back to -1.
    if (InvioProssimaRichiesta(SequenzaLettura)) return true;
    SequenzaLettura.Indice = -1;
    risposte::Rilascio();
    rilascioPagina();
    return true;
}

// The shown list and the window's OBD menus from the ECU's list, the values blank.
void preparoValoriDaMostrare() {
    CaricoTestiPID();
    ImpostoPIDVisualizzati();
    suFinestra([](VisualDati& v) {
        v.ConfiguroMenuVisualizzabiliOBD();
        v.ConfiguroMenuGraficiOBD(-1, -1);
    });
    AzzeroValoriOBD(0);
}

// The shown list from the ECU's, written under 1310 (or the window left idle
// with nothing to show).
void scrivoValoriDaMostrare() {
    preparoValoriDaMostrare();
    // Set before sending, because ConfermaOBDDatiLive picks its branch from this code.
    CodiceAtteso = codice::ValoriOBDDatiLive;
    if (PIDRichiestiVisualizzazione.Numero > 0) {
        // The list read from the ECU is handed over before the write puts the window's list in its
        // place.
        TengoListaDaRestituire(PIDRichiestiLetti);
        InvioDiretto(ScritturaPIDRichiesti(PIDRichiestiVisualizzazione));
        return;
    }
    // With an empty list nothing is sent and no acknowledgement will come, so what that would have
    // released is released here and the awaited code is cleared again.
    suFinestra([](VisualDati& v) {
        v.RichiestaOBD.SetEnabled(true);
        v.BoxOBD.SetEnabled(true);
    });
    FaseOBD = -1;
    StatoOBDAccodato = -1;
    PossoInviare = true;
    SequenzaLettura.Indice = -1;
    rilascioPagina();
    CodiceAtteso = codice::Nessuno;
}

// Has three outcomes: no protocol found ends the attempt, a reply not yet ready leaves phase 1
// with RichiestaOBD enabled again, and a ready one goes on to write a PID list.
bool rispostaDC(const Risposta& r) {
    fermoTimeOut();
    SequenzaLettura.Indice = -1;
    suFinestra([](VisualDati& v) { v.RichiestaOBD.SetEnabled(false); });
    const uint8_t tipo = r.Byte(3);
    TipoCollegamentoOBD.Valore = tipo;
    // A type without a text gives a blank caption: 16 shows COMUNICOBD.1, while 7 shows nothing.
    const QString impostata = tipo == 0    ? testoTipo("COMUNICOBD.0")
                              : tipo == 16 ? testoTipo("COMUNICOBD.1")
                              : tipo == 15 ? testoTipo("COMUNICOBD.2")
                                           : QString();
    suFinestra([&](VisualDati& v) { v.ComImpostata.SetCaption(impostata); });
    ProtocolloOBDTrovato = r.Byte(4);
    const QString trovata = TestoProtocolloOBD(ProtocolloOBDTrovato);
    suFinestra([&](VisualDati& v) { v.ComTrovata.SetCaption(trovata); });
    if (ProtocolloOBDTrovato == 0) {
        suFinestra([](VisualDati& v) { v.BoxOBD.SetEnabled(false); });
        FaseOBD = -1;
        StatoOBDAccodato = -1;
        PossoInviare = true;
        // With no step awaited the page is left as it is; otherwise it is released and the code
        // cleared.
        if (CodiceAtteso == codice::Nessuno) return true;
        rilascioPagina();
        CodiceAtteso = codice::Nessuno;
        return true;
    }
    if (!RispostaDCPronta(r)) {
        FaseOBD = 1;
        StatoOBDAccodato = -1;
        suFinestra([](VisualDati& v) { v.RichiestaOBD.SetEnabled(true); });
        PossoInviare = true;
        SequenzaLettura.Indice = -1;
        if (CodiceAtteso != codice::Nessuno) rilascioPagina();
        CodiceAtteso = codice::Nessuno;
        return true;
    }
    FaseOBD = -1;
    StatoOBDAccodato = -1;
    // False makes DecodificoRispostaOBD report the failure; nothing has been written to the ECU at
    // this point.
    if (!ApplicoPIDSupportati(r)) return false;
    // When there are PIDs to read for configuration, their list goes first and the list to show
    // waits for the values in phase 2. Otherwise the list to show is written at once.
    if (ListaPIDConfigurazione()) {
        CodiceAtteso = codice::ConfigurazioneOBDDatiLive;
        TengoListaDaRestituire(PIDRichiestiLetti);
        InvioDiretto(ScritturaPIDRichiesti(PIDRichiestiVisualizzazione));
        return true;
    }
    scrivoValoriDaMostrare();
    return true;
}

// Covers the whole table, shown or not, so an old value cannot reappear when the selection
// changes.
void trattini() {
    for (RecordValoreOBD& s : TabellaValoriOBD) s.Valore = QStringLiteral("--------");
}

bool rispostaDF(const Risposta& r) {
    fermoTimeOut();
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    if (FaseOBD == 2) {
        PossoInviare = true;
        const EsitoRecordDF e = PercorroRecordDF(r, &ConfiguroPIDDipendenti);
        if (!e.valido) return false;
        // Until both conditions hold the polling goes on and the next record is tried. The loop
        // looks at cyclic slots 1 and 2 and checks the length before reading the byte at index 4.
        if (e.completo && e.tutti) {
            // The configuring PIDs are known: the cyclic 0x21 0xDF stops and the list to show goes out.
            for (size_t i = 1; i <= 2; ++i)
                if (ListaCiclica.Trame[i].size() >= 5 && uint8_t(ListaCiclica.Trame[i][4]) == 0xDF)
                    ListaCiclica.Trame[i].clear();
            ListaCiclica.Indice = 0;
            FaseOBD = -1;
            StatoOBDAccodato = -1;
            preparoValoriDaMostrare();
            // Takes back the permission given on entry: the cyclic requests must wait for the
            // acknowledgement of this write, which grants it again through rilascio.
            PossoInviare = false;
            CodiceAtteso = codice::ValoriOBDDatiLive;
            TengoListaDaRestituire(PIDRichiestiLetti);
        InvioDiretto(ScritturaPIDRichiesti(PIDRichiestiVisualizzazione));
        }
    } else if (FaseOBD == 10) {
        // While the data are blocked the record is not read, and dashes replace the values.
        if (DatiOBDBloccati != 0) {
            trattini();
        } else {
            const EsitoRecordDF e = PercorroRecordDF(r, &DecodificoValoriPID, [](uint8_t pid) {
                // A PID without a slot in the table gives a negative index and is passed over.
                const int slot = SlotDelPID(pid);
                if (slot >= 0) TabellaValoriOBD[size_t(slot)].Valore = QStringLiteral("--------");
            });
            if (!e.valido) return false;
            // Each PID takes 8 bytes from byte 3 on, and the protocol byte follows: with 4 PIDs it
            // is at 3 + 32 = 35. The clamp keeps an odd count from moving the position out of
            // range, and a record that ends earlier leaves the protocol unchanged.
            const int pos = 3 + 8 * std::clamp<int>(PIDRichiestiVisualizzazione.Numero, 0, kPIDRichiesti);
            if (r.Contiene(pos) && r.Byte(pos) != ProtocolloOBDTrovato) {
                ProtocolloOBDTrovato = r.Byte(pos);
                const QString trovata = TestoProtocolloOBD(ProtocolloOBDTrovato);
                suFinestra([&](VisualDati& v) { v.ComTrovata.SetCaption(trovata); });
                // Runs after the decoding, so the dashes replace the values just read when the new
                // protocol is not an active one.
                if (!ProtocolloOBDAttivo(ProtocolloOBDTrovato)) trattini();
            }
        }
        suFinestra([](VisualDati& v) { v.VisualizzoValoriOBD(); });
        PossoInviare = true;
    }
    StatoOBDAccodato = -1;
    return true;
}

// The cyclic 0x21 0xDF, the window released.
void pollingValori() {
    // With the window loaded the frame goes through it; without it, slot 1 of the cyclic list is
    // set directly.
    const QByteArray df = CostruiscoTrama(QByteArray::fromHex("21DF"));
    if (VisualDati* v = FinestraVisualDati()) v->ImpostoRichiestaOBD(df);
    else ListaCiclica.Trame[1] = df;
}

void rilascio() {
    PossoInviare = true;
    ImpostoPuntatore(forms::vbDefault);
}

}  // namespace

EsitoRiga ConfermaOBDDatiLive(uint8_t lid, int16_t c) {
    // The same acknowledgement may arrive while an unrelated page is active; it is then left to
    // others.
    if (lid != 0xDE || !paginaDatiLive(PaginaAttiva)) return EsitoRiga::Ignorata;
    switch (c) {
    case codice::ConfigurazioneOBDDatiLive:
        fermoTimeOut();
        // The configuring list leads to phase 2 and returns from here: the common ending below
        // would set phase 10 and open the OBD box before the values to show are known.
        FaseOBD = 2;
        StatoOBDAccodato = -1;
        pollingValori();
        rilascio();
        SequenzaLettura.Indice = -1;
        rilascioPagina();
        CodiceAtteso = codice::Nessuno;
        return EsitoRiga::Fatta;
    case codice::SceltaOBDDatiLive:
        fermoTimeOut();
        suFinestra([](VisualDati& v) { v.RichiestaOBD.SetEnabled(false); });
        // The choice becomes the list in force only now that the ECU has accepted it, and before
        // the layout that is redone from it; a refused write leaves the previous choice on show.
        for (RecordValoreOBD& s : TabellaValoriOBD) s.Visualizzato = s.DaVisualizzare;
        NumeroValoriOBDVisualizzati = NumeroValoriOBDDaVisualizzare;
        PIDRichiestiVisualizzazione = PIDRichiestiProposti;
        suFinestra([](VisualDati& v) {
            v.DispongoValoriOBD();
            v.ConfiguroMenuGraficiOBD(-1, -1);
        });
        break;
    case codice::ValoriOBDDatiLive:
        fermoTimeOut();
        // The shown list was already set before the write, so only the layout is left to do.
        suFinestra([](VisualDati& v) { v.DispongoValoriOBD(); });
        break;
    default: return EsitoRiga::Ignorata;
    }
    // Common ending of the two writes that lead to values on show. The awaited code is cleared
    // last, after the page is enabled.
    pollingValori();
    FaseOBD = 10;
    StatoOBDAccodato = -1;
    suFinestra([](VisualDati& v) {
        v.RichiestaOBD.SetEnabled(false);
        v.BoxOBD.SetEnabled(true);
    });
    rilascio();
    SequenzaScrittura.Indice = -1;
    rilascioPagina();
    CodiceAtteso = codice::Nessuno;
    return EsitoRiga::Fatta;
}

void DecodificoRispostaOBD(const Risposta& r) {
    if (!paginaDatiLive(PaginaAttiva)) return;
    // Kept because the handlers can change CodiceAtteso, while a failure must be reported under
    // the code awaited when the reply came in.
    const int16_t ingresso = CodiceAtteso;
    bool ok = true;
    switch (r.Byte(2)) {
    case 0xDE: ok = rispostaDE(r); break;
    case 0xDC: ok = rispostaDC(r); break;
    case 0xDF: ok = rispostaDF(r); break;
    // Other identifiers are ignored and do not count as failures.
    default: break;
    }
    if (!ok) FallimentoRisposta(ingresso);
}

}  // namespace cadrix
