/*
 * Drives a page with a folder tree on the left and the files of the chosen folder on the right.
 * Clicking a node records the selection as indices, where -1 means none, and as PercorsoCartella,
 * and the buttons and shortcut keys act on that record. Each paired button has index 0 for folders
 * and index 1 for files, and the two GotFocus handlers switch between these modes. Copying only
 * remembers a source, and the disk work happens at paste. Renaming opens the label editor, and the
 * disk rename runs when the edit ends.
 */
#include "pages/archive/ArchMappe.h"

#include "pages/archive/ElenchiFile.h"
#include "pages/archive/Nomi.h"
#include "pages/archive/Registrazione.h"
#include "pages/archive/Stato.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Servizi.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <memory>

namespace cadrix {
namespace {

const TestiSezione testoArchMappe(QString::fromLatin1(kFinestraArchMappe));
// This order is also the order of the file list. The code elsewhere relies on extensions of three
// letters: it cuts four characters from a name and reads three from a key.
constexpr const char* kEstensioni[] = {"FSR", "FXR", "FWR"};

// Drawn in code, so no picture file is needed. With the one-pixel pen the sheet covers 12 by 14
// pixels and leaves a transparent margin in the 16 by 16 square.
QPixmap figuraFile(Qt::GlobalColor colore) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::black);
    g.setBrush(colore);
    g.drawRect(2, 1, 11, 13);
    return p;
}

// Pictures 2, 3 and 4 of the file list (1 is the built-in folder).
int32_t figuraEstensione(const QString& est) {
    // Letter case does not matter, and an extension that is neither FXR nor FWR falls back to 2.
    // The numbers follow the order in which the constructor fills ImmaginiFile, so both must
    // change together.
    const QString e = est.toUpper();
    return e == QLatin1String("FXR") ? 3 : e == QLatin1String("FWR") ? 4 : 2;
}

// The part of a path before its last separator ("\" or "/").
QString genitore(const QString& percorso) {
    // lastIndexOf gives -1 for a missing separator, so the larger value is the last separator of
    // either kind. "app/USER_MAPS\CNG" gives "app/USER_MAPS"; a path without separators gives an
    // empty string.
    const qsizetype p = std::max(percorso.lastIndexOf(QLatin1Char('\\')), percorso.lastIndexOf(QLatin1Char('/')));
    return p < 0 ? QString() : percorso.left(p);
}

// Without a separator p is -1 and mid(0) returns the whole text. A path that ends in a separator
// gives an empty name.
QString ultimo(const QString& percorso) {
    const qsizetype p = std::max(percorso.lastIndexOf(QLatin1Char('\\')), percorso.lastIndexOf(QLatin1Char('/')));
    return percorso.mid(p + 1);
}

// Archive level of a path built as program folder + "/" + tree path.
int livelloArchivio(const QString& percorso) { return int(percorso.count(QLatin1Char('\\'))); }

// The first free key prefix + 1, 2, ... of a tree.
int32_t aggiungoNodo(forms::TreeView& t, const QString& padre, const QString& prefisso, const QString& testo,
                     int32_t figura) {
    // Keys are probed instead of counted because the numbers already in use need not be contiguous
    // once nodes have been removed.
    for (int m = 1; m < 100000; ++m) {
        const int32_t i = t.Add(padre, prefisso + QString::number(m), testo, figura);
        if (i != 0) return i;
        // Only a taken key is worth another number. A different failure would repeat for every
        // number, so it ends the search and the caller gets 0, meaning no node.
        if (t.LastAddFailure() != forms::TreeView::AddFailure::KeyTaken) return 0;
    }
    return 0;
}

}  // namespace


ArchMappe::ArchMappe() : PaginaUtilita(QString::fromLatin1(kFinestraArchMappe)) {
    LMappe.SetImageList(&Immagini);
    // These three pictures must be added in this order, since figuraEstensione returns their
    // positions as fixed numbers.
    ImmaginiFile.Add(QStringLiteral("FSR"), figuraFile(Qt::white));
    ImmaginiFile.Add(QStringLiteral("FXR"), figuraFile(Qt::cyan));
    ImmaginiFile.Add(QStringLiteral("FWR"), figuraFile(Qt::yellow));
    ListaFile.SetImageList(&ImmaginiFile);
    LMappe.Move(120, 240, 6000, 4000);
    ListaFile.Move(7000, 240, 3500, 4000);
    for (int16_t i = 0; i < 2; ++i) {
        // Only starting places: Form_Resize puts each button in its final position.
        for (auto* a : {&Copia, &Incolla, &Cancella, &Rinomina}) (*a)[i].Move(600, 0, 1815, 495);
        Copia[i].SetToolTipText(QStringLiteral("Ctrl+C"));
        Incolla[i].SetToolTipText(QStringLiteral("Ctrl+V"));
        Cancella[i].SetToolTipText(QStringLiteral("Del/Canc"));
        // The index is captured by value because the loop variable no longer exists when the click
        // arrives.
        Copia[i].Click = [this, i] { Copia_Click(i); };
        Incolla[i].Click = [this, i] { Incolla_Click(i); };
        Cancella[i].Click = [this, i] { Cancella_Click(i); };
        Rinomina[i].Click = [this, i] { Rinomina_Click(i); };
    }
    Crea.Move(600, 0, 1815, 495);
    Crea.Click = [this] { Crea_Click(); };
    LMappe.NodeClick = [this](int32_t n) { LMappe_NodeClick(n); };
    ListaFile.NodeClick = [this](int32_t n) { ListaFile_NodeClick(n); };
    LMappe.GotFocus = [this] { LMappe_GotFocus(); };
    ListaFile.GotFocus = [this] { ListaFile_GotFocus(); };
    // The first argument is passed on by reference, so the handler can refuse the new label by
    // setting it to -1.
    LMappe.AfterLabelEdit = [this](int16_t& a, const QString& t) { LMappe_AfterLabelEdit(a, t); };
    ListaFile.AfterLabelEdit = [this](int16_t& a, const QString& t) { ListaFile_AfterLabelEdit(a, t); };
    // Enter takes the selected node as clicked.
    SuInvio(LMappe, [this] { if (const int32_t n = LMappe.SelectedItem()) LMappe_NodeClick(n); });
    SuInvio(ListaFile, [this] { if (const int32_t n = ListaFile.SelectedItem()) ListaFile_NodeClick(n); });
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
}

// The low four bits of `stile` select the buttons. For 36 they are 4, a Yes/No question, and the
// last argument becomes 1; for the default 64 they are 0 and so is the argument.
int16_t ArchMappe::Avviso(const char* chiave, uint8_t stile) {
    // Its questions delete: No by default.
    return VisualizzoMessaggio(testoArchMappe(chiave), stile, TitoloAvviso(), (stile & 0x0F) == 4 ? 1 : 0);
}

// Both properties are set together because Form_KeyDown looks only at Enabled: a button hidden but
// left enabled would still answer its shortcut.
void ArchMappe::Mostro(forms::CommandButton& b, bool visibile, bool abilitato) {
    b.SetVisible(visibile);
    b.SetEnabled(abilitato);
}

// Reads the folders from disk again. Node indices held from before are stale afterwards, so a
// caller with a selection must also call AzzeroSelezione, as the folder paste does.
void ArchMappe::RiempioAlbero() {
    CreoElenchiFile(QStringLiteral("USER_MAPS"), QString(), true, !FlagEdizione.EdizioneKitBRX, false, LMappe, QString());
    LMappe.SetSelectedItem(0);
}

void ArchMappe::Form_Load() {
    Preparo(testoArchMappe("CAPTION"));
    // The two fuel folders are made before RiempioAlbero reads the disk, so that a first start
    // already has somewhere to create folders.
    CreoPercorso(CartellaApplicazione + QStringLiteral("/USER_MAPS/CNG/"));
    CreoPercorso(CartellaApplicazione + QStringLiteral("/USER_MAPS/LPG/"));
    for (int16_t i = 0; i < 2; ++i) {
        Cancella[i].SetCaption(Tasto("CANCELLA"));
        Copia[i].SetCaption(Tasto("COPIA"));
        Rinomina[i].SetCaption(Tasto("RINOMINA"));
        Incolla[i].SetCaption(Tasto("INCOLLA"));
    }
    Crea.SetCaption(Tasto("CREA"));
    CaricoImmaginiMarchi(Immagini);
    RiempioAlbero();
    Archivio_ = StatoArchivio{};
    LMappe.SetLabelEdit(forms::TreeView::tvwManual);
    ListaFile.SetLabelEdit(forms::TreeView::tvwManual);
    // Folder mode.
    for (auto* b : {&Copia[0], &Cancella[0], &Rinomina[0], &Crea}) Mostro(*b, true, true);
    // Rinomina[0] shown and Rinomina[1] hidden is how the GotFocus handlers recognise folder mode.
    // These two lists must match those in LMappe_GotFocus.
    for (auto* b : {&Incolla[0], &Copia[1], &Cancella[1], &Rinomina[1], &Incolla[1]}) Mostro(*b, false, false);
    Form_Resize();
}

void ArchMappe::Form_Resize() {
    DisponoBase();
    const int32_t w = ScaleWidth();
    // The button row sits 1.2 button heights above Esci, which leaves a gap of 0.2 heights between
    // them.
    const int32_t top = Esci.Top() - int32_t(1.2 * Rinomina[0].Height());
    for (int16_t i = 0; i < 2; ++i) {
        Rinomina[i].Move(600, top);
        Copia[i].Move(w - Rinomina[0].Left() - Copia[i].Width(), top);
        // Incolla takes the same place as Copia, since one replaces the other while a paste is
        // pending.
        Incolla[i].Move(w - Rinomina[0].Left() - Incolla[i].Width(), top);
    }
    // A third of the distance gives four evenly spaced left edges. With Rinomina at 600 and Copia
    // at 9600, d is 3000, so Cancella goes to 3600 and Crea to 6600.
    const int32_t d = (Copia[0].Left() - Rinomina[0].Left()) / 3;
    for (int16_t i = 0; i < 2; ++i) Cancella[i].Move(Rinomina[0].Left() + d, top);
    Crea.Move(Rinomina[0].Left() + 2 * d, top);
    const int32_t alto = top - LMappe.Top() - int32_t(0.2 * Rinomina[0].Height());
    // In a window too short for the panes they keep their last size instead of getting a zero or
    // negative height.
    if (alto <= 0) return;
    // For w = 10000 the tree runs from 120 to 6220 and the list from 6500 to 9800.
    LMappe.Move(120, 240, int32_t(0.61 * w), alto);
    ListaFile.Move(int32_t(0.65 * w), 240, int32_t(0.33 * w), alto);
}

void ArchMappe::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    // Keys typed into a label being edited are the editor's.
    if (LMappe.Editing() || ListaFile.Editing()) return;
    // A + 2 is C and A + 21 is V. The mask is compared for equality, so Ctrl together with Shift
    // or Alt does not count.
    if (maiuscole == forms::vbCtrlMask && (tasto == forms::vbKeyA + 2 || tasto == forms::vbKeyA + 21)) {
        auto& a = tasto == forms::vbKeyA + 2 ? Copia : Incolla;
        const bool copia = tasto == forms::vbKeyA + 2;
        // The enabled button of the pair tells whether folders or files are meant. With a copy
        // pending both Copia buttons are disabled and Ctrl+C does nothing.
        if (a[0].Enabled())
            copia ? Copia_Click(0) : Incolla_Click(0);
        else if (a[1].Enabled())
            copia ? Copia_Click(1) : Incolla_Click(1);
        return;
    }
    if (maiuscole != 0) return;
    if (tasto == forms::vbKeyDelete) {
        if (Cancella[0].Enabled())
            Cancella_Click(0);
        else if (Cancella[1].Enabled())
            Cancella_Click(1);
    } else if (tasto == forms::vbKeyEscape) {
        // Escape first abandons a pending paste. Only when there is none does the key reach
        // TastoEsci.
        if (Incolla[0].Enabled())
            EscoIncolla(0);
        else if (Incolla[1].Enabled())
            EscoIncolla(1);
        else
            TastoEsci(tasto, maiuscole);
    }
}

// Clears the selection, then fills in as much as the depth of the node allows. USER_MAPS sets only
// the path, a fuel folder also becomes a destination, and deeper folders can be renamed, copied
// and deleted too.
void ArchMappe::LMappe_NodeClick(int32_t nodo) {
    LMappe.SetLabelEdit(forms::TreeView::tvwManual);
    AzzeroSelezione();
    if (nodo < 1 || nodo > LMappe.Count()) return;
    // The path from the whole chain of nodes, at any depth.
    PercorsoCartella = CartellaApplicazione + QLatin1Char('/') + LMappe.FullPath(nodo);
    if (LMappe.Parent(nodo) == 0) return;
    IndiceDestinazione = nodo;
    if (LMappe.Parent(LMappe.Parent(nodo)) == 0) return;  // a fuel folder
    IndiceCartella = nodo;
    // Only a folder without subfolders shows its files; for the others the list stays empty.
    if (LMappe.Children(nodo) == 0) ElencoFile(PercorsoCartella);
}

// CartellaOrigine and FileCopiato are left alone on purpose: clicking a destination after Copy
// passes through here, and the paste still needs them.
void ArchMappe::AzzeroSelezione() {
    IndiceCartella = -1;
    IndiceDestinazione = -1;
    PercorsoCartella.clear();
    FileSelezionato.clear();
    IndiceFile = -1;
    ListaFile.Clear();
}

void ArchMappe::ElencoFile(const QString& cartella) {
    ListaFile.Clear();
    const QString c = system::ResolvePath(cartella);
    // The counter runs on across the extensions, giving keys such as FSR1, FSR2, FXR3. The label
    // drops the extension, so the key is where it is kept.
    int numero = 1;
    for (const char* e : kEstensioni) {
        const QString est = QLatin1String(e);
        for (const QString& nome : system::ListFolder(c, QStringLiteral("*.") + est, false)) {
            // A folder can also match "*.FSR", and it must not be listed as a calibration file.
            if (!QFileInfo(c + QLatin1Char('/') + nome).isFile()) continue;
            ListaFile.Add(QString(), est + QString::number(numero++), nome.left(nome.size() - 4), figuraEstensione(est));
        }
    }
}

void ArchMappe::ListaFile_NodeClick(int32_t nodo) {
    ListaFile.SetLabelEdit(forms::TreeView::tvwManual);
    if (nodo < 1 || nodo > ListaFile.Count()) return;
    IndiceFile = nodo;
    // Rebuilds the file name from label and key: the label "BASE" with the key "FXR3" gives
    // "BASE.FXR".
    FileSelezionato = ListaFile.Text(nodo) + QLatin1Char('.') + ListaFile.Key(nodo).left(3);
}

void ArchMappe::LMappe_GotFocus() {
    // Already in folder mode, a return here keeps a pending folder paste. With Incolla[1] shown, a
    // copied file is waiting and the tree is being used to pick its destination, so file mode must
    // last.
    if (Rinomina[0].Visible() || Incolla[1].Visible()) return;
    for (auto* b : {&Rinomina[0], &Cancella[0], &Crea, &Copia[0]}) Mostro(*b, true, true);
    for (auto* b : {&Incolla[0], &Copia[1], &Cancella[1], &Rinomina[1], &Incolla[1]}) Mostro(*b, false, false);
}

void ArchMappe::ListaFile_GotFocus() {
    // Rinomina[1] stays visible, though disabled, while a file paste is pending, so that state
    // survives. Coming from folder mode, the lines below hide Incolla[0] and so end a pending
    // folder paste.
    if (Rinomina[1].Visible()) return;
    for (auto* b : {&Rinomina[1], &Cancella[1], &Copia[1]}) Mostro(*b, true, true);
    for (auto* b : {&Incolla[1], &Copia[0], &Cancella[0], &Rinomina[0], &Incolla[0], &Crea}) Mostro(*b, false, false);
}

// Leaves paste mode for one index without touching what was copied. Focus is not moved while a
// label is being edited.
void ArchMappe::EscoIncolla(int16_t i) {
    Mostro(Copia[i], true, true);
    Mostro(Incolla[i], false, false);
    Rinomina[i].SetEnabled(true);
    Cancella[i].SetEnabled(true);
    forms::TreeView& t = i == 0 ? LMappe : ListaFile;
    if (!t.Editing()) t.SetFocus();
}

// ---- Operations ----

void ArchMappe::Crea_Click() {
    // There is no destination when nothing or USER_MAPS itself is selected, so new folders cannot
    // be made beside the fuel folders.
    if (IndiceDestinazione == -1) return;
    // A node added below gets its parent's key plus "_" and a number, so the underscores tell the
    // depth. The count limits how deep folders can go and picks the default name for the level.
    const int n = int(LMappe.Key(IndiceDestinazione).count(QLatin1Char('_')));
    if (n > 3) return;
    const QString predefinito = testoArchMappe(QStringLiteral("LIVELLI_") + QString::number(n)).trimmed();
    if (!NomeDigitatoValido(predefinito)) {
        Avviso("NOME_NON_VALIDO");
        return;
    }
    QString nome = predefinito;
    QString percorso = PercorsoCartella + QLatin1Char('\\') + nome;
    int j = 0;
    // Looks for a free name: with "NAME" and "NAME_1" present the loop stops at "NAME_2".
    while (VerificoEsistenzaFile(percorso, kFileECartelle)) {
        ++j;
        percorso = PercorsoCartella + QLatin1Char('\\') + predefinito + QLatin1Char('_') + QString::number(j);
    }
    if (j > 0) nome = predefinito + QLatin1Char('_') + QString::number(j);
    // The folder first: no node for a folder that could not be made.
    if (!DentroArchivio(percorso) || !CreoPercorso(percorso + QLatin1Char('/'))) return;
    const int32_t padre = IndiceDestinazione;
    const int32_t nuovo = aggiungoNodo(LMappe, LMappe.Key(padre), LMappe.Key(padre) + QLatin1Char('_'), nome, 1);
    if (nuovo == 0) return;
    LMappe.SetSelectedItem(nuovo);
    LMappe.EnsureVisible(nuovo);
    // Must come before the label edit: it makes the new folder the current one, which
    // LMappe_AfterLabelEdit will rename. It also sets editing back to manual, so the automatic
    // mode has to follow it.
    LMappe_NodeClick(nuovo);
    LMappe.SetLabelEdit(forms::TreeView::tvwAutomatic);
    LMappe.StartLabelEdit();
}

void ArchMappe::Rinomina_Click(int16_t i) {
    if (i == 0) {
        if (IndiceCartella == -1) return;
        // Selects the remembered node again, so that the label edited belongs to the folder in
        // PercorsoCartella.
        LMappe.SetSelectedItem(IndiceCartella);
        LMappe.SetLabelEdit(forms::TreeView::tvwAutomatic);
        LMappe.StartLabelEdit();
    } else {
        if (FileSelezionato.trimmed().isEmpty()) return;
        ListaFile.SetSelectedItem(IndiceFile);
        ListaFile.SetLabelEdit(forms::TreeView::tvwAutomatic);
        ListaFile.StartLabelEdit();
    }
}

bool ArchMappe::Rinomino(int16_t& annulla, const QString& t, const QString& nuovo, int16_t attributi,
                         const char* esistente, const std::function<bool()>& rinomina) {
    // The first test that fails chooses the message. `rinomina` comes last, so the disk is touched
    // only for an acceptable name that is still free.
    const char* avviso = nullptr;
    if (!NomeDigitatoValido(t) || !DentroArchivio(nuovo))
        avviso = "NOME_NON_VALIDO";
    else if (VerificoEsistenzaFile(nuovo, attributi))
        avviso = esistente;
    else if (!rinomina())
        avviso = "OPERAZIONE_FALLITA";
    if (!avviso) return true;
    annulla = -1;
    Avviso(avviso);
    return false;
}

void ArchMappe::LMappe_AfterLabelEdit(int16_t& annulla, const QString& testo) {
    const QString padre = genitore(PercorsoCartella);
    const QString t = testo.trimmed();
    LMappe.SetLabelEdit(forms::TreeView::tvwManual);
    // With no folder chosen, an empty name or a folder gone from the disk, the edit is cancelled
    // without a message.
    if (IndiceCartella == -1 || padre.trimmed().isEmpty() || t.isEmpty() ||
        !VerificoEsistenzaFile(PercorsoCartella, kFileECartelle)) {
        annulla = -1;
        return;
    }
    const QString nuovo = padre + QLatin1Char('\\') + t;
    if (!Rinomino(annulla, t, nuovo, kFileECartelle, "SEGNALAZIONE1.1", [&] {
            return QDir().rename(system::ResolvePath(PercorsoCartella), system::ResolvePath(padre) + QLatin1Char('/') + t);
        }))
        return;
    // A folder named after a known logo gets that picture. IndexOf gives 0 for an unknown name,
    // and picture 1 is used instead.
    const int32_t logo = Immagini.IndexOf(t.toUpper());
    LMappe.SetImage(IndiceCartella, logo != 0 ? logo : 1);
    // Later operations work from this path, so it has to follow the rename.
    PercorsoCartella = nuovo;
}

void ArchMappe::ListaFile_AfterLabelEdit(int16_t& annulla, const QString& testo) {
    const QString t = testo.trimmed();
    ListaFile.SetLabelEdit(forms::TreeView::tvwManual);
    const QString vecchio = PercorsoCartella + QLatin1Char('\\') + FileSelezionato;
    if (FileSelezionato.trimmed().isEmpty() || t.isEmpty() || !VerificoEsistenzaFile(vecchio, kSoloFile)) {
        annulla = -1;
        return;
    }
    // The user edits only the label, so the old extension is put back: "NEW" typed over "BASE.FXR"
    // becomes "NEW.FXR".
    const QString nome = t + FileSelezionato.right(4);
    const QString nuovo = PercorsoCartella + QLatin1Char('\\') + nome;
    if (!Rinomino(annulla, t, nuovo, kSoloFile, "SEGNALAZIONE1.8", [&] {
            return QFile::rename(system::ResolvePath(vecchio), system::ResolvePath(PercorsoCartella) + QLatin1Char('/') + nome);
        }))
        return;
    FileSelezionato = nome;
}

void ArchMappe::Cancella_Click(int16_t i) {
    if (i == 0) {
        if (IndiceCartella == -1 || PercorsoCartella.trimmed().isEmpty() ||
            !VerificoEsistenzaFile(PercorsoCartella, kFileECartelle))
            return;
        const int32_t nodo = IndiceCartella;
        if (Avviso("SEGNALAZIONE1.0", 36) == forms::vbYes) {
            // The archive check comes first, so CancelloCartella never runs on a path that fails
            // it. The node goes only once the folder is deleted.
            if (DentroArchivio(PercorsoCartella) && CancelloCartella(PercorsoCartella)) {
                LMappe.Remove(nodo);
                LMappe.SetSelectedItem(0);
                PercorsoCartella.clear();
                IndiceDestinazione = -1;
                Avviso("SEGNALAZIONE1.2");
            } else {
                Avviso("SEGNALAZIONE1.3");
            }
        }
        // Also reached after a No or a failed delete: the folder must be clicked again before it
        // can be deleted or renamed.
        IndiceCartella = -1;
        return;
    }
    if (IndiceFile == -1 || PercorsoCartella.trimmed().isEmpty() || FileSelezionato.trimmed().isEmpty()) return;
    if (Avviso("SEGNALAZIONE1.0", 36) != forms::vbYes) return;
    const QString file = PercorsoCartella + QLatin1Char('\\') + FileSelezionato;
    // A file that is already gone needs no deletion, and just its entry is removed.
    if (VerificoEsistenzaFile(file, kSoloFile)) {
        // A file that stays keeps its entry.
        if (!DentroArchivio(file) || !system::DeleteOneFile(system::ResolvePath(file))) {
            Avviso("FILE_RIMASTO");
            return;
        }
    }
    ListaFile.Remove(IndiceFile);
    ListaFile.SetSelectedItem(0);
    IndiceFile = -1;
    FileSelezionato.clear();
    Avviso("SEGNALAZIONE1.2");
}

void ArchMappe::Copia_Click(int16_t i) {
    if (i == 0) {
        if (IndiceCartella == -1) return;
        CartellaOrigine = PercorsoCartella;
        Mostro(Incolla[0], true, true);
        Mostro(Copia[0], false, false);
        // Renaming and deleting are blocked until the paste ends, so the remembered source path
        // stays valid on this page.
        Rinomina[0].SetEnabled(false);
        Cancella[0].SetEnabled(false);
        LMappe.SetFocus();
        return;
    }
    if (FileSelezionato.isEmpty() || PercorsoCartella.isEmpty()) return;
    CartellaOrigine = PercorsoCartella;
    // Kept apart from FileSelezionato, which is cleared as soon as a destination folder is
    // clicked.
    FileCopiato = FileSelezionato.trimmed();
    Mostro(Incolla[1], true, true);
    Mostro(Copia[1], false, false);
    Rinomina[1].SetEnabled(false);
    Cancella[1].SetEnabled(false);
    ListaFile.SetFocus();
}

void ArchMappe::Incolla_Click(int16_t i) {
    CreoPercorso(CartellaApplicazione + QStringLiteral("/USER_MAPS/CNG/"));
    CreoPercorso(CartellaApplicazione + QStringLiteral("/USER_MAPS/LPG/"));
    if (i == 0) {
        if (IndiceDestinazione == -1 || CartellaOrigine.trimmed().isEmpty() || PercorsoCartella.trimmed().isEmpty())
            return;
        // The level is the number of backslashes: "USER_MAPS\CNG\MAKE" has two, so a make is level
        // 2.
        const int lo = livelloArchivio(CartellaOrigine);
        // A make gives the first message of each pair, a model or an ECU folder the second.
        const bool marca = lo == 2;
        // A folder can only go one level below its new parent: a make (2) into a fuel folder (1),
        // a model (3) into a make (2). After a wrong choice paste mode stays, so another
        // destination can be clicked.
        if (lo != livelloArchivio(PercorsoCartella) + 1) {
            Avviso(marca ? "SEGNALAZIONE1.4" : "SEGNALAZIONE1.5");
            return;
        }
        const QString nome = ultimo(CartellaOrigine);
        const QString bersaglio = PercorsoCartella + QLatin1Char('\\') + nome;
        if (!NomeDigitatoValido(nome) || !DentroArchivio(bersaglio) || !DentroArchivio(CartellaOrigine)) {
            Avviso("NOME_NON_VALIDO");
            return;
        }
        // Folders are not merged. This test also protects the cleanup below, which may delete the
        // target because it did not exist before the copy.
        if (VerificoEsistenzaFile(bersaglio, kFileECartelle)) {
            Avviso(marca ? "SEGNALAZIONE1.6" : "SEGNALAZIONE1.7");
            EscoIncolla(0);
            return;
        }
        if (!CopioCartella(CartellaOrigine, bersaglio)) {
            // Nothing half-copied stays behind; paste mode stays.
            if (VerificoEsistenzaFile(bersaglio, kFileECartelle)) CancelloCartella(bersaglio);
            Avviso("OPERAZIONE_FALLITA");
            return;
        }
        RiempioAlbero();
        CartellaOrigine.clear();
        // The rebuilt tree has new nodes, so the old indices must go.
        AzzeroSelezione();
        EscoIncolla(0);
        return;
    }
    const QString sorgente = CartellaOrigine + QLatin1Char('\\') + FileCopiato;
    if (CartellaOrigine.trimmed().isEmpty() || FileCopiato.trimmed().isEmpty() || PercorsoCartella.trimmed().isEmpty() ||
        !VerificoEsistenzaFile(sorgente, kSoloFile))
        return;
    if (!system::PathAtOrInside(PercorsoCartella, CartellaArchivio())) return;
    // The listed name is one component and what is written stays in the archive, links followed.
    const QString arrivo = system::ResolvePath(PercorsoCartella);
    // Gives the full target path for a name, or an empty string when the name cannot be used;
    // `copio` treats the empty string as a failed copy.
    const auto dentro = [&](const QString& nome) {
        return system::JoinInside(arrivo, nome, system::ResolvePath(CartellaArchivio()));
    };
    if (dentro(FileCopiato).isEmpty()) {
        Avviso("NOME_NON_VALIDO");
        return;
    }
    const QString base = FileCopiato.left(FileCopiato.size() - 4);
    const QString est = FileCopiato.right(4);
    QString nuovoTesto;
    bool copiato = true;
    QStringList oraPersa;
    const auto copio = [&](const QString& bersaglio) {
        // `tenuto` turns false when the copy worked but the file time could not be kept. Such
        // names are collected for one warning at the end.
        bool tenuto = true;
        const bool ok = !bersaglio.isEmpty() && system::CopyKeepingTime(system::ResolvePath(sorgente), bersaglio, nullptr, &tenuto);
        if (ok && !tenuto) oraPersa << QFileInfo(bersaglio).fileName();
        return ok;
    };
    // Pasting into the source folder makes a duplicate under the first free number: "BASE.FXR"
    // becomes "BASE_1.FXR", then "BASE_2.FXR".
    if (CartellaOrigine.trimmed().toUpper() == PercorsoCartella.trimmed().toUpper()) {
        int k = 1;
        while (VerificoEsistenzaFile(PercorsoCartella + QLatin1Char('\\') + base + QLatin1Char('_') + QString::number(k) + est,
                                     kSoloFile))
            ++k;
        nuovoTesto = base + QLatin1Char('_') + QString::number(k);
        copiato = copio(dentro(nuovoTesto + est));
    } else {
        // The destination as the copy finds it (letter case aside): the same path asked about and written.
        const QString bersaglio = system::ResolvePath(dentro(FileCopiato));
        if (VerificoEsistenzaFile(bersaglio, kSoloFile)) {
            // After either answer `nuovoTesto` stays empty, because the file already has its
            // entry. A No leaves `copiato` true, so no failure is reported.
            if (VisualizzoMessaggio(LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("SEGNALAZIONE_8")), 36,
                                    TitoloAvviso(), 1) == forms::vbYes)
                // Written beside and renamed over it: the old file stays when the copy fails.
                copiato = copio(bersaglio);
        } else {
            nuovoTesto = base;
            copiato = copio(bersaglio);
        }
    }
    if (copiato && !oraPersa.isEmpty()) VisualizzoMessaggio(TestoOraNonTenuta(oraPersa), 48, TitoloAvviso(), 0);
    if (!copiato) {
        Avviso("OPERAZIONE_FALLITA");
    } else if (!nuovoTesto.isEmpty()) {
        // The key must start with the upper-case extension, since ListaFile_NodeClick reads it
        // back from there: ".fxr" gives "FXR".
        const QString e3 = est.mid(1).toUpper();
        const int32_t n = aggiungoNodo(ListaFile, QString(), e3, nuovoTesto, figuraEstensione(e3));
        if (n != 0) {
            ListaFile.SetSelectedItem(n);
            ListaFile_NodeClick(n);
        }
    }
    // A file paste ends paste mode even when the copy failed, unlike a folder paste.
    EscoIncolla(1);
}

void MostroArchMappe() {
    AproPagina<ArchMappe>(Apertura::Mostrata);
}

}  // namespace cadrix
