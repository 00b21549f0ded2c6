/*
 * Runs the page that sets up the two lambda probes: use, wiring options, thresholds and the live
 * signal chart. Form_Load fills the shared model (ParametriSonde, ConfigurazioneImpiantoLambda)
 * from the map image, draws it with AggiornoPaginaLambda and then queues the first ECU request, if
 * there is one. A click on an option changes the model and sends it at once, while a number typed
 * in a box stays in the model until a later send or save. SondaCorrente decides which probe the
 * boxes write to, so it must be set before anything is shown or edited. Esci_Click compares, asks,
 * saves and sends, by a separate path in the guided session.
 */
#include "pages/guided/T_Lambda.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "pages/guided/AbilitazioneDiagnosi.h"
#include "pages/guided/CambiamentiLambda.h"
#include "pages/guided/CaratteristicheImpianto.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloLambda.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/PagineTaratura.h"
#include "pages/guided/Registrazione.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "replies/Stato.h"

namespace cadrix {

namespace {

const QString kSezioneLambda = QString::fromLatin1(kFinestraT_Lambda);

// Built from kSezioneLambda, so it must stay below it: objects of one source file are initialised
// in the order they are defined.
const TestiSezione testoLambda(kSezioneLambda);

// Bit positions in a probe's OpzioniSonda word, used both as shift counts and as the key of
// Coppia. A word of 9 (binary 1001) has kBitCorrente and kBitInvertita set and the other two
// clear.
constexpr int kBitCorrente = 0;
constexpr int kBitSingleEnded = 1;
constexpr int kBitEmulata = 2;
constexpr int kBitInvertita = 3;

// The largest value a box takes: the ECU's reply is read signed.
constexpr double kMassimoValoreLambda = 32767;

// The fields of the four boxes: 0 SogliaLH, 1 SogliaLL, 2 LambdaMin, 3 LambdaMax.
RecordParametroTaratura& campoSonda(int16_t sonda, int campo) {
    // Returned by reference, so an assignment by the caller lands in the shared model. The probe
    // index must be 0 or 1, as it goes to the array unchecked.
    SondaLambda& s = ParametriSonde[size_t(sonda)];
    switch (campo) {
    case 0: return s.SogliaSuperioreSonda;
    case 1: return s.SogliaInferioreSonda;
    case 2: return s.LambdaMinSonda;
    default: return s.LambdaMaxSonda;
    }
}

// Tells what the ECU's characteristics allow for, whereas usata reads the use bit of the lambda
// configuration word. A probe can be present and still not in use.
bool haSonda(int16_t sonda) {
    return (sonda == 0 ? CaratteristicheCentralina.Lambda1 : CaratteristicheCentralina.Lambda2) != 0;
}
bool usata(int16_t sonda) { return BitParola(ConfigurazioneImpiantoLambda.Valore, BitUsoSonda(sonda)); }
bool nrk() { return FlagEdizione.EdizioneNRK; }

// The 24 channels of the page's live record.
constexpr int16_t kCanaliLambda[] = {13, 32, 21, 22, 0, 1, 23, 2, 47, 3, 7, 8, 6, 4, 5, 27, 9, 12, 16, 48, 14, 28, 29, 25};

}  // namespace

// The "#0" format rounds to a whole number and shows zero as 0. Valore_LostFocus reads this text
// back, so the rounding also decides what the model stores.
QString TestoValoreLambda(double valore) { return TestoCella(basic::Format(valore, QStringLiteral("#0"))); }

// The result has to be tested before use, as TimeOutT_Lambda does, because a time-out can be
// handled with the page no longer loaded.
T_Lambda* PaginaT_Lambda() {
    return forms::FindLoadedForm<T_Lambda>(QString::fromLatin1(kFinestraT_Lambda));
}

// Sets the geometry, the chart's traces and the event handlers, none of which depend on data.
// Colours, captions and values wait for Form_Load.
T_Lambda::T_Lambda() : Form(QString::fromLatin1(kFinestraT_Lambda), forms::FormKind::MdiChild) {
    PreparoPagina(*this, 9150, 7000);

    for (int16_t i = 0; i < 2; ++i) Sonda[i].Move(0, 60, 1600, 360);
    BoxSonda.Move(120, 480, 8800, 2450);
    for (int16_t p = 0; p < 2; ++p) {
        AbilSensLambda[p].Move(120, 240, 2600, 800);
        AbilSensLambda[p].SetBorderStyle(0);
        Uso(p)[0].Move(40, 40, 2500, 300);
        Uso(p)[1].Move(40, 400, 2500, 300);
        // BoxS is one array for both probes, indexed 4 * p + k, with k in the order inverted,
        // current, emulated, single-ended. The emulation frame of the second probe is therefore
        // BoxS[6]. The other methods rely on this order.
        for (int k = 0; k < 4; ++k) {
            forms::Frame& f = BoxS[int16_t(4 * p + k)];
            f.Move(175 + 2875 * k, 1250, 2700, 1050);
            Coppia(p, k == 0 ? kBitInvertita : k == 1 ? kBitCorrente : k == 2 ? kBitEmulata : kBitSingleEnded)
                .Each([](forms::OptionButton& o, int16_t e) { o.Move(100, 260 + 360 * e, 2500, 300); });
        }
        // The differential pair is never shown.
        MostroAttivo(BoxS[int16_t(4 * p + 3)], false);
    }
    BoxInfLambda.Move(120, 3000, 3000, 2100);
    for (int16_t i = 0; i < 4; ++i) {
        LTarLambda[i].Move(80, 220 + 440 * i, 2150, 440);
        LTarLambda[i].SetWordWrap(true);  // the threshold captions take two lines
    }
    // The order must match the field numbers of campoSonda, because the loop index is handed to
    // Valore_LostFocus as the field to write. Swapping two boxes here would store each value in
    // the other's field.
    forms::TextBox* caselle[] = {&SogliaLH, &SogliaLL, &LambdaM[0], &LambdaM[1]};
    for (int i = 0; i < 4; ++i) {
        forms::TextBox& b = *caselle[i];
        b.Move(2250, 260 + 440 * i, 650, 330);
        b.SetMaxLength(8);
        b.SetAlignment(1);
        b.GotFocus = [this, &b] { Valore_GotFocus(b); };
        b.KeyPress = [this, &b](int16_t& k) { Valore_KeyPress(b, k); };
        b.LostFocus = [this, &b, i] { Valore_LostFocus(b, i); };
    }
    BoxLambda.Move(3200, 3000, 5800, 3050);
    BoxLambda.SetBorderStyle(0);
    // The chart leaves the buttons' column room for their captions.
    NomeLambda.Move(0, 0, 3750, 300);
    NomeLambda.SetAlignment(2);
    GraficoLambda.Move(0, 300, 3750, 2350);
    for (int16_t i = 0; i < 2; ++i) {
        LabTarLambda[i].Move(3850, 300 + 800 * i, 1900, 300);
        DatiTarLambda[i].Move(3850, 600 + 800 * i, 1900, 330);
        StiloValoreVivo(DatiTarLambda[i], kGiallo);
    }
    IniTarLambda.Move(3850, 1950, 1900, 400);
    // Shares its position with IniTarLambda, so the two must not be visible together; Form_Load
    // starts with this one hidden.
    AvantiLambda.Move(3850, 1950, 1900, 400);
    AnnullaLambda.Move(3850, 2420, 1900, 400);
    InformoS.Move(0, 2700, 3750, 300);
    InformoS.SetAlignment(2);
    Msg_Lambda.Move(120, 6100, 8800, 300);
    Msg_Lambda.SetAlignment(2);
    for (forms::CommandButton* b : {&Esci, &EsciTar, &AvantiTar, &IndietroTar}) b->Move(0, 0, 1300, 380);

    // Five traces: the probe signal on the time axis, four lines on the 0..1 axis.
    GraficoLambda.SetNumberOfProfiles(5);
    const char* etichette[] = {"Lambda", "MinimoLambda", "MassimoLambda", "SogliaLambda_0", "SogliaLambda_1"};
    // Profiles count from 1 and the labels from 0, hence p - 1. Profile 1 is the probe signal, 2
    // and 3 the minimum and maximum, 4 and 5 the thresholds, which get their own colour and line
    // style.
    for (int p = 1; p <= 5; ++p) {
        forms::ChartProfile& pr = GraficoLambda.Profile(p);
        pr.Label = QLatin1String(etichette[p - 1]);
        pr.Scale = 1;
        pr.XAxis = p == 1 ? 1 : 2;
        pr.Visible = true;
        pr.Shown = true;
        pr.Colour = p >= 4 ? 0x0000C0 : 0x008000;
        pr.LineStyle = p >= 4 ? 2 : 1;
        // The signal needs the full buffer, while two points are enough to draw a straight line
        // across the 0..1 axis.
        GraficoLambda.SetCapacity(p, p == 1 ? forms::kProfileCapacity : 2);
    }
    GraficoLambda.Scale(1).Visible = true;
    GraficoLambda.Scale(1).Mode = 1;
    GraficoLambda.Plot(1).Scales = 1;

    Sonda.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { Sonda_Click(i); }; });
    for (int16_t p = 0; p < 2; ++p) {
        // Probe and element are captured by value, so one handler serves both pairs and knows
        // which option was clicked.
        Uso(p).Wire([this, p](forms::OptionButton& o, int16_t e) { o.Click = [this, p, e] { AbilSens_Click(p, e); }; });
        for (int bit : {kBitCorrente, kBitSingleEnded, kBitEmulata, kBitInvertita})
            Coppia(p, bit).Wire([this, p, bit](forms::OptionButton& o, int16_t e) {
                o.Click = [this, p, bit, e] { Opzione_Click(p, bit, e); };
            });
    }
    IniTarLambda.Click = [this] { IniTarLambda_Click(); };
    AvantiLambda.Click = [this] { AvantiLambda_Click(); };
    AnnullaLambda.Click = [this] { AnnullaLambda_Click(); };
    Tasti.EsciPagina = [this] { Esci_Click(); };
    // PassoSonda returns false when it has used the key to move between the probes inside the
    // page, and true when there was no such move to make.
    Tasti.PrimaAvanti = [this] { return PassoSonda(0, 1); };
    Tasti.PrimaIndietro = [this] { return PassoSonda(1, 0); };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& k, int16_t s) { Tasti.Tasto(k, s); };
}

T_Lambda::~T_Lambda() = default;

// Gives the two option buttons behind one bit of a probe's options. The element index equals the
// bit's value: element 0 for clear, element 1 for set. Any bit other than the first three falls to
// the inversion pair.
forms::ControlArray<forms::OptionButton>& T_Lambda::Coppia(int16_t sonda, int bit) {
    const bool prima = sonda == 0;
    switch (bit) {
    case kBitCorrente: return prima ? CorrTensPre1 : CorrTensPre2;
    case kBitSingleEnded: return prima ? DifferenzialePre1 : DifferenzialePre2;
    case kBitEmulata: return prima ? EmulazionePre1 : EmulazionePre2;
    default: return prima ? DirInvPre1 : DirInvPre2;
    }
}

// ---- Load and layout ------------------------------------------------------------

void T_Lambda::Form_Load() {
    // Colours.
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxSonda, &BoxInfLambda, &BoxLambda, &AbilSensLambda[0], &AbilSensLambda[1]})
        f->SetBackColor(ColoreSfondo);
    BoxS.Each([](forms::Frame& f, int16_t) {
        f.SetBackColor(ColoreSfondo);
        f.SetForeColor(kNero);
    });
    for (int16_t p = 0; p < 2; ++p) {
        AbilSensLambda[p].SetForeColor(kBluScuro);
        auto colori = [](forms::OptionButton& o, int16_t) {
            o.SetBackColor(ColoreSfondo);
            o.SetForeColor(kBluScuro);
        };
        Uso(p).Each(colori);
        for (int bit : {kBitCorrente, kBitSingleEnded, kBitEmulata, kBitInvertita}) Coppia(p, bit).Each(colori);
    }
    LTarLambda.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    LabTarLambda.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    // Frames and labels are different types, so each pointer is cast to the common base; otherwise
    // the braced list would have no single element type.
    for (forms::Control* c : {static_cast<forms::Control*>(&BoxSonda), static_cast<forms::Control*>(&BoxLambda),
                              static_cast<forms::Control*>(&InformoS), static_cast<forms::Control*>(&Msg_Lambda),
                              static_cast<forms::Control*>(&NomeLambda)})
        c->SetForeColor(kNero);
    for (forms::Label* l : {&InformoS, &Msg_Lambda, &NomeLambda}) l->SetBackStyle(0);

    // The page entered.
    Tasti.Entro(*this, IdPagina::T_Lambda, QString::fromLatin1(kFinestraT_Lambda));

    // Texts.
    for (int16_t i = 0; i < 4; ++i) LTarLambda[i].SetCaption(testoLambda(QStringLiteral("LTARLAMBDA.%1").arg(i)));
    for (int16_t i = 0; i < 2; ++i) {
        LabTarLambda[i].SetCaption(testoLambda(QStringLiteral("LABTARLAMBDA.%1").arg(i)));
        Sonda[i].SetCaption(testoLambda(QStringLiteral("SONDA.%1").arg(i)));
    }
    AvantiLambda.SetCaption(testoLambda(QStringLiteral("AVANTILAMBDA.CAPTION")));
    AnnullaLambda.SetCaption(testoLambda(QStringLiteral("ANNULLALAMBDA.CAPTION")));
    IniTarLambda.SetCaption(testoLambda(QStringLiteral("INITARLAMBDA.CAPTION")));
    BoxSonda.SetCaption(testoLambda(QStringLiteral("BOXSONDA.0")));
    for (int16_t p = 0; p < 2; ++p) {
        // The text keys number the probes from 1 and the elements from 0: the second option of the
        // first probe's use pair is looked up as ABILSENSPRECAT1.1.
        const QString n = QString::number(p + 1);
        for (int16_t e = 0; e < 2; ++e) {
            const QString x = QStringLiteral(".%1").arg(e);
            Uso(p)[e].SetCaption(testoLambda(QStringLiteral("ABILSENSPRECAT") + n + x));
            Coppia(p, kBitInvertita)[e].SetCaption(testoLambda(QStringLiteral("DIRINVPRE") + n + x));
            Coppia(p, kBitCorrente)[e].SetCaption(testoLambda(QStringLiteral("CORRTENSPRE") + n + x));
            Coppia(p, kBitEmulata)[e].SetCaption(testoLambda(QStringLiteral("EMULAZIONEPRE") + n + x));
            Coppia(p, kBitSingleEnded)[e].SetCaption(testoLambda(QStringLiteral("DIFFERENZIALEPRE") + n + x));
        }
    }
    MostroAttivo(AvantiLambda, false);
    MostroAttivo(AnnullaLambda, false);
    InformoS.SetVisible(false);

    // The probes the ECU has; the sample time afresh.
    AbilSensLambda[0].SetEnabled(haSonda(0));
    AbilSensLambda[1].SetEnabled(haSonda(1));
    TempoCampione = 0;
    TabellaValoriCanali[0].StatoCentralina[0] = 0;

    // The live record's channels.
    for (size_t k = 0; k < ListaCanali.size(); ++k)
        ListaCanali[k].Canale = k < std::size(kCanaliLambda) ? kCanaliLambda[k] : int16_t(-1);
    // Called once the list is complete. The slots beyond the page's 24 channels have been set to
    // -1, so no channel of a previous page is left in them.
    ImpostoPosizioniCanali();

    // The chart.
    const DescrittoreCanale& campioni = TabellaCanali[49];
    const DescrittoreCanale& lambda1 = TabellaCanali[4];
    GraficoLambda.SetStream(true, 75);
    GraficoLambda.TimeScale().Title =
        campioni.Nome.trimmed() + QStringLiteral(" [") + campioni.Unita.trimmed() + QLatin1Char(']');
    // The same span of 75 as the stream set above; change the two together.
    GraficoLambda.SetTimeRange(0, 75);
    forms::ChartProfile& traccia = GraficoLambda.Profile(1);
    traccia.Colour = lambda1.Colore;
    // A style below 1 in the channel table is raised to 1, so a 0 there still gives the trace a
    // valid line style.
    traccia.LineStyle = std::max<int16_t>(1, lambda1.StileA);
    traccia.Markers = lambda1.StileC == 1;
    forms::ChartScale& y = GraficoLambda.Scale(1);
    y.Title = lambda1.Nome.trimmed();
    y.TitleColour = lambda1.Colore;
    y.TitleBold = lambda1.StileA == 1;
    y.TickColour = kNero;
    y.TickBold = lambda1.StileA == 1;
    y.Minimum = 0;
    y.Maximum = 5000;
    GraficoLambda.Redraw();

    // Polling and reads.
    ImpostoListaCiclicaTaratura(QByteArray::fromHex("21A1"));
    FermoLettura();
    // The result is kept until the end of the load: the first request goes out only after the
    // model and the controls have been filled from the image.
    const bool letture = PreparoLettureLambda();

    // The model from the image, the probe to show.
    CaricoParametriLambda(PercorsoImmagineMappa());
    ApplicoCaratteristicheLambda();
    // The first probe is the default. The second is chosen only if it is installed and the ECU has
    // it, while the first fails one of those two tests. With both usable, or neither, the page
    // opens on the first.
    SondaCorrente = 0;
    if (BitParola(ConfigurazioneImpianto.Valore, kBitLambda2) && haSonda(1) &&
        (!BitParola(ConfigurazioneImpianto.Valore, kBitLambda1) || !haSonda(0)))
        SondaCorrente = 1;
    AggiornoPaginaLambda(SondaCorrente);

    // The first request.
    if (letture) {
        // Only message 0 of the prepared sequence is queued here, with its own code and time-out.
        SequenzaRichieste& s = SequenzaScrittura;
        AccodoRichiesta(s.Messaggi[0], s.Codici[0], static_cast<int16_t>(s.TimeOut[0]), 100);
    }
}

void T_Lambda::Form_Resize() {
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    // The button row starts 1.2 button heights above the bottom edge: with buttons 380 high, 456
    // above it.
    Tasti.Disponi(w, int32_t(h - 1.2 * Esci.Height()), Esci.Width(), Esci.Height());
    BoxSonda.SetLeft((w - BoxSonda.Width()) / 2);
    // The frames under it and the page's message go along, as designed under it.
    const int32_t dx = BoxSonda.Left() - 120;
    // 120 and 3200 are the design positions from the constructor, moved by the same offset as
    // BoxSonda. On a page 10000 wide BoxSonda goes to 600, the offset is 480, and the two frames
    // land at 600 and 3680.
    BoxInfLambda.SetLeft(120 + dx);
    BoxLambda.SetLeft(3200 + dx);
    Msg_Lambda.Move(120 + dx, BoxLambda.Top() + BoxLambda.Height() + 50, BoxSonda.Width());
    // Three frames leave four equal gaps: (8800 - 3 * 2700) / 4 = 175, which puts them at 175,
    // 3050 and 5925. The fourth frame is left out because it stays hidden.
    const int32_t g = (BoxSonda.Width() - 3 * BoxS[0].Width()) / 4;
    for (int16_t p = 0; p < 2; ++p) {
        BoxS[int16_t(4 * p)].SetLeft(g);
        BoxS[int16_t(4 * p + 1)].SetLeft(BoxS[int16_t(4 * p)].Left() + BoxS[0].Width() + g);
        BoxS[int16_t(4 * p + 2)].SetLeft(BoxS[int16_t(4 * p + 1)].Left() + BoxS[0].Width() + g);
    }
    for (int16_t i = 0; i < 2; ++i) {
        // Centres the buttons at one third and two thirds of the width. With a width of 9000 and
        // buttons of 1600, their left edges are at 2200 and 5200.
        Sonda[i].SetLeft((i + 1) * w / 3 - Sonda[i].Width() / 2);
        Sonda[i].SetVisible(true);
        if (!ModoGuidato) Sonda[i].SetEnabled(true);
    }
}


// ---- Refresh and probe switch -----------------------------------------------------

void T_Lambda::NomeGrafico() {
    // Takes the probe's name from the caption of BoxSonda, so that caption must be set before this
    // is called.
    NomeLambda.SetCaption(QLatin1Char(' ') + LabTarLambda[1].Caption().trimmed() + QLatin1Char(' ') +
                          BoxSonda.Caption().trimmed() + QLatin1Char(' '));
}

// Copies the model into the boxes and never the other way, so text typed but not yet stored by
// Valore_LostFocus is overwritten.
void T_Lambda::MostroValori(int16_t sonda) {
    const SondaLambda& s = ParametriSonde[size_t(sonda)];
    LambdaM[0].SetText(TestoValoreLambda(s.LambdaMinSonda.Valore));
    LambdaM[1].SetText(TestoValoreLambda(s.LambdaMaxSonda.Valore));
    MostroSoglie(sonda);
}

void T_Lambda::MostroSoglie(int16_t sonda) {
    const SondaLambda& s = ParametriSonde[size_t(sonda)];
    SogliaLH.SetText(TestoValoreLambda(s.SogliaSuperioreSonda.Valore));
    SogliaLL.SetText(TestoValoreLambda(s.SogliaInferioreSonda.Valore));
}

void T_Lambda::AggiornoPaginaLambda(int16_t sonda) {
    const bool fuori = ModoFuoriLinea;
    // The frame's enabled state doubles as a guard: Opzione_Click sends to the ECU only while it
    // is enabled. It stays disabled while the options are selected from the model, and is enabled
    // again on the last line.
    BoxSonda.SetEnabled(false);
    for (int16_t p = 0; p < 2; ++p) {
        const int e = usata(p) ? 1 : 0;
        BoxS[int16_t(4 * p + 2)].SetEnabled(true);
        // Each pair selects the element equal to its bit. An options value of 5 (binary 0101)
        // selects element 1 for current and emulation, and element 0 for inversion and
        // single-ended.
        const int32_t opzioni = InteroParola(ParametriSonde[size_t(p)].OpzioniSonda.Valore);
        for (int bit : {kBitInvertita, kBitCorrente, kBitEmulata, kBitSingleEnded})
            Coppia(p, bit)[int16_t((opzioni >> bit) & 1)].SetValue(true);
        // The use pair: selected while disabled, so that its handler writes nothing.
        auto& uso = Uso(p);
        // Outside the guided session, or offline, the stored use is shown as it is. In the guided
        // session with a link, a stored "not used" is not shown as a choice: both options stay
        // clear, the state ControlloDati looks for.
        if (!ModoGuidato || fuori) {
            uso[int16_t(e)].SetEnabled(false);
            uso[int16_t(e)].SetValue(true);
            uso[int16_t(e)].SetEnabled(true);
        } else {
            uso.Each([](forms::OptionButton& o, int16_t) {
                o.SetEnabled(false);
                o.SetValue(false);
                o.SetEnabled(true);
            });
            if (e == 1) uso[1].SetValue(true);
        }
        if (p == sonda) {
            Sonda[p].SetBackColor(kRosso);
            AbilSensLambda[p].SetEnabled(haSonda(p));
            AbilSensLambda[p].SetVisible(true);
            // Says whether the probe's settings may appear. In a linked guided session the first
            // probe needs a use choice first; the second is exempt.
            const bool f = !ModoGuidato || fuori || sonda == 1 || uso[0].Value() || uso[1].Value();
            MostroValori(p);
            const bool s = f && e;
            MostroAttivo(BoxS[int16_t(4 * p)], s);
            MostroAttivo(BoxS[int16_t(4 * p + 1)], s);
            // Outside the NRK edition the emulation frame is visible but disabled, so the setting
            // can be read and not changed.
            BoxS[int16_t(4 * p + 2)].SetEnabled(s && nrk());
            BoxS[int16_t(4 * p + 2)].SetVisible(s);
        } else {
            Sonda[p].SetBackColor(kGrigio);
            Sonda[p].SetEnabled(haSonda(p));
            // Three frames, not four: the one at 4 * p + 3 was hidden in the constructor and stays
            // so.
            for (int k = 0; k < 3; ++k) MostroAttivo(BoxS[int16_t(4 * p + k)], false);
            MostroAttivo(AbilSensLambda[p], false);
        }
    }
    if (sonda == 0 || sonda == 1) {
        const bool c = usata(sonda);
        BoxSonda.SetCaption(testoLambda(QStringLiteral("BOXSONDA.%1").arg(sonda)));
        NomeGrafico();
        // In the guided session the chart and the value boxes stay hidden here; Sonda_Click and
        // AbilSens_Click bring them up.
        MostroAttivo(BoxLambda, c && !ModoGuidato);
        MostroAttivo(BoxInfLambda, c && nrk() && !ModoGuidato);
    }
    Msg_Lambda.SetCaption(QString());
    // For a linked guided session the installation word has the last word over the state drawn
    // above: a probe that is not installed is greyed and its frames are hidden, whichever probe
    // was passed in.
    if (ModoGuidato && !fuori) {
        const bool b4 = BitParola(ConfigurazioneImpianto.Valore, kBitLambda1);
        const bool b5 = BitParola(ConfigurazioneImpianto.Valore, kBitLambda2);
        if (b4) {
            Sonda[0].SetEnabled(haSonda(0));
            Sonda[0].SetBackColor(kRosso);
            MostroAttivo(AbilSensLambda[0], true);
            BoxSonda.SetCaption(testoLambda(QStringLiteral("BOXSONDA.0")));
            NomeLambda.SetCaption(QLatin1Char(' ') + LabTarLambda[0].Caption().trimmed() + QLatin1Char(' ') +
                                  BoxSonda.Caption().trimmed() + QLatin1Char(' '));
        } else {
            Sonda[0].SetEnabled(false);
            Sonda[0].SetBackColor(kGrigio);
            for (int k = 0; k < 3; ++k) MostroAttivo(BoxS[int16_t(k)], false);
            MostroAttivo(AbilSensLambda[0], false);
        }
        if (b5) {
            Sonda[1].SetEnabled(haSonda(1));
            // The second probe is drawn as selected only when the first is not installed; with
            // both installed the first has precedence.
            if (!b4) {
                Sonda[1].SetBackColor(kRosso);
                MostroAttivo(AbilSensLambda[1], true);
                BoxSonda.SetCaption(testoLambda(QStringLiteral("BOXSONDA.1")));
                NomeGrafico();
            }
        } else {
            Sonda[1].SetEnabled(false);
            Sonda[1].SetBackColor(kGrigio);
            // Frames 4 to 6 are the second probe's inversion, current and emulation frames.
            for (int k = 4; k < 7; ++k) MostroAttivo(BoxS[int16_t(k)], false);
            MostroAttivo(AbilSensLambda[1], false);
        }
    }
    BoxSonda.SetEnabled(true);
}

void T_Lambda::Sonda_Click(int16_t i) {
    // A third probe (bit 0x40 alone in the guided session) has no record and no button.
    if (i != 0 && i != 1) return;
    // Set before the boxes are refilled, because Valore_LostFocus and AbilSens_Click take the
    // probe to write from here.
    SondaCorrente = uint8_t(i);
    const bool f = !ModoGuidato || Uso(i)[0].Value() || Uso(i)[1].Value();
    const bool u = usata(i);
    for (int16_t j = 0; j < 2; ++j) {
        if (j == i) {
            Sonda[j].SetBackColor(kRosso);
            MostroValori(j);
            MostroAttivo(BoxS[int16_t(4 * j)], f && u);
            MostroAttivo(BoxS[int16_t(4 * j + 1)], f && u);
            BoxS[int16_t(4 * j + 2)].SetVisible(f && u);
            BoxS[int16_t(4 * j + 2)].SetEnabled(f && u && nrk());
            MostroAttivo(AbilSensLambda[j], true);
        } else {
            Sonda[j].SetBackColor(kGrigio);
            for (int k = 0; k < 3; ++k) MostroAttivo(BoxS[int16_t(4 * j + k)], false);
            MostroAttivo(AbilSensLambda[j], false);
        }
    }
    BoxSonda.SetCaption(testoLambda(QStringLiteral("BOXSONDA.%1").arg(i)));
    NomeGrafico();
    MostroAttivo(BoxLambda, f && u);
    MostroAttivo(BoxInfLambda, f && u && nrk());
    Msg_Lambda.SetCaption(QString());
}

void T_Lambda::Opzione_Click(int16_t sonda, int bit, int16_t elemento) {
    // Only the button that ends up selected changes the word, so a click raised by the one being
    // cleared has no effect on it. Choosing element 1 of emulation turns an options value of 1
    // into 5.
    if (Coppia(sonda, bit)[elemento].Value()) {
        RecordParametroTaratura& o = ParametriSonde[size_t(sonda)].OpzioniSonda;
        o.Valore = ConBit(o.Valore, bit, elemento == 1);
    }
    if (BoxSonda.Enabled()) MandoScelta();
}

void T_Lambda::AbilSens_Click(int16_t p, int16_t e) {
    // Refreshing the page also touches the pair of the other probe; without this test its clicks
    // would show or hide frames of a probe that is not on display.
    if (p != SondaCorrente) return;
    if (e == 0) {
        for (int k = 0; k < (p == 0 ? 3 : 4); ++k) MostroAttivo(BoxS[int16_t(4 * p + k)], false);
        ImpostoBit(ConfigurazioneImpiantoLambda, BitUsoSonda(p), false);
        for (forms::Control* c : {static_cast<forms::Control*>(&BoxInfLambda), static_cast<forms::Control*>(&BoxLambda),
                                  static_cast<forms::Control*>(&Msg_Lambda)})
            MostroAttivo(*c, false);
    } else {
        for (int k = 0; k < 3; ++k) MostroAttivo(BoxS[int16_t(4 * p + k)], true);
        // The use bit is changed before the send at the end of the method, so that the block
        // carries the new choice.
        ImpostoBit(ConfigurazioneImpiantoLambda, BitUsoSonda(p), true);
        MostroAttivo(BoxInfLambda, nrk());
        MostroAttivo(BoxLambda, true);
        MostroAttivo(Msg_Lambda, true);
    }
    // A disabled option was selected by AggiornoPaginaLambda and not by the user, so the ECU is
    // not written.
    if (Uso(p)[e].Enabled()) MandoScelta();
}

void T_Lambda::MandoScelta() {
    // Remembers that the ECU may already hold a choice the user has not confirmed; Esci_Click
    // passes it on so that a No can write the old values back. The request code lets
    // TimeOutT_Lambda recognise a lost choice.
    SceltaInviata = true;
    MandoParametriLambda(0, 0, false, codice::ModificaLambda);
}

void T_Lambda::SceltaNonScritta() { SegnaloAvvisoScrittura(ScritturaPersa, testoLambda(QStringLiteral("SCELTA_NON_SCRITTA"))); }

// Must use the same text as SceltaNonScritta, since the notice to cancel is identified by it. The
// flag also matters on exit: while ScritturaPersa is set, Esci_Click does not close the page as
// unchanged.
void T_Lambda::SceltaScritta() { CancelloAvvisoScrittura(ScritturaPersa, testoLambda(QStringLiteral("SCELTA_NON_SCRITTA"))); }

bool T_Lambda::AbilitoTaratura() {
    const int32_t c = InteroParola(ConfigurazioneImpianto.Valore);
    // Bit 0x40 alone would be a third probe: nothing is selected for it.
    if (c & 0x10) Sonda_Click(0);
    else if (c & 0x20) Sonda_Click(1);
    return true;
}

// ---- Value boxes, check and exit ------------------------------------------------

void T_Lambda::Valore_GotFocus(forms::TextBox& box) { box.SetText(box.Text().trimmed()); }

void T_Lambda::Valore_KeyPress(forms::TextBox& box, int16_t& tasto) { FiltroTastoNumero(box, tasto); }

void T_Lambda::Valore_LostFocus(forms::TextBox& box, int campo) {
    const QString t = box.Text().trimmed();
    // Empty or non-numeric text leaves the model as it was.
    if (t.isEmpty() || !basic::IsNumeric(t)) return;
    const double v = ConvertoTestoInNumero(t);
    // Both ends are accepted: 0 and 32767 pass, 32768 is refused.
    if (v < 0 || v > kMassimoValoreLambda) {
        // Beyond what the ECU reads back: refused, the model keeps its value.
        forms::Beep();
        box.SetForeColor(kRosso);
        box.SetFocus();
        return;
    }
    box.SetForeColor(kNero);
    box.SetText(TestoValoreLambda(v));
    // Read back from the formatted text, so that the model holds exactly what the box shows: 450.6
    // is displayed and stored as 451.
    campoSonda(SondaCorrente, campo).Valore = ConvertoTestoInNumero(box.Text().trimmed());
}

bool T_Lambda::ControlloDati() {
    const int32_t c = InteroParola(ConfigurazioneImpianto.Valore);
    for (int16_t p = 0; p < 2; ++p) {
        // The mask is 0x10 for the first probe and 0x20 for the second; a probe that is not
        // installed needs no choice.
        if (!(c & (0x10 << p))) continue;
        if (Uso(p)[0].Value() || Uso(p)[1].Value()) return true;
        forms::Beep();
        // Brings up the probe that lacks a choice, so the user sees what is being asked for.
        Sonda_Click(p);
        return false;
    }
    return true;
}

namespace {
// The exit block as the save leaves the model: the loading bit cleared in
// the header word (the image keeps it).
void mandoUscitaLambda() {
    RecordParametroTaratura& c = ConfigurazioneImpiantoLambda;
    // The word is put back right after the send call: the block leaves with the loading bit clear,
    // while the model keeps the value that the image is saved from.
    const double tenuto = c.Valore;
    c.Valore = ConBit(tenuto, kBitCaricamento, false);
    MandoParametriLambda(0, 0, false, codice::UscitaLambda);
    c.Valore = tenuto;
}
}  // namespace

void T_Lambda::Esci_Click() {
    // Captured by value in the callbacks below, so they do not depend on this local variable if
    // they run after the method has returned.
    const QString immagine = PercorsoImmagineMappa();
    if (ModoGuidato) {
        UscitaPagina u;
        u.preparo = [this] { return ControlloDati(); };
        u.scrivo = [] {
            mandoUscitaLambda();
            return true;
        };
        u.confermo = [immagine] { return ImmagineSalvata(SalvoParametriLambda(immagine, true, true)); };
        u.chiudo = [] { Servizio(Servizi().ChiudoPagina, ModoGuidato); };
        u.codici = {codice::UscitaLambda};
        ProseguoDallaPagina(u, PosizionePasso);
        return;
    }
    // Both probes are compared up front, since each result is needed again below: for the
    // diagnosis flag, for the question and for the save.
    const bool c0 = ControlloCambiamentiLambda(0);
    const bool c1 = ControlloCambiamentiLambda(1);
    // An exit still waiting for the link counts as changes (PaginaApertaModificata).
    if (!c0 && !c1 && !ScritturaPersa && !PaginaApertaModificata()) {
        Servizio(Servizi().ChiudoPagina, false);
        return;
    }
    bool d = false;
    if (c0) d = LeggoAbilitazioneDiagnosi(immagine, 3);
    // The call stands before the "or", so the second flag is read even when the first was already
    // on. Either one being on makes the combined flag true.
    if (c1) d = LeggoAbilitazioneDiagnosi(immagine, 5) || d;
    // Counts only a change to a probe that is in use; a change to an unused one does not affect
    // the question.
    const bool usataCambiata = (c0 && usata(0)) || (c1 && usata(1));
    const DomandaUscita domanda = ChiedoUscitaTaratura(d, usataCambiata, 0);
    // An answer about the diagnosis replaces the stored flag; without one the flag read from the
    // image stands. The save then applies it only to the probes that changed.
    if (domanda.Diagnosi) d = *domanda.Diagnosi;
    // An option written as it was chosen: the ECU may hold it, No writes it back once linked.
    const bool fatto = EseguoUscitaTaratura(
        domanda.Risposta, codice::UscitaLambda, mandoUscitaLambda,
        [immagine, c0, c1, d] { return ImmagineSalvata(SalvoParametriLambda(immagine, c0 && d, c1 && d)); },
        [] { MandoParametriLambda(1, 0, false, codice::UscitaLambda); }, {}, SceltaInviata);
    // If the exit was not carried out, the guided step goes back to this page's position.
    if (!fatto) PassoGuidato = PosizionePasso;
}

bool T_Lambda::PassoSonda(int16_t da, int16_t a) {
    // True means there was no move to make: not in the guided session, not on the starting probe,
    // or the other probe's button is disabled.
    if (!ModoGuidato || SondaCorrente != da || !Sonda[a].Enabled()) return true;
    SondaCorrente = a;
    AggiornoPaginaLambda(a);
    // Must come after the refresh, which in the guided session draws the first probe as selected
    // whenever it is installed. Moving from 0 to 1 would otherwise leave the wrong button red and
    // the wrong frames on show.
    Sonda_Click(a);
    return false;
}

// ---- Time-out row -------------------------------------------------------------------

void TimeOutT_Lambda(ContestoTimeOut&) {
    T_Lambda* t = PaginaT_Lambda();
    // Taken before the common time-out handling runs, so it refers to the request that got no
    // reply even if that handling changes the expected code.
    const bool scelta = CodiceAtteso == codice::ModificaLambda;
    TimeOutTaratura(t, 250, 259, [t] { t->Esci.SetEnabled(true); });
    // Only a lost choice raises the notice here, and only while the page is still loaded.
    if (scelta && t) t->SceltaNonScritta();
}

void MostroT_Lambda() {
    MostroPaginaTaratura([] { return std::make_unique<T_Lambda>(); });
}

}  // namespace cadrix
