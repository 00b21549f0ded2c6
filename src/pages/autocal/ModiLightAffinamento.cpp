// The fine-tuning page's two areas: the working points (collection, files,
// redraws) and the automatic idle adjustment (its step machine on the live
// records and its writes under 284, 285, 287, 289).
#include "pages/autocal/ModiLight.h"

#include "pages/autocal/Affinamento.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/RettaGas.h"
#include "pages/autocal/Stato.h"
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "pages/autocal/RecordAutomappatura.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "platform/basic/Basic.h"
#include "platform/system/Clock.h"
#include "platform/system/RecordFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <cmath>

namespace cadrix {

namespace {

const TestiSezione testoPaginaMLA(QString::fromLatin1(kFinestraModiLight));
// Both point files use this fixed record length, so the gas redraw can fetch a record by its
// position and a save can continue from Count() + 1.
constexpr int kLunghezzaPuntoMLA = 22;
// The number does two jobs in the gas redraw: points per chart append and records read per timer
// turn. The petrol redraw uses it only for the append.
constexpr size_t kLottoMLA = 10;

QString percorsoMLA(const char* nome) { return CartellaApplicazione + QLatin1Char('/') + QLatin1String(nome); }
void cancelloMLA(const char* nome) {
    const QString p = percorsoMLA(nome);
    if (QFile::exists(p)) QFile::remove(p);
}
bool finitoMLA(double x) { return std::isfinite(x); }
double oraMLA() { return clock::Timer(); }
bool passatiMLA(double inizio, double secondi) { return ControlloTempoTrascorso(inizio, secondi); }
// An empty result means the channel has no cell or its cell is not numeric. Callers can then tell
// a missing reading from a real zero and choose another channel or skip the sample.
std::optional<double> numeroMLA(int canale) {
    const auto c = CellaCanale(canale);
    if (!c || !CellaNumerica(*c)) return std::nullopt;
    return ConvertoTestoInNumero(*c);
}
// True for every family but TDX, and for TDX only in the NRK edition. Both areas use it on
// closing, so that their buttons come back only where the rule allows them.
bool regolaFacileMLA() { return FamigliaCentralina != QLatin1String("TDX") || FlagEdizione.EdizioneNRK; }
// Only the two Q31 families can lack the sensor here, and they do when bit 1 of
// ConfigurazioneSensori is clear. Any other family passes without a look at that bit.
bool senzaMAPMLA() {
    const bool q31 = FamigliaCentralina == QLatin1String("Q31MY10") || FamigliaCentralina == QLatin1String("Q31MY07");
    return q31 && !BitParola(ParametriCalibrazioneGas.ConfigurazioneSensori.Valore, 1);
}
// An adjustment may start: the MAP sensor there (else SEGNALAZIONE_91 on the
// page's message line) and the gas line known; the message line emptied.
bool possoAffinareMLA(forms::Label& segnalazione) {
    if (senzaMAPMLA()) {
        segnalazione.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("SEGNALAZIONE_91")));
        return false;
    }
    // A zero M is refused without a text of its own, and the message line keeps what it showed. M
    // is the divisor of Q / M in the collection and in the idle cycles, so neither area opens
    // without it.
    if (ParametriCalibrazioneGas.M.Valore == 0) return false;
    segnalazione.SetCaption(QString());
    return true;
}
// The trace is left with a single point at x 0 holding kNoValue, not with an empty list.
void svuotoTracciaMLA(forms::Chart& c, int p) {
    c.Clear(p);
    const forms::ChartPoint nullo[] = {{0, forms::kNoValue}};
    c.Append(p, nullo);
}
// One low bit per cylinder: 4 cylinders give 0x0F and 8 give 0xFF. The clamp keeps the shift
// within 0 to 8, so the mask always fits the one byte that the 3B CD frame has for it.
int16_t mascheraCilindriMLA() {
    const int n = std::clamp(int(std::lround(ParametriCalibrazioneGas.NumeroCilindri.Valore)), 0, 8);
    return int16_t((1 << n) - 1);
}
// The frame is the two service bytes, then the mask, then the delay, each cut to its low byte.
// Four cylinders with a delay of 15 give 3B CD 0F 0F.
QByteArray scritturaCDMLA(int16_t maschera, int16_t ritardo) {
    QByteArray b = QByteArray::fromHex("3BCD");
    b.append(char(maschera & 0xFF));
    b.append(char(ritardo & 0xFF));
    return b;
}

}  // namespace

// ---- Working points ---------------------------------------------------------------

void ModiLight::ChiudoFileAffinamento() {
    // The interrupt flag is cleared together with the file, so it does not outlast this call. A
    // caller that wants the redraw to stay stopped must also switch its timer off, as
    // StartAcq_Click and CancellaG_Click do.
    if (fileGas_) fileGas_->Close();
    fileGas_.reset();
    NumeroFileAffinamento = -1;
    RidisegnoInterrotto = false;
}

void ModiLight::SalvoPuntiAffinamento(int kind) {
    if (kind != 0 && kind != 1) return;
    BufferPuntiAffinamento& b = kind == 0 ? Affinamento.Benzina : Affinamento.Gas;
    // Numero is the index of the last point held, not a count: -1 is empty and 0 is one point.
    // That is why the loop below includes Numero itself.
    if (b.Numero == -1) return;
    QByteArray righe;
    for (int16_t i = 0; i <= b.Numero; ++i)
        if (const auto r = affinamento::RecordPunto(b.Punti[size_t(i)].X, b.Punti[size_t(i)].Y)) righe += *r;
    // The buffer is emptied before the file is touched. If the write fails the user gets the
    // warning and these points are gone, but the next point starts again at index 0 and cannot run
    // past the array.
    b.Numero = -1;
    const QString p = percorsoMLA(kind == 0 ? "PUNTIAFFBENZ.TXT" : "PUNTIAFF.TXT");
    system::RecordFile f;
    const bool esiste = QFile::exists(p);
    // The chain stops at the first failure, so Count() is asked only of an opened file. Writing
    // from Count() + 1 adds the run after the records already there.
    if (!f.Open(p, kLunghezzaPuntoMLA, esiste ? system::RecordFile::Mode::Existing : system::RecordFile::Mode::Create) ||
        !f.PutRun(f.Count() + 1, righe) || !f.Close())
        SegnaloAvvisoPagina(testoPaginaMLA("SEGNALAZIONE.3"));
}

void ModiLight::Aff_Facile_Click() {
    if (!possoAffinareMLA(Segnalazione)) return;
    // The file is closed before it is removed, since an open file cannot be deleted on every
    // platform. Only the gas points are dropped; the petrol file and buffer survive a reopening of
    // the area.
    ChiudoFileAffinamento();
    cancelloMLA("PUNTIAFF.TXT");
    Affinamento.Gas.Numero = -1;
    AcquisizionePuntiAffinamento = false;
    svuotoTracciaMLA(GraficoLambdaAff, 1);
    GraficoLambdaAff.SetTimeRange(0, 60);
    GraficoLambdaAff.Redraw();
    // The value -1 makes TracciaLambda place its next sample at time 0, matching the range just
    // set back to 0 to 60.
    Affinamento.TempoCampioneLambda = -1;
    MostroAttivo(BoxAffi, true);
    for (forms::Control* c : {static_cast<forms::Control*>(&Aff_Facile), static_cast<forms::Control*>(&Aff_Minimo),
                              static_cast<forms::Control*>(&Avanzate), static_cast<forms::Control*>(&Esci)})
        c->SetEnabled(false);
}

void ModiLight::StartAcq_Click() {
    RidisegnoInterrotto = true;
    ChiudoFileAffinamento();
    RidisegnoAffi.SetEnabled(false);
    cancelloMLA("PUNTIAFF.TXT");
    Affinamento.Gas.Numero = -1;
    svuotoTracciaMLA(GraficoLambdaAff, 1);
    GraficoLambdaAff.SetTimeRange(0, 60);
    Affinamento.TempoCampioneLambda = -1;
    svuotoTracciaMLA(GraficoAffinamento, tracciaAffinamento::Gas);
    GraficoAffinamento.Profile(tracciaAffinamento::Marcatore).Visible = false;
    GraficoAffinamento.Redraw();
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // The line in force at the start is kept as the reference of this collection. The redraw later
    // needs copiaQ_ and copiaM_ to carry the stored gas points over to whatever line the sliders
    // have set since.
    for (RecordParametroTaratura* r : {&g.M, &g.Q, &g.TOnMinGas, &g.TOnMaxExtraInj}) r->TerzaCopia = r->Valore;
    copiaQ_ = g.Q.Valore;
    copiaM_ = g.M.Valore;
    // RapportoQM and DeltaVE are worked out once here and used by RaccolgoPunto for each gas
    // point. They stay valid because the slider frames are disabled until the collection stops.
    Affinamento.RapportoQM = g.Q.Valore / g.M.Valore;
    Affinamento.DeltaVE = retta::CalcoloFattoreCorrezione(g.OpzioniGas.Valore, g.TipoImpianto.Valore);
    MostroAttivo(StopAcq, true);
    MostroAttivo(StartAcq, false);
    Chiudi.SetEnabled(false);
    AcquisizionePuntiAffinamento = true;
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(false);
}

void ModiLight::StopAcq_Click() {
    // Both buffers go to disk before the sliders come back, because a redraw reads the files alone
    // and would miss points still in memory.
    SalvoPuntiAffinamento(0);
    SalvoPuntiAffinamento(1);
    Chiudi.SetEnabled(true);
    MostroAttivo(StartAcq, true);
    MostroAttivo(StopAcq, false);
    TempoCampione = -1;
    AcquisizionePuntiAffinamento = false;
    svuotoTracciaMLA(GRAFICOTON, 1);
    svuotoTracciaMLA(GraficoLambda, 1);
    GRAFICOTON.Redraw();
    GraficoLambda.Redraw();
    GraficoAffinamento.Profile(tracciaAffinamento::Marcatore).Visible = false;
    GraficoAffinamento.Redraw();
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
}

void ModiLight::CancellaG_Click() {
    RidisegnoInterrotto = true;
    ChiudoFileAffinamento();
    RidisegnoAffi.SetEnabled(false);
    cancelloMLA("PUNTIAFF.TXT");
    cancelloMLA("PUNTIAFFBENZ.TXT");
    Affinamento.Benzina.Numero = -1;
    Affinamento.Gas.Numero = -1;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // With the points gone, the reference line is taken again from the present values, so the
    // copies do not describe a line that no stored point belongs to.
    for (RecordParametroTaratura* r : {&g.M, &g.Q, &g.TOnMinGas, &g.TOnMaxExtraInj}) r->TerzaCopia = r->Valore;
    copiaQ_ = g.Q.Valore;
    copiaM_ = g.M.Valore;
    svuotoTracciaMLA(GraficoAffinamento, tracciaAffinamento::Benzina);
    svuotoTracciaMLA(GraficoAffinamento, tracciaAffinamento::Gas);
    GraficoAffinamento.Profile(tracciaAffinamento::Marcatore).Visible = false;
    GraficoAffinamento.Redraw();
}

void ModiLight::Chiudi_Click() {
    // The file and the timer are left alone here. If a redraw is under way, its next tick finds
    // the flag, skips the reading loop and closes the file itself.
    RidisegnoInterrotto = true;
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
    Aff_Minimo.SetEnabled(regolaFacileMLA());
    Aff_Facile.SetEnabled(regolaFacileMLA());
    Avanzate.SetEnabled(!BoxMolt.Visible());
    AcquisizionePuntiAffinamento = false;
    Esci.SetEnabled(true);
    MostroAttivo(BoxAffi, false);
}

void ModiLight::AvvioRidisegno() {
    RidisegnoInterrotto = false;
    // A redraw already running is not armed a second time: it sees this flag at its next record
    // and starts again from record 1 with the new line. The one-second wait applies only when no
    // file is open.
    RidisegnoDaCapo = true;
    if (NumeroFileAffinamento == -1) {
        RidisegnoAffi.SetInterval(1000);
        RidisegnoAffi.SetEnabled(true);
    }
}

// One turn: the file opened at the first, then a batch of points; the next
// turn is the timer's next tick, so the event loop runs between batches.
void ModiLight::RidisegnoAffi_Timer() {
    QElapsedTimer cronometro;
    cronometro.start();
    // The timer works as a single shot. It is switched on again only when a batch ends with
    // records still to read, so each early return below also ends the redraw.
    RidisegnoAffi.SetEnabled(false);
    forms::Chart& c = GraficoAffinamento;
    if (NumeroFileAffinamento == -1) {
        const QString p = percorsoMLA("PUNTIAFF.TXT");
        if (!QFile::exists(p) || QFile(p).size() == 0) return;
        fileGas_ = std::make_unique<system::RecordFile>();
        if (!fileGas_->Open(p, kLunghezzaPuntoMLA, system::RecordFile::Mode::ReadOnly)) {
            fileGas_.reset();
            return;
        }
        NumeroFileAffinamento = 1;
        recordGas_ = 1;
    }
    const int64_t n = fileGas_->Count();
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    size_t letti = 0;
    while (recordGas_ <= n && !RidisegnoInterrotto && NumeroFileAffinamento != -1) {
        // The restart is taken inside the loop so that a slider move between two turns discards
        // the points computed with the former line. The pending lot must go too, or its old points
        // would land in the emptied trace.
        if (RidisegnoDaCapo) {
            svuotoTracciaMLA(c, tracciaAffinamento::Gas);
            c.Redraw();
            lotto_.clear();
            recordGas_ = 1;
            RidisegnoDaCapo = false;
        }
        // A zero M has no usable line to convert with. Setting the flag drops the pending lot
        // below, and the file is closed by the normal ending.
        if (g.M.Valore == 0) {
            RidisegnoInterrotto = true;
            break;
        }
        if (const auto r = affinamento::LeggoRecordPunto(fileGas_->Get(recordGas_))) {
            // The file holds the value as measured under the copied line, so each redraw converts
            // from that original and not from the last drawn value. Errors therefore do not build
            // up over many slider moves. A point without a result is skipped, yet its record
            // counts as read.
            const auto y = affinamento::PuntoGasCorrente(r->second, copiaQ_, copiaM_, Affinamento.DeltaVE, g.Q.Valore,
                                                         g.M.Valore);
            if (y) lotto_.push_back({r->first, *y});
        }
        ++recordGas_;
        // The lot is a member because it may outlive a turn. With 25 records and one unreadable
        // among the first ten, turn one leaves 9 points waiting, record 11 completes the first
        // append, record 21 the second, and the last 4 points go in after the loop.
        if (lotto_.size() >= kLottoMLA) {
            c.Append(tracciaAffinamento::Gas, lotto_);
            lotto_.clear();
        }
        // The second condition avoids a turn with nothing to read: a file of exactly 10 records
        // finishes within its first turn.
        if (++letti >= kLottoMLA && recordGas_ <= n) {
            // The next batch on the next turn of the event loop.
            RidisegnoAffi.SetInterval(1);
            RidisegnoAffi.SetEnabled(true);
            ++TurniRidisegno;
            TurnoPiuLungoMs = std::max<double>(TurnoPiuLungoMs, double(cronometro.nsecsElapsed()) / 1e6);
            return;
        }
    }
    // A last, partly filled lot is drawn only if the redraw ran to its end. After an interruption
    // it is thrown away.
    if (!RidisegnoInterrotto && !lotto_.empty()) c.Append(tracciaAffinamento::Gas, lotto_);
    lotto_.clear();
    c.Redraw();
    ChiudoFileAffinamento();
    ++TurniRidisegno;
    TurnoPiuLungoMs = std::max<double>(TurnoPiuLungoMs, double(cronometro.nsecsElapsed()) / 1e6);
}

void ModiLight::RidisegnoPuntiBenz() {
    QFile f(percorsoMLA("PUNTIAFFBENZ.TXT"));
    if (!f.exists() || f.size() == 0 || !f.open(QIODevice::ReadOnly)) return;
    // These three controls may already be disabled, so their state is remembered and put back
    // afterwards. The slider frames and Esci are simply enabled at the end.
    const bool commutatore = Commutatore.Enabled();
    const bool avanzate = Avanzate.Enabled();
    const bool molt = BoxMolt.Enabled();
    for (forms::Control* x : {static_cast<forms::Control*>(&BoxTar[0]), static_cast<forms::Control*>(&BoxTar[1]),
                              static_cast<forms::Control*>(&Commutatore), static_cast<forms::Control*>(&Esci),
                              static_cast<forms::Control*>(&Avanzate), static_cast<forms::Control*>(&BoxMolt)})
        x->SetEnabled(false);
    forms::Chart& c = GraficoAffinamento;
    svuotoTracciaMLA(c, tracciaAffinamento::Benzina);
    c.Redraw();
    std::vector<forms::ChartPoint> lotto;
    while (!f.atEnd()) {
        // Petrol points are plotted as stored, with no conversion to the present line, and the
        // whole file is read in one call without timer turns. Unreadable lines are passed over.
        if (const auto r = affinamento::LeggoRecordPunto(f.readLine())) lotto.push_back({r->first, r->second});
        if (lotto.size() >= kLottoMLA) {
            c.Append(tracciaAffinamento::Benzina, lotto);
            lotto.clear();
        }
    }
    if (!lotto.empty()) c.Append(tracciaAffinamento::Benzina, lotto);
    c.Redraw();
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
    Esci.SetEnabled(true);
    Commutatore.SetEnabled(commutatore);
    Avanzate.SetEnabled(avanzate);
    BoxMolt.SetEnabled(molt);
}

void ModiLight::TracciaLambda() {
    if (!BitParola(ParametriCalibrazioneGas.ConfigurazioneImpianto.Valore, 4)) return;
    double& t = Affinamento.TempoCampioneLambda;
    int slot = 0;
    // Time advances by the cycle interval for each non-empty frame of the cyclic list, counting at
    // least one. An interval of 100 with three frames in use moves the trace by 0.3 s per sample.
    for (const QByteArray& x : ListaCiclica.Trame)
        if (!x.isEmpty()) ++slot;
    t = t == -1 ? 0 : t + ListaCiclica.Intervallo / 1000.0 * std::max(slot, 1);
    forms::Chart& c = GraficoLambdaAff;
    // The window moves in steps of 20: with a range of 0 to 60, a sample at 60.3 changes it to 20
    // to 80.
    if (t > c.TimeMaximum()) c.SetTimeRange(c.TimeMinimum() + 20, c.TimeMaximum() + 20);
    // A missing reading is appended as kNoValue, so the time axis keeps going while the trace has
    // no value there.
    const forms::ChartPoint p[] = {{t, numeroMLA(4).value_or(forms::kNoValue)}};
    c.Append(1, p);
    c.Redraw();
}

bool ModiLight::RaccolgoPunto() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    std::optional<double> y;
    // When channel 14 has a number, the value is obtained by running the gas line backwards with
    // the present Q and M. Channel 7 is the substitute when it has none. With neither, the record
    // is skipped without being reported as a fault.
    if (const auto qb = numeroMLA(14))
        y = retta::CalcoloInversoRettaGas(*qb, g.Q.Valore, g.M.Valore);
    else
        y = numeroMLA(7);
    if (!y) return true;
    if (!finitoMLA(*y)) return false;  // M = 0: the trap, nothing stored
    const auto x = numeroMLA(1);
    if (!x) return true;
    // A point whose text would be cut is not kept.
    if (!affinamento::RecordPunto(*x, *y)) return true;
    const double s = ValoreCanale(22);
    MacchinaAffinamento& a = Affinamento;
    double yGrafico = *y;
    int traccia = 0;
    // Channel 22 decides the kind: up to 21 is petrol, from 192 is gas, and a point in between is
    // dropped. Before a point is stored, the other kind's buffer is saved, so the two never fill
    // up together.
    if (s <= 21) {
        if (a.Gas.Numero != -1) SalvoPuntiAffinamento(1);
        a.Benzina.Punti[size_t(++a.Benzina.Numero)] = {*x, *y};
        // Since Numero is an index, kPuntiAffinamento - 1 means full. Saving right after that
        // point keeps the next increment inside the array.
        if (a.Benzina.Numero >= kPuntiAffinamento - 1) SalvoPuntiAffinamento(0);
        traccia = tracciaAffinamento::Benzina;
    } else if (s >= 192) {
        // The chart shows the gas value corrected by DeltaVE, while the buffer keeps the measured
        // one for later redraws. With RapportoQM 1, a value of 5 and DeltaVE 1.2, the result is 6
        // / 1.2 - 1 = 4. A result that is not finite returns before anything is stored, and a
        // negative one is drawn as 0.
        const double v = (a.RapportoQM + *y) / a.DeltaVE - a.RapportoQM;
        if (!finitoMLA(v)) return false;
        if (a.Benzina.Numero != -1) SalvoPuntiAffinamento(0);
        a.Gas.Punti[size_t(++a.Gas.Numero)] = {*x, *y};
        if (a.Gas.Numero >= kPuntiAffinamento - 1) SalvoPuntiAffinamento(1);
        yGrafico = v < 0 ? 0 : v;
        traccia = tracciaAffinamento::Gas;
    } else {
        return true;
    }
    forms::Chart& c = GraficoAffinamento;
    const forms::ChartPoint p[] = {{*x, yGrafico}};
    c.Append(traccia, p);
    // The marker is a vertical line: two points with the same x at the bottom and top of the
    // scale. Replacing them, not appending, keeps a single line at the latest point.
    const forms::ChartPoint marcatore[] = {{*x, c.Model().Scale[1].Minimum}, {*x, c.Model().Scale[1].Maximum}};
    c.ReplacePoints(tracciaAffinamento::Marcatore, marcatore);
    c.Profile(tracciaAffinamento::Marcatore).Visible = true;
    c.Profile(tracciaAffinamento::Marcatore).Shown = true;
    c.Redraw();
    return true;
}

// ---- Idle adjustment ----------------------------------------------------------------

void ModiLight::Aff_Minimo_Click() {
    if (!possoAffinareMLA(Segnalazione)) return;
    SegnalazioneMinimo.SetCaption(QString());
    const int n = std::clamp(int(std::lround(ParametriCalibrazioneGas.NumeroCilindri.Valore)), 0, 8);
    // All eight shapes exist at all times; those beyond the cylinder count are hidden.
    for (int16_t i = 0; i < 8; ++i) {
        Cilindro[i].SetVisible(i < n);
        LabCil[i].SetVisible(i < n);
    }
    RegolazioneMinimoInCorso = false;
    DatoErrore.SetBackColor(kBianco);
    DatoErrore.SetCaption(QString());
    BoxMinimo.Move(ScaleWidth() / 2 - BoxMinimo.Width() / 2, BoxTar[0].Top(), BoxMinimo.Width(), BoxMinimo.Height());
    MostroAttivo(BoxMinimo, true);
    for (forms::CommandButton* b : {&Aff_Facile, &Aff_Minimo, &Esci}) b->SetEnabled(false);
}

void ModiLight::TastoStartM_Click() {
    MacchinaAutomappatura& a = Automappatura;
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    a.ErroreMassimo = 5;
    // The starting correction is a percentage, used once when the petrol measurement ends. It is
    // -10 only when bit 1 of TipoImpianto is set and bit 2 is clear, otherwise 0.
    a.CorrezioneIniziale = BitParola(g.TipoImpianto.Valore, 1) && !BitParola(g.TipoImpianto.Valore, 2) ? -10 : 0;
    a.DeltaVE = retta::CalcoloFattoreCorrezione(g.OpzioniGas.Valore, g.TipoImpianto.Valore);
    DatoErrore.SetBackColor(kBianco);
    DatoErrore.SetCaption(QString());
    MostroAttivo(TastoStopM, true);
    MostroAttivo(TastoStartM, false);
    TastoChiudiM.SetEnabled(false);
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(false);
    DatoTOn.SetLocked(true);
    testoMAPUguale_ = false;
    // Nothing is sent from the button. It only sets the first step, and EseguoRegolazioneMinimo
    // sends the first frame when it next runs on a record.
    RegolazioneMinimo = FaseMinimo::Avvio;
    RegolazioneMinimoInCorso = true;
}

void ModiLight::TastoStopM_Click() { FermoRegolazioneMinimo(true); }

void ModiLight::TastoChiudiM_Click() {
    RegolazioneMinimoInCorso = false;
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
    Aff_Minimo.SetEnabled(regolaFacileMLA());
    Aff_Facile.SetEnabled(regolaFacileMLA());
    Esci.SetEnabled(true);
    Avanzate.SetEnabled(!BoxMolt.Visible());
    MostroAttivo(BoxMinimo, false);
}

void ModiLight::FermoRegolazioneMinimo(bool ripristino) {
    if (!testoMAPUguale_) SegnalazioneMinimo.SetCaption(testoPaginaMLA("SEGNALAZIONEMINIMO.0"));
    DatoErrore.SetBackColor(kBianco);
    DatoErrore.SetCaption(QString());
    RegolazioneMinimoInCorso = false;
    DatoTOn.SetLocked(false);
    RegolazioneMinimo = FaseMinimo::Nessuna;
    // Without the restore, the write sequence is dropped and the buttons and sliders come back at
    // once. With it, they are left as they are while the two frames below are being written.
    if (!ripristino) {
        SequenzaScrittura.Indice = -1;
        SequenzaScrittura.Codici[0] = -1;
        MostroAttivo(TastoStartM, true);
        TastoChiudiM.SetEnabled(true);
        for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
        MostroAttivo(TastoStopM, false);
        return;
    }
    ModelloAbilitazioneIniettori& b = AbilitazioneIniettori;
    b.Maschera = mascheraCilindriMLA();
    b.Ritardo = b.RitardoLetto;
    SequenzaRichieste& s = SequenzaScrittura;
    s.Messaggi[0] = scritturaCDMLA(b.Maschera, b.RitardoLetto);
    // Only the first frame is queued here; this one waits in slot 1 of the sequence. The -1 put in
    // slot 2 marks the end, so no code from an earlier sequence follows it.
    s.Messaggi[1] = QByteArray::fromHex("3BCE00");
    for (int k = 0; k < 2; ++k) {
        s.Codici[size_t(k)] = codice::FermoAffinamento;
        s.TimeOut[size_t(k)] = 2000;
    }
    s.Messaggi[2].clear();
    s.Codici[2] = -1;
    s.Indice = 0;
    AccodoRichiesta(s.Messaggi[0], codice::FermoAffinamento, 2000, 100);
}

void ModiLight::ScrivoModo(const QByteArray& servizio, int16_t codice) {
    SequenzaRichieste& s = SequenzaScrittura;
    s.Messaggi[0] = servizio;
    s.Codici[0] = codice;
    s.TimeOut[0] = 2000;
    // Slot 1 is emptied so that a second frame left by an earlier sequence does not follow this
    // single one.
    s.Messaggi[1].clear();
    s.Codici[1] = -1;
    s.Indice = 0;
    AccodoRichiesta(servizio, codice, 2000, 50);
}

bool ModiLight::ScrivoBloccoMinimo(int16_t codice) { return MandoParametriCalibrazione(true, 0, false, codice); }

void ModiLight::MostroLineaMinimo() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    DatoDC(1).SetCaption(basic::Format(g.Q.Valore, g.Q.Formato));
    // Q comes straight from the model, but QDMinGas and the two percentages are read after this
    // call so that they match the line just written.
    affinamento::CalcoloValoriMinimo();
    DatoDC(4).SetCaption(basic::Format(Affinamento.QDMinGas / 1024, QStringLiteral("#0.00")));
    DatoDC(3).SetCaption(basic::Format(PercentualiCursori[0], QStringLiteral("#0")));
    LimitoCursoreQD();
    DatoDC(0).SetCaption(basic::Format(PercentualiCursori[1], QStringLiteral("#0")));
    LimitoCursoreM();
}

void ModiLight::FineRegolazione(FaseMinimo fase) {
    if (fase == FaseMinimo::FineMAPUguale) {
        // The ECU is still in its calibration state: the stop writes put it back.
        testoMAPUguale_ = true;
        SegnalazioneMinimo.SetCaption(testoPaginaMLA("SEGNALAZIONEMINIMO.2"));
        FermoRegolazioneMinimo(true);
        return;
    }
    // At this step the normal delay and gas without the flag have already been written, so no
    // restore frames are needed and the controls return immediately.
    SegnalazioneMinimo.SetCaption(fase == FaseMinimo::Fine ? testoPaginaMLA("SEGNALAZIONEMINIMO.1") : QString());
    RegolazioneMinimoInCorso = false;
    RegolazioneMinimo = FaseMinimo::Nessuna;
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    MostroAttivo(TastoStartM, true);
    TastoChiudiM.SetEnabled(true);
    for (int16_t i = 0; i < 2; ++i) BoxTar[i].SetEnabled(true);
    DatoTOn.SetLocked(false);
    MostroAttivo(TastoStopM, false);
}

bool ModiLight::CicloGas(FaseMinimo prossimo, int16_t codice) {
    MacchinaAutomappatura& a = Automappatura;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // The sums are only valid on steady gas. Any other supply state clears both times, so the 2.5
    // s window and the 15 s of stability start over.
    if (ValoreCanale(22) != 192) {
        a.TempoFase = -1;
        a.TempoStabile = -1;
        return true;
    }
    if (a.TempoFase == -1) {
        a.TempoFase = oraMLA();
        a.TONObiettivo = a.SommaErrori = a.CampioniErrore = a.SommaTONObiettivo = a.CampioniTONObiettivo = 0;
    }
    // The target for this record is derived from the petrol measurement and the present channel 1
    // reading. The error added below is channel 7 minus that target.
    const double t = retta::CalcoloMediaPesata(ValoreCanale(1), a.DeltaVE, a.TONBenzina, a.KBenzina, a.MAPBenzina,
                                               g.Tb0.Valore);
    if (!finitoMLA(t)) return false;
    a.TONObiettivo += t;
    a.SommaTONObiettivo += t;
    a.SommaErrori += ValoreCanale(7) - t;
    a.CampioniErrore += 1;
    a.CampioniTONObiettivo += 1;
    if (!passatiMLA(a.TempoFase, 2.5)) return true;
    const double mt = a.TONObiettivo / a.CampioniErrore;
    // The mean error is taken relative to the mean target plus Q / M. A mean error of 0.3 with a
    // target of 4 and Q / M of 1 gives 0.06, shown as 6.0.
    double rel = (a.SommaErrori / a.CampioniErrore) / (mt + g.Q.Valore / g.M.Valore);
    if (!finitoMLA(mt) || !finitoMLA(rel)) return false;
    const double percento = rel * 100;
    const bool fuori = std::fabs(percento) > a.ErroreMassimo;
    // One cycle corrects by at most 5 percent, so the 6 percent of the example is applied as 0.05
    // while the page still shows the full error. Larger errors are worked off over several cycles.
    if (std::fabs(percento) > 5) rel = rel < 0 ? -0.05 : 0.05;
    const double q = g.Q.Valore + retta::CalcoloTempoGas(rel, mt, g.Q.Valore, g.M.Valore, a.VelocitaCorrezione);
    if (!finitoMLA(q)) return false;
    a.TONObiettivo = mt;
    DatoErrore.SetCaption(basic::Format(percento, QStringLiteral("#0.0")));
    DatoErrore.SetBackColor(fuori ? kRosso : kVerde);
    // A cycle outside the limit cancels the stable time. A cycle within it leaves a running time
    // untouched, so consecutive good cycles add up.
    if (fuori) a.TempoStabile = -1;
    else if (a.TempoStabile == -1) a.TempoStabile = oraMLA();
    // The model must hold the new Q before the block is written, so the old one is kept and put
    // back if the write cannot be sent.
    const double vecchio = g.Q.Valore;
    g.Q.Valore = q;
    if (!ScrivoBloccoMinimo(codice)) {
        g.Q.Valore = vecchio;
        return false;
    }
    MostroLineaMinimo();
    RegolazioneMinimo = prossimo;
    a.TempoFase = -1;
    return true;
}

bool ModiLight::Stabilita(bool offset, FaseMinimo avanti, FaseMinimo indietro) {
    MacchinaAutomappatura& a = Automappatura;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    if (a.TempoStabile == -1) a.TempoStabile = oraMLA();
    // Until 15 s have passed since the last cycle outside the limit, the machine goes back for
    // another gas cycle. The time starts just above when that cycle had cleared it.
    if (!passatiMLA(a.TempoStabile, 15)) {
        RegolazioneMinimo = indietro;
        return true;
    }
    // The sums are those of the last gas cycle alone, because CicloGas zeroes them when it opens a
    // new window and not when it closes one.
    const double media = a.SommaTONObiettivo / a.CampioniTONObiettivo;
    if (!finitoMLA(media)) return false;
    const double vecchioTOn = g.TOnMinGas.Valore;
    const double vecchioOffset = g.TOnMaxExtraInj.Valore;
    g.TOnMinGas.Valore = ConvertoMillisecondiInTick(media);
    if (offset && !BitParola(g.OpzioniGas.Valore, 1)) {
        // This is the time at which the line M * t + Q reaches zero. Q = -600 with M = 300 gives
        // 2, while Q = 300 gives -1 and is stored as 0.
        const double r = -g.Q.Valore / g.M.Valore;
        if (!finitoMLA(r)) {
            g.TOnMinGas.Valore = vecchioTOn;
            return false;
        }
        g.TOnMaxExtraInj.Valore = Arrotondo(r < 0 ? 0 : r, 3);
    }
    if (!ScrivoBloccoMinimo(codice::BloccoAffinamento)) {
        g.TOnMinGas.Valore = vecchioTOn;
        g.TOnMaxExtraInj.Valore = vecchioOffset;
        return false;
    }
    DatoTOn.SetText(basic::Format(media, g.TOnMinGas.Formato));
    TestoTOnPrecedente = DatoTOn.Text();
    MostroLineaMinimo();
    RegolazioneMinimo = avanti;
    return true;
}

bool ModiLight::EseguoRegolazioneMinimo() {
    MacchinaAutomappatura& a = Automappatura;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    using F = FaseMinimo;
    // The reference stands for RegolazioneMinimo itself, so the moves made inside CicloGas and
    // Stabilita are seen by the tests that follow. The tests are separate ifs in step order, which
    // lets one record pass through several steps; a wait step matches none of them.
    const FasiProcedura<F>& f = RegolazioneMinimo;
    const double p = ValoreCanale(1);
    double tonQB = ValoreCanale(7);
    if (const auto qb = numeroMLA(14)) tonQB = retta::CalcoloInversoRettaGas(*qb, g.Q.Valore, g.M.Valore);
    if (ValoreCanale(22) == 0) {
        // The pending sequence, its timeout and the expected code are cleared before the stop is
        // called. In the opposite order this loop would wipe the restore frames that the stop has
        // just placed in the same slots.
        SequenzaRichieste& s = SequenzaScrittura;
        s.Indice = -1;
        for (int k = 0; k < 2; ++k) {
            s.Messaggi[size_t(k)].clear();
            s.Codici[size_t(k)] = -1;
        }
        Principale().TimeOutReq.SetEnabled(false);
        CodiceAtteso = -1;
        FermoRegolazioneMinimo(true);
        return true;
    }
    if (f == F::Avvio) {
        a.TempoFase = -1;
        SegnalazioneMinimo.SetCaption(testoPaginaMLA("SEGNALAZIONEMINIMO.3"));
        // The wait step is entered before the frame is queued, so the acknowledgement moves on
        // from the right step.
        f = F::AttesaAvvio;
        ScrivoModo(QByteArray::fromHex("3BCE80"), codice::PassoAffinamento);
    }
    if (f == F::MisuraBenzina) {
        // The petrol averages need channel 24 at 1 throughout. Any other value restarts the full
        // 10 s.
        if (ValoreCanale(24) != 1) {
            a.TempoFase = -1;
            return true;
        }
        if (!finitoMLA(tonQB)) return false;
        if (a.TempoFase == -1) {
            a.MAPBenzina = a.TONBenzina = a.CampioniBenzina = 0;
            a.TempoFase = oraMLA();
        }
        a.MAPBenzina += p;
        a.TONBenzina += tonQB;
        a.CampioniBenzina += 1;
        if (!passatiMLA(a.TempoFase, 10)) return true;
        a.MAPBenzina /= a.CampioniBenzina;
        a.TONBenzina /= a.CampioniBenzina;
        a.KBenzina = 0;
        // Equal pressures would make the slope below a division by zero. The adjustment ends
        // instead, on this same record, through the last test of this method.
        if (a.MAPBenzina - g.MAP0.Valore == 0) {
            f = F::FineMAPUguale;
        } else {
            // KBenzina is the slope of petrol time over MAP from the point (MAP0, Tb0). A mean
            // time of 4 at MAP 40, with Tb0 1 and MAP0 10, gives 3 / 30 = 0.1.
            const double k = (a.TONBenzina - g.Tb0.Valore) / (a.MAPBenzina - g.MAP0.Valore);
            const double q = g.Q.Valore + retta::CalcoloTempoGas(a.CorrezioneIniziale / 100, a.TONBenzina, g.Q.Valore,
                                                                 g.M.Valore, a.VelocitaCorrezione);
            if (!finitoMLA(k) || !finitoMLA(q)) return false;
            a.KBenzina = k;
            const double vecchio = g.Q.Valore;
            g.Q.Valore = q;
            if (!ScrivoBloccoMinimo(codice::BloccoAffinamento)) {
                g.Q.Valore = vecchio;
                return false;
            }
            MostroLineaMinimo();
            f = F::AttesaLineaBenzina;
            a.TempoFase = -1;
        }
    }
    if (f == F::Iniettori) {
        ModelloAbilitazioneIniettori& b = AbilitazioneIniettori;
        b.Maschera = mascheraCilindriMLA();
        b.Ritardo = 15;
        f = F::AttesaIniettori;
        ScrivoModo(scritturaCDMLA(b.Maschera, 15), codice::PassoAffinamento);
    }
    if (f == F::PassaggioGas) {
        f = F::AttesaPassaggioGas;
        ScrivoModo(QByteArray::fromHex("3BCE81"), codice::PassoAffinamento);
    }
    if (f == F::InizioCicli) {
        // Clearing the time makes CicloGas zero its sums, and the cycle already starts on this
        // record.
        a.TempoFase = -1;
        f = F::CicloGas;
    }
    if (f == F::CicloGas && !CicloGas(F::AttesaCicloGas, codice::CicloAffinamento)) return false;
    if (f == F::Stabilita && !Stabilita(false, F::AttesaTOnMinimo, F::CicloGas)) return false;
    if (f == F::ControlloAttraversamento) {
        // A limit is returned only when the line has to be turned; M and Q then change together
        // and are put back together if the write fails. Without one, the settling and the second
        // round of cycles are skipped and the machine goes straight to restoring the delay.
        if (const auto limite = retta::LimiteAttraversamento(g.M.Valore, g.Q.Valore)) {
            const double tm = ConvertoTickInMillisecondi(g.TOnMinGas.Valore);
            const auto [m, q] = retta::GiroRetta(g.M.Valore, g.Q.Valore, tm, *limite);
            if (!finitoMLA(m) || !finitoMLA(q)) return false;
            const double vm = g.M.Valore, vq = g.Q.Valore;
            g.M.Valore = m;
            g.Q.Valore = q;
            if (!ScrivoBloccoMinimo(codice::BloccoAffinamento)) {
                g.M.Valore = vm;
                g.Q.Valore = vq;
                return false;
            }
            DatoDC(5).SetCaption(basic::Format(g.M.Valore, g.M.Formato));
            MostroLineaMinimo();
            f = F::AttesaRettaRuotata;
            a.TempoFase = -1;
        } else if (finitoMLA(-g.Q.Valore / g.M.Valore)) {
            f = F::RipristinoRitardo;
        } else {
            return false;
        }
    }
    if (f == F::Assestamento) {
        if (a.TempoFase == -1) a.TempoFase = oraMLA();
        if (passatiMLA(a.TempoFase, 5)) {
            a.TempoStabile = oraMLA();
            // CicloGas zeroes the sums only when TempoFase is -1, and here it is still running
            // from the settling, so they have to be cleared at this point.
            a.TONObiettivo = a.SommaErrori = a.CampioniErrore = a.SommaTONObiettivo = a.CampioniTONObiettivo = 0;
            f = F::CicloGasRuotata;
        }
    }
    if (f == F::CicloGasRuotata && !CicloGas(F::AttesaCicloGasRuotata, codice::CicloAffinamento)) return false;
    if (f == F::StabilitaRuotata && !Stabilita(true, F::AttesaOffset, F::CicloGasRuotata)) return false;
    if (f == F::OffsetScritto) f = F::RipristinoRitardo;
    if (f == F::RipristinoRitardo) {
        ModelloAbilitazioneIniettori& b = AbilitazioneIniettori;
        // Both routes meet here. The delay read from the ECU replaces the 15 set for the
        // adjustment, and only after its acknowledgement does the later step send gas without the
        // flag.
        b.Ritardo = b.RitardoLetto;
        f = F::AttesaRitardo;
        ScrivoModo(scritturaCDMLA(b.Maschera, b.Ritardo), codice::PassoAffinamento);
    }
    if (f == F::RitornoGas) {
        f = F::AttesaRitornoGas;
        ScrivoModo(QByteArray::fromHex("3BCE01"), codice::PassoAffinamento);
    }
    if (f == F::RitornoGasScritto) f = F::Fine;
    // The comparison catches both endings, and it stands last so that an ending set earlier on
    // this record is handled at once.
    if (f >= F::Fine) FineRegolazione(f);
    return true;
}

}  // namespace cadrix
