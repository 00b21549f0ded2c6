/*
 * Turns one live record into cell texts and page state. RecordLiveTranRil receives the reply, lets
 * a record other than 0xA3 free the sender, and passes the rest to DecodificoRecordTranRil, which
 * walks ListaCanali in order with a byte cursor that moves on by each channel's width. Values go
 * into the channel table as text, and the derived channels are computed from those texts, so their
 * sources have to be written first. The page is then painted from the same cells, and the
 * changeover step comes last.
 */
#include "pages/tuning/TranRilLive.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloTranRil.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "replies/Stato.h"
#include "pages/tuning/TranRil.h"
#include "platform/basic/Basic.h"

#include <functional>

namespace cadrix {

namespace {


void cella(int canale, const QString& testo) {
    if (auto p = PosizioneDi(canale)) ScrivoCella(*p, testo);
}
// The value is read back from the cell's text, so it carries the precision of the displayed
// format. When the channel has no cell or the text is not numeric, ok turns false and the result
// is 0.
double numero(int canale, bool& ok) {
    const auto c = CellaCanale(canale);
    ok = c && CellaNumerica(c->trimmed());
    return ok ? ConvertoTestoInNumero(c->trimmed()) : 0;
}

// A channel worked out from two others, where it is shown: dashed without
// either of them, empty until both read as numbers.
void derivato(int canale, int x, int y, const std::function<double(double, double)>& calcolo) {
    if (!PosizioneDi(canale)) return;
    if (!PosizioneDi(x) || !PosizioneDi(y)) {
        cella(canale, kCellaTratteggiata);
        return;
    }
    cella(canale, kCellaVuota);
    bool a = false, b = false;
    const double vx = numero(x, a), vy = numero(y, b);
    if (a && b) cella(canale, basic::Format(calcolo(vx, vy), FormatoCanale(canale)));
}

// Fixed widths of the record's fields (0: derived, no bytes).
int larghezza(int id) {
    switch (id) {
    case 35: case 36: case 37: case 22: case 21: case 10: case 11: case 200: case 201: case 30: case 203: return 1;
    case 17: case 25: case 29: return 0;
    // An id not named here still counts as two bytes. Each width moves the cursor of the walk, so
    // a wrong one shifts the fields after it.
    default: return 2;
    }
}

}  // namespace

bool DecodificoRecordTranRil(const Risposta& r, bool& conIndici) {
    conIndici = false;
    if (r.Lunghezza() < kLunghezzaMinimaA3) return false;
    const double configurazione = ConfigurazioneImpiantoTranRil.Valore;
    int p = 3;
    for (const VoceListaCanali& v : ListaCanali) {
        const int id = v.Canale;
        if (id < 0) break;
        const int n = larghezza(id);
        // The minimum length does not cover the trailing fields, so those that test this are left
        // alone when the record ends before their last byte: a one-byte field at 44 needs byte 44.
        const bool presente = n > 0 && r.Contiene(p + n - 1);
        auto grezzo = [&] { return Grezzo(r, p, n); };
        auto conSegno = [&] { return ConvertoInteroConSegno(grezzo()); };
        switch (id) {
        case 6: cella(id, basic::Format(grezzo(), FormatoCanale(id))); break;
        case 1: case 33: case 34: case 40: case 0: cella(id, basic::Format(conSegno(), FormatoCanale(id))); break;
        case 15: case 16: cella(id, basic::Format(ConvertoBase1024InPercentuale(conSegno()), FormatoCanale(id))); break;
        case 4: case 5:
            if (!BitParola(configurazione, id == 4 ? 4 : 5)) cella(id, kCellaTratteggiata);
            else cella(id, basic::Format(conSegno(), FormatoCanale(id)));
            break;
        case 27: cella(id, basic::Format(ScaloValoreFamiglia(conSegno()), FormatoCanale(id))); break;
        case 35: case 37: case 22: case 21: cella(id, basic::Format(grezzo(), basic::kFormatoIntero)); break;
        case 36: {
            const double c = grezzo();
            cella(id, basic::Format(c >= 1 && c <= 8 ? c : 0, basic::kFormatoIntero));
            break;
        }
        case 23: cella(id, basic::Format(ConvertoGrezzoInTemperatura(conSegno()), FormatoCanale(id))); break;
        case 7: case 8: cella(id, basic::Format(ConvertoTickInMillisecondi(conSegno()), FormatoCanale(id))); break;
        case 111: TranRil_.CellaTAria = CellaNumero(conSegno(), basic::kFormatoIntero); break;
        case 17: {
            bool a = false, b = false;
            // Taken from the cells of 33 and 34, so these must come before 17 in the list for the
            // ratio to belong to this record.
            const double x = numero(33, a), y = numero(34, b);
            cella(id, a && b && y != 0 ? basic::Format(x / y, FormatoCanale(17)) : kCellaTratteggiata);
            break;
        }
        case 10: case 11:
            if (presente) {
                if (auto q = PosizioneDi(id)) {
                    QString& c = TabellaValoriCanali[0].Cella[size_t(*q)];
                    // Only the first four characters change: a 7 is padded to width four, and the
                    // last four, the block's end index written by PuntoAnticipi, are kept.
                    c = (QStringLiteral("    ") + basic::Format(grezzo(), basic::kFormatoIntero)).right(4) + c.mid(4, 4);
                    if (id == 11) conIndici = true;
                }
            }
            break;
        case 30:
            if (presente) cella(id, basic::Format(grezzo(), basic::kFormatoIntero));
            break;
        case 203:
            if (presente) TranRil_.ComandoVariatore = int16_t(grezzo());
            break;
        // 200 (the diagnosis byte) and 201 (the air-temperature signal) are read below.
        default: break;  // 47 spare, unknown ids
        }
        p += n;
    }
    // DELTAP and DCINJG after the walk.
    derivato(25, 0, 1, [](double p1, double map) { return p1 - map; });
    derivato(29, 8, 6, [](double ton, double giri) {
        return CalcoloDCIniettori(TipoImpiantoTranRil.Valore, ton, giri);
    });
    // The OBD air-temperature signal state (byte 41).
    if (r.Contiene(41)) {
        const uint8_t s = r.Byte(41);
        // A value other than 0, 15 and 16 sets the state to 1, and one of those three moves 1 on
        // to 2: 3 then 0 gives 1 then 2. A state that is not 1 stays as it is.
        if (s != 0 && s != 15 && s != 16) TranRil_.StatoSegnaleTAria = 1;
        else if (TranRil_.StatoSegnaleTAria == 1) TranRil_.StatoSegnaleTAria = 2;
    }
    return true;
}

bool RecordLiveTranRil(const Risposta& r) {
    if (r.Byte(2) != 0xA3) {
        PossoInviare = true;
        return true;
    }
    if (r.Lunghezza() < kLunghezzaMinimaA3) return false;
    StatoBlu();
    bool indici = false;
    if (!DecodificoRecordTranRil(r, indici)) return false;
    if (r.Contiene(40)) AggiornoIndicatoreDiagnosi(Risposta(QByteArray(1, '\0') + char(r.Byte(40))));
    if (TranRil* t = PaginaTranRil()) t->MostroRecordLive(indici);
    return PassoCommutazione(codice::ComandoTranRil);
}

}  // namespace cadrix
