/*
 * Decodes the live records of the guided pages and passes them to the page concerned, if it is
 * open. Byte 2 tells the record type; one that is not expected changes no values. The order inside
 * each handler matters: cells and states are written first, because PaginaSensore::RecordLive
 * reads them from the shared table, and PossoInviare is set last, once the page has finished.
 */
#include "pages/guided/RecordLive.h"

#include "base/Conversioni.h"
#include "base/TabellaCanali.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Impianto.h"
#include "pages/guided/T_Lambda.h"
#include "platform/basic/Basic.h"

namespace cadrix {

namespace {


// Another live record: only the scheduler freed.
bool altroRecordLive() {
    PossoInviare = true;
    return true;
}

}  // namespace

bool RecordLiveLambda(const Risposta& r) {
    if (r.Byte(2) != 0xA1) return altroRecordLive();
    StatoBlu();
    DecodificoListaCanali(r);
    // As the record found it: the step that ends a calibration still moves the chart on.
    const bool taratura = TaraturaInCorso == 4 || TaraturaInCorso == 5;
    if (T_Lambda* t = PaginaT_Lambda()) t->RecordLive();
    // Seconds since the previous sample: an interval of 250 ms adds 0.5. The factor 2 fits the
    // two-request list of ImpostoListaCiclicaTaratura, where this block comes round at every other
    // poll.
    if (taratura) TempoCampione += 2.0 * ListaCiclica.Intervallo / 1000.0;
    PossoInviare = true;
    return true;
}

RecordGiri DecodificoRecordGiri(const Risposta& r) {
    StatoBlu();
    ScrivoCella(0, basic::Format(Grezzo(r, 3, 2), FormatoCanale(6)));
    double impulsi = Grezzo(r, 5, 2);
    // Two bytes with all bits set are shown as 0 and not as a count.
    if (impulsi == 65535) impulsi = 0;
    ScrivoCella(1, basic::Format(impulsi, basic::kFormatoIntero));
    const int16_t cilindri = r.Byte(7);
    ScrivoCella(2, basic::Format(cilindri, basic::kFormatoIntero));
    for (int i = 0; i < 8; ++i)
        ScrivoCella(3 + i, basic::Format(ConvertoTickInMillisecondi(Grezzo(r, 8 + 2 * i, 2)), QStringLiteral("#0.00")));
    QString sequenza;
    // Byte n is there when the length is at least n, so 31 covers the eight bytes 24 to 31. A
    // shorter record leaves SequenzaIniezione as it was and the text empty.
    if (r.Lunghezza() >= 31) {
        for (int i = 0; i < 8; ++i) {
            const uint8_t b = r.Byte(24 + i);
            if (b == 255) {
                SequenzaIniezione[size_t(i)] = -1;
                continue;
            }
            // The low four bits count from 0 and the display from 1: bytes 0, 2, 3, 1 give
            // "1-3-4-2". Slots of 255 are left out of the text.
            const int16_t n = static_cast<int16_t>((b & 0x0F) + 1);
            if (!sequenza.isEmpty()) sequenza += QLatin1Char('-');
            sequenza += QString::number(n);
            SequenzaIniezione[size_t(i)] = n;
        }
    }
    // -1 stands for no mode, either because byte 32 is absent or because there is no sequence.
    const int16_t modo = (r.Lunghezza() >= 32 && !sequenza.trimmed().isEmpty()) ? int16_t(r.Byte(32)) : int16_t(-1);
    return {cilindri, sequenza, modo};
}

bool RecordLiveGiri(const Risposta& r) {
    if (r.Byte(2) != 0xA4) return altroRecordLive();
    const RecordGiri g = DecodificoRecordGiri(r);
    if (T_Giri* p = PaginaT_Giri()) p->RecordLive(g.Cilindri, g.Sequenza, g.Modo);
    PossoInviare = true;
    return true;
}

int16_t DecodificoRecordImpianto(const Risposta& r) {
    StatoBlu();
    RecordValoriCanali& cur = TabellaValoriCanali[0];
    cur.StatoCentralina[0] = r.Byte(3);
    const int16_t prima = cur.StatoCentralina[1];
    const int16_t ora = r.Byte(4) & 1;
    TabellaValoriCanali[1].StatoCentralina[1] = prima;
    cur.StatoCentralina[1] = ora;
    int p = 5;
    int cella = 2;
    // The channel table's byte widths move `p` along, filling cells 2 to 4.
    for (int canale : {0, 1, 23}) {
        const int n = TabellaCanali[size_t(canale)].NumByte;
        ScrivoCella(cella++, basic::Format(Grezzo(r, p, n), basic::kFormatoIntero));
        p += n;
    }
    ScrivoCella(5, r.Lunghezza() >= 12 ? basic::Format(Grezzo(r, 11, 2), basic::kFormatoIntero) : kCellaTratteggiata);
    ScrivoCella(6, r.Lunghezza() >= 14 ? basic::Format(Grezzo(r, 13, 2), basic::kFormatoIntero) : kCellaTratteggiata);
    // Reports changes only: 0 to 1 gives 1, 1 to 0 gives 0, and an unchanged bit gives -1.
    return ora != prima ? ora : int16_t(-1);
}

bool RecordLiveImpianto(const Risposta& r) {
    if (r.Byte(2) != 0xA6) return altroRecordLive();
    const int16_t blocco = DecodificoRecordImpianto(r);
    if (T_Impianto* t = PaginaT_Impianto()) t->RecordLive(blocco);
    PossoInviare = true;
    return true;
}

bool RecordLiveSensore(const Risposta& r, bool benzina) {
    if (r.Byte(2) != 0xC7) return altroRecordLive();
    StatoBlu();
    RecordValoriCanali& cur = TabellaValoriCanali[0];
    int p = 3;
    // Channels 1, 27, 6 in two bytes, then 22, 21 and 41 in one.
    auto campo = [&](int larghezza) {
        const double v = Grezzo(r, p, larghezza);
        p += larghezza;
        return v;
    };
    // Each call of `campo` moves `p` on, so the order of these statements is the record's layout:
    // two-byte fields at 3, 5 and 7, then single bytes at 9, 10 and 11.
    ScrivoCella(0, basic::Format(campo(2), basic::kFormatoIntero));
    ScrivoCella(1, basic::Format(campo(2), basic::kFormatoIntero));
    ScrivoCella(2, basic::Format(campo(2), FormatoCanale(6)));
    cur.StatoCentralina[0] = static_cast<int16_t>(campo(1));
    cur.StatoCentralina[1] = static_cast<int16_t>(campo(1));
    cur.StatoCentralina[2] = static_cast<int16_t>(campo(1));
    if (PaginaSensore* s = benzina ? PaginaPressBenz() : PaginaMAP()) s->RecordLive();
    PossoInviare = true;
    return true;
}

}  // namespace cadrix
