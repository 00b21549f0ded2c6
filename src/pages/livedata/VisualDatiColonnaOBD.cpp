// The live-data window's OBD column: the shown pairs, their values and the
// display menu.
#include "pages/livedata/VisualDati.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "obd/Stato.h"
#include "platform/basic/Basic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cadrix {

namespace {

// Colour values hold red in the low byte, so 0x0080FF is red 255, green 128, blue 0.
constexpr int32_t kArancioOBD = 0x0080FF;
// The column's room either side of a caption, twips.
constexpr int32_t kMargineOBD = 120;

// A flag other than 0 counts as shown. The index is not checked here, so callers must stay below
// kSlotOBD.
bool mostrato(int i) { return TabellaValoriOBD[size_t(i)].Visualizzato != 0; }

void colori(forms::Label& d, int32_t testo, int32_t sfondo) {
    d.SetForeColor(testo);
    d.SetBackColor(sfondo);
}

}  // namespace

// Brings the labels into line with the Visualizzato flags, then has PosizionoValoriOBD place them.
// DispongoEtichetteOBD must run first, because it sets the top of BloccoDatiOBD, which limits the
// rows. Shown pairs come out blank until VisualizzoValoriOBD fills them.
void VisualDati::DispongoValoriOBD() {
    BoxOBD.SetEnabled(true);
    DispongoEtichetteOBD();
    for (int16_t i = 0; i < kSlotOBD; ++i) {
        const bool si = mostrato(i);
        // Pair 0 is the model the other pairs are copied and measured from, so it is hidden when
        // not wanted and never unloaded.
        if (i == 0) {
            for (forms::Label* l : {&DatiOBD[0], &LabOBD[0]}) {
                l->SetVisible(si);
                l->SetEnabled(si);
            }
            colori(DatiOBD[0], kGiallo, kNero);
        } else if (si) {
            // Asked before Load, which would make the answer true. The model's look is copied only
            // to a pair that has just been created.
            const bool nuovo = !LabOBD.Exists(i);
            forms::Label& l = LabOBD.Load(i);
            forms::Label& d = DatiOBD.Load(i);
            if (nuovo) {
                ComeModello(l, LabOBD[0]);
                ComeModello(d, DatiOBD[0]);
            }
            colori(d, kGiallo, kNero);
            for (forms::Label* x : {&l, &d}) {
                x->SetVisible(true);
                x->SetEnabled(true);
            }
        } else {
            LabOBD.Unload(i);
            DatiOBD.Unload(i);
        }
        // The menu list is tested against its own size, not assumed to hold kSlotOBD entries.
        if (size_t(i) < chvisualOBD.size()) chvisualOBD[size_t(i)]->SetChecked(si);
        if (!si) continue;
        const RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
        forms::Label& l = LabOBD[i];
        forms::Label& d = DatiOBD[i];
        d.SetCaption(QString());
        const QString suggerimento = s.Suggerimento.trimmed();
        d.SetToolTipText(suggerimento.isEmpty() ? BoxOBD.ToolTipText() : suggerimento);
        l.SetToolTipText(BoxOBD.ToolTipText());
    }
    PosizionoValoriOBD();
}

void VisualDati::PosizionoValoriOBD() {
    std::vector<int16_t> righe;
    for (int16_t i = 0; i < kSlotOBD; ++i)
        if (mostrato(i) && LabOBD.Exists(i) && DatiOBD.Exists(i)) righe.push_back(i);
    if (righe.empty()) return;
    const double c = BoxOBD.Width() / 2.0;
    const int32_t spazio = BoxOBD.Width() - 2 * kMargineOBD;
    // From below the frame's caption down to the hold button: the row pitch
    // of the channel column, closer where the rows would reach the button.
    const double y0 = std::max<double>(0.025 * BloccoDatiOBD.Top(), BoxOBD.InsideTop());
    // The height of one pair, caption above value, and so the smallest pitch at which rows do not
    // overlap.
    const double riga = LabOBD[0].Height() + DatiOBD[0].Height();
    double passo = CalcoloAltezzaRiga(15);
    if (righe.size() > 1) {
        // With n rows there are n - 1 steps. For a button at 6000, y0 of 200, riga of 400 and 10
        // rows, entra is 5400 / 9 = 600, so a pitch of 700 drops to 600. With 28 rows it would be
        // 200 and is raised back to 400.
        const double entra = (BloccoDatiOBD.Top() - y0 - riga) / double(righe.size() - 1);
        passo = std::max(std::min(passo, entra), riga);
    }
    // Kept as a fraction and rounded row by row, so rounding errors do not add up down the column.
    double y = y0;
    for (int16_t i : righe) {
        const RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
        forms::Label& l = LabOBD[i];
        forms::Label& d = DatiOBD[i];
        // The caption comes before the centring, since the label's width may follow its text.
        l.SetCaption(DidascaliaInLarghezza(l, s.Nome, s.Unita, spazio));
        l.SetTop(int32_t(std::lround(y)));
        l.SetLeft(int32_t(std::lround(c - l.Width() / 2.0)));
        d.SetTop(l.Top() + l.Height());
        d.SetLeft(int32_t(std::lround(c - d.Width() / 2.0)));
        y += passo;
    }
}

void VisualDati::VisualizzoValoriOBD() {
    for (int16_t i = 0; i < kSlotOBD; ++i) {
        if (!mostrato(i) || !DatiOBD.Exists(i)) continue;
        const RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
        forms::Label& d = DatiOBD[i];
        const bool numero = basic::IsNumeric(s.Valore.trimmed());
        if (i == 53) {
            if (!numero) {
                d.SetCaption(s.Valore);
                // Resets the colours, or the orange of an earlier numeric value would stay behind
                // the text.
                colori(d, kGiallo, kNero);
                continue;
            }
            // Bit 7 is the lamp and the low seven bits are the number shown: 131 is 0x83, so the
            // caption is 3 in black on orange.
            const int x = int(std::lround(ConvertoTestoInNumero(s.Valore.trimmed())));
            d.SetCaption(basic::Format(x & 0x7F, s.Formato));
            // The malfunction lamp on: black on orange.
            if (x & 0x80) colori(d, kNero, kArancioOBD);
            else colori(d, kGiallo, kNero);
        } else if (i == 0) {
            if (!numero) {
                d.SetCaption(s.Valore);
                continue;
            }
            // The lowest set bit from 0 to 4 picks the text: 6 has bits 1 and 2 set, so STATO.1 is
            // shown. With none of them set the caption stays as it was.
            const int x = int(std::lround(ConvertoTestoInNumero(s.Valore.trimmed())));
            for (int b = 0; b <= 4; ++b)
                if (x & (1 << b)) {
                    d.SetCaption(LeggoTestoLingua(QStringLiteral("STATOBANCATA"),
                                                  QStringLiteral("STATO.") + QString::number(b)));
                    break;
                }
        } else {
            d.SetCaption(s.Valore);
        }
    }
}

// Leaves the menu disabled when no value is available, and PopupOBD then refuses to open it. The
// ticks are cleared here and set again by DispongoValoriOBD.
void VisualDati::ConfiguroMenuVisualizzabiliOBD() {
    OBDVisualizzabili.SetEnabled(false);
    bool uno = false;
    for (const RecordValoreOBD& s : TabellaValoriOBD) uno = uno || s.Disponibile != 0;
    if (!uno) return;
    for (size_t i = 0; i < chvisualOBD.size() && i < size_t(kSlotOBD); ++i) {
        forms::Menu& m = *chvisualOBD[i];
        const RecordValoreOBD& s = TabellaValoriOBD[i];
        m.SetCaption(s.Nome.trimmed());
        m.SetVisible(s.Disponibile != 0);
        m.SetEnabled(s.Disponibile != 0);
        m.SetChecked(false);
    }
    OBDVisualizzabili.SetEnabled(true);
}

}  // namespace cadrix
