// RicevoScritturaDati: the acknowledgement 0x7B of a write by local
// identifier. Page writes advance their sequence and complete; the rows of
// the session and changeover flows send their next step. The page that owns
// the code is asked first.
#include "replies/GestoriServizio.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Stato.h"
#include "autocal/Stato.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/system/Clock.h"
#include "programming/Stato.h"
#include "link/Registro.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace cadrix {
namespace {
// Its own names: a batch of the unity build may hold other rows' helpers.
namespace scrittura {

using namespace risposte;

using Esito = EsitoRiga;
using Scrittura = RigaScrittura;

Esito scrivo(const Scrittura& w) { return Scrivo(w); }

std::function<void()> chiudoGuidato(const char* finestra) { return ChiudoGuidato(finestra); }
std::function<void()> chiudoMenu(const char* finestra) { return ChiudoMenu(finestra); }

template <class Tabella>
void confermo(Tabella& t) {
    Confermo(t);
}
template <class Tabella>
void terzaCopia(Tabella& t) {
    TerzaCopia(t);
}

// The transients page's edit (301) and exit (302) writes.
Esito tranRil(int16_t codice, const std::function<void()>& copie) {
    if (codice == 301) return scrivo({"TranRil", &SequenzaScrittura, false, 0, copie});
    return scrivo({"TranRil", &SequenzaScrittura, false, 0, chiudoMenu("TranRil")});
}

// The VSR page's edit (351) and exit (352) writes.
Esito pagVSR(int16_t codice, const std::function<void()>& copie) {
    if (codice == 351) return scrivo({"PagVSR", &SequenzaScrittura, false, 0, copie});
    return scrivo({"PagVSR", &SequenzaScrittura, false, 0, chiudoMenu("PagVSR")});
}

// The automatic gas calibration's step (295) and stop (297).
Esito tpsPassoStop(int16_t codice) {
    if (codice == 295) return scrivo({"T_TPS", &SequenzaScrittura, false, 1, {}});
    return scrivo({"T_TPS", &SequenzaScrittura, false, 0, [] { Servizio(Servizi().InterrompoAutomappatura, false); }});
}

// The changeover page's exit (401) and edit (402) writes: both advance; the
// exit closes the page after its last message.
Esito commutazione(int16_t codice) {
    Scrittura w{"Commutazione", &SequenzaScrittura, true, 0, {}};
    if (codice == 401) w.azione = chiudoGuidato("Commutazione");
    return scrivo(w);
}

// The tank page's block 0xB6; four families have a second block 0xB7.
Esito serbatoio(int16_t codice) {
    if (FamigliaEstesa()) {
        CodiceAtteso = int16_t(codice + 100);
        QByteArray s = QByteArray("\x3B\xB7", 2) + Numero(BlocchiProgrammazione[3] + 4, 2) + '\x0E';
        for (int i = 0; i < 7; ++i) {
            const LivelloSerbatoio& l = ParametriSerbatoio.Livelli[size_t(i)];
            const RecordParametroTaratura& r = i < 2 ? l.Elettrico : l.Percentuale;
            const double v = codice == 311 ? r.Valore : r.ValoreLetto;
            s += Numero(ConvertoInteroSenzaSegno(v), r.NumByte, true);
        }
        // Enabling the running time-out restarts its count with the interval it has.
        Invio(s);
        return Esito::Fatta;
    }
    Fermo();
    Abilito("Serbatoio");
    ImpostoPuntatore(forms::vbDefault);
    PossoInviare = true;
    if (codice == 312) Chiudo("Serbatoio", ModoGuidato);
    CodiceAtteso = -1;
    return Esito::Fatta;
}

double numeroDa(const QString& t, int da, int n) { return ConvertoTestoInNumero(t.mid(da - 1, n)); }

Esito bloccoB7(int16_t codice) {
    switch (codice) {
    case 411:
    case 412:
        Fermo();
        Abilito("Serbatoio");
        ImpostoPuntatore(forms::vbDefault);
        PossoInviare = true;
        if (codice == 412) Chiudo("Serbatoio", ModoGuidato);
        CodiceAtteso = -1;
        return Esito::Fatta;
    default:
        return Esito::Ignorata;
    }
}

// ---- 0xCE: the changeover (mode) command ----

Esito comando(int16_t codice) {
    const RecordServizi& s = Servizi();
    switch (codice) {
    case 232:
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        Abilito("Deformazione");
        Rilascio();
        return Esito::Fatta;
    case 281:
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        Abilito("ModiLight");
        if (!RegolazioneMinimoInCorso && !AcquisizionePuntiAffinamento) Servizio(s.ModiLight_AbilitoBoxTar);
        Rilascio();
        return Esito::Fatta;
    case 282:
    case 285:
    case 287: {
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        if (InvioProssimaRichiesta(SequenzaScrittura)) return Esito::Fatta;
        if (codice == 285 && FaseAutomappatura == INT16_MAX) return Esito::Errore;
        Abilito("ModiLight");
        Rilascio();
        if (codice == 285) {
            MuovoFase(1);
        } else {
            Servizio(s.ModiLight_AbilitoBoxTar);
            if (codice == 282)
                Chiudo("ModiLight", false);
            else
                Servizio(s.FermoRegolazioneMinimo, false);
        }
        return Esito::Fatta;
    }
    case 295:
    case 297:
        Fermo();
        Pausa();
        if (InvioProssimaRichiesta(SequenzaScrittura)) return Esito::Fatta;
        if (codice == 295 && FaseAutomappatura == INT16_MAX) return Esito::Errore;
        Abilito("T_TPS");
        Rilascio();
        if (codice == 295)
            MuovoFase(1);
        else
            Servizio(s.InterrompoAutomappatura, false);
        return Esito::Fatta;
    case 309:
    case 399:
        Fermo();
        RichiestaCommutazione = -1;
        Abilito(codice == 309 ? "TranRil" : "PagVSR");
        CodiceAtteso = -1;
        PossoInviare = true;
        return Esito::Fatta;
    case 403:
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        Rilascio();
        return Esito::Fatta;
    default:
        return Esito::Ignorata;
    }
}

// ---- dispatch ----

Esito riga(uint8_t lid, int16_t c, int p) {
    switch (lid) {
    case 0x9D:
        if (p == 4) return scrivo({"PagVSR", &SequenzaScrittura, false, 0, {}});
        break;
    case 0xB5:
        if (p == 5 && Tra(c, {235, 237}))
            return scrivo({"Deformazione", &SequenzaScrittura, false, 0, [c] {
                               SequenzaLettura.Indice = -1;
                               if (c == 237) Chiudo("Deformazione", false);
                           }});
        if (p == 2 && Tra(c, {301, 302}))
            return tranRil(c, [] {
                for (auto& riga : MappaAnticipi) confermo(riga);
            });
        if (p == 4 && Tra(c, {351, 352}))
            return pagVSR(c, [] {
                for (auto& riga : ParametriVSR.TabellaPercentualeBenzina) terzaCopia(riga);
            });
        break;
    case 0xB6:
        if (Tra(c, {311, 312})) return serbatoio(c);
        break;
    case 0xB7:
        return bloccoB7(c);
    case 0xBA:
        if (p == 5 && Tra(c, {236, 237}))
            return scrivo({"Deformazione", &SequenzaScrittura, false, 0,
                           c == 237 ? chiudoMenu("Deformazione") : std::function<void()>{}});
        break;
    case 0xC0:
        if (p == 15 && Tra(c, {295, 297})) return tpsPassoStop(c);
        if (p == 19 && c == 280)
            return scrivo(
                {"ModiLight", &SequenzaLettura, false, 0, [] { Servizio(Servizi().ModiLight_AbilitoBoxTar); }});
        if (p == 19 && c == 282) return scrivo({"ModiLight", &SequenzaScrittura, false, 0, chiudoMenu("ModiLight")});
        break;
    case 0xC3:
        if (Tra(c, {401, 402})) return commutazione(c);
        break;
    case 0xC9:
        if (Tra(c, {301, 302})) return tranRil(c, [] { confermo(ParametriRitorno); });
        break;
    case 0xCC:
        if (p == 15 && c == 292) return scrivo({"T_TPS", &SequenzaScrittura, false, 0, chiudoGuidato("T_TPS")});
        if (p == 15 && Tra(c, {294, 299})) return scrivo({"T_TPS", &SequenzaScrittura, false, 1, {}});
        break;
    case 0xCD:
        if (p == 19 && c == 285) return scrivo({"ModiLight", &SequenzaScrittura, false, 1, {}});
        if (p == 19 && c == 287)
            return scrivo(
                {"ModiLight", &SequenzaScrittura, false, 0, [] { Servizio(Servizi().FermoRegolazioneMinimo, false); }});
        if (p == 15 && Tra(c, {295, 297})) return tpsPassoStop(c);
        break;
    case 0xCE:
        return comando(c);
    case 0xD0:
        if (p == 15 && c == 292) return scrivo({"T_TPS", &SequenzaScrittura, false, 0, chiudoGuidato("T_TPS")});
        if (p == 15 && Tra(c, {294, 299})) return scrivo({"T_TPS", &SequenzaScrittura, false, 1, {}});
        if (p == 15 && c == 297) return tpsPassoStop(c);
        if (p == 19 && c == 281)
            return scrivo(
                {"ModiLight", &SequenzaScrittura, true, 0, [] { Servizio(Servizi().ModiLight_AbilitoBoxTar); }});
        if (p == 19 && Tra(c, {284, 289})) return scrivo({"ModiLight", &SequenzaScrittura, true, 1, {}});
        if (p == 19 && c == 282) return scrivo({"ModiLight", &SequenzaScrittura, true, 0, {}});
        break;
    case 0xD1:
        if (p == 2 && Tra(c, {301, 302})) return tranRil(c, [] { confermo(ParametriAnticipi); });
        break;
    case 0xD2:
        if (p == 2 && Tra(c, {301, 302}))
            return tranRil(c, [] {
                confermo(VettoriAnticipi.Giri);
                confermo(VettoriAnticipi.MAP);
            });
        break;
    case 0xD3:
        if (p == 17 && Tra(c, {401, 402})) return commutazione(c);
        if (p == 4 && Tra(c, {351, 352}))
            return pagVSR(c, [] {
                ParametriVSR.TOnMinimo.TerzaCopia = ParametriVSR.TOnMinimo.Valore;
                ParametriVSR.GiriMinimi.TerzaCopia = ParametriVSR.GiriMinimi.Valore;
                terzaCopia(ParametriVSR.VettoreGiri);
                terzaCopia(ParametriVSR.VettoreMAP);
            });
        break;
    case 0xD7:
        if (p == 2 && Tra(c, {301, 302})) return tranRil(c, [] { confermo(ParametriFreddo); });
        break;
    case 0xD8:
        if (p == 2 && Tra(c, {301, 302})) return tranRil(c, [] { confermo(ParametriTransitori); });
        break;
    case 0xDB:
        if (p == 2 && Tra(c, {301, 302}))
            return tranRil(c, [] {
                confermo(CurvaCorrezioneOL);
                for (RecordParametroLimiti* r : {&AbilitazioneOL, &CorrezioneTAria, &PercentualeOL})
                    r->ValoreConfermato = r->Valore;
            });
        break;
    case 0xDC:
        if (p == 15 && c == 295) return scrivo({"T_TPS", &SequenzaScrittura, false, 1, {}});
        if (p == 15 && c == 296) return scrivo({"T_TPS", &SequenzaScrittura, false, -1, {}});
        break;
    default:
        break;
    }
    return Esito::Ignorata;
}

}  // namespace scrittura
}  // namespace

using namespace scrittura;

namespace risposte {

EsitoRiga Scrivo(const RigaScrittura& w) {
    SequenzaRichieste& sequenza = w.sequenza ? *w.sequenza : SequenzaScrittura;
    Fermo();
    Pausa();
    if (InvioProssimaRichiesta(sequenza)) return EsitoRiga::Fatta;
    // The phase is checked before anything changes, so an overflow leaves the
    // write as it came for the trap.
    if (w.fase != 0) {
        const int nuova = int(FaseAutomappatura) + w.fase;
        if (nuova > INT16_MAX || nuova < INT16_MIN) return EsitoRiga::Errore;
    }
    ImpostoPuntatore(forms::vbDefault);
    Abilito(w.finestra);
    PossoInviare = true;
    CodiceAtteso = -1;
    if (&sequenza == &SequenzaLettura)
        SequenzaLettura.Indice = -1;
    else if (!w.indiceTenuto)
        SequenzaScrittura.Indice = -1;
    if (w.fase != 0) MuovoFase(w.fase);
    if (w.azione) w.azione();
    return EsitoRiga::Fatta;
}

std::function<void()> ChiudoGuidato(const char* finestra) {
    return [finestra] { Chiudo(finestra, ModoGuidato); };
}
std::function<void()> ChiudoMenu(const char* finestra) {
    return [finestra] { Chiudo(finestra, false); };
}

}  // namespace risposte

bool ConfrontoDate(const QString& a, const QString& b) {
    const double meseB = numeroDa(b, 4, 2), giornoB = numeroDa(b, 1, 2);
    if (meseB < 1 || meseB > 12 || giornoB < 1 || giornoB > 31) return true;
    const double annoA = numeroDa(a, 7, 4), annoB = numeroDa(b, 7, 4);
    if (annoA > annoB) return true;
    if (annoA != annoB) return false;
    const double meseA = numeroDa(a, 4, 2);
    if (meseA > meseB) return true;
    if (meseA != meseB) return false;
    return numeroDa(a, 1, 2) >= giornoB;
}

void RicevoScritturaDati(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> lid = risposta.Leggo(2);
    if (!lid) {
        Servizio(Servizi().FlussoInterrotto);
        FallimentoRisposta(ingresso);
        return;
    }
    if (*lid < 0x98 || *lid > 0xDC) return;
    // The row of the page that owns the code, else the shared rows.
    Esito esito = Esito::Ignorata;
    if (const VoceFinestra* v = PaginaDelCodice(ingresso); v && v->Scrittura) esito = v->Scrittura(*lid, ingresso);
    if (esito == Esito::Ignorata) esito = riga(*lid, ingresso, PaginaAttiva);
    if (esito == Esito::Errore) {
        Servizio(Servizi().FlussoInterrotto);
        FallimentoRisposta(ingresso);
    }
}

}  // namespace cadrix
