/*
 * Lets the user pick a PDF from the folders of the maps tree and open it in a viewer. A click on a
 * tree node sets the chosen folder and points the file list at it, a double click in the list puts
 * the file name in NomeSchema, and Visualizza joins the two into a path. Both start empty, and
 * changing the node clears the name, so a name is never paired with a folder it was not picked
 * from.
 */
#include "pages/archive/SchemiEl.h"

#include "pages/archive/ElenchiFile.h"
#include "pages/archive/Nomi.h"
#include "pages/archive/Registrazione.h"
#include "pages/archive/Stato.h"
#include "base/Colori.h"
#include "base/File.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Servizi.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Opener.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QFileInfo>
#include <memory>

namespace cadrix {
namespace {

const TestiSezione testoSchemiEl(QString::fromLatin1(kFinestraSchemiEl));
// In upper case because CercoFileSuDischi compares it with names turned to upper case.
const QString kLettore = QStringLiteral("ACRORD32.EXE");

// The reader program in `cartella` (its name found without regard to case); empty when none.
QString lettoreIn(const QString& cartella) {
    if (cartella.isEmpty()) return {};
    const QString c = system::ResolvePath(cartella);
    // The path is returned with the name as spelt on disk, not as in kLettore, so it also works
    // where case matters. A folder of that name is passed over.
    for (const QString& n : system::ListFolder(c, kLettore, false))
        if (QFileInfo(c + QLatin1Char('/') + n).isFile()) return c + QLatin1Char('/') + n;
    return {};
}

}  // namespace


SchemiEl::SchemiEl() : PaginaUtilita(QString::fromLatin1(kFinestraSchemiEl)) {
    // Attached before Form_Load fills the tree, as CreoElenchiFile asks the tree for its image
    // list.
    LMappe.SetImageList(&Immagini);
    LMappe.Move(120, 240, 10000, 1600);
    ListaSchemi.SetPattern(QStringLiteral("*.pdf"));
    NomeSchema.SetBorderStyle(1);
    NomeSchema.Move(4000, 2000, 6120, 330);
    LabSchemi.SetBackStyle(0);
    LabSchemi.Move(120, 2000, 3800, 330);
    ListaSchemi.Move(4000, 2500, 6120, 1500);
    Segnalazione1.SetBackStyle(0);
    Segnalazione1.Move(120, 0, 10000, 300);
    Visualizza.Move(0, 0, 1695, 495);
    Drive1.SetVisible(false);
    Drive1.SetEnabled(false);
    Visualizza.Click = [this] { Visualizza_Click(); };
    LMappe.NodeClick = [this](int32_t n) { LMappe_NodeClick(n); };
    // Enter acts like a click on the selected node; 0 means none is selected.
    SuInvio(LMappe, [this] { if (const int32_t n = LMappe.SelectedItem()) LMappe_NodeClick(n); });
    ListaSchemi.DblClick = [this] { ListaSchemi_DblClick(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
}

void SchemiEl::Form_Load() {
    Preparo(testoSchemiEl("CAPTION"));
    LabSchemi.SetCaption(testoSchemiEl("LABSCHEMI.0"));
    LabSchemi.SetForeColor(kBluScuro);
    Visualizza.SetCaption(Tasto("VISUALIZZA"));
    // The folders are made before the tree is read, so a fresh installation still has something to
    // show below the root.
    CreoPercorso(CartellaApplicazione + QLatin1Char('/') + CartellaMappe + QStringLiteral("/CNG/"));
    CreoPercorso(CartellaApplicazione + QStringLiteral("/SOFTWARE/"));
    CreoPercorso(CartellaApplicazione + QLatin1Char('/') + CartellaMappe + QStringLiteral("/LPG/"));
    Segnalazione1.SetForeColor(0);
    // Must precede the tree: a logo added later would not be found when the nodes choose their
    // pictures.
    CaricoImmaginiMarchi(Immagini);
    // One root only; LPG depends on the edition flag, CNG is shown and LIQUID left out. With no
    // selection asked for, the returned index has no use.
    CreoElenchiFile(CartellaMappe, QString(), FlagEdizione.EdizioneNRK, true, false, LMappe, QString());
    ListaSchemi.SetPath(system::ResolvePath(CartellaApplicazione));
    CartellaSceltaSchemi.clear();
    NomeSchema.SetCaption(QString());
    Form_Resize();
}

void SchemiEl::Form_Resize() {
    DisponoBase();
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    // Also places the message line, whose top limits the height of the file list below.
    DisponoTasto(Visualizza, true, Segnalazione1);
    LMappe.Move(LMappe.Left(), LMappe.Top(), std::max<int32_t>(w - 2 * LMappe.Left(), 100), int32_t(0.28 * h));
    const int32_t cima = int32_t(0.35 * h);
    const int32_t destra = LMappe.Left() + LMappe.Width();
    NomeSchema.Move(destra - NomeSchema.Width(), cima);
    LabSchemi.SetTop(cima);
    // Worked example: a page 10000 high puts the name at 3500; with a name 330 high the list
    // starts at 3995, 165 below it. The same 165 is kept free above the message line, unless the
    // list would be lower than 300.
    const int32_t lista = cima + int32_t(1.5 * NomeSchema.Height());
    const int32_t spazio = lista - (cima + NomeSchema.Height());
    ListaSchemi.Move(destra - ListaSchemi.Width(), lista, ListaSchemi.Width(),
                     std::max<int32_t>(Segnalazione1.Top() - spazio - lista, 300));
}

void SchemiEl::Form_KeyDown(int16_t& tasto, int16_t maiuscole) { TastoEsci(tasto, maiuscole); }

void SchemiEl::LMappe_NodeClick(int32_t nodo) {
    NomeSchema.SetCaption(QString());
    // Only a folder that has a parent and no sub-folders can be chosen; a root, a folder in
    // between or an index out of range clears the choice.
    if (nodo >= 1 && nodo <= LMappe.Count() && LMappe.Parent(nodo) != 0 && LMappe.Children(nodo) == 0) {
        CartellaSceltaSchemi = LMappe.FullPath(nodo);
        ListaSchemi.SetPath(system::ResolvePath(CartellaApplicazione + QLatin1Char('/') + CartellaSceltaSchemi));
    } else {
        // With no folder chosen the list shows the program folder, and a name picked there opens
        // nothing because Visualizza_Click stops on the empty folder.
        CartellaSceltaSchemi.clear();
        ListaSchemi.SetPath(system::ResolvePath(CartellaApplicazione));
    }
}

void SchemiEl::ListaSchemi_DblClick() {
    if (ListaSchemi.ListIndex() >= 0) NomeSchema.SetCaption(ListaSchemi.FileName());
}

void SchemiEl::Visualizza_Click() {
    Segnalazione1.SetCaption(QString());
    const QString nome = NomeSchema.Caption().trimmed();
    // Both halves of the path are needed; without either it leaves quietly, the old message
    // already cleared.
    if (nome.isEmpty() || CartellaSceltaSchemi.trimmed().isEmpty()) return;
    const QString impostazioni = IniImpostazioni();
    QString cartella = LeggoIni(impostazioni, QStringLiteral("ACROBAT"), QStringLiteral("Directory"), QString()).trimmed();
    QString lettore = lettoreIn(cartella);
    // No disk is searched for a program: "*" finds none.
    if (lettore.isEmpty()) cartella = CercoFileSuDischi(QStringLiteral("*"), kLettore);
    if (lettore.isEmpty()) lettore = lettoreIn(cartella);
    // Saved only when the reader was found, so a failed lookup does not wipe the stored folder.
    if (!lettore.isEmpty()) ScrivoIni(impostazioni, QStringLiteral("ACROBAT"), QStringLiteral("Directory"), cartella.trimmed());
    const QString schema = CartellaApplicazione + QLatin1Char('/') + CartellaSceltaSchemi + QLatin1Char('/') + nome;
    // Resolved before the checks, so the path that is tested is the very one handed to the viewer.
    const QString percorso = system::ResolvePath(schema);
    // Only a regular file inside the maps folder is opened.
    if (!QFileInfo(percorso).isFile() || !NomeDigitatoValido(nome) ||
        !system::PathInside(percorso, CartellaApplicazione + QLatin1Char('/') + CartellaMappe)) {
        forms::Beep();
        Segnalazione1.SetCaption(testoSchemiEl("SEGNALAZIONE1.1"));
        return;
    }
    // If the reader is missing or fails to start, the system's viewer is tried next; the message
    // below appears only when both have failed.
    if (!lettore.isEmpty() && forms::OpenWithProgram(lettore, percorso)) return;
    if (forms::OpenWithViewer(percorso)) return;
    forms::Beep();
    Segnalazione1.SetCaption(testoSchemiEl("NESSUN_LETTORE"));
}

void MostroSchemiEl() {
    AproPagina<SchemiEl>(Apertura::Mostrata);
}

}  // namespace cadrix
