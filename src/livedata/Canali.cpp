/*
 * Walks a live record along the channel list and leaves each value as display text in the current
 * record. The list drives everything: its order must be the byte order of the record, and channels
 * computed from others take no bytes and must come after their sources. Those sources, and the
 * sensor bits that decide whether a channel is dashed, are read back from the cells already
 * written, so calculations work on the displayed, rounded figures. Position lookups depend on the
 * index being rebuilt after each change of the list.
 */
#include "livedata/Canali.h"

#include "base/Conversioni.h"
#include "base/TabellaCanali.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"
#include "replies/Stato.h"

#include <array>
#include <cmath>

namespace cadrix {

namespace {

constexpr int kVoci = 53;

// Channels whose position the walk keeps for the others.
struct Posizioni {
    // -1 means the walk has not met the channel yet, which is different from a channel that was
    // met but holds no number.
    int p1 = -1, map = -1, lambda1 = -1, lambda2 = -1, giri = -1, tempoB = -1, tempoG = -1;
    int sensori = -1, acqua = -1, pressione = -1, tipo = -1;
};

double valoreCella(int posizione) {
    return ConvertoTestoInNumero(TabellaValoriCanali[0].Cella[size_t(posizione)]);
}

bool numerica(int posizione) { return CellaNumerica(TabellaValoriCanali[0].Cella[size_t(posizione)]); }

// Bit `maschera` of the sensor word as its cell shows it.
bool bitSensori(int posizione, int maschera) {
    const int64_t v = static_cast<int64_t>(std::llround(valoreCella(posizione)));
    return (v & maschera) != 0;
}
bool bitAcqua(int posizione) {
    // Dividing by 256 brings bit 8 down to bit 0: 300 gives 1, so the bit is set, while 600 gives
    // 2, so it is clear.
    const int64_t v = static_cast<int64_t>(std::floor(valoreCella(posizione) / 256.0));
    return (v & 1) != 0;
}

void tratteggio(int posizione) { TabellaValoriCanali[0].Cella[size_t(posizione)] = kCellaTratteggiata; }

void timbro(double grezzo) {
    const double t = grezzo / 1000.0;
    RecordValoriCanali& cur = TabellaValoriCanali[0];
    RecordValoriCanali& pre = TabellaValoriCanali[1];
    // The two records use this field differently: the previous one keeps the last absolute stamp
    // in seconds, the current one the interval since that stamp. -1 marks that no stamp has
    // arrived, and the first one then yields an interval of 0.
    if (pre.TempoCentralina == -1) {
        pre.TempoCentralina = t;
        cur.TempoCentralina = 0;
    }
    double d = t - pre.TempoCentralina;
    if (d < 0) d += 65.535;  // the ECU's millisecond counter wrapped
    cur.TempoCentralina = d;
    pre.TempoCentralina = t;
}

}  // namespace

QString FormatoCanale(int id) {
    return FormatoValore(TabellaCanali[size_t(id)].Formato);
}

// Prefixing the empty cell and keeping the last 8 characters pads short texts and cuts long ones
// in one step.
QString TestoCella(const QString& testo) { return (kCellaVuota + testo).right(8); }

QString CellaNumero(double valore, const QString& formato) { return TestoCella(basic::Format(valore, formato)); }

void ScrivoCella(int posizione, const QString& testo) {
    // A position outside the record is ignored, so a caller may pass -1 for a channel that is not
    // listed.
    if (posizione < 0 || posizione >= kCanaliRecord) return;
    TabellaValoriCanali[0].Cella[size_t(posizione)] = TestoCella(testo);
}

std::optional<int16_t> PosizioneDi(int canale) {
    if (canale < 0 || canale >= kCanaliRecord) return std::nullopt;
    const int16_t p = PosizioneCanale[size_t(canale)];
    if (p < 0 || p >= kCanaliRecord) return std::nullopt;
    return p;
}

std::optional<QString> CellaCanale(int canale, int record) {
    // The same position serves both records, so reading record 1 assumes it was filled under the
    // present list.
    const auto p = PosizioneDi(canale);
    if (!p || record < 0 || record > 1) return std::nullopt;
    return TabellaValoriCanali[size_t(record)].Cella[size_t(*p)];
}

bool CellaNumerica(const QString& cella) { return basic::IsNumeric(cella); }

void ImpostoPosizioniCanali() {
    PosizioneCanale.fill(-1);
    PosizioneCanaleAggiuntivo.fill(-1);
    ProfiloCanale.fill(-1);
    ProfiloOBD.fill(-1);
    int16_t aggiuntivi = 0;
    for (int k = 0; k < kVoci; ++k) {
        // Channels below kCanaliRecord store their index in the list, while ids 100 to 199 store
        // their rank among themselves. The list 13, 100, 21, 105 gives channel 13 position 0,
        // channel 21 position 2, and the additional slots 0 and 5 the ranks 0 and 1. If an id is
        // listed twice, the later entry wins.
        const int16_t id = ListaCanali[size_t(k)].Canale;
        if (id == -1) break;
        if (id >= 0 && id < kCanaliRecord)
            PosizioneCanale[size_t(id)] = int16_t(k);
        else if (id >= 100 && id <= 199) {
            if (id - 100 < kCelleOBD) PosizioneCanaleAggiuntivo[size_t(id - 100)] = aggiuntivi;
            // The rank advances even for an id without a slot, so the ids after it keep their true
            // order.
            ++aggiuntivi;
        }
    }
}

void ImpostoListaCanaliRecord() {
    const int16_t ottavo = FamigliaCentralina == QLatin1String("TDX") ? 20 : 47;
    // The order matters: 13 comes first so its bits are known to the channels it governs, 0 and 1
    // precede 25, and 32, 7, 8 and 6 precede 28 and 29. Ids from 200 up carry flag 0 and are not
    // recorded.
    const int16_t lista[] = {13, 32, 21, 22, 0, 1, 23, 2, ottavo, 3, 7, 8, 6, 4, 5, 27, 9, 12, 16, 48, 14, 28, 29, 25, 200, 202, 31};
    int k = 0;
    for (int16_t c : lista) ListaCanali[size_t(k++)] = {c, int16_t(c >= 200 ? 0 : 1)};
    for (; k < kVoci; ++k) ListaCanali[size_t(k)] = {-1, 0};
}

void AzzeroTempoCampioni() {
    TempoCampione = 0;
    TabellaValoriCanali[0].TempoCentralina = -1;
    TabellaValoriCanali[1].TempoCentralina = -1;
    ContatoreCampioni = 0;
}

bool DecodificoListaCanali(const Risposta& r) {
    bool intero = true;
    Posizioni pos;
    RecordValoriCanali& cur = TabellaValoriCanali[0];
    const int lunghezza = r.Lunghezza();
    // Byte positions are 1-based, and the data follows the two leading bytes of the reply.
    int p = 3;
    for (int k = 0; k < kVoci; ++k) {
        const int16_t id = ListaCanali[size_t(k)].Canale;
        if (id < 0) break;
        int larghezza = 0;

        if (id == 25 || id == 28 || id == 29) {
            // This value lies outside the valid positions and is not -1 either, so an unneeded
            // source is not mistaken for one the walk has not met.
            constexpr int kNessuna = kVoci;  // no third source
            const std::array<int, 3> fonti = id == 25   ? std::array<int, 3>{pos.p1, pos.map, kNessuna}
                                             : id == 28 ? std::array<int, 3>{pos.tempoB, pos.giri, pos.tipo}
                                                        : std::array<int, 3>{pos.tempoG, pos.giri, pos.tipo};
            bool note = true, numeri = true;
            for (int f : fonti) {
                if (f == kNessuna) continue;
                if (f < 0) note = false;
                else if (!numerica(f)) numeri = false;
            }
            // A source not yet met gives dashes, while a source that was met but is not numeric
            // leaves the cell blank. With numeric cells 1400 and 900 for channels 0 and 1, channel
            // 25 shows 500.
            if (!note) {
                tratteggio(k);
            } else {
                cur.Cella[size_t(k)] = kCellaVuota;
                if (numeri) {
                    double v = 0;
                    if (id == 25) {
                        v = valoreCella(pos.p1) - valoreCella(pos.map);
                        cur.Cella[size_t(k)] = CellaNumero(v, QStringLiteral("#0"));
                    } else {
                        const int tempo = id == 28 ? pos.tempoB : pos.tempoG;
                        v = CalcoloDCIniettori(valoreCella(pos.tipo), valoreCella(tempo), valoreCella(pos.giri));
                        cur.Cella[size_t(k)] = CellaNumero(v, FormatoCanale(id));
                    }
                }
            }
        } else if (id == 200) {
            if (p <= lunghezza) {
                // The indicator reads its value from the second byte of a reply, so the single
                // byte is wrapped in a two-byte one. No cell is written for this entry.
                QByteArray indicatore(2, '\0');
                indicatore[1] = char(r.Byte(p));
                AggiornoIndicatoreDiagnosi(Risposta(indicatore));
                larghezza = 1;
            } else {
                intero = false;
            }
        } else if (id == 202) {
            if (p + 1 <= lunghezza) {
                larghezza = 2;
                timbro(ConvertoByteInNumero(r.Parte(p, 2)));
            } else {
                intero = false;
            }
        } else if (id < kCanaliRecord) {
            // The width is set before the length test so that a channel cut short still moves p
            // past the end. Otherwise the next channel would read the leftover byte as its own.
            larghezza = TabellaCanali[size_t(id)].NumByte;
            if (p + larghezza - 1 <= lunghezza) {
                const double grezzo = ConvertoByteInNumero(r.Parte(p, larghezza));
                const double segno = ConvertoInteroConSegno(grezzo);
                QString formato = FormatoCanale(id);
                double v = grezzo;
                bool tratteggiato = false;
                switch (id) {
                case 0:
                case 1:
                    v = segno;
                    break;
                case 2:
                    v = ConvertoGrezzoInTemperatura(grezzo);
                    break;
                case 4:
                case 5:
                    v = segno;
                    // Without channel 13 earlier in the list the value is shown for now; if 13
                    // comes later, its own step dashes the cell afterwards.
                    if (pos.sensori >= 0) tratteggiato = !bitSensori(pos.sensori, id == 4 ? 0x10 : 0x20);
                    break;
                case 7:
                case 8:
                    v = ConvertoTickInMillisecondi(grezzo);
                    break;
                case 12:
                    // A raw 512 gives 2500.
                    v = grezzo * 5000.0 / 1024.0;
                    break;
                case 14:
                    v = grezzo / 32.0;
                    formato = QStringLiteral("#0.00");
                    break;
                case 16:
                case 26:
                case 31:
                    v = ConvertoBase1024InPercentuale(grezzo);
                    break;
                case 20:
                case 27:
                    v = ScaloValoreFamiglia(segno);
                    if (pos.sensori >= 0) tratteggiato = !bitSensori(pos.sensori, 0x08);
                    break;
                case 23:
                    v = ConvertoGrezzoInTemperatura(grezzo);
                    if (pos.sensori >= 0) tratteggiato = !bitAcqua(pos.sensori);
                    break;
                case 32:
                    formato = QStringLiteral("#0");
                    break;
                default:
                    break;
                }
                if (tratteggiato)
                    tratteggio(k);
                else
                    cur.Cella[size_t(k)] = CellaNumero(v, formato);
                // The cell of channel 13 has just been written at k, so its bits can already be
                // read from there.
                if (id == 13) {
                    // The sensor word governs the channels listed before it.
                    if (pos.lambda1 >= 0 && !bitSensori(k, 0x10)) tratteggio(pos.lambda1);
                    if (pos.lambda2 >= 0 && !bitSensori(k, 0x20)) tratteggio(pos.lambda2);
                    if (pos.pressione >= 0 && !bitSensori(k, 0x08)) tratteggio(pos.pressione);
                    if (pos.acqua >= 0 && !bitAcqua(k)) tratteggio(pos.acqua);
                }
            } else {
                tratteggio(k);
                intero = false;
            }
        } else {
            // This leaves the whole walk, not just this entry: the rest of the list stays
            // undecoded and the result is not marked as short.
            break;  // a channel of another page's record: its own decoder reads it
        }

        // Positions are noted after decoding, and also for dashed cells, so a later calculation
        // finds the source but sees no number in it.
        switch (id) {
        case 0: pos.p1 = k; break;
        case 1: pos.map = k; break;
        case 4: pos.lambda1 = k; break;
        case 5: pos.lambda2 = k; break;
        case 6: pos.giri = k; break;
        case 7: pos.tempoB = k; break;
        case 8: pos.tempoG = k; break;
        case 13: pos.sensori = k; break;
        case 23: pos.acqua = k; break;
        case 27: pos.pressione = k; break;
        case 32: pos.tipo = k; break;
        default: break;
        }
        p += larghezza;
    }
    return intero;
}

}  // namespace cadrix
