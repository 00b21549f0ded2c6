// The lambda page's probe self-calibration: one step per live record, every
// wait measured on the program clock.
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/ModelloLambda.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "pages/guided/T_Lambda.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/system/Clock.h"

#include <cmath>

namespace cadrix {

namespace {

// Both ends belong to the band, since nelBanda compares with >= and <=: 2000 and 4000 pass, 4001
// does not.
constexpr double kGiriMinimi = 2000;
constexpr double kGiriMassimi = 4000;
constexpr double kAttesaFuoriBanda = 5;
constexpr double kFinestraSoglie = 5;
constexpr double kFinestraCorrente = 8;
// Needed on each side: the swing ends with at least 10 rises above the upper threshold and 10
// falls below the lower one.
constexpr int kAttraversamenti = 10;
// How far RecordLive moves the chart when the time runs past its right edge: a range of 0 to 75
// becomes 25 to 100.
constexpr double kScorrimentoTempo = 25;

QString avviso(int n) {
    return LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("SEGNALAZIONE_%1").arg(n));
}

// A live cell that holds a number.
std::optional<double> numeroInCella(int canale) {
    // A missing cell, a blank one and a text that is no number all come back empty. The caller can
    // then tell "no reading" from a real 0, which matters because 0 is a possible sample.
    const std::optional<QString> c = CellaCanale(canale);
    if (!c) return std::nullopt;
    const QString t = c->trimmed();
    if (t.isEmpty() || !basic::IsNumeric(t)) return std::nullopt;
    return ConvertoTestoInNumero(t);
}

bool nelBanda(double giri) { return giri >= kGiriMinimi && giri <= kGiriMassimi; }

// Halves to the even neighbour.
int32_t arrotondato(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool capacita(int16_t sonda) {
    return (sonda == 0 ? CaratteristicheCentralina.Lambda1 : CaratteristicheCentralina.Lambda2) != 0;
}

// The zero count is what makes prendoCampione take the next sample as both minimum and maximum;
// the zeros left in those two fields are never compared with a sample.
void azzeroFinestra() {
    StatoTaraturaLambda& t = TaraturaLambda;
    t.SommaCampioni = 0;
    t.NumeroCampioni = 0;
    t.MinimoCampioni = 0;
    t.MassimoCampioni = 0;
}

// Adds one sample to the window. The sum is kept whole and rounded at each addition, so 10.4 and
// 10.4 give 10 and then 20, not 20.8. The extremes are stored rounded too, while the comparison
// uses the sample as read.
void prendoCampione(double campione) {
    StatoTaraturaLambda& t = TaraturaLambda;
    const int32_t r = arrotondato(campione);
    if (t.NumeroCampioni == 0) {
        t.MinimoCampioni = r;
        t.MassimoCampioni = r;
    } else {
        if (campione < t.MinimoCampioni) t.MinimoCampioni = r;
        if (campione > t.MassimoCampioni) t.MassimoCampioni = r;
    }
    t.SommaCampioni = arrotondato(t.SommaCampioni + campione);
    ++t.NumeroCampioni;
}

void impostoVisibile(forms::Control& c, bool acceso) {
    c.SetVisible(acceso);
    c.SetEnabled(acceso);
}

}  // namespace

// A calibration starts only while the first channel row reports state 1; otherwise the user gets a
// beep and a message, and nothing on the page is locked.
void T_Lambda::IniTarLambda_Click() {
    Msg_Lambda.SetCaption(QString());
    if (TabellaValoriCanali[0].StatoCentralina[0] == 1) {
        AvvioTaraturaLambda();
        return;
    }
    forms::Beep();
    Msg_Lambda.SetCaption(LeggoTestoLingua(QString::fromLatin1(kFinestraT_Lambda), QStringLiteral("MSG_LAMBDA.0")));
}

// Locks the page for the run, clears what the last run left, prepares the chart and arms the first
// phase. No sample is taken here: RecordLive does the work once TaraturaInCorso names the probe.
void T_Lambda::AvvioTaraturaLambda() {
    const int16_t p = SondaCorrente;
    if (p != 0 && p != 1) return;
    impostoVisibile(IniTarLambda, false);
    AbilSensLambda[p].SetEnabled(false);
    // Panels 0 to 2 for the first probe, 4 to 6 for the second; the fourth panel of each group is
    // never shown, so it needs no lock.
    for (int k = 0; k < 3; ++k) BoxS[int16_t(4 * p + k)].SetEnabled(false);
    Sonda.Each([](forms::CommandButton& b, int16_t) { b.SetEnabled(false); });
    for (forms::Control* c : {static_cast<forms::Control*>(&BoxInfLambda), static_cast<forms::Control*>(&Esci),
                              static_cast<forms::Control*>(&EsciTar), static_cast<forms::Control*>(&IndietroTar),
                              static_cast<forms::Control*>(&AvantiTar)})
        c->SetEnabled(false);
    impostoVisibile(AnnullaLambda, true);
    impostoVisibile(AvantiLambda, true);

    SondaLambda& s = ParametriSonde[size_t(p)];
    // -1 stands for "nothing found yet" in both extremes, so the first sample that qualifies
    // replaces it whatever its size.
    s.LambdaMinSonda.Valore = -1;
    s.LambdaMaxSonda.Valore = -1;

    StatoTaraturaLambda& t = TaraturaLambda;
    t.NumeroSalite = 0;
    t.NumeroDiscese = 0;
    // 1 is above the upper threshold, 0 below the lower one. 2 is neither, so the first crossing
    // counts whichever way it goes.
    t.LatoSoglia = 2;
    t.SommaCampioni = 0;
    t.NumeroCampioni = 0;
    // -1 marks a clock that is not running; the step that first needs it puts in the current time.
    t.InizioAttesa = -1;
    t.InizioFase = -1;
    TempoCampione = 0;

    GraficoLambda.ClearAll();
    GraficoLambda.SetTimeRange(0, 75);
    forms::ChartScale& y = GraficoLambda.Scale(1);
    y.Minimum = 0;
    // A provisional scale: the end of the preset phase fits it to the samples seen.
    y.Maximum = 5000;
    // 4 for the first probe and 5 for the second. The same number is the probe's live channel and
    // its row in TabellaCanali, so the trace takes that channel's colour, name and format.
    TaraturaInCorso = int16_t(4 + p);
    const DescrittoreCanale& d = TabellaCanali[size_t(TaraturaInCorso)];
    forms::ChartProfile& traccia = GraficoLambda.Profile(1);
    traccia.Colour = d.Colore;
    traccia.LineStyle = std::max<int16_t>(1, d.StileA);
    traccia.Markers = d.StileC == 1;
    y.Title = d.Nome.trimmed();
    y.TitleColour = d.Colore;
    y.TitleBold = d.StileA == 1;
    y.TickBold = d.StileA == 1;
    y.Format = d.Formato;
    GraficoLambda.Redraw();

    Msg_Lambda.SetCaption(avviso(37));
    // This phase has no exit of its own in the step: AvantiLambda_Click moves it on.
    AutotaraturaLambda = FaseTaraturaLambda::AttesaGiri;
}

// With the speed unreadable or out of its band the click does nothing and the button stays for
// another try. When accepted, the clock and the window are cleared, so the sampling time starts
// with the next usable live record.
void T_Lambda::AvantiLambda_Click() {
    const std::optional<double> giri = numeroInCella(6);
    if (!giri || !nelBanda(*giri)) return;
    AutotaraturaLambda = FaseTaraturaLambda::Preimpostazione;
    TaraturaLambda.InizioFase = -1;
    impostoVisibile(AvantiLambda, false);
    azzeroFinestra();
}

// Swaps the calibration buttons back and returns the exit row according to the mode: Esci from the
// menu, the other three in the guided session. Probe buttons and option panels are left to the
// callers.
void T_Lambda::SbloccoComandi(int16_t p) {
    impostoVisibile(IniTarLambda, true);
    impostoVisibile(AnnullaLambda, false);
    impostoVisibile(AvantiLambda, false);
    Esci.SetEnabled(!ModoGuidato);
    for (forms::CommandButton* b : {&EsciTar, &AvantiTar, &IndietroTar}) b->SetEnabled(ModoGuidato);
    (void)p;
}

// Drops the run: the page is unlocked, the four values go back to those read, the chart is emptied
// and the stepping stops.
void T_Lambda::AnnullaLambda_Click() {
    InformoS.SetCaption(QString());
    InformoS.SetVisible(false);
    Msg_Lambda.SetCaption(avviso(36));
    DatiTarLambda.Each([](forms::Label& l, int16_t) { l.SetCaption(QString()); });
    const int16_t p = SondaCorrente;
    if (ModoGuidato) {
        // The use options shown are taken before the page is refreshed from the model and put back
        // afterwards, so a choice not yet in the model survives the cancel.
        const bool a = AbilSensPrecat1[0].Value(), b = AbilSensPrecat2[0].Value();
        const bool c = AbilSensPrecat1[1].Value(), d = AbilSensPrecat2[1].Value();
        AggiornoPaginaLambda(p);
        AbilitoTaratura();
        AbilSensPrecat1[0].SetValue(a);
        AbilSensPrecat2[0].SetValue(b);
        AbilSensPrecat1[1].SetValue(c);
        AbilSensPrecat2[1].SetValue(d);
    } else if (p == 0 || p == 1) {
        for (int16_t i = 0; i < 2; ++i) Sonda[i].SetEnabled(capacita(i));
        AbilSensLambda[p].SetEnabled(capacita(p));
        BoxS[int16_t(4 * p)].SetEnabled(true);
        BoxS[int16_t(4 * p + 1)].SetEnabled(true);
        BoxS[int16_t(4 * p + 2)].SetEnabled(FlagEdizione.EdizioneNRK);
        BoxS[int16_t(4 * p + 2)].SetVisible(true);
        BoxInfLambda.SetEnabled(true);
    }
    // Read again, because AbilitoTaratura may have switched to the other probe; the values
    // restored must be those of the probe now shown.
    const int16_t ora = SondaCorrente;
    if (ora == 0 || ora == 1) {
        SondaLambda& s = ParametriSonde[size_t(ora)];
        // Starting the run put -1 in the extremes and the sampling may have replaced the
        // thresholds, so all four are restored together.
        for (RecordParametroTaratura* r :
             {&s.LambdaMinSonda, &s.LambdaMaxSonda, &s.SogliaSuperioreSonda, &s.SogliaInferioreSonda})
            r->Valore = r->ValoreLetto;
        MostroValori(ora);
    }
    GraficoLambda.ClearAll();
    GraficoLambda.Redraw();
    // This stops the stepping, since RecordLive leaves unless it finds 4 or 5. AutotaraturaLambda
    // keeps its phase; the next start sets it again.
    TaraturaInCorso = -1;
    SbloccoComandi(p);
}

// Each threshold is a level line of two points, the lower on trace 4 and the upper on trace 5. The
// points are replaced, so a second call moves the lines and adds none.
void T_Lambda::LineeSoglia(int16_t p) {
    const SondaLambda& s = ParametriSonde[size_t(p)];
    const forms::ChartPoint basso[] = {{0, s.SogliaInferioreSonda.Valore}, {1, s.SogliaInferioreSonda.Valore}};
    const forms::ChartPoint alto[] = {{0, s.SogliaSuperioreSonda.Valore}, {1, s.SogliaSuperioreSonda.Valore}};
    GraficoLambda.ReplacePoints(4, basso);
    GraficoLambda.ReplacePoints(5, alto);
    GraficoLambda.Redraw();
}

// The thresholds from the window: the mean and a fifteenth of its span on each side.
static void sogliaDaFinestra(int16_t p) {
    StatoTaraturaLambda& t = TaraturaLambda;
    // With no samples the thresholds stay as they are, and the division below is never by zero.
    if (t.NumeroCampioni <= 0) return;
    // The sum is turned into the mean in place, so this may run once per window; the window must
    // be cleared before more samples are added.
    t.SommaCampioni = arrotondato(double(t.SommaCampioni) / double(t.NumeroCampioni));
    const double media = t.SommaCampioni;
    const double d = double(t.MassimoCampioni - t.MinimoCampioni) / 15.0;
    SondaLambda& s = ParametriSonde[size_t(p)];
    // Samples from 100 to 900 with mean 500 give a margin of 800 / 15 = 53.3, so 553.3 and 446.7.
    // With mean 880 the upper one would be 933.3 and is held at the maximum, 900.
    s.SogliaSuperioreSonda.Valore = media + d > t.MassimoCampioni ? double(t.MassimoCampioni) : media + d;
    s.SogliaInferioreSonda.Valore = media - d < t.MinimoCampioni ? double(t.MinimoCampioni) : media - d;
}

// Shows the extremes found, then works the thresholds out again from the window of the swing
// phase, replacing those of the preset phase, and unlocks the page.
void T_Lambda::FineTaratura(int16_t p) {
    const SondaLambda& s = ParametriSonde[size_t(p)];
    LambdaM[0].SetText(TestoValoreLambda(s.LambdaMinSonda.Valore));
    LambdaM[1].SetText(TestoValoreLambda(s.LambdaMaxSonda.Valore));
    sogliaDaFinestra(p);
    MostroSoglie(p);
    LineeSoglia(p);
    InformoS.SetCaption(QString());
    InformoS.SetVisible(false);
    Msg_Lambda.SetCaption(avviso(39));
    TaraturaInCorso = -1;
    SbloccoComandi(p);
    // In the guided session the probe buttons stay off, as the steps forward and back choose the
    // probe there.
    if (!ModoGuidato)
        for (int16_t i = 0; i < 2; ++i) Sonda[i].SetEnabled(capacita(i));
    AbilSensLambda[p].SetEnabled(capacita(p));
    BoxS[int16_t(4 * p)].SetEnabled(true);
    BoxS[int16_t(4 * p + 1)].SetEnabled(true);
    BoxS[int16_t(4 * p + 2)].SetEnabled(FlagEdizione.EdizioneNRK);
    BoxInfLambda.SetEnabled(true);
}

// One step for one live record. The phases are separate tests, not an else chain, and run in
// order: a step that ends one phase goes straight into the next with the same sample.
void T_Lambda::EseguoTaraturaLambda(int16_t& procedura) {
    const int16_t p = procedura == 5 ? 1 : 0;
    StatoTaraturaLambda& t = TaraturaLambda;
    const std::optional<double> campione = numeroInCella(procedura == 5 ? 5 : 4);
    const std::optional<double> giri = numeroInCella(6);
    // Without both numbers the step ends before any clock, count or phase is touched. RecordLive
    // then plots the last good sample again.
    if (!campione || !giri) {
        InformoS.SetCaption(avviso(31));
        InformoS.SetVisible(true);
        return;
    }
    const double x = *campione;
    const bool banda = nelBanda(*giri);
    // The first step out of the band starts the clock; the notice appears on a later step that
    // finds the wait used up, not at once.
    auto attesaFuoriBanda = [&] {
        if (t.InizioAttesa == -1) t.InizioAttesa = clock::Timer();
        if (ControlloTempoTrascorso(t.InizioAttesa, kAttesaFuoriBanda)) {
            InformoS.SetCaption(avviso(31));
            InformoS.SetVisible(true);
        }
    };
    SondaLambda& s = ParametriSonde[size_t(p)];

    if (AutotaraturaLambda == FaseTaraturaLambda::AttesaGiri) {
        t.ValoreLambda = x;
        if (!banda) {
            attesaFuoriBanda();
        } else {
            InformoS.SetCaption(QString());
            InformoS.SetVisible(false);
            // Back in the band the wait is forgotten, so the next departure gets its full time
            // before the notice.
            t.InizioAttesa = -1;
        }
    }
    if (AutotaraturaLambda == FaseTaraturaLambda::Preimpostazione) {
        t.ValoreLambda = x;
        if (!banda) {
            attesaFuoriBanda();
            // The window must lie in the band without a break: four seconds inside and one step
            // outside mean five new seconds and new samples.
            t.InizioFase = -1;
            azzeroFinestra();
        } else {
            prendoCampione(x);
            if (t.InizioFase == -1) t.InizioFase = clock::Timer();
            if (ControlloTempoTrascorso(t.InizioFase, kFinestraSoglie)) {
                const double minimo = t.MinimoCampioni;
                const double massimo = t.MassimoCampioni;
                sogliaDaFinestra(p);
                MostroSoglie(p);
                const double e = (massimo - minimo) / 20.0;
                forms::ChartScale& y = GraficoLambda.Scale(1);
                // A twentieth of the span and 100 more on each side, then down to a whole hundred.
                // With samples from 120 to 880 the span gives 38: (120 - 138) / 100 floors to -1,
                // so -100, and (880 + 138) / 100 floors to 10, so 1000.
                y.Minimum = std::floor((minimo - e - 100) / 100) * 100;
                y.Maximum = std::floor((massimo + e + 100) / 100) * 100;
                LineeSoglia(p);
                // Needed before the swing phase: the sum now holds the mean, and that phase
                // collects its own window.
                azzeroFinestra();
                Msg_Lambda.SetCaption(avviso(38));
                AutotaraturaLambda = FaseTaraturaLambda::Oscillazione;
                t.InizioFase = -1;
            }
        }
    }
    if (AutotaraturaLambda == FaseTaraturaLambda::Oscillazione) {
        t.ValoreLambda = x;
        if (!banda) {
            attesaFuoriBanda();
            t.InizioFase = -1;
            azzeroFinestra();
            // The crossings are counted afresh after any step out of the band: nine rises already
            // seen do not carry over.
            t.NumeroSalite = 0;
            t.NumeroDiscese = 0;
            t.LatoSoglia = 2;
        } else {
            InformoS.SetCaption(QString());
            InformoS.SetVisible(false);
            prendoCampione(x);
            // References into ParametriSonde: the extremes are written to the model as they are
            // found, which is why a cancel has to restore them.
            double& minimo = s.LambdaMinSonda.Valore;
            double& massimo = s.LambdaMaxSonda.Valore;
            // With bit 0 set the phase ends by time, after 8 s, and each sample may set an
            // extreme. With it clear the phase ends by crossings, and the thresholds decide which
            // samples count.
            if (BitParola(s.OpzioniSonda.Valore, 0)) {
                if (massimo == -1 || massimo < x) massimo = x;
                if (minimo == -1 || minimo > x) minimo = x;
                if (t.InizioFase == -1) t.InizioFase = clock::Timer();
                if (ControlloTempoTrascorso(t.InizioFase, kFinestraCorrente)) {
                    t.InizioFase = -1;
                    AutotaraturaLambda = FaseTaraturaLambda::Risultati;
                }
            } else {
                if (x > s.SogliaSuperioreSonda.Valore) {
                    // A rise counts when the side changes, not for each high sample. Between the
                    // thresholds the side is kept, so above, between, above is one rise; a fall
                    // below the lower threshold must come before the next.
                    if (t.LatoSoglia != 1) {
                        ++t.NumeroSalite;
                        t.LatoSoglia = 1;
                    }
                    if (massimo == -1 || massimo < x) massimo = x;
                } else if (x < s.SogliaInferioreSonda.Valore) {
                    if (t.LatoSoglia != 0) {
                        ++t.NumeroDiscese;
                        t.LatoSoglia = 0;
                    }
                    if (minimo == -1 || minimo > x) minimo = x;
                }
                // Rises and falls alternate, so the two counts differ by one at most and the test
                // is met at the twentieth crossing.
                if (t.NumeroSalite >= kAttraversamenti && t.NumeroDiscese >= kAttraversamenti) {
                    t.InizioFase = -1;
                    AutotaraturaLambda = FaseTaraturaLambda::Risultati;
                }
            }
        }
    }
    if (AutotaraturaLambda == FaseTaraturaLambda::Risultati) {
        // Completed within this step: nothing is held for later.
        FineTaratura(p);
        // RecordLive passes TaraturaInCorso itself, which FineTaratura has already set to -1; this
        // keeps the same result for the parameter of any caller.
        procedura = -1;
    }
}

// The captions follow the live data even with no calibration running; the step and the chart need
// one.
void T_Lambda::RecordLive() {
    if (auto c = CellaCanale(6)) DatiTarLambda[0].SetCaption(c->trimmed());
    if (auto c = CellaCanale(4 + (SondaCorrente == 1 ? 1 : 0))) DatiTarLambda[1].SetCaption(c->trimmed());
    if (TaraturaInCorso != 4 && TaraturaInCorso != 5) return;
    // Passed by reference, so the step can end the run. The point below is still added afterwards,
    // and the sample that completed the calibration is on the chart.
    EseguoTaraturaLambda(TaraturaInCorso);
    if (TempoCampione > GraficoLambda.TimeMaximum())
        GraficoLambda.SetTimeRange(GraficoLambda.TimeMinimum() + kScorrimentoTempo,
                                   GraficoLambda.TimeMaximum() + kScorrimentoTempo);
    const forms::ChartPoint punto[] = {{TempoCampione, TaraturaLambda.ValoreLambda}};
    GraficoLambda.Append(1, punto);
    GraficoLambda.Redraw();
}

}  // namespace cadrix
