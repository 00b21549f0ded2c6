/*
 * Saves the working calibration image under a brand, model, ECU and file name of the archive, then
 * programs the ECU with the file just written, from the menu or as a step of the guided sequence.
 * The page opens in Attesa; the first status reply moves it to Pronta and enables saving.
 * SalvaF_Click writes the files and either ends there or starts the PossoProg timer, which checks
 * the file and queues the first request. From then on the link drives the run through the handlers
 * registered at the end, which find the page by name and cope with its absence. Globals such as
 * PercorsoUltimoSalvataggio, FileDaProgrammare and CodiceAtteso carry the run between these parts,
 * so the save must come before the timer.
 */
#include "pages/programming/SalvaCDX.h"

#include "pages/archive/ElenchiFile.h"
#include "pages/autocal/Stato.h"
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/PassiPagina.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/TabellaMenu.h"
#include "link/Trama.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/programming/Registrazione.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Paths.h"
#include "pages/programming/CampiArchivio.h"
#include "pages/programming/CatenaDownload.h"
#include "pages/programming/FileAppoggio.h"
#include "pages/programming/FileMappa.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/Interrogazione.h"
#include "pages/programming/NomiArchivio.h"
#include "pages/programming/SRecord.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cadrix {
namespace {

const QString kSezioneSalvaCDX = QString::fromLatin1(kFinestraSalvaCDX);

// Keep this after kSezioneSalvaCDX: objects of one source file are initialised in the order of
// their definitions, and this one is built from that string.
const TestiSezione testoSalvaCDX(kSezioneSalvaCDX);
const TestiSezione tastoSalvaCDX{QLatin1String(kSezioneTasti)};
// Puts the map file extension in place of the "Fxx" that a caption text holds.
QString conEstensione(const QString& t) {
    return RisultatoServizio(Servizi().SostituiscoEstensione, t, t, QStringLiteral("Fxx"), EstensioneFileMappa);
}

// Program paths are built with backslashes, while Qt's file classes want forward slashes. Use this
// for each path handed to QFile, QFileInfo or QDir here; VerificoEsistenzaFile and the other
// helpers take the backslash form.
QString suDiscoSalva(const QString& percorso) {
    QString p = percorso;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return system::ResolvePath(p);
}

QString immagineLavoro() { return CartellaApplicazione + QStringLiteral("\\CDXMAPPA.TMP"); }

// Ends the page's own polling and leaves the link on tester present; used where the page is left
// or finishes without a run.
void soloTesterPresent() {
    ImpostoTesterPresent();
    FermoLettura();
}

}  // namespace

// Null while the page is not loaded. Link events can come after it has closed, so callers test the
// result.
SalvaCDX* PaginaSalvaCDX() {
    return forms::FindLoadedForm<SalvaCDX>(QString::fromLatin1(kFinestraSalvaCDX));
}

SalvaCDX::SalvaCDX() : Form(QString::fromLatin1(kFinestraSalvaCDX), forms::FormKind::MdiChild) {
    PreparoPaginaRiquadrata(*this);
    SetWidth(9600);
    SetHeight(8400);
    SfondoFinestre.SetStretch(true);
    LMappe.SetImageList(&Immagini);
    ListaFXW1.SetSorted(true);
    // LabMenu and OpzMenu stay hidden: they hold, as text, the menu function and option the page
    // was opened from, and PostoDaTesto reads them back when the page ends. A blank one means no
    // origin.
    LabMenu.SetVisible(false);
    OpzMenu.SetVisible(false);
    BarraPercentuale.SetVisible(false);
    BarraPercentuale.SetEnabled(false);
    CancellaErrori.SetVisible(false);
    Esci.SetVisible(false);
    TastoOK.SetVisible(false);
    for (forms::Label* l : {&Segnalazione, &Segnalazione1}) {
        l->SetAlignment(2);
        l->SetWordWrap(true);
        l->SetBackStyle(0);
        // The messages can carry file names, where an "&" must show as itself and not mark an
        // access key.
        l->SetUseMnemonic(false);
    }
    LabEste.SetBackStyle(0);
    for (int16_t i = 0; i < 4; ++i) {
        LabSF[i].SetBackStyle(0);
        DuePunti[i].SetBackStyle(0);
        DuePunti[i].SetCaption(QStringLiteral(":"));
    }

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    // The || chain stops at the first call that takes the key, so one key press runs at most one
    // button: Esci is tried before EsciF. Page Up goes forward and Page Down goes back, in guided
    // mode only. A key with a modifier is left alone.
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        if (maiuscole != 0) return;
        // Esc is the page's even while neither exit is shown.
        PremoTastoVisibile(codice, forms::vbKeyEscape, Esci, [this] { Esci_Click(); }) ||
            PremoTastoVisibile(codice, forms::vbKeyEscape, EsciF, [this] { EsciF_Click(); }) ||
            PremoTasto(codice, forms::vbKeyEscape) ||
            (ModoGuidato && (PremoTastoVisibile(codice, forms::vbKeyPageUp, AvantiTar, [this] { AvantiTar_Click(); }) ||
                             PremoTastoVisibile(codice, forms::vbKeyPageDown, IndietroTar, [this] { IndietroTar_Click(); })));
    };
    // The window's own close command is cancelled, so the page is left through its buttons; an
    // unload asked for by code passes.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu) annulla = -1;
    };
    // The timer stops first, so that a run still waiting for the link does not start on a closing
    // page. Outside guided mode the main menu is enabled again when the origin was diagnostics, or
    // when no option was given and the origin is not kPostoFine. Two blank labels satisfy the
    // second case, since an empty optional differs from kPostoFine.
    Unload = [this](int16_t&) {
        PossoProg.SetEnabled(false);
        if (!ModoGuidato) {
            const std::optional<int16_t> menu = PostoDaTesto(LabMenu.Caption());
            const bool opzione = PostoDaTesto(OpzMenu.Caption()).has_value();
            if (menu == kDiagnostica || (menu != kPostoFine && !opzione)) Servizio(Servizi().AbilitoMenuPrincipale, true);
        }
        // Changed only while this page is still the active one, so that a page which has already
        // taken over keeps its place.
        if (PaginaAttiva == IdPagina::SalvaCDX) PaginaAttiva = IdPagina::Menu;
    };
    LMappe.NodeClick = [this](int32_t nodo) { LMappe_NodeClick(nodo); };
    ColleghoCampiArchivio(Campi(), nullptr);
    // Enter in the list moves on to the Save button; clearing the character keeps the list from
    // handling it too.
    ListaFXW1.KeyPress = [this](int16_t& t) {
        if (t != forms::vbKeyReturn) return;
        t = 0;
        SalvaF.SetFocus();
    };
    SalvaF.Click = [this] { SalvaF_Click(); };
    EsciF.Click = [this] { EsciF_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    NoF.Click = [this] { NoF_Click(); };
    TastoOK.Click = [this] { TastoOK_Click(); };
    AvantiTar.Click = [this] { AvantiTar_Click(); };
    IndietroTar.Click = [this] { IndietroTar_Click(); };
    PossoProg.OnTimer = [this] { PossoProg_Timer(); };
}

SalvaCDX::~SalvaCDX() = default;

CampiArchivio SalvaCDX::Campi() { return CampiDellaPagina(*this); }

// Reads the global mode at each call, not the mode at opening: once ChiedoUscitaGuidata has
// cleared ModoGuidato, the page behaves as a menu page.
bool SalvaCDX::Guidato() const { return ModoGuidato; }
bool SalvaCDX::SecondoSalvataggio() const { return ModoGuidato && CodicePaginaPasso == kPassoSecondoSalvataggio; }

// Enabled and visible change together here. The click handlers test Enabled(), so a button hidden
// this way also ignores a click raised from the keyboard.
void SalvaCDX::Mostro(forms::CommandButton& b, bool si) {
    b.SetEnabled(si);
    b.SetVisible(si);
}

// Sets the texts for the mode in use, starts the status poll, fills the tree and selects a node,
// then puts the buttons in their waiting state. Saving stays disabled until StatoCentralina hears
// from the ECU.
void SalvaCDX::Form_Load() {
    SetBackColor(ColoreSfondo);
    for (forms::Label* l : {&Segnalazione, &Segnalazione1, &LabEste}) l->SetForeColor(forms::vbBlack);
    CancellaErrori.SetBackColor(ColoreSfondo);
    CancellaErrori.SetForeColor(kBluScuro);
    PaginaAttiva = IdPagina::SalvaCDX;
    // Both fuel folders are made before the tree is filled from USER_MAPS below.
    CreoPercorso(CartellaApplicazione + QStringLiteral("\\USER_MAPS\\CNG\\"));
    CreoPercorso(CartellaApplicazione + QStringLiteral("\\USER_MAPS\\LPG\\"));
    // A step's buttons stay in view when the status bar grows.
    SetFollowsArea(Guidato());
    if (Guidato()) {
        SetBorderStyle(forms::vbBSNone);
        Servizio(Servizi().PosizionoPagina, *this, int32_t(0));
        QString c = conEstensione(testoSalvaCDX(QStringLiteral("CAPTION.1")));
        c = RisultatoServizio(Servizi().SostituiscoSegnapostiPasso, c, c);
        Principale().Finestra.SetCaption(c);
        Mostro(NoF, false);
        Segnalazione.SetCaption(testoSalvaCDX(CodicePaginaPasso == kPassoPrimoSalvataggio ? QStringLiteral("SEGNALAZIONE.4")
                                                                     : QStringLiteral("SEGNALAZIONE.3")));
        Segnalazione1.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE1.2")));
    } else {
        SetCaption(conEstensione(testoSalvaCDX(QStringLiteral("CAPTION.0"))));
        // Centres the page on the width of the menu form: for widths 12000 and 9600, Left becomes
        // 1200.
        if (const forms::Form* menu = forms::FindForm(QStringLiteral("SeqFasato"))) SetLeft((menu->Width() - Width()) / 2);
        SetTop(0);
        Segnalazione.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE.0")));
    }
    // The NRK edition writes two files per save, so both extensions are shown; mid(1) drops the
    // first character of the second one.
    LabEste.SetCaption(FlagEdizione.EdizioneNRK ? EstensioneFileMappa + QLatin1Char('/') + EstensioneImmagineMappa.mid(1)
                                                : EstensioneFileMappa);
    for (int16_t i = 0; i < 4; ++i) {
        DuePunti[i].SetForeColor(kBluScuro);
        LabSF[i].SetCaption(testoSalvaCDX(QStringLiteral("LABSF.%1").arg(i)));
        LabSF[i].SetForeColor(kBluScuro);
    }
    EsciF.SetCaption(tastoSalvaCDX(Guidato() ? "ESCI" : "ANNULLA"));
    SalvaF.SetCaption(tastoSalvaCDX("SALVA"));
    NoF.SetCaption(tastoSalvaCDX("NO"));
    Esci.SetCaption(tastoSalvaCDX("ESCI"));
    IndietroTar.SetCaption(tastoSalvaCDX("INDIETRO"));
    AvantiTar.SetCaption(tastoSalvaCDX("AVANTI"));
    TastoOK.SetCaption(tastoSalvaCDX("OK"));
    CancellaErrori.SetCaption(testoSalvaCDX(QStringLiteral("CANCELLAERRORI.CAPTION")));
    // Ticked at each load even when the box stays hidden. SalvataggioCancellaErrori therefore
    // answers true for a loaded page unless the user, who sees the box only in the NRK edition at
    // function 2, option 3, clears it.
    CancellaErrori.SetValue(1);
    const bool diagnosi = FlagEdizione.EdizioneNRK && PosizioneMenu.Funzione == 2 && PosizioneMenu.Opzione == 3;
    CancellaErrori.SetVisible(diagnosi);
    CancellaErrori.SetEnabled(diagnosi);

    // The answers to this poll reach StatoCentralina through the registration below, and they are
    // what enables the Save button.
    ImpostoInterrogazione(RichiestaStatoCentralina(), 250, ParametriCollegamento.Tempo_TP);
    FermoSequenze();
    TabellaValoriCanali[0].StatoCentralina[0] = 0;
    // The step number is fixed at load; Next and Back count from it, so step 5 leads to 6 or 4
    // whatever PassoGuidato becomes in the meantime.
    PosizionePasso = PassoGuidato;

    {
        // Reading the archive can take longer than a reply may, so the reply time-out is held for
        // this block and released at its closing brace.
        TimeOutSospeso fermo;
        CaricoImmaginiMarchi(Immagini);
        RiempioAlberoMappeSalvataggio();
    }
    if (Guidato()) {
        // Nodes count from 1 and a child of 0 means none. The guided step opens the root and then
        // moves to its first child, calling the click handler for each so that the fields follow
        // the selection.
        if (LMappe.Count() >= 1) {
            LMappe.SetExpanded(1, true);
            LMappe.SetSelectedItem(1);
            LMappe_NodeClick(1);
            if (const int32_t figlio = LMappe.Child(1, 0); figlio > 0) {
                LMappe.SetSelectedItem(figlio);
                LMappe_NodeClick(figlio);
            }
        }
    } else if (IndiceNodoUltimoPercorso > 0) {
        // Above 0 only when the tree filling found the folder of the last save; 0 leaves the tree
        // without a selection.
        LMappe.SetSelectedItem(IndiceNodoUltimoPercorso);
        LMappe.EnsureVisible(IndiceNodoUltimoPercorso);
        LMappe_NodeClick(IndiceNodoUltimoPercorso);
    }
    // Save and No wait for the ECU's first status reply. EsciF works at once, so the page can be
    // left when no reply comes.
    SalvaF.SetEnabled(false);
    NoF.SetEnabled(false);
    EsciF.SetEnabled(true);
    Mostro(IndietroTar, Guidato());
    IndietroTar.SetEnabled(false);
    Mostro(AvantiTar, false);
    Mostro(TastoOK, false);
    Mostro(Esci, false);
    Stato = Fase::Attesa;
    RunCompletata = false;
    Form_Resize();
}

// Stacks tree, fields, messages and bar from the top and sets the buttons from the bottom edge.
// From the menu the first field row is at 240 + 3000 + 200 = 3440 and each row adds 420, so the
// tick box lands at 5120. In a guided step the tree is 3600 high, the rows start at 4240 and each
// adds 500.
void SalvaCDX::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    constexpr int32_t margine = 240, altoTasto = 400, largoTasto = 1500;
    const int32_t largo = std::max<int32_t>(w - 2 * margine, 4000);
    const int32_t altoAlbero = Guidato() ? 3000 * 12 / 10 : 3000;
    LMappe.Move((w - largo) / 2, margine, largo, altoAlbero);
    int32_t y = LMappe.Top() + altoAlbero + (Guidato() ? 400 : 200);
    forms::TextBox* campi[] = {&NomeMarca, &NomeModello, &NomeCentralina, &NomeCdxMod};
    for (int16_t i = 0; i < 4; ++i) {
        LabSF[i].Move(LMappe.Left(), y, 1800, 300);
        DuePunti[i].Move(LabSF[i].Left() + 1800, y, 120, 300);
        campi[i]->Move(DuePunti[i].Left() + 160, y - 30, 2600, 315);
        y += Guidato() ? 500 : 420;
    }
    LabEste.Move(NomeCdxMod.Left() + NomeCdxMod.Width() + 60, NomeCdxMod.Top() + 30, 1200, 300);
    ListaFXW1.Move(LMappe.Left() + largo - 2600, NomeModello.Top(), 2600, std::max<int32_t>(NomeCdxMod.Top() - NomeModello.Top() + 315, 900));
    CancellaErrori.Move(LMappe.Left(), y, largo, 300);
    y += 360;
    Segnalazione1.Move(margine, y, w - 2 * margine, 500);
    Segnalazione.Move(margine, y + 500, w - 2 * margine, 500);
    BarraPercentuale.Move((w - largo) / 2, y + 1000, largo, 300);
    const int32_t riga = h - altoTasto - (BorderStyle() == forms::vbBSNone ? 300 : 2 * margine);
    const int32_t centro = (w - largoTasto) / 2;
    const int32_t passo = largoTasto * 12 / 10;
    // Esci, TastoOK and NoF share the centre place: SeInvio puts Esci where NoF was, and TastiMenu
    // puts TastoOK there at the end. A change to which buttons a phase shows has to keep this
    // overlap in mind.
    Esci.Move(centro, riga, largoTasto, altoTasto);
    TastoOK.Move(centro, riga, largoTasto, altoTasto);
    NoF.Move(centro, riga, largoTasto, altoTasto);
    if (Guidato()) {
        SalvaF.Move(centro + passo, riga, largoTasto, altoTasto);
        EsciF.Move(centro, riga, largoTasto, altoTasto);
    } else {
        SalvaF.Move(centro - passo, riga, largoTasto, altoTasto);
        EsciF.Move(centro + passo, riga, largoTasto, altoTasto);
    }
    IndietroTar.Move(centro - 2 * passo, riga, largoTasto, altoTasto);
    AvantiTar.Move(centro + 2 * passo, riga, largoTasto, altoTasto);
}

void SalvaCDX::RiempioAlberoMappeSalvataggio() {
    // Holds the time-out itself because prosecuzioneSalvataggio also calls it, outside the block
    // in Form_Load.
    TimeOutSospeso fermo;
    bool lpg = true, cng = !FlagEdizione.EdizioneKitBRX;
    if (Guidato()) {
        // In a guided step the plant type picks one fuel by its bit of value 2: type 3 gives CNG
        // only, type 1 gives LPG only. From the menu LPG is listed, and CNG too except in the
        // KitBRX edition.
        cng = (int32_t(TipoImpianto.Valore) & 2) != 0;
        lpg = !cng;
    }
    // A guided step passes a blank last path, as it picks its own node and does not go back to the
    // last one used from the menu.
    IndiceNodoUltimoPercorso = CreoElenchiFile(QStringLiteral("USER_MAPS"), QString(), lpg, cng, false, LMappe,
                                               Guidato() ? QString() : UltimoPercorsoOnline);
}

// Fills the four fields from a path and locks them with the tree, so that this save uses those
// names. The path is taken apart from its right end: "LPG\A\B\C\D" gives file name D, ECU C, model
// B and brand A, and leaves "LPG". A part is taken only when a backslash stands before it, so a
// shorter path leaves the remaining fields as they were.
void SalvaCDX::ImpostoNomiSalvataggioGuidato(const QString& percorso) {
    LMappe.SetEnabled(false);
    for (forms::TextBox* c : {&NomeMarca, &NomeModello, &NomeCentralina, &NomeCdxMod}) c->SetLocked(true);
    ListaFXW1.SetEnabled(false);
    ListaFXW1.SetVisible(false);
    QString p = percorso.trimmed();
    forms::TextBox* ordine[] = {&NomeCdxMod, &NomeCentralina, &NomeModello, &NomeMarca};
    QString* albero[] = {nullptr, &CentralinaAlbero, &ModelloAlbero, &MarcaAlbero};
    for (int i = 0; i < 4 && p.contains(QLatin1Char('\\')); ++i) {
        const qsizetype s = p.lastIndexOf(QLatin1Char('\\'));
        ordine[i]->SetText(p.mid(s + 1));
        // The first save's names, as they were accepted then.
        if (albero[i]) *albero[i] = p.mid(s + 1);
        p = p.left(s);
    }
}

void SalvaCDX::LMappe_NodeClick(int32_t nodo) {
    // A node without a path changes nothing.
    const QString p = LMappe.FullPath(nodo).trimmed();
    ScelgoNodoArchivio(Campi(), nodo, p.isEmpty() ? QStringList() : p.split(QLatin1Char('\\')));
}

// Enabled first, because a disabled control cannot take the focus.
void SalvaCDX::FuocoNome() {
    NomeCdxMod.SetEnabled(true);
    NomeCdxMod.SetFocus();
}

// Brings the page back to where a save can be tried again, after a failed write or a time-out
// during the run. It sets the phase, the form and the buttons only; the names stay as entered.
void SalvaCDX::TornoPronta() {
    Stato = Fase::Pronta;
    SetEnabled(true);
    Mostro(SalvaF, true);
    Mostro(EsciF, true);
    if (Guidato()) {
        Mostro(IndietroTar, true);
        Mostro(NoF, false);
    } else {
        Mostro(NoF, true);
        Mostro(IndietroTar, false);
    }
    Mostro(Esci, false);
    Mostro(AvantiTar, false);
    Mostro(TastoOK, false);
}

// The poll goes on answering, so this runs many times. Only Attesa and Pronta accept it: during a
// run or after a finished save it would give back buttons that those phases have disabled.
void SalvaCDX::StatoCentralina() {
    if (Stato != Fase::Attesa && Stato != Fase::Pronta) return;
    Stato = Fase::Pronta;
    SetEnabled(true);
    SalvaF.SetEnabled(true);
    EsciF.SetEnabled(true);
    if (Guidato()) IndietroTar.SetEnabled(true);
    else NoF.SetEnabled(true);
    PossoInviare = true;
}

// Checks the names, writes the calibration from the working image, then decides whether the ECU is
// programmed as well. Each refusal shows its message and returns with the page still ready.
void SalvaCDX::SalvaF_Click() {
    if (!SalvaF.Enabled()) return;
    // Carries the outcome out of the block below, so that what follows a good save starts with the
    // reply time-out running again.
    bool scritto = false;
    {
        TimeOutSospeso fermo;
        Segnalazione1.SetCaption(QString());
        if (CartellaCarburante.trimmed().isEmpty() || !CartellaCarburanteValida(CartellaCarburante.trimmed())) {
            Segnalazione1.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE1.0")));
            return;
        }
        const QString marca = NomeMarca.Text().trimmed(), modello = NomeModello.Text().trimmed(),
                      centralina = NomeCentralina.Text().trimmed(), nome = NomeCdxMod.Text().trimmed();
        // A name that is not a single component inside the fuel folder gets its field's prompt.
        const struct {
            // The members are references. The blank QString() of the last row lives as long as the
            // array only because the rows are brace-initialised aggregates; giving the struct a
            // constructor would leave that reference dangling. The rows are tested in order, so
            // the first unusable name decides the prompt.
            const QString& testo;
            const QString& albero;
            const char* chiave;
        } campi[] = {{marca, MarcaAlbero, "SEGNALAZIONE1.6"},
                     {modello, ModelloAlbero, "SEGNALAZIONE1.7"},
                     {centralina, CentralinaAlbero, "SEGNALAZIONE1.8"},
                     {nome, QString(), "SEGNALAZIONE1.9"}};
        for (const auto& c : campi) {
            if (c.testo.isEmpty() || !NomeCampoValido(c.testo, c.albero)) {
                Segnalazione1.SetCaption(testoSalvaCDX(QLatin1String(c.chiave)));
                return;
            }
        }
        const QString relativa = CartellaRelativaArchivio(CartellaCarburante.trimmed(), marca, modello, centralina);
        const QString cartella = CartellaApplicazione + QLatin1Char('\\') + relativa;
        // The composed folder is tested once more as a whole, before anything is created or
        // written on disk.
        if (!DentroCartellaCarburante(CartellaCarburante.trimmed(), cartella)) {
            Segnalazione1.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE1.6")));
            return;
        }
        RicordoUltimoSalvataggio(relativa, nome);
        PercentualiCursori.fill(0);
        // The base path has no extension: the writer gets it as it is, and PossoProg_Timer appends
        // EstensioneFileMappa to find the file to send.
        const QString base = cartella + QLatin1Char('\\') + nome;
        PercorsoUltimoSalvataggio = base;
        const bool copia = FlagEdizione.EdizioneNRK;
        // The second guided save reuses the names of the first, whose files are expected to exist,
        // so it overwrites without asking. In the other cases a "no" returns to the name field
        // with nothing written.
        if (CoppiaTaraturaEsistente(base, copia) && !SecondoSalvataggio() && !ConfermoSovrascrittura()) {
            FuocoNome();
            return;
        }
        if (!CreoCartellaCoppia(cartella)) {
            forms::Beep();
            Segnalazione1.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE1.1")));
            FuocoNome();
            return;
        }
        // The raw copy only beside a new calibration file, never with an old one.
        const int16_t esito = ScrivoCoppiaTaratura(immagineLavoro(), base, copia);
        // Any outcome but kFileMappaScritto counts as a failure; the full disk differs only in its
        // message.
        scritto = esito == kFileMappaScritto;
        if (!scritto) {
            forms::Beep();
            // A full disk is named with the folder it could not write in.
            const QString t = esito == kFileMappaDiscoPieno
                                  ? TestoSegnalazione("SEGNALAZIONE_48_DISCO", true).arg(QDir::toNativeSeparators(suDiscoSalva(cartella)))
                                  : TestoSegnalazione("SEGNALAZIONE_48", true);
            VisualizzoMessaggio(t, 64, TestoSegnalazione("TITOLO_1"), 0);
            TornoPronta();
            FuocoNome();
        }
    }
    if (!scritto) return;
    // Looks for changes on pages other than index 5; a change at that index alone does not count
    // here.
    bool altre = false;
    for (size_t i = 0; i < PagineModificate.size(); ++i)
        if (i != 5 && PagineModificate[i]) altre = true;
    // The ECU is programmed at once in a guided step, in the NRK edition, with LockHard 0, or when
    // no page other than index 5 changed. From the menu in another edition with LockHard 1, a
    // change at index 2 ends with the file saved only, while a change at index 5 alone still
    // programs.
    if (Guidato() || FlagEdizione.EdizioneNRK || CaratteristicheCentralina.LockHard == 0 || !altre) {
        SeInvio();
        return;
    }
    FineSenzaProgrammazione();
}

// Ends a save that stays on disk: the menu goes back to the function the page was opened from and
// only the OK button is left.
void SalvaCDX::FineSenzaProgrammazione() {
    PagineModificate.fill(false);
    // A blank label reads as function 0.
    const std::optional<int16_t> menu = PostoDaTesto(LabMenu.Caption());
    PosizioneMenu.Funzione = menu.value_or(0);
    Servizio(Servizi().EvidenzioFunzione, PosizioneMenu.Funzione);
    // Here the program itself is to end, so the page is not prepared for further use.
    if (menu == kPostoFine) {
        Servizio(Servizi().FineProgramma);
        return;
    }
    Servizio(Servizi().RiempioOpzioni);
    Servizio(Servizi().EvidenzioOpzione, PosizioneMenu.Opzione);
    // The temporary files are kept when the origin is kMessaPunto, because TastoOK_Click can open
    // the calibration page again from there.
    if (ImmagineModificata && menu != kMessaPunto) Servizio(Servizi().CancelloFileTemporanei);
    soloTesterPresent();
    Segnalazione.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE.13")));
    Segnalazione1.SetCaption(QString());
    Stato = Fase::Salvata;
    Mostro(TastoOK, true);
    for (forms::CommandButton* b : {&IndietroTar, &AvantiTar, &Esci, &EsciF, &NoF, &SalvaF}) Mostro(*b, false);
    TastoOK.SetFocus();
}

// Freezes names and buttons for the run. The phase changes first, so that a status reply arriving
// now is ignored by StatoCentralina and does not enable Save again.
void SalvaCDX::SeInvio() {
    Stato = Fase::Programmazione;
    LMappe.SetEnabled(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&NomeMarca, &NomeModello, &NomeCentralina, &NomeCdxMod, &ListaFXW1})
        c->SetEnabled(false);
    for (forms::CommandButton* b : {&IndietroTar, &EsciF, &Esci, &NoF, &SalvaF}) Mostro(*b, false);
    Segnalazione1.SetCaption(QString());
    Segnalazione.SetCaption(QString());
    if (!Guidato()) Mostro(Esci, true);
    // The run starts from the timer and not from here, because the link may be down at this
    // moment.
    PossoProg.SetEnabled(true);
}

// Builds one file from the calibration lines without their S8 line, the S1 lines of the software,
// and the S8 line at the end, since that record closes the file. Calibration S0 S2 S2 S8 and
// software S1 S1 S9 give S0 S2 S2 S1 S1 S8. With several S8 lines the last is kept; with none the
// text ends in an empty line, which the later check refuses. The path is returned even on failure,
// so the caller has to test that the file exists.
QString UniscoSoftwareTaratura(const QString& taratura, const QString& software) {
    const QString unito = CartellaApplicazione + QStringLiteral("\\MAP_VAR.tmp");
    // The earlier merge is removed before the inputs are tested; otherwise an early return could
    // leave an old file that the caller takes for the new one.
    if (VerificoEsistenzaFile(unito)) QFile::remove(suDiscoSalva(unito));
    if (!VerificoEsistenzaFile(taratura) || !VerificoEsistenzaFile(software)) return unito;
    QStringList righeTaratura, righeSoftware;
    if (!LeggoRigheFile(taratura, righeTaratura) || !LeggoRigheFile(software, righeSoftware)) return unito;
    QByteArray testo;
    QString fine;
    for (const QString& r : righeTaratura) {
        if (r.left(2).toUpper() == QLatin1String("S8")) {
            fine = r;
            continue;
        }
        // LeggoRigheFile strips the line ends, so each line gets its CR LF back.
        testo += r.toLatin1() + "\r\n";
    }
    for (const QString& r : righeSoftware)
        if (r.left(2).toUpper() == QLatin1String("S1")) testo += r.toLatin1() + "\r\n";
    testo += fine.toLatin1() + "\r\n";
    // Written beside its name and put in place whole: a failure leaves no file.
    if (!ScrivoFileSostituendo(unito, testo) && VerificoEsistenzaFile(unito)) QFile::remove(suDiscoSalva(unito));
    return unito;
}

// Ticks until the link is up, then switches itself off, so one SeInvio starts at most one run. It
// picks or builds the file, checks it in full and only then sets the run's globals and queues the
// first request: a refused file means nothing of this run has been sent.
void SalvaCDX::PossoProg_Timer() {
    if (!CollegamentoAttivo) return;
    PossoProg.SetEnabled(false);
    Segnalazione.SetCaption(QString());
    Segnalazione1.SetCaption(QString());
    if (Guidato()) Mostro(EsciF, true);
    else Mostro(Esci, true);
    // Only one file is sent here; a second one set by another run must not follow it.
    SecondoFileDaProgrammare.clear();
    const QString taratura = PercorsoUltimoSalvataggio + EstensioneFileMappa;
    const QString variatore = SoftwareVariatoreScelto.trimmed();
    if (variatore.isEmpty()) {
        FileDaProgrammare = taratura;
    } else {
        // Only a plain name inside SOFTWARE counts; anything else is a missing file.
        FileDaProgrammare = UniscoSoftwareTaratura(taratura, NomeSoftwareValido(variatore) ? PercorsoSoftware(variatore)
                                                                                         : QString());
    }
    // Shows the reason and forgets the file. A guided step gets Back and Save again; from the menu
    // the Esci button shown above is the way out.
    auto rifiuto = [this](const QString& t) {
        Segnalazione1.SetCaption(t);
        FileDaProgrammare.clear();
        if (Guidato()) {
            Mostro(IndietroTar, true);
            Mostro(SalvaF, true);
        }
    };
    if (!VerificoEsistenzaFile(FileDaProgrammare)) {
        rifiuto(TestoSegnalazione("SEGNALAZIONE_48", true));
        return;
    }
    // A line over an earlier line's bytes: the file is not valid, named with its line.
    auto sovrapposta = [&](const QString& file, const EsitoControlloFile& e) {
        // True only for an overlap, which it has then reported; other outcomes return false and
        // are left to the general check below.
        if (e.Risultato != EsitoControlloFile::Esito::Sovrapposta) return false;
        rifiuto(TestoSegnalazione("SEGNALAZIONE_18") + QLatin1Char(' ') +
                LeggoTestoLingua(QString::fromLatin1(kFinestraTaraturaA), QStringLiteral("RIGAERRATA"))
                    .arg(QFileInfo(suDiscoSalva(file)).fileName())
                    .arg(e.Riga));
        return true;
    };
    // The variator's lines are named in their own file, not in the merge.
    if (!variatore.isEmpty() && NomeSoftwareValido(variatore) && sovrapposta(PercorsoSoftware(variatore), ControlloFileVariatore(PercorsoSoftware(variatore))))
        return;
    // Sent as it stands: every line inside the calibration range this run erases.
    const AreaProgrammazione area{kInizioAreaProgrammazione, kFineAreaTaratura, !variatore.isEmpty()};
    // Both ends of the area count as inside: an S2 line with 16 data bytes at 0xE3FE0 ends at
    // 0xE3FEF and passes, while 2 bytes at 0xE3FF0 reach 0xE3FF1 and fail. The variator flag lets
    // S1 lines through without widening this range.
    const EsitoControlloFile e = ControlloFileSRecord(FileDaProgrammare, true, area);
    if (!e.Valido()) {
        // An overlap among the variator's lines was caught above, and S1 lines are held apart from
        // S2 lines, so one found in the merge belongs to the calibration. Its lines come first in
        // the merge, so the line number is right for the calibration file too, provided no S8 line
        // stands before it.
        if (sovrapposta(variatore.isEmpty() ? FileDaProgrammare : taratura, e)) return;
        const QString nome = QFileInfo(suDiscoSalva(FileDaProgrammare)).fileName();
        rifiuto(TestoSegnalazione("SEGNALAZIONE_48", true) + QLatin1Char(' ') +
                (e.Riga == 0 ? nome
                             : LeggoTestoLingua(QString::fromLatin1(kFinestraTaraturaA), QStringLiteral("RIGAERRATA")).arg(nome).arg(e.Riga)));
        return;
    }
    // The total is the size of the text file, line ends included, not the number of data bytes;
    // anything that counts sent bytes against it has to count in the same way.
    TotaleByteProgrammazione = int32_t(QFileInfo(suDiscoSalva(FileDaProgrammare)).size());
    ByteInviatiProgrammazione = 0;
    SoftwareInProgrammazione = false;
    ProgrammazioneRifiutata = false;
    // Taken from the area just used for the check, so that the range given to the run and the
    // range the lines were tested against cannot drift apart.
    IndirizzoInizioProgrammazione = area.Inizio;
    IndirizzoFineProgrammazione = area.Fine;
    Segnalazione1.SetCaption(TestoSegnalazione("SEGNALAZIONE_82"));
    RunCompletata = false;
    // Queued last, when the state above is complete: the replies are handled outside this function
    // and rely on it.
    AccodoRichiesta(PrimaScritturaBlocchi(), codice::SalvataggioAccesso, 2000, 100);
}

// The user keeps the saved file but declines programming: the timer is stopped and one request
// goes out under SalvataggioReset instead of a download. ProgrammazioneRifiutata makes
// fineRunSalvataggio choose the closing message for this case.
void SalvaCDX::NoF_Click() {
    if (!NoF.Enabled()) return;
    PossoProg.SetEnabled(false);
    // Shown but disabled, so the page is not left while the request is pending;
    // AbilitoEsciSalvataggio, a refusal or a time-out under SalvataggioFine enables it.
    Esci.SetEnabled(false);
    Esci.SetVisible(true);
    ProgrammazioneRifiutata = true;
    Stato = Fase::Programmazione;
    // The length is given because the message ends in a zero byte: without it QByteArray would
    // stop there and keep two bytes out of three.
    ImpostoLetturaSingola(QByteArray("\x3B\xCE\x00", 3), codice::SalvataggioReset);
    Segnalazione1.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE1.4")));
    AccodoRichiesta(SequenzaLettura.Messaggi[0], codice::SalvataggioReset, 2000, 100);
}

// The value goes back to 0 on hiding, so the next run does not open with the old percentage.
void SalvaCDX::MostroBarra(bool mostra) {
    if (!mostra) BarraPercentuale.SetValue(0);
    BarraPercentuale.SetEnabled(mostra);
    BarraPercentuale.SetVisible(mostra);
}

// End of a run in a guided step. RunCompletata is what lets AvantiTar_Click go on.
void SalvaCDX::TastiGuidati() {
    Stato = Fase::Fatta;
    RunCompletata = true;
    SetEnabled(true);
    Mostro(IndietroTar, true);
    Mostro(AvantiTar, true);
    for (forms::CommandButton* b : {&Esci, &NoF, &SalvaF, &TastoOK}) Mostro(*b, false);
    Mostro(EsciF, true);
    AvantiTar.SetFocus();
}

// End of a run from the menu: OK is the only button left, and TastoOK_Click does the leaving.
void SalvaCDX::TastiMenu() {
    Stato = Fase::Fatta;
    RunCompletata = true;
    SetEnabled(true);
    Mostro(TastoOK, true);
    for (forms::CommandButton* b : {&IndietroTar, &AvantiTar, &Esci, &EsciF, &NoF, &SalvaF}) Mostro(*b, false);
    TastoOK.SetFocus();  // the keys answer the end of the run, as the guided step's Next
}

// Restores the menu position from the labels and closes the page. With origin kMessaPunto and an
// option given, the calibration page is opened again and the temporary files are kept; otherwise
// they are deleted.
void SalvaCDX::TastoOK_Click() {
    if (!Enabled() || !TastoOK.Enabled()) return;
    // Blank labels read as 0.
    const std::optional<int16_t> opzione = PostoDaTesto(OpzMenu.Caption());
    PosizioneMenu.Funzione = PostoDaTesto(LabMenu.Caption()).value_or(0);
    PosizioneMenu.Opzione = opzione.value_or(0);
    Servizio(Servizi().EvidenzioFunzione, PosizioneMenu.Funzione);
    Servizio(Servizi().RiempioOpzioni);
    // The options have been listed for the function, but none is left selected unless the
    // calibration page is opened again below.
    PosizioneMenu.Opzione = -1;
    const bool apro = PosizioneMenu.Funzione == kMessaPunto && opzione.has_value();
    if (!apro) Servizio(Servizi().CancelloFileTemporanei);
    SoftwareVariatoreScelto.clear();
    forms::Unload(*this);
    if (apro) {
        ImmagineModificata = false;
        PosizioneMenu.Opzione = *opzione;
        Servizio(Servizi().AproPaginaTaratura, PosizioneMenu.Opzione);
    }
    // Releasing the instance comes last: no member may be used after it. The option was copied
    // from its label before the unload for the same reason.
    Servizio(Servizi().RilascioIstanza, *this);
}

// Shared by both guided exits. Any answer but 6 stays on the page and enables EsciF again, which
// EsciF_Click had disabled for the time of the question. `lascio` holds what differs between the
// two callers and runs only when the user does leave.
void SalvaCDX::ChiedoUscitaGuidata(const std::function<void()>& lascio) {
    const int16_t r = VisualizzoMessaggio(TestoSegnalazione("SEGNALAZIONE_54"), 36, TestoSegnalazione("TITOLO_1"), 1);
    if (r != 6) {
        SetEnabled(true);
        EsciF.SetEnabled(true);
        return;
    }
    lascio();
    Servizio(Servizi().CancelloFileTemporanei);
    // Cleared before the page is closed, so that an unload that follows takes the non-guided
    // branch.
    ModoGuidato = false;
    Servizio(Servizi().ChiudoPaginaDi, QString::fromLatin1(kFinestraSalvaCDX), false);
}

void SalvaCDX::EsciF_Click() {
    if (!EsciF.Enabled()) return;
    if (Guidato()) {
        EsciF.SetEnabled(false);
        ChiedoUscitaGuidata([] { SoftwareVariatoreScelto.clear(); });
        return;
    }
    soloTesterPresent();
    // Opened from the diagnostics page: it goes back there and puts the main menu away, where the
    // other origins return to the menu.
    if (PostoDaTesto(LabMenu.Caption()) == kDiagnostica && PostoDaTesto(OpzMenu.Caption()) == kOpzioneDiagnostica) {
        forms::Unload(*this);
        Servizio(Servizi().RilascioIstanza, *this);
        Servizio(Servizi().AproFinestra, FinestraDellaPagina(IdPagina::Diagnostica));
        Servizio(Servizi().ScaricoMenuPrincipale);
        return;
    }
    Servizio(Servizi().AbilitoMenuPrincipale, true);
    Servizio(Servizi().RiempioOpzioni);
    forms::Unload(*this);
    PaginaAttiva = IdPagina::Menu;
    Servizio(Servizi().RilascioIstanza, *this);
}

// From the menu the timer is stopped first, as the run may still be waiting for the link; leaving
// now cancels it.
void SalvaCDX::Esci_Click() {
    if (!Enabled() || !Esci.Enabled()) return;
    if (Guidato()) {
        ChiedoUscitaGuidata([] { DirezioneGuidata = false; });
        return;
    }
    PossoProg.SetEnabled(false);
    soloTesterPresent();
    forms::Unload(*this);
    PaginaAttiva = IdPagina::Menu;
    Servizio(Servizi().RilascioIstanza, *this);
}

// Next needs a completed run, so the sequence does not go on before the ECU has been dealt with.
// Back, below, has no such condition.
void SalvaCDX::AvantiTar_Click() {
    if (!Enabled() || !AvantiTar.Enabled() || !RunCompletata) return;
    SoftwareVariatoreScelto.clear();
    DirezioneGuidata = true;
    PassoGuidato = int16_t(PosizionePasso + 1);
    Servizio(Servizi().ChiudoPaginaDi, QString::fromLatin1(kFinestraSalvaCDX), ModoGuidato);
}

void SalvaCDX::IndietroTar_Click() {
    if (!IndietroTar.Enabled()) return;
    PassoGuidato = int16_t(PosizionePasso - 1);
    DirezioneGuidata = false;
    Servizio(Servizi().ChiudoPaginaDi, QString::fromLatin1(kFinestraSalvaCDX), ModoGuidato);
}

// ---- Reached from the link and the reply handlers ---------------------------------

void TimeOutSalvaCDX(ContestoTimeOut&) {
    // Codes outside the page's range belong to other pages. The code is copied at the start, so
    // that the tests below judge the request that timed out even if closing the run changes the
    // global.
    const int16_t c = CodiceAtteso;
    if (c < codice::SalvataggioPrimo || c > codice::SalvataggioUltimo) return;
    SalvaCDX* p = PaginaSalvaCDX();
    // A missing reply to the last request is not shown as a failed run: the write sequence is
    // cleared and the exit enabled, without an error message.
    if (c == codice::SalvataggioFine) {
        risposte::AzzeroSequenzaScrittura();
        if (p) {
            p->Segnalazione.SetCaption(QString());
            p->MostroBarra(false);
            p->Esci.SetEnabled(true);
        }
        return;
    }
    // The erase was sent: the ECU no longer holds what the image holds, and
    // may hold no program (said as the programming page says it).
    const bool dopoCancellazione = c >= codice::SalvataggioCancellazione && c <= codice::SalvataggioEsitoControllo;
    if (dopoCancellazione) ImmagineLetta = false;
    // Done before the page is looked at, so the file is closed even when the page has gone.
    ChiudoFileProgrammazione();
    if (!p) return;
    p->Segnalazione.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE.0")));
    p->Segnalazione1.SetCaption(testoSalvaCDX(QStringLiteral("SEGNALAZIONE.11")) +
                                (dopoCancellazione ? QLatin1Char(' ') + TestoSegnalazione("SEGNALAZIONE_22") : QString()));
    p->MostroBarra(false);
    p->TornoPronta();
}

void RifiutoSalvaCDX(int16_t codice) {
    if (codice < codice::SalvataggioPrimo || codice > codice::SalvataggioUltimo) return;
    // The erase was sent: the ECU no longer holds what the image holds.
    if (codice >= codice::SalvataggioCancellazione && codice <= codice::SalvataggioEsitoControllo) ImmagineLetta = false;
    // The globals are settled above whether or not the page exists; from here on only its controls
    // change.
    SalvaCDX* p = PaginaSalvaCDX();
    if (!p) return;
    p->Stato = SalvaCDX::Fase::Pronta;
    p->SetEnabled(true);
    // A guided step may save again, go back or leave, but not go forward. From the menu only Esci
    // is enabled; SeInvio or NoF_Click has already made it visible.
    if (ModoGuidato) {
        for (forms::CommandButton* b : {&p->IndietroTar, &p->EsciF, &p->SalvaF}) {
            b->SetEnabled(true);
            b->SetVisible(true);
        }
        p->AvantiTar.SetEnabled(false);
        p->AvantiTar.SetVisible(false);
    } else {
        p->Esci.SetEnabled(true);
    }
}

namespace {

// MessaggioPagina and Messaggio1Pagina are given a code and not a window; this one stands for the
// page wherever no particular request is meant.
constexpr int16_t kCodiceSalvataggio = codice::SalvataggioAccesso;

// The run ended with the ECU back after programming.
void fineRunSalvataggio() {
    // Cleared first, so that no reply is awaited any more while the menus and pages are changed.
    CodiceAtteso = codice::Nessuno;
    const std::optional<int16_t> menu = PostoDaTesto(MenuSalvataggio());
    // The save was made on the way to off-line work: the link is reset, the page closed, and the
    // program goes on without the ECU.
    if (menu == kPostoFuoriLinea) {
        AzzeroCollegamento();
        Servizio(Servizi().ChiudoPagina, false);
        ModoFuoriLinea = true;
        forms::MsgBox(LeggoTestoLingua(QStringLiteral("SeqFasato"), QStringLiteral("MODALITA.1")),
                      forms::vbOKOnly | forms::vbInformation, risposte::Testo(kSezioneSegnalazioni, "TITOLO_1"));
        Principale().Finestra.SetCaption(risposte::Testo("MDISEQF", "CAPTIONOFF"));
        Servizio(Servizi().AbilitoFunzioni);
        return;
    }
    SalvaCDX* p = PaginaSalvaCDX();
    // The guided sequence continues, so this branch returns before the change flags are cleared
    // and the menu is touched.
    if (ModoGuidato) {
        MessaggioPagina(kCodiceSalvataggio, risposte::Testo(kFinestraSalvaCDX, "SEGNALAZIONE.8"));
        Messaggio1Pagina(kCodiceSalvataggio, QString());
        AbilitoFinestraAttiva(true);
        if (p) p->TastiGuidati();
        return;
    }
    PagineModificate.fill(false);
    PosizioneMenu.Funzione = menu.value_or(0);
    Servizio(Servizi().EvidenzioFunzione, PosizioneMenu.Funzione);
    Servizio(Servizi().RiempioOpzioni);
    Servizio(Servizi().EvidenzioOpzione, PosizioneMenu.Opzione);
    if (ImmagineModificata && menu != kMessaPunto) Servizio(Servizi().CancelloFileTemporanei);
    FermoLettura();
    ImpostoTesterPresent();
    MessaggioPagina(kCodiceSalvataggio, risposte::Testo(kFinestraSalvaCDX, ProgrammazioneRifiutata ? "SEGNALAZIONE.12" : "SEGNALAZIONE.9"));
    Messaggio1Pagina(kCodiceSalvataggio, QString());
    if (p) p->TastiMenu();
}

// The session is up again: the save run goes on.
void prosecuzioneSalvataggio() {
    // What follows a new session depends on the request that was waiting: access goes on to the
    // seed request, the last request means the run is over, and anything else means no run to
    // resume.
    switch (CodiceAtteso) {
    case codice::SalvataggioAccesso:
        RichiedoSeme([] { Messaggio1Pagina(kCodiceSalvataggio, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_82")); });
        break;
    case codice::SalvataggioFine:
        fineRunSalvataggio();
        break;
    default:
        // Only the menu page gets a fresh tree; a guided step may have its tree and names locked
        // by the first save.
        if (!ModoGuidato) {
            if (SalvaCDX* p = PaginaSalvaCDX()) p->RiempioAlberoMappeSalvataggio();
        }
        CodiceAtteso = codice::Nessuno;
        break;
    }
}

// A final refusal under 600-699, after the shared restore.
void rifiutoRunSalvataggio(int16_t c, const RifiutoRichiesta& r) {
    // The file is closed before anything is reported. RifiutoSalvaCDX follows the messages and
    // puts the phase back to Pronta, so that later status replies are accepted again. The restart
    // is skipped when the ECU does not support the service.
    risposte::ChiudoFileProgrammazione();
    MessaggioPagina(c, risposte::Testo(kFinestraSalvaCDX, "SEGNALAZIONE.11"));
    ValoreBarraPagina(c, 0);
    BarraPagina(c, 100, false);
    // After the erase the ECU may hold no program: said as the programming page says it.
    const bool dopoCancellazione = c >= codice::SalvataggioCancellazione && c <= codice::SalvataggioEsitoControllo;
    Messaggio1Pagina(c, dopoCancellazione ? risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_22") : QString());
    if (!r.ServizioNonSupportato) risposte::RiavvioDopoRifiuto(codice::RifiutoProgrammazione);
    RifiutoSalvaCDX(c);
    risposte::Abilito(kFinestraSalvaCDX);
}

}  // namespace

// The labels carry the origin that every exit path reads back, so they are set before the page is
// shown. The main menu stays disabled until the page is left.
void MostroSalvaCDX(const QString& labMenu, const QString& opzMenu) {
    SalvaCDX* p = TengoPagina<SalvaCDX>();
    if (!p) return;
    p->LabMenu.SetCaption(labMenu);
    p->OpzMenu.SetCaption(opzMenu);
    Servizio(Servizi().AbilitoMenuPrincipale, false);
    p->Show();
}

void MostroSalvaCDXPasso() {
    // A page already loaded is only brought back into view, so its names and phase are kept.
    if (SalvaCDX* p = PaginaSalvaCDX(); p && p->Loaded()) {
        p->Show();
        return;
    }
    AproPagina<SalvaCDX>(Apertura::Mostrata);
}

void ImpostoNomiSalvataggioGuidato(const QString& percorso) {
    if (SalvaCDX* p = TengoPagina<SalvaCDX>()) p->ImpostoNomiSalvataggioGuidato(percorso);
}

// Blank without a page, which fineRunSalvataggio then reads as function 0.
QString MenuSalvataggio() {
    const SalvaCDX* p = PaginaSalvaCDX();
    return p ? p->LabMenu.Caption() : QString();
}

// False without a page, so no clearing is asked for once it has closed.
bool SalvataggioCancellaErrori() {
    const SalvaCDX* p = PaginaSalvaCDX();
    return p && p->CancellaErrori.Value() == 1;
}

void AbilitoEsciSalvataggio() {
    if (SalvaCDX* p = PaginaSalvaCDX()) p->Esci.SetEnabled(true);
}

void RegistroSalvaCDX() {
    // Takes the lookup function and not a pointer to the page, because the registration outlives
    // any one page.
    const auto pagina = SuPagina(&PaginaSalvaCDX);
    // Designated initialisers must follow the order in which the members are declared, so a new
    // handler goes in at its declared place.
    RegistroFinestra(QString::fromLatin1(kFinestraSalvaCDX),
                     {.Apri = [] { MostroSalvaCDX(QString(), QString()); },
                      .TimeOut = &TimeOutSalvaCDX,
                      .Codici = {{codice::SalvataggioPrimo, codice::SalvataggioUltimo}},
                      .Scrittura = &ScritturaCatena,
                      .Rifiuto = &rifiutoRunSalvataggio,
                      .Messaggio = pagina([](SalvaCDX& p, const QString& t) { p.Segnalazione.SetCaption(t); }),
                      .Messaggio1 = pagina([](SalvaCDX& p, const QString& t) { p.Segnalazione1.SetCaption(t); }),
                      // A percentage bar: its maximum stays 100.
                      .Barra = pagina([](SalvaCDX& p, int16_t, bool mostra) { p.MostroBarra(mostra); }),
                      .ValoreBarra = pagina([](SalvaCDX& p, int16_t v) { p.BarraPercentuale.SetValue(v); }),
                      .Prosecuzione = &prosecuzioneSalvataggio,
                      // The status poll answered: form and buttons enabled, the scheduler released.
                      .StatoCentralina =
                          [](const Risposta&, int16_t) {
                              // The scheduler is released outside the page's method as well,
                              // because that method returns early during a run and the page may
                              // not exist; sending would otherwise stay blocked.
                              if (SalvaCDX* p = PaginaSalvaCDX()) p->StatoCentralina();
                              PossoInviare = true;
                          },
                      .RispostaPositiva = &RispostaCatena,
                      // Nothing was awaited: the page enabled again.
                      .RifiutoSenzaCodice = [](const RifiutoRichiesta&) { risposte::Abilito(kFinestraSalvaCDX); },
                      .ApriDaMenu = &MostroSalvaCDX,
                      .ApriPasso = &MostroSalvaCDXPasso,
                      .PreparoPasso = &ImpostoNomiSalvataggioGuidato});
}

}  // namespace cadrix
