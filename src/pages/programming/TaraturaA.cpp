/*
 * Lets the user pick a calibration from the folder tree, adds the ECU software and variator
 * software that go with it, checks them, merges them into one file and starts the download; a side
 * panel updates the ECU's loader instead. The buttons store a request in CosaFare, and the
 * CosaFaccio timer carries it out once the link may send. ControlloRichiesta must accept the
 * choice before the merge, and the first request is queued last. From there replies, time-outs,
 * refusals and reconnections come back through the functions listed in RegistroTaraturaA, which
 * reach the page by lookup because it may be closed. Both sides share FileDaProgrammare,
 * SecondoFileDaProgrammare, CodiceAtteso and ImmagineLetta.
 */
#include "pages/programming/TaraturaA.h"

#include "pages/archive/ElenchiFile.h"
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Codici.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/Identificazione.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/TimeOut.h"
#include "pages/comune/Pagina.h"
#include "pages/programming/Registrazione.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/system/Paths.h"
#include "pages/programming/CatenaDownload.h"
#include "pages/programming/ChiusuraPagina.h"
#include "pages/programming/FileAppoggio.h"
#include "pages/programming/FileProgrammazione.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/Interrogazione.h"
#include "pages/programming/NomiArchivio.h"
#include "pages/programming/SRecord.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>
#include <QFileInfo>

namespace cadrix {
namespace {

// Must stay above testoTaraturaA, which is built from it: globals of one source file are
// initialized in the order they are declared.
const QString kSezioneTaraturaA = QString::fromLatin1(kFinestraTaraturaA);

const TestiSezione testoTaraturaA(kSezioneTaraturaA);
const TestiSezione tasto{QLatin1String(kSezioneTasti)};

// The relative part may still hold "\" from a tree path; suDisco turns it into "/" where the
// result goes to Qt or to a file list.
QString programma(const QString& relativo) { return CartellaApplicazione + QLatin1Char('/') + relativo; }

// A path of the program's form ("\") as the file system takes it.
QString suDisco(const QString& percorso) {
    QString p = percorso;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return system::ResolvePath(p);
}

// The loader name that suits the connected family, "" for none.
QString nomeCaricatore() {
    // Each name has exactly seven characters, because AggCaricatore_Click compares it with the
    // first seven of a loader file's identification. Two families share KER-VLK.
    static const struct {
        const char* famiglia;
        const char* nome;
    } tabella[] = {{"Q31MY07", "KERMY07"}, {"TDX", "KER-TDX"}, {"S&R", "KER-VLK"}, {"BRX", "KER-VLK"},
                   {"VLS", "KER-VLS"},     {"VLA", "KER-VLA"}, {"VLN", "KER-VLN"}, {"Q31MY10", "KER-Y10"},
                   {"VLX", "KER-VLX"}};
    for (const auto& r : tabella)
        if (FamigliaCentralina == QLatin1String(r.famiglia)) return QLatin1String(r.nome);
    // With an empty name AggCaricatore_Click skips each file, so an unlisted family ends in its
    // "no loader" branch.
    return {};
}

// "XXX" (any case), the end of the texts, replaced by the version.
QString conVersione(const QString& t, int versione) { return SostituiscoXXX(t, QString::number(versione)); }

// A blank path counts as 0 bytes, so the progress total can add the second file without asking
// whether there is one.
int64_t dimensione(const QString& percorso) {
    if (percorso.trimmed().isEmpty()) return 0;
    return QFileInfo(suDisco(percorso)).size();
}

}  // namespace

// Key used to look up the product list. When characters 1 to 6 of the ECU's hardware code are all
// 0xFF the code carries no usable text and DH393002 takes its place; character 0 is not tested.
// The length test keeps shorter codes on the trimmed path.
QString CodiceHardwareProdotto() {
    const QString codice = IdentificazioneCentralina.CodiceHardware;
    if (codice.size() >= 7 && codice.mid(1, 6) == QString(6, QChar(0xFF))) return QStringLiteral("DH393002");
    return codice.trimmed();
}

// Gives nullptr when no such page is open, so callers outside the class test the result before
// using it.
TaraturaA* PaginaTaraturaA() { return dynamic_cast<TaraturaA*>(forms::FindForm(QString::fromLatin1(kFinestraTaraturaA))); }

// Sets the fixed looks of the controls and wires their events; texts, folders and the tree wait
// for Form_Load. The loader panel BoxProg[1] starts hidden, as does P_Software, which serves as an
// internal "calibration chosen" flag rather than as something to click.
TaraturaA::TaraturaA() : Form(QString::fromLatin1(kFinestraTaraturaA), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SfondoFinestre.SetStretch(true);
    LMappe.SetImageList(&Immagini);
    NomeFXW.SetLocked(true);
    NomeFXWSw.SetLocked(true);
    P_Software.SetVisible(false);
    MostroAttivo(ElencoSW, false);
    CosaProgrammo.SetVisible(false);
    ElencoCaricatori.SetVisible(false);
    MostroAttivo(BoxProg[1], false);
    MostroAttivo(BarraPercentuale, false);
    PreparoSegnalazione(Segnalazione1);
    Segnalazione1.SetUseMnemonic(false);
    SegnalazioneCar.SetWordWrap(true);
    SegnalazioneCar.SetUseMnemonic(false);
    // A colour of their own: the run's texts stay readable while the page is disabled.
    Segnalazione1.SetForeColor(kNero);
    SegnalazioneCar.SetForeColor(kNero);
    for (int16_t i = 0; i < 3; ++i) Versione[i].SetUseMnemonic(false);
    Versione[1].SetForeColor(forms::vbRed);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        PremoEsci(codice, maiuscole, Esci, [this] { Esci_Click(); });
    };
    ChiusuraComeEsci(*this, CosaFaccio, [this] { Esci_Click(); });
    LMappe.NodeClick = [this](int32_t nodo) { LMappe_NodeClick(nodo); };
    // Enter repeats the click on the selected node; the test for an index above 0 ignores the key
    // while nothing is selected.
    LMappe.KeyPress = [this](int16_t& tastoPremuto) {
        if (tastoPremuto == forms::vbKeyReturn && LMappe.SelectedItem() > 0) LMappe_NodeClick(LMappe.SelectedItem());
    };
    // A single click just shows the full name as a tooltip. The choice itself takes a double click
    // or Enter, since it reads the file and refills the software list.
    ListaFXW.Click = [this] { ListaFXW.SetToolTipText(ListaFXW.FileName()); };
    ListaFXW.DblClick = [this] { ListaFXW_DblClick(); };
    ListaFXW.KeyPress = [this](int16_t& t) {
        if (t == forms::vbKeyReturn) ListaFXW_DblClick();
    };
    NomeFXW.KeyPress = [this](int16_t& t) {
        if (t == forms::vbKeyReturn) NomeFXWSw.SetFocus();
    };
    NomeFXWSw.KeyPress = [this](int16_t& t) {
        if (t == forms::vbKeyReturn) ProgCentralina.SetFocus();
    };
    ProgCentralina.Click = [this] { ProgCentralina_Click(); };
    Avanzate.Click = [this] { Avanzate_Click(); };
    ElencoSW.Click = [this] {
        if (ElencoSW.ListIndex() >= 0) ElencoSW.SetToolTipText(ElencoSW.Text());
    };
    ElencoSW.DblClick = [this] { ElencoSW_DblClick(); };
    ElencoSW.KeyPress = [this](int16_t& t) {
        if (t == forms::vbKeyReturn) ElencoSW_DblClick();
    };
    ElencoSW.LostFocus = [this] { ElencoSW_LostFocus(); };
    Programma.Click = [this] { Programma_Click(); };
    AggCaricatore.Click = [this] { AggCaricatore_Click(); };
    ProgrammaC.Click = [this] { ProgrammaC_Click(); };
    AnnullaCar.Click = [this] { AnnullaCar_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    CosaFaccio.OnTimer = [this] { CosaFaccio_Timer(); };
}

TaraturaA::~TaraturaA() = default;

// Prepares the page in dependent steps: folders before the lists that point at them, the tree
// before its node is selected, and an idle CosaFare before the timer that reads it is started.
void TaraturaA::Form_Load() {
    SetBackColor(ColoreSfondo);
    for (int16_t i = 0; i < 2; ++i) BoxProg[i].SetBackColor(ColoreSfondo);
    for (forms::CheckBox* c : {&P_Software, &ProgCentralina, &chkSwVariatore}) {
        c->SetBackColor(ColoreSfondo);
        c->SetForeColor(kBluScuro);
    }
    lblMappature.SetForeColor(kBluScuro);
    lblMappature.SetBackStyle(0);
    PaginaAttiva = IdPagina::TaraturaA;
    Servizio(Servizi().PosizionoPagina, *this, int32_t(0));

    Principale().Finestra.SetCaption(testoTaraturaA("CAPTION"));
    for (int16_t i = 0; i < 2; ++i) BoxProg[i].SetCaption(testoTaraturaA(QStringLiteral("BOXPROG.%1").arg(i).toLatin1().constData()));
    lblMappature.SetCaption(testoTaraturaA("P_SOFTWARE"));
    ProgCentralina.SetCaption(testoTaraturaA("PROGCENTRALINA"));
    AggCaricatore.SetCaption(testoTaraturaA("AGGCARICATORE"));
    Avanzate.SetCaption(tasto("AVANZATE"));
    Programma.SetCaption(tasto("PROGRAMMA"));
    ProgrammaC.SetCaption(tasto("PROGRAMMAC"));
    AnnullaCar.SetCaption(tasto("ESCI"));
    Esci.SetCaption(tasto("ESCI"));
    chkSwVariatore.SetCaption(QString());

    // The variator controls show for family VLA alone and stay disabled until
    // AggiornoElencoVariatore has filled the list. The box starts checked, so on a VLA a variator
    // software is part of the request unless the user unchecks it.
    const bool vla = FamigliaCentralina == QLatin1String("VLA");
    cmbSWVariatore.SetEnabled(false);
    chkSwVariatore.SetEnabled(false);
    cmbSWVariatore.SetVisible(vla);
    chkSwVariatore.SetVisible(vla);
    chkSwVariatore.SetValue(1);

    for (const QString& c : {QStringLiteral("/SOFTWARE/"), QStringLiteral("/CARICATORE/"), QLatin1Char('/') + CartellaMappe + QStringLiteral("/CNG/"),
                             QStringLiteral("/USER_MAPS/CNG/"), QStringLiteral("/USER_MAPS/LPG/"), QLatin1Char('/') + CartellaMappe + QStringLiteral("/LPG/")})
        CreoPercorso(CartellaApplicazione + c);
    ElencoCaricatori.SetPattern(QStringLiteral("*.S19"));
    ElencoCaricatori.SetPath(suDisco(programma(QStringLiteral("CARICATORE"))));

    CaricoImmaginiMarchi(Immagini);
    // Remembers which ECU the page was opened with. After a reconnection prosecuzioneTaratura
    // compares these three fields with the new identification to decide whether the choices on the
    // page still apply.
    IdentitaCentralinaPrecedente = {IdentificazioneCentralina.CodiceHardware, IdentificazioneCentralina.InfoC11,
                                    IdentificazioneCentralina.InfoC12};
    RiempioAlberoMappeTaratura(UltimoPercorsoOnline, IndiceNodoTaratura);

    // Cleared before the node click below, which sets both again for the remembered folder;
    // clearing them afterwards would lose that selection.
    CartellaSelezionata.clear();
    RadiceSelezionata.clear();
    // -1 means no request is waiting. The button handlers write to CosaFare only while it holds
    // this value.
    CosaFare = -1;
    ListaFXW.SetPattern(QLatin1Char('*') + EstensioneFileMappa);
    ListaFXW.SetPath(CartellaApplicazione);
    // An index below 1 means the last used path is not in the tree: the index becomes 1 but no
    // node is clicked, so no folder is selected. Otherwise the node is selected, scrolled into
    // view and handled as if the user had clicked it.
    if (IndiceNodoTaratura < 1) {
        IndiceNodoTaratura = 1;
    } else {
        LMappe.SetSelectedItem(IndiceNodoTaratura);
        LMappe.EnsureVisible(IndiceNodoTaratura);
        LMappe_NodeClick(IndiceNodoTaratura);
    }

    // Polling: the ECU status record.
    ImpostoInterrogazione(RichiestaStatoCentralina(), ParametriCollegamento.Distanza_TP, ParametriCollegamento.Tempo_TP);
    FermoSequenze();
    CosaFaccio.SetEnabled(true);
    Form_Resize();
}

// Lays the page out from the bottom up: Esci, the bar, the message line and the loader button get
// fixed heights, and the programming frame takes what is left, with a minimum of 3000.
void TaraturaA::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    cmbSWVariatore.Clear();
    constexpr int32_t margine = 120, altoTasto = 400;
    // Width is the window less two margins, held between 6000 and 11000. A window 12000 wide gives
    // 11760, cut to 11000, with a left edge of 500; one 8000 wide gives 7760 and a left edge of
    // 120. Below 6000 the minimum wins and the left edge turns negative.
    const int32_t larghezza = std::max<int32_t>(std::min<int32_t>(w - 2 * margine, 11000), 6000);
    const int32_t sinistra = (w - larghezza) / 2;
    Esci.Move((w - 1800) / 2, h - altoTasto - margine, 1800, altoTasto);
    Esci.SetVisible(true);
    Esci.SetEnabled(true);
    BarraPercentuale.Move(sinistra, Esci.Top() - 495 - 90, larghezza, 495);
    Segnalazione1.Move(sinistra, BarraPercentuale.Top() - 600, larghezza, 560);
    AggCaricatore.Move(sinistra + larghezza - 2600, Segnalazione1.Top() - altoTasto - 60, 2600, altoTasto);
    const int32_t altoBox = std::max<int32_t>(AggCaricatore.Top() - 60 - margine, 3000);
    BoxProg[0].Move(sinistra, margine, larghezza, altoBox);
    // The loader panel starts at the same corner as the programming frame and reaches down to the
    // bottom of AggCaricatore, so it covers both while it is shown.
    BoxProg[1].Move(sinistra, margine, larghezza, AggCaricatore.Top() + AggCaricatore.Height() - margine);

    // Inside the programming frame: the tree on top, then the calibration
    // column (left) and the software column (right).
    const int32_t interno = larghezza - 2 * margine;
    const int32_t colonna = (interno - margine) / 2;
    // The tree gets two fifths of the frame below its first 300 units, at least 1200. A frame 5300
    // high gives 2000; the minimum frame of 3000 would give 1080 and is raised to 1200.
    const int32_t altoAlbero = std::max<int32_t>((altoBox - 300) * 2 / 5, 1200);
    LMappe.Move(margine, 300, interno, altoAlbero);
    int32_t y = LMappe.Top() + altoAlbero + 90;
    lblMappature.Move(margine, y, colonna, 250);
    ProgCentralina.Move(margine + colonna + margine, y - 30, colonna, 300);
    y += 300;
    NomeFXW.Move(margine, y, colonna, 315);
    NomeFXWSw.Move(margine + colonna + margine, y, colonna, 315);
    y += 375;
    // Lower limit of both columns, which keeps them above the Programma button at the foot of the
    // frame.
    const int32_t basso = altoBox - altoTasto - 2 * margine;
    // Room for the variator row is taken from the file list on a VLA; for other families the list
    // uses the full height.
    const int32_t altoVariatore = FamigliaCentralina == QLatin1String("VLA") ? 400 : 0;
    ListaFXW.Move(margine, y, colonna, std::max<int32_t>(basso - y - altoVariatore, 600));
    cmbSWVariatore.Move(margine + 300, ListaFXW.Top() + ListaFXW.Height() + 60, colonna - 300, 315);
    chkSwVariatore.Move(margine, cmbSWVariatore.Top(), 255, 315);
    const int32_t xs = margine + colonna + margine;
    for (int16_t i = 0; i < 3; ++i) Versione[i].SetAutoSize(true);
    Versione[0].Move(xs, y, 900, 250);
    Versione[1].Move(Versione[0].Left() + Versione[0].Width(), y, 500, 250);
    Versione[2].Move(Versione[1].Left() + Versione[1].Width(), y, 500, 250);
    // The software list and the Avanzate button share this spot. Avanzate_Click and
    // ElencoSW_LostFocus swap them, so one of the two is visible at a time.
    ElencoSW.Move(xs, y, colonna, std::max<int32_t>(basso - y, 600));
    Avanzate.Move(xs + colonna - 1800, y + 330, 1800, altoTasto);
    Programma.Move((larghezza - 2400) / 2, altoBox - altoTasto - margine, 2400, altoTasto);

    SegnalazioneCar.Move(margine, 400, interno, 1200);
    ProgrammaC.Move(larghezza / 2 - 1800 - 120, 1800, 1800, altoTasto);
    AnnullaCar.Move(larghezza / 2 + 120, 1800, 1800, altoTasto);
    BoxProg[0].SetVisible(true);
}

// Fills the tree and stores in indice the node that matches percorso. The reply time-out is held
// off while the folders are scanned and then put back as it was found, so a stopped timer is not
// started by accident.
void TaraturaA::RiempioAlberoMappeTaratura(const QString& percorso, int32_t& indice) {
    forms::Timer& t = Principale().TimeOutReq;
    const bool attivo = t.Enabled();
    t.SetEnabled(false);
    const FlagsEdizione& e = FlagEdizione;
    QString seconda = QStringLiteral("USER_MAPS");
    bool cng = !e.EdizioneKitBRX;
    // The order of these tests decides. EdizioneNRK comes first and therefore keeps USER_MAPS even
    // when LockHard is set, while the next editions drop it whatever the lock. A locked ECU in
    // another edition loses USER_MAPS but keeps the cng value computed above.
    if (e.EdizioneNRK) {
        cng = true;
    } else if (e.EdizioneDiagV1 || e.EdizioneMarevo || e.EdizioneTLVA) {
        seconda.clear();
        cng = true;
    } else if (CaratteristicheCentralina.LockHard != 0) {
        seconda.clear();
    } else if (e.EdizioneXJD) {
        seconda.clear();
        cng = true;
    }
    indice = CreoElenchiFile(CartellaMappe, seconda, true, cng, false, LMappe, percorso);
    t.SetEnabled(attivo);
}

// Starts the choice over for the clicked folder. File names and the P_Software flag belong to the
// previous folder, so they are emptied first; until another calibration is picked
// ControlloRichiesta refuses the request.
void TaraturaA::LMappe_NodeClick(int32_t nodo) {
    FileDaProgrammare.clear();
    SecondoFileDaProgrammare.clear();
    NomeFXW.SetText(QString());
    NomeFXWSw.SetText(QString());
    P_Software.SetValue(0);
    if (LMappe.Parent(nodo) == 0) {
        CartellaSelezionata.clear();
        RadiceSelezionata.clear();
        ListaFXW.SetPath(CartellaApplicazione);
    } else {
        const QString percorso = LMappe.FullPath(nodo);
        // The first part of the path in capitals, for example USER_MAPS from "USER_MAPS\LPG\...".
        // ControlloRichiesta compares it with CartellaMappe to tell factory calibrations from
        // archived ones.
        RadiceSelezionata = percorso.trimmed().toUpper().section(QLatin1Char('\\'), 0, 0);
        // Only a node without children counts as a calibration folder. On an inner node
        // CartellaSelezionata stays empty and the list returns to the program folder, where
        // ListaFXW_DblClick accepts nothing.
        if (LMappe.Children(nodo) == 0) {
            CartellaSelezionata = percorso;
            ListaFXW.SetPath(suDisco(programma(percorso)));
        } else {
            CartellaSelezionata.clear();
            ListaFXW.SetPath(CartellaApplicazione);
        }
    }
    cmbSWVariatore.Clear();
}

void TaraturaA::ListaFXW_DblClick() {
    const QString nome = ListaFXW.FileName();
    // The folder test matters because the list shows the program folder while no end node is
    // selected, and a matching file found there must not be taken as a choice.
    if (nome.isEmpty() || CartellaSelezionata.isEmpty()) return;
    NomeFXW.SetText(nome);
    NomeFXW.SetToolTipText(nome);
    // Marks a calibration as chosen; ControlloRichiesta checks this flag before anything else.
    P_Software.SetValue(1);
    const LettureUniche unaLettura;  // the calibration's fields from one read
    const QString software = LeggoNomeSoftware(CartellaSelezionata + QLatin1Char('\\') + nome);
    NomeFXWSw.SetText(software);
    NomeFXWSw.SetToolTipText(software);
    MostroVersione(software);
    // Without a compatible software there is nothing to send along, so the option is withdrawn.
    // When one is found the box is left as it was: sending software stays the user's decision.
    if (NomeFXWSw.Text().isEmpty()) ProgCentralina.SetValue(0);
    AggiornoElencoVariatore();
}

// Splits the identification read from the software file into 5, 3 and 3 characters: Q73AA001002
// shows as "Q73AA", "001" and "002", the middle part in red. An empty name or an unreadable
// identification blanks the three labels.
void TaraturaA::MostroVersione(const QString& fileSoftware) {
    const QString id = fileSoftware.isEmpty() ? QString() : LeggoIdentificazioneFileHex(PercorsoSoftware(fileSoftware));
    if (id.isEmpty()) {
        for (int16_t i = 0; i < 3; ++i) Versione[i].SetCaption(QString());
        return;
    }
    Versione[0].SetCaption(id.mid(0, 5) + QLatin1Char(' '));
    Versione[1].SetCaption(id.mid(5, 3) + QLatin1Char(' '));
    Versione[2].SetCaption(id.mid(8, 3));
    // The labels size themselves to their captions, so the second and third are moved again to
    // follow the new widths.
    Versione[1].SetLeft(Versione[0].Left() + Versione[0].Width());
    Versione[2].SetLeft(Versione[1].Left() + Versione[1].Width());
}

// Offers the variator software that suits the second field of the chosen calibration and
// preselects the first entry. If the list cannot be filled the controls keep the state they had.
void TaraturaA::AggiornoElencoVariatore() {
    const QString secondo = LeggoSecondoCampoS19(programma(CartellaSelezionata + QLatin1Char('\\') + NomeFXW.Text()));
    if (!RiempioElencoSoftwareCompatibile(cmbSWVariatore, secondo, true)) return;
    cmbSWVariatore.SetEnabled(true);
    chkSwVariatore.SetEnabled(true);
    if (cmbSWVariatore.ListCount() > 0) cmbSWVariatore.SetListIndex(0);
}

// The family test is needed as well as the box: Form_Load checks the box for all families,
// including those where it is hidden.
bool TaraturaA::RichiestoSoftwareVariatore() const {
    return FamigliaCentralina == QLatin1String("VLA") && chkSwVariatore.Value() == 1;
}

void TaraturaA::ImpostoCodiceHardwareProdotti() { CodiceHardwareProdotti = CodiceHardwareProdotto(); }

// Fills ElencoSW with the installed software that can run this calibration and returns the first
// entry, or an empty text when there is none. It can also write to disk: a calibration with a
// blank name field is completed through CorreggoFXWMXJ.
QString TaraturaA::LeggoNomeSoftware(const QString& nome) {
    ElencoSW.Clear();
    CreoPercorso(CartellaApplicazione + QStringLiteral("/SOFTWARE/"));
    ImpostoCodiceHardwareProdotti();
    QString nomeSoftware = LeggoNomeSoftwareS19(programma(nome));
    // Eleven NUL characters mean the field was read but holds no name. That differs from an empty
    // result, which leaves the list empty and the file untouched.
    if (nomeSoftware == QString(11, QChar(0))) {
        nomeSoftware = QStringLiteral("Q73AA001002");
        CorreggoFXWMXJ(nome, nomeSoftware);
    }
    if (!nomeSoftware.isEmpty()) {
        const QString ini = IniProdotti();
        QString sezione = CodiceHardwareProdotti;
        QString valore = LeggoIni(ini, sezione, QStringLiteral("STANDARD"), QString());
        // The product list is searched by the full hardware code first, then by its first eight
        // characters. Whichever section is used here also supplies the VERSIONE_ entries below.
        if (valore.isEmpty()) {
            sezione = CodiceHardwareProdotti.left(8);
            valore = LeggoIni(ini, sezione, QStringLiteral("STANDARD"), QString());
        }
        // A listed name is offered if it is well formed, its file exists and the version
        // comparison accepts that file for this calibration.
        auto aggiungo = [&](const QString& v) {
            if (!NomeSoftwareValido(v) || !VerificoEsistenzaFile(PercorsoSoftware(v))) return;
            if (ConfrontoVersioniSoftware(nomeSoftware, LeggoIdentificazioneFileHex(PercorsoSoftware(v))))
                ElencoSW.AddItem(v);
        };
        // The standard entry is tried ahead of the numbered ones, so it is the default when it
        // passes.
        if (!valore.isEmpty()) aggiungo(valore);
        // Entries must be numbered without gaps: the first missing number ends the search, so
        // VERSIONE_4 is not seen if VERSIONE_3 is absent.
        for (int n = 1;; ++n) {
            const QString v = LeggoIni(ini, sezione, QStringLiteral("VERSIONE_%1").arg(n), QString());
            if (v.isEmpty()) break;
            aggiungo(v);
        }
    }
    return ElencoSW.ListCount() > 0 ? ElencoSW.List(0) : QString();
}

// Writes the software name into the calibration in both of its stored forms, the S-record file and
// the raw copy beside it. A missing file is passed over, but a failed read or write of the
// S-record file stops before the raw copy is changed.
void TaraturaA::CorreggoFXWMXJ(const QString& nome, const QString& nomeSoftware) {
    QString cifre;
    // Two hex digits per character, padded with zeros to 24 digits, that is twelve bytes.
    // Q73AA001002 becomes 5137334141303031303032 followed by 00.
    for (QChar c : nomeSoftware) cifre += QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    cifre = (cifre + QString(12, QLatin1Char('0'))).left(24);
    const QString file = programma(nome);
    QStringList righe;
    if (VerificoEsistenzaFile(file)) {
        if (!LeggoRigheFile(file, righe)) return;
        QByteArray testo;
        for (QString riga : righe) {
            // An S2 line has its type at 0, the byte count at 2, a six-digit address at 4 and its
            // data from 10. The comparison covers the last five address digits and leaves the
            // first one open.
            if (riga.startsWith(QLatin1String("S2")) && riga.mid(5, 5) == QLatin1String("E0000") && riga.size() > 20) {
                // Position 18 is data byte 4, so the name fills bytes 4 to 15. The second limit
                // stops short of the last two characters, the checksum, when the line is too short
                // for all twelve bytes.
                for (int i = 0; i < 24 && 18 + i < riga.size() - 2; ++i) riga[18 + i] = cifre[i];
                // The checksum covers the count, address and data, so it is recomputed after the
                // digits change, leaving out the "S2" and the old checksum. Without this the line
                // would fail its check.
                riga.replace(riga.size() - 2, 2, CalcoloChecksumSRecord(riga.mid(2, riga.size() - 4)));
            }
            testo += riga.toLatin1() + QByteArrayLiteral("\r\n");
        }
        if (!ScrivoFileSostituendo(file, testo)) return;
    }
    // The raw copy: records 3-8 hold the twelve bytes as six words.
    const QString copia = file.left(file.size() - 4) + EstensioneImmagineMappa;
    if (!VerificoEsistenzaFile(copia)) return;
    QFile f(suDisco(copia));
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray dati = f.readAll();
    f.close();
    for (int k = 1; k <= 6; ++k) {
        // Records are eight characters apart, of which the first six are the number: k = 1 starts
        // at 16 and k = 6 at 56. The replacement has to be six characters too, or the records
        // after it would shift.
        const qsizetype at = qsizetype(2 + k - 1) * 8;
        if (at + 6 > dati.size()) break;
        // Four hex digits make one 16-bit word; for the name above the first is 0x5137, or 20791.
        // It is converted to a signed value before being written as record text.
        const int parola = cifre.mid(4 * (k - 1), 4).toInt(nullptr, 16);
        dati.replace(at, 6, ConvertoNumeroInTestoRecord(ConvertoInteroConSegno(parola)).toLatin1());
    }
    ScrivoFileSostituendo(copia, dati);
}

// Keeps the box from being checked while no software name is shown, because the run would then
// have no second file to send.
void TaraturaA::ProgCentralina_Click() {
    if (ProgCentralina.Value() != 1) return;
    Segnalazione1.SetCaption(QString());
    if (NomeFXWSw.Text().isEmpty()) ProgCentralina.SetValue(0);
}

// Gives way to the software list. The focus has to move to the list, since its LostFocus event is
// what hides it and brings the button back.
void TaraturaA::Avanzate_Click() {
    MostroAttivo(Avanzate, false);
    ElencoSW.SetVisible(true);
    ElencoSW.SetEnabled(true);
    ElencoSW.SetFocus();
}

void TaraturaA::ElencoSW_DblClick() {
    if (ElencoSW.ListIndex() < 0) return;
    const QString scelto = ElencoSW.Text();
    // The name goes in before the box is checked: ProgCentralina_Click takes the check away while
    // the name is empty.
    NomeFXWSw.SetText(scelto);
    NomeFXWSw.SetToolTipText(scelto);
    ProgCentralina.SetValue(1);
    MostroVersione(scelto);
    ElencoSW_LostFocus();
}

void TaraturaA::ElencoSW_LostFocus() {
    MostroAttivo(ElencoSW, false);
    Avanzate.SetVisible(true);
    Avanzate.SetEnabled(true);
}

// The three handlers here only note a request: 1 to program, 10 for the loader, 99 to leave. The
// first one holds until the timer takes it, so a second click in the meantime, on the same button
// or another, has no effect.
void TaraturaA::Programma_Click() {
    if (CosaFare == -1) CosaFare = 1;
}
void TaraturaA::ProgrammaC_Click() {
    if (CosaFare == -1) CosaFare = 10;
}
void TaraturaA::Esci_Click() {
    if (CosaFare == -1) CosaFare = 99;
}

// Leaves the loader panel and gives back the controls that AggCaricatore_Click disabled.
void TaraturaA::AnnullaCar_Click() {
    BoxProg[0].SetEnabled(true);
    Esci.SetEnabled(true);
    AggCaricatore.SetEnabled(true);
    Segnalazione1.SetCaption(QString());
    BoxProg[1].SetEnabled(false);
    BoxProg[1].SetVisible(false);
}

// Looks through the CARICATORE folder for the newest loader of the connected family, tells how it
// compares with the one in the ECU, and opens the confirmation panel. Nothing is sent until
// ProgrammaC is pressed.
void TaraturaA::AggCaricatore_Click() {
    if (!CollegamentoAttivo) return;
    SegnalazioneCar.SetCaption(QString());
    Segnalazione1.SetCaption(QString());
    CosaProgrammo.Clear();
    ElencoCaricatori.Refresh();
    const QString nome = nomeCaricatore();
    int migliore = -1;
    for (int i = 0; i < ElencoCaricatori.ListCount(); ++i) {
        const QString file = ElencoCaricatori.List(i).trimmed().toUpper();
        const QString percorso = programma(QStringLiteral("CARICATORE/") + file);
        if (!VerificoEsistenzaFile(percorso)) continue;
        QStringList righe;
        if (!LeggoRigheFile(percorso, righe) || righe.isEmpty() || righe[0].isEmpty()) continue;
        // A loader file opens with a line of plain hex digits holding its identification; one
        // whose first line is already an S-record has none and is skipped.
        if (righe[0].startsWith(QLatin1Char('S'))) continue;
        // 22 hex digits give 11 characters, seven of name and four of version. An identification
        // of KER-VLK0012 would match KER-VLK with version 12.
        const QString id = QString::fromLatin1(ConvertoRigaHex(righe[0].left(22))).toUpper();
        if (nome.isEmpty() || id.left(7) != nome) continue;
        const int versione = int(basic::Val(id.mid(7, 4)));
        // Strictly greater, so among files of equal version the first one found is kept.
        // CosaProgrammo is emptied each time and ends with a single entry.
        if (versione > migliore) {
            migliore = versione;
            CosaProgrammo.Clear();
            CosaProgrammo.AddItem(file.left(file.size() - 4));
        }
    }
    if (migliore != -1) {
        // The ECU's own loader version is in the last four characters of its software code. The
        // comparison selects the message alone: an equal or older loader on disk can still be
        // programmed.
        const QString caricatore = IdentificazioneCentralina.CodiceSoftware.trimmed();
        const int centralina = int(basic::Val(caricatore.right(4)));
        if (centralina > migliore)
            SegnalazioneCar.SetCaption(conVersione(testoTaraturaA("SEGNALAZIONECAR.5").trimmed() + QLatin1Char(' ') +
                                                       testoTaraturaA("SEGNALAZIONECAR.6").trimmed(),
                                                   migliore));
        else if (centralina == migliore)
            SegnalazioneCar.SetCaption(testoTaraturaA("SEGNALAZIONECAR.7").trimmed());
        else
            SegnalazioneCar.SetCaption(conVersione(testoTaraturaA("SEGNALAZIONECAR.1").trimmed(), migliore));
    }
    if (CosaProgrammo.ListCount() > 0 &&
        VerificoEsistenzaFile(programma(QStringLiteral("CARICATORE/") + CosaProgrammo.List(0) + QStringLiteral(".S19")))) {
        // The page behind the panel is locked, Esci included, so the way out is AnnullaCar, which
        // unlocks it again.
        BoxProg[0].SetEnabled(false);
        AggCaricatore.SetEnabled(false);
        Esci.SetEnabled(false);
        BoxProg[1].SetEnabled(true);
        BoxProg[1].SetVisible(true);
        ProgrammaC.SetEnabled(true);
        ProgrammaC.SetVisible(true);
    } else {
        forms::Beep();
        Segnalazione1.SetCaption(testoTaraturaA("SEGNALAZIONECAR.3"));
        ProgrammaC.SetEnabled(false);
    }
}

// Hiding also returns the bar to 0, so the next run does not open on the percentage of the last
// one.
void TaraturaA::MostroBarra(bool mostra) {
    if (!mostra) BarraPercentuale.SetValue(0);
    BarraPercentuale.SetEnabled(mostra);
    BarraPercentuale.SetVisible(mostra);
}

// Puts the whole text in capitals. Callers that want a file name shown in its own case append it
// to the caption after this call.
void TaraturaA::Rifiuto(const QString& t, bool bip) {
    if (bip) forms::Beep();
    Segnalazione1.SetCaption(t.toUpper());
}

// Carries out the stored request when the link is free to send and the main window is enabled;
// until then it stays in CosaFare for a later tick.
void TaraturaA::CosaFaccio_Timer() {
    if (!PossoInviare || !Principale().Finestra.Enabled()) return;
    // Without an identified ECU the programming requests are dropped, not postponed. Leaving the
    // page remains possible.
    if (IdentificazioneCentralina.CodiceHardware.trimmed().isEmpty() && CosaFare != 99) CosaFare = -1;
    switch (CosaFare) {
    case 1: ProgrammazioneRichiesta(); break;
    case 10: AggiornamentoCaricatore(); break;
    case 99:
        // Back to idle before the page is closed, so that a tick arriving during the closing finds
        // no second request to leave.
        CosaFare = -1;
        Servizio(Servizi().CaricoMenuPrincipale);
        forms::Unload(*this);
        Servizio(Servizi().RilascioIstanza, *this);
        break;
    default: break;
    }
}

// Every line of a file to be sent: a failure shows the file and its line
// (the file alone when its size refuses it).
bool TaraturaA::ControlloRighe(const QString& file, bool hex, bool inviato, bool variatore,
                               const AreaProgrammazione& area) {
    // One checker is chosen: variatore takes precedence over hex, and S-record is the default.
    // inviato and area matter to the S-record check alone, so the other calls can leave area out.
    const EsitoControlloFile e = variatore ? ControlloFileVariatore(file)
                                 : hex     ? ControlloFileHex(file)
                                           : ControlloFileSRecord(file, inviato, area);
    if (e.Valido()) return true;
    const QString nome = QFileInfo(suDisco(file)).fileName();
    if (e.Risultato == EsitoControlloFile::Esito::Vuoto) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_20") + QLatin1Char(' ') + nome);
    } else if (e.Risultato == EsitoControlloFile::Esito::TroppoGrande) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_18"));
        Segnalazione1.SetCaption(Segnalazione1.Caption() + QLatin1Char(' ') + testoTaraturaA("FILEGRANDE").arg(nome));
    } else if (e.Riga == 0) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_18"));
        Segnalazione1.SetCaption(Segnalazione1.Caption() + QLatin1Char(' ') + nome);
    } else {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_18"));
        Segnalazione1.SetCaption(Segnalazione1.Caption() + QLatin1Char(' ') +
                                 testoTaraturaA("RIGAERRATA").arg(nome).arg(e.Riga));
    }
    ListaFXW.SetFocus();
    return false;
}

// Runs the inexpensive checks first and reads all the lines last. On true, FileDaProgrammare and
// SecondoFileDaProgrammare name the inputs, SoftwareInProgrammazione tells whether the software
// goes too, and identificazione holds the software version that the calibration will run with.
bool TaraturaA::ControlloRichiesta(bool variatore, const QString& voceVariatore, QString& identificazione) {
    // Something chosen.
    if (P_Software.Value() != 1 || (variatore && voceVariatore.isEmpty())) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_24", true));
        return false;
    }
    FileDaProgrammare.clear();
    SecondoFileDaProgrammare.clear();
    if (NomeFXW.Text().isEmpty()) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_16", true));
        ListaFXW.SetFocus();
        return false;
    }
    if (CartellaSelezionata.isEmpty()) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_16", true));
        LMappe.SetFocus();
        return false;
    }
    // Shared refusal for a file that is missing or in the wrong place: the path is dropped and the
    // focus returns to the file list.
    auto file52 = [this] {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_52", true));
        FileDaProgrammare.clear();
        ListaFXW.SetFocus();
        return false;
    };
    // The files exist; a calibration larger than its range could hold is refused unread.
    FileDaProgrammare = programma(CartellaSelezionata + QLatin1Char('\\') + NomeFXW.Text());
    QString idVariatore;
    if (!VerificoEsistenzaFile(FileDaProgrammare)) return file52();
    // The calibration is held to its own window, also when the software goes too.
    const AreaProgrammazione& area = kAreaTaratura;
    // The size is tested before the file is opened, so an oversized file costs no reading.
    if (QFileInfo(suDisco(FileDaProgrammare)).size() > DimensioneMassimaSRecord(area)) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_18"));
        Segnalazione1.SetCaption(Segnalazione1.Caption() + QLatin1Char(' ') +
                                 testoTaraturaA("FILEGRANDE").arg(QFileInfo(suDisco(FileDaProgrammare)).fileName()));
        FileDaProgrammare.clear();
        ListaFXW.SetFocus();
        return false;
    }
    if (variatore) {
        if (!NomeSoftwareValido(voceVariatore) || !VerificoEsistenzaFile(PercorsoSoftware(voceVariatore))) return file52();
        idVariatore = LeggoIdentificazioneFileHex(PercorsoSoftware(voceVariatore));
    }
    // A factory calibration only from the factory folder, an archived one from elsewhere.
    const QString inizio = LeggoInizioTaraturaS19(FileDaProgrammare);
    const bool fabbrica = RadiceSelezionata == CartellaMappe.toUpper();
    if (inizio.size() != 8) {
        // No start word to read (no S2 identification line, or the file unreadable).
        Rifiuto(testoTaraturaA("FILENONLEGGIBILE").arg(QFileInfo(suDisco(FileDaProgrammare)).fileName()));
        FileDaProgrammare.clear();
        ListaFXW.SetFocus();
        return false;
    }
    // The last four digits of the start word are 0000 in an archived calibration and something
    // else in a factory one. The request is refused when the two sides agree: 0000 found in the
    // factory folder, or another value found outside it.
    if ((inizio.mid(4, 4) == QLatin1String("0000")) == fabbrica) return file52();
    // The variator software the calibration expects.
    const QString softwareTaratura = LeggoNomeSoftwareS19(FileDaProgrammare);
    const QString secondoCampo = LeggoSecondoCampoS19(FileDaProgrammare);
    if (variatore && !ControlloVersioneSoftware(secondoCampo, idVariatore)) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_53"));
        return false;
    }
    // The software file, when it goes too.
    if (ProgCentralina.Value() == 1) {
        // Shared refusal for the software: its path is cleared and the focus goes to Avanzate,
        // where another one can be picked.
        auto software = [this](const char* chiave) {
            Rifiuto(TestoSegnalazione(chiave));
            SecondoFileDaProgrammare.clear();
            Avanzate.SetEnabled(true);
            Avanzate.SetFocus();
            return false;
        };
        if (NomeFXWSw.Text().isEmpty()) return software("SEGNALAZIONE_49");
        SecondoFileDaProgrammare = PercorsoSoftware(NomeFXWSw.Text());
        if (!NomeSoftwareValido(NomeFXWSw.Text()) || !VerificoEsistenzaFile(SecondoFileDaProgrammare))
            return software("SEGNALAZIONE_17");
        const QString id = LeggoIdentificazioneFileHex(SecondoFileDaProgrammare);
        // A blank result means that this software does not go with the ECU's hardware code.
        if (ControlloCompatibilitaTaratura(id, CodiceHardwareProdotto()).trimmed().isEmpty())
            return software("SEGNALAZIONE_53");
        identificazione = id;
        SoftwareInProgrammazione = true;
    } else {
        SoftwareInProgrammazione = false;
        // When no software is sent the calibration has to suit the one already in the ECU, so the
        // identification comes from the connected unit.
        identificazione = IdentificazioneCentralina.CodiceCalibrazione;
    }
    // The calibration is not newer than the software it will run with.
    if (!softwareTaratura.isEmpty() && !ConfrontoVersioniSoftware(softwareTaratura, identificazione)) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_58", true), false);
        ListaFXW.SetFocus();
        return false;
    }
    // Nothing unchecked is sent: every line of every input, each calibration
    // line inside the calibration window.
    if (!ControlloRighe(FileDaProgrammare, false, false, false, area)) return false;
    if (variatore && !ControlloRighe(PercorsoSoftware(voceVariatore), false, false, true)) return false;
    if (!SecondoFileDaProgrammare.isEmpty() && !ControlloRighe(SecondoFileDaProgrammare, true, false, false))
        return false;
    return true;
}

// Checks the choice, builds the merged file and queues the first request of the run. The function
// returns while the ECU has yet to answer; the reply handlers do the rest.
void TaraturaA::ProgrammazioneRichiesta() {
    CosaFare = -1;
    ImpostoPuntatore(forms::vbHourglass);
    Segnalazione1.SetCaption(QString());
    const bool variatore = RichiestoSoftwareVariatore();
    const QString voceVariatore = cmbSWVariatore.Text().trimmed();
    if (CollegamentoAttivo) {
        // The timer stays off while the files are checked and merged, so no other request starts
        // in between. It is started again below whether the outcome is good or bad.
        CosaFaccio.SetEnabled(false);
        QString identificazione;
        // Each input is read once for all the checks and the merge.
        const LettureUniche unaLettura;
        if (ControlloRichiesta(variatore, voceVariatore, identificazione)) {
            const QString unito = PercorsoSoftware(QLatin1String(kFileProgrammazioneUnito));
            const AreaProgrammazione area = AreaFileUnito(SecondoFileDaProgrammare, variatore);
            // The page takes no input during the merge, so the selection cannot change under it.
            SetEnabled(false);
            const bool fatto = CreoFileProgrammazione(FileDaProgrammare, SecondoFileDaProgrammare, unito,
                                                      identificazione, variatore, PercorsoSoftware(voceVariatore), area);
            SetEnabled(true);
            if (!fatto) {
                Rifiuto(TestoSegnalazione("SEGNALAZIONE_18"));
                ListaFXW.SetFocus();
            } else if (ControlloRighe(unito, false, true, false, area)) {
                FileDaProgrammare = unito;
                // The range the merged file was held to.
                IndirizzoInizioProgrammazione = area.Inizio;
                IndirizzoFineProgrammazione = area.Fine;
                // This is 100 % of the progress bar: the merged file plus the software file, which
                // counts 0 when there is none.
                TotaleByteProgrammazione = int32_t(dimensione(FileDaProgrammare) + dimensione(SecondoFileDaProgrammare));
                ByteInviatiProgrammazione = 0;
                Segnalazione1.SetCaption(TestoSegnalazione("SEGNALAZIONE_82"));
                // An archived calibration is remembered as the last save, by folder and name
                // without its four-character ending. A factory one clears that memory. The max
                // keeps a name shorter than four characters from giving a negative length.
                if (RadiceSelezionata != CartellaMappe.toUpper()) {
                    const QString n = NomeFXW.Text().trimmed();
                    RicordoUltimoSalvataggio(CartellaSelezionata, n.left(std::max<qsizetype>(n.size() - 4, 0)));
                } else {
                    RicordoUltimoSalvataggio(QString(), QString());
                }
                ContatoreRipetizioni = 0;
                // The chain erases the ECU: from now on the image does not hold its memory.
                ImmagineLetta = false;
                // Queued last, once the files, the range and the counters that the chain works
                // from are all in place.
                AccodoRichiesta(PrimaScritturaBlocchi(), codice::ProgrammazionePrimoBlocco, 2000, 100);
            } else {
                FileDaProgrammare.clear();
                SecondoFileDaProgrammare.clear();
            }
        }
        CosaFaccio.SetEnabled(true);
    }
    ImpostoPuntatore(forms::vbDefault);
}

// The loader travels as the second file with the first left empty, which sets this run apart from
// a calibration run. No merge takes place; the file is checked and sent as it is.
void TaraturaA::AggiornamentoCaricatore() {
    CosaFare = -1;
    Segnalazione1.SetCaption(QString());
    if (!CollegamentoAttivo) return;
    FileDaProgrammare.clear();
    SecondoFileDaProgrammare.clear();
    if (CosaProgrammo.ListCount() == 0) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_40"));
        return;
    }
    CosaProgrammo.SetListIndex(0);
    const QString file = ElencoCaricatori.Path() + QLatin1Char('/') + CosaProgrammo.List(0) + QStringLiteral(".S19");
    if (!VerificoEsistenzaFile(file)) {
        Rifiuto(TestoSegnalazione("SEGNALAZIONE_41"));
        return;
    }
    if (!ControlloRighe(file, true, true, false)) return;
    SecondoFileDaProgrammare = file;
    ImmagineLetta = false;
    // The loader has its own range, 0x4000 (16384) addresses wide, in place of the one a
    // calibration run takes from its merged file.
    IndirizzoInizioProgrammazione = 0xE4000;
    IndirizzoFineProgrammazione = 0xE8000;
    TotaleByteProgrammazione = int32_t(dimensione(file));
    ByteInviatiProgrammazione = 0;
    // 0x27 0x01 is the diagnostic request for a security seed. The loader run begins with this
    // access step and continues from its reply.
    AccodoRichiesta(QByteArray("\x27\x01", 2), codice::CaricatoreAccesso, 2000, 100);
}

// ---- Reached from the link and the reply handlers ---------------------------------

void MostroTaraturaA() {
    AproPagina<TaraturaA>(Apertura::Mostrata);
}

// Page's part in a missed reply. The page is enabled again whatever was awaited; the rest concerns
// the programming codes alone.
void TimeOutTaraturaA(ContestoTimeOut&) {
    const int16_t c = CodiceAtteso;
    if (TaraturaA* p = PaginaTaraturaA()) p->SetEnabled(true);
    if (c < codice::ProgrammazionePrimo || c > codice::ProgrammazioneUltimo) return;
    AbilitoFinestraAttiva(true);
    // At the closing step a missing reply is counted and waiting goes on until the limit, when
    // CodiceAtteso = -1 gives up. The file and the bar are left alone here, unlike in the other
    // steps.
    if (c == codice::ProgrammazioneFine) {
        ++TentativiFalliti;
        if (TentativiFalliti >= LimiteTentativiTimeOut()) CodiceAtteso = -1;
        return;
    }
    // The erase was sent: the image no longer holds the ECU's memory.
    using namespace codice;
    // Both ends are included. The three ranges below cover the steps from an erase onwards in the
    // calibration, second file and loader runs; a time-out before them leaves ImmagineLetta as it
    // was.
    const auto tra = [c](int16_t da, int16_t a) { return c >= da && c <= a; };
    const bool dopoCancellazione = tra(ProgrammazioneCancellazione, ProgrammazioneReset) ||
                                   tra(ProgrammazioneSecondoFile, ProgrammazioneEsitoControlloSecondo) ||
                                   tra(CaricatoreCancellazione, CaricatoreEsitoControllo);
    if (dopoCancellazione) ImmagineLetta = false;
    ChiudoFileProgrammazione();
    risposte::AzzeroSequenzaScrittura();
    if (TaraturaA* p = PaginaTaraturaA()) {
        p->MostroBarra(false);
        p->Segnalazione1.SetCaption(TestoSegnalazione("SEGNALAZIONE_22"));
    }
}

// Once the loader has been written its program button goes away, and the focus moves to the button
// that closes the panel.
void FineAggiornamentoCaricatore() {
    if (TaraturaA* p = PaginaTaraturaA()) {
        p->ProgrammaC.SetEnabled(false);
        p->ProgrammaC.SetVisible(false);
        p->AnnullaCar.SetFocus();
    }
}

void FuocoEsciTaraturaA() {
    if (TaraturaA* p = PaginaTaraturaA()) p->Esci.SetFocus();
}

namespace {

// Both texts are brought to the same fixed length, trimmed and put in capitals, so padding or case
// alone does not make it look like another ECU.
bool stessaIdentitaTaratura(const QString& a, const QString& b, int lunghezza) {
    return TrimSpazi(TestoFisso(a, lunghezza)).toUpper() == TrimSpazi(TestoFisso(b, lunghezza)).toUpper();
}

// Another ECU is connected: the tree refilled, the file names emptied, the
// options unchecked, the file list back at the program folder.
void altraCentralinaTaratura(TaraturaA& p) {
    p.RiempioAlberoMappeTaratura(UltimoPercorsoOnline, IndiceNodoTaratura);
    p.NomeFXW.SetText(QString());
    p.NomeFXWSw.SetText(QString());
    for (forms::CheckBox* c : {&p.P_Software, &p.ProgCentralina}) {
        c->SetEnabled(false);
        c->SetValue(0);
        c->SetEnabled(true);
    }
    p.ListaFXW.SetPath(CartellaApplicazione);
}

void abilitoBoxProgTaratura() {
    if (TaraturaA* p = PaginaTaraturaA()) p->BoxProg[0].SetEnabled(true);
}

// The session is up again: the programming or loader run goes on.
void prosecuzioneTaratura() {
    const int16_t c = codice::ProgrammazioneAccesso;
    // CodiceAtteso still holds the step that was awaited when the session dropped, and so tells
    // which run to take up again, if there is one.
    switch (CodiceAtteso) {
    case codice::ProgrammazioneAccesso:
        RichiedoSeme([&] { Messaggio1Pagina(c, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_82")); });
        break;
    // The ECU answering again after the last step is what completes the run: the final message is
    // shown and the page given back.
    case codice::ProgrammazioneFine:
        ImmagineLetta = false;
        Messaggio1Pagina(c, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_70"));
        AbilitoFinestraAttiva(true);
        abilitoBoxProgTaratura();
        CodiceAtteso = codice::Nessuno;
        break;
    // Either loader step resumes from the security access, with the repeat counter back at zero.
    case codice::CaricatoreAccesso:
    case codice::CaricatoreRipresa:
        RichiedoSeme([] {
            ContatoreRipetizioni = 0;
            CodiceAtteso = codice::CaricatoreAccesso;
        });
        break;
    // No run was under way. If hardware code and both information fields match those saved by
    // Form_Load, the user's choices stand; otherwise they were made for another ECU and are
    // dropped along with the image flag.
    default: {
        AbilitoFinestraAttiva(true);
        abilitoBoxProgTaratura();
        const RecordIdentitaPrecedente& p = IdentitaCentralinaPrecedente;
        const RecordIdentificazione& e = IdentificazioneCentralina;
        const bool stessa = stessaIdentitaTaratura(p.CodiceHardware, e.CodiceHardware, 14) &&
                            stessaIdentitaTaratura(p.InfoC12, e.InfoC12, 4) && stessaIdentitaTaratura(p.InfoC11, e.InfoC11, 11);
        if (stessa) break;
        ImmagineLetta = false;
        FileDaProgrammare.clear();
        SecondoFileDaProgrammare.clear();
        if (TaraturaA* pagina = PaginaTaraturaA()) altraCentralinaTaratura(*pagina);
        break;
    }
    }
}

// A final refusal under 100-199, after the shared restore.
void rifiutoTaratura(int16_t c, const RifiutoRichiesta& r) {
    risposte::ChiudoFileProgrammazione();
    ValoreBarraPagina(c, 0);
    BarraPagina(c, 100, false);
    risposte::Abilito(kFinestraTaraturaA);
    if (r.ServizioNonSupportato) {
        Messaggio1Pagina(c, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_32"));
        CodiceAtteso = -1;
    } else {
        Messaggio1Pagina(c, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_22"));
        risposte::RiavvioDopoRifiuto(codice::RifiutoProgrammazione);
    }
}

// The loader update's check refused: no reset, the update can be asked again.
bool controlloRifiutatoTaratura(int16_t c) {
    // False for other codes leaves the refusal to the general handling; true says that it has been
    // dealt with here.
    if (c != codice::CaricatoreEsitoControllo) return false;
    risposte::ChiudoFileProgrammazione();
    ValoreBarraPagina(c, 0);
    BarraPagina(c, 100, false);
    Messaggio1Pagina(c, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_22"));
    risposte::Abilito(kFinestraTaraturaA);
    // Both sequences are marked as not running before the link is released, so nothing of the
    // refused update carries on.
    SequenzaScrittura.Indice = -1;
    SequenzaLettura.Indice = -1;
    risposte::Rilascio();
    return true;
}

}  // namespace

void RegistroTaraturaA() {
    const auto pagina = SuPagina(&PaginaTaraturaA);
    // Ties the page to the link under its window name. Messaggio writes in the loader panel and
    // Messaggio1 on the page's own line, so a text sent to the wrong one may be hidden. The named
    // fields have to follow the order in which the structure declares them, as C++ requires.
    RegistroFinestra(QString::fromLatin1(kFinestraTaraturaA),
                     {.Apri = [] { MostroTaraturaA(); },
                      .TimeOut = &TimeOutTaraturaA,
                      .Codici = {{codice::ProgrammazionePrimo, codice::ProgrammazioneUltimo}},
                      .Scrittura = &ScritturaCatena,
                      .Rifiuto = &rifiutoTaratura,
                      .Messaggio = pagina([](TaraturaA& p, const QString& t) { p.SegnalazioneCar.SetCaption(t); }),
                      .Messaggio1 = pagina([](TaraturaA& p, const QString& t) { p.Segnalazione1.SetCaption(t); }),
                      // A percentage bar: its maximum stays 100.
                      .Barra = pagina([](TaraturaA& p, int16_t, bool mostra) { p.MostroBarra(mostra); }),
                      .ValoreBarra = pagina([](TaraturaA& p, int16_t v) { p.BarraPercentuale.SetValue(v); }),
                      .RifiutoSenzaCodiceGenerico = true,
                      .Prosecuzione = &prosecuzioneTaratura,
                      .RispostaPositiva = &RispostaCatena,
                      .ControlloRifiutato = &controlloRifiutatoTaratura});
}

}  // namespace cadrix
