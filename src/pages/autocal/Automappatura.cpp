/*
 * Runs the automatic mapping as a state machine: each call of EseguoAutomappatura reads the live
 * channels, does the work of the current phase and queues the ECU writes it needs. Phases that
 * wait for a write have no branch there, so they end only when the phase is changed from outside
 * that function. The run measures idle and three accelerations, computes a first gas line,
 * measures petrol, then corrects Q in short windows, first by injector groups, then on all
 * cylinders and, if needed, on a rotated line. AvvioAutomappatura must come first, since it saves
 * the copies that InterrompoAutomappatura puts back. A step that fails returns false, in several
 * places after undoing its model changes.
 */
#include "pages/autocal/Automappatura.h"

#include "pages/autocal/LogAutomappatura.h"
#include "pages/autocal/T_TPS.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/RettaGas.h"
#include "pages/autocal/Stato.h"
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "pages/autocal/RecordAutomappatura.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "obd/ValoriOBD.h"
#include "pages/comune/Pagina.h"
#include "replies/Passi.h"
#include "platform/basic/Basic.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <cmath>
#include <vector>

namespace cadrix {

namespace {

const TestiSezione testoMacchina(QString::fromLatin1(kFinestraT_TPS));

double ora() { return clock::Timer(); }
bool passati(double inizio, double secondi) { return ControlloTempoTrascorso(inizio, secondi); }
bool finito(double x) { return std::isfinite(x); }

template <class F>
void conPagina(F f) {
    // The run does not depend on the page: without one, the display work is skipped and the
    // calibration goes on.
    if (T_TPS* p = PaginaT_TPS()) f(*p);
}

void messaggio(const QString& chiave, const QString& seconda = {}) {
    conPagina([&](T_TPS& p) { p.MostroMessaggio(chiave, seconda); });
}

void debug(int i, double v, const char* formato) {
    conPagina([&](T_TPS& p) { p.DatoDebug[int16_t(i)].SetCaption(basic::Format(v, QLatin1String(formato))); });
}

// The MAP sensor's step: on with bit 1 of `configurazione`, the phase `acceso`;
// else the page's question SEGNALAZIONEMAP.`domanda` shown, the phase `chiesto`.
FaseCalibrazione passoMAP(double configurazione, int domanda, FaseCalibrazione acceso, FaseCalibrazione chiesto) {
    if (BitParola(configurazione, 1)) return acceso;
    conPagina([domanda](T_TPS& p) {
        p.SegnalazioneMAP.SetCaption(testoMacchina(QStringLiteral("SEGNALAZIONEMAP.") + QString::number(domanda)));
        p.BoxMAP.SetEnabled(true);
        p.BoxMAP.SetVisible(true);
    });
    return chiesto;
}

void mostroRisultato() {
    conPagina([](T_TPS& p) {
        const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
        p.DatoCalMappa[0].SetCaption(basic::Format(g.M.Valore, g.M.Formato));
        p.DatoCalMappa[1].SetCaption(basic::Format(g.Q.Valore, g.Q.Formato));
        p.DatoCalMappa[2].SetCaption(basic::Format(g.C1.Valore, g.C1.Formato));
        p.DatoCalMappa[3].SetCaption(basic::Format(g.C2.Valore, g.C2.Formato));
        p.DatoCalTON.SetCaption(basic::Format(g.TOnMax.Valore, g.TOnMax.Formato));
        p.DatoCalMAP.SetCaption(basic::Format(g.MAPMax.Valore, g.MAPMax.Formato));
    });
}

// -Q/M as the debug box shows it.
QString rapporto() {
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // A zero M gives no finite ratio, which shows as the dashed cell.
    const double x = -g.Q.Valore / g.M.Valore;
    return finito(x) ? basic::Format(x, QStringLiteral("#0.000")) : kCellaTratteggiata;
}

void mostroRapporto() {
    conPagina([](T_TPS& p) { p.DatoDebug[3].SetCaption(rapporto()); });
}

void informo(bool visibile) {
    conPagina([visibile](T_TPS& p) {
        if (!visibile) p.Informo.SetCaption(QString());
        else p.Informo.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("SEGNALAZIONE_31")));
        p.Informo.SetVisible(visibile);
    });
}

// A single write (2 s time-out, sent 50 ms on).
void singola(const QByteArray& servizio, int16_t codice) { AccodoRichiesta(servizio, codice, 2000, 50); }

// A batch of writes into SequenzaScrittura, started at slot 0.
void sequenza(const std::vector<QByteArray>& messaggi, int16_t codice, int16_t intervallo) {
    // The slots are shared with the other writers of SequenzaScrittura, so a new batch replaces
    // whatever was still waiting there.
    SequenzaRichieste& s = SequenzaScrittura;
    size_t k = 0;
    for (; k < messaggi.size(); ++k) {
        s.Messaggi[k] = messaggi[k];
        s.Codici[k] = codice;
        s.TimeOut[k] = 2000;
    }
    // The slot after the last message closes the batch with code -1, so a batch must be shorter
    // than the number of slots.
    s.Messaggi[k].clear();
    s.Codici[k] = -1;
    s.Indice = 0;
    // The caller's interval applies to this first message; the others stay in their slots with
    // their own code and time-out.
    AccodoRichiesta(s.Messaggi[0], s.Codici[0], 2000, intervallo);
}

QByteArray byte(uint8_t b) { return QByteArray(1, char(b)); }
QByteArray servizio(uint8_t lid) { return QByteArray("\x3B", 1) + byte(lid); }
QByteArray modo(uint8_t b) { return servizio(0xCE) + byte(b); }
QByteArray bloccoCD(int16_t maschera, int16_t ritardo) {
    // Both values are cut to their low byte, as the block carries one byte for each.
    return servizio(0xCD) + byte(uint8_t(maschera & 0xFF)) + byte(uint8_t(ritardo & 0xFF));
}
QByteArray bloccoC0Letto() {
    ModelloBloccoC0& c = ParametriBloccoC0;
    // Bit 0x08 is set for the run by the ModoMappatura phase. It is removed from the stored value
    // as read too, so the restore can't send it back set: 0x0F goes out as 0x07.
    c.OpzioniOLC0.ValoreLetto = InteroParola(c.OpzioniOLC0.ValoreLetto) & ~0x08;
    return servizio(0xC0) + byte(uint8_t(InteroParola(c.OpzioniOLC0.ValoreLetto))) +
           byte(uint8_t(InteroParola(c.SecondoByteC0.ValoreLetto))) +
           byte(uint8_t(InteroParola(c.TerzoByteC0.ValoreLetto)));
}
QByteArray bloccoSoglie() {
    const MacchinaAutomappatura& a = Automappatura;
    // The order is return before peak, TON before MAP; the initializer is positional, so swapping
    // two entries would swap thresholds without an error.
    return servizio(0xDC) + retta::BloccoSoglie({a.SogliaTONRitorno, a.SogliaTONPicco, a.SogliaMAPRitorno,
                                                 a.SogliaMAPPicco});
}

// The values a step reads.
struct Ingressi {
    double Giri = 0;
    double TON = 0;
    double MAP = 0;
    double Canale38 = 0;
    double Canale39 = 0;
    double Canale40 = 0;
    double Alimentazione = 0;
    double Stato = 0;
    double TONQB = 0;  // petrol time from QB, else TONINJB
};

std::optional<Ingressi> leggo() {
    Ingressi x;
    x.Giri = ValoreCanale(6);
    x.TON = ValoreCanale(7);
    x.MAP = ValoreCanale(1);
    x.Canale38 = ValoreCanale(38);
    x.Canale39 = ValoreCanale(39);
    x.Canale40 = ValoreCanale(40);
    x.Alimentazione = ValoreCanale(22);
    x.Stato = ValoreCanale(24);
    // TON stands in when channel 14 holds no number. Otherwise the flow is turned back into a time
    // on the current line, so this input shifts as soon as M or Q changes.
    x.TONQB = x.TON;
    const auto qb = CellaCanale(14);
    if (qb && CellaNumerica(*qb)) {
        const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
        x.TONQB = retta::CalcoloInversoRettaGas(ConvertoTestoInNumero(*qb), g.Q.Valore, g.M.Valore);
        // No usable time means no inputs at all, and the whole step fails before a phase can act
        // on it.
        if (!finito(x.TONQB)) return std::nullopt;
    }
    return x;
}

void salvoCopie() {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // InterrompoAutomappatura restores from these third copies. Those of M and Q are replaced once
    // the first line has been computed.
    for (RecordParametroTaratura* r : {&g.M, &g.Q, &g.TOnMinGas, &g.TOnMaxExtraInj}) r->TerzaCopia = r->Valore;
}

// The idle gate of AttesaMinimo and MisuraMinimo: true when the phase's time has passed.
bool portaMinimo(const Ingressi& x, double secondi, bool prima) {
    MacchinaAutomappatura& a = Automappatura;
    // The revs must stay above 0 and below 1300 without a break for the whole time: one sample
    // outside resets TempoFase and the count starts again.
    if (x.Giri > 0 && x.Giri < 1300) {
        informo(false);
        if (a.TempoFase == -1) {
            a.TempoFase = ora();
            // Dating the warning 5 s back makes it appear at once if the revs leave idle
            // afterwards, instead of after the usual 5 s of patience.
            if (prima) a.TempoAvviso = ora() - 5;
        }
        return passati(a.TempoFase, secondi);
    }
    if (a.TempoAvviso == -1) a.TempoAvviso = float(ora());
    if (passati(a.TempoAvviso, 5)) informo(true);
    a.TempoFase = -1;
    return false;
}

void avvisoMotoreFermo() {
    MacchinaAutomappatura& a = Automappatura;
    // Starts the patience time at the first call and shows the notice once 5 s have gone by.
    if (a.TempoAvviso == -1) a.TempoAvviso = float(ora());
    if (passati(a.TempoAvviso, 5)) informo(true);
}

bool mandoD0(int16_t codice) { return MandoParametriCalibrazione(true, 0, false, codice); }

// The log buffer written with the stage number. A file that cannot be
// written stops the run (nothing more goes to the ECU or the file until
// Cancel), saying which file and why: false, a failed step.
bool scrivoLog(uint8_t stadio) {
    QString perche;
    if (ScrivoLogAutomappatura(stadio, &perche)) return true;
    conPagina([&perche](T_TPS& p) {
        p.Msg_TPS.SetCaption(testoMacchina(QStringLiteral("MSG_TPS.17"))
                                 .arg(QDir::toNativeSeparators(PercorsoLogAutomappatura()), perche));
    });
    // Stopping the phase here keeps the next call from repeating the write that failed.
    CalibrazioneAutomatica = FaseCalibrazione::Fermata;
    return false;
}

// Petrol measurement of MisuraBenzina and MisuraBenzinaTutti: true when the phase moved.
bool misuraBenzina(const Ingressi& x, bool secondo) {
    MacchinaAutomappatura& a = Automappatura;
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // One sample outside state 1 throws away the sums, so the averages come from 10 unbroken
    // seconds.
    if (x.Stato != 1) {
        a.TempoFase = -1;
        a.SommaMAP = a.SommaTON = a.CampioniBenzina = 0;
        return false;
    }
    if (!secondo) informo(false);
    if (a.TempoFase == -1) a.TempoFase = ora();
    a.SommaMAP += x.MAP;
    a.SommaTON += x.TONQB;
    a.CampioniBenzina += 1;
    if (!passati(a.TempoFase, 10)) return false;
    a.MAPBenzina = a.SommaMAP / a.CampioniBenzina;
    a.TONBenzina = a.SommaTON / a.CampioniBenzina;
    debug(4, a.MAPBenzina, "#0");
    debug(1, a.TONBenzina, "#0.000");
    a.KBenzina = 0;
    // KBenzina is the slope from the point (MAP0, Tb0) to the measured averages. With MAP0 10, Tb0
    // 1, a mean MAP of 40 and a mean time of 4 it is 3 / 30 = 0.1. Equal pressures leave no slope,
    // and the run stops with a message.
    if (a.MAPBenzina - g.MAP0.Valore != 0) {
        a.KBenzina = (a.TONBenzina - g.Tb0.Valore) / (a.MAPBenzina - g.MAP0.Valore);
        debug(0, a.KBenzina, "#0.00000");
        if (!secondo) {
            // The mask starts empty because ProssimoGruppo adds the injectors to it group by
            // group.
            AbilitazioneIniettori.Maschera = 0;
            sequenza({bloccoCD(0, AbilitazioneIniettori.RitardoLetto)}, codice::PassoAutomappatura, 100);
        } else {
            singola(modo(0x81), codice::PassoAutomappatura);
        }
        // Moves to the neighbouring phase, so the order of the phases matters: the wait for this
        // write must directly follow its measurement.
        ++CalibrazioneAutomatica;
    } else {
        messaggio(QStringLiteral("MSG_TPS.9"));
        CalibrazioneAutomatica = FaseCalibrazione::Fermata;
    }
    return true;
}

// The start of a regulation stage (the Assestamento phases before it).
void inizioRegolazione(bool tutti) {
    MacchinaAutomappatura& a = Automappatura;
    a.TempoFase = -1;
    // The stage's time limit does not start here but at the first sample that finestraRegolazione
    // accepts.
    a.TempoRegolazione = -1;
    a.RegolazioneScaduta = false;
    // The stable time runs from the start of the stage; the first window out of tolerance cancels
    // it.
    a.TempoStabile = ora();
    a.SommaErrori = a.CampioniErrore = 0;
    a.TONObiettivo = 0;
    if (tutti) a.SommaTONObiettivo = a.CampioniTONObiettivo = 0;
    conPagina([](T_TPS& p) { p.VisualizzoDatiCilindri(true); });
}

// One sample of a regulation window (the Finestra phases). False on a
// computation that gave no number.
bool finestraRegolazione(const Ingressi& x, uint8_t stadio) {
    MacchinaAutomappatura& a = Automappatura;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // A sample with another supply state is not an error: it cancels the window, the stage time
    // and the stable time, and the window begins afresh when 192 returns.
    if (x.Alimentazione != 192) {
        a.TempoFase = a.TempoRegolazione = a.TempoStabile = -1;
        return true;
    }
    const bool tutti = stadio > 1;
    if (a.TempoRegolazione == -1) a.TempoRegolazione = ora();
    debug(9, float(ora()) - a.TempoRegolazione, "#0.00");
    if (a.TempoFase == -1) {
        a.TempoFase = ora();
        // TONObiettivo has two roles: a sum while the window is open, the window's mean once it
        // closes. It must therefore go back to 0 here.
        a.SommaErrori = a.CampioniErrore = a.TONObiettivo = 0;
        // These sums restart with each window too, so the mean fineStadio uses is that of the last
        // window.
        if (tutti) a.SommaTONObiettivo = a.CampioniTONObiettivo = 0;
    }
    // A true result means that the buffer is full; it is written out before the run goes on.
    if (AccodoRigaLogAutomappatura(x.TONQB) && !scrivoLog(stadio)) return false;
    // The petrol time expected at this MAP, from the petrol measurement; the regulation drives the
    // measured time towards it.
    const double obiettivo = retta::CalcoloMediaPesata(x.MAP, a.DeltaVE, a.TONBenzina, a.KBenzina, a.MAPBenzina,
                                                       g.Tb0.Valore);
    if (!finito(obiettivo)) return false;
    debug(2, obiettivo, "#0.000");
    a.TONObiettivo += obiettivo;
    if (tutti) {
        a.SommaTONObiettivo += obiettivo;
        a.CampioniTONObiettivo += 1;
    }
    // Signed sum: deviations above and below the target cancel out within the window.
    a.SommaErrori += x.TONQB - obiettivo;
    a.CampioniErrore += 1;
    if (!passati(a.TempoFase, 2.5)) return true;

    // The mean target and the mean error decide a single change of Q per window.
    // VelocitaCorrezione enters the size of the step.
    const double t = a.TONObiettivo / a.CampioniErrore;
    const double e = retta::ErroreFinestra(a.SommaErrori, a.CampioniErrore, t, g.Q.Valore, g.M.Valore);
    const double applicato = retta::ErroreApplicato(e);
    const double q = g.Q.Valore + retta::CalcoloTempoGas(applicato, t, g.Q.Valore, g.M.Valore, a.VelocitaCorrezione);
    if (!finito(t) || !finito(e) || !finito(q)) return false;
    // The closing line, with the window's mean and the Q that gave its error.
    const double somma = a.TONObiettivo;
    a.TONObiettivo = t;
    const bool pieno = AccodoRigaLogAutomappatura(x.TONQB);
    CompletoRigaLogAutomappatura(e, applicato);
    if (pieno && !scrivoLog(stadio)) return false;
    // If the send is refused, Q and the sum go back and the closing log line is dropped. TempoFase
    // stays, so the next accepted sample is added and the closing is tried again.
    const double vecchioQ = g.Q.Valore;
    g.Q.Valore = q;
    if (!mandoD0(codice::FinestraAutomappatura)) {
        g.Q.Valore = vecchioQ;
        a.TONObiettivo = somma;
        ScartoRigaLogAutomappatura();
        return false;
    }
    // The band is computed from the first line, kept in the third copies, and not from the Q just
    // corrected.
    const auto [alta, bassa] = retta::CalcoloBanda(t, g.M.TerzaCopia, g.Q.TerzaCopia, g.M.Valore);
    a.BandaSuperiore = alta;
    a.BandaInferiore = bassa;
    conPagina([&](T_TPS& p) {
        p.DatoDebug[7].SetCaption(basic::Format(a.BandaSuperiore, g.Q.Formato));
        p.DatoDebug[8].SetCaption(basic::Format(a.BandaInferiore, g.Q.Formato));
        p.DatoErrore.SetCaption(basic::Format(e * 100, QStringLiteral("#0.0")));
    });
    a.UltimoErrore = e * 100;
    // The error is a fraction and the limit a percentage: 0.04 becomes 4, which is outside a limit
    // of 3.
    const bool fuori = std::fabs(e * 100) > a.ErroreMassimo;
    conPagina([fuori](T_TPS& p) { p.DatoErrore.SetBackColor(fuori ? kRosso : kVerde); });
    // Out of tolerance clears the stable time; within tolerance an already running time is kept,
    // so successive good windows add up to the 15 s of fineStadio.
    if (fuori) a.TempoStabile = -1;
    else if (a.TempoStabile == -1) a.TempoStabile = ora();
    debug(6, applicato * 100, "#0.0");
    conPagina([&](T_TPS& p) { p.DatoCalMappa[1].SetCaption(basic::Format(g.Q.Valore, g.Q.Formato)); });
    mostroRapporto();
    // Goes on to the neighbouring phase; the window phase is entered again only through
    // fineStadio, if the stage is not over.
    ++CalibrazioneAutomatica;
    a.TempoFase = -1;
    return true;
}

// End-of-stage test (the FineStadio phases). False on a computation that gave no number.
bool fineStadio(double limite, uint8_t stadio) {
    MacchinaAutomappatura& a = Automappatura;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // After a window out of tolerance the stable time starts here, so that same call cannot end
    // the stage as stable.
    if (a.TempoStabile == -1) a.TempoStabile = ora();
    const bool stabile = passati(a.TempoStabile, 15);
    const bool scaduto = passati(a.TempoRegolazione, limite);
    using F = FaseCalibrazione;
    const F finestra = stadio == 1 ? F::FinestraGruppo : stadio == 2 ? F::FinestraTutti : F::FinestraRuotata;
    // A stage ends after 15 stable seconds or when its own limit expires, whichever comes first;
    // until then another window is opened.
    if (!stabile && !scaduto) {
        CalibrazioneAutomatica = finestra;
        return true;
    }
    if (stadio == 1) {
        // The flag is kept per group as well, because ProssimoGruppo looks at the last group's one
        // after the groups are finished.
        a.RegolazioneScaduta = scaduto;
        if (!scrivoLog(stadio)) return false;
        a.GruppoScaduto[a.GruppoCorrente] = scaduto;
        ++a.GruppoCorrente;
        CalibrazioneAutomatica = F::ProssimoGruppo;
        return true;
    }
    if (!scrivoLog(stadio)) return false;
    // The mean target time of the last window becomes the new minimum gas time, stored in ticks.
    // Without samples the division gives no number and the step fails.
    const double tick = ConvertoMillisecondiInTick(a.SommaTONObiettivo / a.CampioniTONObiettivo);
    if (!finito(a.SommaTONObiettivo / a.CampioniTONObiettivo)) return false;
    // Whole records are kept, so that a refused send leaves the model as it was and the phase can
    // try again.
    const RecordParametroTaratura minimo = g.TOnMinGas;
    const RecordParametroTaratura offset = g.TOnMaxExtraInj;
    g.TOnMinGas.Valore = tick;
    // The offset follows the new line unless the option bit excludes it, the same condition as in
    // the fine-tuning's offset rule. A zero M would leave nothing to divide by.
    if (!BitParola(g.OpzioniGas.Valore, 1) && g.M.Valore != 0) g.TOnMaxExtraInj.Valore = retta::OffsetTOn(g.M.Valore, g.Q.Valore);
    if (!mandoD0(codice::ValoriAutomappatura)) {
        g.TOnMinGas = minimo;
        g.TOnMaxExtraInj = offset;
        return false;
    }
    a.RegolazioneScaduta = scaduto;
    CalibrazioneAutomatica = stadio == 2 ? F::AttesaValoriTutti : F::AttesaValoriRuotata;
    return true;
}

}  // namespace

void AvvioAutomappatura() {
    MacchinaAutomappatura& a = Automappatura;
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // Cleared at once, so that the pending start is not acted on twice.
    a.AvvioPendente = false;
    conPagina([](T_TPS& p) { p.DatoDebug.Each([](forms::Label& l, int16_t) { l.SetCaption(QString()); }); });
    a.DeltaVE = retta::CalcoloFattoreCorrezione(g.OpzioniGas.Valore, g.TipoImpianto.Valore);
    debug(5, a.DeltaVE, "#0.000");
    conPagina([](T_TPS& p) { p.DisegnoGraficoTPS(); });
    a.SogliaTONRitorno = a.SogliaTONPicco = a.SogliaMAPRitorno = a.SogliaMAPPicco = 0;
    TempoCampione = -1;
    a.ConteggioMAP = a.ConteggioTON = 0;
    a.UltimoErrore.reset();
    // The phase that sends the first writes. InterrompoAutomappatura takes this value as the sign
    // that nothing has been sent yet.
    CalibrazioneAutomatica = FaseCalibrazione::ModoMappatura;
    conPagina([](T_TPS& p) {
        p.VisualizzoDatiCilindri(false);
        for (forms::CommandButton* b : {&p.Esci, &p.EsciTar, &p.AvantiTar, &p.IndietroTar}) b->SetEnabled(false);
        MostroAttivo(p.AnnullaTPS, true);
        p.IniTarTPS.SetEnabled(false);
        p.IniTarTPS.SetVisible(false);
        p.StatoScrittura.SetCaption(QString());
        if (p.Avanzate.Enabled()) p.Avanzate.SetFocus();
    });
    // Must come before the first step changes the line; a later copy would make a cancel return to
    // values of the run itself.
    salvoCopie();
    TaraturaInCorso = kProceduraAutomappatura;
}

void MandoRipristinoAutomappatura() {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    RecordParametroTaratura& s = g.ConfigurazioneSensori;
    // A difference in bit 1 between the current value and the one as read means that the run
    // changed the sensor setting, so both bits touched by it are cleared: 0x33 becomes 0x11.
    if (BitParola(s.Valore, 1) != BitParola(s.ValoreLetto, 1))
        s.Valore = InteroParola(s.Valore) & ~0x22;
    // The limit of 8 keeps the mask below within one byte.
    const int16_t cilindri = int16_t(std::clamp(g.NumeroCilindri.Valore, 0.0, 8.0));
    std::vector<QByteArray> lotto;
    // The send leaves its message in slot 0. It is copied out because sequenza fills the slots
    // again from the start; when it is refused, the batch goes without it.
    if (MandoParametriCalibrazione(true, 0, true, codice::RipristinoAutomappatura))
        lotto.push_back(SequenzaScrittura.Messaggi[0]);
    // Enables one bit per cylinder: four cylinders give 0x0F.
    AbilitazioneIniettori.Maschera = int16_t((1 << cilindri) - 1);
    lotto.push_back(modo(0x00));
    lotto.push_back(bloccoCD(AbilitazioneIniettori.Maschera, AbilitazioneIniettori.RitardoLetto));
    lotto.push_back(bloccoC0Letto());
    sequenza(lotto, codice::RipristinoAutomappatura, 100);
}

void InterrompoAutomappatura(bool invio) {
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    conPagina([](T_TPS& p) {
        p.Informo.SetCaption(QString());
        p.Informo.SetVisible(false);
        p.Box3A.SetVisible(false);
        p.Lab3Accelerate.SetCaption(QString());
        p.BoxMAP.SetEnabled(false);
        p.BoxMAP.SetVisible(false);
    });
    TaraturaInCorso = -1;
    conPagina([](T_TPS& p) { p.VisualizzoDatiCilindri(false); });
    // The model returns to its copies before MandoRipristinoAutomappatura builds its messages from
    // it.
    for (RecordParametroTaratura* r : {&g.M, &g.Q, &g.TOnMinGas, &g.TOnMaxExtraInj}) r->Valore = r->TerzaCopia;
    if (invio) {
        // A zero counts as missing supply only if the channel's cell exists and holds a number; an
        // empty cell alone does not.
        const bool senzaAlimentazione = ValoreCanale(22) == 0 && CellaCanale(22).has_value() &&
                                        CellaNumerica(*CellaCanale(22));
        // Must be read before the phase is cleared at the end of this function.
        const bool avviata = CalibrazioneAutomatica != FaseCalibrazione::ModoMappatura;
        // "Put back as it was" only once the ECU took the restore writes.
        messaggio(QStringLiteral("MSG_TPS.18"),
                  senzaAlimentazione && avviata ? QStringLiteral("MSG_TPS.16") : QString());
        MandoRipristinoAutomappatura();
    } else {
        // Without a restore to send, the page's buttons are released immediately; with one, they
        // are left as they are here.
        conPagina([](T_TPS& p) {
            p.Esci.SetEnabled(!ModoGuidato);
            p.EsciTar.SetEnabled(ModoGuidato);
            p.IndietroTar.SetEnabled(ModoGuidato);
            p.AvantiTar.SetEnabled(!Automappatura.DaEseguire);
            p.IniTarTPS.SetEnabled(true);
            p.IniTarTPS.SetVisible(true);
            p.AnnullaTPS.SetEnabled(false);
            p.AnnullaTPS.SetVisible(false);
            p.OkProseguo.SetEnabled(false);
            p.OkProseguo.SetVisible(false);
        });
        // Index and code -1 empty the write sequence, so no batch of the run is left active.
        SequenzaScrittura.Indice = -1;
        SequenzaScrittura.Codici[0] = -1;
    }
    CalibrazioneAutomatica = FaseCalibrazione::Nessuna;
}

bool EseguoAutomappatura() {
    MacchinaAutomappatura& a = Automappatura;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // One reading serves the whole call, so phases passed in the same call work on the same
    // sample. The tests are mostly separate ifs in running order: a phase set by one can be
    // handled by a later one at once, as MAPAbilitato passes through InvitoProseguo to
    // AttesaProseguo.
    const auto letti = leggo();
    if (!letti) return false;
    const Ingressi& x = *letti;
    using F = FaseCalibrazione;
    const FasiProcedura<F>& f = CalibrazioneAutomatica;

    // Loss of supply. The pending writes and the awaited reply must be dropped before the
    // interruption, because that fills the same sequence with the restore batch.
    if (x.Alimentazione == 0 && CellaCanale(22) && CellaNumerica(*CellaCanale(22))) {
        SequenzaScrittura.Indice = -1;
        SequenzaScrittura.Messaggi[0].clear();
        SequenzaScrittura.Messaggi[1].clear();
        SequenzaScrittura.Codici[0] = -1;
        risposte::Fermo();
        CodiceAtteso = -1;
        InterrompoAutomappatura(true);
    }

    if (f == F::ModoMappatura) {
        AzzeroLogAutomappatura();
        ModelloBloccoC0& c = ParametriBloccoC0;
        // Clears bit 0x01 and sets 0x08: 0x05 becomes 0x0C. The change goes into Valore; the value
        // as read stays available for the restore.
        c.OpzioniOLC0.Valore = (InteroParola(c.OpzioniOLC0.Valore) & 0xFE) | 0x08;
        c.SecondoByteC0.Valore = 255;
        c.TerzoByteC0.Valore = 0;
        const QByteArray c0 = servizio(0xC0) + byte(uint8_t(InteroParola(c.OpzioniOLC0.Valore))) + byte(255) + byte(0);
        sequenza({modo(0x80), c0}, codice::PassoAutomappatura, 50);
        f = F::AttesaModoMappatura;
    }
    if (f == F::AzzeroSoglie) {
        // Eight zero bytes go into the block that bloccoSoglie fills with the real thresholds once
        // idle has been measured.
        singola(servizio(0xDC) + QByteArray(8, '\0'), codice::PassoAutomappatura);
        f = F::AttesaSoglieAzzerate;
    }
    if (f == F::ControlloSensoreMAP)
        f = passoMAP(g.ConfigurazioneSensori.Valore, 0, F::InvitoProseguo, F::AttesaConsensoMAP);
    if (f == F::AbilitoMAP) {
        RecordParametroTaratura& s = g.ConfigurazioneSensori;
        // Sets 0x02 and clears 0x20, so 0x21 becomes 0x03. DisabilitoMAP later clears both bits.
        s.Valore = (InteroParola(s.Valore) | 0x02) & ~0x20;
        if (!MandoParametriCalibrazione(true, 1, false, codice::ValoriAutomappatura)) return false;
        f = F::AttesaMAPAbilitato;
    }
    if (f == F::MAPAbilitato) f = F::InvitoProseguo;
    if (f == F::InvitoProseguo) {
        messaggio(QStringLiteral("MSG_TPS.0"));
        conPagina([](T_TPS& p) {
            p.OkProseguo.SetEnabled(true);
            p.OkProseguo.SetVisible(true);
        });
        f = F::AttesaProseguo;
    }
    if (f == F::Proseguo) {
        messaggio(QStringLiteral("MSG_TPS.1"));
        f = F::AttesaModoMisura;
    }
    if (f == F::AttesaModoMisura && x.Stato == 1) {
        messaggio(QStringLiteral("MSG_TPS.2"));
        a.TempoFase = a.TempoAvviso = -1;
        f = F::AttesaMinimo;
    }
    if (f == F::AttesaMinimo) {
        // FuoriMappatura is tested further down, so the restore starts within this same call.
        if (x.Stato != 1) f = F::FuoriMappatura;
        else if (portaMinimo(x, 1, true)) {
            a.TempoFase = a.TempoAvviso = -1;
            f = F::MisuraMinimo;
        }
    }
    if (f == F::MisuraMinimo) {
        if (x.Stato != 1) f = F::FuoriMappatura;
        else if (portaMinimo(x, 10, false)) {
            // The thresholds come from the sample at which the 10 s of idle are complete, not from
            // an average over them.
            const retta::Soglie s = retta::CalcoloSoglie(x.TON, x.MAP, x.Canale40);
            a.SogliaTONRitorno = s.TONRitorno;
            a.SogliaTONPicco = s.TONPicco;
            a.SogliaMAPRitorno = s.MAPRitorno;
            a.SogliaMAPPicco = s.MAPPicco;
            conPagina([&](T_TPS& p) { p.DisegnoSoglie(s.MAPRitorno, s.MAPPicco, s.TONRitorno, s.TONPicco); });
            singola(bloccoSoglie(), codice::PassoAutomappatura);
            f = F::AttesaSoglie;
        }
    }
    if (f == F::InizioAccelerate) {
        a.ConteggioMAP = a.ConteggioTON = 0;
        a.TempoFase = a.TempoAvviso = -1;
        messaggio(QStringLiteral("MSG_TPS.3"));
        conPagina([](T_TPS& p) {
            p.TreAccelerate.SetFillColor(0x80FFFF);
            p.Box3A.SetVisible(true);
            p.Lab3Accelerate.SetCaption(QString());
        });
        f = F::Accelerate;
    }
    if (f == F::Accelerate) {
        // Three accelerations are needed in both quantities before the first line is computed.
        if (a.ConteggioMAP >= 3 && a.ConteggioTON >= 3) {
            conPagina([](T_TPS& p) { p.TreAccelerate.SetFillColor(0x80FF80); });
            const bool semi = BitParola(TipoImpianto.Valore, 3);
            const auto r = retta::CalcoloPrimaRetta(a.PicchiTON, a.PicchiMAP, g.Tb0.Valore, g.Cilindrata.Valore,
                                                    g.NumeroCilindri.Valore, g.Kd.Valore, semi);
            // No line could be drawn from the peaks: the run stops with a message instead of
            // regulating on a meaningless one.
            if (!r) {
                messaggio(QStringLiteral("MSG_TPS.10"));
                f = F::Fermata;
            } else {
                if (!finito(r->M) || !finito(r->Q) || !finito(r->TempoGasMassimo) || !finito(r->MAPMax)) return false;
                // A copy of the whole model, since several fields change before it is known
                // whether the send is accepted.
                const ModelloCalibrazioneGas prima = g;
                g.TOnMax.Valore = r->TONMax;
                g.MAPMax.Valore = r->MAPMax;
                a.TempoGasMassimo = r->TempoGasMassimo;
                g.M.Valore = r->M;
                g.Q.Valore = r->Q;
                if (ModoGuidato) {
                    // With C2 = Q and this C1, the MAP line at MAPMax gives the same flow as the
                    // gas line at TOnMax. With TOnMax 10, M 2 and MAPMax 100, C1 is 0.2.
                    g.C2.Valore = g.Q.Valore;
                    g.C1.Valore = g.TOnMax.Valore * g.M.Valore / g.MAPMax.Valore;
                    if (!finito(g.C1.Valore)) {
                        g = prima;
                        return false;
                    }
                }
                MandoParametriTPS(true, 0, true, codice::ValoriAutomappatura);
                if (!MandoParametriCalibrazione(true, 1, false, codice::ValoriAutomappatura)) {
                    g = prima;
                    return false;
                }
                // Kept once the send is accepted: this first line is the reference of the
                // correction band, and from now on also what a cancel puts back into M and Q.
                g.M.TerzaCopia = g.M.Valore;
                g.Q.TerzaCopia = g.Q.Valore;
                mostroRisultato();
                f = F::AttesaPrimaRetta;
                a.TempoFase = a.TempoAvviso = -1;
            }
        } else if (x.Giri > 0) {
            informo(false);
            // 0 means that the peak has not passed its threshold, 1 that it has but the value is
            // still high, 2 that the value has fallen back as well. With a peak threshold of 80
            // and a return of 50, a peak of 95 gives 1 at MAP 60 and 2 at MAP 45.
            const int statoMAP = x.Canale39 > a.SogliaMAPPicco ? (x.MAP < a.SogliaMAPRitorno ? 2 : 1) : 0;
            const int statoTON = x.Canale38 > a.SogliaTONPicco ? (x.TON < a.SogliaTONRitorno ? 2 : 1) : 0;
            // An acceleration counts when both quantities have peaked and returned. Both counters
            // rise together, so each pair of peaks belongs to the same acceleration.
            if (statoMAP == 2 && statoTON == 2) {
                if (a.ConteggioTON < 3) ++a.ConteggioTON;
                if (a.ConteggioMAP < 3) ++a.ConteggioMAP;
                conPagina([&](T_TPS& p) { p.Lab3Accelerate.SetCaption(basic::Format(a.ConteggioMAP, QStringLiteral("#0"))); });
                a.PicchiTON[size_t(a.ConteggioTON - 1)] = x.Canale38;
                a.PicchiMAP[size_t(a.ConteggioMAP - 1)] = x.Canale39;
            }
            // Also covers an acceleration that only one quantity registered: it is not counted,
            // but the thresholds are written again. While the other quantity is still in state 1,
            // the step waits.
            if ((statoMAP == 2 && (statoTON == 2 || statoTON == 0)) || (statoMAP == 0 && statoTON == 2)) {
                singola(bloccoSoglie(), codice::SoglieAutomappatura);
                f = F::AttesaSoglieRiscritte;
            }
        } else {
            avvisoMotoreFermo();
        }
    }
    if (f == F::InizioBenzina) {
        conPagina([](T_TPS& p) {
            p.Lab3Accelerate.SetCaption(QString());
            p.Box3A.SetVisible(false);
            p.VisualizzoDatiCilindri(true);
        });
        messaggio(QStringLiteral("MSG_TPS.4"), QStringLiteral("MSG_TPS.5"));
        a.TempoFase = -1;
        f = F::AssestamentoBenzina;
    }
    // Settling time before a petrol measurement, 15 s the first time and 10 s the second, counted
    // again from zero if state 1 is lost. The measurement is in the else branch, so it starts with
    // the next call.
    if (f == F::AssestamentoBenzina || f == F::AssestamentoBenzinaTutti) {
        if (x.Stato != 1) {
            a.TempoFase = -1;
        } else {
            if (f == F::AssestamentoBenzina) informo(false);
            if (a.TempoFase == -1) a.TempoFase = ora();
            if (passati(a.TempoFase, f == F::AssestamentoBenzina ? 15 : 10)) {
                a.TempoFase = -1;
                a.SommaMAP = a.SommaTON = a.CampioniBenzina = 0;
                ++f;
            }
        }
    } else if (f == F::MisuraBenzina || f == F::MisuraBenzinaTutti) {
        misuraBenzina(x, f == F::MisuraBenzinaTutti);
    }
    if (f == F::CorrezioneIniziale) {
        // CorrezioneIniziale is a percentage: 5 enters as 0.05. The petrol time just measured
        // serves as the target.
        const double q = g.Q.Valore + retta::CalcoloTempoGas(a.CorrezioneIniziale / 100, a.TONBenzina, g.Q.Valore,
                                                             g.M.Valore, a.VelocitaCorrezione);
        if (!finito(q)) return false;
        const double vecchio = g.Q.Valore;
        g.Q.Valore = q;
        // On refusal Q goes back, otherwise the next attempt would apply the correction a second
        // time.
        if (!mandoD0(codice::ValoriAutomappatura)) {
            g.Q.Valore = vecchio;
            return false;
        }
        conPagina([&](T_TPS& p) { p.DatoCalMappa[1].SetCaption(basic::Format(g.Q.Valore, g.Q.Formato)); });
        a.TempoFase = -1;
        f = F::AttesaCorrezioneIniziale;
    }
    if (f == F::PassaggioGas) {
        singola(modo(0x81), codice::PassoAutomappatura);
        f = F::AttesaPassaggioGas;
    }
    if (f == F::InizioGruppi) {
        // The group index and the expired flags start afresh; ProssimoGruppo follows in the same
        // call.
        a.GruppoCorrente = 0;
        a.GruppoScaduto.fill(false);
        f = F::ProssimoGruppo;
    }
    if (f == F::ProssimoGruppo) {
        const auto& gruppi = GruppiIniettoriAutomappatura;
        const uint8_t k = a.GruppoCorrente;
        // The first five entries are the groups and the entry five places on is an optional
        // partner. Entries count injectors from 1, and a zero ends the list.
        if (k <= 4 && gruppi[k] != 0) {
            a.TempoFase = -1;
            int16_t& m = AbilitazioneIniettori.Maschera;
            // The mask accumulates, so the groups already done stay enabled. With entries 1 and 4,
            // an empty mask becomes 0x01 and then 0x09.
            m = int16_t((m | (1 << (gruppi[k] - 1))) & 0xFF);
            if (gruppi[k + 5] != 0) m = int16_t((m | (1 << (gruppi[k + 5] - 1))) & 0xFF);
            sequenza({bloccoCD(m, AbilitazioneIniettori.RitardoLetto)}, codice::PassoAutomappatura, 100);
            f = F::AttesaGruppo;
        } else {
            a.TempoFase = -1;
            conPagina([](T_TPS& p) {
                p.DatoErrore.SetBackColor(kBianco);
                p.DatoErrore.SetCaption(QString());
            });
            // Only the last group's outcome decides on the longer delay. The test of k protects
            // the index when the list holds no group.
            if (k > 0 && a.GruppoScaduto[size_t(k - 1)]) {
                AbilitazioneIniettori.Ritardo = 30;
                sequenza({bloccoCD(AbilitazioneIniettori.Maschera, 30)}, codice::PassoAutomappatura, 100);
                f = F::AttesaRitardoGruppi;
            } else {
                f = F::RitornoBenzina;
            }
        }
    }
    if (f == F::AssestamentoGruppo) {
        if (a.TempoFase == -1) a.TempoFase = ora();
        // One second after the group was enabled before its regulation begins.
        if (passati(a.TempoFase, 1)) {
            inizioRegolazione(false);
            f = F::FinestraGruppo;
        }
    }
    if (f == F::FinestraGruppo && !finestraRegolazione(x, 1)) return false;
    // A group may take 50 s, the later stages on all cylinders 90 s each.
    if (f == F::FineStadioGruppo && !fineStadio(50, 1)) return false;
    if (f == F::RitardoGruppiScritto) f = F::RitornoBenzina;
    if (f == F::RitornoBenzina) {
        // Back to the mode of the start for a second petrol measurement, whose results replace the
        // averages and the slope used for the groups.
        singola(modo(0x80), codice::PassoAutomappatura);
        a.TempoFase = -1;
        f = F::AttesaRitornoBenzina;
    }
    if (f == F::AssestamentoTutti || f == F::AssestamentoRuotata) {
        if (a.TempoFase == -1) a.TempoFase = ora();
        // Five seconds of settling before either all-cylinder stage; both start through the same
        // reset, with the sums for the minimum time included.
        if (passati(a.TempoFase, 5)) {
            inizioRegolazione(true);
            f = f == F::AssestamentoTutti ? F::FinestraTutti : F::FinestraRuotata;
        }
    }
    if (f == F::FinestraTutti && !finestraRegolazione(x, 2)) return false;
    if (f == F::FineStadioTutti && !fineStadio(90, 2)) return false;
    if (f == F::ControlloAttraversamento) {
        conPagina([](T_TPS& p) { p.VisualizzoDatiCilindri(false); });
        mostroRapporto();
        const auto limite = retta::LimiteAttraversamento(g.M.Valore, g.Q.Valore);
        // Without a limit the line stays as it is, and the rotated stage is skipped altogether.
        if (!limite) {
            f = F::RipristinoCentralina;
        } else {
            // GiroRetta works in milliseconds, while the model keeps the minimum time in ticks.
            const double z = ConvertoTickInMillisecondi(g.TOnMinGas.Valore);
            const auto [m, q] = retta::GiroRetta(g.M.Valore, g.Q.Valore, z, *limite);
            if (!finito(m) || !finito(q)) return false;
            const ModelloCalibrazioneGas prima = g;
            g.M.Valore = m;
            g.Q.Valore = q;
            // A refused send restores the unrotated line, so that a repeated attempt does not
            // rotate it twice.
            if (!mandoD0(codice::ValoriAutomappatura)) {
                g = prima;
                return false;
            }
            debug(3, *limite, "#0.000");
            mostroRisultato();
            mostroRapporto();
            a.TempoFase = -1;
            f = F::AttesaRettaRuotata;
        }
    }
    if (f == F::FinestraRuotata && !finestraRegolazione(x, 3)) return false;
    if (f == F::FineStadioRuotata && !fineStadio(90, 3)) return false;
    if (f == F::ValoriRuotataScritti) f = F::RipristinoCentralina;
    if (f == F::RipristinoCentralina) {
        // The block returns to its values as read before the mode is changed.
        sequenza({bloccoC0Letto(), modo(0x01)}, codice::PassoAutomappatura, 50);
        f = F::AttesaRipristinoCentralina;
    }
    // Tests the configuration as read, not the current one: if the sensor was already on before
    // the run, there is nothing to ask and the OBD reading follows.
    if (f == F::ControlloSensoreMAPFinale)
        f = passoMAP(g.ConfigurazioneSensori.ValoreLetto, 1, F::LetturaOBD, F::AttesaConsensoMAPFinale);
    if (f == F::DisabilitoMAP) {
        RecordParametroTaratura& s = g.ConfigurazioneSensori;
        s.Valore = InteroParola(s.Valore) & ~0x22;
        if (!MandoParametriCalibrazione(true, 1, false, codice::ValoriAutomappatura)) return false;
        f = F::AttesaMAPDisabilitato;
    }
    if (f == F::MAPDisabilitato) f = F::LetturaOBD;
    if (f == F::LetturaOBD) {
        // Old OBD values and both request lists are emptied before the new reading, so that
        // nothing from before the run remains in them.
        AzzeroTabellaValoriOBD();
        PIDRichiestiVisualizzazione.Numero = -1;
        PIDRichiestiProposti.Numero = -1;
        sequenza({QByteArray::fromHex("21DC")}, codice::OBDAutomappatura, 50);
        f = F::AttesaOBD;
    }
    if (f == F::Completamento) {
        // RegolazioneScaduta is that of the last all-cylinder stage. An expired or a guided run
        // sends the line once more; an unguided run that settled goes straight to the end, as its
        // stage already sent the values.
        if (a.RegolazioneScaduta) {
            messaggio(QStringLiteral("MSG_TPS.14"), ModoGuidato ? QStringLiteral("MSG_TPS.15") : QString());
        } else if (ModoGuidato) {
            messaggio(QStringLiteral("MSG_TPS.12"));
            g.C2.Valore = g.Q.Valore;
            // Chosen so that C1 times MAPMax plus C2 gives TempoGasMassimo: with 20, Q -2 and
            // MAPMax 100, C1 is 0.22. A zero MAPMax falls back to C1 as read.
            g.C1.Valore = (a.TempoGasMassimo - g.Q.Valore) / g.MAPMax.Valore;
            if (!finito(g.C1.Valore)) g.C1.Valore = g.C1.ValoreLetto;
            mostroRisultato();
        }
        if (a.RegolazioneScaduta || ModoGuidato) {
            if (!mandoD0(codice::ValoriAutomappatura)) return false;
            f = F::AttesaValoriFinali;
        } else {
            messaggio(QStringLiteral("MSG_TPS.7"));
            f = F::Fine;
        }
    }
    if (f == F::ValoriFinaliScritti) f = F::Fine;
    // The interruption clears the phase and shows its own message, so the message and the final
    // phase must be set after it.
    if (f == F::FuoriMappatura) {
        // The ECU left its mapping mode: it is put back before the end.
        InterrompoAutomappatura(true);
        messaggio(QStringLiteral("MSG_TPS.8"));
        f = F::FineSenzaRisultato;
    }
    // Compares phases by order: those of the ending must stay from Completamento onwards.
    if (f >= F::Completamento) conPagina([](T_TPS& p) { p.VisualizzoDatiCilindri(false); });
    if (f == F::Fine || f == F::FineSenzaRisultato) {
        // Cleared before the page is updated, because the button for going on is enabled from this
        // flag.
        a.DaEseguire = false;
        const bool senzaRisultato = f == F::FineSenzaRisultato;
        TaraturaInCorso = -1;
        conPagina([senzaRisultato](T_TPS& p) {
            MostroAttivo(p.IniTarTPS, true);
            p.AnnullaTPS.SetEnabled(false);
            p.AnnullaTPS.SetVisible(false);
            p.OkProseguo.SetEnabled(false);
            p.OkProseguo.SetVisible(false);
            p.Esci.SetEnabled(!ModoGuidato);
            // The guided session can be left from here only when the run gave no result.
            p.EsciTar.SetEnabled(senzaRisultato && ModoGuidato);
            p.AvantiTar.SetEnabled(!Automappatura.DaEseguire);
            p.IndietroTar.SetEnabled(ModoGuidato);
            if (!senzaRisultato) p.MostroErroreFinale();
        });
        f = F::Nessuna;
    }
    return true;
}

}  // namespace cadrix
