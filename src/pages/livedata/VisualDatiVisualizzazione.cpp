// The live-data window's shown channels, their value boxes and the resize pass.
#include "pages/livedata/VisualDati.h"

#include "base/Conversioni.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "link/Codici.h"
#include "obd/ListePID.h"
#include "obd/Stato.h"

#include <algorithm>
#include <cmath>

namespace cadrix {

namespace {

const QString kVisualizzazione = QStringLiteral("VISUALIZZAZIONE");

// Keys count from 1 and channels from 0, so channel 0 is stored as CanaleV1.
QString chiaveCanale(int i) { return QStringLiteral("CanaleV") + basic::Format(i + 1, QStringLiteral("#0")); }

// A column's room either side of what it shows, twips.
constexpr int32_t kMargineColonna = 120;
// The most of the window's width one column takes: the chart keeps the rest.
constexpr double kQuotaMassimaColonna = 0.25;

}  // namespace

// Joins name and unit, as in "Speed [km/h]", and leaves out the brackets when the unit is blank.
// The column widths are measured with this same text.
QString DidascaliaValore(const QString& nome, const QString& unita) {
    QString t = nome.trimmed();
    if (!unita.trimmed().isEmpty()) t += QStringLiteral(" [") + unita.trimmed() + QStringLiteral("]");
    return t;
}

// Returns the full caption if it fits the given twips, otherwise drops words from the end while
// keeping the unit. The label is used for measuring and is not changed.
QString DidascaliaInLarghezza(const forms::Label& l, const QString& nome, const QString& unita, int32_t larghezza) {
    const QString intera = DidascaliaValore(nome, unita);
    if (l.TextWidth(intera) <= larghezza) return intera;
    const QString u = unita.trimmed().isEmpty() ? QString() : QStringLiteral(" [") + unita.trimmed() + QStringLiteral("]");
    const QStringList parole = nome.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Whole words from the start, the rest left out: never a word cut.
    for (qsizetype n = parole.size() - 1; n >= 1; --n) {
        // "Engine coolant temperature" with unit C is tried as "Engine coolant… [C]", then as
        // "Engine… [C]".
        const QString t = QStringList(parole.mid(0, n)).join(QLatin1Char(' ')) + QChar(0x2026) + u;
        if (l.TextWidth(t) <= larghezza) return t;
    }
    // Last resort: the first word without the unit, even if it is wider than asked. A blank name
    // has no words and gives the full caption back.
    return parole.isEmpty() ? intera : parole.front() + (parole.size() > 1 ? QString(QChar(0x2026)) : QString());
}

void ComeModello(forms::Label& l, const forms::Label& modello) {
    l.SetAutoSize(modello.AutoSize());
    l.SetAlignment(modello.Alignment());
    l.SetBackStyle(modello.BackStyle());
    l.SetBorderStyle(modello.BorderStyle());
    // Set whatever the model says, so that an ampersand in a channel name is printed and not taken
    // as an access key.
    l.SetUseMnemonic(false);
}

void VisualDati::ConfigMenuVisualizzabili() {
    for (int i = 0; i < kCanaliRecord; ++i) {
        forms::Menu& m = *chvisual[size_t(i)];
        m.SetCaption(TabellaCanali[size_t(i)].Nome.trimmed());
        const bool si = TabellaCanali[size_t(i)].Visualizzabile && PosizioneCanale[size_t(i)] != -1;
        m.SetVisible(si);
        m.SetEnabled(si);
    }
}

// Reads which channels are shown and sets ticks, count and labels to match. A missing, non-numeric
// or out-of-range entry counts as not shown.
void VisualDati::InitFormatoVisualizzazione() {
    NumeroCanaliVisualizzati = 0;
    const QString file = IniImpostazioni();
    const bool tdx = FamigliaCentralina == QLatin1String("TDX");
    for (int i = 0; i < kCanaliRecord; ++i) {
        int16_t& v = CanaliVisualizzati[size_t(i)];
        v = -1;
        const QString t = LeggoIni(file, kVisualizzazione, chiaveCanale(i), QStringLiteral("-1"));
        if (basic::IsNumeric(t)) {
            const double n = ConvertoTestoInNumero(t);
            // The range is tested before CInt, which keeps the conversion within 16 bits.
            if (n >= -1 && n <= 52) v = basic::CInt(n);
        }
        // Channel 20 is kept for the TDX family and channel 47 for the others, whatever the
        // settings say.
        if ((i == 47 && tdx) || (i == 20 && !tdx)) v = -1;
        const bool mostrato = v != -1;
        chvisual[size_t(i)]->SetChecked(mostrato);
        if (mostrato) ++NumeroCanaliVisualizzati;
    }
    VisualizzoCanaliVisualizzati(true, -1);
}

// The pitch at which the given number of rows fills 92 percent of the frame. For a height of
// 10000, a value box of 400 and a caption of 250, 15 rows give (9200 - 150) / 14, about 646. Fewer
// than 2 rows are taken as 2, which avoids a division by zero.
double VisualDati::CalcoloAltezzaRiga(uint8_t righe) {
    if (righe < 2) righe = 2;
    return (BoxDati.Height() * 0.92 - (DatiMot[0].Height() - LabMot[0].Height())) / (righe - 1);
}

// Places the shown channels from the top in channel order. With aggiungo it first loads labels,
// for the channel chiAggiungo or for all shown ones when that is -1; without it, labels already
// loaded are just moved. Either way the values are blanked.
void VisualDati::VisualizzoCanaliVisualizzati(bool aggiungo, int16_t chiAggiungo) {
    double passo = CalcoloAltezzaRiga(15);
    const double h = BoxDati.Height();
    const double w = BoxDati.Width();
    const int32_t spazio = int32_t(w) - 2 * kMargineColonna;
    double y = std::max<double>(0.025 * h, BoxDati.InsideTop());
    // Closer where the rows shown would run past the frame's foot, never over each other.
    int righe = 0;
    for (int16_t c = 0; c < kCanaliRecord; ++c) righe += CanaliVisualizzati[size_t(c)] != -1;
    if (righe > 1) {
        const double riga = LabMot[0].Height() + DatiMot[0].Height();
        // With h 6000, InsideLeft 30, y 170 and riga 500, 11 rows allow 5300 / 10 = 530. For 15
        // rows it would be about 379, so riga wins and the pitch is 500.
        const double entra = (h - BoxDati.InsideLeft() - y - riga) / (righe - 1);
        passo = std::max(std::min(passo, entra), riga);
    }
    for (int16_t c = 0; c < kCanaliRecord; ++c) {
        if (CanaliVisualizzati[size_t(c)] == -1) continue;
        // Channel 0 is the model that exists from the start, so it is not loaded.
        if (aggiungo && c != 0 && (c == chiAggiungo || chiAggiungo == -1)) {
            forms::Label& l = LabMot.Load(c);
            forms::Label& d = DatiMot.Load(c);
            ComeModello(l, LabMot[0]);
            ComeModello(d, DatiMot[0]);
            l.SetToolTipText(BoxDati.ToolTipText());
            d.SetToolTipText(BoxDati.ToolTipText());
        }
        // A channel without labels is passed over before y moves on, so it leaves no gap.
        if (!LabMot.Exists(c) || !DatiMot.Exists(c)) continue;
        forms::Label& l = LabMot[c];
        forms::Label& d = DatiMot[c];
        const DescrittoreCanale& canale = TabellaCanali[size_t(c)];
        l.SetCaption(DidascaliaInLarghezza(l, canale.Nome, canale.Unita, spazio));
        l.SetTop(int32_t(std::lround(y)));
        l.SetLeft(int32_t(std::lround(w / 2 - l.Width() / 2.0)));
        d.SetTop(l.Top() + l.Height());
        d.SetLeft(int32_t(std::lround(w / 2 - d.Width() / 2.0)));
        d.SetCaption(QString());
        d.SetForeColor(0x00FFFF);
        d.SetBackColor(0x000000);
        l.SetEnabled(true);
        d.SetEnabled(true);
        l.SetVisible(true);
        d.SetVisible(true);
        y += passo;
    }
}

// Shows or hides a channel, keeping the flag, the tick, the count, the labels and the settings in
// step. After a removal the others are only moved up; after an addition the labels of the new
// channel alone are loaded.
void VisualDati::chvisual_Click(int16_t i) {
    if (i < 0 || i >= kCanaliRecord) return;
    forms::Menu& m = *chvisual[size_t(i)];
    const QString file = IniImpostazioni();
    if (m.Checked()) {
        if (NumeroCanaliVisualizzati <= 0) return;
        CanaliVisualizzati[size_t(i)] = -1;
        m.SetChecked(false);
        if (i != 0) {
            LabMot.Unload(i);
            DatiMot.Unload(i);
        } else {
            // The labels of channel 0 are the model for the rest, so they are hidden and disabled
            // instead of unloaded.
            for (forms::Label* l : {&LabMot[0], &DatiMot[0]}) {
                l->SetVisible(false);
                l->SetEnabled(false);
            }
        }
        --NumeroCanaliVisualizzati;
        ScrivoIni(file, kVisualizzazione, chiaveCanale(i), QStringLiteral("-1"));
        VisualizzoCanaliVisualizzati(false, -1);
    } else {
        // The limit of 15 matches the 15 rows for which the pitch is worked out.
        if (NumeroCanaliVisualizzati >= 15) return;
        CanaliVisualizzati[size_t(i)] = i;
        m.SetChecked(true);
        ++NumeroCanaliVisualizzati;
        ScrivoIni(file, kVisualizzazione, chiaveCanale(i), basic::Format(i, QStringLiteral("#0")));
        VisualizzoCanaliVisualizzati(true, i);
    }
}

// Proposes a changed choice of OBD values and sends it with MandoListaPID. Visualizzato and the
// menu tick are left alone here; only DaVisualizzare and its count are altered.
void VisualDati::chvisualOBD_Click(int16_t i) {
    if (i < 0 || i >= kSlotOBD) return;
    RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
    // The air temperature and the monitor status stay.
    if (s.Visualizzato != 0 && (i == 11 || i == 53)) return;
    // The proposal starts as a copy of what is shown, which wipes out any earlier proposal, so it
    // differs by at most the one value clicked.
    for (RecordValoreOBD& x : TabellaValoriOBD) x.DaVisualizzare = x.Visualizzato;
    NumeroValoriOBDDaVisualizzare = NumeroValoriOBDVisualizzati;
    // Past the maximum, or nothing to remove: the unchanged choice is asked all the same.
    if (s.Visualizzato == 0) {
        if (NumeroValoriOBDDaVisualizzare < MassimoValoriOBD) {
            s.DaVisualizzare = -1;
            ++NumeroValoriOBDDaVisualizzare;
        }
    } else if (NumeroValoriOBDDaVisualizzare > 0) {
        s.DaVisualizzare = 0;
        --NumeroValoriOBDDaVisualizzare;
    }
    AzzeroValoriOBD(-1);
    MandoListaPID(PIDRichiestiProposti, 0, codice::SceltaOBDDatiLive, false);
}

void VisualDati::PopupCanali(int16_t tasto) {
    if ((tasto & forms::vbRightButton) == 0) return;
    PopupMenu(CanaliVisualizzabili, float(BoxDati.Left() + BoxDati.Width()), float(BoxDati.Top()));
}

// The menu is disabled while no OBD value is available, and a right click then does nothing.
void VisualDati::PopupOBD(int16_t tasto) {
    if (!OBDVisualizzabili.Enabled() || (tasto & forms::vbRightButton) == 0) return;
    PopupMenu(OBDVisualizzabili, float(BoxOBD.Left() + BoxOBD.Width()), float(BoxOBD.Top()));
}

// Measures all channels that may be shown, not just those on screen, so the column keeps its width
// as channels are switched on and off.
int32_t VisualDati::LarghezzaColonnaDati() const {
    int32_t largo = std::max(DatiMot[0].Width(), 0);
    for (int c = 0; c < kCanaliRecord; ++c) {
        const DescrittoreCanale& d = TabellaCanali[size_t(c)];
        if (d.Visualizzabile && !d.Nome.trimmed().isEmpty())
            largo = std::max(largo, LabMot[0].TextWidth(DidascaliaValore(d.Nome, d.Unita)));
    }
    return largo + 2 * kMargineColonna;
}

int32_t VisualDati::LarghezzaColonnaOBD() const {
    // The hold button sits in this column too, so its width counts as well.
    int32_t largo = std::max(DatiOBD[0].Width(), BloccoDatiOBD.Width());
    for (const RecordValoreOBD& s : TabellaValoriOBD)
        if (!s.Nome.trimmed().isEmpty()) largo = std::max(largo, LabOBD[0].TextWidth(DidascaliaValore(s.Nome, s.Unita)));
    return largo + 2 * kMargineColonna;
}

// Works from the foot of the frame upwards, and each item is placed from the one below it, so the
// order matters. With h 8000 and both texts 300 high, ComTrovata is at 7640, ComImpostata at 7265
// and the line at 7115; a button 400 high then goes to 6635.
void VisualDati::DispongoEtichetteOBD() {
    const double w = BoxOBD.Width();
    const double h = BoxOBD.Height();
    // Inside the border, as high as their texts wrapped there need.
    for (forms::Label* l : {&ComTrovata, &ComImpostata}) {
        // The width goes first, because the height needed depends on where the text wraps.
        l->SetWidth(std::max<int32_t>(int32_t(w) - 2 * kMargineColonna, 0));
        l->SetHeight(l->HeightForWidth(l->Width()));
    }
    ComTrovata.SetTop(int32_t(std::lround(h - 1.2 * ComTrovata.Height())));
    ComTrovata.SetLeft(int32_t(std::lround(w / 2 - ComTrovata.Width() / 2.0)));
    ComImpostata.SetTop(int32_t(std::lround(ComTrovata.Top() - 1.25 * ComImpostata.Height())));
    ComImpostata.SetLeft(int32_t(std::lround(w / 2 - ComImpostata.Width() / 2.0)));
    const int32_t y = int32_t(std::lround(ComImpostata.Top() - ComImpostata.Height() / 2.0));
    Separatore.SetPoints(0, y, int32_t(w), y);
    BloccoDatiOBD.SetLeft(BoxOBD.Width() / 2 - BloccoDatiOBD.Width() / 2);
    BloccoDatiOBD.SetTop(int32_t(std::lround(Separatore.Y1() - 1.2 * BloccoDatiOBD.Height())));
}

void VisualDati::CambioEtichettaOBD(forms::Label& l) {
    // A text on more or fewer lines moves the foot of the column and its rows.
    if (l.Height() == l.HeightForWidth(l.Width())) return;
    DispongoEtichetteOBD();
    PosizionoValoriOBD();
}

void VisualDati::Ridimensiono_Timer() {
    // Switched off at once, so one start gives one pass.
    Ridimensiono.SetEnabled(false);
    const int32_t larghezza = ScaleWidth();
    const int32_t altezza = ScaleHeight();
    if (larghezza <= 0 || altezza <= 0) return;
    // Each column as wide as the widest caption it can show needs, at least
    // 13 % of the window, at most its share that leaves the chart its room.
    const int32_t massima = int32_t(std::lround(kQuotaMassimaColonna * larghezza));
    auto colonna = [&](int32_t serve) {
        // In a window 10000 wide the limits are 1300 and 2500: a need of 3000 gives 2500 and a
        // need of 900 gives 1300.
        return std::max<int32_t>(std::min(serve, massima), int32_t(std::lround(0.13 * larghezza)));
    };
    BoxDati.SetTop(MenuPrinc.Height());
    BoxDati.SetWidth(colonna(LarghezzaColonnaDati()));
    BoxDati.SetHeight(std::max<int32_t>(altezza - BoxDati.Top() - 150, 0));
    // Lined up with the foot of BoxDati, and in turn the limit for the height of BoxOBD, so these
    // sizes must be set in this order.
    Commutatore.SetTop(BoxDati.Top() + BoxDati.Height() - Commutatore.Height());
    BoxOBD.SetTop(BoxDati.Top());
    BoxOBD.SetWidth(colonna(LarghezzaColonnaOBD()));
    BoxOBD.SetLeft(larghezza - BoxOBD.Width() - 150);
    BoxOBD.SetHeight(std::max<int32_t>(Commutatore.Top() - BoxOBD.Top(), 0));
    // Needs the final size of BoxOBD, and sets the button position that PosizionoValoriOBD uses
    // further down.
    DispongoEtichetteOBD();
    Commutatore.SetLeft(BoxOBD.Left() + BoxOBD.Width() / 2 - Commutatore.Width() / 2);
    GraficoDati.SetLeft(BoxDati.Left() + BoxDati.Width());
    GraficoDati.SetTop(BoxDati.Top());
    GraficoDati.SetHeight(BoxDati.Height());
    // The chart gets what the two columns leave, and no less than 0 in a very narrow window.
    GraficoDati.SetWidth(std::max<int32_t>(BoxOBD.Left() - BoxDati.Left() - BoxDati.Width(), 0));
    GraficoDati.SetVisible(true);
    // The OBD pairs already shown follow the column.
    PosizionoValoriOBD();

    const int32_t barra = MenuPrinc.Height();
    int32_t x = 0;
    // x is the left edge of LabRegistro. In these two editions it starts after the Alpha button
    // and moves past txtAlpha while that is shown; in the others it starts after the Esci button.
    if (FlagEdizione.EdizioneNRK || FlagEdizione.EdizioneMarevo) {
        const forms::ToolbarButton& a = *MenuPrinc.Button(QStringLiteral("Alpha"));
        x = a.Left() + a.Width() + 100;
        txtAlpha.SetLeft(x);
        txtAlpha.SetTop((barra - txtAlpha.Height()) / 2);
        if (AlphaPremuto()) {
            txtAlpha.SetVisible(true);
            x += txtAlpha.Width() + 100;
        } else {
            txtAlpha.SetVisible(false);
        }
    } else {
        const forms::ToolbarButton& e = *MenuPrinc.Button(QStringLiteral("Esci"));
        x = e.Left() + e.Width() + 100;
    }
    LabRegistro.SetTop((barra - LabRegistro.Height()) / 2);
    LabRegistro.SetLeft(x);
    LabRegistro.SetWidth(MenuPrinc.Width() - x - 100);
    // Moves the labels already loaded into the resized frame without loading more, so it comes
    // after BoxDati has its new size.
    VisualizzoCanaliVisualizzati(false, -1);
}

}  // namespace cadrix
