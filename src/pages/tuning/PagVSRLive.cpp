// The VSR live record 0x61 0xAA: its channels (the page's list) into the
// current record's cells and the live labels, the working cell marked on
// the table, the injectors, the switch, one point per chart, then the
// pending changeover command or the scheduler released.
#include "pages/tuning/PagVSR.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Stato.h"
#include "pages/tuning/ModelloVSR.h"
#include "calibration/Stato.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Timer.h"
#include "replies/Stato.h"

#include <cmath>

namespace cadrix {

namespace {

// The shortest record decoded: up to DELTAPORTATA (channel 31).
constexpr int kLunghezzaMinimaAA = 27;
// The table's size as the live marking sees it; rows and columns run from 0, and an index outside
// them is never painted.
constexpr int kRigheAA = 4;
constexpr int kColonneAA = 8;

// Bytes of each channel in this record (0: derived).
int larghezzaAA(int id) {
    // The width moves the read position, so a wrong one shifts every channel after it. A derived
    // channel takes no bytes, and an id not named here counts as two.
    switch (id) {
    case 10: case 11: case 200: case 21: case 22: case 36: case 37: return 1;
    case 28: case 29: return 0;
    default: return 2;
    }
}

QString destraAA(const QString& t) { return TestoCella(t); }

// Writes into record 0, the current one; a channel without a position in the table is dropped
// silently.
void cellaAA(int canale, const QString& testo) {
    if (auto p = PosizioneDi(canale)) TabellaValoriCanali[0].Cella[size_t(*p)] = testo;
}
QString testoCellaAA(int canale) { return CellaCanale(canale).value_or(QString()); }
// Reads the number back from the formatted text, so whatever rounding the channel's format applied
// carries into the calculations and charts below.
double valoreCellaAA(int canale) { return ConvertoTestoInNumero(testoCellaAA(canale).trimmed()); }
// Record 0 is the current one, record 1 keeps the working cell last marked. A missing cell counts
// as not numeric.
bool numericaAA(int canale, int record = 0) {
    const auto c = CellaCanale(canale, record);
    return c && CellaNumerica(c->trimmed());
}

int32_t interoAA(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

// Takes the record only if its identifier matches, stops the time-out, then shows it and lets the
// link go on. The expected code is kept from entry for reporting a short record.
void DecodificoRispostaVSR(const Risposta& r) {
    const int16_t ingresso = CodiceAtteso;
    if (r.Byte(2) != 0xAA) return;
    Principale().TimeOutReq.SetEnabled(false);
    if (PaginaAttiva != IdPagina::PagVSR) {
        // The page was left while its request was under way: the data are dropped, but the link
        // must still be freed or sending would stay blocked.
        PossoInviare = true;
        return;
    }
    // A record short of its fixed channels shows nothing and commands nothing.
    if (r.Lunghezza() < kLunghezzaMinimaAA) {
        FallimentoRisposta(ingresso);
        return;
    }
    StatoBlu();
    PagVSR* pagina = PaginaPagVSR();
    if (pagina) pagina->MostroRecordLive(r);
    // When a changeover step is taken the link is not freed here; otherwise the next request may
    // go. This runs even if no page object was there to show the record.
    if (!PassoCommutazione(codice::ComandoVSR)) PossoInviare = true;
}

// Walks the channel list in step with the record's bytes, filling cells and labels, then works
// from the cells alone. List order matters: 28 and 29 need 6, 7 and 8 already stored, and 52 needs
// 51.
void PagVSR::MostroRecordLive(const Risposta& r) {
    const ModelloVSR& m = ParametriVSR;
    const int32_t configurazione = m.ConfigurazioneImpianto;
    const bool sonda1 = (configurazione & 0x10) != 0;
    const bool sonda2 = (configurazione & 0x20) != 0;
    double n = 0;
    bool conS = false;
    bool percentuale = false;
    double p = 0;
    // The identifier is byte 2, so the first channel starts at byte 3.
    int pos = 3;
    for (const VoceListaCanali& voce : ListaCanali) {
        const int id = voce.Canale;
        if (id < 0) break;
        const int w = larghezzaAA(id);
        // Tested by the channels a shorter record may lack: 16, 50, 51 and 52. The others rely on
        // the minimum length checked by the caller.
        const bool presente = r.Contiene(pos);
        // Reads only when called, so a case that finds its channel absent never touches the bytes.
        auto grezzo = [&] { return Grezzo(r, pos, w); };
        auto conSegno = [&] { return ConvertoInteroConSegno(grezzo()); };
        auto scrivo = [&](int k, double v, const QString& f, bool intera) {
            const QString c = destraAA(basic::Format(v, f));
            cellaAA(id, c);
            DatoVisVSR[int16_t(k)].SetCaption(intera ? c : c.trimmed());
        };
        switch (id) {
        case 6: scrivo(0, grezzo(), FormatoCanale(6), true); break;
        case 1: scrivo(1, conSegno(), FormatoCanale(1), true); break;
        case 10: case 11: case 21: case 22: case 37: cellaAA(id, destraAA(basic::Format(grezzo(), basic::kFormatoIntero))); break;
        case 36: {
            const double c = grezzo();
            // A count outside 1 to 8 is stored as 0, which makes the injector loop below hide all
            // eight: 9 becomes 0, 6 stays 6.
            cellaAA(id, destraAA(basic::Format(c >= 1 && c <= 8 ? c : 0, basic::kFormatoIntero)));
            break;
        }
        // Wraps the single byte in a reply of its own, with a zero in front so that the status
        // sits at index 1. No cell is written.
        case 200: AggiornoIndicatoreDiagnosi(Risposta(QByteArray(1, '\0') + char(r.Byte(pos)))); break;
        case 7: scrivo(4, ConvertoTickInMillisecondi(conSegno()), FormatoCanale(7), false); break;
        case 8: scrivo(5, ConvertoTickInMillisecondi(conSegno()), FormatoCanale(8), false); break;
        case 4: case 5: {
            const bool montata = id == 4 ? sonda1 : sonda2;
            cellaAA(id, montata ? basic::Format(conSegno(), FormatoCanale(id)).leftJustified(8, u' ', true)
                              : kCellaTratteggiata);
            break;
        }
        case 27: scrivo(6, ScaloValoreFamiglia(conSegno()), FormatoCanale(27), false); break;
        // The raw value counts in 32nds: 80 becomes 2.5.
        case 14: scrivo(2, grezzo() / 32, QStringLiteral("#0.00"), false); break;
        case 31:
            scrivo(3, ConvertoBase1024InPercentuale(conSegno()), FormatoCanale(31), false);
            ColoroSegnoValore(DatoVisVSR[3]);
            break;
        case 16:
            if (presente) cellaAA(id, destraAA(basic::Format(ConvertoBase1024InPercentuale(grezzo()), FormatoCanale(16))));
            break;
        case 50:
            if (presente) scrivo(9, ConvertoTickInMillisecondi(conSegno()), FormatoCanale(50), false);
            break;
        case 51:
            if (presente) {
                // Kept for channel 52, which divides by it; when absent it stays 0, and so the
                // label shows 0, disabled.
                n = grezzo();
                cellaAA(id, destraAA(basic::Format(n, FormatoCanale(51))));
            }
            DatoVisVSR[11].SetEnabled(presente);
            DatoVisVSR[11].SetCaption(basic::Format(n, basic::kFormatoIntero));
            break;
        case 52:
            if (presente) {
                const double s = grezzo();
                conS = true;
                cellaAA(id, destraAA(basic::Format(s, FormatoCanale(52))));
                // Guards the division. The factor is 100000 / 32768: s = 200 with n = 10 gives 20
                // x 3.0517578125, shown as 61.0. Without a usable n the label shows dashes.
                if (n > 0) {
                    p = (s / n) * 3.0517578125;
                    percentuale = true;
                }
            }
            cmdEraseQBVSR.SetEnabled(presente);
            DatoVisVSR[10].SetEnabled(presente);
            DatoVisVSR[10].SetCaption(percentuale ? basic::Format(p, QStringLiteral("#00.0")) : QStringLiteral("--"));
            break;
        case 28: case 29: {
            // Computed from cells, not bytes: channel 28 uses channel 7, channel 29 uses channel
            // 8, both with channel 6.
            const double dc = CalcoloDCIniettori(m.TipoImpianto, valoreCellaAA(id == 28 ? 7 : 8), valoreCellaAA(6));
            scrivo(id == 28 ? 7 : 8, dc, FormatoCanale(id), false);
            break;
        }
        default: break;
        }
        pos += w;
    }
    (void)conS;

    // The working cell: the old one back to the grid's colour, the new one red;
    // the current cell and the user's selection put back.
    if (numericaAA(10) && numericaAA(11)) {
        const double x = valoreCellaAA(10), y = valoreCellaAA(11);
        const auto px = CellaCanale(10, 1), py = CellaCanale(11, 1);
        // With no earlier cell the value is -1, which differs from a valid position and is refused
        // by the range check, so nothing is restored the first time.
        const double vx = px ? ConvertoTestoInNumero(px->trimmed()) : -1;
        const double vy = py ? ConvertoTestoInNumero(py->trimmed()) : -1;
        if (x != vx || y != vy) {
            // Painting a cell means moving the grid's current cell; the flag stays up until the
            // cursor is back, marking these moves as the decoder's.
            dipingo_ = true;
            const int32_t riga = TabPercPetrol.Row(), colonna = TabPercPetrol.Col();
            auto coloro = [this](double rr, double cc, int32_t colore) {
                const int32_t a = interoAA(rr), b = interoAA(cc);
                if (a < 0 || a >= kRigheAA || b < 0 || b >= kColonneAA) return;
                TabPercPetrol.SetRow(a);
                TabPercPetrol.SetCol(b);
                TabPercPetrol.SetCellBackColor(colore);
            };
            coloro(vx, vy, TabPercPetrol.BackColor());
            coloro(x, y, kRosso);
            RimettoCursore(TabPercPetrol, riga, colonna, PagVSR_.RigaSelezioneVSR, PagVSR_.ColonnaSelezioneVSR);
            dipingo_ = false;
            // Remembers the marked position for the next record's comparison; without it the old
            // red cell could not be found and restored.
            for (int c : {10, 11})
                if (auto q = PosizioneDi(c)) TabellaValoriCanali[1].Cella[size_t(*q)] = TabellaValoriCanali[0].Cella[size_t(*q)];
        }
    }

    // Injectors: as many as the cylinders, green when on; shown for TDX only.
    const double cilindri = valoreCellaAA(36);
    // One bit per injector, lowest first: 5 (binary 101) turns the first and third green.
    const int32_t stato = interoAA(valoreCellaAA(37));
    const bool tdx = FamigliaCentralina == QLatin1String("TDX");
    for (int16_t i = 0; i < 8; ++i) {
        if (i + 1 > cilindri) {
            Cilindro[i].SetVisible(false);
            LabCil[i].SetVisible(false);
            continue;
        }
        Cilindro[i].SetVisible(tdx);
        LabCil[i].SetVisible(tdx);
        Cilindro[i].SetFillColor((stato >> i) & 1 ? kVerde : kRosso);
    }

    // The picture is redrawn only on a change, and the copy then makes the new state the one
    // compared next time.
    if (CommutatoreCambiato()) {
        AggiornoCommutatore(Commutatore);
        CopioCommutatore();
    }

    // Charts: one point each per record.
    TempoCampione = TempoCampione < 0 ? 0 : TempoCampione + ListaCiclica.Intervallo / 1000.0;
    // Nominal seconds, not measured ones: a negative time restarts at 0, then each record adds the
    // polling interval, so 250 ms gives 0, 0.25, 0.5.
    const double t = TempoCampione;
    auto tempo = [t](forms::Chart& g) {
        // Shifts the window by 5 without changing its width: 0 to 20 would become 5 to 25.
        if (t > g.TimeMaximum()) g.SetTimeRange(g.TimeMinimum() + 5, g.TimeMaximum() + 5);
    };
    tempo(GraficoDC);
    const double dp = valoreCellaAA(31);
    // The scale only grows here, to the next whole number above the value: 12.3 sets 13.
    if (dp > GraficoDC.Scale(1).Maximum) GraficoDC.Scale(1).Maximum = std::floor(dp) + 1;
    const forms::ChartPoint punto{t, dp};
    GraficoDC.Append(1, {&punto, 1});
    GraficoDC.Redraw();
    if (sonda1 || sonda2) {
        tempo(GraficoLambda);
        const double l1 = valoreCellaAA(4), l2 = valoreCellaAA(5);
        // The larger reading among the mounted probes sets the scale; an unmounted one has only
        // dashes in its cell and must not count.
        double v = sonda1 ? l1 : l2;
        if (sonda1 && sonda2 && l2 > v) v = l2;
        if (v > GraficoLambda.Scale(1).Maximum) {
            const double massimo = std::floor(v) + 1;
            GraficoLambda.Scale(1).Maximum = massimo;
            // Both scales get the same maximum, so the two curves stay comparable.
            GraficoLambda.Scale(2).Maximum = massimo;
        }
        if (sonda1) {
            const forms::ChartPoint a{t, l1};
            GraficoLambda.Append(1, {&a, 1});
        }
        if (sonda2) {
            const forms::ChartPoint b{t, l2};
            GraficoLambda.Append(2, {&b, 1});
        }
        GraficoLambda.Redraw();
    }
}

}  // namespace cadrix
