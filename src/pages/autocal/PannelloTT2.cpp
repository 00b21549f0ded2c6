/*
 * Fills the changeover panel from the text of the channel cells, so what it shows is the last
 * record the decoders stored. Colours and percentages come from ValoreCanale, which reads that
 * same text back as a number, while captions use the cell text itself. Nothing is kept between
 * calls except in the controls, so the display functions can run in either order after a decode.
 */
#include "pages/autocal/PannelloTT2.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "livedata/Canali.h"
#include "pages/autocal/RecordAutomappatura.h"

#include <algorithm>

namespace cadrix {

namespace {

QString cellaTT2(int canale) { return CellaCanale(canale).value_or(QString()); }

// A percentage of a threshold: the bar below 100, its indicator from 100.
void condizioneTT2(forms::ProgressBar& barra, forms::TextBox& indicatore, double percento) {
    // Exactly one of the two controls is visible; the bar's value is left alone from 100 up. The
    // fraction is cut off, so 99.6 shows as 99.
    indicatore.SetVisible(percento >= 100);
    barra.SetVisible(percento < 100);
    if (percento < 100) barra.SetValue(int32_t(std::clamp(percento, 0.0, 100.0)));
}

}  // namespace

void MostroCommutatoreTT2(PannelloTT2 p) {
    const bool gas = (int32_t(ValoreCanale(21)) & 1) != 0;
    forms::Label& d = p.DatoTT2[1];
    d.SetBackColor(gas ? kVerde : kRosso);
    d.SetCaption(LeggoTestoLingua(QStringLiteral("COMMUTATORE"), gas ? QStringLiteral("STATO.1") : QStringLiteral("STATO.0")));
}

void MostroStatiTT2(PannelloTT2 p) {
    p.DatoTT2[2].SetCaption(cellaTT2(24).trimmed());
    p.DatoTT2[2].SetBackColor(ColoroStatoTT2(ValoreCanale(24)));
    const QString alimentazione = cellaTT2(22);
    p.DatoTT2[4].SetCaption(alimentazione.trimmed());
    if (CellaNumerica(alimentazione)) {
        // The arguments are text colour, then background: a number outside the known ranges
        // appears green on black. A cell without a number keeps the earlier colours.
        const ColoriStato c = ColoroValoreTT2(ConvertoTestoInNumero(alimentazione), kVerde, kNero);
        p.DatoTT2[4].SetBackColor(c.Sfondo);
        p.DatoTT2[4].SetForeColor(c.Testo);
    }
}

void MostroCondizioniTT2(PannelloTT2 p, bool testoAcqua) {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const QString acqua = cellaTT2(23).trimmed();
    const double pa = ValoreCanale(42);
    condizioneTT2(p.BarraTT2[1], p.TT2Color[1], pa);
    // The water temperature has to go to whichever control is visible, because the tooltip of a
    // hidden one cannot be reached.
    if (pa >= 100) {
        p.TT2Color[1].SetToolTipText(acqua);
        if (testoAcqua) p.TT2Color[1].SetText(acqua);
    } else {
        p.BarraTT2[1].SetToolTipText(acqua);
    }
    condizioneTT2(p.BarraTT2[0], p.TT2Color[0], ValoreCanale(44));
    p.DatoTT2[0].SetCaption(cellaTT2(45).trimmed());
    p.DatoTT2[0].SetBackColor(ValoreCanale(45) > g.SogliaDeltaP.Valore ? kVerde : kRosso);
    // The floor of 0 matters when the gas cell holds no number and reads as 0: against a threshold
    // of -10 it would pass, against 0 it stays red.
    const double soglia = g.SogliaTemperaturaGas.Valore > 0 ? g.SogliaTemperaturaGas.Valore : 0;
    p.DatoTT2[3].SetCaption(cellaTT2(2).trimmed());
    p.DatoTT2[3].SetBackColor(ValoreCanale(2) > soglia ? kVerde : kRosso);
}

void DisponoCilindri(forms::ControlArray<forms::Shape>& cilindri, forms::ControlArray<forms::Label>& numeri,
                     int32_t sinistra, int32_t alto, int32_t altoNumeri, int32_t altezzaNumeri) {
    for (int16_t i = 0; i < 8; ++i) {
        // Each shape is 300 wide with a gap of 105, so the eighth starts 2835 right of the first.
        cilindri[i].Move(sinistra + 405 * i, alto, 300, 300);
        cilindri[i].SetShape(4);
        cilindri[i].SetFillStyle(0);
        cilindri[i].SetFillColor(kRosso);
        cilindri[i].SetVisible(false);
        numeri[i].Move(sinistra + 405 * i, altoNumeri, 300, altezzaNumeri);
        numeri[i].SetAlignment(2);
        numeri[i].SetCaption(QString::number(i + 1));
        numeri[i].SetVisible(false);
    }
}

}  // namespace cadrix
