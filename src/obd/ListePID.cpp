/*
 * Keeps the lists of PIDs asked of the ECU, writes them to it and walks the replies.
 * PIDRichiestiLetti holds the ECU's list as read and PIDRichiestiVisualizzazione the current one;
 * PercorroRecordDF takes its record count from the latter, so that list must match what the ECU
 * was polled for when the reply is walked. Ordinary writes pass through metto into
 * SequenzaScrittura. The give-back of a borrowed list uses the owed request instead:
 * TengoListaDaRestituire keeps the list, RestituiscoPIDRichiesti queues it, and the debt lasts
 * until EsitoRestituzionePID or RinuncioRestituzione clears it.
 */
#include "obd/ListePID.h"

#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Codici.h"
#include "link/Coda.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "platform/forms/Timer.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "base/Lingua.h"

#include <algorithm>
#include <cmath>

namespace cadrix {

namespace {

constexpr int kRecordDF = 8;

void aggiungo(ListaPID& l, uint8_t pid) {
    if (l.Numero >= 0 && l.Numero < kPIDRichiesti) l.PID[size_t(l.Numero++)] = pid;
}

// Rounds, then keeps the low byte: 300 becomes 44, and -1 becomes 0xFF, the byte sent for a link
// type held as -1.
uint8_t byteDi(double v) { return uint8_t(int64_t(std::llround(v)) & 0xFF); }

// Puts one message in the write sequence and sets the code after it to -1, so entries must be put
// in ascending order: putting entry 0 last would wipe the code of entry 1. Unless deferred,
// sending starts at entry 0 and not at `voce`, so the earlier entries must already be there.
void metto(int16_t voce, const QByteArray& servizio, int16_t codice, bool differito) {
    forms::Timer& t = Principale().TimeOutReq;
    const bool attivo = t.Enabled();
    t.SetEnabled(false);
    // The top index leaves room for the -1 written at v + 1.
    const size_t v = size_t(std::clamp<int>(voce, 0, kVociSequenza - 2));
    SequenzaScrittura.Messaggi[v] = servizio;
    SequenzaScrittura.TimeOut[v] = 2000;
    SequenzaScrittura.Codici[v] = codice;
    SequenzaScrittura.Codici[v + 1] = -1;
    t.SetEnabled(attivo);
    if (differito) return;
    SequenzaScrittura.Indice = 0;
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], SequenzaScrittura.Codici[0], int16_t(SequenzaScrittura.TimeOut[0]),
                    100);
}

}  // namespace

void AzzeroValoriOBD(int16_t selezione) {
    for (RecordValoreOBD& s : TabellaValoriOBD) s.Valore = QStringLiteral("--------");
    const bool proposta = selezione == -1;
    ListaPID& l = proposta ? PIDRichiestiProposti : PIDRichiestiVisualizzazione;
    l = {};
    for (const RecordValoreOBD& s : TabellaValoriOBD) {
        if (l.Numero >= MassimoValoriOBD) break;
        if ((proposta ? s.DaVisualizzare : s.Visualizzato) != 0) aggiungo(l, s.PID);
    }
}

void ImpostoPIDVisualizzati() {
    for (RecordValoreOBD& s : TabellaValoriOBD) s.Visualizzato = 0;
    PIDRichiestiVisualizzazione = {};
    NumeroValoriOBDVisualizzati = 0;
    const int n = std::clamp<int>(PIDRichiestiLetti.Numero, 0, kPIDRichiesti);
    for (int k = 0; k < n; ++k) {
        const uint8_t p = PIDRichiestiLetti.PID[size_t(k)];
        const int slot = SlotDelPID(p);
        if (!PIDSupportato(p) || slot < 0) continue;
        TabellaValoriOBD[size_t(slot)].Visualizzato = -1;
        ++NumeroValoriOBDVisualizzati;
        aggiungo(PIDRichiestiVisualizzazione, p);
    }
}

void MemorizzoPIDRichiesti(const Risposta& r) {
    PIDRichiestiLetti = {};
    const int c = std::min<int>(r.Byte(3), kPIDRichiesti);
    PIDRichiestiLetti.Numero = int16_t(c);
    for (int k = 1; k <= c; ++k) PIDRichiestiLetti.PID[size_t(k - 1)] = r.Byte(3 + k);
    PIDRichiestiVisualizzazione = PIDRichiestiLetti;
}

bool ListaPIDConfigurazione() {
    ListaPID l;
    if (PIDSupportato(0x4F)) aggiungo(l, 0x4F);
    if (PIDSupportato(0x50)) aggiungo(l, 0x50);
    // Both PIDs describe oxygen sensors, in two layouts over shared slots; applying both would let
    // one overwrite the other.
    if (PIDSupportato(0x13)) aggiungo(l, 0x13);
    else if (PIDSupportato(0x1D)) aggiungo(l, 0x1D);
    if (l.Numero == 0) return false;
    PIDRichiestiVisualizzazione = l;
    return true;
}

void CostruiscoListaPIDPredefiniti() {
    PIDRichiestiProposti = {};
    bool aria = false;
    for (int p = 1; p <= 0x5A; ++p) {
        const RecordPID& e = TabellaPID[size_t(p)];
        if (e.Supportato == 0 || e.ReqDefault == 0 || e.IndiceValore < 0) continue;
        if (PIDRichiestiProposti.Numero >= kPIDRichiesti) break;
        aggiungo(PIDRichiestiProposti, uint8_t(p));
        // Slot 11 counts only if its PID really got into the list, since the break on a full list
        // comes first.
        aria = aria || e.IndiceValore == 11;
    }
    double& opzioni = ParametriBloccoC0.OpzioniOLC0.Valore;
    // The options are held as a double, so they are rounded for the bit work. Only bit 0x02
    // changes: 5 becomes 7 with the air temperature in the list, 7 becomes 5 without it.
    const int64_t o = std::llround(opzioni);
    opzioni = double(aria ? (o | 0x02) : (o & ~int64_t(0x02)));
}

QByteArray ScritturaPIDRichiesti(const ListaPID& l) {
    QByteArray s = QByteArray::fromHex("3BDE");
    s.append(char(byteDi(l.Numero)));
    // The entries go out whatever the count, so the message always has 19 bytes.
    for (uint8_t p : l.PID) s.append(char(p));
    return s;
}

QByteArray ScritturaConfigurazioneOBD(double tipo, double modo) {
    QByteArray s = QByteArray::fromHex("3BE0");
    s.append(char(byteDi(tipo)));
    s.append(char(byteDi(modo)));
    return s;
}

bool MandoConfigurazioneOBD(uint8_t usoSalvati, int16_t voce, int16_t codice, bool differito) {
    QByteArray s;
    if (!usoSalvati) {
        s = ScritturaConfigurazioneOBD(TipoCollegamentoOBD.Valore, ModoMemory6.Valore);
    } else {
        if (OBD_.ConfigurazioneE0Letta.size() != 2) return false;
        s = QByteArray::fromHex("3BE0") + OBD_.ConfigurazioneE0Letta;
    }
    metto(voce, s, codice, differito);
    return true;
}

void MandoPIDRichiesti(uint8_t usoSalvati, int16_t voce, int16_t codice, bool differito) {
    MandoListaPID(usoSalvati ? PIDRichiestiLetti : PIDRichiestiVisualizzazione, voce, codice, differito);
}

void MandoListaPID(const ListaPID& lista, int16_t voce, int16_t codice, bool differito) {
    metto(voce, ScritturaPIDRichiesti(lista), codice, differito);
}

void TengoListaDaRestituire(const ListaPID& lista) {
    if (OBD_.RestituzioneDovuta) return;
    OBD_.PIDDaRestituire = lista;
    OBD_.PIDDaRestituire.Numero = int16_t(std::clamp<int>(lista.Numero, 0, kPIDRichiesti));
    OBD_.RestituzioneDovuta = true;
}

void RestituiscoPIDRichiesti() {
    if (!OBD_.RestituzioneDovuta) return;
    // Queued or awaited already.
    if (RichiestaDovuta.Codice == codice::RestituzionePIDOBD || CodiceAtteso == codice::RestituzionePIDOBD) return;
    AccodoRichiestaDovuta(ScritturaPIDRichiesti(OBD_.PIDDaRestituire), codice::RestituzionePIDOBD, 2000, 10);
}

// Queues without the test on CodiceAtteso, which could still hold this code after the reply is
// lost and would then stop the retry.
void RestituzioneNonConfermata() {
    if (!OBD_.RestituzioneDovuta) return;
    AccodoRichiestaDovuta(ScritturaPIDRichiesti(OBD_.PIDDaRestituire), codice::RestituzionePIDOBD, 2000, 10);
}

void RinuncioRestituzione() {
    OBD_.RestituzioneDovuta = false;
    if (RichiestaDovuta.Codice == codice::RestituzionePIDOBD) RichiestaDovuta = {};
}

void EsitoRestituzionePID(bool riuscita) {
    // Cleared on a refusal too, so a refused list is not sent again.
    OBD_.RestituzioneDovuta = false;
    if (!riuscita) SegnaloAvvisoPagina(LeggoTestoLingua(QStringLiteral("AVVISI"), QStringLiteral("PID_NON_RESTITUITI")));
}

// Records lie 8 bytes apart from offset 3: length, PID, data. Length 3 means one data byte, and
// the longest, 8, means six. Earlier records have already gone to the callback when a later one
// proves malformed, so an invalid result does not mean that nothing changed.
EsitoRecordDF PercorroRecordDF(const Risposta& r, const std::function<bool(uint8_t, const QByteArray&)>& decodifico,
                               const std::function<void(uint8_t)>& vuoto) {
    EsitoRecordDF e;
    const int c = std::clamp<int>(PIDRichiestiVisualizzazione.Numero, 0, kPIDRichiesti);
    std::array<uint8_t, kPIDRichiesti> ricevuti{};
    // A reply without a single record byte is no record.
    if (c > 0 && !r.Contiene(3)) {
        e.valido = false;
        return e;
    }
    for (int k = 0; k < c; ++k) {
        const int q = 3 + kRecordDF * k;
        // A byte past the reply reads 0, so records cut off at the end count as empty, not as
        // malformed.
        const int l = r.Byte(q);
        const uint8_t pid = r.Byte(q + 1);
        ricevuti[size_t(k)] = pid;
        if (l == 0) {
            e.completo = false;
            if (vuoto) vuoto(pid);
            continue;
        }
        // L counts the length and PID bytes: its data must lie in the record and the reply.
        if (l == 1 || l > kRecordDF || !r.Contiene(q + l - 1)) {
            e.valido = false;
            return e;
        }
        if (!decodifico(pid, r.Parte(q + 2, l - 2))) {
            e.valido = false;
            return e;
        }
    }
    if (!e.completo) {
        e.tutti = false;
        return e;
    }
    // Order does not matter here; a requested PID that is not among the records clears `tutti` but
    // leaves the reply valid.
    for (int k = 0; k < c; ++k) {
        const uint8_t p = PIDRichiestiVisualizzazione.PID[size_t(k)];
        if (std::find(ricevuti.begin(), ricevuti.begin() + c, p) == ricevuti.begin() + c) e.tutti = false;
    }
    return e;
}

}  // namespace cadrix
