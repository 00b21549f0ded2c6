/*
 * Builds the live-data page and drives it while it is open. The constructor only places controls
 * and connects handlers; loading resets the shared state, fills menus and texts, prepares the
 * requests and starts the timers. Toolbar, menu and keyboard commands meet in one click handler,
 * which either acts at once or leaves a key for a timer to pick up when the link can send. Values
 * travel through the shared channel table and a new-data flag that the display timer consumes. The
 * Alpha read and the OBD request share slots 1 and 2 of the cyclic list, so changes here go
 * through one helper. Leaving saves the buffered samples before the page is closed.
 */
#include "pages/livedata/VisualDati.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/StatoPorta.h"
#include "link/Trama.h"
#include "livedata/Acquisizione.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "obd/ValoriOBD.h"
#include "pages/comune/Pagina.h"
#include "pages/livedata/Immagini.h"
#include "pages/livedata/Registrazione.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Units.h"
#include "platform/system/Paths.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace cadrix {

namespace {

const QString kSezione = QString::fromLatin1(kFinestraVisualDati);

// Looks texts up in the page's own language section; texts from other sections are read with
// LeggoTestoLingua and the section named.
const TestiSezione testo(kSezione);

// The local identifier of a framed request (its fifth byte), 0 when none.
uint8_t identificatore(const QByteArray& trama) { return trama.size() >= 5 ? uint8_t(trama[4]) : 0; }

// Matches the two OBD reads by their local identifier. A frame shorter than five bytes gives 0 and
// so matches neither.
bool richiestaOBD(const QByteArray& trama) {
    const uint8_t lid = identificatore(trama);
    return lid == 0xDC || lid == 0xDF;
}

// Slot 1 (and 2) of the cyclic list follow the Alpha button: the Alpha read
// first when it is pressed, then the OBD request (if any).
void impostoSlot(bool alpha, const QByteArray& obd) {
    auto& t = ListaCiclica.Trame;
    // With Alpha down the slots hold Alpha and then OBD; with Alpha up they hold OBD and then
    // nothing. An empty `obd` therefore removes the OBD request and keeps Alpha. Slot 0 is not
    // touched.
    t[1] = alpha ? RichiestaAlpha() : obd;
    t[2] = alpha ? obd : QByteArray();
    for (size_t i = 3; i < t.size(); ++i) t[i].clear();
}

// The OBD request now in the cyclic list (after the Alpha read when it is there).
QByteArray obdNellaLista() {
    // Both slots are searched because the OBD request moves to slot 2 while Alpha is down. The
    // result is empty when neither slot holds one, and impostoSlot accepts that as no request.
    for (size_t i = 1; i <= 2; ++i)
        if (richiestaOBD(ListaCiclica.Trame[i])) return ListaCiclica.Trame[i];
    return {};
}

}  // namespace

QByteArray RichiestaAlpha() { return CostruiscoTrama(QByteArray::fromHex("2120290204")); }

// The result is null both when the form found is of another class and when it exists but is not
// loaded, so callers have to test it before use.
VisualDati* FinestraVisualDati() {
    auto* v = dynamic_cast<VisualDati*>(forms::FindForm(QString::fromLatin1(kFinestraVisualDati)));
    return v && v->Loaded() ? v : nullptr;
}

// The samples are written even with no window open; the window is needed only to show a result
// that ScrivoCampioniRegistrazione reports with true.
void ScrivoCampioniFinestra() {
    if (!ScrivoCampioniRegistrazione()) return;
    if (VisualDati* v = FinestraVisualDati()) v->MostroEsitoRegistrazione(ErroreRegistrazione);
}

VisualDati::VisualDati() : Form(QString::fromLatin1(kFinestraVisualDati), forms::FormKind::MdiChild) {
    PreparoPagina(*this);

    // These keys are the names by which the rest of the page finds its buttons, often using the
    // result without a null test, so a changed key must be changed in each lookup too.
    const char* tasti[] = {"Start_Mem", "Inizio", "Pausa", "Fine", "Blocca", "Sblocca", "Impostazioni", "Esci", "Alpha"};
    for (const char* t : tasti) {
        // Alpha alone gets 1 here: its Value is read later as pressed or released, while the other
        // buttons act on the click itself.
        forms::ToolbarButton& b = MenuPrinc.AddButton(QLatin1String(t), QLatin1String(t) == QLatin1String("Alpha") ? 1 : 0);
        b.SetPicture(DisegnoTastoDatiLive(QLatin1String(t)));
    }
    MenuPrinc.ButtonClick = [this](forms::ToolbarButton& b) { MenuPrinc_ButtonClick(b); };

    txtAlpha.SetLocked(true);
    txtAlpha.SetAlignment(2);
    txtAlpha.SetFontSize(12);
    txtAlpha.SetFontBold(true);
    txtAlpha.Move(0, 60, 1500, 390);
    txtAlpha.SetTabStop(false);
    LabRegistro.SetLocked(true);
    LabRegistro.SetForeColor(forms::vbRed);
    LabRegistro.Move(0, 30, 3000, 450);
    LabRegistro.SetTabStop(false);

    BoxDati.Move(120, MenuPrinc.Height(), 2055, 6495);
    BoxOBD.Move(7000, MenuPrinc.Height(), 2055, 6495);
    BoxOBD.SetEnabled(false);
    // Element 0 of each array carries the look and stays hidden and disabled; labels made at run
    // time take their properties from a model label through ComeModello.
    for (forms::Label* l : {&LabMot[0], &LabOBD[0]}) {
        l->SetAutoSize(true);
        l->SetAlignment(2);
        l->SetBackStyle(0);
        l->SetForeColor(forms::vbBlue);
        l->SetFontBold(true);
        l->SetFontSize(8.25);
        l->SetUseMnemonic(false);
        l->SetVisible(false);
        l->SetEnabled(false);
    }
    // Yellow on black is the resting look that VisDati_Timer puts back whenever a value is not
    // highlighted.
    for (forms::Label* d : {&DatiMot[0], &DatiOBD[0]}) {
        d->Move(0, 0, 1335, 285);
        d->SetBorderStyle(1);
        d->SetAlignment(2);
        d->SetFontBold(true);
        d->SetFontSize(9.75);
        d->SetForeColor(kGiallo);
        d->SetBackColor(kNero);
        d->SetUseMnemonic(false);
        d->SetVisible(false);
        d->SetEnabled(false);
    }
    BloccoDatiOBD.Move(270, 5200, 1500, 375);
    for (forms::Label* l : {&ComImpostata, &ComTrovata}) {
        // The frame's width: texts set later stay centred, on up to three lines.
        l->Move(0, 0, 2055, 690);
        l->SetWordWrap(true);
        l->SetAlignment(2);
        l->SetBackStyle(0);
        l->SetUseMnemonic(false);
    }
    GraficoDati.Move(2300, MenuPrinc.Height(), 4500, 6495);
    GraficoDati.SetVisible(false);
    Commutatore.SetStretch(true);
    Commutatore.Move(7300, 6000, 1500, 1000);
    Commutatore.SetToolTipText(QStringLiteral("F5"));

    // Menu bar.
    auto voci = [this](std::vector<std::unique_ptr<forms::Menu>>& v, forms::Menu& padre, int n) {
        // The index given to an entry equals its place in the vector. The menus live behind
        // unique_ptr, so references to them stay valid while the vector grows.
        for (int i = 0; i < n; ++i) {
            v.push_back(std::make_unique<forms::Menu>(padre));
            v.back()->SetIndex(int16_t(i));
        }
    };
    // The four titles must exist first, because the entries below are built on a reference to
    // their title.
    for (int i = 0; i < 4; ++i) {
        MenuP.push_back(std::make_unique<forms::Menu>(static_cast<forms::Form&>(*this)));
        MenuP.back()->SetIndex(int16_t(i));
    }
    voci(MenuFile, *MenuP[0], 3);
    voci(MenuReg, *MenuP[1], 3);
    voci(MenuG, *MenuP[2], 6);
    voci(MenuImp, *MenuP[3], 1);
    // The shortcuts carry Shift (F2 for the first, F9 for the third), which keeps them apart from
    // the plain keys: Form_KeyDown returns at once when a modifier is held.
    MenuReg[0]->SetShortcut(forms::vbKeyF1 + 1, forms::vbShiftMask);
    MenuReg[1]->SetShortcut(kTastoCommutatore, forms::vbShiftMask);
    MenuReg[2]->SetShortcut(forms::vbKeyF1 + 8, forms::vbShiftMask);
    // Menu entries press the toolbar button of the same command, so both ways run the same branch
    // of MenuPrinc_ButtonClick.
    MenuFile[0]->Click = [this] { Premo(QStringLiteral("Start_Mem")); };
    MenuFile[2]->Click = [this] { Premo(QStringLiteral("Esci")); };
    MenuReg[0]->Click = [this] { Premo(QStringLiteral("Inizio")); };
    MenuReg[1]->Click = [this] { Premo(QStringLiteral("Pausa")); };
    MenuReg[2]->Click = [this] { Premo(QStringLiteral("Fine")); };
    for (int i = 0; i < 6; ++i) MenuG[size_t(i)]->Click = [this, i] { MenuG_Click(int16_t(i)); };
    MenuImp[0]->Click = [this] { Premo(QStringLiteral("Impostazioni")); };

    // Pop-ups.
    for (forms::Menu* m : {&CanaliGraficabili, &CanaliVisualizzabili, &OBDVisualizzabili}) m->SetVisible(false);
    for (int16_t i = 0; i < 53; ++i) {
        chgrafico.push_back(std::make_unique<forms::Menu>(CanaliGraficabili));
        chgrafico.back()->Click = [this, i] { chgrafico_Click(i); };
    }
    chsep = std::make_unique<forms::Menu>(CanaliGraficabili);
    chsep->SetCaption(QStringLiteral("-"));
    for (int16_t i = 0; i < 54; ++i) {
        chgraficoOBD.push_back(std::make_unique<forms::Menu>(CanaliGraficabili));
        chgraficoOBD.back()->Click = [this, i] { chgraficoOBD_Click(i); };
    }
    // The place in chvisual is the channel number that VisDati_Timer uses as index, while the
    // starting caption counts from one: entry 21 reads "ch22".
    for (int16_t i = 0; i < 53; ++i) {
        chvisual.push_back(std::make_unique<forms::Menu>(CanaliVisualizzabili));
        chvisual.back()->SetCaption(QStringLiteral("ch%1").arg(i + 1));
        chvisual.back()->Click = [this, i] { chvisual_Click(i); };
    }
    for (int16_t i = 0; i < 54; ++i) {
        chvisualOBD.push_back(std::make_unique<forms::Menu>(OBDVisualizzabili));
        chvisualOBD.back()->Click = [this, i] { chvisualOBD_Click(i); };
    }
    OBDVisualizzabili.SetEnabled(false);

    // Right clicks on the boxes.
    BoxDati.MouseDown = [this](int16_t b, int16_t, float, float) { PopupCanali(b); };
    // The labels get the same handler as their frame, so a right click opens the channel pop-up
    // whether it lands on a label or on the bare frame.
    LabMot.Wire([this](forms::Label& l, int16_t) { l.MouseDown = [this](int16_t b, int16_t, float, float) { PopupCanali(b); }; });
    DatiMot.Wire([this](forms::Label& l, int16_t) { l.MouseDown = [this](int16_t b, int16_t, float, float) { PopupCanali(b); }; });
    BoxOBD.MouseDown = [this](int16_t b, int16_t, float, float) { PopupOBD(b); };
    LabOBD.Wire([this](forms::Label& l, int16_t) { l.MouseDown = [this](int16_t b, int16_t, float, float) { PopupOBD(b); }; });
    DatiOBD.Wire([this](forms::Label& l, int16_t) { l.MouseDown = [this](int16_t b, int16_t, float, float) { PopupOBD(b); }; });
    GraficoDati.PlotMouseDown = [this](int16_t b, int16_t, int16_t piano, float, float) {
        GraficoDati_PremutoSuGrafico(b, piano);
    };

    BloccoDatiOBD.Click = [this] { BloccoDatiOBD_Click(); };
    Commutatore.Click = [this] { Commutatore_Click(); };
    VisDati.OnTimer = [this] { VisDati_Timer(); };
    CosaFaccio.OnTimer = [this] { CosaFaccio_Timer(); };
    RichiestaOBD.OnTimer = [this] { RichiestaOBD_Timer(); };
    Ridimensiono.OnTimer = [this] { Ridimensiono_Timer(); };
    ComImpostata.Change = [this] { CambioEtichettaOBD(ComImpostata); };
    ComTrovata.Change = [this] { CambioEtichettaOBD(ComTrovata); };
    // A new size of the page area lays the window out again.
    Resize = [this] { Ridimensiono.SetEnabled(true); };

    Load = [this] { Form_Load(); };
    KeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
    QueryUnload = [this](int16_t& a, int16_t m) { Form_QueryUnload(a, m); };
    Unload = [this](int16_t& a) { Form_Unload(a); };
}

VisualDati::~VisualDati() = default;

// A missing button counts as released. The functions that rewrite the cyclic list ask this first,
// so that the Alpha read keeps its slot.
bool VisualDati::AlphaPremuto() const {
    const forms::ToolbarButton* a = MenuPrinc.Button(QStringLiteral("Alpha"));
    return a && a->Value() == 1;
}

void VisualDati::CaricoMenu() {
    auto didascalie = [](std::vector<std::unique_ptr<forms::Menu>>& v, const char* chiave) {
        // The text key is the prefix plus the position, so MenuFile[2] reads "MENUFILE.2".
        // Reordering a menu's entries means renumbering its texts as well.
        for (size_t i = 0; i < v.size(); ++i)
            v[i]->SetCaption(testo(QLatin1String(chiave) + basic::Format(double(i), QStringLiteral("#0"))));
    };
    didascalie(MenuP, "MENUP.");
    didascalie(MenuFile, "MENUFILE.");
    didascalie(MenuReg, "MENUREG.");
    didascalie(MenuImp, "MENUIMP.");
    didascalie(MenuG, "MENUG.");
    // The settings menu belongs to one edition; Form_Load hides and disables its toolbar button by
    // the same flag, and the two have to agree.
    const bool nrk = FlagEdizione.EdizioneNRK;
    MenuP[3]->SetEnabled(nrk);
    MenuP[3]->SetVisible(nrk);
}

// The order matters: menu captions come before the tooltips copied from them, channel positions
// before the changeover test and the -1 cells, and the timers start only when the state they read
// has been set.
void VisualDati::Form_Load() {
    // The page's limits and colours, the open page and its place under the toolbar.
    MaxProfili = 10;
    MassimoValoriOBD = 8;
    DatiOBDBloccati = 0;
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxDati, &BoxOBD}) {
        f->SetBackColor(ColoreSfondo);
        f->SetForeColor(kNero);
    }
    PaginaAttiva = IdPagina::VisualDati;
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), MenuPrinc.Height());
    // Captions, menus and tooltips.
    Principale().Finestra.SetCaption(testo(QStringLiteral("CAPTION")));
    CaricoMenu();
    auto suggerimento = [this](const char* tasto, const QString& prefisso, const forms::Menu& m) {
        // The tooltip is the menu caption without its accelerator mark, which is why CaricoMenu
        // has to run before this.
        MenuPrinc.Button(QLatin1String(tasto))->SetToolTipText(prefisso + TolgoAcceleratore(m.Caption()));
    };
    suggerimento("Start_Mem", QString(), *MenuFile[0]);
    // Two buttons can name the same key because only one of them is enabled at a time:
    // Form_KeyDown presses the first enabled one, for F1 (start or pause) and for F3 (lock or
    // unlock).
    suggerimento("Inizio", QStringLiteral("F1 - "), *MenuReg[0]);
    suggerimento("Pausa", QStringLiteral("F1 - "), *MenuReg[1]);
    suggerimento("Fine", QStringLiteral("F2 - "), *MenuReg[2]);
    suggerimento("Blocca", QStringLiteral("F3 - "), *MenuG[4]);
    suggerimento("Sblocca", QStringLiteral("F3 - "), *MenuG[5]);
    suggerimento("Impostazioni", QString(), *MenuP[3]);
    suggerimento("Esci", QString(), *MenuFile.back());
    const bool nrk = FlagEdizione.EdizioneNRK;
    forms::ToolbarButton& impostazioni = *MenuPrinc.Button(QStringLiteral("Impostazioni"));
    impostazioni.SetVisible(nrk);
    impostazioni.SetEnabled(nrk);
    forms::ToolbarButton& alpha = *MenuPrinc.Button(QStringLiteral("Alpha"));
    alpha.SetVisible(nrk || FlagEdizione.EdizioneMarevo);
    alpha.SetEnabled(nrk || FlagEdizione.EdizioneMarevo);
    alpha.SetToolTipText(QStringLiteral("Alpha"));
    // Unlock starts hidden to match GraficoBloccato, which is set to false further down; from then
    // on the two buttons swap places at each press.
    MenuPrinc.Button(QStringLiteral("Sblocca"))->SetVisible(false);
    MenuPrinc.Button(QStringLiteral("Sblocca"))->SetEnabled(false);
    // The two boxes of values: captions and tooltips.
    txtAlpha.SetVisible(false);
    BoxDati.SetCaption(testo(QStringLiteral("BOXDATI.CAPTION")));
    BoxDati.SetToolTipText(testo(QStringLiteral("BOXDATI.TOOLTIPTEXT")));
    DatiMot[0].SetToolTipText(BoxDati.ToolTipText());
    LabMot[0].SetToolTipText(BoxDati.ToolTipText());
    LabMot[0].SetForeColor(kBluScuro);
    BoxOBD.SetCaption(testo(QStringLiteral("BOXOBD.CAPTION")));
    BoxOBD.SetToolTipText(testo(QStringLiteral("BOXOBD.TOOLTIPTEXT")));
    DatiOBD[0].SetToolTipText(BoxOBD.ToolTipText());
    LabOBD[0].SetToolTipText(BoxOBD.ToolTipText());
    LabOBD[0].SetForeColor(kBluScuro);
    BloccoDatiOBD.SetCaption(testo(QStringLiteral("BLOCCODATIOBD.CAPTION")));
    // No command, chart or OBD link yet; the OBD values and PID texts afresh.
    ComandoInAttesa.clear();
    GraficoSelezionato = -1;
    IndiceBufferGrafico = -1;
    TipoCollegamentoOBD.Valore = 0;
    TipoCollegamentoOBD.ValoreLetto = 0;
    ProtocolloOBDTrovato = 0;
    AzzeroTabellaValoriOBD();
    CaricoTestiPID();
    // The live record's channels and their places; the changeover switch.
    ImpostoListaCanaliRecord();
    ImpostoPosizioniCanali();
    Servizio(Servizi().AdattoImmagineComm, Commutatore);
    Servizio(Servizi().ImpostoImmagineComm, Commutatore, int16_t(0));
    // Position -1 means that the record does not carry channel 21, so there is no state to switch
    // and the picture is disabled.
    Commutatore.SetEnabled(PosizioneCanale[21] != -1);
    // The channel menus, the chart's profiles and time scale, the formats.
    ConfigMenuVisualizzabili();
    ConfigMenuGraficabili();
    ConfiguroMenuGraficiOBD(0, -1);
    SvuotoVettore();
    GraficoDati.SetNumberOfProfiles(MaxProfili);
    const DescrittoreCanale& tempo = TabellaCanali[49];
    forms::ChartTimeScale& asse = GraficoDati.TimeScale();
    asse.Maximum = tempo.Massimo;
    asse.Minimum = tempo.Minimo;
    // A scale with n lines has n - 1 intervals: a range of 0 to 60 with 7 lines gives a tick of
    // 10. One line or none gives 0, which also avoids a division by zero.
    asse.Tick = tempo.LineeGriglia > 1 ? (tempo.Massimo - tempo.Minimo) / (tempo.LineeGriglia - 1) : 0;
    asse.Title = tempo.Nome.trimmed() + QStringLiteral(" [") + tempo.Unita.trimmed() + QStringLiteral("]");
    asse.Attribute = 0;
    asse.Grid = true;
    GraficoDati.SetStream(true, tempo.Massimo - tempo.Minimo);
    GraficoDati.SetOption(true);
    GraficoDati.Redraw();
    InizializzoFormatoGrafici();
    InitFormatoVisualizzazione();
    // Pre-start data shown; the two changeover channels start at -1.
    EsclusioneDatiPreStart = 0;
    // The cells are found by position in the record, not by channel number; a channel the record
    // does not carry has no position and is skipped.
    for (int canale : {22, 21})
        if (const auto p = PosizioneDi(canale)) TabellaValoriCanali[1].Cella[size_t(*p)] = TestoCella(QStringLiteral("-1"));
    // Requests.
    risposte::AzzeroSequenzaScrittura();
    // The read sequence has two entries, 21DE and then 21DC, and the code -1 after them closes it.
    // Indice tells which entry is current; loading queues just that one and leaves the next to the
    // handling of the replies.
    SequenzaLettura.Indice = 0;
    SequenzaLettura.Messaggi[0] = QByteArray::fromHex("21DE");
    SequenzaLettura.Codici[0] = codice::LetturaOBDDatiLive;
    SequenzaLettura.TimeOut[0] = 2000;
    SequenzaLettura.Messaggi[1] = QByteArray::fromHex("21DC");
    SequenzaLettura.Codici[1] = codice::LetturaOBDDatiLive;
    SequenzaLettura.TimeOut[1] = 2000;
    SequenzaLettura.Codici[2] = -1;
    ImpostoInterrogazione(QByteArray::fromHex("21A1"), ParametriCollegamento.TempoAcqDati, 2000);
    // Samples a second from the poll period; no recording, command or OBD phase.
    AzzeroTempoCampioni();
    const int32_t periodo = ParametriCollegamento.TempoAcqDati;
    // The whole-number quotient is held between 1 and 10: a period of 150 gives 6, 50 would give
    // 20 and becomes 10, and 2000 would give 0 and becomes 1. A period of zero or less is not
    // divided at all and gives 10.
    CampioniPerSecondo = static_cast<int16_t>(periodo > 0 ? std::clamp<int32_t>(1000 / periodo, 1, 10) : 10);
    ImpostoFileRegistrazione();
    // The recording state is global and could still hold the value of an earlier opening; this
    // resets it and brings buttons and menus into line.
    FermoRegistrazione();
    // -1 stands for no changeover request. Commutatore_Click sets 0 to ask for one, and
    // RichiestaOBD_Timer holds back while the value is anything but -1.
    RichiestaCommutazione = -1;
    GraficoBloccato = false;
    FaseOBD = -1;
    StatoOBDAccodato = -1;
    NuoviDatiLive = false;
    // The page's timers on and the first read sent.
    VisDati.SetEnabled(true);
    CosaFaccio.SetEnabled(true);
    Ridimensiono.SetEnabled(true);
    if (SequenzaLettura.Indice != -1) {
        const int i = SequenzaLettura.Indice;
        AccodoRichiesta(SequenzaLettura.Messaggi[size_t(i)], SequenzaLettura.Codici[size_t(i)],
                        int16_t(SequenzaLettura.TimeOut[size_t(i)]), 100);
    }
}

// ---- Commands -----------------------------------------------------------------------

void VisualDati::Premo(const QString& chiave) {
    // An unknown key does nothing. Whether the button is enabled is not tested here; Form_KeyDown
    // tests that before it calls.
    if (forms::ToolbarButton* b = MenuPrinc.Button(chiave)) MenuPrinc_ButtonClick(*b);
}

// Keys are compared trimmed and in upper case. A key without a branch of its own falls to the last
// one and waits in ComandoInAttesa for CosaFaccio_Timer.
void VisualDati::MenuPrinc_ButtonClick(forms::ToolbarButton& tasto) {
    const QString k = tasto.Key().trimmed().toUpper();
    auto bottone = [this](const char* c) -> forms::ToolbarButton& { return *MenuPrinc.Button(QLatin1String(c)); };
    if (k == QLatin1String("START_MEM")) {
        // The recording set-up page (Memorf) comes with the recording.
        if (const VoceFinestra* v = FinestraRegistrata(QString::fromLatin1(kFinestraMemorf)); v && v->Apri) {
            v->Apri();
            // The page is disabled only once the other one has been opened, so it stays usable
            // when that page is not registered.
            SetEnabled(false);
        }
    } else if (k == QLatin1String("INIZIO")) {
        // Starting needs a file name and a state other than recording, so the same command begins
        // from stopped (0) and resumes from paused (2).
        if (!FileRegistrazione.trimmed().isEmpty() && StatoRegistrazione != 1) {
            StatoRegistrazione = 1;
            // With pre-start data excluded, in the edition that offers it, setting UltimoCampione
            // to -1 drops the samples gathered so far; otherwise they are written as the beginning
            // of the recording.
            if (FlagEdizione.EdizioneNRK && EsclusioneDatiPreStart != 0)
                UltimoCampione = -1;
            else
                ScrivoCampioniFinestra();
        } else {
            VisualizzoMessaggio(testo(QStringLiteral("SEGNALAZIONE.0")), 64,
                                LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
        }
        // The state is read again here because the write above can have stopped the recording in
        // the meantime.
        VisualizzoStatoRegistrazione(StatoRegistrazione);
    } else if (k == QLatin1String("PAUSA")) {
        if (StatoRegistrazione == 1) {
            // The samples are written while the state is still 1, and then the buffer is marked
            // empty so that a later resume does not write them a second time.
            ScrivoCampioniFinestra();
            UltimoCampione = -1;
            if (StatoRegistrazione == 1) StatoRegistrazione = 2;  // not when the write stopped it
        }
        VisualizzoStatoRegistrazione(StatoRegistrazione);
    } else if (k == QLatin1String("FINE")) {
        if (StatoRegistrazione != 0) {
            // A paused recording wrote its samples when it was paused, so only a running one has
            // any to write. This must come before FermoRegistrazione, which empties the buffer.
            if (StatoRegistrazione == 1) ScrivoCampioniFinestra();
            FermoRegistrazione();
        }
    } else if (k == QLatin1String("BLOCCA") || k == QLatin1String("SBLOCCA")) {
        // Lock and unlock take turns: the one pressed goes, the other comes.
        const bool blocco = k == QLatin1String("BLOCCA");
        forms::ToolbarButton& premuto = bottone(blocco ? "Blocca" : "Sblocca");
        forms::ToolbarButton& altro = bottone(blocco ? "Sblocca" : "Blocca");
        premuto.SetVisible(false);
        premuto.SetEnabled(false);
        altro.SetVisible(true);
        altro.SetEnabled(true);
        GraficoDati.Redraw();
        GraficoBloccato = blocco;
        if (!blocco) SvuotoVettore();
    } else if (k == QLatin1String("ALPHA")) {
        // The OBD request has to be taken out before impostoSlot overwrites both slots. Releasing
        // Alpha with 21DC in slot 2 thus moves 21DC to slot 1 and empties slot 2.
        const QByteArray obd = obdNellaLista();
        const bool premuto = tasto.Value() == 1;
        txtAlpha.SetVisible(premuto);
        impostoSlot(premuto, obd);
        SpostoLabRegistro();
    } else if (k == QLatin1String("ESCI")) {
        Esci();
    } else if (ComandoInAttesa.trimmed().isEmpty()) {
        // At most one command waits: a second press before the timer has taken the first is
        // dropped.
        ComandoInAttesa = tasto.Key();
    }
}

// The recording label follows the Alpha button, and also the Alpha text box while that is shown.
// With the button ending at 3400 and the box 1500 wide, the label goes to 3500, or to 5100 with
// Alpha down.
void VisualDati::SpostoLabRegistro() {
    const forms::ToolbarButton& a = *MenuPrinc.Button(QStringLiteral("Alpha"));
    int32_t x = a.Left() + a.Width() + 100;
    if (AlphaPremuto()) x += txtAlpha.Width() + 100;
    LabRegistro.SetLeft(x);
}

// The attempts below are chained so that the first to take the key ends the search. The changeover
// key is tried twice, first with the picture's action and then with none, so it is consumed even
// when the picture does not act on it.
void VisualDati::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    if (maiuscole != 0) return;
    auto abilitato = [this](const char* c) {
        const forms::ToolbarButton* b = MenuPrinc.Button(QLatin1String(c));
        return b && b->Enabled();
    };
    // The first of the buttons that is enabled.
    auto premoPrimo = [&](std::initializer_list<const char*> chiavi) {
        for (const char* c : chiavi)
            if (abilitato(c)) {
                Premo(QString::fromLatin1(c));
                return;
            }
    };
    // The page's keys are taken whether or not their buttons are enabled.
    PremoTasto(tasto, forms::vbKeyF1, [&] { premoPrimo({"Inizio", "Pausa"}); }) ||
        PremoTasto(tasto, forms::vbKeyF1 + 1, [&] { premoPrimo({"Fine"}); }) ||
        PremoTasto(tasto, forms::vbKeyF1 + 2, [&] { premoPrimo({"Blocca", "Sblocca"}); }) ||
        PremoTasto(tasto, kTastoCommutatore, Commutatore, [this] { Commutatore_Click(); }) ||
        PremoTasto(tasto, kTastoCommutatore) || PremoEsci(tasto, maiuscole, [this] { Premo(QStringLiteral("Esci")); });
}

void VisualDati::CosaFaccio_Timer() {
    // While the main window is disabled or the link cannot send, the waiting command stays where
    // it is and is tried again at the next tick.
    if (!Principale().Finestra.Enabled() || !PossoInviare) return;
    const QString k = ComandoInAttesa.trimmed().toUpper();
    // The command is taken out before it is judged, so one that cannot run now is forgotten and
    // not repeated: settings asked for during a recording or a pause are simply ignored.
    ComandoInAttesa.clear();
    if (k != QLatin1String("IMPOSTAZIONI") || StatoRegistrazione != 0) return;
    // The recording settings page (ImpReg) comes with the recording.
    if (const VoceFinestra* v = FinestraRegistrata(QString::fromLatin1(kFinestraImpReg)); v && v->Apri) {
        v->Apri();
        SetEnabled(false);
    }
}

void VisualDati::RichiestaOBD_Timer() {
    // The request is placed only with no changeover pending, FaseOBD at 1 and nothing queued yet.
    // Setting StatoOBDAccodato to 1 at the end keeps the following ticks from placing it again
    // until that state goes back to -1.
    if (RichiestaCommutazione != -1) return;
    if (FaseOBD != 1 || StatoOBDAccodato != -1) return;
    impostoSlot(AlphaPremuto(), CostruiscoTrama(QByteArray::fromHex("21DC")));
    StatoOBDAccodato = 1;
}

void VisualDati::ImpostoRichiestaOBD(const QByteArray& trama) { impostoSlot(AlphaPremuto(), trama); }

void VisualDati::BloccoDatiOBD_Click() {
    // 0 means that OBD values are being read and -1 that they are held. The button's caption names
    // the action the next click will take, not the present state.
    if (DatiOBDBloccati == 0) {
        DatiOBDBloccati = -1;
        BloccoDatiOBD.SetCaption(testo(QStringLiteral("SBLOCCODATIOBD.CAPTION")));
        impostoSlot(AlphaPremuto(), QByteArray());
        // The list may be standing on the slot just emptied, so it starts again from slot 0.
        ListaCiclica.Indice = 0;
    } else {
        DatiOBDBloccati = 0;
        BloccoDatiOBD.SetCaption(testo(QStringLiteral("BLOCCODATIOBD.CAPTION")));
        // Releasing asks for 21DF, unlike RichiestaOBD_Timer, which places 21DC; obdNellaLista
        // recognises both.
        impostoSlot(AlphaPremuto(), CostruiscoTrama(QByteArray::fromHex("21DF")));
    }
}

void VisualDati::Commutatore_Click() {
    // A changeover that has already reached 1 is left alone, so a second click does not start it
    // over.
    if (RichiestaCommutazione != 1) RichiestaCommutazione = 0;
}

void VisualDati::Esci() {
    // The command timer stops first, so that no waiting command can open another page during the
    // exit.
    CosaFaccio.SetEnabled(false);
    ComandoInAttesa.clear();
    // Keeps the exit from running twice, and tells Form_Unload that the saving has already been
    // done. It must be set before ChiudoPagina, which can lead to the unload.
    if (uscendo_) return;
    uscendo_ = true;
    // The polling period as the link file sets it (a window may have changed it).
    RecordParametriCollegamento p = ParametriCollegamento;
    // The link file is read into a copy and only the polling period is taken from it, so the other
    // link parameters in memory keep their present values.
    LeggoParametriCollegamento(p, false);
    ParametriCollegamento.TempoAcqDati = p.TempoAcqDati;
    ScrivoCampioniFinestra();
    Servizio(Servizi().ChiudoPagina, false);
}

void VisualDati::Form_QueryUnload(int16_t& annulla, int16_t modo) {
    // Only the closing of the main window is turned into a return to the menu; any other unload
    // goes ahead.
    if (modo != forms::vbFormMDIForm) return;
    annulla = -1;
    // Once the main window's close has been refused.
    QTimer::singleShot(0, [] {
        // The window is looked up again rather than captured, because it may already be gone when
        // the event loop gets here.
        if (VisualDati* v = FinestraVisualDati()) v->Esci();
    });
}

void VisualDati::Form_Unload(int16_t&) {
    // True when the page is unloaded without passing through Esci. The period is restored and the
    // samples written here instead, and the page state is set directly, since the unload is
    // already under way.
    if (!uscendo_) {
        uscendo_ = true;
        RecordParametriCollegamento p = ParametriCollegamento;
        LeggoParametriCollegamento(p, false);
        ParametriCollegamento.TempoAcqDati = p.TempoAcqDati;
        ScrivoCampioniFinestra();
        // The page is closed the same way as by Esci.
        RichiestaCommutazione = -1;
        PaginaAttiva = IdPagina::Menu;
        AnnulloRichieste();
    }
    VisDati.SetEnabled(false);
    RichiestaOBD.SetEnabled(false);
    // This comes last because the instance may be given up by it; no member should be used after
    // the call.
    if (Servizi().RilascioIstanza) Servizi().RilascioIstanza(*this);
}

// ---- Value display -------------------------------------------------------------------

void VisualDati::VisDati_Timer() {
    // The timer ticks more often than it has work: nothing is redrawn until new data are flagged,
    // and several records between two ticks cost a single redraw.
    if (!NuoviDatiLive) return;
    NuoviDatiLive = false;
    const RecordValoriCanali& cur = TabellaValoriCanali[0];
    for (int k = 0; k < kCanaliRecord; ++k) {
        // Two indexes run side by side: k is the place in the record, where the value is, and c
        // the channel number, which finds the menu entry and the box. A channel of -1 ends the
        // list, while numbers out of range are only skipped.
        const int16_t c = ListaCanali[size_t(k)].Canale;
        if (c == -1) break;
        if (c < 0 || c > 199 || c >= kCanaliRecord) continue;
        // A value is drawn only if its channel is ticked in the menu and its box has been made; a
        // box may not exist for each channel.
        const bool mostrato = chvisual[size_t(c)]->Checked() && DatiMot.Exists(c);
        if (c == 21) {
            if (mostrato) {
                const QString& cella = cur.Cella[size_t(k)];
                // Only the lowest bit chooses the word: a cell of 3 shows STATO.1 and a cell of 2
                // shows STATO.0. A cell that is not a number shows dashes.
                if (!CellaNumerica(cella))
                    DatiMot[c].SetCaption(kCellaTratteggiata);
                else
                    DatiMot[c].SetCaption(LeggoTestoLingua(
                        QStringLiteral("COMMUTATORE"),
                        (basic::CLng(ConvertoTestoInNumero(cella)) & 1) ? QStringLiteral("STATO.1") : QStringLiteral("STATO.0")));
            }
            // This stands outside the test on `mostrato`, so the switch picture follows the state
            // even when the channel's box is hidden.
            if (CommutatoreCambiato()) {
                AggiornoCommutatore(Commutatore);
                CopioCommutatore();
            }
            continue;
        }
        if (!mostrato) continue;
        forms::Label& box = DatiMot[c];
        const QString& cella = cur.Cella[size_t(k)];
        // The colours go back to rest together with the dashes; otherwise a highlight from the
        // last valid value would remain.
        if (!CellaNumerica(cella)) {
            box.SetCaption(kCellaTratteggiata);
            box.SetForeColor(kGiallo);
            box.SetBackColor(kNero);
            continue;
        }
        box.SetCaption(cella);
        const double v = ConvertoTestoInNumero(cella);
        auto colori = [&box](bool evidenziato) {
            box.SetForeColor(evidenziato ? kNero : kGiallo);
            box.SetBackColor(evidenziato ? kGiallo : kNero);
        };
        // A channel that is absent or not numeric counts as below the limit, so it never causes a
        // highlight.
        auto duty = [](int canale) {
            const auto d = CellaCanale(canale);
            return d && CellaNumerica(*d) && ConvertoTestoInNumero(*d) >= 99;
        };
        // Boxes 7 and 8 are highlighted by the values of channels 28 and 29, not by their own:
        // 99.5 on channel 28 lights both box 28 and box 7. Channels without a case keep the
        // colours they have.
        switch (c) {
        case 2: colori(v < 0); break;
        case 7: colori(duty(28)); break;
        case 8: colori(duty(29)); break;
        case 16:
        case 31: ColoroSegnoValore(box); break;
        case 22: ColoroValoreTT2(v, box, kGiallo, kNero); break;
        case 28:
        case 29: colori(v >= 99); break;
        default: break;
        }
    }
}

// ---- Recording state (the recording itself comes with its own pages) ------------------

void VisualDati::VisualizzoStatoRegistrazione(int16_t stato) {
    // The caption reads the global state and the buttons follow the argument, so callers set
    // StatoRegistrazione first and pass the same value.
    Principale().Finestra.SetCaption(testo(QStringLiteral("CAPTION")) + QStringLiteral(" - [") +
                                     testo(QStringLiteral("LABREGISTRO.1")) + ' ' +
                                     testo(QStringLiteral("STATOREG.") +
                                           basic::Format(double(StatoRegistrazione), QStringLiteral("#0"))) +
                                     ']');
    if (stato < 0 || stato > 2) return;
    auto b = [this](const char* c) -> forms::ToolbarButton& { return *MenuPrinc.Button(QLatin1String(c)); };
    // Start shows when stopped or paused, pause only while recording. The set-up commands are
    // enabled only when stopped, so the set-up page cannot be opened from here during a recording
    // or a pause.
    const bool fermo = stato == 0, registro = stato == 1;
    b("Inizio").SetVisible(!registro);
    b("Inizio").SetEnabled(!registro);
    b("Inizio").SetValue(0);
    MenuReg[0]->SetVisible(!registro);
    MenuReg[0]->SetEnabled(!registro);
    b("Pausa").SetVisible(registro);
    b("Pausa").SetEnabled(registro);
    b("Pausa").SetValue(0);
    MenuReg[1]->SetVisible(registro);
    MenuReg[1]->SetEnabled(registro);
    b("Fine").SetVisible(true);
    b("Fine").SetEnabled(true);
    // While stopped, the end button looks pressed but stays enabled; a click on it does nothing,
    // because the FINE branch acts only on a state other than 0.
    b("Fine").SetValue(fermo ? 1 : 0);
    MenuReg[2]->SetVisible(true);
    MenuReg[2]->SetEnabled(!fermo);
    b("Start_Mem").SetEnabled(fermo);
    MenuFile[0]->SetEnabled(fermo);
}

void VisualDati::FermoRegistrazione() {
    // Samples still in the buffer are dropped here, so a caller that wants to keep them has to
    // write them first.
    UltimoCampione = -1;
    StatoRegistrazione = 0;
    VisualizzoStatoRegistrazione(0);
}

void VisualDati::ImpostoFileRegistrazione() {
    FileRegistrazione.clear();
    const QString nome = LeggoIni(IniImpostazioni(), QStringLiteral("MEMORIZZAZIONE"), QStringLiteral("FileMemor"), QString());
    // Only an acquisition file of the archive is taken; anything else reads as none.
    FileRegistrazione = FileAcquisizioneAmmesso(nome);
    // The error of an earlier recording is cleared, so the label starts with the file name alone.
    ErroreRegistrazione = 0;
    MostroEsitoRegistrazione(0);
}

void VisualDati::MostroEsitoRegistrazione(int16_t errore) {
    QString t = LeggoTestoLingua(QStringLiteral("GRAFICI"), QStringLiteral("LABREGISTRO.0")) + ' ' + FileRegistrazione;
    if (errore != 0)
        t += QStringLiteral(" - ") + LeggoTestoLingua(QStringLiteral("ERRORI_GENERICI"),
                                                     QStringLiteral("ERRORE.") + QString::number(errore));
    LabRegistro.SetText(t);
    LabRegistro.SetToolTipText(t);
    // State 0 here means that the write itself stopped the recording. InterrompoRegistrazione
    // writes only in state 1, so it does not write again and the two methods cannot keep calling
    // each other.
    if (errore == kErroreDiscoPieno && StatoRegistrazione == 0)
        InterrompoRegistrazione("REGISTRAZIONE_DISCO_PIENO");
}

void VisualDati::InterrompoRegistrazione(const char* perche) {
    // A running recording still has samples to save, as when the line is lost. Paused or already
    // stopped ones skip the write and go straight to the stop and the message.
    if (StatoRegistrazione == 1) {
        ScrivoCampioniFinestra();
        if (StatoRegistrazione == 0) return;  // that write stopped it and said why
    }
    FermoRegistrazione();
    // A file that no write made: nothing was recorded, no file to name.
    const QFileInfo f(system::ResolvePath(FileRegistrazione.trimmed()));
    // A missing file and an empty one are treated alike: "REGISTRAZIONE_LINEA_PERSA" becomes
    // "REGISTRAZIONE_LINEA_PERSA_NULLA", a text that takes no file name.
    const bool nulla = !f.isFile() || f.size() == 0;
    const QString chiave = QLatin1String(perche) + (nulla ? QStringLiteral("_NULLA") : QString());
    const QString t = nulla ? testo(chiave) : testo(chiave).arg(FileRegistrazione);
    LabRegistro.SetText(LabRegistro.Text() + QStringLiteral(" - ") + testo(QStringLiteral("STATOREG.0")));
    LabRegistro.SetToolTipText(t);
    // Shown once the reply that brought it is done with.
    QTimer::singleShot(0, [t] {
        // The page may have been closed before this runs, and then no message appears. The text
        // was copied into the lambda, so it does not depend on the window.
        if (FinestraVisualDati())
            VisualizzoMessaggio(t, 48, LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
    });
}

// ---- Opening and the time-out row ---------------------------------------------------

void MostroVisualDati() {
    // The shell keeps the instance; a fresh one replaces the last.
    AproPagina<VisualDati>(Apertura::Intera);
}

void TimeOutVisualDati(ContestoTimeOut&) {
    // The window may be gone when the time-out comes; the request state below is reset all the
    // same. A time-out without loss of the line leaves the recording running.
    VisualDati* v = FinestraVisualDati();
    // The serial device went: no sample comes any more, the recording stops.
    if (v && StatoRegistrazione != 0 && LineaPersa())
        v->InterrompoRegistrazione("REGISTRAZIONE_LINEA_PERSA");
    if (v) {
        // The page may have been disabled when it opened the set-up or settings page; it is made
        // usable again here.
        v->SetEnabled(true);
        v->txtAlpha.SetText(QString());
        v->txtAlpha.SetBackColor(forms::vbWhite);
    }
    RichiestaCommutazione = -1;
    StatoOBDAccodato = -1;
    FaseOBD = -1;
    // The OBD request is dropped, but a pressed Alpha keeps its read in slot 1; without a window
    // Alpha counts as released. The index then returns to slot 0, as the old slot may be empty.
    impostoSlot(v && v->AlphaPremuto(), QByteArray());
    ListaCiclica.Indice = 0;
    CodiceAtteso = codice::Nessuno;
}

}  // namespace cadrix
