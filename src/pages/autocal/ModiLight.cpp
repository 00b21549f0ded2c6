/*
 * Drives the fine-tuning page, where two sliders and a minimum time move the gas line while the
 * ECU's live values are shown. The constructor builds the controls and wires their events;
 * Form_Load resets the shared tuning state, starts the polling and sends the first of a chain of
 * reads. After that RecordLiveModiLight decodes the 0xA8 and 0xA9 records and feeds the views, the
 * idle adjustment and the point collection. A slider change goes through the affinamento functions
 * into ParametriCalibrazioneGas and then out to the ECU. Esci_Click ends the visit by writing or
 * restoring the line, with the 0xC0 block as the last step.
 */
#include "pages/autocal/ModiLight.h"

#include "pages/autocal/Affinamento.h"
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
#include "calibration/Stato.h"
#include "pages/autocal/RettaGas.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/DatiLive.h"
#include "pages/autocal/RecordAutomappatura.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "obd/ValoriOBD.h"
#include "pages/comune/Pagina.h"
#include "replies/Passi.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/RecordFile.h"
#include "replies/Stato.h"

#include <QElapsedTimer>
#include <QFile>
#include <cmath>

namespace cadrix {

namespace {

// Must stay above testoPaginaML, which is built from it: objects of one source file are
// initialised in the order they are declared.
const QString kSezioneML = QString::fromLatin1(kFinestraModiLight);
const TestiSezione testoPaginaML(kSezioneML);

QString tastoML(const char* chiave) { return LeggoTestoLingua(QLatin1String(kSezioneTasti), QLatin1String(chiave)); }
QString formatoML(double v, const QString& f) { return basic::Format(v, f); }
QString percorsoML(const char* nome) { return CartellaApplicazione + QLatin1Char('/') + QLatin1String(nome); }
void cancelloML(const char* nome) {
    const QString p = percorsoML(nome);
    if (QFile::exists(p)) QFile::remove(p);
}

// A cell as a number, when it holds one.
std::optional<double> numeroML(int canale) {
    const auto c = CellaCanale(canale);
    if (!c || !CellaNumerica(*c)) return std::nullopt;
    return ConvertoTestoInNumero(*c);
}

bool tdxML() { return FamigliaCentralina == QLatin1String("TDX"); }
// A TDX unit gets the two adjustments only in the NRK edition; the other families get them in
// either edition.
bool regolaFacileML() { return !tdxML() || FlagEdizione.EdizioneNRK; }

// The polling period of one record: the list's interval times the slots polled.
double passoTempoML() {
    int slot = 0;
    for (const QByteArray& t : ListaCiclica.Trame)
        if (!t.isEmpty()) ++slot;
    // With an interval of 250 ms and two filled slots a given record comes round every 250 / 1000
    // * 2 = 0.5 s. The floor of one slot keeps the time moving when the list is empty.
    return ListaCiclica.Intervallo / 1000.0 * std::max(slot, 1);
}

void svuotoTracciaML(forms::Chart& c, int p) {
    c.Clear(p);
    // The cleared profile is left holding one point without a value.
    const forms::ChartPoint nullo[] = {{0, forms::kNoValue}};
    c.Append(p, nullo);
}

void impostoTracciaML(forms::Chart& c, int canale, const QString& formatoScala) {
    const DescrittoreCanale& d = TabellaCanali[size_t(canale)];
    c.ClearAll();
    c.SetNumberOfProfiles(1);
    forms::ChartProfile& p = c.Profile(1);
    p.XAxis = 1;
    p.Colour = d.Colore;
    // A table style of 0 or less becomes 1.
    p.LineStyle = std::max<int16_t>(1, d.StileA);
    p.Label = d.Nome.trimmed();
    c.SetCapacity(1, forms::kProfileCapacity);
    // Channel 7 gets 25 as the end of its scale, the other channels 1000.
    forms::ChartScale& s = ProfiloSuScala(c, 1, 0, canale == 7 ? 25 : 1000);
    s.Title = d.Nome.trimmed();
    s.TitleColour = d.Colore;
    s.Format = formatoScala;
    c.Plot(1).Scales = 1;
    c.SetStream(true, 60);
    // Channel 49 lends its name and unit to the time axis; its values are not plotted here.
    const DescrittoreCanale& t = TabellaCanali[49];
    c.TimeScale().Title = t.Nome.trimmed() + QStringLiteral(" [") + t.Unita.trimmed() + QLatin1Char(']');
    c.SetTimeRange(0, 60);
    c.Redraw();
}

// The working-point chart's MAP axis from 100 to its end, in round steps of
// about a tenth of its width (1, 2 or 5 times a power of ten).
void assePuntiML(forms::Chart& c, double fondo) {
    c.SetTimeRange(100, fondo);
    // The end must lie above 100, or the logarithm has no usable result; both callers see to that.
    // For an end of 1000 the raw step is 90 and the power of ten 10; the loop then tries 20, 50
    // and 100, and stops growing at 100, the first one not below 90.
    const double grezzo = (fondo - 100) / 10;
    const double dieci = std::pow(10.0, std::floor(std::log10(grezzo)));
    double passo = dieci;
    for (double k : {2.0, 5.0, 10.0})
        if (passo < grezzo) passo = k * dieci;
    c.TimeScale().Tick = passo;
}

// A trend chart's time axis follows t: past its end to the next 20 s.
void seguoTempoML(forms::Chart& c, double t) {
    // The width of the window is kept in both branches, so the axis scrolls without changing its
    // scale.
    const double larghezza = c.TimeMaximum() - c.TimeMinimum();
    if (t == 0) {
        c.SetTimeRange(0, larghezza);
    } else if (t > c.TimeMaximum()) {
        // With a 60 s window, t = 60.5 gives (3 + 1) * 20 = 80 and the axis goes to 20-80. Moving
        // in 20 s jumps spares a shift of the axis at each sample; t exactly at the end does not
        // move it.
        const double massimo = (std::floor(t / 20) + 1) * 20;
        c.SetTimeRange(massimo - larghezza, massimo);
    }
}

}  // namespace

// The result can be null when the page is not loaded. RecordLiveModiLight tests for it, and still
// decodes the record and runs the changeover step.
ModiLight* PaginaModiLight() { return forms::FindLoadedForm<ModiLight>(QString::fromLatin1(kFinestraModiLight)); }

// The positions given here are starting values for the controls that Form_Resize places again.
// Those inside BoxMolt, BoxAffi and BoxMinimo keep theirs, so a change to the inner layout of
// these frames belongs here.
ModiLight::ModiLight() : Form(QString::fromLatin1(kFinestraModiLight), forms::FormKind::MdiChild) {
    PreparoPagina(*this, 11500, 8200);

    for (int16_t i = 0; i < 6; ++i) {
        Labdc[i].Move(0, 0, 1500, 260);
        DatoM[i].Move(0, 0, 1000, 300);
        StiloValoreVivo(DatoM[i], kVerde);
    }
    for (int16_t i = 0; i < 20; ++i) {
        LabTT[i].Move(0, 0, 600, 260);
        // Labels 11-16 stand beside the six live values; Form_Resize puts label 11 + i next to
        // DatoM[i].
        LabTT[i].SetVisible(i >= 11 && i <= 16);
    }
    SegnalazioneStrategie.SetBackStyle(0);
    Segnalazione.SetBackStyle(0);
    Segnalazione.SetAlignment(2);
    StatoScrittura.SetBackStyle(0);
    StatoScrittura.SetForeColor(kRosso);

    for (int16_t i = 0; i < 2; ++i) BoxTar[i].Move(0, 0, 4600, 1500);
    for (forms::Slider* s : {&ModiQD, &ModiM}) {
        s->Move(120, 360, 3400, 400);
        // The range is not symmetrical: it runs from -99 to 100, and LimitoCursoreQD and
        // LimitoCursoreM clamp to these ends.
        s->SetMin(-99);
        s->SetMax(100);
        s->SetSmallChange(1);
        s->SetLargeChange(10);
        s->SetValue(0);
    }
    // DatoDC 0 shows the position of ModiM and DatoDC 3 that of ModiQD.
    for (int16_t i : {0, 3}) {
        DatoDC(i).Move(3600, 380, 800, 300);
        DatoDC(i).SetBorderStyle(1);
        DatoDC(i).SetAlignment(1);
        DatoDC(i).SetCaption(QStringLiteral("0"));
    }
    Aff_Minimo.Move(900, 900, 2800, 420);
    Aff_Facile.Move(900, 900, 2800, 420);
    Commutatore.Move(0, 0, 900, 900);
    for (int16_t i = 0; i < 2; ++i) {
        Correttori[i].Move(0, 0, 4600, 800);
        Correttori[i].SetEnabled(false);
    }
    for (int16_t i = 0; i < 4; ++i) {
        DatoCorrettore[i].SetAlignment(1);
        UMisC[i].SetCaption(QStringLiteral("%"));
        for (forms::Label* l : {&LabCorr[i], &DatoCorrettore[i], &UMisC[i]}) l->SetEnabled(false);
    }
    Avanzate.Move(0, 0, 1100, 380);  // fits between the two corrector frames
    Esci.Move(0, 0, 1300, 380);

    // "ALTRO": M, Q, the minimum flow and time, the changeover conditions.
    BoxMolt.Move(0, 0, 4200, 4400);
    MostroAttivo(BoxMolt, false);
    for (int16_t i = 0; i < 12; ++i) {
        LabB[i].Move(120, 240 + 290 * i, 2200, 260);
        // Row 4 has no label because the MAFPresente check box takes that row and carries its own
        // text.
        LabB[i].SetVisible(i != 4);
    }
    DatoDC(2).SetVisible(false);
    // Top to bottom: M, Q, the minimum flow and the minimum time, as MostroLinea fills them. The
    // order must match the LABB texts of rows 0-3.
    forms::Control* righe[] = {&DatoDC(5), &DatoDC(1), &DatoDC(4), &DatoTOn};
    for (int16_t i = 0; i < 4; ++i) righe[i]->Move(2400, 240 + 290 * i, 1200, 260);
    for (int16_t i : {1, 4, 5}) {
        DatoDC(i).SetBorderStyle(1);
        DatoDC(i).SetAlignment(1);
    }
    DatoTOn.SetMaxLength(5);
    DatoTOn.SetAlignment(1);
    MAFPresente.Move(120, 240 + 290 * 4, 3600, 260);
    MAFPresente.SetEnabled(false);
    for (int16_t i = 0; i < 5; ++i) {
        DatoTT2[i].Move(2400, 240 + 290 * (5 + i), 1200, 260);
        DatoTT2[i].SetBorderStyle(1);
        DatoTT2[i].SetAlignment(2);
    }
    // The bar and the coloured field of a row share one place, and both start hidden.
    for (int16_t i = 0; i < 2; ++i) {
        BarraTT2[i].Move(2400, 240 + 290 * (10 + i), 1200, 260);
        TT2Color[i].Move(2400, 240 + 290 * (10 + i), 1200, 260);
        TT2Color[i].SetBackColor(kVerde);
        TT2Color[i].SetLocked(true);
        TT2Color[i].SetVisible(false);
        BarraTT2[i].SetVisible(false);
    }
    OKErr.Move(1400, 3900, 1400, 340);
    OKErr.SetCaption(QStringLiteral("&OK"));

    // Easy tuning.
    BoxAffi.Move(0, 0, 10000, 5600);
    MostroAttivo(BoxAffi, false);
    GraficoAffinamento.Move(120, 240, 6800, 4600);
    GraficoLambdaAff.Move(7000, 240, 2880, 2600);
    StartAcq.Move(7200, 3000, 1300, 400);
    // Start and stop lie on the same spot, so one of them has to be hidden whenever the other is
    // shown. The idle adjustment's pair further down works the same way.
    StopAcq.Move(7200, 3000, 1300, 400);
    MostroAttivo(StopAcq, false);
    CancellaG.Move(8600, 3000, 1300, 400);
    Chiudi.Move(8600, 3600, 1300, 400);
    for (int16_t i = 0; i < 2; ++i) {
        Legenda[i].Move(120, 4900 + 280 * i, 6000, 260);
        Legenda[i].SetBackStyle(0);
    }

    // Idle adjustment.
    BoxMinimo.Move(0, 0, 6000, 2600);
    MostroAttivo(BoxMinimo, false);
    LabIniettori.Move(120, 420, 900, 260);
    DisponoCilindri(Cilindro, LabCil, 1100, 420, 200, 220);
    LabErrore.Move(4600, 200, 1200, 240);
    DatoErrore.Move(4600, 440, 1000, 280);
    DatoErrore.SetBorderStyle(1);
    DatoErrore.SetAlignment(1);
    SegnalazioneMinimo.Move(120, 900, 5760, 700);
    SegnalazioneMinimo.SetBackStyle(0);
    TastoStartM.Move(1200, 1900, 1500, 400);
    TastoStopM.Move(1200, 1900, 1500, 400);
    MostroAttivo(TastoStopM, false);
    TastoChiudiM.Move(3300, 1900, 1500, 400);

    // The handlers are attached after the sliders have received their range and their 0, so none
    // of that setting-up reaches ModiM_Change or ModiQD_Change.
    ModiQD.Change = [this] { ModiQD_Change(); };
    ModiM.Change = [this] { ModiM_Change(); };
    DatoTOn.GotFocus = [this] { DatoTOn_GotFocus(); };
    DatoTOn.KeyPress = [this](int16_t& k) { DatoTOn_KeyPress(k); };
    DatoTOn.LostFocus = [this] { DatoTOn_LostFocus(); };
    Aff_Facile.Click = [this] { Aff_Facile_Click(); };
    Aff_Minimo.Click = [this] { Aff_Minimo_Click(); };
    Avanzate.Click = [this] { Avanzate_Click(); };
    OKErr.Click = [this] { OKErr_Click(); };
    Commutatore.Click = [this] { Commutatore_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    StartAcq.Click = [this] { StartAcq_Click(); };
    StopAcq.Click = [this] { StopAcq_Click(); };
    CancellaG.Click = [this] { CancellaG_Click(); };
    Chiudi.Click = [this] { Chiudi_Click(); };
    TastoStartM.Click = [this] { TastoStartM_Click(); };
    TastoStopM.Click = [this] { TastoStopM_Click(); };
    TastoChiudiM.Click = [this] { TastoChiudiM_Click(); };
    RidisegnoAffi.OnTimer = [this] { RidisegnoAffi_Timer(); };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unload = [this](int16_t& a) { Form_Unload(a); };
    KeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
}

ModiLight::~ModiLight() = default;

forms::Label& ModiLight::DatoDC(int i) {
    forms::Label* l[] = {&DatoDC0, &DatoDC1, &DatoDC2, &DatoDC3, &DatoDC4, &DatoDC5};
    // An index outside 0-5 is pulled to the nearest end, so a wrong one gives a wrong label rather
    // than a read past the array.
    return *l[std::clamp(i, 0, 5)];
}

forms::Label& ModiLight::EtichettaCorrettore(int i) {
    // The order is that of the corrector rows, slow 1, fast 1, slow 2, fast 2, on which
    // MostroRecordA8 relies for its prefixes.
    forms::Label* l[] = {&lblL1, &lblV1, &lblL2, &lblV2};
    return *l[std::clamp(i, 0, 3)];
}

// ---- Load and layout ------------------------------------------------------------

void ModiLight::Form_Load() {
    // Colours.
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxMolt, &BoxAffi, &BoxMinimo, &BoxTar[0], &BoxTar[1], &Correttori[0], &Correttori[1]}) {
        f->SetBackColor(ColoreSfondo);
        f->SetForeColor(kNero);
    }
    auto blu = [](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); };
    LabCil.Each(blu);
    LabB.Each(blu);
    Labdc.Each(blu);
    LabTT.Each(blu);
    LabCorr.Each(blu);
    for (int i = 0; i < 4; ++i) {
        EtichettaCorrettore(i).SetBackColor(ColoreSfondo);
        EtichettaCorrettore(i).SetForeColor(kBluScuro);
    }
    LabIniettori.SetForeColor(kBluScuro);
    LabErrore.SetForeColor(kBluScuro);
    MAFPresente.SetForeColor(kBluScuro);
    for (forms::Label* l : {&Segnalazione, &SegnalazioneStrategie, &SegnalazioneMinimo}) l->SetForeColor(kNero);

    // The page placed; the fine-tuning files and the mapping settings afresh.
    PaginaAttiva = IdPagina::ModiLight;
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), 0);
    // Closed before the deletions below, since Windows normally refuses to delete a file that is
    // still open.
    ChiudoFileAffinamento();
    Affinamento.Benzina.Numero = -1;
    Affinamento.Gas.Numero = -1;
    cancelloML("PUNTIAFF.TXT");
    cancelloML("PUNTIAFFBENZ.TXT");
    // These two settings live in the state shared with the automatic calibration, so opening this
    // page replaces whatever they held.
    Automappatura.ErroreMassimo = 5;
    Automappatura.VelocitaCorrezione = 0;

    // Texts.
    Principale().Finestra.SetCaption(testoPaginaML("CAPTION.0"));
    Avanzate.SetCaption(tastoML("AVANZATE"));
    Esci.SetCaption(tastoML("ESCI"));
    CancellaG.SetCaption(tastoML("CANCELLA"));
    for (forms::CommandButton* b : {&StartAcq, &TastoStartM}) b->SetCaption(tastoML("TASTOSTART.0"));
    for (forms::CommandButton* b : {&StopAcq, &TastoStopM}) b->SetCaption(tastoML("TASTOSTOP.0"));
    for (forms::CommandButton* b : {&Chiudi, &TastoChiudiM}) b->SetCaption(tastoML("CHIUDI"));
    Aff_Facile.SetCaption(testoPaginaML("AFF_FACILE.CAPTION"));
    Aff_Minimo.SetCaption(testoPaginaML("AFF_MINIMO.CAPTION"));
    SegnalazioneStrategie.SetCaption(testoPaginaML("SEGNALAZIONESTRATEGIE.CAPTION"));
    MAFPresente.SetCaption(testoPaginaML("MAFPRESENTE.CAPTION"));
    BoxMolt.SetCaption(testoPaginaML("BOXMOLT.0"));
    BoxAffi.SetCaption(testoPaginaML("BOXAFFI.CAPTION"));
    BoxMinimo.SetCaption(testoPaginaML("BOXMINIMO.CAPTION"));
    DatoTOn.SetToolTipText(testoPaginaML("DATOTON.TOOLTIPTEXT"));
    auto chiavi = [](const char* nome) {
        // Builds the text key from the array's name and the element's index: LABB with index 3
        // asks for LABB.3. The captured pointer stays valid because the names passed in are string
        // literals.
        return [nome](forms::Label& l, int16_t i) { l.SetCaption(testoPaginaML(QStringLiteral("%1.%2").arg(QLatin1String(nome)).arg(i))); };
    };
    LabB.Each(chiavi("LABB"));
    Labdc.Each(chiavi("LABDC"));
    LabTT.Each(chiavi("LABTT"));
    LabCorr.Each(chiavi("LABCORR"));
    Legenda.Each(chiavi("LEGENDA"));
    LabIniettori.SetCaption(testoPaginaML("LABINIETTORI.0"));
    LabErrore.SetCaption(testoPaginaML("LABINIETTORI.1"));
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetCaption(testoPaginaML(QStringLiteral("BOXTAR.%1").arg(i)));

    // The switch picture, the sample time and what the edition shows.
    Servizio(Servizi().AdattoImmagineComm, Commutatore);
    Servizio(Servizi().ImpostoImmagineComm, Commutatore, int16_t(0));
    MostroAttivo(Commutatore, true);
    // The slider handlers do nothing while this is false, and an earlier exit may have touched it,
    // so it is set on each load.
    CursoriAttivi = true;
    // -1 means no sample yet: AggiungoPuntiGrafico turns it into 0, and a time of 0 brings the
    // chart axes back to their start.
    TempoCampione = -1;
    RichiestaCommutazione = -1;
    Aff_Minimo.SetEnabled(regolaFacileML());
    Aff_Facile.SetEnabled(regolaFacileML());
    // Fields 2 and 5 are those that MostroRecordA8 fills from channels 8 and 29; their names and
    // units (labels 13 and 16) are shown or hidden with them.
    for (int16_t i : {2, 5}) {
        Labdc[i].SetVisible(FlagEdizione.EdizioneNRK);
        DatoM[i].SetVisible(FlagEdizione.EdizioneNRK);
        LabTT[int16_t(11 + i)].SetVisible(FlagEdizione.EdizioneNRK);
    }
    for (int16_t i = 0; i < 2; ++i) Legenda[i].SetVisible(FlagEdizione.EdizioneNRK);
    for (int i = 0; i < 4; ++i) EtichettaCorrettore(i).SetVisible(FlagEdizione.EdizioneNRK);

    // Channels; the OBD lists emptied.
    ImpostoCanaliAutomappatura();
    PIDRichiestiVisualizzazione = {};
    // With -1 the loop in AbilitoCorrettori does not run, so no corrector is enabled until PIDs
    // have been requested.
    PIDRichiestiVisualizzazione.Numero = -1;
    // A zero mask also tells the 0xA8 decoding in RecordLiveModiLight that no corrector is
    // present.
    CorrettoriOBDRichiesti = 0;
    AzzeroTabellaValoriOBD();
    CaricoTestiPID();

    Affinamento.LettureFatte = false;

    // The 0xC0 block until read; the switch picture redrawn by the first record.
    ModelloBloccoC0& c = ParametriBloccoC0;
    // The exit builds its message from the ValoreLetto fields, so they need usable contents even
    // before the block has been read. With these defaults it sends 3B C0 00 FF 00.
    c.OpzioniOLC0.Valore = c.OpzioniOLC0.ValoreLetto = 0;
    c.SecondoByteC0.Valore = c.SecondoByteC0.ValoreLetto = 255;
    c.TerzoByteC0.Valore = c.TerzoByteC0.ValoreLetto = 0;
    for (int k : {21, 22})
        if (const auto p = PosizioneDi(k)) TabellaValoriCanali[1].Cella[size_t(*p)] = TestoCella(QStringLiteral("-1"));

    // Charts.
    impostoTracciaML(GraficoLambda, 4, FormatoCanale(4));
    impostoTracciaML(GraficoLambdaAff, 4, FormatoCanale(4));
    impostoTracciaML(GRAFICOTON, 7, QStringLiteral("#0"));
    {
        forms::Chart& g = GraficoAffinamento;
        g.ClearAll();
        g.SetNumberOfProfiles(3);
        const int32_t colori[] = {TabellaCanali[7].Colore, 0xFF0000, kRosso};
        for (int p = 1; p <= 3; ++p) {
            forms::ChartProfile& t = g.Profile(p);
            // Profiles 1 and 2 are the point clouds on scale 1. Profile 3 is a plain line of at
            // most two points on scale 2 and starts hidden.
            t.Scale = p == 3 ? 2 : 1;
            t.XAxis = 1;
            t.Colour = colori[p - 1];
            t.Markers = p != 3;
            t.NoLine = p != 3;  // a cloud, in any x order
            t.LineStyle = 1;
            t.Visible = t.Shown = p != 3;
            g.SetCapacity(p, p == 3 ? 2 : forms::kProfileCapacity);
            svuotoTracciaML(g, p);
        }
        for (int s = 1; s <= 2; ++s) {
            // Both scales get the same 0-25 range, so the line of profile 3 is to be read against
            // the clouds although scale 2 itself is not drawn.
            forms::ChartScale& y = g.Scale(s);
            y.Minimum = 0;
            y.Maximum = 25;
            y.Visible = s == 1;
            y.Format = QStringLiteral("#0");
            y.Title = QStringLiteral("ms");
        }
        g.Plot(1).Scales = 2;  // both Y scales on the one plot
        g.TimeScale().Title = TabellaCanali[1].Nome.trimmed();
        // A provisional end; VisualizzoParametriAffinamento replaces it when the image supplies a
        // bound above 100.
        assePuntiML(g, 1000);
        g.Redraw();
    }

    // Polling.
    ImpostoInterrogazione(QByteArray::fromHex("21A8"), 250, 2000);

    // The reads.
    SequenzaRichieste& s = SequenzaLettura;
    // The order matters: 21C0 reads the block before 3BC000FF00 overwrites it, and the exit needs
    // the values as read to put them back.
    const char* letture[] = {"21D0", "21CD", "21C0", "3BC000FF00", "21DE"};
    for (size_t k = 0; k < 5; ++k) {
        s.Messaggi[k] = QByteArray::fromHex(letture[k]);
        s.Codici[k] = codice::LetturaAffinamento;
        s.TimeOut[k] = 2000;
    }
    // The empty message and the code -1 mark the end of the chain, so a sixth read would have to
    // move them one place on.
    s.Messaggi[5].clear();
    s.Codici[5] = -1;
    s.Indice = 0;
    // Marks the write sequence as idle, so that nothing left from another page is carried on.
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;

    // The image's parameters on the page, then the first read.
    if (affinamento::CaricoParametriModiLight(PercorsoImmagineMappa(), true))
        VisualizzoParametriAffinamento();
    // Has to follow the call above, which enables the slider frames. They stay off during the
    // reads, and AbilitoBoxTar is what turns them on again.
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(false);
    // Only the first read is queued here; the others wait in SequenzaLettura behind Indice and go
    // out under the same code.
    AccodoRichiesta(s.Messaggi[0], codice::LetturaAffinamento, 2000, 100);
}

void ModiLight::Form_Resize() {
    // Without a background to lay out there is no size to work from, so the controls keep their
    // places.
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    const int32_t centro = w / 2;
    // The live values in two rows of three.
    for (int16_t i = 0; i < 6; ++i) {
        // For a width of 11500, value 4 falls in column 1 of row 1: x = 300 + 10900 / 3 = 3933 and
        // y = 120 + 380 = 500.
        const int32_t x = 300 + (i % 3) * (w - 600) / 3;
        const int32_t y = 120 + (i / 3) * 380;
        Labdc[i].Move(x, y, 1650, 300);
        DatoM[i].Move(x + 1700, y, 1000, 300);
        LabTT[int16_t(11 + i)].Move(x + 2750, y, 600, 300);
    }
    SegnalazioneStrategie.Move(240, 900, w - 480, 260);
    // Frame 1 goes to the left of the centre and frame 0 to the right, with a gap of 1200 between
    // them for the changeover switch.
    const int32_t fw = BoxTar[0].Width();
    BoxTar[1].Move(centro - 600 - fw, 1200, fw, BoxTar[1].Height());
    BoxTar[0].Move(centro + 600, 1200, fw, BoxTar[0].Height());
    Commutatore.Move(centro - Commutatore.Width() / 2, 1200 + (BoxTar[0].Height() - Commutatore.Height()) / 2,
                     Commutatore.Width(), Commutatore.Height());
    Segnalazione.Move(240, 2760, w - 480, 260);
    const int32_t yc = 3060;
    Correttori[0].Move(BoxTar[1].Left(), yc, fw, Correttori[0].Height());
    Correttori[1].Move(BoxTar[0].Left(), yc, fw, Correttori[1].Height());
    for (int16_t i = 0; i < 4; ++i) {
        // Rows 0 and 1 belong to the left frame, 2 and 3 to the right one. The labels are placed
        // in page coordinates worked out from their frame, so the frames must have been moved
        // first.
        const forms::Frame& f = Correttori[int16_t(i / 2)];
        const int32_t y = f.Top() + 240 + 260 * (i % 2);
        LabCorr[i].Move(f.Left() + 120, y, 2400, 250);
        DatoCorrettore[i].Move(f.Left() + 2600, y, 1000, 250);
        UMisC[i].Move(f.Left() + 3700, y, 600, 250);
    }
    Avanzate.Move(centro - Avanzate.Width() / 2, yc + 200, Avanzate.Width(), Avanzate.Height());
    // Leaves a fifth of the button's height free below it: with a height of 380 and a page of 8200
    // the top is 8200 - 456 = 7744.
    const int32_t top = int32_t(h - 1.2 * Esci.Height());
    Esci.Move(centro - Esci.Width() / 2, top, Esci.Width(), Esci.Height());
    StatoScrittura.Move(120, top - 320, w - 240, 300);
    int32_t yg = yc + Correttori[0].Height() + 120;
    // The NRK edition has an extra row of corrector texts here, and the charts start 260 lower to
    // make room for it.
    if (FlagEdizione.EdizioneNRK) {
        const int32_t larghezza = (w - 480) / 4;
        for (int i = 0; i < 4; ++i) EtichettaCorrettore(i).Move(240 + i * larghezza, yg - 60, larghezza - 120, 260);
        yg += 260;
    }
    // The charts take what remains above the status line, but are not made lower than 1200 on a
    // small window.
    const int32_t hg = std::max<int32_t>(top - 400 - yg, 1200);
    GraficoLambda.Move(240, yg, w / 2 - 360, hg);
    GRAFICOTON.Move(w / 2 + 120, yg, w / 2 - 360, hg);
    // Below the sliders, which move the gas cloud while it is open.
    BoxAffi.Move(std::max<int32_t>(0, centro - BoxAffi.Width() / 2), yc, BoxAffi.Width(),
                 std::max<int32_t>(2000, std::min<int32_t>(BoxAffi.Height(), top - 120 - yc)));
    BoxMinimo.Move(centro - BoxMinimo.Width() / 2, BoxTar[0].Top(), BoxMinimo.Width(), BoxMinimo.Height());
    // Three places are tried in turn: level with the correctors, just below the switch, and
    // against the bottom edge. With the constructor's sizes and a height of 7000, 3060 + 4400 is
    // too low, while 2400 + 4400 = 6800 fits, so the second is used. A hidden box is not placed,
    // which is why Avanzate_Click lays out again after showing it.
    if (BoxMolt.Visible()) {
        int32_t y = Correttori[0].Top();
        if (y + BoxMolt.Height() > h) y = Commutatore.Top() + Commutatore.Height();
        if (y + BoxMolt.Height() > h) y = h - BoxMolt.Height();
        BoxMolt.Move(centro - BoxMolt.Width() / 2, y, BoxMolt.Width(), BoxMolt.Height());
    }
}

void ModiLight::Form_Unload(int16_t&) {
    ChiudoFileAffinamento();
    // Stopped with the page, so that the redraw does not run for a form that is going away.
    RidisegnoAffi.SetEnabled(false);
}

void ModiLight::Form_KeyDown(int16_t& k, int16_t maiuscole) {
    // Combinations with a modifier key are left to the rest of the program.
    if (maiuscole != 0) return;
    if (k == forms::vbKeyF1 && FlagEdizione.EdizioneNRK) {
        k = 0;
        // The old copy goes first: if no petrol points file exists after the save, no stale copy
        // is left to be loaded later.
        cancelloML("AFFBENZINA.TXT");
        SalvoPuntiAffinamento(0);
        if (QFile::exists(percorsoML("PUNTIAFFBENZ.TXT")))
            system::CopyOneFile(percorsoML("PUNTIAFFBENZ.TXT"), percorsoML("AFFBENZINA.TXT"));
    } else if (k == int16_t(forms::vbKeyF1 + 1) && FlagEdizione.EdizioneNRK) {
        // F2 is the way back from F1: the kept copy replaces the current petrol points and the
        // cloud is drawn from it. Without a kept copy the current points file is still removed.
        // Setting the key to 0 marks it as used.
        k = 0;
        cancelloML("PUNTIAFFBENZ.TXT");
        if (QFile::exists(percorsoML("AFFBENZINA.TXT")))
            system::CopyOneFile(percorsoML("AFFBENZINA.TXT"), percorsoML("PUNTIAFFBENZ.TXT"));
        RidisegnoPuntiBenz();
    } else {
        // The || tries Escape only when the switch key was not the one pressed, so a single key
        // cannot trigger both actions.
        PremoTasto(k, kTastoCommutatore, Commutatore, [this] { Commutatore_Click(); }) || PremoTasto(k, forms::vbKeyEscape, Esci, [this] { Esci_Click(); });
    }
}

// ---- Model and views ----------------------------------------------------------------

void ModiLight::MostroLinea() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    DatoDC(5).SetCaption(formatoML(g.M.Valore, g.M.Formato));
    DatoDC(1).SetCaption(formatoML(g.Q.Valore, g.Q.Formato));
    // QDMinGas is held in units of 1/1024, so a stored 512 is shown as 0.50.
    DatoDC(4).SetCaption(formatoML(Affinamento.QDMinGas / 1024, QStringLiteral("#0.00")));
    DatoTOn.SetText(formatoML(ConvertoTickInMillisecondi(g.TOnMinGas.Valore), g.TOnMinGas.Formato));
    // Kept as the reference for DatoTOn_LostFocus, which compares the edit with it and goes back
    // to it when the text is no number.
    TestoTOnPrecedente = DatoTOn.Text();
}

void ModiLight::MostroCursori() {
    const bool fuori = ModoFuoriLinea;
    // Off line the sliders show 0 whatever percentages are stored; the stored ones are not
    // changed.
    const int32_t m = fuori ? 0 : int32_t(PercentualiCursori[1]);
    const int32_t qd = fuori ? 0 : int32_t(PercentualiCursori[0]);
    DatoDC(0).SetCaption(formatoML(m, QStringLiteral("#0")));
    // Disabling the slider around SetValue is what keeps ModiM_Change out: it returns at once for
    // a disabled slider. Without this, merely showing a position would move the line and write it
    // to the ECU. ModiQD is handled the same way below.
    ModiM.SetEnabled(false);
    ModiM.SetValue(m);
    ModiM.SetEnabled(true);
    DatoDC(3).SetCaption(formatoML(qd, QStringLiteral("#0")));
    ModiQD.SetEnabled(false);
    ModiQD.SetValue(qd);
    ModiQD.SetEnabled(true);
}

void ModiLight::VisualizzoParametriAffinamento() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // Ticked when bits 6 and 7 hold the value 2: 0x80 / 64 = 2 ticks it, while 0x40 gives 1 and
    // 0xC0 gives 3, and both leave it clear.
    MAFPresente.SetValue((InteroParola(g.OpzioniGas.Valore) & 0xC0) / 64 == 2 ? 1 : 0);
    // An image without the MAP bounds keeps the default end.
    const double fondo = Affinamento.FondoScalaAffinamento;
    assePuntiML(GraficoAffinamento, fondo > 100 ? fondo : 1000);
    GraficoAffinamento.Redraw();
    // The sliders come first because CalcoloRiferimento takes its position from ModiQD, and
    // MostroLinea comes last to show the line after that calculation.
    MostroCursori();
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
    affinamento::CalcoloRiferimento(ModiQD.Value());
    MostroLinea();
}

void ModiLight::LimitoCursoreQD() {
    // Brings a stored percentage into the slider's range: 130 becomes 100 and -120 becomes -99; a
    // fraction is cut off. Unlike MostroCursori it does not disable the slider, so the change
    // handler is not kept out.
    ModiQD.SetValue(int32_t(std::clamp<double>(PercentualiCursori[0], ModiQD.Min(), ModiQD.Max())));
}
void ModiLight::LimitoCursoreM() {
    ModiM.SetValue(int32_t(std::clamp<double>(PercentualiCursori[1], ModiM.Min(), ModiM.Max())));
}

bool ModiLight::ControlloCambiamenti() const { return affinamento::ControlloCambiamentiAffinamento(); }

void ModiLight::AbilitoBoxTar() {
    SetEnabled(true);
    // The page itself is enabled again in either case, but the sliders stay off while the idle
    // adjustment or the point collection depends on a line that does not move.
    if (RegolazioneMinimoInCorso || AcquisizionePuntiAffinamento) return;
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
}

void ModiLight::RegoloTastiAffinamento() {
    // Channel 22 at 0 blocks both adjustments. Otherwise they are offered when neither box is
    // open; with a box open the buttons are left as they are.
    const double alimentazione = ValoreCanale(22);
    if (alimentazione == 0) {
        Aff_Minimo.SetEnabled(false);
        Aff_Facile.SetEnabled(false);
    } else if (!BoxAffi.Enabled() && !BoxMinimo.Enabled()) {
        Aff_Minimo.SetEnabled(regolaFacileML());
        Aff_Facile.SetEnabled(regolaFacileML());
    }
}

void ModiLight::AbilitoCorrettori() {
    // Everything is switched off first, so a corrector that is no longer in the requested list
    // does not stay enabled.
    for (int16_t i = 0; i < 2; ++i) Correttori[i].SetEnabled(false);
    for (int16_t i = 0; i < 4; ++i)
        for (forms::Label* l : {&LabCorr[i], &DatoCorrettore[i], &UMisC[i]}) l->SetEnabled(false);
    const ListaPID& l = PIDRichiestiVisualizzazione;
    // Numero is checked against the array's size as well, and a value of -1 or 0 means no pass at
    // all.
    for (int16_t k = 0; k < l.Numero && k < int16_t(l.PID.size()); ++k) {
        for (int16_t r = 0; r < 4; ++r) {
            // The four correctors occupy rows 3-6 of the OBD table, the same rows
            // RecordLiveModiLight takes the formats from. A PID of 0 marks a row without a
            // corrector and is skipped.
            const uint8_t pid = TabellaValoriOBD[size_t(3 + r)].PID;
            if (pid == 0 || l.PID[size_t(k)] != pid) continue;
            // Row r lies in frame r / 2, so either of its two rows is enough to enable a frame.
            Correttori[int16_t(r / 2)].SetEnabled(true);
            for (forms::Label* x : {&LabCorr[r], &DatoCorrettore[r], &UMisC[r]}) x->SetEnabled(true);
            break;
        }
    }
}

void ModiLight::MostroRecordA8() {
    const int canali[] = {6, 7, 8, 1, 28, 29};
    // A channel without a cell shows blank instead of keeping the previous record's value.
    for (int16_t i = 0; i < 6; ++i) DatoM[i].SetCaption(CellaCanale(canali[i]).value_or(QString()).trimmed());
    // Rows 0-3: slow 1, fast 1, slow 2, fast 2 (OBD cells 103-106).
    const int correttori[] = {103, 104, 105, 106};
    const char* const prefissi[] = {"S1: ", "F1: ", "S2: ", "F2: "};
    for (int16_t i = 0; i < 4; ++i) {
        // The position table starts at channel 100, so corrector 103 is found at index 3. A
        // negative position means the channel has no cell, and the field is left empty.
        const int k = PosizioneCanaleAggiuntivo[size_t(correttori[i] - 100)];
        DatoCorrettore[i].SetCaption(k >= 0 ? TabellaValoriCanali[0].CellaOBD[size_t(k)].trimmed() : QString());
        EtichettaCorrettore(i).SetCaption(QLatin1String(prefissi[i]) + DatoCorrettore[i].Caption());
    }
    // The cylinder count is a stored number: it is rounded and held within 0-8, so that an odd
    // value cannot lead past the drawn cylinders.
    const int32_t n = std::clamp<int32_t>(int32_t(std::lround(ParametriCalibrazioneGas.NumeroCilindri.Valore)), 0, 8);
    const int32_t iniettori = int32_t(ValoreCanale(46));
    // Bit i stands for injector i: with four cylinders and a value of 5, injectors 0 and 2 turn
    // green, 1 and 3 red.
    for (int16_t i = 0; i < n; ++i) Cilindro[i].SetFillColor((iniettori >> i) & 1 ? kVerde : kRosso);
    MostroStatiECommutatore();
    RegoloTastiAffinamento();
}

void ModiLight::MostroRecordA9() {
    MostroStatiECommutatore();
    MostroCondizioniTT2(PannelloTT2{DatoTT2, BarraTT2, TT2Color}, true);
}

void ModiLight::MostroStatiECommutatore() {
    const PannelloTT2 pannello{DatoTT2, BarraTT2, TT2Color};
    MostroStatiTT2(pannello);
    MostroCommutatoreTT2(pannello);
    // The picture is redrawn only on a change, and the state is copied right after, so the next
    // record is compared with what is on screen.
    if (CommutatoreCambiato()) {
        AggiornoCommutatore(Commutatore);
        CopioCommutatore();
    }
}

// The trend charts while no points are collected.
void ModiLight::AggiungoPuntiGrafico() {
    // Steps of 0.25 s give -1, 0, 0.25, 0.5 and so on. The step is worked out anew for each
    // record, since opening the 0xA9 box fills a second slot and doubles it.
    TempoCampione = TempoCampione == -1 ? 0 : TempoCampione + passoTempoML();
    const double t = TempoCampione;
    seguoTempoML(GRAFICOTON, t);
    // A cell that holds no number becomes a point without a value, not a false zero.
    const forms::ChartPoint b[] = {{t, numeroML(7).value_or(forms::kNoValue)}};
    GRAFICOTON.Append(1, b);
    GRAFICOTON.Redraw();
    // The lambda trend is drawn only when bit 4 of the installation's configuration is set.
    if (BitParola(ParametriCalibrazioneGas.ConfigurazioneImpianto.Valore, 4)) {
        seguoTempoML(GraficoLambda, t);
        const forms::ChartPoint l[] = {{t, numeroML(4).value_or(forms::kNoValue)}};
        GraficoLambda.Append(1, l);
        GraficoLambda.Redraw();
    }
}

// ---- Sliders and the minimum time --------------------------------------------------

bool ModiLight::ScrivoLinea() {
    // False means that the line could not be built for sending; the user then gets the not-written
    // text, and the sliders stay where they are.
    if (MandoParametriCalibrazione(true, 0, false, codice::LineaAffinamento)) return true;
    SegnaloNonScritto();
    return false;
}

void ModiLight::SegnaloNonScritto() {
    StatoScrittura.SetCaption(testoPaginaML("SEGNALAZIONE.0"));
}

void ModiLight::ModiM_Change() {
    // Four cases are turned away: a position set by the program (slider disabled), no link, the
    // exit putting the sliders back to 0, and an idle adjustment that is working on the line
    // itself.
    if (!ModiM.Enabled() || !CollegamentoAttivo || !CursoriAttivi || RegolazioneMinimoInCorso) return;
    const int32_t v = ModiM.Value();
    // A refused move leaves the labels and the ECU as they were.
    if (!affinamento::MuovoMarcia(v, ModiQD.Value())) return;
    DatoDC(0).SetCaption(formatoML(v, QStringLiteral("#0")));
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    DatoDC(5).SetCaption(formatoML(g.M.Valore, g.M.Formato));
    // Q is shown again along with M, because this slider moves the line with regard to the ModiQD
    // position and both terms can change.
    DatoDC(1).SetCaption(formatoML(g.Q.Valore, g.Q.Formato));
    if (BoxAffi.Enabled()) AvvioRidisegno();
    ScrivoLinea();
}

void ModiLight::ModiQD_Change() {
    if (!ModiQD.Enabled() || !CollegamentoAttivo || !CursoriAttivi || RegolazioneMinimoInCorso) return;
    const int32_t v = ModiQD.Value();
    if (!affinamento::MuovoMinimo(v)) return;
    DatoDC(3).SetCaption(formatoML(v, QStringLiteral("#0")));
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // This slider sets the minimum flow, so that field and Q are refreshed; M is not shown again.
    DatoDC(4).SetCaption(formatoML(Affinamento.QDMinGas / 1024, QStringLiteral("#0.00")));
    DatoDC(1).SetCaption(formatoML(g.Q.Valore, g.Q.Formato));
    if (BoxAffi.Enabled()) AvvioRidisegno();
    ScrivoLinea();
}

void ModiLight::DatoTOn_GotFocus() {
    if (DatoTOn.Locked()) return;
    // Taken before the trim: the field is padded to five characters for display, and the padding
    // would get in the way of editing.
    TestoTOnPrecedente = DatoTOn.Text();
    DatoTOn.SetText(DatoTOn.Text().trimmed());
}

void ModiLight::DatoTOn_KeyPress(int16_t& k) {
    // The space bar empties the field for a fresh entry and is itself not typed.
    if (k == ' ') {
        if (!DatoTOn.Locked()) DatoTOn.SetText(QString());
        k = 0;
        return;
    }
    if (k == 8 || (k >= '0' && k <= '9')) return;
    // Point and comma both become the system's decimal separator, so 2.5 typed under a comma
    // locale appears as 2,5. A second separator is refused.
    if (k == '.' || k == ',') {
        const QChar separatore = basic::DecimalSeparator();
        if (DatoTOn.Locked() || DatoTOn.Text().contains(separatore)) {
            k = 0;
            return;
        }
        k = int16_t(separatore.unicode());
        return;
    }
    if (k == forms::vbKeyReturn) {
        // As Tab: the edit is taken when the focus leaves the field.
        k = 0;
        // Leaving the field runs DatoTOn_LostFocus, which keeps the checks and the write in one
        // place for Return, Tab and the mouse.
        FocusNext();
        return;
    }
    k = 0;
}

void ModiLight::DatoTOn_LostFocus() {
    if (DatoTOn.Locked()) return;
    const QString t = DatoTOn.Text().trimmed();
    // Text that is no number, an empty field included, is replaced by the last accepted text, and
    // nothing is sent.
    if (!basic::IsNumeric(t)) {
        DatoTOn.SetText(TestoTOnPrecedente);
        return;
    }
    // The limits depend on whether the unit is a TDX, so the same entry can be clamped differently
    // on another family.
    const double v = affinamento::LimitoTOn(ConvertoTestoInNumero(t), tdxML());
    const QString testo = formatoML(v, ParametriCalibrazioneGas.TOnMinGas.Formato);
    // An unchanged value shows its clamped text and sends nothing.
    DatoTOn.SetText(testo);
    // The comparison is between numbers, so 2.5 and 2.50 count as the same. The new value is taken
    // from its formatted text, and an edit finer than the format shows is therefore dropped.
    if (ConvertoTestoInNumero(TestoTOnPrecedente.trimmed()) == ConvertoTestoInNumero(testo)) return;
    DatoTOn.SetText(testo.rightJustified(5));
    TestoTOnPrecedente = DatoTOn.Text();
    if (!affinamento::ImpostoTOnMinGas(v, ModiQD.Value())) return;
    DatoDC(4).SetCaption(formatoML(Affinamento.QDMinGas / 1024, QStringLiteral("#0.00")));
    // Without a link the new time stays in the model and is not sent.
    if (CollegamentoAttivo) ScrivoLinea();
}

// ---- Buttons ---------------------------------------------------------------------------

void ModiLight::Avanzate_Click() {
    // 0x21 0xA9 in the first blank slot of the polling list.
    for (QByteArray& t : ListaCiclica.Trame)
        if (t.isEmpty()) {
            // The frame has to be built exactly as in OKErr_Click, which finds the slot again by
            // comparing the bytes.
            t = CostruiscoTrama(QByteArray::fromHex("21A9"));
            break;
        }
    // Disabled until OKErr_Click: a second click would fill another slot with the same request,
    // and closing the box clears just one.
    Avanzate.SetEnabled(false);
    DatoTOn.SetLocked(RegolazioneMinimoInCorso);
    MostroAttivo(BoxMolt, true);
    // Must come after the box is shown, as Form_Resize skips a hidden BoxMolt.
    Form_Resize();
}

void ModiLight::OKErr_Click() {
    const QByteArray a9 = CostruiscoTrama(QByteArray::fromHex("21A9"));
    for (QByteArray& t : ListaCiclica.Trame)
        if (t == a9) {
            t.clear();
            break;
        }
    // Polling starts again from the first slot, so the index is not left on the one just cleared.
    ListaCiclica.Indice = 0;
    MostroAttivo(BoxMolt, false);
    Avanzate.SetEnabled(true);
}

void ModiLight::Commutatore_Click() {
    // The click sends nothing; it marks a request, and PassoCommutazione runs after the decoded
    // records. While the request stands at 1 a further click is ignored, so it cannot be set back
    // to its start.
    if (RichiestaCommutazione != 1) RichiestaCommutazione = 0;
}

void ModiLight::SegnaloUscitaNonScritta() {
    StatoScrittura.SetCaption(testoPaginaML("SEGNALAZIONE.1"));
    UscitaNonScritta();
}

void ModiLight::Esci_Click() {
    if (!Esci.Enabled()) return;
    // Drops a write sequence still in progress, because the exit fills the same SequenzaScrittura
    // from its start.
    SequenzaScrittura.Indice = -1;
    const int16_t opzione = kModiLight;  // load and exit share the page's entry
    auto c0Letto = [] {
        ModelloBloccoC0& c = ParametriBloccoC0;
        QByteArray m = QByteArray::fromHex("3BC0");
        // Bit 3 is cleared and the result stored back, so later uses of ValoreLetto see it cleared
        // too: 0x0C becomes 0x04. With 255 and 0 as the other bytes the message is 3B C0 04 FF 00.
        c.OpzioniOLC0.ValoreLetto = InteroParola(c.OpzioniOLC0.ValoreLetto) & ~0x08;
        for (const RecordParametroTaratura* r : {&c.OpzioniOLC0, &c.SecondoByteC0, &c.TerzoByteC0})
            m.append(char(InteroParola(r->ValoreLetto) & 0xFF));
        return m;
    };
    // The exit sequence with the C0 block as read at step `passo`, the last;
    // sent from its first step.
    auto mandoConC0 = [c0Letto](size_t passo) {
        // Steps before `passo` must already be filled, since sending begins at step 0 whatever
        // `passo` is. The entry after it gets an empty message and -1 as the end mark.
        SequenzaRichieste& s = SequenzaScrittura;
        s.Indice = 0;
        s.Messaggi[passo] = c0Letto();
        s.Codici[passo] = codice::UscitaAffinamento;
        s.TimeOut[passo] = 2000;
        s.Messaggi[passo + 1].clear();
        s.Codici[passo + 1] = -1;
        AccodoRichiesta(s.Messaggi[0], codice::UscitaAffinamento, 2000, 100);
    };
    // The line (as shown, or back to the values read) then the C0 block; a line
    // that cannot be built leaves the page open with the not-written warning.
    auto scrivoLineaConC0 = [this, mandoConC0](bool attuali) {
        SetEnabled(false);
        // A new link's tuning state still to write (the ECU may have
        // restarted): it goes out first, before the line.
        const QByteArray& stato = SequenzaLettura.Messaggi[kVoceStatoML];
        // True only when the chain of reads stands at the state entry and that entry is still a 3B
        // C0 write.
        const bool conStato = SequenzaLettura.Indice == kVoceStatoML && stato.startsWith(QByteArray("\x3B\xC0", 2));
        // With the state the steps are 0 state, 1 line, 2 C0 block, 3 end; without it they are 0
        // line, 1 C0 block, 2 end.
        const int16_t primo = conStato ? 1 : 0;
        if (!MandoParametriCalibrazione(attuali, primo, true, codice::UscitaAffinamento)) {
            // Clears the half-prepared sequence and enables the page again, so that the user can
            // correct the line or retry the exit.
            SequenzaScrittura.Indice = -1;
            SequenzaScrittura.Codici[0] = -1;
            SetEnabled(true);
            SegnaloUscitaNonScritta();
            return;
        }
        if (conStato) {
            SequenzaRichieste& s = SequenzaScrittura;
            s.Messaggi[0] = stato;
            s.Codici[0] = codice::UscitaAffinamento;
            s.TimeOut[0] = 2000;
            // The state now belongs to the write sequence; ending the chain of reads keeps it from
            // going out from there as well.
            SequenzaLettura.Indice = -1;
        }
        mandoConC0(size_t(primo) + 1);
    };
    // A failed or waiting exit counts as changes: the question again; not the
    // plain give-back below, still waiting for the link.
    const bool cambiata = ControlloCambiamenti();
    // Two ways out follow: with changes the user is asked, and the answer decides between saving
    // and restoring; without them the C0 block alone is given back.
    if (cambiata || (PaginaApertaModificata() && !(RitornoInAttesa && UscitaInAttesa()))) {
        UscitaPagina u;
        u.cambiata = true;
        u.opzione = opzione;
        u.domanda = [this] {
            const int16_t r = ChiedoUscita();
            // Answers other than No are passed on unchanged; the putting back below belongs to No
            // alone.
            if (r != forms::vbNo) return r;
            // The ECU and the image back to the values as read.
            PercentualiCursori = {0, 0};
            // Off while the sliders return to 0, so their handlers do not move the line or send
            // it; the exit sequence writes the values as read.
            CursoriAttivi = false;
            ModiM.SetValue(0);
            ModiQD.SetValue(0);
            DatoDC(0).SetCaption(QStringLiteral("0"));
            DatoDC(3).SetCaption(QStringLiteral("0"));
            CursoriAttivi = true;
            // (An earlier visit's acknowledged work is in the values as read: its tick stays.)
            affinamento::SalvoParametriAffinamento(PercorsoImmagineMappa(), true);
            // The image counts as modified only if some page still has its tick, so undoing this
            // page does not hide the changes made on another.
            ImmagineModificata = std::any_of(PagineModificate.begin(), PagineModificate.end(), [](bool b) { return b; });
            return r;
        };
        u.confermo = [] {
            // The reply timeout is held during the save, which could otherwise let it run out.
            // Afterwards it gets its former state back, so a timer that was off is not started.
            forms::Timer& t = Principale().TimeOutReq;
            const bool acceso = t.Enabled();
            t.SetEnabled(false);
            const bool salvato = affinamento::SalvoParametriAffinamento(PercorsoImmagineMappa());
            t.SetEnabled(acceso);
            return salvato;
        };
        u.scrivo = [this, scrivoLineaConC0, mandoConC0] {
            if (ScritturaNonConfermata) {
                // The ECU may not hold the line written as it was moved (a write
                // lost or refused, or a new link since): the line the page shows
                // written again before the C0 block.
                scrivoLineaConC0(true);
            } else {
                // The ECU has confirmed the line already, so the C0 block alone is sent, as step
                // 0.
                SetEnabled(false);
                mandoConC0(0);
            }
            return true;
        };
        // The argument false selects the values as read, so the ECU gets its former line back
        // before the C0 block.
        u.ripristino = [scrivoLineaConC0] { scrivoLineaConC0(false); };
        u.ripristinoAttende = true;
        u.codici = {codice::UscitaAffinamento};
        EscoDallaPagina(u);
        return;
    }
    // The C0 block as read, written back with no question.
    UscitaPagina u;
    u.ripristino = [this, mandoConC0] {
        SetEnabled(false);
        mandoConC0(0);
    };
    u.codici = {codice::UscitaAffinamento};
    if (!CollegamentoAttivo) {
        // It goes out once the ECU is linked again.
        RitornoInAttesa = true;
        // The description is captured by value because it is used after this click has returned
        // and the local one is gone.
        UscitaInAttesa() = [u] { RipristinoDallaPagina(u); };
        SegnaloUscitaInAttesa();
        return;
    }
    RipristinoDallaPagina(u);
}

// ---- Entry points -------------------------------------------------------------------------

void MostroModiLight() {
    AproPagina<ModiLight>(Apertura::Intera);
}

bool RecordLiveModiLight(const Risposta& r) {
    const uint8_t lid = r.Byte(2);
    if (lid != 0xA8 && lid != 0xA9) {
        // A record with another identifier is not decoded; it just frees the line for the next
        // request and counts as handled.
        PossoInviare = true;
        return true;
    }
    StatoBlu();
    ModiLight* p = PaginaModiLight();
    if (lid == 0xA9) {
        // False tells the caller that the record could not be used, and neither the display nor
        // the changeover step runs on it.
        if (!DecodificoBloccoA9(r)) return false;
        if (p) p->MostroRecordA9();
        return PassoCommutazione(codice::LineaAffinamento);
    }
    CorrettoriA8 correttori;
    // The low four bits say which correctors the record carries: a mask of 5 means the first and
    // the third.
    correttori.Presenti = uint8_t(CorrettoriOBDRichiesti & 0x0F);
    for (size_t i = 0; i < 4; ++i) correttori.Formati[i] = TabellaValoriOBD[3 + i].Formato;
    if (!DecodificoBloccoA8(r, correttori)) return false;
    if (p) {
        // The values are shown first, then the idle adjustment works on the same record, and then
        // either a point is collected or the trends advance. A failure in the adjustment or the
        // collection returns before the changeover step.
        p->MostroRecordA8();
        if (RegolazioneMinimoInCorso && !p->EseguoRegolazioneMinimo()) return false;
        if (AcquisizionePuntiAffinamento) {
            p->TracciaLambda();
            if (!p->RaccolgoPunto()) return false;
        } else {
            p->AggiungoPuntiGrafico();
        }
    }
    return PassoCommutazione(codice::LineaAffinamento);
}

}  // namespace cadrix
