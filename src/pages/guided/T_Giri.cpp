/*
 * Puts the engine-speed signal page on screen: the operator picks the signal source, the
 * sequential or semi-sequential injection mode and the crossed injection order, and watches speed
 * and injector values live. Form_Load resets the shared live state, shows the values of the image
 * and queues a read; FineLettura redraws the page from the model. ParametriGiri is that shared
 * model: the option handlers change it first and then send it through MandoModifica, and
 * Esci_Click decides whether it is kept or written back. The click handlers ignore a control that
 * is disabled, so code that sets an option's value disables it first and enables it afterwards;
 * without that, a redraw would send a write to the ECU.
 */
#include "pages/guided/T_Giri.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "pages/guided/AbilitazioneDiagnosi.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloGiri.h"
#include "calibration/SegnaleGiri.h"
#include "calibration/Stato.h"
#include "diagnostics/DiagnosiGiri.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/PagineTaratura.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"

namespace cadrix {

namespace {

const QString kSezioneGiri = QString::fromLatin1(kFinestraT_Giri);

const TestiSezione testoGiri(kSezioneGiri);

// The injection mode is one bit of the configuration word, so it is read from the model and not
// from the option buttons. With 0x0A the test gives 8, semi-sequential; with 0x05 it gives 0.
bool semiSequenzialeGiri() { return (basic::CLng(ParametriGiri.ConfigurazioneGiri.Valore) & 0x08) != 0; }

}  // namespace

T_Giri* PaginaT_Giri() {
    return forms::FindLoadedForm<T_Giri>(QString::fromLatin1(kFinestraT_Giri));
}

T_Giri::T_Giri() : Form(QString::fromLatin1(kFinestraT_Giri), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SetCaption(QStringLiteral("SESSIONE DIAGNOSTICA - PROGRAMMAZIONE PERSONALIZZATA"));
    Move(0, 0, 12000, 10110);
    costruisco();
    costruiscoTaratura();

    AbilSensGiri.Wire([this](forms::OptionButton& o, int16_t i) { o.Click = [this, i] { AbilSensGiri_Click(i); }; });
    CadrixSemi.Wire([this](forms::OptionButton& o, int16_t i) { o.Click = [this, i] { CadrixSemi_Click(i); }; });
    IncrocioInj.Click = [this] { IncrocioInj_Click(); };
    // Setting the key code to 0 swallows Return, so the key only moves the focus on.
    AbilDiagnosi.KeyPress = [this](int16_t& k) {
        if (k == forms::vbKeyReturn) {
            k = 0;
            AbilDiagnosi.Parent().FocusNext();
        }
    };
    Tasti.EsciPagina = [this] { Esci_Click(); };
    // Leaving the guided session drops the chosen variator software.
    Tasti.SessioneLasciata = [] { SoftwareVariatoreScelto.clear(); };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) { Tasti.Tasto(codice, maiuscole); };
    // While Esci is disabled, the window's own close command is refused too; otherwise it would
    // get round the exit sequence. The -1 is Basic's True.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu && !Esci.Enabled()) annulla = -1;
    };
}

T_Giri::~T_Giri() = default;

void T_Giri::costruisco() {
    BoxGiri.Move(120, 120, 8900, 6300);
    LTarGiri[0].Move(120, 300, 1000, 400);
    DatiTarGiri[0].Move(1150, 240, 1600, 520);
    LTarGiri[1].Move(3000, 300, 2200, 400);
    Sequenza.Move(5200, 300, 3500, 400);
    Sequenza.SetBorderStyle(1);
    LabTarGiri[0].SetVisible(false);
    DatiTarGiri[1].SetVisible(false);
    LabTarGiri[9].Move(120, 1300, 1350, 400);
    // Headings and value boxes are offset by one: heading k belongs to box k + 1, because box 0
    // holds the speed and box 1 stays hidden. Injector 3, for example, has heading 3 and box 4,
    // both at 1500 + 900 * 2 = 3300.
    for (int16_t k = 1; k <= 8; ++k) {
        LabTarGiri[k].Move(1500 + 900 * (k - 1), 900, 800, 350);
        LabTarGiri[k].SetAlignment(2);
        DatiTarGiri[int16_t(k + 1)].Move(1500 + 900 * (k - 1), 1250, 800, 450);
    }
    DatiTarGiri.Each([](forms::Label& l, int16_t) { StiloValoreVivo(l, kGiallo); });
    DatiTarGiri[0].SetFontSize(18);
    BoxAbil.Move(120, 2000, 3600, 1400);
    BoxAbil.SetBorderStyle(0);
    for (int16_t i = 0; i < 3; ++i) AbilSensGiri[i].Move(60, 60 + 440 * i, 3400, 380);
    AbilDiagnosi.Move(120, 3450, 3400, 350);
    MostroAttivo(AbilDiagnosi, false);
    BoxIniezione.Move(3900, 2000, 3000, 1000);
    BoxIniezione.SetBorderStyle(0);
    for (int16_t i = 0; i < 2; ++i) CadrixSemi[i].Move(60, 60 + 440 * i, 2800, 380);
    IncrocioInj.Move(3960, 3050, 2800, 380);
    Avanzate.Move(7100, 2100, 1500, 420);
    Segnalazione.Move(120, 3600, 8600, 350);
    Segnalazione.SetAlignment(2);
    Segnalazione.SetBackStyle(0);
    MinImpulsi.SetVisible(false);
    MaxImpulsi.SetVisible(false);
    // For Esci the size is what counts here: Form_Resize reads its width and height back and lays
    // the row of buttons out from them.
    for (forms::CommandButton* b : {&Esci, &EsciTar, &AvantiTar, &IndietroTar}) b->Move(0, 0, 1400, 420);
    Avanzate.Click = [this] { Avanzate_Click(); };
}

// ---- Load and layout ------------------------------------------------------------

void T_Giri::testi() {
    BoxGiri.SetCaption(testoGiri(QStringLiteral("BOXGIRI.CAPTION")));
    auto serie = [](auto& a, const QString& prefisso) { DidascalieSerie(a, testoGiri, prefisso); };
    serie(LTarGiri, QStringLiteral("LTARGIRI."));
    serie(LabTarGiri, QStringLiteral("LABTARGIRI."));
    serie(LParGiri, QStringLiteral("LPARGIRI."));
    serie(AbilSensGiri, QStringLiteral("ABILSENSGIRI."));
    serie(CadrixSemi, QStringLiteral("CADRIXSEMI."));
    serie(TastoTarGiri, QStringLiteral("TASTOTARGIRI."));
    serie(LabTGiri, QStringLiteral("LABTGIRI."));
    for (int16_t i = 0; i < 3; ++i)
        TastoEsciGiri[i].SetCaption(testoGiri(QStringLiteral("TASTOESCIGIRI.") + QString::number(i)));
    BoxTaratura.SetCaption(testoGiri(QStringLiteral("BOXTARATURA")));
    IncrocioInj.SetCaption(testoGiri(QStringLiteral("INCROCIOINJ.CAPTION")));
    const QString tasti = QLatin1String(kSezioneTasti);
    TastoOKGiri[0].SetCaption(LeggoTestoLingua(tasti, QStringLiteral("OK")));
    TastoOKGiri[2].SetCaption(LeggoTestoLingua(tasti, QStringLiteral("OK")));
    TastoOKGiri[1].SetCaption(LeggoTestoLingua(tasti, QStringLiteral("CONFERMA")));
    Avanzate.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("AVANZATE")));
}

// The order matters: texts and shared state are settled first, then the polling requests are set,
// then the image's values are loaded and drawn. The request to the ECU is queued last, so the page
// already shows usable values before any reply.
void T_Giri::Form_Load() {
    // Colours.
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxGiri, &BoxAbil, &BoxIniezione, &BoxTaratura}) f->SetBackColor(ColoreSfondo);
    BoxTGiri.Each([](forms::Frame& f, int16_t) { f.SetBackColor(ColoreSfondo); });
    AbilSensGiri.Each([](forms::OptionButton& o, int16_t) {
        o.SetBackColor(ColoreSfondo);
        o.SetForeColor(kBluScuro);
    });
    CadrixSemi.Each([](forms::OptionButton& o, int16_t) {
        o.SetBackColor(ColoreSfondo);
        o.SetForeColor(kBluScuro);
    });
    IncrocioInj.SetBackColor(ColoreSfondo);
    for (forms::Control* c : {static_cast<forms::Control*>(&BoxGiri), static_cast<forms::Control*>(&BoxTaratura),
                              static_cast<forms::Control*>(&MsgGiri), static_cast<forms::Control*>(&Segnalazione)})
        c->SetForeColor(kNero);

    // Lists and the variator's labels.
    CodiciVariatoreSegnaleGiri = QStringList{QString()};
    cmbConfFonica.Clear();
    for (int i = 0; i < 4; ++i) cmbConfFonica.AddItem(testoGiri(QStringLiteral("CMBCONFFONICA.%1").arg(i)));
    MostroAttivo(cmbConfFonica, false);
    LParGiri[9].SetVisible(false);
    cmbSWVariatore.Clear();
    cmbSWVariatore.SetVisible(false);
    LParGiri[10].SetVisible(false);
    lblVerEcuQvr.SetCaption(IdentificazioneCentralina.CodiceSoftwareVariatore.trimmed() + QLatin1Char(' ') +
                            IdentificazioneCentralina.BetaSoftwareVariatore.trimmed());
    lblVerEcuQvr.SetVisible(false);
    if (FamigliaCentralina == QLatin1String("VLA")) {
        cmbConfFonica.SetVisible(true);
        LParGiri[9].SetVisible(true);
    }

    // The page entered, its texts.
    SoftwareVariatoreScelto.clear();
    Tasti.Entro(*this, IdPagina::T_Giri, kSezioneGiri);
    testi();

    // The live state afresh.
    if (ModoGuidato && !FlagEdizione.EdizioneNRK) MostroAttivo(AbilSensGiri[0], false);
    // These two resets make the injection order count as unknown: IncrocioInj_Click refuses a tick
    // while SequenzaIniezione[0] is negative or StatoCentralina[0] is 0, so values left by an
    // earlier page cannot be used.
    SequenzaIniezione.fill(-1);
    TabellaValoriCanali[0].StatoCentralina[0] = 0;
    // No calibration is running; RecordLive calls MostroRisultato only when this equals
    // kTaraturaGiri.
    TaraturaInCorso = -1;

    // Polling and the read.
    ImpostoListaCiclicaTaratura(QByteArray::fromHex("21A4"));
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    ImpostoLetturaSingola(QByteArray::fromHex("21C8"), codice::LetturaGiri);

    // The image's values on the page, then the first read.
    CaricoParametriGiri(PercorsoImmagineMappa());
    AggiornoPaginaGiri();
    MostroAttivo(BoxTaratura, false);
    Tasti.MostroPerModo();
    AccodoRichiesta(SequenzaLettura.Messaggi[0], SequenzaLettura.Codici[0], 2000, 100);
}

void T_Giri::Form_Resize() {
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    const int32_t bw = Esci.Width();
    const int32_t bh = Esci.Height();
    BoxGiri.SetLeft(std::max(0, (w - BoxGiri.Width()) / 2));
    BoxGiri.SetTop(std::max(0, (h - BoxGiri.Height() - static_cast<int32_t>(1.4 * bh)) / 2));
    // Normally the frame is centred with 1.4 button heights kept free. With h 8000, bh 420 and a
    // frame 6300 high, the top is (8000 - 6300 - 588) / 2 = 556 and the buttons go to 7496. With h
    // 6500 the top is held at 0, and 6300 + 420 exceeds 6500, so the frame shrinks to 6080 and the
    // buttons start right below it.
    int32_t alto = static_cast<int32_t>(h - 1.2 * bh);
    if (BoxGiri.Top() + BoxGiri.Height() + bh > h) {
        BoxGiri.SetHeight(std::max(0, h - bh - BoxGiri.Top()));
        alto = h - bh;
    }
    BoxTaratura.SetLeft(std::max(0, (BoxGiri.Width() - BoxTaratura.Width()) / 2));
    Tasti.Disponi(w, alto, bw, bh);
    // The injector columns spread over the frame; the row title just inside its border.
    LabTarGiri[9].SetLeft(120);
    DatiTarGiri[2].SetLeft(LabTarGiri[9].Left() + LabTarGiri[9].Width());
    LabTarGiri[1].SetLeft(DatiTarGiri[2].Left());
    DatiTarGiri[9].SetLeft(BoxGiri.Width() - DatiTarGiri[9].Width() - 60);
    LabTarGiri[8].SetLeft(DatiTarGiri[9].Left());
    // The first and last columns are fixed, and seven equal gaps separate the eight. With a frame
    // 8900 wide they stand at 1470 and 8040, so the step is 6570 / 7 = 938 and column 7 lands at
    // 7098. The division drops the remainder, which widens the last gap by a few units.
    const int32_t passo = (LabTarGiri[8].Left() - LabTarGiri[1].Left()) / 7;
    for (int16_t k = 2; k <= 7; ++k) {
        LabTarGiri[k].SetLeft(LabTarGiri[1].Left() + passo * (k - 1));
        DatiTarGiri[int16_t(k + 1)].SetLeft(LabTarGiri[k].Left());
    }
}

// ---- Page from the model --------------------------------------------------------

void T_Giri::seleziono(forms::OptionButton& o, bool valore) {
    // The enabled state is saved and put back, not forced to true, so an option that was locked
    // stays locked after its value changes.
    const bool e = o.Enabled();
    o.SetEnabled(false);
    o.SetValue(valore);
    o.SetEnabled(e);
}

// Draws the options from the model without sending anything. Off line only the source and the
// injection mode are drawn; the crossed-injection box and the list of cmbConfFonica are handled
// only with a link.
void T_Giri::AggiornoPaginaGiri() {
    const ModelloParametriGiri& g = ParametriGiri;
    const double s = g.SorgenteGiri.Valore;
    auto sorgente = [this, s] {
        if (s >= 0 && s < 3) {
            forms::OptionButton& o = AbilSensGiri[int16_t(s)];
            o.SetEnabled(false);
            o.SetValue(true);
            o.SetEnabled(true);
        }
    };
    if (ModoFuoriLinea) {
        sorgente();
    } else {
        if (ModoGuidato) {
            // In the guided session every source is cleared first and only 0 or 1 is shown as
            // chosen. Source 2 therefore leaves no option selected, and ControlloDati fails until
            // the operator picks one.
            AbilSensGiri.Each([](forms::OptionButton& o, int16_t) {
                o.SetEnabled(false);
                o.SetValue(false);
                o.SetEnabled(true);
            });
            Avanzate.SetEnabled(true);
            if (s >= 0 && s < 2) sorgente();
            // Source 1 locks the advanced button in the guided session; choosing source 0 in
            // ScelgoSorgenteGiri unlocks it.
            if (s == 1) Avanzate.SetEnabled(false);
        } else {
            sorgente();
            Avanzate.SetEnabled(true);
        }
        // The guided session hides "no signal" outside one edition.
        if (ModoGuidato && !FlagEdizione.EdizioneNRK) MostroAttivo(AbilSensGiri[0], false);
        // Crossed injection is offered only for at most four cylinders in sequential mode, and
        // only when the fourth phase is present (not -1). The tick comes from FasiNonStandard, not
        // from the phases.
        if (g.NumeroCilindri.Valore <= 4 && !semiSequenzialeGiri() && g.FasiIniezione[3].Valore != -1) {
            IncrocioInj.SetEnabled(false);
            IncrocioInj.SetValue(FasiNonStandard ? forms::vbChecked : forms::vbUnchecked);
            IncrocioInj.SetEnabled(true);
            IncrocioInj.SetVisible(true);
        } else {
            MostroAttivo(IncrocioInj, false);
        }
        cmbConfFonica.SetEnabled(false);
        cmbConfFonica.SetListIndex(-1);
        if (FamigliaCentralina == QLatin1String("VLA")) {
            int32_t voce = -1;
            // The low four bits hold one choice as a single set bit, turned here into a list
            // position. 0x14 keeps 4 and gives entry 2; 0x03 has two bits set, matches no case and
            // leaves the list without a selection.
            switch (basic::CLng(g.ConfigurazioneFonica.Valore) & 0x0F) {
            case 1: voce = 0; break;
            case 2: voce = 1; break;
            case 4: voce = 2; break;
            case 8: voce = 3; break;
            default: break;
            }
            cmbConfFonica.SetListIndex(voce);
            // The list can be changed only if the engine-speed block is at least 32 long; with a
            // shorter one the value is shown but locked.
            cmbConfFonica.SetEnabled(LunghezzaBloccoGiri >= 32);
        }
    }
    forms::OptionButton& modo = CadrixSemi[semiSequenzialeGiri() ? 1 : 0];
    modo.SetEnabled(false);
    modo.SetValue(true);
    modo.SetEnabled(true);
}

// The lists are refilled first because their contents depend on the configuration and signal type
// now in the model; their selection comes last.
void T_Giri::FineLettura() {
    RiempioListeSegnaleGiri(ParametriGiri.ConfigurazioneGiri.Valore, TipoSegnaleGiri, MinImpulsi, MaxImpulsi);
    AggiornoPaginaGiri();
    selezionoListe(true);
}

// Outside the guided session, an ECU whose Rpm characteristic is 0 is moved to source 0 and the
// other two sources are locked. The change goes through ScelgoSorgenteGiri, so it is also sent to
// the ECU, and it can be refused there. The test on the current source avoids a needless write
// when it is already 0.
void T_Giri::ControlloSegnaleGiri() {
    if (ModoGuidato || CaratteristicheCentralina.Rpm != 0) return;
    if (ParametriGiri.SorgenteGiri.Valore != 0) ScelgoSorgenteGiri(0);
    AbilSensGiri[1].SetEnabled(false);
    AbilSensGiri[2].SetEnabled(false);
}

// ---- Live record -------------------------------------------------------------------

void T_Giri::RecordLive(int16_t cilindri, const QString& sequenza, int16_t modo) {
    const RecordValoriCanali& v = TabellaValoriCanali[0];
    DatiTarGiri[0].SetCaption(v.Cella[0].trimmed());
    // Three numberings meet here: injector k has heading k, box k + 1 and cell k + 2, so injector
    // 1 uses box 2 and cell 3. Columns beyond the cylinder count are hidden but still filled.
    for (int16_t k = 1; k <= 8; ++k) {
        const bool c = k <= cilindri;
        LabTarGiri[k].SetVisible(c);
        DatiTarGiri[int16_t(k + 1)].SetVisible(c);
        DatiTarGiri[int16_t(k + 1)].SetCaption(v.Cella[size_t(2 + k)].trimmed());
    }
    // The mode comes first, then the firing order.
    QString testo = sequenza;
    // The mode is put in front only when there is a firing order to describe. Modes 0 and 1 borrow
    // the captions of the option buttons, so they follow the chosen language; a negative or other
    // value adds nothing.
    if (!testo.trimmed().isEmpty() && modo >= 0) {
        if (modo == 0 || modo == 1) testo = CadrixSemi[modo].Caption() + QLatin1Char(' ') + sequenza;
        else if (modo == 2) testo = QStringLiteral("FULL GROUP ") + sequenza;
    }
    // A record without the firing order shows none.
    Sequenza.SetCaption(testo);
    if (TaraturaInCorso == kTaraturaGiri) MostroRisultato();
}

// ---- Options -----------------------------------------------------------------------

void T_Giri::AbilSensGiri_Click(int16_t i) {
    // Besides clicks caused by a redraw, this drops the event of an option that is not the
    // selected one.
    if (!AbilSensGiri[i].Enabled() || !AbilSensGiri[i].Value()) return;
    ScelgoSorgenteGiri(i);
}

// Every change of source passes here, from the operator or from ControlloSegnaleGiri. The model
// takes the new source before PrendoParametriGiri is called with it; if that returns false,
// nothing is sent.
void T_Giri::ScelgoSorgenteGiri(int16_t i) {
    ModelloParametriGiri& g = ParametriGiri;
    // Source 0 needs bit 0x02 of the sensor word: 0x06 allows it, 0x05 does not. On refusal the
    // model is untouched, so the previous option can be selected again from it; if the model holds
    // no valid source, option 0 is just deselected.
    if (i == 0 && (basic::CLng(g.ConfigurazioneSensoriGiri.Valore) & 0x02) == 0) {
        VisualizzoMessaggio(testoGiri(QStringLiteral("SEGNALAZIONE.1")), 0,
                            LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
        const double s = g.SorgenteGiri.Valore;
        if (s >= 0 && s < 3) {
            seleziono(AbilSensGiri[int16_t(s)], true);
        } else {
            seleziono(AbilSensGiri[0], false);
        }
        return;
    }
    Segnalazione.SetCaption(QString());
    g.SorgenteGiri.Valore = i;
    if (!PrendoParametriGiri(g.ConfigurazioneGiri.Valore, g.SorgenteGiri.Valore)) return;
    // Sources 1 and 2 go out under their own request code, which tells their reply from that of a
    // plain write. CadrixSemi_Click makes the same distinction.
    if (i == 1 || i == 2) {
        MandoModifica(codice::SorgenteGiriScelta);
    } else {
        MandoModifica(codice::ScritturaGiri);
        Avanzate.SetEnabled(true);
    }
}

void T_Giri::CadrixSemi_Click(int16_t i) {
    if (!CadrixSemi[i].Enabled() || !CadrixSemi[i].Value()) return;
    ModelloParametriGiri& g = ParametriGiri;
    const int32_t c = basic::CLng(g.ConfigurazioneGiri.Valore);
    // Only bit 0x08 changes and the rest of the configuration is kept: 0x05 becomes 0x0D, and 0x0D
    // goes back to 0x05. Semi-sequential mode also unticks crossed injection, silently, and
    // recalculates the phases.
    if (i == 1) {
        g.ConfigurazioneGiri.Valore = c | 0x08;
        const bool e = IncrocioInj.Enabled();
        IncrocioInj.SetEnabled(false);
        IncrocioInj.SetValue(forms::vbUnchecked);
        IncrocioInj.SetEnabled(e);
        CalcoloFasiIniezione(g.NumeroCilindri.Valore, SequenzaIniezione, FasiNonStandard, 1);
    } else {
        g.ConfigurazioneGiri.Valore = c & ~0x08;
        if (IncrocioInj.Visible()) IncrocioInj.SetEnabled(true);
    }
    if (!PrendoParametriGiri(g.ConfigurazioneGiri.Valore, g.SorgenteGiri.Valore)) return;
    const double s = g.SorgenteGiri.Valore;
    MandoModifica(s == 1 || s == 2 ? codice::SorgenteGiriScelta : codice::ScritturaGiri);
}

void T_Giri::IncrocioInj_Click() {
    if (!IncrocioInj.Enabled()) return;
    const bool spuntato = IncrocioInj.Value() == forms::vbChecked;
    // Only ticking needs a known injection order, since the crossed phases are worked out from it;
    // unticking is accepted at any time. A refused tick is put back to what FasiNonStandard says,
    // and nothing is sent.
    if (spuntato && (TabellaValoriCanali[0].StatoCentralina[0] == 0 || SequenzaIniezione[0] < 0)) {
        IncrocioInj.SetEnabled(false);
        IncrocioInj.SetValue(FasiNonStandard ? forms::vbChecked : forms::vbUnchecked);
        IncrocioInj.SetEnabled(true);
        return;
    }
    FasiNonStandard = spuntato ? 1 : 0;
    ModelloParametriGiri& g = ParametriGiri;
    CalcoloFasiIniezione(g.NumeroCilindri.Valore, SequenzaIniezione, FasiNonStandard, semiSequenzialeGiri() ? 1 : 0);
    MandoModifica(codice::ScritturaGiri);
}

// Sends the model at once, before any save. ModificaInviata records that the ECU may already
// differ from the values as read, and Esci_Click hands it to the exit procedure.
void T_Giri::MandoModifica(int16_t codiceRichiesta, uint8_t usoOriginale) {
    ModificaInviata = true;
    MandoParametriGiri(0, usoOriginale, codiceRichiesta);
}

// ---- Check and exit -----------------------------------------------------------------

bool T_Giri::ControlloDati() {
    // Both a source and an injection mode must be selected; otherwise it beeps and returns false.
    // It looks at the buttons, not at the model, so a source in the model that the page does not
    // show does not count.
    bool sorgente = false;
    AbilSensGiri.Each([&sorgente](forms::OptionButton& o, int16_t) { sorgente = sorgente || o.Value(); });
    if (sorgente && (CadrixSemi[0].Value() || CadrixSemi[1].Value())) return true;
    forms::Beep();
    return false;
}

// In the guided session valid data is written and saved without a question. Invalid data either
// puts PassoGuidato back to this page's step, when DirezioneGuidata is set, or closes the page
// with nothing written. Outside it, an unchanged page closes at once and a changed one asks first.
void T_Giri::Esci_Click() {
    ModelloParametriGiri& g = ParametriGiri;
    const QString immagine = PercorsoImmagineMappa();
    // A changed TOnMaxExtraInj must be flagged by bit 0x02 of the options word, for example 0x01
    // becomes 0x03. Both exits run this just before sending, so the block already carries the
    // flag.
    auto regola317 = [] {
        ModelloParametriGiri& g = ParametriGiri;
        if (g.TOnMaxExtraInj.Valore != g.TOnMaxExtraInj.ValoreLetto)
            g.OpzioniGiri.Valore = basic::CLng(g.OpzioniGiri.Valore) | 0x02;
    };
    if (ModoGuidato) {
        if (ControlloDati()) {
            UscitaPagina u;
            u.scrivo = [regola317] {
                regola317();
                MandoParametriGiri(0, 0, codice::UscitaGiri);
                return true;
            };
            u.confermo = [immagine] { return ImmagineSalvata(SalvoParametriGiri(immagine, true)); };
            u.chiudo = [] { Servizio(Servizi().ChiudoPagina, ModoGuidato); };
            u.codici = {codice::UscitaGiri};
            ProseguoDallaPagina(u, Tasti.PosizionePasso);
        } else if (DirezioneGuidata) {
            PassoGuidato = Tasti.PosizionePasso;
        } else {
            Servizio(Servizi().ChiudoPagina, ModoGuidato);
        }
        return;
    }
    if (!ControlloCambiamentiGiri() && !PaginaApertaModificata()) {
        Servizio(Servizi().ChiudoPagina, false);
        return;
    }
    // The enabling of the diagnosis is read from the image, and it counts in the question only
    // when the source is 1. If the answer holds no choice about it, the save gets true, as in the
    // guided exit.
    const bool diagnosi = LeggoAbilitazioneDiagnosi(immagine, kCodiceDiagnosiGiri);
    const DomandaUscita d = ChiedoUscitaTaratura(g.SorgenteGiri.Valore == 1 && diagnosi, true, 1);
    EseguoUscitaTaratura(
        d.Risposta, codice::UscitaGiri,
        [regola317] {
            regola317();
            MandoParametriGiri(0, 0, codice::UscitaGiri);
        },
        [immagine, d] { return SalvoParametriGiri(immagine, d.Diagnosi.value_or(true)) != EsitoSalvataggio::ErroreScrittura; },
        // A choice written as it was made: the ECU may hold it, No writes it back once linked.
        [] { MandoParametriGiri(0, 1, codice::UscitaGiri); }, {}, ModificaInviata);
}

// Gives the controls back after a time-out without lifting the page's own limits. Esci stays
// locked in the guided session, sources 1 and 2 stay locked where the ECU's Rpm is 0, and source 0
// is enabled first and then hidden again where the guided session does not offer it.
void T_Giri::RipristinoComandi() {
    SetEnabled(true);
    Esci.SetEnabled(!ModoGuidato);
    AbilSensGiri[0].SetEnabled(true);
    const bool rpm = ModoGuidato || CaratteristicheCentralina.Rpm != 0;
    AbilSensGiri[1].SetEnabled(rpm);
    AbilSensGiri[2].SetEnabled(rpm);
    if (ModoGuidato && !FlagEdizione.EdizioneNRK) MostroAttivo(AbilSensGiri[0], false);
}

// ---- Time-out row and opener ----------------------------------------------------------

void TimeOutT_Giri(ContestoTimeOut&) {
    // The window is enabled again before the time-out is handled. The two codes passed below are
    // those of this page's read and of its calibration confirmation.
    AbilitoFinestraAttiva(true);
    T_Giri* p = PaginaT_Giri();
    TimeOutTaratura(p, codice::LetturaGiri, codice::ConfermaTaraturaGiri, [p] { p->RipristinoComandi(); });
}

// Passes a function that builds the page, not a finished page, so MostroPaginaTaratura decides
// when it is created.
void MostroT_Giri() {
    MostroPaginaTaratura([] { return std::make_unique<T_Giri>(); });
}

}  // namespace cadrix
