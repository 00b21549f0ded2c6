/*
 * Edits the installation set-up of a gas control unit on one form: engine, sensors, injectors,
 * breakpoints and signals, in a guided session or as a free page. The values live in shared model
 * records outside the form; the list handlers write straight into them, and AggiornoPaginaImpianto
 * goes the other way, from the records to the lists. Loading fills the lists, loads the stored
 * image, refreshes the page and only then queues the first read from the unit. Three overlay boxes
 * (breakpoints, injector parameters, electrical readings) open over the main frame through
 * StatoAbilVideata, which locks the rest while one is open. Leaving the page goes through
 * Esci_Click, which hands over callbacks for checking, writing to the unit and saving the image.
 */
#include "pages/guided/T_Impianto.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "pages/guided/AbilitazioneDiagnosi.h"
#include "pages/guided/CambiamentiImpianto.h"
#include "pages/guided/CaratteristicheImpianto.h"
#include "pages/guided/ElenchiImpianto.h"
#include "pages/guided/ImmagineImpianto.h"
#include "pages/guided/PagineTaratura.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LimitiGiriMAP.h"
#include "calibration/ScritturaImpianto.h"
#include "calibration/SensoriImpianto.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Codici.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace cadrix {

namespace {

// The window name doubles as the section of the language texts, so renaming the window also moves
// the place where its texts are looked up.
const QString kSezioneImpianto = QString::fromLatin1(kFinestraT_Impianto);

// Must stay below kSezioneImpianto: objects at namespace scope in one source file are initialised
// in the order of their definitions, and this one is built from that string.
const TestiSezione testoImpianto(kSezioneImpianto);

// Valore is turned into a whole number here because the bit operators in this page need an integer
// word.
int32_t parolaDi(const RecordParametroTaratura& r) { return basic::CLng(r.Valore); }
bool bitDi(const RecordParametroTaratura& r, int32_t maschera) { return (parolaDi(r) & maschera) != 0; }

// Position 1 sets the bit, 0 clears it, any other changes nothing.
void bitDaPosizione(RecordParametroTaratura& r, int32_t maschera, int32_t posizione) {
    // Position -1, a list with nothing chosen, falls through both branches. With mask 0x08, a word
    // of 0x01 becomes 0x09 at position 1, and 0x09 becomes 0x01 at position 0.
    if (posizione == 1) r.Valore = parolaDi(r) | maschera;
    else if (posizione == 0) r.Valore = parolaDi(r) & ~maschera;
}

// Exact, case-sensitive comparison with the family name; an unknown family gives false.
bool famigliaTra(std::initializer_list<const char*> famiglie) {
    for (const char* f : famiglie)
        if (FamigliaCentralina == QLatin1String(f)) return true;
    return false;
}
// The families whose water sensors come from RiempioListaSensoriAcqua instead of the language
// texts; they also get a fourth entry in the OBD list.
bool famigliaDatabase() { return famigliaTra({"VLA", "VLS", "S&R", "VLN", "BRX", "VLX"}); }

// The calibration version: characters 6 to 8 of the calibration code.
int16_t versioneCalibrazione() {
    // mid counts from 0, so position 5 is the sixth character: a code "ABCDE013" yields "013",
    // that is 13.
    return static_cast<int16_t>(basic::CInt(ConvertoTestoInNumero(IdentificazioneCentralina.CodiceCalibrazione.mid(5, 3))));
}
// Both conditions are needed, and the comparison is strict: version 12 has no start and stop row,
// version 13 has it.
bool conStartStop() {
    return famigliaTra({"VLS", "VLA", "VLN", "Q31MY10", "VLX"}) && versioneCalibrazione() > 12;
}

// A list index from the model that is no entry of the list gives none.
int32_t voceValida(const forms::ComboBox& l, int32_t i) { return i >= 0 && i < l.ListCount() ? i : -1; }

// A selection set by the program: the list disabled around it, so that its
// handler does nothing.
void scelgoInSilenzio(forms::ComboBox& l, int32_t i) {
    // The list is left enabled whatever it was before. A caller whose list must stay locked has to
    // set its state again afterwards, as AggiornoPaginaImpianto does for the ignition lists and
    // the capability rows.
    l.SetEnabled(false);
    l.SetListIndex(i);
    l.SetEnabled(true);
}

// The guided session entered forward while online: the installer chooses again.
bool sceltaDaRifare() { return !ModoFuoriLinea && ModoGuidato && DirezioneGuidata; }
// Turns the stored position into "nothing chosen" when the installer has to choose again, so that
// the guided check finds the list empty until he does.
int32_t perIngresso(int32_t indice) { return sceltaDaRifare() ? -1 : indice; }

// Adds ultimo + 1 entries, keyed prefisso0 to prefisso<ultimo>. The position in the list equals
// the number in the key, and many handlers store that position or turn it into a bit, so the order
// of the texts matters.
void riempio(forms::ComboBox& l, const QString& sezione, const QString& prefisso, int ultimo) {
    l.Clear();
    for (int i = 0; i <= ultimo; ++i) l.AddItem(LeggoTestoLingua(sezione, prefisso + QString::number(i)));
}

// The formatted value right-aligned in `larghezza` characters; a longer one stays whole.
QString allineato(double valore, const QString& formato, int larghezza) {
    // The uncut overlong text is what callers use to spot a value that does not fit: in 4
    // characters 800 becomes " 800", while 12000 keeps its 5 characters and is shown red.
    const QString t = basic::Format(valore, FormatoValore(formato));
    return t.size() >= larghezza ? t : QString(larghezza - t.size(), QLatin1Char(' ')) + t;
}

// Trimmed first because allineato pads the fields with blanks on the left.
bool numerico(const QString& t) { return basic::IsNumeric(t.trimmed()); }


// The saver with TimeOutReq off, then back as it was; false (said in a box)
// when the image did not take the save.
bool salvoConTimerFermo(bool azzeroDiagnosi, bool motoreCambiato) {
    forms::Timer& t = Principale().TimeOutReq;
    // The previous state is remembered rather than the timer simply switched on again, so a timer
    // that was already off stays off after the save.
    const bool acceso = t.Enabled();
    t.SetEnabled(false);
    const EsitoSalvataggio e = SalvoParametriImpianto(PercorsoImmagineMappa(), azzeroDiagnosi, motoreCambiato);
    t.SetEnabled(acceso);
    return ImmagineSalvata(e);
}

// Display scaling of injector boxes 0 (1/mm2) and 1 (ms).
double scalaIniettore(int n) { return n == 0 ? 1.0 / 65536.0 : BaseTempiCentralina / 1000.0; }
// The entry of box n: 0-20 themselves, 21 the warm-up entry.
int voceIniettore(int n) { return n == 21 ? Iniettore::WarmUpIniettore : n; }
QString formatoBox(int n) {
    // Boxes 0 and 1 show scaled values, so they take a fixed format with three decimals; the
    // record's own format belongs to the unscaled model value.
    return n <= 1 ? QStringLiteral("#0.000") : ParametriIniettore[size_t(voceIniettore(n))].Formato;
}

// Key filter of the number fields: digits and Backspace pass while the text
// is shorter than `massimo`; a blank empties the field; Enter moves on.
void filtroCifre(forms::Form& f, forms::TextBox& t, int16_t& tasto, int massimo) {
    if (tasto == ' ') {
        // Setting the key to 0 consumes it, so the blank itself does not end up in the field just
        // emptied.
        tasto = 0;
        t.SetText(QString());
    } else if (tasto == forms::vbKeyReturn) {
        tasto = 0;
        forms::PressKey(f, forms::vbKeyTab);
    } else if (tasto == forms::vbKeyBack) {
    } else if (tasto >= '0' && tasto <= '9') {
        // Selected characters are not counted because the typed digit replaces them: with 8
        // characters, 3 of them selected, the length counts as 5 and a digit still passes a limit
        // of 8.
        if (t.Text().size() - t.SelLength() >= massimo) tasto = 0;
    } else {
        tasto = 0;
    }
}

}  // namespace

T_Impianto* PaginaT_Impianto() {
    // Gives null when the page is not loaded, so callers such as TimeOutT_Impianto test the result
    // before using it.
    return forms::FindLoadedForm<T_Impianto>(QString::fromLatin1(kFinestraT_Impianto));
}

T_Impianto::T_Impianto() : Form(QString::fromLatin1(kFinestraT_Impianto), forms::FormKind::MdiChild) {
    // The controls are set up before the handlers are attached, so nothing that costruisco sets
    // can reach a handler and change the model.
    costruisco();
    collegoEventi();
}

T_Impianto::~T_Impianto() = default;

// ---- Design -------------------------------------------------------------------------

namespace {

// The index is the label number used throughout the page: in LTARIMPIANTO.n, in the table of the
// guided check and in the locks. It is not the order on screen, which kRighe decides.
constexpr const char* kEtichette[23] = {
    "TIPO IMPIANTO :", "MOTORE :", "INIEZIONE :", "N. CILINDRI :", "TIPO INIETTORE :", "CILINDRATA :",
    "SENSORE M.A.P. :", "SENSORE ACQUA :", "COMMUTATORE :", "PRESSOSTATO :", "LAMBDA 1 :", "LAMBDA 2 :",
    "SEGNALE GIRI :", "SENSORE DI PRESSIONE BENZINA :", "PWM POMPA :", "TIPO COMUNICAZIONE OBD :",
    "SENSORE P1-TGAS :", "DEBIMETRO :", "CONFIGURAZIONE BOBINE :", "N.BOBINE :", "CONFIGURAZIONE Fonica :",
    "SEGNALE CAM :", "START & STOP :"};

// Indexed by box number, in step with kUnitaIniettore. These are design captions; Form_Load
// replaces each one whose translation is not blank.
constexpr const char* kParametriIniettore[22] = {
    "AlphaInjG", "QInjG", "M1 DTonVBat ", "Q1 DTOnVBat ", "M2 DTOnVBat ", "Q2 DTOnVBat ", "S DTOnVBat ", "M1 DTonP1",
    "Q1 DTonP1", "M2 DTonP1", "Q2 DTonP1", "S DTonP1", "VMantInj", "M1 SUVbat", "Q1 SUVbat", "SpeedUpMax",
    "DeltaP_Ref_SU", "M_SpeedUpDeltaP", "SpeedUpFreddo", "NInjSUIncreased", "DelayGasInjection", "Warm Up Injector :"};
constexpr const char* kUnitaIniettore[22] = {"1/mm", "ms", "", "", "", "", "mV", "", "", "", "", "mbar",
                                             "mV", "", "", "ms", "mbar", "", "ms", "", "ms", "%"};

// In the order of the DatoTar fields, which RecordLive fills from five consecutive cells.
constexpr const char* kTarature[5] = {"Valore elettrico P1", "Valore elettrico M.A.P.",
                                      "Valore elettrico temp. acqua", "Valore elettrico pressione benzina",
                                      "Valore elettrico PWM pompa"};

// Rows of the frame, top to bottom: the label and where it goes.
constexpr int16_t kRighe[20] = {0, 1, 16, 2, 3, 5, 4, 6, 7, 8, 10, 11, 17, 15, 12, 9, 13, 14, 18, 19};

// Twips between two rows at full size. Form_Resize may bring the rows closer, down to 330.
constexpr int32_t kAltezzaRiga = 380;
constexpr int32_t kPrimaRiga = 300;
constexpr int32_t kColonnaControlli = 3500;
constexpr int32_t kLarghezzaControllo = 3800;
constexpr int32_t kLarghezzaImpianto = 9600;

// Row position at the full step only; DisponoRighe has its own version for a variable step.
int32_t altoRiga(int riga) { return kPrimaRiga + riga * kAltezzaRiga; }

// The rows of the frame, `passo` twips apart; the frame's two buttons below
// the last row, or with `accanto` beside its last rows, right of the controls.
// Returns the height the frame needs.
int32_t DisponoRighe(T_Impianto& p, int32_t passo, bool accanto = false) {
    // With a step of 380 row 20, the first one below the twenty rows, starts at 300 + 20 * 380 =
    // 7900; with 330 it starts at 6900.
    auto alto = [passo](int riga) { return kPrimaRiga + riga * passo; };
    auto metto = [&](forms::Label& etichetta, forms::Control* controllo, int riga) {
        // The label sits 40 lower than its control and is 60 shorter than the step, so that
        // neighbouring labels do not overlap even when the rows are closest.
        etichetta.Move(100, alto(riga) + 40, kColonnaControlli - 200, passo - 60);
        if (controllo) controllo->Move(kColonnaControlli, alto(riga), kLarghezzaControllo, 315);
    };
    // Runs parallel to kRighe: entry r here is the control that goes beside label kRighe[r].
    // Inserting or moving a row means changing both tables and the loop below.
    forms::Control* controlli[20] = {&p.GPLMetano,  &p.TurboAsp,       &p.SensoriP1TGAS, &p.CadrixSemi, &p.NCilindri,
                                     &p.Cilindrata, &p.ListaIniettori, &p.ListaSensMAP,  &p.ListaSensAcqua,
                                     &p.ListaCommutatori, &p.SegnaleLambda1, &p.SegnaleLambda2, &p.Debimetro,
                                     &p.ComunicOBD, &p.ListaGiri,      &p.Pressostato,   &p.PressBenzina, &p.PWMPompa,
                                     &p.cmbConfBobine, &p.cmbNBobine};
    for (int r = 0; r < 20; ++r) metto(p.LTarImpianto[kRighe[r]], controlli[r], r);
    // Labels 20 and 21 lie on the same two rows as 18 and 19. This works because the coil rows are
    // shown for family VLS and these for VLA, so the two pairs are not visible together.
    metto(p.LTarImpianto[20], &p.cmbConfFonica, 18);
    metto(p.LTarImpianto[21], &p.cmbSCam, 19);
    // Must follow the loop, which gave each control the full width. The cylinder list shrinks to
    // 1200 so that the start and stop label, from 1300 to 3100, and its box at 3200 fit on the
    // same row.
    p.NCilindri.SetWidth(1200);
    p.LTarImpianto[22].Move(kColonnaControlli + 1300, alto(4) + 40, 1800, passo - 60);
    p.ChkStartStop.Move(kColonnaControlli + 3200, alto(4), 300, 315);
    p.Cilindrata.SetWidth(1200);
    p.UMis[0].Move(kColonnaControlli + 1260, alto(5) + 40, 280, 300);  // "3" raised beside it
    p.UMis[1].Move(kColonnaControlli + 1540, alto(5), 160, 200);
    // The list keeps 3800 - 1300 = 2500 and the button starts at 2600 from the same edge, leaving
    // a gap of 100.
    p.ListaIniettori.SetWidth(kLarghezzaControllo - 1300);
    p.AvanzateIniettore.Move(kColonnaControlli + kLarghezzaControllo - 1200, alto(6), 1200, 340);
    // At full size the buttons take a row of their own, which is why the frame needs 600 below row
    // 20: 7900 + 600 = 8500.
    if (!accanto) {
        p.AvanzateImpianto.Move(kLarghezzaImpianto - 3400, alto(20) + 40, 1500, 420);
        p.TastoTarature.Move(kLarghezzaImpianto - 1800, alto(20) + 40, 1500, 420);
        return alto(20) + 600;
    }
    // Centres the 1500-wide buttons in the strip right of the controls: 3500 + 3800 + (9600 - 3500
    // - 3800 - 1500) / 2 = 7700, which leaves 400 on either side.
    const int32_t destra = kColonnaControlli + kLarghezzaControllo + (kLarghezzaImpianto - kColonnaControlli - kLarghezzaControllo - 1500) / 2;
    // The lower button ends level with row 20 and the other stands 480 above it, so no extra row
    // is needed and 120 of margin is enough: with a step of 330 the height is 6900 + 120 = 7020.
    p.TastoTarature.Move(destra, alto(20) - 420, 1500, 420);
    p.AvanzateImpianto.Move(destra, p.TastoTarature.Top() - 480, 1500, 420);
    return alto(20) + 120;
}

}  // namespace

// Sets the captions and the geometry that do not depend on the language or the connected unit;
// Form_Load and riempioListe add those.
void T_Impianto::costruisco() {
    PreparoPagina(*this);
    SetCaption(QStringLiteral("SESSIONE DIAGNOSTICA - PROGRAMMAZIONE PERSONALIZZATA"));
    SfondoFinestre.SetStretch(true);
    BoxImpianto.SetCaption(QStringLiteral(" IMPIANTO "));
    for (int16_t i = 0; i < 23; ++i) {
        LTarImpianto[i].SetCaption(QLatin1String(kEtichette[i]));
        LTarImpianto[i].SetAlignment(1);
        LTarImpianto[i].SetBackStyle(0);
        // Without this the "&" in a caption such as "START & STOP :" would be taken as an access
        // key mark and not be shown.
        LTarImpianto[i].SetUseMnemonic(false);
    }
    GPLMetano.SetBackStyle(0);
    UMis[0].SetCaption(QStringLiteral("cm"));
    UMis[1].SetCaption(QStringLiteral("3"));
    for (int16_t i = 0; i < 2; ++i) UMis[i].SetBackStyle(0);
    Cilindrata.SetAlignment(1);
    AvanzateIniettore.SetCaption(QStringLiteral("&Avanzate"));
    AvanzateImpianto.SetCaption(QStringLiteral("AVANZATE"));
    TastoTarature.SetCaption(QStringLiteral("TARATURE"));
    ChkStartStop.SetCaption(QString());

    // Row geometry.
    DisponoRighe(*this, kAltezzaRiga);
    // The same height that DisponoRighe returns for the full step, 8500; the two must agree if the
    // space below the rows changes.
    const int32_t altezzaImpianto = altoRiga(20) + 600;
    BoxImpianto.Move(0, 120, kLarghezzaImpianto, altezzaImpianto);

    // LIMITI: two rows of 16 fields.
    BoxLimiti.SetCaption(QStringLiteral("LIMITI"));
    LabLM[0].SetCaption(QStringLiteral("GIRI"));
    LabLM[1].SetCaption(QStringLiteral("M.A.P."));
    // Field k of both arrays shares one line, with the RPM field at x 1200 and the MAP field at
    // 3400, under their headings. The last line ends at 600 + 15 * 330 + 300 = 5850, just above
    // the buttons at 6000.
    for (int16_t k = 0; k < 16; ++k) {
        for (auto* riga : {&LimGiri, &LimMAP}) {
            forms::TextBox& t = (*riga)[k];
            t.SetAlignment(1);
            const int32_t colonna = riga == &LimGiri ? 0 : 1;
            t.Move(200 + colonna * 2200 + 1000, 600 + k * 330, 800, 300);
        }
    }
    LabLM[0].Move(1200, 300, 800, 250);
    LabLM[1].Move(3400, 300, 800, 250);
    OKLimiti.Move(500, 6000, 1500, 400);
    AnnullaLimiti.Move(2600, 6000, 1500, 400);
    BoxLimiti.Move(0, 0, 4700, 6600);

    // Injector parameters: two columns of boxes.
    BoxPInj.SetCaption(QStringLiteral(" Parametri iniettore "));
    for (int16_t n = 0; n < 22; ++n) {
        // Boxes 0 to 11 fill the left column and 12 to 21 the right one. The longer left column
        // ends at 300 + 11 * 360 + 315 = 4575, above the buttons at 4800.
        const int32_t colonna = n < 12 ? 0 : 1;
        const int32_t riga = n < 12 ? n : n - 12;
        const int32_t x = 100 + colonna * 4700;
        LabInj[n].Move(x, 340 + riga * 360, 2300, 300);
        LabInj[n].SetAlignment(1);
        ParInj[n].Move(x + 2350, 300 + riga * 360, 1200, 315);
        ParInj[n].SetAlignment(1);
        MisInj[n].Move(x + 3600, 340 + riga * 360, 900, 300);
        LabInj[n].SetCaption(QLatin1String(kParametriIniettore[n]));
        MisInj[n].SetCaption(QLatin1String(kUnitaIniettore[n]));
        LabInj[n].SetBackStyle(0);
        MisInj[n].SetBackStyle(0);
    }
    // The raised 2 that completes "1/mm" of box 0; it stands a little higher than the unit label
    // beside it.
    EspInj.SetCaption(QStringLiteral("2"));
    EspInj.Move(100 + 3600 + 420, 300, 150, 200);
    OkIniettore.SetCaption(QStringLiteral("&OK"));
    AnnullaIniettore.SetCaption(QStringLiteral("&Annulla"));
    OkIniettore.Move(2800, 4800, 1500, 400);
    AnnullaIniettore.Move(5000, 4800, 1500, 400);
    BoxPInj.Move(0, 0, 9400, 5400);

    // Electrical readings.
    BoxTarature.SetCaption(QStringLiteral("TARATURE"));
    for (int16_t i = 0; i < 5; ++i) {
        LTarature[i].SetCaption(QLatin1String(kTarature[i]));
        LTarature[i].Move(150, 400 + i * 420, 3400, 300);
        DatoTar[i].Move(3600, 400 + i * 420, 1200, 300);
        DatoTar[i].SetAlignment(1);
        DatoTar[i].SetBorderStyle(1);
    }
    TastoOKTar.SetCaption(QStringLiteral("OK"));
    TastoOKTar.Move(1800, 2600, 1500, 400);
    BoxTarature.Move(0, 0, 5000, 3200);

    // Hidden and also disabled until StatoAbilVideata opens one of them.
    for (forms::Frame* b : {&BoxLimiti, &BoxPInj, &BoxTarature}) {
        b->SetVisible(false);
        b->SetEnabled(false);
    }
    // Rows that depend on the unit's family or capabilities start hidden; riempioListe,
    // righeCentralina and AggiornoPaginaImpianto show the ones that apply.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Pressostato, &PWMPompa, &Debimetro, &ListaGiri, &cmbConfBobine, &cmbNBobine, &cmbConfFonica, &cmbSCam})
        c->SetVisible(false);
    for (int16_t i : {9, 14, 17, 18, 19, 20, 21}) LTarImpianto[i].SetVisible(false);
    // Never shown: disabled too, so that no check waits for its choice.
    Pressostato.SetEnabled(false);

    Segnalazione.SetWordWrap(true);
    Segnalazione.SetAlignment(2);
    Segnalazione.SetBackStyle(0);
    Segnalazione.SetUseMnemonic(false);
    Segnalazione.SetHeight(600);
    Esci.Move(0, 0, 1500, 450);
}

// ---- Events -------------------------------------------------------------------------

void T_Impianto::collegoEventi() {
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) { Tasti.Tasto(codice, maiuscole); };
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        // While the exit button is disabled, as after a read time-out in a guided session, the
        // window's own close command is refused too; otherwise it would get round the disabled
        // button.
        if (modo == forms::vbFormControlMenu && !Esci.Enabled()) annulla = -1;
    };
    // The exit command of the shared key bar runs the same path as the button, with its checks and
    // writes.
    Tasti.EsciPagina = [this] { Esci_Click(); };

    // Enter moves on in the lists.
    for (Lista* l : {&TurboAsp, &CadrixSemi, &NCilindri, &ComunicOBD, &Debimetro, &ListaCommutatori, &ListaGiri,
                     &ListaSensAcqua, &ListaSensMAP, &PressBenzina, &PWMPompa, &SegnaleLambda1, &SegnaleLambda2,
                     &cmbConfFonica, &cmbSCam, &cmbConfBobine, &cmbNBobine, &ListaIniettori})
        l->KeyPress = [this](int16_t& tasto) {
            if (tasto != forms::vbKeyReturn) return;
            // The key is consumed before Tab is sent, so that Enter is not handled a second time
            // by the list.
            tasto = 0;
            forms::PressKey(*this, forms::vbKeyTab);
        };

    // Refuses two cases: a list disabled by scelgoInSilenzio while the program selects, and a list
    // with no entry chosen, whose ItemData or text must not be asked for.
    auto conScelta = [](Lista& l) { return l.Enabled() && l.ListIndex() >= 0; };
    // No test for an empty selection is needed here, since bitDaPosizione ignores position -1.
    // AggiornoPaginaImpianto reads the same bit back as bit 3.
    CadrixSemi.Click = [this] {
        if (CadrixSemi.Enabled()) bitDaPosizione(TipoImpianto, 0x08, CadrixSemi.ListIndex());
    };
    PWMPompa.Click = [this, conScelta] {
        if (conScelta(PWMPompa)) bitDaPosizione(ConfigurazioneImpianto, 0x04, PWMPompa.ListIndex());
    };
    Pressostato.Click = [this, conScelta] {
        if (conScelta(Pressostato)) bitDaPosizione(ConfigurazioneImpianto, 0x80, Pressostato.ListIndex());
    };
    SegnaleLambda1.Click = [this] {
        if (SegnaleLambda1.Enabled()) bitDaPosizione(ConfigurazioneImpianto, 0x10, SegnaleLambda1.ListIndex());
    };
    SegnaleLambda2.Click = [this] {
        if (SegnaleLambda2.Enabled()) bitDaPosizione(ConfigurazioneImpianto, 0x20, SegnaleLambda2.ListIndex());
    };
    // The bit shares its word with the choice of cmbConfFonica, which sits in the low four bits.
    cmbSCam.Click = [this, conScelta] {
        if (conScelta(cmbSCam)) bitDaPosizione(ParametriImpianto.ConfigurazioneFonica, 0x40, cmbSCam.ListIndex());
    };
    NCilindri.Click = [this, conScelta] {
        if (!conScelta(NCilindri)) return;
        // Stores the number written in the chosen entry, not its position, so the entries must be
        // plain numbers.
        ParametriImpianto.NumeroCilindri.Valore = ConvertoTestoInNumero(NCilindri.List(NCilindri.ListIndex()));
        NCilindri.SetBackColor(forms::vbWhite);
    };
    ListaGiri.Click = [this] {
        if (ListaGiri.Enabled()) ParametriImpianto.SorgenteGiri.Valore = ListaGiri.ListIndex();
    };
    Debimetro.Click = [this] {
        if (Debimetro.Enabled()) ParametriImpianto.TipoDebimetro.Valore = Debimetro.ListIndex();
    };
    ListaCommutatori.Click = [this, conScelta] {
        if (!conScelta(ListaCommutatori)) return;
        RecordParametroTaratura& c = ParametriImpianto.TipoCommutatore;
        // Keeps the low four bits and takes the rest from the chosen entry: a word of 0x12 with an
        // ItemData of 0x30 becomes 0x32.
        c.Valore = (parolaDi(c) & 0x0F) | ListaCommutatori.ItemData(ListaCommutatori.ListIndex());
    };
    ComunicOBD.Click = [this, conScelta] {
        if (!conScelta(ComunicOBD)) return;
        // Stored code for each list position. AggiornoPaginaImpianto holds the inverse mapping, so
        // a new link type has to be added in both places. Position 3 exists only for the families
        // of famigliaDatabase.
        static constexpr int16_t kTipi[4] = {0, 16, 15, 2};
        const int32_t p = ComunicOBD.ListIndex();
        const int16_t tipo = p >= 0 && p < 4 ? kTipi[p] : 0;
        ParametriImpianto.TipoComunicazioneOBD.Valore = tipo;
        // In the guided session only code 16 brings up a notice; choosing another type wipes the
        // message line, whatever it was showing.
        if (ModoGuidato) Segnalazione.SetCaption(tipo == 16 ? testoImpianto("SEGNALAZIONE.4") : QString());
    };
    cmbConfFonica.Click = [this, conScelta] {
        if (!conScelta(cmbConfFonica)) return;
        // The low four bits have exactly one bit set, at the list position: position 2 gives 0xF4,
        // whose low half is 4. AggiornoPaginaImpianto decodes that half and leaves the list empty
        // for other patterns.
        static constexpr int16_t kParole[4] = {0xF1, 0xF2, 0xF4, 0xF8};
        const int32_t p = cmbConfFonica.ListIndex();
        if (p < 4) ParametriImpianto.ConfigurazioneFonica.Valore = kParole[p];
    };
    cmbConfBobine.Click = [this, conScelta] {
        if (!conScelta(cmbConfBobine)) return;
        // One code of eight bits is split over two words: the low five bits go to
        // ConfigurazioneFonica, the top three to the low bits of ConfigurazioneBobine. A code of
        // 0x65 stores 5 in the first and 0x60 / 32 = 3 in the second; the refresh rebuilds it as 3
        // * 32 + 5.
        const int32_t c = cmbConfBobine.ItemData(cmbConfBobine.ListIndex());
        RecordParametroTaratura& a = ParametriImpianto.ConfigurazioneFonica;
        RecordParametroTaratura& e = ParametriImpianto.ConfigurazioneBobine;
        // The mask keeps the top three bits, two of which hold the choice of cmbNBobine, so the
        // two lists can be set in either order.
        a.Valore = (parolaDi(a) & 0xE0) | (c & 0x1F);
        e.Valore = (parolaDi(e) & 0xF8) | ((c & 0xE0) / 32);
    };
    cmbNBobine.Click = [this, conScelta] {
        if (!conScelta(cmbNBobine)) return;
        RecordParametroTaratura& a = ParametriImpianto.ConfigurazioneFonica;
        // The position goes into bits 5 and 6, which 0x9F clears first: position 2 on a word of
        // 0x25 gives 0x05 | 0x40 = 0x45.
        a.Valore = (cmbNBobine.ListIndex() * 32) | (parolaDi(a) & 0x9F);
    };
    // Unlike the list handlers this one has no test of Enabled, so AggiornoPaginaImpianto puts the
    // record back itself after setting the box.
    ChkStartStop.Click = [this] { ParametriImpianto.StartStop.Valore = ChkStartStop.Value() != 0 ? 1 : 0; };
    PressBenzina.Click = [this] { PressBenzina_Click(); };
    ListaSensMAP.Click = [this] { ListaSensMAP_Click(); };
    ListaSensAcqua.Click = [this] { ListaSensAcqua_Click(); };
    SensoriP1TGAS.Click = [this] { SensoriP1TGAS_Click(); };
    TurboAsp.Click = [this] { TurboAsp_Click(); };
    // The injector is looked up by its text together with the plant type. The result is told on
    // the message line: cleared on success, a notice when the look-up fails.
    ListaIniettori.Click = [this] {
        if (!ListaIniettori.Enabled() || ListaIniettori.ListIndex() < 0) return;
        if (LeggoParametriIniettore(TipoImpianto.Valore, ListaIniettori.List(ListaIniettori.ListIndex())))
            Segnalazione.SetCaption(QString());
        else
            Segnalazione.SetCaption(testoImpianto("SEGNALAZIONE.9"));
    };

    // Displacement.
    Cilindrata.GotFocus = [this] { Cilindrata.SetText(Cilindrata.Text().trimmed()); };
    Cilindrata.KeyPress = [this](int16_t& tasto) { filtroCifre(*this, Cilindrata, tasto, 8); };
    Cilindrata.LostFocus = [this] {
        const QString t = Cilindrata.Text().trimmed();
        // An empty or non-numeric text leaves the model as it was; the guided check finds such a
        // field by its text.
        if (t.isEmpty() || !numerico(t)) return;
        Cilindrata.SetText(basic::Format(ConvertoTestoInNumero(t), QStringLiteral("#0")));
        // A reference, so the range test below already sees the value stored on the next line. A
        // value out of range is stored all the same, and ControlloDati refuses it at the exit.
        const RecordParametroTaratura& cil = ParametriImpianto.Cilindrata;
        ParametriImpianto.Cilindrata.Valore = ConvertoTestoInNumero(Cilindrata.Text());
        Cilindrata.SetBackColor(forms::vbWhite);
        // Clears only the displacement's own notice, recognised by its full text; any other
        // message stays on the line.
        if (Segnalazione.Caption() == testoCilindrata() && cil.Valore >= cil.Minimo && cil.Valore <= cil.Massimo)
            Segnalazione.SetCaption(QString());
    };

    // Breakpoint fields.
    for (auto* riga : {&LimGiri, &LimMAP}) {
        // The record row supplies the number format. The typed values stay in the fields;
        // OKLimiti_Click is what moves them into the records.
        auto* centri = riga == &LimGiri ? &CentriPuntiGiri : &CentriPuntiMAP;
        riga->Each([this, centri](forms::TextBox& t, int16_t k) {
            t.GotFocus = [&t] { t.SetText(t.Text().trimmed()); };
            t.KeyPress = [this, &t](int16_t& tasto) { filtroCifre(*this, t, tasto, 4); };
            t.LostFocus = [&t, centri, k] {
                // Text that is no number is left as typed, and controlloRiga stops at it when the
                // box is confirmed.
                if (!numerico(t.Text())) return;
                const QString nuovo = allineato(ConvertoTestoInNumero(t.Text()), (*centri)[size_t(k)].Formato, 4);
                t.SetText(nuovo);
                // A value too long for the field stays whole and red.
                t.SetBackColor(nuovo.size() > 4 ? kRosso : forms::vbWhite);
            };
        });
    }
    AvanzateImpianto.Click = [this] { AvanzateImpianto_Click(); };
    OKLimiti.Click = [this] { OKLimiti_Click(); };
    AnnullaLimiti.Click = [this] { AnnullaLimiti_Click(); };

    // Injector boxes.
    ParInj.Each([this](forms::TextBox& t, int16_t n) {
        t.GotFocus = [&t] {
            // A locked box keeps its padded text, since nobody is going to type in it.
            if (!t.Locked()) t.SetText(t.Text().trimmed());
        };
        t.KeyPress = [this, &t](int16_t& tasto) {
            const QString sep = QString(QChar(char16_t(SeparatoreDecimale)));
            if (tasto == ' ') {
                tasto = 0;
                if (!t.Locked()) t.SetText(QString());
            } else if (tasto == '-') {
                // A minus sign is accepted only as the first character, in a field that is still
                // empty.
                if (t.Locked() || !t.Text().trimmed().isEmpty()) tasto = 0;
            } else if (tasto == '.' || tasto == ',') {
                // Point and comma are both taken as the decimal key and replaced with the
                // separator in use; a second separator in the same field is dropped.
                if (t.Locked() || t.Text().contains(sep)) tasto = 0;
                else tasto = static_cast<int16_t>(sep.at(0).unicode());
            } else if ((tasto >= '0' && tasto <= '9') || tasto == forms::vbKeyBack) {
                if (t.Locked()) tasto = 0;
            } else if (tasto == forms::vbKeyReturn) {
                tasto = 0;
                forms::PressKey(*this, forms::vbKeyTab);
            } else {
                tasto = 0;
            }
        };
        t.LostFocus = [&t, n] {
            if (t.Locked() || !numerico(t.Text())) return;
            // The number is rewritten in the box's display format, in display units; a result
            // longer than 8 characters marks the box red, and OkIniettore_Click refuses it if the
            // box can be edited.
            const QString nuovo = allineato(ConvertoTestoInNumero(t.Text()), formatoBox(n), 8);
            t.SetText(nuovo);
            t.SetBackColor(nuovo.size() > 8 ? kRosso : forms::vbWhite);
        };
    });
    AvanzateIniettore.Click = [this] { AvanzateIniettore_Click(); };
    OkIniettore.Click = [this] { OkIniettore_Click(); };
    AnnullaIniettore.Click = [this] { AnnullaIniettore_Click(); };
    TastoTarature.Click = [this] { TastoTarature_Click(); };
    TastoOKTar.Click = [this] { TastoOKTar_Click(); };
}

// ---- Load and layout ------------------------------------------------------------------

void T_Impianto::Form_Load() {
    // The order in this method matters: texts and lists first, then the model from the image, then
    // the refresh that selects entries in the filled lists, and last the request to the unit.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&BoxImpianto, &BoxLimiti, &BoxTarature, &BoxPInj})
        c->SetBackColor(ColoreSfondo);
    SetBackColor(ColoreSfondo);
    Segnalazione.SetForeColor(forms::vbBlack);
    Tasti.Entro(*this, IdPagina::T_Impianto, kSezioneImpianto);
    const QString tasti = QLatin1String(kSezioneTasti);
    AvanzateImpianto.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("AVANZATE")));
    AvanzateIniettore.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("AVANZATE1")));
    OKLimiti.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("OK")));
    AnnullaLimiti.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ANNULLA")));

    BoxImpianto.SetCaption(testoImpianto("BOXIMPIANTO.CAPTION"));
    BoxImpianto.SetForeColor(forms::vbBlack);
    for (int16_t i = 0; i < 23; ++i) {
        const QString t = testoImpianto(QStringLiteral("LTARIMPIANTO.%1").arg(i));
        // A blank translation leaves the caption given in costruisco.
        if (!t.trimmed().isEmpty()) LTarImpianto[i].SetCaption(t);
        LTarImpianto[i].SetForeColor(kBluScuro);
    }
    // Comes after the loop, so that the text special to this family replaces the common one.
    if (FamigliaCentralina == QLatin1String("Q31MY07"))
        LTarImpianto[16].SetCaption(testoImpianto("LTARIMPIANTOMY07.16"));
    UMis[0].SetCaption(LeggoTestoLingua("UNITA_MISURA", "UNITA_7"));
    UMis[0].SetForeColor(kBluScuro);
    EspInj.SetForeColor(kBluScuro);

    // Has to run before AggiornoPaginaImpianto: voceValida treats a position in an empty list as
    // none, so nothing would be selected.
    riempioListe();

    BoxLimiti.SetCaption(testoImpianto("BOXLIMITI.CAPTION"));
    BoxLimiti.SetForeColor(forms::vbBlack);
    for (int16_t i = 0; i < 2; ++i) {
        LabLM[i].SetCaption(testoImpianto(QStringLiteral("LABLM.%1").arg(i)));
        LabLM[i].SetForeColor(kBluScuro);
    }
    ListaIniettori.SetToolTipText(testoImpianto("LISTAINIETTORI.TOOLTIPTEXT"));
    BoxPInj.SetCaption(testoImpianto("BOXPINJ.CAPTION"));
    BoxPInj.SetForeColor(forms::vbBlack);
    for (int16_t i = 0; i < 22; ++i) {
        const QString l = testoImpianto(QStringLiteral("LABINJ.%1").arg(i));
        const QString u = testoImpianto(QStringLiteral("MISINJ.%1").arg(i));
        if (!l.trimmed().isEmpty()) LabInj[i].SetCaption(l);
        if (!u.trimmed().isEmpty()) MisInj[i].SetCaption(u);
        LabInj[i].SetForeColor(kBluScuro);
        MisInj[i].SetForeColor(kBluScuro);
    }
    OkIniettore.SetCaption(testoImpianto("OKINIETTORE.CAPTION"));
    AnnullaIniettore.SetCaption(testoImpianto("ANNULLAINIETTORE.CAPTION"));
    TastoTarature.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("TARATURE")));
    BoxTarature.SetCaption(testoImpianto("BOXTARATURE.CAPTION"));
    BoxTarature.SetForeColor(forms::vbBlack);
    for (int16_t i = 0; i < 5; ++i) {
        LTarature[i].SetCaption(testoImpianto(QStringLiteral("LTARATURE.%1").arg(i)));
        LTarature[i].SetForeColor(kBluScuro);
    }
    TastoOKTar.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("OK")));

    const RecordParametroTaratura& cil = ParametriImpianto.Cilindrata;
    Cilindrata.SetToolTipText(basic::Format(cil.Minimo, cil.Formato) + QStringLiteral("...") +
                              basic::Format(cil.Massimo, cil.Formato));

    TabellaValoriCanali[0].StatoCentralina[1] = -1;

    // The poll, no write pending, the reads.
    ImpostoInterrogazione(QByteArray::fromHex("21A6"), 250, 2000);
    SequenzaScrittura.Codici[0] = -1;
    SequenzaScrittura.Indice = -1;
    const char* letture[] = {"21C5", "21B4", "21C6", "21D0", "21DB", "21CC", "3BCE00"};
    // Message, reply code and time-out run in parallel arrays, one slot for each read.
    for (size_t i = 0; i < std::size(letture); ++i) {
        SequenzaLettura.Messaggi[i] = QByteArray::fromHex(letture[i]);
        SequenzaLettura.Codici[i] = codice::LetturaImpianto;
        SequenzaLettura.TimeOut[i] = 2000;
    }
    // The code -1 closes the sequence: seven reads fill slots 0 to 6 and the mark goes into slot
    // 7, so the array needs one slot more than there are reads.
    SequenzaLettura.Codici[std::size(letture)] = -1;
    SequenzaLettura.Indice = 0;
    // Set again by OkIniettore_Click once the injector box has been confirmed; ControlloDati asks
    // for it when no listed injector is selected in a guided session.
    ParametriIniettoreValidati = false;
    ScritturaPersa = false;

    // The refresh comes after these two calls because it reads both the model and the unit's
    // capabilities.
    CaricoParametriImpianto(PercorsoImmagineMappa());
    ApplicoCaratteristicheCentralina();
    AggiornoPaginaImpianto();

    // Only the first read is queued; Indice, set to 0 above, marks the place in the sequence.
    AccodoRichiesta(SequenzaLettura.Messaggi[0], SequenzaLettura.Codici[0], 2000, 100);
    Form_Resize();
}

void T_Impianto::riempioListe() {
    const QString& s = kSezioneImpianto;
    const bool brx = FlagEdizione.EdizioneKitBRX;
    riempio(TurboAsp, s, QStringLiteral("TURBOASP."), 1);
    riempio(CadrixSemi, s, QStringLiteral("CADRIXSEMI."), 1);
    riempio(Pressostato, s, QStringLiteral("PRESSOSTATO."), 1);
    riempio(Debimetro, s, QStringLiteral("DEBIMETRO."), 2);
    // Start&stop, warm-up and MAF rows.
    const bool ss = conStartStop();
    // Box 21 shares the fate of the start and stop row. OkIniettore_Click relies on it being
    // hidden to leave the warm-up value untouched.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&LTarImpianto[22], &ChkStartStop, &LabInj[21],
                                                                     &ParInj[21], &MisInj[21]}) {
        c->SetVisible(ss);
        c->SetEnabled(ss);
    }
    ChkStartStop.SetBackColor(ColoreSfondo);
    // First decision from the unit's capabilities alone; AggiornoPaginaImpianto also wants
    // DebimetroPresente from the loaded model.
    const bool maf = CaratteristicheCentralina.Debimetro != 0;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&LTarImpianto[17], &Debimetro}) {
        c->SetVisible(maf);
        c->SetEnabled(maf);
    }
    NCilindri.Clear();
    RiempioListaCilindri(NCilindri);
    ListaSensMAP.Clear();
    cmbConfBobine.Clear();
    cmbNBobine.Clear();
    riempio(cmbNBobine, s, QStringLiteral("CMBNBOBINE."), 2);
    riempio(cmbConfFonica, s, QStringLiteral("CMBCONFFONICA."), 3);
    riempio(cmbSCam, s, QStringLiteral("CMBCONFSCAM."), 1);
    const bool vls = FamigliaCentralina == QLatin1String("VLS");
    const bool vla = FamigliaCentralina == QLatin1String("VLA");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&LTarImpianto[18], &LTarImpianto[19],
                                                                     &cmbConfBobine, &cmbNBobine}) {
        c->SetVisible(vls);
        c->SetEnabled(vls);
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&LTarImpianto[20], &LTarImpianto[21],
                                                                     &cmbConfFonica, &cmbSCam}) {
        c->SetVisible(vla);
        c->SetEnabled(vla);
    }
    // The loop above enables this list for its family; outside the guided session it stays visible
    // but can't be changed.
    cmbConfFonica.SetEnabled(vla && ModoGuidato);

    const bool q31 = famigliaTra({"Q31MY07", "Q31MY10"});
    // The Q31 families get a third entry, position 2, which ListaSensMAP_Click stores by clearing
    // both MAP bits. With two entries that state is shown as no selection.
    riempio(ListaSensMAP, s, brx ? QStringLiteral("MAPBRX.") : QStringLiteral("MAP."), q31 ? 2 : 1);

    // Water sensors.
    ListaSensAcqua.Clear();
    if (famigliaDatabase()) {
        RiempioListaSensoriAcqua(ListaSensAcqua);
    } else {
        auto T = [&](int k) { return testoImpianto((brx ? QStringLiteral("ACQUABRX.") : QStringLiteral("ACQUA.")) + QString::number(k)); };
        // n is the last text number: units from version 9 with EOBD get three sensors, others two.
        const int n = NumeroVersioneCentralina >= 9 && CaratteristicheCentralina.EOBD != 0 ? 2 : 1;
        if (FamigliaCentralina != QLatin1String("Q31MY10")) {
            for (int k = 0; k <= n; ++k) ListaSensAcqua.AddItem(T(k));
        } else {
            // Text 3 goes first here, so each following sensor stands one position lower than in
            // the other text-based families. That is why ListaSensAcqua_Click passes p for this
            // family and p + 1 for the rest.
            ListaSensAcqua.AddItem(T(3));
            for (int k = 0; k <= n; ++k) ListaSensAcqua.AddItem(T(k));
            const QString t4 = T(4);
            // A translated text 4 takes precedence; without one the edition decides the name. The
            // order of the entries matters, because the position is what gets stored as
            // ProdottoSensoreAcqua.
            if (!t4.trimmed().isEmpty()) {
                ListaSensAcqua.AddItem(t4);
            } else if (FlagEdizione.EdizioneDovrani) {
                ListaSensAcqua.AddItem(QStringLiteral("Nevo One"));
            } else if (FlagEdizione.EdizioneQY) {
                ListaSensAcqua.AddItem(QStringLiteral("Gorsk"));
            } else if (FlagEdizione.EdizioneRVK) {
                ListaSensAcqua.AddItem(QStringLiteral("Altero"));
                ListaSensAcqua.AddItem(QStringLiteral("DE-ZOZA"));
            } else {
                ListaSensAcqua.AddItem(QStringLiteral("KPZ25"));
            }
            if (FlagEdizione.EdizioneRVK && T(5).trimmed().isEmpty()) ListaSensAcqua.AddItem(QStringLiteral("YR water sensor"));
        }
    }
    // With three entries the code 2, which belongs to position 3, has no entry, and the refresh
    // shows the list empty.
    riempio(ComunicOBD, QStringLiteral("TIPOCOMOBD"), QStringLiteral("COMUNICOBD."), famigliaDatabase() ? 3 : 2);
    ListaCommutatori.Clear();
    RiempioListaCommutatori(ListaCommutatori);
    riempio(ListaGiri, s, QStringLiteral("GIRI."), 2);
    // Shows or hides the rows that depend on the unit's capabilities.
    righeCentralina();
    for (int16_t i = 0; i < 2; ++i) UMis[i].SetForeColor(kBluScuro);
    riempio(SegnaleLambda1, s, QStringLiteral("LAMBDA."), 1);
    riempio(SegnaleLambda2, s, QStringLiteral("LAMBDA."), 1);
    riempio(PressBenzina, s, QStringLiteral("PRESSBENZ."), 1);
    riempio(PWMPompa, s, QStringLiteral("PWMPOMPA."), 1);
    righeCentralina();
}

// The capability rows: label and control shown and enabled together.
void T_Impianto::righeCentralina() {
    const RecordCaratteristiche& c = CaratteristicheCentralina;
    // Hiding goes with disabling, so a control the unit lacks neither takes input nor lets its
    // handler write when the program sets its selection.
    auto riga = [this](int16_t etichetta, forms::Control& controllo, bool si) {
        for (forms::Control* x : {static_cast<forms::Control*>(&LTarImpianto[etichetta]), &controllo}) {
            x->SetVisible(si);
            x->SetEnabled(si);
        }
    };
    // The RPM source needs the capability and a guided session; on the free page the row is not
    // offered.
    riga(12, ListaGiri, c.Rpm != 0 && ModoGuidato);
    riga(15, ComunicOBD, c.EOBD != 0);
    riga(10, SegnaleLambda1, c.Lambda1 != 0);
    riga(11, SegnaleLambda2, c.Lambda2 != 0);
    riga(13, PressBenzina, c.PetrolPress != 0);
    riga(14, PWMPompa, c.PWMPompa != 0);
    // Must follow the row call above, which enables the list on the capability alone. The pump can
    // be chosen only while the petrol pressure bit 0x08 is set, the same rule PressBenzina_Click
    // applies.
    PWMPompa.SetEnabled(c.PWMPompa != 0 && bitDi(ConfigurazioneImpianto, 0x08));
}

void T_Impianto::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t W = ScaleWidth(), H = ScaleHeight();
    const int32_t w = Esci.Width(), h = Esci.Height();
    // Every resize starts from the frame's design height: a frame shrunk by a
    // small window grows back, and a second resize places the same way.
    BoxImpianto.SetHeight(DisponoRighe(*this, kAltezzaRiga));
    // On a small window the rows come closer, down to the height of their
    // lists, before the frame is shrunk.
    const int32_t spazio = H - BoxImpianto.Top() - Segnalazione.Height() - h;
    // Only a frame taller than the free space is laid out again, this time with its buttons beside
    // the rows.
    if (BoxImpianto.Height() > spazio) {
        // Solves the height that DisponoRighe returns, 300 + 20 steps + 120, for the step: a space
        // of 7220 gives 6800 / 20 = 340. The result is held between 330 and 380, so a very small
        // window may still be too low and is handled further down.
        const int32_t passo = std::clamp<int32_t>((spazio - kPrimaRiga - 120) / 20, 330, kAltezzaRiga);
        BoxImpianto.SetHeight(DisponoRighe(*this, passo, true));
    }
    int32_t altoEsci = 0;
    // Tests again after a possible tighter layout, with the height the frame has now.
    if (BoxImpianto.Height() + BoxImpianto.Top() + Segnalazione.Height() + h <= H) {
        altoEsci = static_cast<int32_t>(H - 1.2 * h);
        int32_t alto = static_cast<int32_t>(altoEsci - 544.5 - Segnalazione.Height() - 200);
        // On a window that barely fits, the message line would land on the frame; it is pushed to
        // 100 below the frame's lower edge instead.
        if (BoxImpianto.Top() + BoxImpianto.Height() > alto) alto = BoxImpianto.Top() + BoxImpianto.Height() + 100;
        Segnalazione.SetTop(alto);
    } else {
        // Even the closest rows do not fit: the frame is cut to the space left over, but not below
        // zero, which a window smaller than the fixed parts would give.
        BoxImpianto.SetHeight(std::max<int32_t>(H - BoxImpianto.Top() - Segnalazione.Height() - h, 0));
        altoEsci = H - h;
        // The message line rests directly on the exit button's row, without the margins of the
        // normal layout.
        Segnalazione.SetTop(altoEsci - Segnalazione.Height());
    }
    BoxImpianto.SetLeft(W / 2 - BoxImpianto.Width() / 2);
    BoxImpianto.SetEnabled(true);
    Segnalazione.SetLeft(BoxImpianto.Left());
    Segnalazione.SetWidth(BoxImpianto.Width());
    Tasti.Disponi(W, altoEsci, w, h);
    const bool nrk = FlagEdizione.EdizioneNRK;
    // The electrical readings are offered in the NRK edition only, while the button for the
    // injector parameters is shown in each edition.
    MostroAttivo(TastoTarature, nrk);
    MostroAttivo(AvanzateIniettore, true);
    ListaSensAcqua.SetLocked(false);
}

// ---- The model on the page ------------------------------------------------------------

void T_Impianto::AggiornoPaginaImpianto() {
    ModelloParametriImpianto& p = ParametriImpianto;
    const RecordCaratteristiche& c = CaratteristicheCentralina;
    // The four words are copied once, before any list is touched, and the page is decoded from
    // these copies.
    const int32_t fonica = parolaDi(p.ConfigurazioneFonica);
    const int32_t sensori = parolaDi(ConfigurazioneSensori);
    const int32_t impianto = parolaDi(ConfigurazioneImpianto);
    const int32_t tipo = parolaDi(TipoImpianto);
    auto bit = [](int32_t parola, int n) { return (parola >> n) & 1; };

    // Ignition and water sensor.
    RiempioElencoBobine(cmbConfBobine);
    // Emptied first, so that a family without these lists keeps them blank, and a family with them
    // shows no leftover when its word has no matching entry.
    for (Lista* l : {&cmbConfBobine, &cmbConfFonica, &cmbNBobine, &cmbSCam}) scelgoInSilenzio(*l, -1);
    if (FamigliaCentralina == QLatin1String("VLA")) {
        const int32_t ruota = fonica & 0x0F;
        // Undoes the table of cmbConfFonica: exactly one bit of the low half may be set, so 4
        // gives position 2, while 0 or 3 selects nothing.
        const int32_t i = ruota == 1 ? 0 : ruota == 2 ? 1 : ruota == 4 ? 2 : ruota == 8 ? 3 : -1;
        scelgoInSilenzio(cmbConfFonica, voceValida(cmbConfFonica, i));
        cmbConfFonica.SetEnabled(ModoGuidato);
        scelgoInSilenzio(cmbSCam, voceValida(cmbSCam, bit(fonica, 6)));
    } else if (FamigliaCentralina == QLatin1String("VLS")) {
        // Rebuilds the packed code that cmbConfBobine split: three bits from one word times 32,
        // plus five bits from the other. The entry is then found by its ItemData, because the
        // order of the list says nothing about the code.
        const int32_t codice = (parolaDi(p.ConfigurazioneBobine) & 7) * 32 + (fonica & 0x1F);
        int32_t i = -1;
        for (int32_t k = 0; k < cmbConfBobine.ListCount() && i < 0; ++k)
            if (cmbConfBobine.ItemData(k) == codice) i = k;
        scelgoInSilenzio(cmbConfBobine, i);
        // Bits 5 and 6 give 0 to 3; the list has three entries, so 3 is shown as no choice.
        const int32_t n = (fonica & 0x60) / 32;
        scelgoInSilenzio(cmbNBobine, voceValida(cmbNBobine, n == 3 ? -1 : n));
    }
    // The set-up above enabled them; the rows' rule again.
    const bool vls = FamigliaCentralina == QLatin1String("VLS");
    const bool vla = FamigliaCentralina == QLatin1String("VLA");
    cmbConfBobine.SetEnabled(vls);
    cmbNBobine.SetEnabled(vls);
    cmbConfFonica.SetEnabled(vla && ModoGuidato);
    cmbSCam.SetEnabled(vla);
    const int32_t prodotto = parolaDi(p.ProdottoSensoreAcqua);
    if (famigliaDatabase()) {
        // The stored product is a list position here. One outside the list leaves the selection as
        // it is, whereas the other families go to none.
        if (prodotto >= 0 && prodotto < ListaSensAcqua.ListCount()) scelgoInSilenzio(ListaSensAcqua, prodotto);
    } else {
        // The two bits are not adjacent: bit 6 counts 2 and bit 4 counts 1, so bit 6 alone gives
        // type 2.
        const int32_t tipoAcqua = 2 * bit(sensori, 6) + bit(sensori, 4);
        int32_t i = tipoAcqua;
        if (FamigliaCentralina == QLatin1String("Q31MY10")) {
            // Below 3 the position comes from the sensor bits: bit 0 adds the one place by which
            // text 3 at the top shifts the others. From 3 on it is the stored product, or the bare
            // type when the list is shorter.
            if (prodotto < 3) i = bit(sensori, 0) + tipoAcqua;
            else i = prodotto < ListaSensAcqua.ListCount() ? prodotto : tipoAcqua;
        }
        scelgoInSilenzio(ListaSensAcqua, voceValida(ListaSensAcqua, i));
    }

    // The injectors of the fuel, the fuel text.
    RiempioElencoIniettori(ListaIniettori, TipoImpianto.Valore);
    GPLMetano.SetVisible(true);
    // Picks the fuel text: 2 when the NRK edition finds bit 2 set, otherwise bit 1 as 0 or 1. The
    // value 2 also brings the pressure switch into play below.
    const int n = FlagEdizione.EdizioneNRK && bit(tipo, 2) ? 2 : bit(tipo, 1);
    GPLMetano.SetCaption(testoImpianto(QStringLiteral("GPLMETANO.%1").arg(n)));

    // Aspiration, the P1 sensor, the seed and the cylinders.
    scelgoInSilenzio(TurboAsp, perIngresso(voceValida(TurboAsp, bit(tipo, 0))));
    // When the installer has to choose again, the P1 list stays empty until he picks the
    // aspiration; TurboAsp_Click then fills it for the resulting plant type.
    if (!ModoFuoriLinea) {
        if (sceltaDaRifare()) SensoriP1TGAS.Clear();
        else PrendoP1TGAS(SensoriP1TGAS, TipoImpianto.Valore);
    } else if (SensoriP1TGAS.ListCount() == 0) {
        // Offline nothing has filled the list yet: without it the stored sensor would be lost.
        PrendoP1TGAS(SensoriP1TGAS, TipoImpianto.Valore);
    }
    {
        int32_t i = -1;
        // Matched by code, not by position, because the contents of the list change with the plant
        // type. The loop stops at the first match.
        for (int32_t k = 0; k < SensoriP1TGAS.ListCount() && i < 0; ++k)
            if (SensoriP1TGAS.ItemData(k) == basic::CLng(SensoreP1TGAS.Valore)) i = k;
        scelgoInSilenzio(SensoriP1TGAS, i);
        // A code as read that the list does not hold (an erased word) is shown
        // as none but stays as read: the refresh makes no change of its own.
        // The guided forward entry empties the choice for the technician's.
        const bool comeLetto = SensoreP1TGAS.Valore == SensoreP1TGAS.ValoreLetto && !sceltaDaRifare();
        // -1 is the value ControlloDati refuses, so the page can't be left until a sensor has been
        // chosen.
        if (SensoriP1TGAS.ListIndex() < 0 && !comeLetto) SensoreP1TGAS.Valore = -1;
    }
    scelgoInSilenzio(CadrixSemi, perIngresso(voceValida(CadrixSemi, bit(tipo, 3))));
    // The list is searched by the stored number, since the handler stores the number and not the
    // position.
    scelgoInSilenzio(NCilindri, perIngresso(CercoValoreInElenco(p.NumeroCilindri.Valore, NCilindri)));

    // The flow meter and the OBD link.
    scelgoInSilenzio(Debimetro, voceValida(Debimetro, basic::CLng(p.TipoDebimetro.Valore)));
    // Decided again after the selection above, which left the list enabled. The row needs the
    // meter in the loaded model as well as the unit's capability.
    const bool maf = p.DebimetroPresente != 0 && c.Debimetro != 0;
    for (forms::Control* x : std::initializer_list<forms::Control*>{&Debimetro, &LTarImpianto[17]}) {
        x->SetVisible(maf);
        x->SetEnabled(maf);
    }
    {
        const int32_t obd = basic::CLng(p.TipoComunicazioneOBD.Valore);
        // Inverse of the table in ComunicOBD.Click; a code outside it shows no selection and is
        // not changed in the model.
        const int32_t i = obd == 16 ? 1 : obd == 15 ? 2 : obd == 0 ? 0 : obd == 2 ? 3 : -1;
        scelgoInSilenzio(ComunicOBD, voceValida(ComunicOBD, i));
    }

    // Displacement, injectors and the pressure switch.
    Cilindrata.SetText(sceltaDaRifare()                                 ? QString()
                       : !ValoreAmmesso(p.Cilindrata, p.Cilindrata.Valore) ? kNonDisponibile
                                                                           : basic::Format(p.Cilindrata.Valore, FormatoValore(p.Cilindrata.Formato)));
    // The model holds no injector name: the entry is recognised by its AlphaInjG and QInjG values
    // among those of the current fuel.
    scelgoInSilenzio(ListaIniettori,
                     perIngresso(CercoIniettorePerParametri(TipoImpianto.Valore, ParametriIniettore[Iniettore::AlphaInjG].Valore,
                                                            ParametriIniettore[Iniettore::QInjG].Valore, ListaIniettori)));
    if (n == 2) {
        scelgoInSilenzio(Pressostato, perIngresso(voceValida(Pressostato, bit(impianto, 7))));
        // The silent selection left the list enabled; hidden, it must be disabled, or the guided
        // check would wait for a choice nobody can make.
        Pressostato.SetEnabled(Pressostato.Visible());
    }

    // The MAP sensor, the switch and the RPM source.
    scelgoInSilenzio(ListaSensMAP, voceValida(ListaSensMAP, (sensori & 0x02) ? bit(sensori, 5) : 2));
    {
        int32_t i = CercoVoceListaDaCodice(p.TipoCommutatore.Valore, ListaCommutatori);
        // The guided forward entry starts this list at its first entry, not blank like most of the
        // others.
        if (sceltaDaRifare() && ListaCommutatori.ListCount() > 0) i = 0;
        scelgoInSilenzio(ListaCommutatori, voceValida(ListaCommutatori, i));
    }
    // The top bit of the byte is not part of the source number: 0x81 shows position 1.
    scelgoInSilenzio(ListaGiri, voceValida(ListaGiri, basic::CLng(p.SorgenteGiri.Valore) & 0x7F));

    // The lambda signals, the petrol pressure, the pump and the capability rows.
    scelgoInSilenzio(SegnaleLambda1, voceValida(SegnaleLambda1, bit(impianto, 4)));
    scelgoInSilenzio(SegnaleLambda2, voceValida(SegnaleLambda2, bit(impianto, 5)));
    scelgoInSilenzio(PressBenzina, voceValida(PressBenzina, bit(impianto, 3)));
    scelgoInSilenzio(PWMPompa, voceValida(PWMPompa, bit(impianto, 2)));
    // Repeated because each silent selection leaves its list enabled; this call locks again the
    // rows the unit lacks, and the pump while bit 0x08 is clear.
    righeCentralina();

    // Start-stop, shown without marking a change.
    if (ChkStartStop.Visible()) {
        // Setting the box can run its handler, which writes 0 or 1. A stored 2, for example, is
        // shown ticked and would become 1; the copy puts the record back as it was.
        const ModelloParametriImpianto copia = p;
        ChkStartStop.SetValue(basic::CLng(p.StartStop.Valore) != 0 ? 1 : 0);
        p.StartStop = copia.StartStop;
    } else {
        ChkStartStop.SetValue(0);
    }
}

// ---- Locks ------------------------------------------------------------------------------

void T_Impianto::StatoAbilVideata(bool stato, uint8_t cheAvanzate) {
    // False locks the page and opens the named box, true closes the box and frees the page, so
    // each opening needs its matching closing call with the same box.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &TurboAsp, &CadrixSemi, &NCilindri, &SensoriP1TGAS, &ComunicOBD, &Cilindrata, &ListaIniettori,
             &ListaSensMAP, &ListaSensAcqua, &Debimetro, &ListaCommutatori, &SegnaleLambda1, &SegnaleLambda2})
        c->SetEnabled(stato);
    // A hidden pressure switch stays disabled, because ControlloDati_ProcGuidata asks for a choice
    // only when this list is enabled.
    if (Pressostato.Visible()) Pressostato.SetEnabled(stato);
    AvanzateImpianto.SetEnabled(stato);
    if (FamigliaCentralina == QLatin1String("VLS")) {
        cmbConfBobine.SetEnabled(stato);
        cmbNBobine.SetEnabled(stato);
    } else if (FamigliaCentralina == QLatin1String("VLA")) {
        cmbConfFonica.SetEnabled(stato && ModoGuidato);
        cmbSCam.SetEnabled(stato);
    }
    TastoTarature.SetEnabled(stato);
    Tasti.Abilito(stato);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&PressBenzina, &PWMPompa, &AvanzateIniettore})
        c->SetEnabled(stato);
    // A value that names none of the three boxes still locks or frees the page but opens nothing.
    forms::Frame* box = cheAvanzate == kBoxLimiti ? &BoxLimiti
                        : cheAvanzate == kBoxPInj ? &BoxPInj
                        : cheAvanzate == kBoxTarature ? &BoxTarature
                                                      : nullptr;
    if (!box) return;
    // The box takes the opposite state of the page, and on opening it is raised above the controls
    // it covers.
    box->SetEnabled(!stato);
    box->SetVisible(!stato);
    if (!stato) box->ZOrder(0);
}

void T_Impianto::ApplicoBlocco(int16_t blocco) {
    // 1 locks the page, 0 frees it; any other value returns before anything is changed. RecordLive
    // calls this for each live record.
    const bool libero = blocco == 0;
    const QString bloccata = LeggoTestoLingua(kSezioneSegnalazioni, "SEGNALAZIONE_79");
    if (blocco == 1) {
        Segnalazione.SetCaption(bloccata);
        // Labels 8 and 12 stay lit because their lists, the switch and the RPM source, are not
        // among the controls locked below.
        for (int16_t i = 0; i < 23; ++i)
            if (i != 8 && i != 12) LTarImpianto[i].SetEnabled(false);
    } else if (libero) {
        // Only the lock's own text goes: a refusal shown meanwhile stays.
        if (Segnalazione.Caption() == bloccata) Segnalazione.SetCaption(QString());
        for (int16_t i = 0; i < 23; ++i) LTarImpianto[i].SetEnabled(true);
        ListaSensAcqua.SetLocked(false);
    } else {
        return;
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &AvanzateImpianto, &AvanzateIniettore, &TastoTarature, &TurboAsp, &CadrixSemi, &NCilindri, &Cilindrata,
             &ListaIniettori, &ListaSensMAP, &ListaSensAcqua, &SensoriP1TGAS, &ComunicOBD, &SegnaleLambda1,
             &SegnaleLambda2, &PressBenzina, &PWMPompa, &UMis[0], &UMis[1]})
        c->SetEnabled(libero);
    if (libero) {
        ListaCommutatori.SetEnabled(true);
        // Enabled again only if shown, to keep the rule that a hidden switch is not asked for.
        Pressostato.SetEnabled(Pressostato.Visible());
        AvantiTar.SetEnabled(ModoGuidato);
    } else {
        Pressostato.SetEnabled(false);
        AvantiTar.SetEnabled(false);
    }
}

void T_Impianto::RecordLive(int16_t blocco) {
    ApplicoBlocco(blocco);
    const RecordValoriCanali& r = TabellaValoriCanali[0];
    // The five readings are cells 2 to 6 of the first channel record, in the order of kTarature.
    for (int16_t i = 0; i < 5; ++i) DatoTar[i].SetCaption(r.Cella[size_t(2 + i)].trimmed());
}

void T_Impianto::TastoTarature_Click() {
    // Placed against the right edge of the frame and centred in height at each opening, since
    // Form_Resize may have changed the frame since the last time.
    BoxTarature.SetLeft(BoxImpianto.Width() - BoxTarature.Width() - 50);
    BoxTarature.SetTop(BoxImpianto.Height() / 2 - BoxTarature.Height() / 2);
    StatoAbilVideata(false, kBoxTarature);
}

void T_Impianto::TastoOKTar_Click() { StatoAbilVideata(true, kBoxTarature); }

// ---- Handlers with look-ups ----------------------------------------------------------------

void T_Impianto::PressBenzina_Click() {
    // Decides whether the pump list can be used: the pump choice depends on the petrol pressure
    // bit.
    if (!PressBenzina.Enabled() || PressBenzina.ListIndex() < 0) return;
    const int32_t p = PressBenzina.ListIndex();
    if (p == 1) {
        bitDaPosizione(ConfigurazioneImpianto, 0x08, 1);
        PWMPompa.SetEnabled(PWMPompa.Visible());
    } else if (p == 0) {
        bitDaPosizione(ConfigurazioneImpianto, 0x08, 0);
        // The pump goes to position 0 while it is still enabled, so that its own handler runs and
        // clears bit 0x04. Disabling it first would make that handler ignore the change and leave
        // the bit set.
        if (PWMPompa.Enabled()) PWMPompa.SetListIndex(0);
        PWMPompa.SetEnabled(false);
    }
}

void T_Impianto::ListaSensMAP_Click() {
    if (!ListaSensMAP.Enabled() || ListaSensMAP.Locked()) return;
    const int32_t p = ListaSensMAP.ListIndex();
    const int32_t s = parolaDi(ConfigurazioneSensori);
    // Bit 0x02 says that a sensor is there and 0x20 which one: position 0 leaves 0x02 alone,
    // position 1 sets both, position 2 clears both. A word of 0x31 at position 0 becomes 0x13.
    if (p == 0) ConfigurazioneSensori.Valore = (s | 0x02) & ~0x20;
    else if (p == 1) ConfigurazioneSensori.Valore = s | 0x22;
    else if (p == 2) {
        ConfigurazioneSensori.Valore = s & ~0x22;
        // Without a sensor there is no calibration to look up.
        return;
    } else {
        return;
    }
    LeggoTaraturaSensoreMAP(ConfigurazioneSensori.Valore, TipoImpianto.Valore);
}

void T_Impianto::ListaSensAcqua_Click() {
    if (!ListaSensAcqua.Enabled() || ListaSensAcqua.Locked() || ListaSensAcqua.ListIndex() < 0) return;
    const int32_t p = ListaSensAcqua.ListIndex();
    if (famigliaDatabase()) {
        // The position is stored, so the order of this list must match what AggiornoPaginaImpianto
        // expects when it selects by that number.
        ParametriImpianto.ProdottoSensoreAcqua.Valore = p;
        // The curve of the chosen entry's product; its position is what is stored.
        const int16_t prodotto = static_cast<int16_t>(ListaSensAcqua.ItemData(p));
        LeggoCurvaSensoreAcqua(prodotto);
        // Must follow the curve look-up, which supplies the sensor type used here.
        ImpostoTipoSensoreAcqua(CurvaTemperaturaAcqua.Tipo_Sensore);
    } else if (FamigliaCentralina == QLatin1String("Q31MY10")) {
        // In this family the position serves as type, stored product and curve number at once.
        ImpostoTipoSensoreAcqua(p);
        ParametriImpianto.ProdottoSensoreAcqua.Valore = p;
        LeggoCurvaSensoreAcqua(static_cast<int16_t>(p));
    } else {
        // The first entry is type 1 here, because these lists lack the extra entry that the
        // Q31MY10 list has at the top.
        ImpostoTipoSensoreAcqua(p + 1);
    }
}

void T_Impianto::SensoriP1TGAS_Click() {
    // TurboAsp_Click also calls this directly after choosing a default; with no default found it
    // ends here and leaves the code at -1.
    if (SensoriP1TGAS.ListIndex() < 0) return;
    SensoreP1TGAS.Valore = SensoriP1TGAS.ItemData(SensoriP1TGAS.ListIndex());
    // A non-empty result is the name of the sensor whose curve could not be had; an empty one
    // means that it was read.
    const QString sensore = LeggoTaraturaSensoriP1TGAS(SensoreP1TGAS.Valore);
    // A curve the database cannot give: said, the ECU's own kept.
    if (!sensore.isEmpty()) {
        avvisoCurvaGas_ = testoImpianto("SEGNALAZIONE.14").arg(sensore);
        Segnalazione.SetCaption(avvisoCurvaGas_);
    } else if (!avvisoCurvaGas_.isEmpty() && Segnalazione.Caption() == avvisoCurvaGas_) {
        // The text is kept in avvisoCurvaGas_ so that a later good choice removes this notice
        // alone and no other message.
        Segnalazione.SetCaption(QString());
    }
}

void T_Impianto::TurboAsp_Click() {
    if (!TurboAsp.Enabled() || TurboAsp.ListIndex() < 0) return;
    // The bit is stored first because the sensor list, the default sensor and the breakpoints
    // below are all looked up with the updated plant type.
    bitDaPosizione(TipoImpianto, 0x01, TurboAsp.ListIndex());
    PrendoP1TGAS(SensoriP1TGAS, TipoImpianto.Valore);
    const int16_t d = LeggoSensoreP1TGASPredefinito(TipoImpianto.Valore);
    // The old sensor is dropped at once. If the new type has no default, or the default is not in
    // the list, -1 remains and ControlloDati makes the installer choose.
    SensoreP1TGAS.Valore = -1;
    int32_t i = -1;
    if (d != -1)
        for (int32_t k = 0; k < SensoriP1TGAS.ListCount() && i < 0; ++k)
            if (SensoriP1TGAS.ItemData(k) == d) i = k;
    if (i >= 0) SensoreP1TGAS.Valore = d;
    scelgoInSilenzio(SensoriP1TGAS, i);
    // Called explicitly so that the curve of the default sensor is read as if it had been picked
    // by hand.
    SensoriP1TGAS_Click();
    // Loads the RPM and MAP limits for the new plant type, so the aspiration should be chosen
    // before the breakpoints are adjusted by hand.
    CaricoLimitiGiriMAP(TipoImpianto.Valore);
}

// ---- Checks and exit ------------------------------------------------------------------------

namespace {
// A row's label without its trailing colon.
QString nomeCampo(QString etichetta) {
    // Trimmed twice because a blank may stand before the colon: "MOTORE :" becomes "MOTORE " and
    // then "MOTORE".
    etichetta = etichetta.trimmed();
    if (etichetta.endsWith(QLatin1Char(':'))) etichetta.chop(1);
    return etichetta.trimmed();
}
}  // namespace

QString T_Impianto::testoCilindrata() const {
    // Cilindrata.LostFocus compares the message line with this text to know whether it may clear
    // it, so both have to come from here.
    const RecordParametroTaratura& cil = ParametriImpianto.Cilindrata;
    return testoImpianto("SEGNALAZIONE.12")
        .arg(nomeCampo(testoImpianto("LTARIMPIANTO.5")), basic::Format(cil.Minimo, cil.Formato) + QStringLiteral("...") +
                                                             basic::Format(cil.Massimo, cil.Formato));
}

QString T_Impianto::testoSceltaMancante(int16_t etichetta) const {
    // Uses the caption as shown, so the message names the field in the current language.
    return testoImpianto("SEGNALAZIONE.13").arg(nomeCampo(LTarImpianto[etichetta].Caption()));
}

void T_Impianto::rifiuto(const char* chiave) {
    Segnalazione.SetCaption(testoImpianto(chiave));
    // A refused page puts the guided step back to its own position, so that the session does not
    // move on.
    PassoGuidato = Tasti.PosizionePasso;
}

// Rules S (guided only) and C1-C4; false, with the rule's text, when one fails.
bool T_Impianto::regoleIncrociate(bool guidata) {
    const ModelloParametriImpianto& p = ParametriImpianto;
    const int32_t s = parolaDi(ConfigurazioneSensori);
    const int32_t giri = basic::CLng(p.SorgenteGiri.Valore);
    // The comma expression runs rifiuto and then returns false, so the first rule broken is the
    // one whose text is shown.
    if (guidata && basic::CLng(p.StartStop.Valore) == 1 && giri != 1) return rifiuto("SEGNALAZIONE.8"), false;
    // With no MAP sensor (bit 0x02 clear) an RPM source of 0 is refused.
    if (!(s & 0x02) && giri == 0) return rifiuto("SEGNALAZIONE.3"), false;
    // The pressure switch bit also requires a MAP sensor.
    if (bitDi(ConfigurazioneImpianto, 0x80) && !(s & 0x02)) return rifiuto("SEGNALAZIONE.5"), false;
    // Bits 0 and 6 set with bit 4 clear is the sensor type that needs an OBD link, so a
    // communication code of 0 is refused.
    if ((s & 0x01) && (s & 0x40) && !(s & 0x10) && basic::CLng(p.TipoComunicazioneOBD.Valore) == 0)
        return rifiuto("SEGNALAZIONE.6"), false;
    const int32_t p1 = basic::CLng(SensoreP1TGAS.Valore);
    // 0x51 joins bits 0, 4 and 6, the water sensor bits tested above: with all three clear, P1
    // sensors 5 and 6 are refused.
    if (!(s & 0x51) && (p1 == 5 || p1 == 6)) return rifiuto("SEGNALAZIONE.7"), false;
    return true;
}

// Looks for the first field left empty, then passes on to ControlloDati for the values themselves.
// False keeps the page open.
bool T_Impianto::ControlloDati_ProcGuidata() {
    const RecordCaratteristiche& c = CaratteristicheCentralina;
    struct Voce {
        Lista* lista;
        bool esaminata;
        // On an empty field 'F' stops at once, while 'E' stops only if the control is enabled and
        // can therefore be filled.
        char regola;
        int16_t etichetta;  // the row's label
    };
    // Rows are examined in this order and the first empty one ends the loop. The entry without a
    // list stands for the typed displacement.
    const Voce voci[] = {
        {&TurboAsp, true, 'E', 1},           {&SensoriP1TGAS, true, 'E', 16},     {&CadrixSemi, true, 'E', 2},
        {&NCilindri, true, 'E', 3},          {nullptr, true, 'E', 5},             {&ListaIniettori, true, 'E', 4},
        {&ListaSensMAP, true, 'E', 6},       {&ListaSensAcqua, true, 'E', 7},     {&ListaCommutatori, true, 'E', 8},
        {&ListaGiri, c.Rpm != 0, 'E', 12},   {&SegnaleLambda1, c.Lambda1 != 0, 'E', 10},
        {&SegnaleLambda2, c.Lambda2 != 0, 'E', 11},                               {&Debimetro, c.Debimetro != 0, 'F', 17},
        {&Pressostato, Pressostato.Enabled(), 'F', 9},                            {&PressBenzina, c.PetrolPress != 0, 'F', 13},
        {&PWMPompa, c.PWMPompa != 0, 'F', 14},                                    {&ComunicOBD, c.EOBD != 0, 'F', 15},
    };
    for (const Voce& v : voci) {
        if (!v.esaminata) continue;
        forms::Control& controllo = v.lista ? static_cast<forms::Control&>(*v.lista) : Cilindrata;
        const bool vuota = v.lista ? v.lista->ListIndex() < 0 : !numerico(Cilindrata.Text());
        if (!vuota) continue;
        forms::Beep();
        if (v.regola == 'F' || controllo.Enabled()) {
            // Which field, and for the typed displacement what it takes, not only the focus.
            Segnalazione.SetCaption(v.lista ? testoSceltaMancante(v.etichetta) : testoCilindrata());
            controllo.SetFocus();
            return false;
        }
        // An empty field that is disabled can't be filled by the installer, so the decision goes
        // to ControlloDati and the remaining rows are not examined.
        return ControlloDati();
    }
    // Checks two lists that belong together; an empty one that is disabled gives the beep but does
    // not hold up the exit.
    auto coppia = [this](Lista& a, int16_t etichettaA, Lista& b, int16_t etichettaB) {
        for (auto [l, etichetta] : {std::pair{&a, etichettaA}, std::pair{&b, etichettaB}}) {
            if (l->ListIndex() >= 0) continue;
            forms::Beep();
            if (l->Enabled()) {
                Segnalazione.SetCaption(testoSceltaMancante(etichetta));
                l->SetFocus();
                return false;
            }
        }
        return true;
    };
    if (FamigliaCentralina == QLatin1String("VLS") && !coppia(cmbConfBobine, 18, cmbNBobine, 19)) return false;
    if (FamigliaCentralina == QLatin1String("VLA") && !coppia(cmbConfFonica, 20, cmbSCam, 21)) return false;
    return ControlloDati();
}

// The first field of a breakpoint row out of order (-1 none), on the
// 17-entry table the save would write from the current centres.
namespace {
int16_t primoFuoriOrdine(const TabellaLimiti& tabella) {
    // When the first entry holds the marker it is no limit, and the comparison starts from the
    // second.
    const size_t primo = tabella[0].Valore == kMarcatoreCentri ? 1 : 0;
    // Each entry must be strictly below the next, so two equal limits already count as out of
    // order. The last comparison is entry 15 with 16.
    for (size_t i = primo; i <= 15; ++i)
        if (!(tabella[i].Valore < tabella[i + 1].Valore)) return static_cast<int16_t>(i);
    return -1;
}
}  // namespace

bool T_Impianto::ControlloDati() {
    // In a guided session a missing injector is accepted here only after the parameter box has
    // been confirmed; the later test still asks for a listed one outside the NRK edition.
    if (ModoGuidato && ListaIniettori.ListIndex() < 0 && !ParametriIniettoreValidati) {
        forms::Beep();
        if (ListaIniettori.Enabled()) ListaIniettori.SetFocus();
        return false;
    }
    // -1 is what the page stores when no P1 sensor is chosen, or when the default for a new
    // aspiration is not in the list.
    if (basic::CLng(SensoreP1TGAS.Valore) == -1) {
        forms::Beep();
        SensoriP1TGAS.SetFocus();
        return false;
    }
    // In the NRK edition the parameters can be edited freely and may match no listed injector, so
    // an empty list is accepted there.
    if (ListaIniettori.ListIndex() < 0 && !FlagEdizione.EdizioneNRK) {
        forms::Beep();
        ListaIniettori.SetFocus();
        return false;
    }
    const RecordParametroTaratura& cil = ParametriImpianto.Cilindrata;
    // Both ends of the range are allowed. The test uses the stored value, which LostFocus writes
    // without checking it.
    if (cil.Valore < cil.Minimo || cil.Valore > cil.Massimo) {
        forms::Beep();
        Cilindrata.SetFocus();
        Cilindrata.SetBackColor(kRosso);
        Segnalazione.SetCaption(testoCilindrata());
        return false;
    }
    // The tables as the save derives them from the centres; the model stays.
    TabellaLimiti giri = TabellaPuntiGiri;
    TabellaLimiti map = TabellaPuntiMAP;
    // Works on local copies, so a refused exit leaves the real tables as they were.
    CalcoloLimitiDaCentri(giri, CentriPuntiGiri);
    CalcoloLimitiDaCentri(map, CentriPuntiMAP);
    auto segnoLimite = [this](forms::ControlArray<forms::TextBox>& riga, int16_t i) {
        // The box is opened first because its fields can't take the focus while hidden, and
        // opening it also refills them from the centres; the colour has to come after that.
        AvanzateImpianto_Click();
        forms::Beep();
        riga[i].SetFocus();
        riga[i].SetBackColor(kRosso);
        return false;
    };
    if (const int16_t i = primoFuoriOrdine(giri); i >= 0) return segnoLimite(LimGiri, std::min<int16_t>(i, 15));
    if (const int16_t i = primoFuoriOrdine(map); i >= 0) return segnoLimite(LimMAP, std::min<int16_t>(i, 15));
    // With the aspiration bit set the highest MAP limit must lie above 1000; exactly 1000 is
    // refused, and the last field is the one pointed out.
    if (bitDi(TipoImpianto, 0x01) && !(map[16].Valore > 1000)) return segnoLimite(LimMAP, 15);
    if (FlagEdizione.EdizioneNRK) {
        // Covers boxes 0 to 20, compared in model units as stored; the warm-up entry is not part
        // of this check. The injector box is opened before its field is marked.
        for (int d = 0; d <= 20; ++d) {
            const RecordParametroTaratura& r = ParametriIniettore[size_t(d)];
            if (r.Valore >= r.Minimo && r.Valore <= r.Massimo) continue;
            AvanzateIniettore_Click();
            forms::Beep();
            ParInj[int16_t(d)].SetBackColor(kRosso);
            ParInj[int16_t(d)].SetFocus();
            return false;
        }
    }
    return true;
}

void T_Impianto::Esci_Click() {
    const QString immagine = PercorsoImmagineMappa();
    const QString s = QLatin1String(kSezioneSegnalazioni);
    auto chiedo = [&](const char* chiave, int16_t predefinito) {
        return VisualizzoMessaggio(LeggoTestoLingua(s, QLatin1String(chiave)), 35,
                                   LeggoTestoLingua(s, QStringLiteral("TITOLO_1")), predefinito);
    };
    // The guided session has no question to answer: it checks, writes, saves and moves to the next
    // step. The free page first asks whether to keep the changes.
    if (ModoGuidato) {
        UscitaPagina u;
        u.preparo = [this] {
            // The second check runs only if the first passes, so a message about an empty field is
            // not replaced by one of the cross rules.
            if (!ControlloDati_ProcGuidata() || !regoleIncrociate(true)) return false;
            const int32_t imp = parolaDi(ConfigurazioneImpianto), sens = parolaDi(ConfigurazioneSensori);
            // Six fixed steps plus one each for petrol pressure, for a MAP sensor with both bits
            // set and for an RPM source other than 0, so from 6 to 9. With 0x08, 0x22 and source 1
            // the session has 9.
            NumeroPassiGuidati = static_cast<int16_t>(6 + ((imp & 0x08) ? 1 : 0) + ((sens & 0x22) == 0x22 ? 1 : 0) +
                                                      (basic::CLng(ParametriImpianto.SorgenteGiri.Valore) != 0 ? 1 : 0));
            PreparoParametriImpianto(PercorsoImmagineMappa(), false);
            return true;
        };
        u.scrivo = [this] {
            scrivoUscitaImpianto(false);
            return true;
        };
        // The guided save asks for the diagnosis reset and reports no engine change, whereas the
        // free page takes both from the installer's answers.
        u.confermo = [] { return salvoConTimerFermo(true, false); };
        u.chiudo = [] { Servizio(Servizi().ChiudoPaginaDi, QString::fromLatin1(kFinestraT_Impianto), ModoGuidato); };
        // The same code that scrivoUscitaImpianto gives to each block it sends; TimeOutT_Impianto
        // also recognises a failed exit by it.
        u.codici = {codice::UscitaImpianto};
        ProseguoDallaPagina(u, Tasti.PosizionePasso);
        return;
    }
    // The answers to the questions after Yes.
    auto risposte = std::make_shared<std::pair<bool, bool>>(false, false);
    UscitaPagina u;
    // A write the unit did not take counts as a change, so the exit asks again even if nothing has
    // been edited since.
    u.cambiata = ControlloCambiamentiImpianto() || ScritturaPersa;
    u.opzione = PosizioneMenu.Opzione;
    u.chiudo = [] { Servizio(Servizi().ChiudoPaginaDi, QString::fromLatin1(kFinestraT_Impianto), false); };
    // Asks before leaving and records what to do about the diagnosis and the engine data; the
    // later callbacks read those answers through the shared pair.
    u.domanda = [this, immagine, chiedo, risposte] {
        bool diagnosi = LeggoAbilitazioneDiagnosi(immagine, kQualsiasiCodiceDiagnosi);
        bool motore = ControlloCambiamentiMotore();
        int16_t r = 0;
        if (FlagEdizione.EdizioneNRK) {
            // This edition asks separately about diagnosis and engine, and only after a Yes to the
            // first question and only when the matter applies.
            r = ChiedoUscita();
            if (r == forms::vbYes && diagnosi) {
                const int16_t d = chiedo("SEGNALAZIONE_89", 1);
                // An answer other than Yes or No to a follow-up question cancels the whole exit,
                // so nothing is written on half an answer.
                if (d != forms::vbYes && d != forms::vbNo) return int16_t(forms::vbCancel);
                diagnosi = d == forms::vbYes;
            }
            if (r == forms::vbYes && motore) {
                const int16_t m = chiedo("SEGNALAZIONE_94", 0);
                if (m != forms::vbYes && m != forms::vbNo) return int16_t(forms::vbCancel);
                motore = m == forms::vbYes;
            }
        } else {
            // The other editions ask once: the text depends on the two flags, and a Yes accepts
            // what that text announces.
            r = ChiedoUscita(diagnosi ? (motore ? "SEGNALAZIONE_93" : "SEGNALAZIONE_85")
                                      : (motore ? "SEGNALAZIONE_92" : "SEGNALAZIONE_55"));
        }
        *risposte = {diagnosi, motore};
        return r;
    };
    // The model as the save leaves it at Yes (the engine's defaults the blocks
    // take); the blocks built when they go out, for the ECU linked then; the
    // image saved once the ECU took them.
    u.preparo = [this, risposte] {
        // The values are checked before the model is prepared, so a refused exit leaves the engine
        // defaults out of it.
        if (!ControlloDati() || !regoleIncrociate(false)) return false;
        PreparoParametriImpianto(PercorsoImmagineMappa(), risposte->second);
        return true;
    };
    u.scrivo = [this, risposte] {
        // The engine changed at a Yes the ECU did not take: its blocks go out again.
        MotoreDaScrivere = MotoreDaScrivere || risposte->second;
        scrivoUscitaImpianto(MotoreDaScrivere);
        return true;
    };
    u.confermo = [this, risposte] {
        // On a failed save MotoreDaScrivere keeps its value, and the next exit sends the engine
        // blocks again.
        if (!salvoConTimerFermo(risposte->first, MotoreDaScrivere)) return false;
        MotoreDaScrivere = false;
        return true;
    };
    u.codici = {codice::UscitaImpianto};
    EscoDallaPagina(u);
}

// Queues the exit's blocks in numbered order, 0 to 2 for the installation alone and 0 to 4 when
// the engine data go out too. All carry the same code.
void T_Impianto::scrivoUscitaImpianto(bool motore) {
    // Cleared before sending; TimeOutT_Impianto sets it again if the unit does not answer.
    ScritturaPersa = false;
    Segnalazione.SetCaption(QString());
    MandoPuntiGiriMAP(false, 0, true, codice::UscitaImpianto);
    MandoParametriImpianto(0, 1, true, codice::UscitaImpianto);
    if (!motore) {
        // The injector block ends the sequence here and is passed false; with engine data to
        // follow, the same call below passes true.
        MandoParametriIniettore(0, 2, false, codice::UscitaImpianto);
        return;
    }
    MandoParametriIniettore(0, 2, true, codice::UscitaImpianto);
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    // The gas calibration model has its own copies of these three words. They are brought into
    // line before the two engine calls below are made.
    g.TipoImpianto.Valore = TipoImpianto.Valore;
    g.ConfigurazioneImpianto.Valore = ConfigurazioneImpianto.Valore;
    g.ConfigurazioneSensori.Valore = ConfigurazioneSensori.Valore;
    MandoParametriTPS(true, 3, true, codice::UscitaImpianto);
    MandoParametriOL(codice::UscitaImpianto, 0, 4, true);
}

// ---- LIMITI ---------------------------------------------------------------------------------

void T_Impianto::AvanzateImpianto_Click() {
    // Placed first, then opened, then filled from the stored centres, so text abandoned at an
    // earlier opening does not come back.
    BoxLimiti.SetLeft(BoxImpianto.Width() - BoxLimiti.Width() - 50);
    BoxLimiti.SetTop(BoxImpianto.Height() / 2 - BoxLimiti.Height() / 2);
    StatoAbilVideata(false, kBoxLimiti);
    for (int16_t k = 0; k < 16; ++k) {
        for (auto [riga, centri] : {std::pair{&LimGiri, &CentriPuntiGiri}, std::pair{&LimMAP, &CentriPuntiMAP}}) {
            const RecordParametroTaratura& c = (*centri)[size_t(k)];
            const QString t = allineato(c.Valore, c.Formato, 4);
            (*riga)[k].SetText(t);
            // A stored centre of more than four characters is shown whole and in red, and
            // controlloRiga will not accept it.
            if (t.size() > 4) (*riga)[k].SetBackColor(kRosso);
        }
    }
}

// The first field of the row that is not a number of at most four digits
// above the one before it: focused and red. True when none.
bool T_Impianto::controlloRiga(forms::ControlArray<forms::TextBox>& riga) {
    for (int16_t k = 0; k < 16; ++k) {
        forms::TextBox& t = riga[k];
        // The first field only has to be a number of at most four characters; each later one must
        // also exceed its neighbour, so 800 after 800 is refused.
        const bool buono = numerico(t.Text()) && t.Text().trimmed().size() <= 4 &&
                           (k == 0 || (numerico(riga[int16_t(k - 1)].Text()) &&
                                       ConvertoTestoInNumero(t.Text()) > ConvertoTestoInNumero(riga[int16_t(k - 1)].Text())));
        if (buono) continue;
        t.SetFocus();
        t.SetBackColor(kRosso);
        return false;
    }
    return true;
}

void T_Impianto::OKLimiti_Click() {
    // Both rows are checked before anything is stored, so a mistake in the MAP row does not leave
    // the RPM centres half changed.
    if (!controlloRiga(LimGiri) || !controlloRiga(LimMAP)) return;
    for (int16_t k = 0; k < 16; ++k) {
        CentriPuntiGiri[size_t(k)].Valore = ConvertoTestoInNumero(LimGiri[k].Text());
        CentriPuntiMAP[size_t(k)].Valore = ConvertoTestoInNumero(LimMAP[k].Text());
    }
    // Closing is the same as for Cancel; by now the values are already in the records.
    AnnullaLimiti_Click();
}

// Nothing needs undoing: the typed text has not reached the centres, and the next opening
// overwrites it.
void T_Impianto::AnnullaLimiti_Click() { StatoAbilVideata(true, kBoxLimiti); }

// Fields 1 to 14 from the first and the last, the step kept with its
// fraction so that the rounding does not add up along the row.
static void spaziatura(forms::ControlArray<forms::TextBox>& riga, const TabellaCentri& centri) {
    // Without a number at both ends there is nothing to spread, and the fields are left alone.
    if (!numerico(riga[0].Text()) || !numerico(riga[15].Text())) return;
    const double a = ConvertoTestoInNumero(riga[0].Text());
    // Fifteen steps separate the sixteen fields. From 0 to 100 the step is 6.67 and field 14 gets
    // 93; a step rounded to 7 would have given 98.
    const double passo = (ConvertoTestoInNumero(riga[15].Text()) - a) / 15;
    for (int16_t i = 1; i <= 14; ++i) riga[i].SetText(allineato(a + i * passo, centri[size_t(i)].Formato, 4));
}

// Both helpers change only the text of the fields; the centres follow when the box is confirmed.
void T_Impianto::CalcoloLimGiri() { spaziatura(LimGiri, CentriPuntiGiri); }
void T_Impianto::CalcoloLimMAP() { spaziatura(LimMAP, CentriPuntiMAP); }

// ---- Injector parameters -----------------------------------------------------------------------

void T_Impianto::AvanzateIniettore_Click() {
    BoxPInj.SetLeft(BoxImpianto.Width() - BoxPInj.Width() - 50);
    BoxPInj.SetTop(BoxImpianto.Height() / 2 - BoxPInj.Height() / 2);
    StatoAbilVideata(false, kBoxPInj);
    const QString sep = QString(QChar(char16_t(SeparatoreDecimale)));
    // Shows the decimal point as the separator that the key filter and the number conversion of
    // these boxes work with.
    auto conSeparatore = [&](const QString& t) { return QString(t).replace(QLatin1Char('.'), sep); };
    for (int16_t n = 0; n < 22; ++n) {
        forms::TextBox& t = ParInj[n];
        const RecordParametroTaratura& r = ParametriIniettore[size_t(voceIniettore(n))];
        if (n <= 1) {
            t.SetText(conSeparatore(allineato(r.Valore * scalaIniettore(n), formatoBox(n), 8)));
            // No range is shown for the two scaled boxes, because their limits are held in model
            // units and would not match the figures displayed.
            t.SetToolTipText(QString());
        } else {
            t.SetText(conSeparatore(allineato(r.Valore, formatoBox(n), 8)));
            t.SetToolTipText(conSeparatore(basic::Format(r.Minimo, formatoBox(n))) + QStringLiteral("...") +
                             conSeparatore(basic::Format(r.Massimo, formatoBox(n))));
        }
        t.SetLocked(n == 15 && !FlagEdizione.EdizioneNRK);
        // Outside the NRK edition only boxes 20 and 21 can be edited; the others are there to be
        // read. OkIniettore_Click skips the disabled ones in its check.
        t.SetEnabled(n >= 20 || FlagEdizione.EdizioneNRK);
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&MisInj[0], &EspInj, &MisInj[1]})
        c->SetVisible(true);
}

void T_Impianto::OkIniettore_Click() {
    // The texts are read and checked in a first pass and stored in a second, so a refused box
    // leaves the parameters untouched.
    std::array<double, 22> valori{};
    for (int16_t n = 0; n < 22; ++n) {
        forms::TextBox& t = ParInj[n];
        const bool numero = numerico(t.Text()) && t.Text().trimmed().size() <= 8;
        valori[size_t(n)] = numero ? ConvertoTestoInNumero(t.Text()) : 0;
        // A hidden box (the warm-up row) is not checked and keeps its value.
        if (!t.Enabled() || t.Locked() || !t.Visible()) continue;
        const RecordParametroTaratura& r = ParametriIniettore[size_t(voceIniettore(n))];
        // Boxes 0 and 1 are in display units; their limits are in model units.
        const double modello = n <= 1 ? valori[size_t(n)] / scalaIniettore(n) : valori[size_t(n)];
        // Both limits are allowed. For box 0 a typed 0.5 is compared as 0.5 * 65536 = 32768.
        if (numero && modello >= r.Minimo && modello <= r.Massimo) continue;
        forms::Beep();
        t.SetBackColor(kRosso);
        t.SetFocus();
        return;
    }
    // Stored only where they can be edited, because the display rounds to three decimals: a model
    // value of 32800 is shown as 0.500 and would come back as 32768.
    if (FlagEdizione.EdizioneNRK)
        for (int n : {0, 1}) ParametriIniettore[size_t(n)].Valore = valori[size_t(n)] / scalaIniettore(n);
    for (int16_t n = 2; n < 22; ++n) {
        // The hidden warm-up box is left out, so a unit without that row keeps the value it has.
        if (n == 21 && !ParInj[n].Visible()) continue;
        if (numerico(ParInj[n].Text())) ParametriIniettore[size_t(voceIniettore(n))].Valore = valori[size_t(n)];
    }
    // The list follows the new values, silently: with its handler active, the selection would load
    // the listed injector's parameters over those just typed.
    scelgoInSilenzio(ListaIniettori, CercoIniettorePerParametri(TipoImpianto.Valore, ParametriIniettore[Iniettore::AlphaInjG].Valore,
                                                                ParametriIniettore[Iniettore::QInjG].Valore, ListaIniettori));
    // Lets ControlloDati pass its first injector test in a guided session even if the typed values
    // match no listed injector.
    ParametriIniettoreValidati = true;
    AnnullaIniettore_Click();
}

void T_Impianto::AnnullaIniettore_Click() {
    // The page is unlocked first, since the list can't take the focus while it is disabled.
    StatoAbilVideata(true, kBoxPInj);
    ListaIniettori.SetFocus();
}

// ---- Opening and time-out ------------------------------------------------------------------------

void MostroT_Impianto() {
    AproPagina<T_Impianto>(Apertura::Mostrata);
}

void TimeOutT_Impianto(ContestoTimeOut&) {
    // Done before the page is looked up, so it happens even if the page has been closed in the
    // meantime.
    AbilitoFinestraAttiva(true);
    T_Impianto* p = PaginaT_Impianto();
    if (CodiceAtteso >= codice::IntervalloImpianto.Da && CodiceAtteso <= codice::IntervalloImpianto.A) {
        // A read that got no answer stops the whole read sequence, not just that one request.
        SequenzaLettura.Indice = -1;
        // In a guided session the exit stays disabled, and with it the window's close command
        // refused in QueryUnload; on the free page the user may leave.
        if (p) p->Esci.SetEnabled(!ModoGuidato);
    }
    // The exit's blocks share one code, so a time-out on any of them ends up here.
    if (CodiceAtteso == codice::UscitaImpianto && p) {
        // The ECU may not hold the exit: the next exit writes again.
        p->ScritturaPersa = true;
        p->Segnalazione.SetCaption(testoImpianto("SEGNALAZIONE.11"));
        risposte::ScritturaUscitaNonRiuscita();
        // Empties the write sequence so that the blocks after the lost one are not sent; the next
        // exit builds them again from the model.
        SequenzaScrittura.Indice = -1;
        SequenzaScrittura.Codici[0] = -1;
        // Puts the key bar back to what the current mode shows, so the exit can be tried again.
        p->Tasti.MostroPerModo();
    }
}

}  // namespace cadrix
