/*
 * Builds and lays out the automatic calibration page, queues its opening reads, shows the live
 * records and turns its buttons into changes of the run's phase or into exit writes. Form_Load
 * loads the write sequence and queues its first read; the block handlers send the rest and refresh
 * the page. From then on RecordLiveT_TPS takes the 0xA8 and 0xA9 records, and a 0xA9 record also
 * starts or advances the run. Settings, phase and parameters are shared globals (Automappatura,
 * CalibrazioneAutomatica, TaraturaInCorso, ParametriCalibrazioneGas), so they must be reset on
 * load. Leaving with a write goes through ScrivoUscita.
 */
#include "pages/autocal/T_TPS.h"

#include "pages/autocal/Automappatura.h"
#include "pages/autocal/PannelloTT2.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/DatiLive.h"
#include "pages/autocal/RecordAutomappatura.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "pages/comune/Pagina.h"
#include "replies/Passi.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "replies/Stato.h"
#include "link/Scheduler.h"

#include <cmath>

namespace cadrix {

namespace {

// Must stay above testoPagina, which is constructed from it: globals of one source file are
// initialised in the order they are written.
const QString kSezione = QString::fromLatin1(kFinestraT_TPS);
const TestiSezione testoPagina(kSezione);

QString tasto(const char* chiave) { return LeggoTestoLingua(QLatin1String(kSezioneTasti), QLatin1String(chiave)); }
QString segnalazione(const char* chiave) {
    return LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QLatin1String(chiave));
}

// A scale's top as drawn (reading through Scale() would ask for a new layout).
double massimoScala(const forms::Chart& c, int s) { return c.Model().Scale[size_t(s - 1)].Maximum; }

// The record carries its own format, so the decimals shown follow the parameter and not the box.
QString formatoTPS(const RecordParametroTaratura& r) { return basic::Format(r.Valore, r.Formato); }

// The NRK edition's limits of Kd, Tb0, MAP0 (MAP0 must fit its record).
bool valido(int16_t i, double v) {
    // Both ends of a range are accepted. An index other than 0 or 1 falls through to the MAP0
    // limits, so a fourth edit box would need its own line here.
    if (i == 0) return v >= 4 && v <= 14;
    if (i == 1) return v >= 0 && v <= 1.4;
    return v >= 1 && v <= 32767;
}

}  // namespace

// Looks the page up by name at each call instead of keeping a pointer. The result is null while
// the page is not loaded, so callers that react to replies test it first.
T_TPS* PaginaT_TPS() { return forms::FindLoadedForm<T_TPS>(QString::fromLatin1(kFinestraT_TPS)); }

// Gives the controls their sizes and provisional places and attaches the handlers. Colours and
// texts wait for Form_Load, and Form_Resize works out the final places from the window's size.
T_TPS::T_TPS() : Form(QString::fromLatin1(kFinestraT_TPS), forms::FormKind::MdiChild) {
    PreparoPagina(*this, 11500, 8200);

    for (int16_t i = 0; i < 6; ++i) {
        LabDati[i].Move(0, 0, 1500, 300);
        DatiTPS[i].Move(0, 0, 1100, 330);
        StiloValoreVivo(DatiTPS[i], kVerde);
    }
    for (int16_t i = 0; i < 2; ++i) MisAuto[i].Move(0, 0, 400, 300);

    BoxCal.Move(120, 1350, 8200, 5800);
    GraficoTPS.Move(120, 240, 7960, 4200);
    Msg_TPS.Move(120, 5280, 5800, 460);
    Msg_TPS.SetBackStyle(0);
    Informo.Move(120, 5040, 5800, 240);
    Informo.SetBackStyle(0);
    Informo.SetVisible(false);
    // Start and cancel take the same rectangle, here and in Form_Resize, so the two must not be
    // shown together. The page opens with start available and cancel switched off.
    IniTarTPS.Move(6000, 5300, 2000, 400);
    AnnullaTPS.Move(6000, 5300, 2000, 400);
    OkProseguo.Move(6000, 4820, 2000, 400);
    Avanzate.Move(6700, 0, 1400, 300);
    for (forms::CommandButton* b : {&AnnullaTPS, &OkProseguo}) MostroAttivo(*b, false);

    BoxIniettori.Move(120, 4500, 7960, 520);
    BoxIniettori.SetBorderStyle(0);
    BoxIniettori.SetVisible(false);
    LabErrore.Move(5200, 0, 1200, 240);
    DatoErrore.Move(5200, 240, 1000, 280);
    DatoErrore.SetBorderStyle(1);
    DatoErrore.SetAlignment(1);
    LabIniettori.Move(0, 200, 900, 240);
    DisponoCilindri(Cilindro, LabCil, 1000, 180, 0, 200);
    Box3A.Move(120, 4500, 3000, 520);
    Box3A.SetBorderStyle(0);
    Box3A.SetVisible(false);
    TreAccelerate.Move(0, 60, 400, 400);
    TreAccelerate.SetShape(3);
    TreAccelerate.SetFillStyle(0);
    Lab3Accelerate.Move(500, 120, 600, 300);
    Boxdebug.Move(5900, 240, 2200, 3200);
    // Ten rows 290 apart: the last starts at 220 + 290 * 9 = 2830 and ends at 3090, inside the
    // box's height of 3200.
    for (int16_t i = 0; i < 10; ++i) {
        LabDebug[i].Move(60, 220 + 290 * i, 1300, 260);
        DatoDebug[i].Move(1380, 220 + 290 * i, 760, 260);
        DatoDebug[i].SetAlignment(1);
    }

    // The advanced panel: live conditions, results, edits and settings, in rows.
    BoxMolt.Move(8400, 1350, 3400, 6400);
    MostroAttivo(BoxMolt, false);
    // All the labels start hidden and the ones given a row below are shown again. Indices 10 to 12
    // and 16 to 19 get no row and stay hidden.
    for (int16_t i = 0; i < 20; ++i) {
        LabTT[i].Move(60, 0, 2000, 260);
        LabTT[i].SetVisible(false);
    }
    // Puts a label and its control on one line and shows the label. The visibility of the control
    // is left as it was.
    auto riga = [this](forms::Label& etichetta, forms::Control& c, int32_t y) {
        etichetta.Move(60, y, 2000, 260);
        etichetta.SetVisible(true);
        c.Move(2100, y, 1200, 260);
    };
    for (int16_t i = 0; i < 5; ++i) {
        riga(LabTT[i], DatoTT2[i], 240 + 290 * i);
        DatoTT2[i].SetBorderStyle(1);
        DatoTT2[i].SetAlignment(2);
    }
    // The bar and the colour box of a row share one rectangle; the colour box starts hidden.
    for (int16_t i = 0; i < 2; ++i) {
        riga(LabTT[int16_t(5 + i)], BarraTT2[i], 1720 + 290 * i);
        TT2Color[i].Move(2100, 1720 + 290 * i, 1200, 260);
        TT2Color[i].SetBackColor(kVerde);
        TT2Color[i].SetLocked(true);
        TT2Color[i].SetVisible(false);
    }
    // The order must match the captions LABCAL.0 to LABCAL.5, since Form_Load gives LabCal[i] the
    // text with number i.
    forms::Label* risultati[] = {&DatoCalMappa[0], &DatoCalMappa[1], &DatoCalMappa[2], &DatoCalMappa[3],
                                 &DatoCalTON, &DatoCalMAP};
    for (int16_t i = 0; i < 6; ++i) {
        riga(LabCal[i], *risultati[i], 2360 + 270 * i);
        risultati[i]->SetAlignment(1);
    }
    for (int16_t i = 0; i < 3; ++i) {
        riga(LabTT[int16_t(13 + i)], DatoCal[i], 4020 + 300 * i);
        DatoCal[i].SetAlignment(1);
        // The index is captured by value, so each box keeps its own number after the loop has
        // ended.
        DatoCal[i].KeyPress = [this, i](int16_t& k) { DatoCal_KeyPress(DatoCal[i], k); };
        DatoCal[i].GotFocus = [this, i] { DatoCal[i].SetText(DatoCal[i].Text().trimmed()); };
        DatoCal[i].LostFocus = [this, i] { DatoCal_LostFocus(i); };
    }
    // These hints are fixed texts. The limits that OKErr_Click applies are in valido, so a changed
    // limit has to be changed in both places.
    DatoCal[0].SetToolTipText(QStringLiteral("4.000 ... 14.000"));
    DatoCal[1].SetToolTipText(QStringLiteral("0.000 ... 1.400"));
    DatoCal[2].SetToolTipText(QStringLiteral("> 0"));
    DatoCal[2].SetMaxLength(8);
    // One index links slider, value label and setting, and Impostazione_Change and Avanzate_Click
    // repeat the same order: 0 maximum error, 1 initial correction, 2 correction speed. The
    // columns of limiti are minimum, maximum and large step, so slider 1 runs from -100 to 400 in
    // large steps of 10.
    forms::Slider* cursori[] = {&ErrMax, &CorrezIniziale, &PercErr};
    forms::Label* valori[] = {&DatoErrMax, &PortataIni, &LabPerc};
    const int32_t limiti[][3] = {{2, 20, 5}, {-100, 400, 10}, {-100, 100, 10}};
    for (int16_t i = 0; i < 3; ++i) {
        forms::Slider& s = *cursori[i];
        const int32_t y = 4980 + 330 * i;
        LabTT[int16_t(7 + i)].Move(60, y, 1500, 260);
        LabTT[int16_t(7 + i)].SetVisible(true);
        s.Move(1600, y, 1150, 300);
        s.SetMin(limiti[i][0]);
        s.SetMax(limiti[i][1]);
        s.SetLargeChange(limiti[i][2]);
        s.SetSmallChange(1);
        // Attached after the limits are set, so nothing the setters above do can reach
        // Impostazione_Change and overwrite a setting while the page is being built.
        s.Change = [this, i] { Impostazione_Change(i); };
        s.KeyPress = [](int16_t& k) {
            if (k == forms::vbKeyReturn) k = 0;
        };
        valori[i]->Move(2800, y, 500, 260);
        valori[i]->SetAlignment(1);
    }
    // The last slider starts at 4980 + 660 = 5640 and ends at 5940, which leaves room for these
    // buttons from 6000 to 6320 in a frame 6400 high. A further row needs a taller frame.
    OKErr.Move(200, 6000, 1400, 320);
    AnnullaErr.Move(1800, 6000, 1400, 320);

    BoxMAP.Move(3000, 3000, 5200, 1600);
    MostroAttivo(BoxMAP, false);
    SegnalazioneMAP.Move(120, 300, 4960, 700);
    TastoOKMAP.Move(1200, 1100, 1300, 380);
    TastoAnnullaMAP.Move(2700, 1100, 1300, 380);
    TastoOKMAP.SetCaption(QStringLiteral("OK"));

    StatoScrittura.Move(120, 7300, 8200, 300);
    StatoScrittura.SetBackStyle(0);
    StatoScrittura.SetForeColor(kRosso);
    for (forms::CommandButton* b : {&Esci, &EsciTar, &AvantiTar, &IndietroTar}) b->Move(0, 0, 1300, 380);
    // The hints name the keys handled in Form_KeyDown: Page Up goes forward and Page Down goes
    // back.
    AvantiTar.SetToolTipText(QStringLiteral("PgUp"));
    IndietroTar.SetToolTipText(QStringLiteral("PgDn"));

    IniTarTPS.Click = [this] { IniTarTPS_Click(); };
    AnnullaTPS.Click = [this] { AnnullaTPS_Click(); };
    // Cancelling the MAP prompt stops the whole run, exactly as the main cancel button does; it
    // does not merely close the prompt.
    TastoAnnullaMAP.Click = [this] { AnnullaTPS_Click(); };
    TastoOKMAP.Click = [this] { TastoOKMAP_Click(); };
    OkProseguo.Click = [this] { OkProseguo_Click(); };
    Avanzate.Click = [this] { Avanzate_Click(); };
    OKErr.Click = [this] { OKErr_Click(); };
    AnnullaErr.Click = [this] { AnnullaErr_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    EsciTar.Click = [this] { EsciTar_Click(); };
    AvantiTar.Click = [this] { AvantiTar_Click(); };
    IndietroTar.Click = [this] { IndietroTar_Click(); };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
}

T_TPS::~T_TPS() = default;

// ---- Load and layout ------------------------------------------------------------

void T_TPS::Form_Load() {
    // Colours.
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxMolt, &BoxCal, &BoxIniettori, &Boxdebug, &Box3A, &BoxMAP}) {
        f->SetBackColor(ColoreSfondo);
        f->SetForeColor(kNero);
    }
    GraficoTPS.SetBackColor(kGrigio);
    Msg_TPS.SetForeColor(kNero);
    Informo.SetForeColor(kNero);
    auto blu = [](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); };
    LabCil.Each(blu);
    LabDati.Each(blu);
    LabCal.Each(blu);
    LabTT.Each(blu);
    MisAuto.Each(blu);
    for (forms::Label* l : {&SegnalazioneMAP, &LabErrore, &LabIniettori}) l->SetForeColor(kBluScuro);

    // The page, its chart, its place and its title.
    PaginaAttiva = IdPagina::T_TPS;
    GruppiIniettoriAutomappatura.fill(0);
    DisegnoGraficoTPS();
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), 0);
    const QString titolo = testoPagina(ModoGuidato ? QStringLiteral("CAPTION.1") : QStringLiteral("CAPTION.0"));
    Principale().Finestra.SetCaption(
        ModoGuidato ? RisultatoServizio(Servizi().SostituiscoSegnapostiPasso, titolo, titolo) : titolo);

    // Texts.
    IniTarTPS.SetCaption(testoPagina(QStringLiteral("INITARTPS")));
    Esci.SetCaption(tasto("ESCI"));
    EsciTar.SetCaption(tasto("ESCI"));
    AvantiTar.SetCaption(tasto("AVANTI"));
    IndietroTar.SetCaption(tasto("INDIETRO"));
    AnnullaTPS.SetCaption(tasto("ANNULLA"));
    AnnullaErr.SetCaption(tasto("ANNULLA"));
    TastoAnnullaMAP.SetCaption(tasto("ANNULLA"));
    Avanzate.SetCaption(tasto("AVANZATE"));
    OKErr.SetCaption(QStringLiteral("&OK"));
    OkProseguo.SetCaption(QStringLiteral("OK"));
    BoxCal.SetCaption(testoPagina(QStringLiteral("BOXCAL.CAPTION")));
    // The index in the control array is also the number in the text key. LabErrore and
    // LabIniettori continue the same series with 6 and 7, so a seventh value label would collide
    // with them.
    LabDati.Each([](forms::Label& l, int16_t i) { l.SetCaption(testoPagina(QStringLiteral("LABDATI.%1").arg(i))); });
    LabErrore.SetCaption(testoPagina(QStringLiteral("LABDATI.6")));
    LabIniettori.SetCaption(testoPagina(QStringLiteral("LABDATI.7")));
    LabCal.Each([](forms::Label& l, int16_t i) { l.SetCaption(testoPagina(QStringLiteral("LABCAL.%1").arg(i))); });
    LabTT.Each([](forms::Label& l, int16_t i) { l.SetCaption(testoPagina(QStringLiteral("LABTT.%1").arg(i))); });
    for (int16_t i = 0; i < 2; ++i) MisAuto[i].SetCaption(QStringLiteral("ms"));
    LabDebug.Each([](forms::Label& l, int16_t i) { l.SetCaption(testoPagina(QStringLiteral("LABDEBUG.%1").arg(i))); });
    Boxdebug.SetVisible(FlagEdizione.EdizioneNRK);

    // Live channels.
    ImpostoCanaliAutomappatura();
    // A channel may have no position in the current table; its cell is then passed over. The
    // placeholders go in after the channel set has been chosen, because the positions are looked
    // up in it.
    if (const auto p = PosizioneDi(14)) TabellaValoriCanali[0].Cella[size_t(*p)] = QString(8, QLatin1Char('-'));
    for (int c : {21, 22})
        if (const auto p = PosizioneDi(c)) TabellaValoriCanali[1].Cella[size_t(*p)] = TestoCella(QStringLiteral("-1"));

    // State.
    PosizionePasso = PassoGuidato;
    CalibrazioneAutomatica = FaseCalibrazione::Nessuna;
    MacchinaAutomappatura& a = Automappatura;
    a.ErroreMassimo = 5;
    // Provisional: the value is replaced below by the one for the system type if the image loads,
    // and again in bloccoD0 once the ECU's block 0xD0 is read.
    a.CorrezioneIniziale = 0;
    a.VelocitaCorrezione = 0;
    // A 0xA9 record must not start the guided run while the reads are still going on.
    // prossimaLettura sets the flag after the last of them.
    a.AvvioPendente = false;
    // Also keeps the forward button disabled in a guided session, see Form_Resize, until a run has
    // reached its end.
    a.DaEseguire = true;
    TempoCampione = -1;
    ModelloBloccoC0& c = ParametriBloccoC0;
    // Value and read value are set together in these three records, so no difference between them
    // survives from before the page was opened.
    c.OpzioniOLC0.Valore = c.OpzioniOLC0.ValoreLetto = 0;
    c.SecondoByteC0.Valore = c.SecondoByteC0.ValoreLetto = 255;
    c.TerzoByteC0.Valore = c.TerzoByteC0.ValoreLetto = 0;
    // A count of -1 means no list. Unless a run builds a default list, SalvoPIDPredefinitiTPS then
    // finds nothing to write and the image keeps its own.
    PIDRichiestiVisualizzazione.Numero = -1;
    PIDRichiestiProposti.Numero = -1;

    // Polling: 0xA8 and 0xA9 in turn.
    ImpostoInterrogazione({QByteArray::fromHex("21A8"), QByteArray::fromHex("21A9")}, 250, 2000);

    // The four reads in the write sequence.
    FermoLettura();
    // Only the first of the four requests is queued here. The handler of each block sends the next
    // one through prossimaLettura, which after the last refreshes the page and, in a guided
    // session, lets the run start.
    SequenzaRichieste& s = SequenzaScrittura;
    const char* letture[] = {"21CC", "21D0", "21CD", "21C0"};
    for (size_t k = 0; k < 4; ++k) {
        s.Messaggi[k] = QByteArray::fromHex(letture[k]);
        // The shared code is how the block handlers know a reply belongs to these opening reads. A
        // block that arrives under another code is not decoded by them.
        s.Codici[k] = codice::LetturaAutomappatura;
        s.TimeOut[k] = 2000;
    }
    // The slot after the last read is emptied, so that an entry left by an earlier and longer
    // sequence does not follow the four reads.
    s.Messaggi[4].clear();
    s.Codici[4] = -1;
    s.Indice = 0;

    // The image's parameters on the page, then the first read.
    if (CaricoParametriTPS(PercorsoImmagineMappa()))
        a.CorrezioneIniziale = CorrezioneInizialeTipo(ParametriCalibrazioneGas.TipoImpianto.Valore);
    // Shows the image's values while the reads are under way; the ECU's values take their place
    // when prossimaLettura calls this again.
    AggiornoPaginaTPS();
    AccodoRichiesta(s.Messaggi[0], s.Codici[0], 2000, 100);
}

// Runs on a resize and also when the advanced panel opens or closes, as the frame's width depends
// on it. It works from the bottom up: the buttons first, then the frame between the values and the
// warning line, then the contents as shares of the frame's height. The closing call of
// AggiornoPaginaTPS is needed because the cylinders are placed from the new frame width.
void T_TPS::Form_Resize() {
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    const int32_t bw = Esci.Width();
    // With the button height of 380 the row starts 456 above the bottom edge, which leaves 76 free
    // under the buttons.
    const int32_t top = int32_t(h - 1.2 * Esci.Height());
    Esci.Move(w / 2 - bw / 2, top, bw, Esci.Height());
    // Both exit buttons lie on the same spot; ModoGuidato decides below which of them is shown.
    EsciTar.Move(Esci.Left(), top, bw, Esci.Height());
    IndietroTar.Move(int32_t(Esci.Left() - 1.2 * bw), top, bw, Esci.Height());
    AvantiTar.Move(int32_t(Esci.Left() + 1.2 * bw), top, bw, Esci.Height());
    MostroAttivo(Esci, !ModoGuidato);
    MostroAttivo(EsciTar, ModoGuidato);
    MostroAttivo(IndietroTar, ModoGuidato);
    AvantiTar.SetVisible(ModoGuidato);
    AvantiTar.SetEnabled(ModoGuidato && !Automappatura.DaEseguire);
    // While a run holds the ECU in its mapping mode the page cannot be left.
    if (TaraturaInCorso == kProceduraAutomappatura)
        for (forms::CommandButton* b : {&Esci, &EsciTar, &AvantiTar, &IndietroTar}) b->SetEnabled(false);
    // The values on top in two columns; the calibration frame below them.
    const int32_t colonna = w / 2;
    // Even indices go to the left column and odd ones to the right, two to a row. Index 3 lands in
    // the right column at 120 + 380 = 500; the last row ends at 880 + 330 = 1210, above the
    // frame's top at 1350.
    for (int16_t i = 0; i < 6; ++i) {
        const int32_t x = (i % 2) * colonna + 600;
        const int32_t y = 120 + (i / 2) * 380;
        LabDati[i].Move(x, y, 1600, 300);
        DatiTPS[i].Move(x + 1700, y, 1100, 330);
    }
    // The units stand beside boxes 2 and 5, where MostroRecordA8 puts channels 7 and 8, the petrol
    // and gas times. Changing the channel order there means moving these labels too.
    MisAuto[0].Move(DatiTPS[2].Left() + 1150, DatiTPS[2].Top(), 400, 300);
    MisAuto[1].Move(DatiTPS[5].Left() + 1150, DatiTPS[5].Top(), 400, 300);
    const int32_t alto = 1350;
    // The frame ends above the write warning's line.
    const int32_t basso = top - 340;
    // An open panel takes its own width and three margins of 120 from the frame: with w = 11500
    // and a panel of 3400, 7740 remain. The height set below does not go under 2000, even when the
    // window is too low for it.
    const int32_t larghezza = std::min<int32_t>(w - 240, BoxMolt.Visible() ? w - BoxMolt.Width() - 360 : w - 240);
    BoxCal.Move(BoxMolt.Visible() && !FlagEdizione.EdizioneNRK ? 120 : (w - larghezza) / 2, alto, larghezza,
                std::max<int32_t>(basso - alto, 2000));
    const int32_t hb = BoxCal.Height();
    // Injector row and acceleration box use the same line of the frame, so at most one of them
    // should be visible at a time.
    BoxIniettori.Move(120, int32_t(hb * 0.78), larghezza - 240, 520);
    Box3A.Move(120, int32_t(hb * 0.78), 3000, 520);
    Informo.Move(120, int32_t(hb * 0.87), larghezza - 2500, 240);
    Msg_TPS.Move(120, int32_t(hb * 0.91), larghezza - 2500, hb - int32_t(hb * 0.91) - 60);
    IniTarTPS.Move(larghezza - 2200, hb - 500, 2000, 400);
    AnnullaTPS.Move(larghezza - 2200, hb - 500, 2000, 400);
    OkProseguo.Move(larghezza - 2200, hb - 500 - 480, 2000, 400);
    Boxdebug.Move(larghezza - 2300, OkProseguo.Top() - 3300, 2200, 3200);
    Avanzate.Move(larghezza - 1500, 0, 1400, 300);
    // The chart ends at 77 % of the frame: it starts under the advanced button
    // and, where the debug box shows, ends left of it.
    const int32_t cima = std::max<int32_t>(int32_t(hb * 0.02) + 120, Avanzate.Top() + Avanzate.Height() + 60);
    const int32_t destra = FlagEdizione.EdizioneNRK ? Boxdebug.Left() - 60 : larghezza - 120;
    // The height is computed from a fixed bottom edge, so a lower top shortens the chart instead
    // of pushing it down. With hb = 5000 the top is 360, the bottom 3970 and the height 3610.
    GraficoTPS.Move(120, cima, destra - 120, int32_t(hb * 0.77) + 120 - cima);
    BoxMAP.Move((w - BoxMAP.Width()) / 2, (h - BoxMAP.Height()) / 2, BoxMAP.Width(), BoxMAP.Height());
    // The panel's bottom edge lines up with that of the exit buttons. In a low window its top
    // stops at 0 and it extends below them instead.
    BoxMolt.Move(FlagEdizione.EdizioneNRK ? 120 : w - BoxMolt.Width() - 120,
                 std::max<int32_t>(0, Esci.Top() + Esci.Height() - BoxMolt.Height()), BoxMolt.Width(),
                 BoxMolt.Height());
    StatoScrittura.Move(120, top - 320, w - 240, 300);
    AggiornoPaginaTPS();
}

// Keys pressed with a modifier are left alone. The chain of || stops at the first button that
// takes the key, so one press runs one action, and the page keys are tried only in a guided
// session.
void T_TPS::Form_KeyDown(int16_t& k, int16_t maiuscole) {
    if (maiuscole != 0) return;
    PremoTastoVisibile(k, forms::vbKeyEscape, Esci, [this] { Esci_Click(); }) ||
        PremoTastoVisibile(k, forms::vbKeyEscape, EsciTar, [this] { EsciTar_Click(); }) ||
        (ModoGuidato && (PremoTasto(k, forms::vbKeyPageUp, AvantiTar, [this] { AvantiTar_Click(); }) ||
                         PremoTasto(k, forms::vbKeyPageDown, IndietroTar, [this] { IndietroTar_Click(); })));
}

// ---- Model and views ----------------------------------------------------------------

void T_TPS::AggiornoPaginaTPS() {
    // Without a link the page is left exactly as it is, including the cylinder row and the chart.
    if (ModoFuoriLinea) return;
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    DatoCalMAP.SetCaption(formatoTPS(g.MAPMax));
    DatoCalTON.SetCaption(formatoTPS(g.TOnMax));
    DatoCalMappa[0].SetCaption(formatoTPS(g.M));
    DatoCalMappa[1].SetCaption(formatoTPS(g.Q));
    DatoCalMappa[2].SetCaption(formatoTPS(g.C1));
    DatoCalMappa[3].SetCaption(formatoTPS(g.C2));
    // The open advanced panel keeps what its boxes show until OK or Cancel.
    if (!BoxMolt.Visible()) {
        DatoCal[0].SetText(formatoTPS(g.Kd));
        DatoCal[1].SetText(formatoTPS(g.Tb0));
        DatoCal[2].SetText(formatoTPS(g.MAP0));
    }
    // The cylinders from the right of the centre leftwards, cylinder 1 leftmost.
    const int32_t n = std::clamp<int32_t>(int32_t(std::lround(g.NumeroCilindri.Valore)), 0, 8);
    // The centre of the calibration frame, less the left edge of the injector box, because the
    // cylinders are placed relative to that box.
    const int32_t c = BoxCal.Width() / 2 - BoxIniettori.Left();
    DatoErrore.SetLeft(c + Esci.Width() / 2 - DatoErrore.Width() / 2);
    LabErrore.SetLeft(DatoErrore.Left() + DatoErrore.Width() / 2 - LabErrore.Width() / 2);
    int32_t x = c - Esci.Width() / 2;
    // Runs from the last cylinder to the first, 405 apart. With four cylinders and an exit button
    // 1300 wide, cylinder 4 is centred at c - 650 and cylinder 1 at c - 1865.
    for (int32_t i = n - 1; i >= 0; --i) {
        Cilindro[int16_t(i)].SetLeft(x - Cilindro[int16_t(i)].Width() / 2);
        LabCil[int16_t(i)].SetLeft(x - LabCil[int16_t(i)].Width() / 2);
        x -= 405;
    }
    for (int16_t i = 0; i < 8; ++i) {
        Cilindro[i].SetVisible(i + 1 <= n);
        LabCil[i].SetVisible(i + 1 <= n);
    }
    // Comes after the loop because it reads the new place of cylinder 1. The limit of 0 keeps the
    // label in the box when the row is long.
    LabIniettori.SetLeft(std::max<int32_t>(0, Cilindro[0].Left() - LabIniettori.Width() - 60));
    GraficoTPS.SetVisible(false);
    GraficoTPS.SetVisible(true);
}

// Sets up four live curves, each on its own scale, and two reference lines each for MAP and petrol
// time. It has to run before DisegnoSoglie and AggiungoPuntiGrafico, which rely on these profiles
// and scales.
void T_TPS::DisegnoGraficoTPS() {
    forms::Chart& c = GraficoTPS;
    c.ClearAll();
    c.SetNumberOfProfiles(10);
    c.SetNumberOfPlots(2);
    c.SetStacked(true);
    struct Traccia {
        int Profilo;
        int Scala;
        int Canale;
    };
    // The two profile numbers after MAP and after Benzina must stay free, since the reference
    // lines below use base + 1 and base + 2.
    const Traccia dati[] = {{traccia::MAP, 1, 1}, {traccia::Lambda, 2, 4}, {traccia::Benzina, 3, 7}, {traccia::Gas, 4, 8}};
    for (const Traccia& t : dati) {
        const DescrittoreCanale& d = TabellaCanali[size_t(t.Canale)];
        forms::ChartProfile& p = c.Profile(t.Profilo);
        p.Scale = int16_t(t.Scala);
        p.XAxis = 1;
        p.Colour = d.Colore;
        p.LineStyle = std::max<int16_t>(1, d.StileA);
        p.Markers = d.StileC == 1;
        p.Visible = p.Shown = true;
        p.Label = d.Nome.trimmed();
        c.SetCapacity(t.Profilo, forms::kProfileCapacity);
        forms::ChartScale& s = c.Scale(t.Scala);
        s.Title = d.Nome.trimmed();
        s.TitleColour = d.Colore;
        s.Visible = true;
        // Channels 7 and 8 are injection times and start on a 0 to 25 scale with a tick every 5;
        // the other two start on 0 to 1.
        const bool iniezione = t.Canale == 7 || t.Canale == 8;
        s.Format = iniezione ? QStringLiteral("#0") : FormatoCanale(t.Canale);
        s.Mode = iniezione ? 1 : 0;
        s.Minimum = 0;
        s.Maximum = iniezione ? 25 : 1;
        s.Tick = iniezione ? 5 : 0;
    }
    // Reference levels on the hidden 0..1 axis.
    for (int base : {traccia::MAP, traccia::Benzina})
        for (int k = 1; k <= 2; ++k) {
            // A level shares the vertical scale of its curve but not its time axis, so it stays
            // across the plot while the samples scroll. Two points are enough for it.
            forms::ChartProfile& p = c.Profile(base + k);
            p.Scale = c.Profile(base).Scale;
            p.XAxis = 2;
            p.Colour = c.Profile(base).Colour;
            p.LineStyle = 2;
            p.Visible = p.Shown = true;
            c.SetCapacity(base + k, 2);
        }
    const DescrittoreCanale& campioni = TabellaCanali[49];
    c.TimeScale().Title = campioni.Nome.trimmed() + QStringLiteral(" [") + campioni.Unita.trimmed() + QLatin1Char(']');
    // Two scales to a plot: MAP and lambda share one half of the chart, petrol and gas the other.
    for (int p = 1; p <= 2; ++p) {
        c.Plot(p).Scales = 2;
        c.Plot(p).HeightPercent = 50;
    }
    c.SetStream(true, 100);
    c.SetTimeRange(0, 100);
    c.Redraw();
}

// Replaces the points of the four reference lines, so it can be called again when the thresholds
// change without older lines staying behind.
void T_TPS::DisegnoSoglie(double mapRitorno, double mapPicco, double tonRitorno, double tonPicco) {
    forms::Chart& c = GraficoTPS;
    auto linea = [&c](int p, double y) {
        const forms::ChartPoint punti[] = {{0, y}, {1, y}};
        c.ReplacePoints(p, punti);
    };
    linea(traccia::MAP + 1, mapRitorno);
    linea(traccia::MAP + 2, mapPicco);
    // Raises the top to the next whole number so that the peak line stays inside: 27.3 gives 28.
    // Scales 3 and 4 move together, which keeps petrol and gas comparable by eye.
    if (tonPicco > massimoScala(c, 3)) c.Scale(3).Maximum = c.Scale(4).Maximum = std::floor(tonPicco) + 1;
    linea(traccia::Benzina + 1, tonRitorno);
    linea(traccia::Benzina + 2, tonPicco);
    c.Redraw();
}

// Also clears the error box, whatever the argument, so a final error must be written after this
// call and not before it.
void T_TPS::VisualizzoDatiCilindri(bool visibile) {
    LabErrore.SetVisible(visibile);
    DatoErrore.SetVisible(visibile);
    BoxIniettori.SetVisible(visibile);
    DatoErrore.SetBackColor(kBianco);
    DatoErrore.SetCaption(QString());
    const double n = ParametriCalibrazioneGas.NumeroCilindri.Valore;
    for (int16_t i = 0; i < 8; ++i) {
        Cilindro[i].SetVisible(i + 1 <= n);
        LabCil[i].SetVisible(i + 1 <= n);
    }
}

void T_TPS::MostroErroreFinale() {
    const MacchinaAutomappatura& a = Automappatura;
    // No regulation window has left a result, so the page keeps what it shows.
    if (!a.UltimoErrore) return;
    VisualizzoDatiCilindri(true);
    DatoErrore.SetCaption(basic::Format(*a.UltimoErrore, QStringLiteral("#0.0")));
    // The sign does not matter and the limit itself still passes: with a maximum of 5, an error of
    // -5.0 is green and 5.1 is red.
    DatoErrore.SetBackColor(std::fabs(*a.UltimoErrore) > a.ErroreMassimo ? kRosso : kVerde);
}

void T_TPS::MostroMessaggio(const QString& chiave, const QString& seconda) {
    if (chiave == QLatin1String("MSG_TPS.4")) {
        Msg_TPS.SetCaption(testoPagina(chiave).trimmed() + QStringLiteral(": \n") + testoPagina(seconda).trimmed());
        return;
    }
    // The first text stays unaltered at the start of the caption, because SegnaloRipristinoScritto
    // recognises MSG_TPS.18 there and keeps whatever follows it.
    QString t = testoPagina(chiave);
    if (!seconda.isEmpty()) t += QLatin1Char('\n') + testoPagina(seconda);
    Msg_TPS.SetCaption(t);
}

void T_TPS::AggiungoPuntiGrafico() {
    forms::Chart& c = GraficoTPS;
    // The x value is counted, not measured. 0xA8 and 0xA9 are polled in turn, so one sample stands
    // for two intervals: an Intervallo of 250 adds 0.5 s. The mark -1 makes the first sample fall
    // on 0.
    if (TempoCampione == -1) TempoCampione = 0;
    else TempoCampione += 2.0 * ListaCiclica.Intervallo / 1000.0;
    // The window moves on in jumps of 20: a sample at 100.5 turns 0..100 into 20..120.
    if (TempoCampione > c.TimeMaximum()) c.SetTimeRange(c.TimeMinimum() + 20, c.TimeMaximum() + 20);
    const double t = TempoCampione;
    const forms::ChartPoint map[] = {{t, ValoreCanale(1)}};
    c.Append(traccia::MAP, map);
    // With bit 4 of the system configuration clear, the lambda curve gets no points and stays
    // empty.
    if (BitParola(ParametriCalibrazioneGas.ConfigurazioneImpianto.Valore, 4)) {
        const forms::ChartPoint l[] = {{t, ValoreCanale(4)}};
        c.Append(traccia::Lambda, l);
    }
    const double benzina = ValoreCanale(7);
    const double gas = ValoreCanale(8);
    const double y = gas > benzina ? gas : benzina;
    // The larger of the two times sets both scales: 26.4 raises them to 27. They do not shrink
    // again here; IniTarTPS_Click puts them back to 25.
    if (y > massimoScala(c, 3) || y > massimoScala(c, 4)) c.Scale(3).Maximum = c.Scale(4).Maximum = std::floor(y) + 1;
    const forms::ChartPoint b[] = {{t, benzina}};
    const forms::ChartPoint g[] = {{t, gas}};
    c.Append(traccia::Benzina, b);
    c.Append(traccia::Gas, g);
    c.Redraw();
}

void T_TPS::MostroRecordA8() {
    const int canali[] = {6, 1, 7, 39, 38, 8};
    // The order of the channels is the order of the boxes and of their LABDATI captions. A channel
    // without a cell shows as blank.
    for (int16_t i = 0; i < 6; ++i) DatiTPS[i].SetCaption(CellaCanale(canali[i]).value_or(QString()).trimmed());
    const PannelloTT2 pannello{DatoTT2, BarraTT2, TT2Color};
    MostroStatiTT2(pannello);
    const int32_t n = std::clamp<int32_t>(int32_t(std::lround(ParametriCalibrazioneGas.NumeroCilindri.Valore)), 0, 8);
    const int32_t iniettori = int32_t(ValoreCanale(46));
    // Bit i stands for cylinder i + 1. A value of 5 with four cylinders paints 1 and 3 green, 2
    // and 4 red.
    for (int16_t i = 0; i < n; ++i) Cilindro[i].SetFillColor((iniettori >> i) & 1 ? kVerde : kRosso);
    // Points are added only while this procedure owns the run, so the chart stands still
    // afterwards and its curves can still be read.
    if (TaraturaInCorso == kProceduraAutomappatura) AggiungoPuntiGrafico();
}

void T_TPS::MostroRecordA9() {
    const PannelloTT2 pannello{DatoTT2, BarraTT2, TT2Color};
    MostroCommutatoreTT2(pannello);
    MostroCondizioniTT2(pannello, false);
}

// ---- Buttons --------------------------------------------------------------------------

void T_TPS::IniTarTPS_Click() {
    // Takes back the growth left by an earlier run. It comes before the start, so that whatever
    // the new run raises is kept.
    for (int s = 1; s <= 4; ++s) GraficoTPS.Scale(s).Maximum = s >= 3 ? 25 : 1;
    AvvioAutomappatura();
}

// The argument true sends the restore writes of the stopped run. Once they are acknowledged,
// SegnaloRipristinoScritto completes the message on the page.
void T_TPS::AnnullaTPS_Click() { InterrompoAutomappatura(true); }

void T_TPS::TastoOKMAP_Click() {
    MostroAttivo(BoxMAP, false);
    // Steps to the next enumerator, so the order of FaseCalibrazione matters: the phase that waits
    // for this button must be followed directly by the one to go on with.
    ++CalibrazioneAutomatica;
}

void T_TPS::OkProseguo_Click() {
    // The click only sets the phase. The run acts on it when RecordLiveT_TPS calls
    // EseguoAutomappatura at the next 0xA9 record.
    CalibrazioneAutomatica = FaseCalibrazione::Proseguo;
    MostroAttivo(OkProseguo, false);
}

// Writes the setting at once, while the panel is still open, so a running calibration can already
// see it. That is why Avanzate_Click keeps copies for the cancel button.
void T_TPS::Impostazione_Change(int16_t i) {
    MacchinaAutomappatura& a = Automappatura;
    forms::Slider* cursori[] = {&ErrMax, &CorrezIniziale, &PercErr};
    forms::Label* valori[] = {&DatoErrMax, &PortataIni, &LabPerc};
    double* impostazioni[] = {&a.ErroreMassimo, &a.CorrezioneIniziale, &a.VelocitaCorrezione};
    const int32_t v = cursori[i]->Value();
    valori[i]->SetCaption(basic::Format(v, QStringLiteral("#0")));
    *impostazioni[i] = v;
}

void T_TPS::Avanzate_Click() {
    MacchinaAutomappatura& a = Automappatura;
    // Taken before the sliders are touched, because setting them writes whole numbers back into
    // the settings. A correction of 12.6 becomes 13 on the slider, and cancel still returns 12.6.
    copie_ = {a.ErroreMassimo, a.CorrezioneIniziale, a.VelocitaCorrezione};
    const double valori[] = {a.ErroreMassimo, a.CorrezioneIniziale, a.VelocitaCorrezione};
    forms::Slider* cursori[] = {&ErrMax, &CorrezIniziale, &PercErr};
    for (int16_t i = 0; i < 3; ++i) {
        cursori[i]->SetValue(int32_t(std::lround(valori[i])));
        // Called directly as well, so that the label is filled even if the slider already stood at
        // this value.
        Impostazione_Change(i);
    }
    // The initial correction can be changed only in phases before AttesaFinestraGruppo. The
    // comparison relies on the enumerators' order, and OKErr_Click reads this enabled state again.
    CorrezIniziale.SetEnabled(CalibrazioneAutomatica < FaseCalibrazione::AttesaFinestraGruppo);
    // Must come before the panel is shown: AggiornoPaginaTPS fills the three edit boxes only while
    // it is hidden.
    AggiornoPaginaTPS();
    const bool nrk = FlagEdizione.EdizioneNRK;
    for (int16_t i = 0; i < 3; ++i) {
        MostroAttivo(DatoCal[i], nrk);
        DatoCal[i].SetLocked(!nrk);
        DatoCal[i].SetBackColor(kBianco);
        LabTT[int16_t(13 + i)].SetVisible(nrk);
    }
    MostroAttivo(BoxMolt, true);
    if (AnnullaErr.Enabled()) AnnullaErr.SetFocus();
    MostroAttivo(Avanzate, false);
    Form_Resize();
}

void T_TPS::OKErr_Click() {
    MacchinaAutomappatura& a = Automappatura;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const bool nrk = FlagEdizione.EdizioneNRK;
    std::array<double, 3> letti{};
    if (nrk) {
        // All three boxes are checked before one value is stored, so a wrong entry leaves the
        // model's three parameters untouched and the panel open. The check stops at the first
        // wrong box and marks it red.
        for (int16_t i = 0; i < 3; ++i) {
            const QString t = DatoCal[i].Text().trimmed();
            const bool numero = basic::IsNumeric(t);
            // The 0 only stands in for text that is not a number. The test on numero is what
            // refuses it, as 0 would be within the limits of Tb0.
            letti[size_t(i)] = numero ? ConvertoTestoInNumero(t) : 0;
            if (!numero || !valido(i, letti[size_t(i)])) {
                forms::Beep();
                DatoCal[i].SetBackColor(kRosso);
                return;
            }
        }
    }
    a.ErroreMassimo = ErrMax.Value();
    a.VelocitaCorrezione = PercErr.Value();
    // A disabled slider means the run had already passed the point where this value may change, so
    // it is not taken from there.
    if (CorrezIniziale.Enabled()) a.CorrezioneIniziale = CorrezIniziale.Value();
    if (nrk) {
        g.Kd.Valore = letti[0];
        g.Tb0.Valore = letti[1];
        g.MAP0.Valore = letti[2];
    }
    MostroAttivo(BoxMolt, false);
    MostroAttivo(Avanzate, true);
    // With the panel hidden again, the layout widens the frame and its closing refresh fills the
    // edit boxes from the model in the records' own formats.
    Form_Resize();
}

void T_TPS::AnnullaErr_Click() {
    MacchinaAutomappatura& a = Automappatura;
    // Undoes what Impostazione_Change wrote as the sliders moved. Typed parameters need no
    // undoing: they have not reached the model, and Form_Resize refills the boxes from it once the
    // panel is hidden.
    a.ErroreMassimo = copie_[0];
    a.CorrezioneIniziale = copie_[1];
    a.VelocitaCorrezione = copie_[2];
    MostroAttivo(BoxMolt, false);
    MostroAttivo(Avanzate, true);
    Form_Resize();
}

// Setting k to 0 cancels the key. Digits, backspace and one decimal separator pass, and a space
// empties the box. This filters single keys only; OKErr_Click checks the whole text.
void T_TPS::DatoCal_KeyPress(forms::TextBox& box, int16_t& k) {
    if (k == forms::vbKeyReturn) {
        k = 0;
        return;
    }
    // Comes before the space is handled, otherwise a space would empty a locked box.
    if (box.Locked()) {
        k = 0;
        return;
    }
    if (k == ' ') {
        box.SetText(QString());
        k = 0;
        return;
    }
    const QChar separatore = basic::DecimalSeparator();
    if ((k >= '0' && k <= '9') || k == 8) return;
    if (QChar(k) == separatore && !box.Text().contains(separatore)) return;
    k = 0;
}

void T_TPS::DatoCal_LostFocus(int16_t i) {
    forms::TextBox& b = DatoCal[i];
    // Text that is not a number stays as typed, for OKErr_Click to refuse.
    if (b.Locked() || !basic::IsNumeric(b.Text().trimmed())) return;
    // MAP0 is rounded to a whole number here and the other two to three decimals, and the rounded
    // text is what OKErr_Click reads: 950.4 becomes 950.
    b.SetText(basic::Format(ConvertoTestoInNumero(b.Text()), i == 2 ? QStringLiteral("#0") : QStringLiteral("#0.000")));
}

// With true the current values are written, with false those read from the ECU. Both groups go out
// under the exit code, by which the refusal and time-out handlers recognise a failed exit. The
// page is disabled meanwhile, so nothing can be edited under the write.
void T_TPS::ScrivoUscita(bool correnti) {
    SetEnabled(false);
    MandoParametriTPS(correnti, 0, true, codice::UscitaAutomappatura);
    if (!MandoParametriCalibrazione(correnti, 1, false, codice::UscitaAutomappatura)) {
        // A value that cannot be sent: nothing goes out and the page says so.
        SequenzaScrittura.Indice = -1;
        // The code of slot 0 is cleared along with the index, because timeOut looks at the two
        // together to find a waiting restore batch.
        SequenzaScrittura.Codici[0] = -1;
        SetEnabled(true);
        SegnaloUscitaNonScritta();
    }
}

// Goes further than MostroUscitaNonScritta, which serves the refusal and time-out handlers: here
// no request is out whose failure could end the exit, so UscitaNonScritta is called directly.
void T_TPS::SegnaloUscitaNonScritta() {
    MostroUscitaNonScritta();
    UscitaNonScritta();
}

void T_TPS::MostroUscitaNonScritta() { StatoScrittura.SetCaption(testoPagina(QStringLiteral("MSG_TPS.13"))); }

void T_TPS::SegnaloRipristinoNonScritto() {
    const QString t = testoPagina(QStringLiteral("MSG_TPS.13"));
    Msg_TPS.SetCaption(t);
    SegnaloAvvisoPagina(t);
}

void T_TPS::SegnaloRipristinoScritto() {
    const QString attesa = testoPagina(QStringLiteral("MSG_TPS.18"));
    const QString t = Msg_TPS.Caption();
    // Another message may have replaced the waiting one by now; it is then left alone.
    if (!t.startsWith(attesa)) return;
    // Only the leading text is exchanged. A second line added by MostroMessaggio, such as the
    // reason for the stop, is kept.
    Msg_TPS.SetCaption(testoPagina(QStringLiteral("MSG_TPS.6")) + t.mid(attesa.size()));
}

namespace {

// The default PID list a run built (records 3076-3092), only in the guided
// session; none built (count -1) leaves the image's.
bool SalvoPIDPredefinitiTPS(const QString& percorso) {
    if (!ModoGuidato || PIDRichiestiProposti.Numero < 0) return true;
    FileImmagine f;
    if (!f.Apro(percorso)) return false;
    bool ok = f.Scrivo(3076, PIDRichiestiProposti.Numero);
    // The whole array is written, not just the used entries, so none of an older list remains. The
    // write stands before && ok and is therefore tried even after an earlier one has failed.
    for (size_t i = 0; i < PIDRichiestiProposti.PID.size(); ++i)
        ok = f.Scrivo(3077 + int32_t(i), PIDRichiestiProposti.PID[i]) && ok;
    // The file is closed first, whatever ok holds; a failed close counts as a failed save.
    return f.Chiudo() && ok;
}

}  // namespace

// Does not close the page itself. It fills an UscitaPagina with the steps to take and hands it to
// the common exit routine, which is why the steps are callbacks. The guided branch sets no changed
// flag and no restore step; the other sets both.
void T_TPS::Esci_Click() {
    if (ModoGuidato) {
        UscitaPagina u;
        u.scrivo = [this] {
            ScrivoUscita(true);
            return true;
        };
        // The image once the ECU took the step's writes.
        u.confermo = [] {
            const QString immagine = PercorsoImmagineMappa();
            // Saved into a variable first, so that the parameters are stored even if the PID list
            // cannot be.
            const bool parametri = SalvoParametriTPS(immagine);
            return SalvoPIDPredefinitiTPS(immagine) && parametri;
        };
        u.chiudo = [] { Servizio(Servizi().ChiudoPagina, ModoGuidato); };
        u.codici = {codice::UscitaAutomappatura};
        ProseguoDallaPagina(u, PosizionePasso);
        return;
    }
    UscitaPagina u;
    u.cambiata = ControlloCambiamentiCalibrazione();
    u.opzione = PosizioneMenu.Opzione;
    u.scrivo = [this] {
        ScrivoUscita(true);
        return true;
    };
    u.confermo = [] { return SalvoParametriTPS(PercorsoImmagineMappa()); };
    u.ripristino = [this] { ScrivoUscita(false); };
    // A run that reached its end left its line in the ECU: No waits for the
    // link to write the values as read back.
    u.ripristinoAttende = !Automappatura.DaEseguire;
    u.codici = {codice::UscitaAutomappatura};
    u.chiudo = [] { Servizio(Servizi().ChiudoPagina, ModoGuidato); };
    EscoDallaPagina(u);
}

void T_TPS::AvantiTar_Click() {
    DirezioneGuidata = true;
    // Counted from the step the page was opened for, so pressing again after a failed write gives
    // the same target: from step 4 it is 5 each time. It is set before Esci_Click, which starts
    // the exit.
    PassoGuidato = int16_t(PosizionePasso + 1);
    Esci_Click();
}

void T_TPS::IndietroTar_Click() {
    DirezioneGuidata = false;
    PassoGuidato = int16_t(PosizionePasso - 1);
    // Going back closes the page directly: nothing is written to the ECU or to the image.
    Servizio(Servizi().ChiudoPagina, ModoGuidato);
}

void T_TPS::EsciTar_Click() {
    // The page's settings are lost: No by default.
    const int16_t r = VisualizzoMessaggio(segnalazione("SEGNALAZIONE_54"), 36, segnalazione("TITOLO_1"), 1);
    if (r != forms::vbYes) return;
    if (ParametriImpianto.TipoComunicazioneOBD.Valore != 0 && CaratteristicheCentralina.EOBD != 0)
        VisualizzoMessaggio(testoPagina(QStringLiteral("SEGNALAZIONE.1")), 64, segnalazione("TITOLO_1"), 0);
    // Cleared before the exit is prepared, so the session no longer counts as guided when the page
    // closes.
    ModoGuidato = false;
    DirezioneGuidata = false;
    UscitaPagina u;
    // Gives up the step: the values as read go back to the ECU, and there is no confirming
    // callback that would save the image.
    u.ripristino = [this] { ScrivoUscita(false); };
    u.codici = {codice::UscitaAutomappatura};
    u.chiudo = [] { Servizio(Servizi().ChiudoPagina, false); };
    RipristinoDallaPagina(u);
}

// ---- Entry points -----------------------------------------------------------------------

void MostroT_TPS() {
    AproPagina<T_TPS>(Apertura::Intera);
}

// Returns false for a record that cannot be decoded, and then leaves PossoInviare as it was. In
// the other cases the flag is set, so that polling can go on. The record is decoded, and a run
// advanced, even when the page is not loaded.
bool RecordLiveT_TPS(const Risposta& r) {
    const uint8_t lid = r.Byte(2);
    if (lid != 0xA8 && lid != 0xA9) {
        PossoInviare = true;
        return true;
    }
    StatoBlu();
    T_TPS* p = PaginaT_TPS();
    if (lid == 0xA8) {
        CorrettoriA8 correttori;
        if (!DecodificoBloccoA8(r, correttori)) return false;
        if (p) p->MostroRecordA8();
        PossoInviare = true;
        return true;
    }
    if (!DecodificoBloccoA9(r)) return false;
    if (p) p->MostroRecordA9();
    MacchinaAutomappatura& a = Automappatura;
    bool ok = true;
    // The run moves on 0xA9 only, the second record of the polled pair. Starting and advancing are
    // alternatives, so the record that starts a guided run does not also carry out its first step.
    if (ModoGuidato && TaraturaInCorso == -1 && a.AvvioPendente) AvvioAutomappatura();
    else if (TaraturaInCorso == kProceduraAutomappatura) ok = EseguoAutomappatura();
    PossoInviare = true;
    return ok;
}

}  // namespace cadrix
