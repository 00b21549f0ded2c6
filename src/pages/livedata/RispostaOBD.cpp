#include "pages/livedata/RispostaOBD.h"

#include "base/Lingua.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "pages/livedata/VisualDati.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "base/Stato.h"

#include <algorithm>

namespace cadrix {

namespace {

// The live-data window or one of the two pages opened over it.
bool paginaDatiLive(uint8_t p) { return p == 1 || p == 6 || p == 16; }

template <class F>
void suFinestra(F f) {
    if (VisualDati* v = FinestraVisualDati()) f(*v);
}

void fermoTimeOut() { Principale().TimeOutReq.SetEnabled(false); }

// Pointer back to the default and the open window of the family enabled.
void rilascioPagina() {
    ImpostoPuntatore(0);
    const char* nome = PaginaAttiva == 6 ? "Memorf" : PaginaAttiva == 16 ? "ImpReg" : "VisualDati";
    if (forms::Form* f = forms::FindForm(QLatin1String(nome))) f->SetEnabled(true);
}

const TestiSezione testoTipo(QStringLiteral("TIPOCOMOBD"));

// The protocol found, as a text: its language text for the known codes, else the number.
QString testoProtocollo(uint8_t p) {
    if (p <= 9 || p == 15 || p == 16)
        return LeggoTestoLingua(QStringLiteral("TIPOCOMOBD"),
                                QStringLiteral("COMUNICTROVATA.") + basic::Format(p, QStringLiteral("#0")));
    return basic::Format(p, QStringLiteral("#0"));
}

bool protocolloAttivo(uint8_t p) { return p == 1 || p == 2 || p == 3 || p == 6 || p == 7 || p == 8 || p == 9; }

// The PIDs the ECU polls into both lists.
void memorizzoPolling(const Risposta& r) {
    PIDRichiestiLetti = {};
    PIDRichiestiVisualizzazione = {};
    const int c = std::min<int>(r.Byte(3), kPIDRichiesti);
    PIDRichiestiLetti.Numero = int16_t(c);
    PIDRichiestiVisualizzazione.Numero = int16_t(c);
    for (int k = 1; k <= c; ++k) {
        PIDRichiestiLetti.PID[size_t(k - 1)] = r.Byte(3 + k);
        PIDRichiestiVisualizzazione.PID[size_t(k - 1)] = r.Byte(3 + k);
    }
}

void rispostaDE(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaOBDDatiLive) return;
    suFinestra([](VisualDati& v) { v.ConfiguroMenuGraficiOBD(0, -1); });
    fermoTimeOut();
    memorizzoPolling(r);
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    if (InvioProssimaRichiesta(SequenzaLettura)) return;
    PossoInviare = true;
    ImpostoPuntatore(forms::vbDefault);
    SequenzaLettura.Indice = -1;
    rilascioPagina();
    CodiceAtteso = codice::Nessuno;
}

void rispostaDC(const Risposta& r) {
    fermoTimeOut();
    SequenzaLettura.Indice = -1;
    suFinestra([](VisualDati& v) { v.RichiestaOBD.SetEnabled(false); });
    const uint8_t tipo = r.Byte(3);
    TipoCollegamentoOBD.Valore = tipo;
    const QString impostata = tipo == 0    ? testoTipo("COMUNICOBD.0")
                              : tipo == 16 ? testoTipo("COMUNICOBD.1")
                              : tipo == 15 ? testoTipo("COMUNICOBD.2")
                                           : QString();
    suFinestra([&](VisualDati& v) { v.ComImpostata.SetCaption(impostata); });
    ProtocolloOBDTrovato = r.Byte(4);
    const QString trovata = testoProtocollo(ProtocolloOBDTrovato);
    suFinestra([&](VisualDati& v) { v.ComTrovata.SetCaption(trovata); });
    const bool pronto = protocolloAttivo(ProtocolloOBDTrovato) && r.Byte(5) == 0xFF;
    // A ready link (its supported PIDs and their polling) is handled as no link
    // until the vehicle's OBD data are read.
    if (ProtocolloOBDTrovato == 0 || pronto) {
        suFinestra([](VisualDati& v) { v.BoxOBD.SetEnabled(false); });
        FaseOBD = -1;
        StatoOBDAccodato = -1;
        PossoInviare = true;
        if (CodiceAtteso == codice::Nessuno) return;
        rilascioPagina();
        CodiceAtteso = codice::Nessuno;
        return;
    }
    FaseOBD = 1;
    StatoOBDAccodato = -1;
    suFinestra([](VisualDati& v) { v.RichiestaOBD.SetEnabled(true); });
    PossoInviare = true;
    SequenzaLettura.Indice = -1;
    if (CodiceAtteso != codice::Nessuno) rilascioPagina();
    CodiceAtteso = codice::Nessuno;
}

void rispostaDF() {
    fermoTimeOut();
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    // The values of phases 2 and 10 come with the vehicle's OBD data.
    PossoInviare = true;
    StatoOBDAccodato = -1;
}

}  // namespace

void DecodificoRispostaOBD(const Risposta& r) {
    if (!paginaDatiLive(PaginaAttiva)) return;
    switch (r.Byte(2)) {
    case 0xDE: rispostaDE(r); break;
    case 0xDC: rispostaDC(r); break;
    case 0xDF: rispostaDF(); break;
    default: break;
    }
}

}  // namespace cadrix
