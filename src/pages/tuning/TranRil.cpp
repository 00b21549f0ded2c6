/*
 * Builds the calibration page of five tabs, fills it from the shared calibration records and takes
 * the user out of it again. The constructor puts the controls in their containers, sets grids, bar
 * ranges and handlers; Form_Load then resets the page's state, loads the saved image, shows it and
 * queues the first read from the ECU. AggiornoPaginaTranRil copies records to controls and runs
 * again from FineLetture, so the records, not the controls, hold the values. Layout recomputes
 * places from the window size. Esci_Click hands a set of callbacks to the common exit, which
 * check, rewrite or restore the blocks through MandoTuttoTranRil.
 */
#include "pages/tuning/TranRil.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "pages/tuning/BlocchiTranRil.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloTranRil.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRilComune.h"
#include "replies/Passi.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "replies/Stato.h"

#include <algorithm>
#include <cmath>

namespace cadrix {

using namespace tranril;

namespace {

// The 30 channels of the live record 0xA3.
constexpr int16_t kCanali[] = {6, 1, 15, 16, 4, 5, 27, 35, 36, 37, 22, 21, 47, 23, 7,
                               8, 33, 34, 111, 40, 0, 17, 25, 29, 200, 201, 30, 10, 11, 203};

}  // namespace

// Finds the page by the section name that the constructor also passes to Form, so the two must
// stay the same.
TranRil* PaginaTranRil() { return forms::FindLoadedForm<TranRil>(kSezione); }

// Order matters here: elements of the page-wide arrays are placed in a tab or frame first, then
// moved, because the coordinates count from the container. Rows on a tab therefore start at y0,
// while rows inside a frame start near zero.
TranRil::TranRil() : Form(kSezione, forms::FormKind::MdiChild) {
    PreparoPagina(*this, 15285, 11000);

    // Page-wide arrays: each element into its tab or frame.
    auto scheda = [this](int16_t t) -> forms::Container& { return Cartelle.Scheda(t); };
    for (int16_t i : {4, 5}) MisComm.Place(i, *this);
    DatoA5.Place(0, BoxRM);
    DatoA5.Place(1, BOXMC);
    DatoA5.Place(8, scheda(kTabTransitori));
    for (int16_t i : {4, 5, 6, 7, 9, 10, 11, 12}) DatoA5.Place(i, scheda(kTabOL));
    // Element 15 alone goes into the internal variator's frame. The loop further down that lines
    // up the live values of this tab skips it for that reason, and its place is set apart.
    for (int16_t i = 13; i <= 21; ++i) DatoA5.Place(i, i == 15 ? static_cast<forms::Container&>(VarInterno) : scheda(kTabAnticipi));
    TempH2O.Place(1, scheda(kTabOL));
    for (int16_t i : {3, 4}) MisFreddo.Place(i, scheda(kTabFreddo));
    // Tab 0: the rpm drop's advanced values in their frame.
    for (int16_t i : {5, 6, 7}) {
        // These three rows now count from the frame's corner, which is why their later move uses
        // 120 and 300 without y0.
        DatoRComm.Place(i, AltroCO);
        LabComm.Place(i, AltroCO);
    }
    for (int16_t i : {6, 7}) MisComm.Place(i, AltroCO);
    LabComm.Place(9, AltroCO);
    DatoRC.Place(0, scheda(kTabRitorno));
    // The scale ends beside their bars: 0-11 on tab 2 (2-7, 10, 11 in its
    // advanced frame), 12-15 on tab 0 (14, 15 in its advanced frame).
    for (int16_t i = 0; i < 16; ++i) {
        forms::Container& dove = i >= 14 ? static_cast<forms::Container&>(AltroCO)
                                 : i >= 12 ? scheda(kTabRitorno)
                                 : (i <= 1 || i == 8 || i == 9) ? scheda(kTabTransitori)
                                                                : static_cast<forms::Container&>(TransAltro);
        LabPerc.Place(i, dove);
    }
    // Tab 2: the time constants, window, delay and end speed in the advanced frame.
    for (int16_t i : {1, 2, 3, 5, 6}) {
        DatoTR.Place(i, TransAltro);
        LabtrM.Place(i, TransAltro);
    }
    for (int16_t i : {3, 4, 5}) MistrM.Place(i, TransAltro);
    for (int16_t i : {0, 1}) TipoTrans.Place(i, TransAltro);
    // Tab 4: the external variator's fields and the live values.
    for (int16_t i : {0, 1, 2}) LabAnticipi.Place(i, VarEsterno);
    MisAnticipi.Place(0, VarEsterno);
    for (int16_t i : {3, 11, 12}) LabAnticipi.Place(i, VarInterno);

    // Below and above the tabs (design places; Form_Resize moves the row and the buttons).
    LabDatoTR[0].Move(240, 240, 3375, 495);
    DatoM[0].Move(3720, 240, 1335, 495);
    MisComm[4].Move(5280, 360, 360, 300);
    LabDatoTR[1].Move(6000, 240, 3255, 495);
    DatoM[1].Move(9360, 240, 1335, 495);
    MisComm[5].Move(10920, 360, 360, 300);
    for (int16_t i = 0; i < 2; ++i) StiloValoreVivo(DatoM[i], kGiallo);
    Cartelle.Move(120, 840, 15045, 6495);
    GraficoTON.Move(120, 7800, 4815, 2715);
    Grafico.Move(9000, 7800, 4815, 2715);
    SegnaLambda.Move(9960, 8640, 3495, 615);
    SegnaLambda.SetLocked(true);
    SegnaLambda.SetBorderStyle(0);
    Commutatore.Move(6900, 7800, 1500, 900);
    SalvaConf.Move(5400, 8760, 3255, 495);
    Ripristina.Move(5400, 9360, 3255, 495);
    Esci.Move(6120, 9960, 1695, 495);

    // The live strips of each tab: four groups of caption, value and unit.
    constexpr int32_t kStriscia = 5760, kStriscia2 = 6120;
    // Places of a strip group, with a step of 3660. Group 2 has its caption at 7560, its value at
    // 7560 + 1860 = 9420 and its unit at 9420 + 1160 = 10580; the unit, 560 wide, ends at 11140,
    // just before group 3 at 11220. Widening one part means changing these offsets together.
    auto cap = [](int g) { return 240 + 3660 * g; };
    auto val = [&](int g) { return cap(g) + 1860; };
    auto mis = [&](int g) { return val(g) + 1160; };
    auto valore = [](forms::Label& l, int32_t left, int32_t top, int32_t largo = 1100) {
        l.Move(left, top, largo, 285);
        StiloValoreVivo(l, kGiallo);
    };
    // Value and unit are pointers so that a group can go without one: a quantity with no unit
    // passes null, and the caller that passes a null value places that label itself.
    auto gruppo = [&](forms::Label& c, forms::Label* v, forms::Label* u, int g, int32_t top) {
        c.Move(cap(g), top, 1800, 285);
        if (v) valore(*v, val(g), top);
        if (u) u->Move(mis(g), top, 560, 285);
    };
    // The tab's own coordinates include the row of tab heads, so the content starts 60 below its
    // height. A taller head row moves the content down with it, but not the live strips, which
    // stand at fixed heights.
    const int32_t riga = Cartelle.TabHeight();
    const int32_t y0 = riga + 60;

    // Tab 0: the two changeovers side by side, the rpm drop below, its
    // advanced values in their own frame; the live values and the injectors
    // in the strip.
    BoxRM.Move(240, y0, 7200, 2160);
    BOXMC.Move(7560, y0, 7200, 2160);
    // One row of caption, right-aligned box and unit. With x = 360 the caption ends at 4660, the
    // box runs from 4800 to 5895 and the unit starts at 5960. A null unit leaves the row without
    // one.
    auto voce = [](forms::Label& l, forms::TextBox& b, forms::Label* u, int32_t x, int32_t top) {
        l.Move(x, top, 4300, 285);
        b.Move(x + 4440, top, 1095, 285);
        b.SetAlignment(1);
        if (u) u->Move(x + 5600, top, 700, 285);
    };
    for (int16_t i = 0; i < 3; ++i) voce(LabComm[i], DatoRComm[i], &MisComm[i], 360, y0 + 300 + 420 * i);
    voce(LabComm[3], DatoRComm[3], &MisComm[3], 7680, y0 + 300);
    voce(LabComm[4], DatoRComm[4], nullptr, 7680, y0 + 720);
    LabComm[11].Move(360, y0 + 1560, 2000, 285);
    LabComm[12].Move(7680, y0 + 1560, 2000, 285);
    // These two sit inside the frames while their captions sit on the tab, so 1560 here and y0 +
    // 1560 above are the same row, the frames' top being y0. Across, 240 + 2160 = 2400 starts just
    // after the first caption's end at 2360.
    for (int16_t i : {0, 1}) DatoA5[i].Move(2160, 1560, 4800, 285);
    const int32_t ys = y0 + 2280;
    BoxSmag.Move(240, ys, 14520, 3000);
    // A bar between its two end labels, with 60 free on both sides. For x = 2340 and a length of
    // 6000 the bar runs from 3060 to 9060 and the right label from 9120 to 9780, so the percent
    // box that follows starts at 9840. A longer bar would run into that box.
    auto scala = [](forms::Label& sx, forms::ScrollBar& bar, forms::Label& dx, int32_t x, int32_t top, int32_t largo) {
        sx.Move(x, top, 660, 285);
        sx.SetAlignment(1);
        bar.Move(x + 720, top, largo, 255);
        dx.Move(x + 780 + largo, top, 660, 285);
    };
    LabComm[8].Move(360, ys + 360, 1900, 285);
    scala(LabPerc[12], X_Film_Tipin_CO, LabPerc[13], 2340, ys + 360, 6000);
    DatoRC[0].Move(9840, ys + 360, 915, 285);
    AvanzateCO.Move(12840, ys + 300, 1695, 400);
    AltroCO.Move(360, ys + 780, 14280, 2100);
    for (int16_t i = 5; i < 8; ++i) voce(LabComm[i], DatoRComm[i], i == 5 ? nullptr : &MisComm[i], 120, 300 + 420 * (i - 5));
    LabComm[9].Move(120, 1560, 1900, 285);
    scala(LabPerc[14], Tau_Film_Tipin_CO, LabPerc[15], 2220, 1560, 6000);
    DatoRC[1].Move(9720, 1560, 915, 285);
    AnnullaAltroCo.Move(12480, 1500, 1695, 400);
    for (int16_t i = 0; i < 2; ++i) DatoRC[i].SetAlignment(1);
    gruppo(LabComm[14], &DatoA5[2], &MisComm[8], 0, kStriscia);
    gruppo(LabComm[13], &DatoA5[3], nullptr, 1, kStriscia);
    LabComm[10].Move(cap(2), kStriscia, 1800, 285);
    // Eight lamps 440 apart, with the number straight after the lamp: lamp 1 starts at 9420 and
    // its number at 9675. The lamp is 15 lower than the text and 30 shorter, which centres it on
    // the row.
    for (int16_t i = 0; i < 8; ++i) {
        Cilindro[i].Move(val(2) + 440 * i, kStriscia + 15, 255, 255);
        Cilindro[i].SetShape(3);
        Cilindro[i].SetFillStyle(0);
        LabCil[i].Move(val(2) + 440 * i + 255, kStriscia, 180, 285);
        LabCil[i].SetCaption(QString::number(i + 1));
        LabCil[i].SetAlignment(2);
    }

    // The scale ends of the bars.
    const char* estremi[] = {"-90%", "90%", "1", "25", "0%", "75%", "0", "5",
                             "90%",  "-90%", "1", "25", "-90%", "90%", "1", "25"};
    // The texts are fixed and must agree with the bar ranges set further down. Even entries are
    // left ends and odd ones right ends, except 8 and 9: the row of X_Film_MAP_Ril passes 9 as its
    // left label and 8 as its right, so their texts are stored the other way round.
    for (int16_t i = 0; i < 16; ++i) LabPerc[i].SetCaption(QLatin1String(estremi[i]));
    for (int16_t i = 0; i < 4; ++i) LabPercF[i].SetCaption(QLatin1String(i % 2 ? "90%" : "-90%"));

    // Tab 1: the fields in their frame, the two film bars with their scale
    // ends; the live values in the strip.
    Parametri.Move(240, y0, 14520, 3000);
    for (int16_t i = 0; i < 5; ++i) LabFreddo[i].Move(120, 300 + 480 * i, 4300, 285);
    for (int16_t i = 0; i < 3; ++i) {
        DatoFreddo[i].Move(4560, 300 + 480 * i, 1095, 285);
        DatoFreddo[i].SetAlignment(1);
        MisFreddo[i].Move(5720, 300 + 480 * i, 700, 285);
    }
    // The bars take rows 3 and 4 of the same 480 step as the captions, at 1740 and 2220. The loop
    // below puts the percent boxes on those rows with 3 + i, so the row step has to change in all
    // of these places.
    scala(LabPercF[0], X_Film_TipIN, LabPercF[1], 4560, 300 + 480 * 3, 6000);
    scala(LabPercF[2], X_Film_TipOUT, LabPercF[3], 4560, 300 + 480 * 4, 6000);
    for (int16_t i = 0; i < 2; ++i) {
        DatoF[i].Move(12060, 300 + 480 * (3 + i), 915, 285);
        DatoF[i].SetAlignment(1);
        MisF[i].Move(13035, 300 + 480 * (3 + i), 560, 285);
    }
    LabDatiFreddo[0].Move(cap(0), kStriscia, 1800, 285);
    DatoSmagr.Move(val(0), kStriscia, 1100, 285);
    DatoSmagr.SetBorderStyle(1);
    DatoSmagr.SetAlignment(1);
    MisFreddo[3].Move(mis(0), kStriscia, 560, 285);
    LabDatiFreddo[1].Move(cap(1), kStriscia, 1800, 285);
    valore(TempH2O[0], val(1), kStriscia);
    MisFreddo[4].Move(mis(1), kStriscia, 560, 285);

    // Tab 2: the two film factors on the tab, the rest in the advanced frame.
    auto filaTR = [&](int16_t i, forms::Label* sx, forms::ScrollBar* bar, forms::Label* dx, forms::Label* u,
                      int32_t x, int32_t top) {
        // The index i picks the caption and the box, not the row on screen; the caller gives the
        // row with top. With a null bar the end labels are not touched, so they may be null as
        // well, as for row 6, whose value is typed.
        LabtrM[i].Move(x, top, 2940, 285);
        if (bar) scala(*sx, *bar, *dx, x + 3000, top, 6000);
        DatoTR[i].Move(x + 10440, top, 915, 285);
        DatoTR[i].SetAlignment(1);
        if (u) u->Move(x + 11415, top, 700, 285);
    };
    // Rows 0 and 4 lie on the tab and use y0; the other five lie in the advanced frame and count
    // from its corner. The unit index is not the row index either: row 0 takes unit 1 and row 4
    // takes unit 2.
    filaTR(0, &LabPerc[0], &X_Film_MAP_Tra, &LabPerc[1], &MistrM[1], 360, y0 + 300);
    filaTR(4, &LabPerc[9], &X_Film_MAP_Ril, &LabPerc[8], &MistrM[2], 360, y0 + 780);
    AvanzateTra.Move(12960, y0 + 1260, 1695, 400);
    TransAltro.Move(240, y0 + 1740, 14520, 2880);
    filaTR(1, &LabPerc[2], &Tau_Film_MAP_Tra, &LabPerc[3], nullptr, 120, 300);
    filaTR(5, &LabPerc[10], &Tau_Film_MAP_Ril, &LabPerc[11], nullptr, 120, 780);
    filaTR(2, &LabPerc[4], &PercWinDP, &LabPerc[5], &MistrM[3], 120, 1260);
    filaTR(3, &LabPerc[6], &DelayGasInj, &LabPerc[7], &MistrM[4], 120, 1740);
    filaTR(6, nullptr, nullptr, nullptr, &MistrM[5], 120, 2220);
    AnnullaAltro.Move(12600, 2160, 1695, 400);
    for (int16_t i = 0; i < 2; ++i) TipoTrans[i].Move(3120 + 3000 * i, 2220, 2800, 300);
    for (int16_t i : {6, 7}) MistrM[i].SetVisible(false);
    gruppo(LabtrM[7], &DatoA5[8], &MistrM[0], 0, kStriscia);

    // Tab 3.
    AbilStrOL.Move(240, 480, 255, 195);
    LabOL[0].Move(600, 480, 3495, 255);
    // The two buttons share one place, so they must not be visible together. Layout hides both in
    // NRK, where the grid stays open.
    HideParametri.Move(4200, 480, 1455, 495);
    VisParametri.Move(4200, 480, 1455, 495);
    AbilTAria.Move(6480, 480, 255, 195);
    LabOL[6].Move(6840, 480, 3495, 255);
    SegnalaTAria.Move(10560, 480, 4335, 615);
    SegnalaTAria.SetWordWrap(true);
    txtMapMinOl.Move(5760, 800, 615, 285);
    chkMapMinOL.Move(6480, 840, 255, 195);
    lblMapMinOL.Move(6840, 840, 3495, 255);
    LabOL[1].Move(120, 960, 1815, 195);
    // The editor box below also sets the grid's column width in the refresh: 16 columns of 915
    // make 14640, which fits in the 14775 given here. A wider editor needs a wider grid.
    ParamOL.Move(120, 1200, 14775, 645);
    ParametroOL.Move(2160, 1680, 915, 285);
    ParametroOL.SetVisible(false);
    FrecciaOL.Move(1080, 1860, 480, 255);
    FrecciaOL.SetCaption(QStringLiteral("\u25B2"));
    FrecciaOL.SetAlignment(2);
    FrecciaOL.SetBackStyle(0);
    // The two values under the grid's arrow side by side, above the chart.
    LabOL[4].Move(3000, 2160, 2055, 285);
    valore(DatoA5[6], 5160, 2160, 1215);
    MisOL[1].Move(6480, 2160, 360, 285);
    LabOL[2].Move(7560, 2160, 2355, 285);
    DatoOL[0].Move(9960, 2160, 1215, 285);
    DatoOL[0].SetAlignment(1);
    MisOL[0].Move(11280, 2160, 360, 285);
    const char* perc[] = {"+1", "+5", "-1", "-5"};
    // The row of a button by its index: +5 comes first at 2520, then +1 at 3165, -1 at 3810 and -5
    // at 4455. The index still means the entry of the text table above, so handlers must not take
    // it for the position on screen.
    const int32_t percTop[] = {1, 0, 2, 3};
    for (int16_t i = 0; i < 4; ++i) {
        AddPerc[i].Move(120, 2520 + 645 * percTop[i], 615, 600);
        AddPerc[i].SetCaption(QLatin1String(perc[i]));
    }
    CancellaGraf.Move(120, 2520 + 645 * 4, 615, 600);
    CancellaGraf.SetCaption(QStringLiteral("X"));
    GraficoLambda.Move(840, 2520, 14055, 3180);
    // The notice shares the chart's top left corner because it takes the chart's place; the
    // refresh shows one and hides the other.
    Segnalazione1.Move(840, 2520, 14055, 495);
    PicLabel.Move(2040, 3240, 495, 375);
    PicLabel.SetVisible(false);
    // The strips: Flow delta, RPM, water, air; DeltaP, DCInjG, MAP, baro.
    gruppo(LabOL[5], &DatoA5[7], &MisOL[2], 0, kStriscia);
    gruppo(LabOL[9], &DatoA5[9], nullptr, 1, kStriscia);
    gruppo(LabOL[8], nullptr, &MisOL[3], 2, kStriscia);
    valore(TempH2O[1], val(2), kStriscia);
    gruppo(LabOL[7], &DatoA5[4], &MisOL[4], 3, kStriscia);
    gruppo(LabOL[11], &DatoA5[11], &MisOL[7], 0, kStriscia2);
    gruppo(LabOL[12], &DatoA5[12], &MisOL[8], 1, kStriscia2);
    gruppo(LabOL[10], &DatoA5[10], &MisOL[6], 2, kStriscia2);
    gruppo(LabOL[3], &DatoA5[5], &MisOL[5], 3, kStriscia2);

    // Tab 4: the external variator, its live values below it, the internal
    // variator on the right.
    VarEsterno.Move(240, y0, 6000, 1620);
    for (int16_t i = 0; i < 2; ++i) {
        LabAnticipi[i].Move(120, 300 + 420 * i, 2700, 285);
        DatoAnticipi[i].Move(2880, 300 + 420 * i, 1095, 285);
        DatoAnticipi[i].SetAlignment(1);
    }
    MisAnticipi[0].Move(4040, 300, 700, 285);
    LabAnticipi[2].Move(120, 1140, 2700, 285);
    CmdVariatore.Move(2880, 1155, 255, 255);
    CmdVariatore.SetShape(3);
    CmdVariatore.SetFillStyle(0);
    const int16_t dati4[] = {13, 14, 16, 17, 18, 19, 20, 21};
    const int16_t lab4[] = {4, 5, 6, 7, 8, 9, 10, 13};
    // Row k joins entry k of both tables with unit k. Row 2, for instance, stands at y0 + 2490
    // with caption 6, value 16 and unit 2. Row 0 has no unit, since unit 0 belongs to the external
    // variator's frame.
    for (int k = 0; k < 8; ++k) {
        const int32_t top = y0 + 1800 + 345 * k;
        LabAnticipi[lab4[k]].Move(360, top, 2700, 285);
        valore(DatoA5[dati4[k]], 3120, top);
        if (k > 0) MisAnticipi[int16_t(k)].Move(4280, top, 700, 285);
    }
    VarInterno.Move(6360, y0, 8520, 5280);
    AttivaVar.Move(240, 300, 255, 255);
    LabAnticipi[11].Move(540, 300, 2400, 285);
    TipoMappa.Move(3600, 300, 255, 255);
    LabAnticipi[12].Move(3900, 300, 2400, 285);
    // Sixteen columns of 465, the width of the editor boxes ModifGiri and ModifAnt, make 7440, and
    // 90 is left over. The MAP column follows ModifMAP's 780 in the same way. The refresh and
    // Form_Load take the column widths from those boxes, so box and grid sizes go together.
    VettoreGiri.Move(960, 720, 7440 + 90, 360);
    VettoreMAP.Move(60, 1200, 780 + 90, 2700);
    TabAnticipi.Move(960, 1200, 7440 + 90, 2700);
    ModifGiri.Move(960, 720, 465, 285);
    ModifMAP.Move(120, 1200, 780, 285);
    ModifAnt.Move(960, 1200, 465, 285);
    for (forms::TextBox* b : {&ModifGiri, &ModifMAP, &ModifAnt}) b->SetVisible(false);
    LineaA.SetPoints(960, 1120, 8400, 1120);
    LabA[0].Move(960, 3960, 3000, 255);
    LabA[1].Move(60, 3960, 870, 255);
    LabAnticipi[3].Move(960, 4440, 2700, 285);
    valore(DatoA5[15], 3720, 4440);
    // The air temperature's back colour tells its state: black texts on it.
    for (int16_t i : {4, 20}) {
        DatoA5[i].SetBackColor(kBianco);
        DatoA5[i].SetForeColor(kNero);
    }

    // Grids.
    ParamOL.SetRows(2);
    // The sizes match the arrays the refresh walks: 16 curve points here, 16 by 8 advances below.
    // The refresh takes its row count from TabAnticipi itself, so more rows there would index
    // MappaAnticipi past its end.
    ParamOL.SetCols(16);
    ParamOL.SetFixedRows(1);
    ParamOL.SetFixedCols(0);
    VettoreGiri.SetRows(1);
    VettoreGiri.SetCols(16);
    VettoreGiri.SetFixedRows(0);
    VettoreGiri.SetFixedCols(0);
    VettoreMAP.SetRows(8);
    VettoreMAP.SetCols(1);
    VettoreMAP.SetFixedRows(0);
    VettoreMAP.SetFixedCols(0);
    TabAnticipi.SetRows(8);
    TabAnticipi.SetCols(16);
    TabAnticipi.SetFixedRows(0);
    TabAnticipi.SetFixedCols(0);
    for (forms::Grid* g : {&ParamOL, &VettoreGiri, &VettoreMAP, &TabAnticipi}) {
        g->SetBackColorSel(0x808000);
        g->SetForeColorSel(kBianco);
    }

    // Scroll bar ranges (raw values).
    // The film bars run from the ECU value at -90 % (left) to the one at 90 %.
    for (forms::ScrollBar* b : {&X_Film_Tipin_CO, &X_Film_TipIN, &X_Film_MAP_Tra}) {
        // Minimum above maximum is intended: for these three, raw 900 stands at the left end. The
        // next two bars have the opposite raw sign, so their ends are swapped, and all five still
        // read -90% on the left and 90% on the right.
        b->SetMin(900);
        b->SetMax(-900);
    }
    for (forms::ScrollBar* b : {&X_Film_TipOUT, &X_Film_MAP_Ril}) {
        b->SetMin(-900);
        b->SetMax(900);
    }
    for (forms::ScrollBar* b : {&Tau_Film_Tipin_CO, &Tau_Film_MAP_Tra, &Tau_Film_MAP_Ril}) {
        // These bars hold half the raw value: the refresh limits raw to 2..50 and divides by two,
        // which gives 1..25, as the end labels say.
        b->SetMin(1);
        b->SetMax(25);
    }
    // Raw 0..12 stands for 0..75%, or 6.25% a step, so raw 4 shows as 25. The delay bar below runs
    // to 625 because the box shows raw / 125: its end is 5, a small step is 0.04 and a large one
    // 0.2.
    PercWinDP.SetMin(0);
    PercWinDP.SetMax(12);
    DelayGasInj.SetMin(0);
    DelayGasInj.SetMax(625);
    DelayGasInj.SetSmallChange(5);
    DelayGasInj.SetLargeChange(25);

    ImpostoGrafici();
    CollegoCampi();

    Commutatore.Click = [this] { Commutatore_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    // The tab is read at the click, so save and restore act on the tab then in front, not on the
    // one shown when the page was built.
    SalvaConf.Click = [this] { SalvaCondizione(Cartelle.Tab()); };
    Ripristina.Click = [this] { RipristinaCondizione(Cartelle.Tab()); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
}

TranRil::~TranRil() = default;

// ---- Charts -------------------------------------------------------------------------

void TranRil::ImpostoGrafici() {
    // Injection times over time: petrol and gas, 0..25 ms.
    GraficoTON.SetNumberOfProfiles(2);
    for (int p = 1; p <= 2; ++p) ProfiloSuScala(GraficoTON, p, 0, 25).Format = basic::kFormatoIntero;
    // Both injection times have their own scale with the same 0..25 range, so the heights of the
    // two curves can be compared directly.
    GraficoTON.Plot(1).Scales = 2;
    GraficoTON.SetTimeRange(0, 20);
    // Lambda 1 over time.
    ProfiloSuScala(Grafico, 1, 0, 1000);
    Grafico.Plot(1).Scales = 1;
    Grafico.SetTimeRange(0, 20);
    ImpostoGraficoLambda();
}

// ---- Load, layout and keys ------------------------------------------------------------

void TranRil::Form_Load() {
    // Form_Load works in a fixed order: texts and units, the channel list, the reset of the page
    // state, the charts, the preparation of the reads, then the saved image into the records and
    // onto the page. The first read is queued last, when what its reply may touch is ready.
    SetBackColor(ColoreSfondo);
    Cartelle.SetBackColor(ColoreSfondo);
    Cartelle.SetForeColor(kNero);
    Grafico.SetBackColor(kGrigio);
    GraficoTON.SetBackColor(kGrigio);
    Segnalazione1.SetForeColor(kNero);
    SegnalaTAria.SetForeColor(kNero);
    LineaA.SetBorderColor(kBluScuro);
    for (int16_t i = 0; i < 2; ++i) {
        LabA[i].SetCaption(testo(QStringLiteral("LABA.%1").arg(i)));
        LabA[i].SetForeColor(kBluScuro);
    }

    PaginaAttiva = IdPagina::TranRil;
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), 0);
    Principale().Finestra.SetCaption(testo(QStringLiteral("CAPTION")));

    chkMapMinOL.SetValue(forms::vbUnchecked);
    lblMapMinOL.SetCaption(testo(QStringLiteral("LABMAPVISOL.0")));
    txtMapMinOl.SetText(QStringLiteral("0"));
    for (forms::Control* c : {static_cast<forms::Control*>(&chkMapMinOL), static_cast<forms::Control*>(&lblMapMinOL),
                              static_cast<forms::Control*>(&txtMapMinOl), static_cast<forms::Control*>(&TransAltro)})
        c->SetVisible(nrk());
    TransAltro.SetEnabled(nrk());

    const QString unita = QStringLiteral("UNITA_MISURA");
    auto u = [&unita](int n) { return LeggoTestoLingua(unita, QStringLiteral("UNITA_%1").arg(n)); };
    MisOL.Each([&](forms::Label& l, int16_t i) {
        // Units follow the strips of the tab: elements 3 and 4 stand beside the water and air
        // temperatures, 5 to 7 beside the pressures, and the rest take percent. A label moved to
        // another value needs its index changed here.
        l.SetCaption(u(i == 3 || i == 4 ? 5 : (i >= 5 && i <= 7) ? 4 : 1));
        l.SetForeColor(kBluScuro);
    });
    // Percent beside the live flow delta, the film factors and the window;
    // the delay in ms, the end of the strategy in rpm.
    MistrM.Each([&](forms::Label& l, int16_t i) {
        l.SetCaption(i == 4 ? testo(QStringLiteral("MISCOMM.4")) : i == 5 ? testo(QStringLiteral("MISCOMM.0")) : u(1));
        l.SetForeColor(kBluScuro);
    });
    MisF.Each([&](forms::Label& l, int16_t) {
        l.SetCaption(u(1));
        l.SetForeColor(kBluScuro);
    });
    for (auto* a : {&LabPerc, &LabCil, &LabPercF}) a->Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });

    const QString tasti = QLatin1String(kSezioneTasti);
    Esci.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ESCI")));
    SalvaConf.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("MEMORIZZA")));
    Ripristina.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("RIPRISTINA")));
    for (forms::CommandButton* b : {&AvanzateTra, &AvanzateCO, &VisParametri})
        b->SetCaption(LeggoTestoLingua(tasti, QStringLiteral("AVANZATE")));
    AnnullaAltro.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("CHIUDI")));
    AnnullaAltroCo.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("CHIUDI")));
    HideParametri.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("NASCONDI")));
    CancellaGraf.SetToolTipText(testo(QStringLiteral("CANCELLAGRAF.TOOLTIPTEXT")));

    // In NRK the advanced frame is open from the start, so the button that would open it is
    // hidden; elsewhere it is the reverse.
    AltroCO.SetVisible(nrk());
    AvanzateCO.SetVisible(!nrk());

    for (int16_t i = 0; i < Cartelle.Tabs(); ++i) Cartelle.SetTabCaption(i, testo(QStringLiteral("CARTELLE.%1").arg(i)));
    auto didascalie = [](forms::ControlArray<forms::Label>& a, const QString& chiave, const TestiSezione& t) {
        // The key is built from the element's own index, so element 3 of LABOL reads LABOL.3. Gaps
        // in an array do no harm, but giving an element another index also gives it another text.
        a.Each([&](forms::Label& l, int16_t i) {
            l.SetCaption(t(chiave + QLatin1Char('.') + QString::number(i)));
            l.SetForeColor(kBluScuro);
        });
    };
    didascalie(LabDatoTR, QStringLiteral("LABDATOTR"), testo);
    didascalie(LabtrM, QStringLiteral("LABTRM"), testo);
    TipoTrans.Each([](forms::OptionButton& o, int16_t i) {
        o.SetCaption(testo(QStringLiteral("TIPOTRANS.%1").arg(i)));
        o.SetEnabled(false);
        o.SetVisible(false);
    });
    didascalie(LabComm, QStringLiteral("LABCOMM"), testo);
    didascalie(MisComm, QStringLiteral("MISCOMM"), testo);
    didascalie(LabFreddo, QStringLiteral("LABFREDDO"), testo);
    didascalie(LabDatiFreddo, QStringLiteral("LABDATIFREDDO"), testo);
    didascalie(MisFreddo, QStringLiteral("MISFREDDO"), testo);
    didascalie(LabOL, QStringLiteral("LABOL"), testo);
    Grafico.Scale(1).Title = testo(QStringLiteral("LABGRAFICO"));
    BoxRM.SetCaption(testo(QStringLiteral("BOXRM.CAPTION")));
    BOXMC.SetCaption(testo(QStringLiteral("BOXMC.CAPTION")));
    BoxSmag.SetCaption(testo(QStringLiteral("BOXSMAG.CAPTION")));
    for (forms::Frame* f : {&BoxRM, &BOXMC, &BoxSmag}) f->SetForeColor(kNero);
    VarEsterno.SetCaption(testo(QStringLiteral("VARESTERNO.CAPTION")));

    Cartelle.SetTabEnabled(kTabAnticipi, AnticipiDisponibili());
    VarInterno.SetCaption(testo(QStringLiteral("VARINTERNO.CAPTION")));
    MostroAttivo(VarInterno, VariatoreInterno());
    didascalie(LabAnticipi, QStringLiteral("LABANTICIPI"), testo);
    didascalie(MisAnticipi, QStringLiteral("MISANTICIPI"), testo);

    for (int32_t c = 0; c < 16; ++c) {
        TabAnticipi.SetColWidth(c, ModifAnt.Width());
        TabAnticipi.SetColAlignment(c, forms::flexAlignRightCenter);
        TabAnticipi.SetFixedAlignment(c, forms::flexAlignCenterCenter);
    }
    // In NRK the advances have one range for the whole map. It is written into the cells
    // themselves, because the refresh reads the limits back from cell 0,0 for the grid's tooltip.
    if (nrk()) {
        ModifAnt.SetMaxLength(4);
        for (auto& riga : MappaAnticipi)
            for (auto& cella : riga) {
                cella.Minimo = 0;
                cella.Massimo = 255;
            }
    }
    // These units replace the texts that didascalie has just set for the same labels, so the three
    // lines must stay after that call.
    for (int16_t i : {2, 4}) MisAnticipi[i].SetCaption(u(1));
    for (int16_t i : {3, 7}) MisAnticipi[i].SetCaption(u(4));
    for (int16_t i : {5, 6}) MisAnticipi[i].SetCaption(u(5));
    Parametri.SetCaption(testo(QStringLiteral("PARAMETRI.CAPTION")));
    Parametri.SetForeColor(kNero);

    Servizio(Servizi().AdattoImmagineComm, Commutatore);
    Servizio(Servizi().ImpostoImmagineComm, Commutatore, int16_t(0));

    // The whole list is rewritten: entries past the 30 channels of this page become -1, so that no
    // channel of the page shown before stays in it. This comes before the positions are computed
    // and before PosizioneDi is asked below.
    for (size_t k = 0; k < ListaCanali.size(); ++k)
        ListaCanali[k].Canale = k < std::size(kCanali) ? kCanali[k] : int16_t(-1);
    ImpostoPosizioniCanali();

    TempoCampione = -1;
    RecordValoriCanali& prima = TabellaValoriCanali[1];
    // Starts these channels at -1, and the next pair at two -1 fields of four characters. A
    // channel without a position in the list is passed over instead of being written to a wrong
    // cell.
    for (int c : {22, 21})
        if (auto p = PosizioneDi(c)) prima.Cella[size_t(*p)] = TestoCella(QStringLiteral("-1"));
    for (int c : {10, 11})
        if (auto p = PosizioneDi(c)) prima.Cella[size_t(*p)] = QStringLiteral("  -1  -1");
    // Back to the defaults: no cell in editing, no selection, air temperature not available, both
    // exit flags off. It must precede the refresh below, which reads the air temperature state, or
    // a former visit's state would show through.
    TranRil_ = {};

    // Charts: titles and colours of the channels they draw.
    const DescrittoreCanale& campioni = TabellaCanali[49];
    const QString titoloTempo = campioni.Nome.trimmed() + QStringLiteral(" [") + campioni.Unita.trimmed() + QLatin1Char(']');
    // Gives a curve the colour and name of its channel. The scale's title is set only if still
    // empty, so the text already given to Grafico stays while GraficoTON takes the channel names.
    // A line style below 1 is drawn as 1.
    auto traccia = [](forms::Chart& g, int p, const DescrittoreCanale& c) {
        forms::ChartProfile& pr = g.Profile(p);
        pr.Colour = c.Colore;
        pr.LineStyle = std::max<int16_t>(1, c.StileA);
        forms::ChartScale& s = g.Scale(pr.Scale);
        if (s.Title.isEmpty()) s.Title = c.Nome.trimmed();
        s.TitleColour = c.Colore;
        s.TickColour = kNero;
    };
    Grafico.TimeScale().Title = titoloTempo;
    traccia(Grafico, 1, TabellaCanali[4]);
    Grafico.Scale(1).Format = FormatoCanale(4);
    GraficoTON.TimeScale().Title = titoloTempo;
    traccia(GraficoTON, 1, TabellaCanali[7]);
    traccia(GraficoTON, 2, TabellaCanali[8]);
    GraficoLambda.TimeScale().Title = testo(QStringLiteral("GRAFICOLAMBDA.X"));
    GraficoLambda.Scale(2).Title = testo(QStringLiteral("GRAFICOLAMBDA.P2"));
    {
        // Lambda points in the look of channel 4, bold scale texts when its first style says so.
        const DescrittoreCanale& lambda = TabellaCanali[4];
        forms::ChartProfile& l = GraficoLambda.Profile(1);
        l.Colour = l.MarkerBorder = l.MarkerFill = lambda.Colore;
        l.MarkerStyle = std::max<int16_t>(1, lambda.StileA);
        forms::ChartScale& s1 = GraficoLambda.Scale(1);
        s1.Title = lambda.Nome.trimmed();
        s1.TitleColour = lambda.Colore;
        s1.TickColour = kNero;
        s1.TitleBold = s1.TickBold = lambda.StileA == 1;
        s1.Format = FormatoCanale(4);
    }
    for (forms::Chart* g : {&Grafico, &GraficoTON, &GraficoLambda}) g->Redraw();
    RichiestaCommutazione = -1;

    // The count decides at the end of this method whether something is queued. The two lines below
    // empty the write sequence, so that steps left by another page are not taken for this one's.
    const int letture = taratura::PreparoLettureTranRil();
    SequenzaScrittura.Codici[0] = -1;
    SequenzaScrittura.Indice = -1;

    Cartelle.SetTab(kTabOL);
    AbilTAria.SetEnabled(false);
    LabOL[6].SetEnabled(false);

    ImpostoInterrogazione({QByteArray::fromHex("21A3"), QByteArray::fromHex("21DC")}, 250, 2000);

    // The saved image fills the records first, so the page shows values before the ECU has
    // answered. FineLetture refreshes it again later.
    CaricoParametriTranRil(PercorsoImmagineMappa());
    AggiornoPaginaTranRil();
    Ripristina.SetEnabled(false);
    Layout();
    // Only the first message of the sequence is queued here. With no reads prepared, entry 0 is
    // not used at all.
    if (letture > 0) AccodoRichiesta(SequenzaLettura.Messaggi[0], SequenzaLettura.Codici[0], 2000, 100);
}

void TranRil::Form_Resize() { Layout(); }

void TranRil::Layout() {
    // A window with no area leaves the layout as it was, since the places computed from it would
    // be meaningless.
    int32_t w = ScaleWidth();
    int32_t h = ScaleHeight();
    if (w <= 0 || h <= 0) return;
    // The tabs, the charts below them and the buttons need this much: on a
    // smaller window the page keeps it and the page area scrolls.
    constexpr int32_t kLarghezzaMinima = 15285, kAltezzaMinima = 10300;
    if (w < kLarghezzaMinima || h < kAltezzaMinima) {
        // The side that is too small is raised to its minimum and the other kept: 12000 by 11000
        // becomes 15285 by 11000. The size is read again because the places below are computed
        // from it.
        SetClientSize(std::max(w, kLarghezzaMinima), std::max(h, kAltezzaMinima));
        w = ScaleWidth();
        h = ScaleHeight();
    }
    ++Ridimensionamenti;
    StendoSfondo(*this, SfondoFinestre);
    // The button leaves a fifth of its height free below it. At the minimum height of 10300 its
    // top is 10300 - 594 = 9706 and its bottom 10201, the line on which the charts also stand.
    // Their top is then 7486, just below the tabs' end at 7335.
    Esci.Move(w / 2 - Esci.Width() / 2, int32_t(h - 1.2 * Esci.Height()));
    MostroAttivo(Esci, true);
    // The curve's grid: shown in NRK, else behind its button.
    if (nrk()) {
        MostroAttivo(VisParametri, false);
        MostroAttivo(HideParametri, false);
        ParamOL.SetVisible(true);
        LabOL[1].SetVisible(true);
    } else {
        HideParametri_Click();
    }
    Cartelle.SetLeft(w / 2 - Cartelle.Width() / 2);
    // From here the row above the tabs is a chain: an element starts at the right edge of the one
    // before plus a gap, so the order of these lines counts. At the minimum width the tabs start
    // at 120, the first caption at 320, its value at 3715 and its unit at 5130.
    const int32_t tl = Cartelle.Left();
    LabDatoTR[0].SetLeft(tl + 200);
    DatoM[0].SetLeft(LabDatoTR[0].Left() + LabDatoTR[0].Width() + 20);
    MisComm[4].SetLeft(DatoM[0].Left() + DatoM[0].Width() + 80);
    LabDatoTR[1].SetLeft(MisComm[4].Left() + MisComm[4].Width() + 1000);
    DatoM[1].SetLeft(LabDatoTR[1].Left() + LabDatoTR[1].Width() + 20);
    MisComm[5].SetLeft(DatoM[1].Left() + DatoM[1].Width() + 80);
    const int32_t fondo = Esci.Top() + Esci.Height();
    Grafico.Move(tl + Cartelle.Width() - Grafico.Width(), fondo - Grafico.Height());
    SegnaLambda.Move(Grafico.Left() + 960, Grafico.Top() + 960);
    GraficoTON.Move(tl, fondo - GraficoTON.Height());
    Commutatore.Move(tl + Cartelle.Width() / 2 - Commutatore.Width() / 2, Grafico.Top());
    // The buttons are stacked upwards from the exit button, a tenth of a height apart, so the exit
    // button has to be placed first and SalvaConf after Ripristina.
    Ripristina.Move(tl + Cartelle.Width() / 2 - Ripristina.Width() / 2, int32_t(Esci.Top() - 1.1 * Ripristina.Height()));
    Ripristina.SetVisible(true);
    Ripristina.SetEnabled(false);
    SalvaConf.Move(Ripristina.Left(), int32_t(Ripristina.Top() - 1.1 * SalvaConf.Height()));
    MostroAttivo(SalvaConf, true);
    for (int16_t i = 9; i <= 12; ++i) {
        LabOL[i].SetVisible(nrk());
        DatoA5[i].SetVisible(nrk());
    }
    for (int16_t i = 6; i <= 8; ++i) MisOL[i].SetVisible(nrk());
    if (!nrk()) {
        // Outside NRK the second strip loses three of its four groups, so the fourth moves up into
        // the place freed in the first strip. That place has no unit label, hence the left edge
        // comes from MisOL[8], which stands in the same column, and the top from the value just
        // moved.
        LabOL[3].Move(LabOL[9].Left(), LabOL[9].Top());
        DatoA5[5].Move(DatoA5[9].Left(), DatoA5[9].Top());
        MisOL[5].Move(MisOL[8].Left(), DatoA5[5].Top());
    }
    // The difference of 360 is the distance between the two strips: without the second one the
    // tabs can end earlier.
    Cartelle.SetHeight(nrk() ? 6495 : 6135);
}

void TranRil::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    // A key pressed together with Shift, Ctrl or Alt is left alone. Below, the exit key is tried
    // only when the changeover key did not take the press.
    if (maiuscole != 0) return;
    PremoTasto(tasto, kTastoCommutatore, Commutatore, [this] { Commutatore_Click(); }) || PremoTasto(tasto, forms::vbKeyEscape, Esci, [this] { Esci_Click(); });
}

void TranRil::Commutatore_Click() {
    // A request already at 1 is left as it is, so a second click does not start it over; from the
    // -1 set at load the click makes it 0.
    if (RichiestaCommutazione != 1) RichiestaCommutazione = 0;
}

// ---- Refresh ---------------------------------------------------------------------------

void TranRil::AggiornoPaginaTranRil() {
    // The flag covers the control writes down to the end of this method. A return added in between
    // would leave it set after the refresh.
    in_aggiornamento_ = true;
    SalvaConf.SetEnabled(true);
    SegnaLambda.SetText(BitParola(ConfigurazioneImpiantoTranRil.Valore, 4) ? QString()
                                                                           : testo(QStringLiteral("SEGNALAMBDA.1")));
    // The notice stands over the chart only while it has something to say.
    SegnaLambda.SetVisible(!SegnaLambda.Text().isEmpty());
    FrecciaOL.SetVisible(false);

    // Tab 2.
    auto& t = ParametriTransitori;
    // The bar gets the raw value and the box the percent, while the colour comes from the record's
    // limits.
    auto film = [](forms::ScrollBar& b, forms::TextBox& box, const RecordParametroLimiti& r) {
        barra(b, r.Valore, -900, 900);
        box.SetText(mostro(percentoFilm(r, r.Valore), basic::kFormatoIntero));
        box.SetBackColor(coloreLimiti(r));
    };
    // The bar is held within its ends but the box is not: raw 30 gives 15 in both, raw 60 leaves
    // the bar at 25 while the box shows 30, with the colour its limits call for.
    auto tau = [](forms::ScrollBar& b, forms::TextBox& box, const RecordParametroLimiti& r) {
        barra(b, std::clamp(r.Valore, 2.0, 50.0) / 2, 1, 25);
        box.SetText(mostro(r.Valore / 2, basic::kFormatoIntero));
        box.SetBackColor(coloreLimiti(r));
    };
    film(X_Film_MAP_Tra, DatoTR[0], t[0]);
    tau(Tau_Film_MAP_Tra, DatoTR[1], t[1]);
    // The records are not in the order of the boxes: record 2 goes to box 4 and 3 to box 5, while
    // 4 and 5 go to boxes 2 and 3. Reading or writing a box by the record's index would change
    // another parameter.
    film(X_Film_MAP_Ril, DatoTR[4], t[2]);
    tau(Tau_Film_MAP_Ril, DatoTR[5], t[3]);
    barra(PercWinDP, t[4].Valore, 0, 12);
    DatoTR[2].SetText(mostro(InterpoloLineare(t[4].Valore, 0, 12, 0, 75), basic::kFormatoIntero));
    DatoTR[2].SetBackColor(coloreLimiti(t[4]));
    barra(DelayGasInj, t[5].Valore, 0, 625);
    DatoTR[3].SetText(mostro(t[5].Valore / 125, kF1));
    DatoTR[3].SetBackColor(coloreLimiti(t[5]));
    DatoTR[6].SetText(mostro(t[6].Valore, basic::kFormatoIntero));
    DatoTR[6].SetBackColor(coloreLimiti(t[6]));
    TipoTrans.Each([](forms::OptionButton& o, int16_t) {
        o.SetEnabled(false);
        o.SetVisible(false);
    });

    // Tab 3.
    spunta(AbilStrOL, AbilitazioneOL.Valore, !(FamigliaCentralina == QLatin1String("TDX") && !nrk()));
    // The box can be used only in NRK and while the air temperature is available (state 1). After
    // a load the state is 0, so it starts disabled.
    spunta(AbilTAria, CorrezioneTAria.Valore, TranRil_.StatoSegnaleTAria == 1 && nrk());
    // The points are counted from 1, as in the chart; entry 0 is a filler and is cut off by
    // subspan(1) when the 16 points are handed over.
    std::array<forms::ChartPoint, 17> corrente{}, letta{};
    corrente[0] = letta[0] = {0, 0};
    for (int32_t i = 0; i < 16; ++i) {
        const RecordParametroTaratura& c = CentriPuntiGiri[size_t(i)];
        ParamOL.SetTextMatrix(0, i, mostro(c.Valore, FormatoValore(c.Formato)));
        ParamOL.SetColWidth(i, ParametroOL.Width());
        ParamOL.SetColAlignment(i, forms::flexAlignRightCenter);
        ParamOL.SetFixedAlignment(i, forms::flexAlignCenterCenter);
        const RecordParametroLimiti& p = CurvaCorrezioneOL[size_t(i)];
        ParamOL.SetTextMatrix(1, i, p.Valore == -1 ? QString() : mostro(p.Valore, formato(p)));
        ColoroCellaOL(i);
        const double x = c.Valore == -1 ? forms::kNoValue : Arrotondo(c.Valore, 0);
        // A missing value (-1) or one outside the limits becomes a gap in the curve instead of a
        // point at a false height. The grid treats the two differently: -1 leaves the cell empty,
        // an out-of-range value is still shown.
        auto y = [&p](double v) { return v == -1 || !dentro(p, v) ? forms::kNoValue : v; };
        corrente[size_t(i + 1)] = {x, y(p.Valore)};
        letta[size_t(i + 1)] = {x, y(p.ValoreLetto)};
    }
    // The chart gives way to the notice when both ends of the rpm table are missing, since there
    // is then no range for its axis.
    const bool grafico = TabellaPuntiGiri[0].Valore != -1 || TabellaPuntiGiri[16].Valore != -1;
    if (grafico) {
        Segnalazione1.SetVisible(false);
        GraficoLambda.SetVisible(true);
        GraficoLambda.SetTimeRange(TabellaPuntiGiri[0].Valore, TabellaPuntiGiri[16].Valore);
        // Profile 2 is the curve as it stands now and profile 3 the one as read, on the same rpm
        // values, so an edit shows as the distance between them. The lambda points of profile 1
        // are not touched.
        GraficoLambda.ReplacePoints(2, std::span<const forms::ChartPoint>(corrente).subspan(1));
        GraficoLambda.ReplacePoints(3, std::span<const forms::ChartPoint>(letta).subspan(1));
        GraficoLambda.Redraw();
    } else {
        Segnalazione1.SetCaption(testo(QStringLiteral("SEGNALAZIONE1.0")));
        Segnalazione1.SetVisible(true);
        GraficoLambda.SetVisible(false);
    }
    LabOL[1].SetVisible(ParamOL.Visible());
    // This has to follow the choice between chart and notice, because the buttons are enabled by
    // the strategy's tick and by the chart being visible.
    const bool ol = AbilStrOL.Value() == forms::vbChecked;
    ParamOL.SetEnabled(ol);
    AddPerc.Each([&](forms::CommandButton& b, int16_t) { b.SetEnabled(ol && GraficoLambda.Visible()); });
    CancellaGraf.SetEnabled(ol && GraficoLambda.Visible());
    DatoOL[0].SetText(mostro(PercentualeOL.Valore, formato(PercentualeOL)));

    // Tab 0.
    for (int16_t i = 0; i < 8; ++i) {
        const RecordParametroLimiti& r = ParametriRitorno[size_t(i)];
        DatoRComm[i].SetText(r.Valore == -1 ? QString() : mostro(r.Valore, formato(r)));
    }
    film(X_Film_Tipin_CO, DatoRC[0], ParametriRitorno[8]);
    tau(Tau_Film_Tipin_CO, DatoRC[1], ParametriRitorno[9]);

    // Tab 1.
    for (int16_t i = 0; i < 3; ++i) DatoFreddo[i].SetText(mostroSeAmmesso(ParametriFreddo[size_t(i)]));
    // Entries 0 to 2 of the record are typed fields; 3 and 4 are the film factors, shown by bar
    // and box.
    film(X_Film_TipIN, DatoF[0], ParametriFreddo[3]);
    film(X_Film_TipOUT, DatoF[1], ParametriFreddo[4]);

    // Tab 4.
    Cartelle.SetTabEnabled(kTabAnticipi, AnticipiDisponibili());
    for (int16_t i = 0; i < 2; ++i) {
        // The two fields are entries 2 and 3 of the record; entry 1 holds the option bits used
        // below. The tooltip gives the range an entry has to fall in.
        const RecordParametroLimiti& r = ParametriAnticipi[size_t(2 + i)];
        DatoAnticipi[i].SetText(mostro(r.Valore, formato(r)));
        DatoAnticipi[i].SetToolTipText(mostro(r.Minimo, formato(r)) + QStringLiteral("...") + mostro(r.Massimo, formato(r)));
    }
    VarInterno.SetEnabled(VariatoreInterno());
    VarInterno.SetVisible(VariatoreInterno());
    // Two ticks share one number: bit 0 is the first and bit 1 the second. A value of 2 ticks
    // TipoMappa alone, 3 ticks both.
    const int32_t opzioni = intero(ParametriAnticipi[1].Valore);
    spunta(AttivaVar, opzioni & 1, true);
    spunta(TipoMappa, (opzioni >> 1) & 1, nrk());
    for (int32_t i = 0; i < 16; ++i) {
        VettoreGiri.SetColWidth(i, ModifGiri.Width());
        VettoreGiri.SetColAlignment(i, forms::flexAlignRightCenter);
        VettoreGiri.SetTextMatrix(0, i, mostro(VettoriAnticipi.Giri[size_t(i)].Valore, basic::kFormatoIntero));
    }
    VettoreMAP.SetColWidth(0, ModifMAP.Width());
    VettoreMAP.SetColAlignment(0, forms::flexAlignRightCenter);
    for (int32_t j = 0; j < 8; ++j) VettoreMAP.SetTextMatrix(j, 0, mostro(VettoriAnticipi.MAP[size_t(j)].Valore, basic::kFormatoIntero));
    RegoleVariatore(true);
    for (int32_t r = 0; r < TabAnticipi.Rows(); ++r)
        for (int32_t c = 0; c < 16; ++c)
            TabAnticipi.SetTextMatrix(r, c, mostro(MappaAnticipi[size_t(r)][size_t(c)].Valore, basic::kFormatoIntero));
    // Cell 0,0 speaks for the whole grid, so the tooltip is right only while the cells share one
    // range.
    const RecordParametroLimiti& c00 = MappaAnticipi[0][0];
    TabAnticipi.SetToolTipText(mostro(c00.Minimo, basic::kFormatoIntero) + QStringLiteral("...") + mostro(c00.Massimo, basic::kFormatoIntero));
    in_aggiornamento_ = false;
}

void TranRil::FineLetture() {
    Ripristina.SetEnabled(true);
    AggiornoPaginaTranRil();
}

// ---- Exit --------------------------------------------------------------------------------

bool TranRil::Scarto(const QString& campo, const QString& limiti) {
    // Turns a caption into a field name for the message: "&Delay :" becomes "Delay". The first
    // trim lets the colon be found at the end and the last removes a space left before it. The
    // result is false in every case, so a check can return this call directly.
    QString c = campo.trimmed();
    c.remove(QLatin1Char('&'));
    if (c.endsWith(QLatin1Char(':'))) c.chop(1);
    ScartoCampo = c.trimmed();
    ScartoLimiti = limiti;
    return false;
}

void TranRil::Esci_Click() {
    // Esc reaches this method too, so a disabled button is tested here and not left to the mouse
    // alone.
    if (!Esci.Enabled()) return;
    UscitaPagina u;
    // A rewrite that failed at an earlier exit counts as a change even if no value differs from
    // what was read, so the user cannot leave as if nothing were pending.
    u.cambiata = ControlloCambiamentiTranRil() || TranRil_.RiscritturaMancata;
    u.opzione = PosizioneMenu.Opzione;
    u.preparo = [this] {
        const QString sezione = QLatin1String(kSezioneSegnalazioni);
        ScartoCampo.clear();
        // The checks stop at the first failure, so the message names that field and its range. The
        // advances are left out where the tab is not available, or values the user cannot reach
        // could block the exit.
        const bool buoni = ControlloDatiTransitori() && ControlloDatiOL() && ControlloDatiRitorno() &&
                           ControlloDatiFreddo() && (!AnticipiDisponibili() || ControlloDatiAnticipi(true, true, true));
        if (!buoni) {
            // The field and the range it must be brought into, not only a beep.
            VisualizzoMessaggio(testo(QStringLiteral("VALOREFUORILIMITI")).arg(ScartoCampo, ScartoLimiti), 48,
                                LeggoTestoLingua(sezione, QStringLiteral("TITOLO_1")), 0);
            return false;
        }
        return true;
    };
    // The page warning is shared, so it is cleared only when its text is this page's own write
    // warning; another message stays.
    u.confermo = [this] {
        // Every block written and taken: an edit's lost write no longer stands.
        if (AvvisoPagina == testo(QStringLiteral("AVVISO_SCRITTURA"))) CancelloAvvisoPagina();
        // Only a failed file write refuses the confirmation; the other results let the exit go on.
        return SalvoParametriTranRil(PercorsoImmagineMappa()) != EsitoSalvataggio::ErroreScrittura;
    };
    u.codici = {codice::UscitaTranRil};
    u.ripristinoAttende = true;
    // The ECU may not hold what was written as it was edited (a write lost or
    // refused, or a new link since): the page's values written again.
    u.scrivo = [this] {
        // False means that nothing had to be written. Otherwise the page is disabled first, so
        // that no edit slips in between the blocks, and the flag records that the values as shown
        // were sent.
        if (!ScritturaNonConfermata) return false;
        SetEnabled(false);
        TranRil_.UscitaConValoriPagina = true;
        MandoTuttoTranRil(0);
        return true;
    };
    // Sends the values as read, under the same exit code as the rewrite; the flag
    // UscitaConValoriPagina is what tells the two apart.
    u.ripristino = [] { MandoTuttoTranRil(1); };
    EscoDallaPagina(u);
}

// Every block of the page under the exit's code, as shown (0) or as read (1).
void TranRil::MandoTuttoTranRil(uint8_t uso) {
    // Exactly one block must carry the closing true, or the end of the sequence is missed or met
    // too early. Without advances it is block 3; with advances but no internal variator it is
    // block 5; with both it is the map, block 6. A block added at the end has to take the mark
    // over.
    const bool anticipi = AnticipiDisponibili();
    const bool variatore = anticipi && VariatoreInterno();
    MandoParametriTransitori(codice::UscitaTranRil, uso, 0, false);
    MandoParametriFreddo(codice::UscitaTranRil, uso, 1, false);
    MandoParametriRitorno(codice::UscitaTranRil, uso, 2, false);
    MandoParametriOL(codice::UscitaTranRil, uso, 3, !anticipi);
    if (!anticipi) return;
    MandoParametriAnticipi(codice::UscitaTranRil, uso, 4, false);
    MandoVettoriAnticipi(codice::UscitaTranRil, uso, 5, !variatore);
    if (variatore) MandoMappaAnticipi(codice::UscitaTranRil, uso, 6, 0, 7, true);
}

void MostroTranRil() {
    AproPagina<TranRil>(Apertura::Intera);
}

}  // namespace cadrix
