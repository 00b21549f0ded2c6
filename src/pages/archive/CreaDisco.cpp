/*
 * Copies chosen calibration files from one ECU folder to a destination, under the same path
 * relative to the program folder. A click in the tree points the file list at the folder and, at
 * the right depth, stores it in CartellaSceltaDisco. Salva_Click checks the input and hands over
 * to CreaDischetto, which copies and leaves the failure reason in motivo_ and the files whose time
 * was lost in oraPersa_. Salva_Click then turns these into the closing message.
 */
#include "pages/archive/CreaDisco.h"

#include "pages/archive/ElenchiFile.h"
#include "pages/archive/Registrazione.h"
#include "pages/archive/Stato.h"
#include "base/Colori.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <memory>

namespace cadrix {
namespace {

const TestiSezione testoCreaDisco(QString::fromLatin1(kFinestraCreaDisco));

// Its question replaces a file: No by default.
int16_t avviso(const char* chiave, uint8_t stile = 64) {
    return VisualizzoMessaggio(testoCreaDisco(chiave), stile, TitoloAvviso(), (stile & 0x0F) == 4 ? 1 : 0);
}

// Brings paths to one form, absolute and without "." or ".." parts, so that two of them can be
// compared as text.
QString assoluto(const QString& percorso) { return QDir::cleanPath(QFileInfo(system::ResolvePath(percorso)).absoluteFilePath()); }

}  // namespace


CreaDisco::CreaDisco() : PaginaUtilita(QString::fromLatin1(kFinestraCreaDisco)) {
    LMappe.SetImageList(&Immagini);
    LMappe.Move(120, 240, 6500, 2600);
    ListaFile.Move(7000, 240, 3500, 2600);
    LabDisco[0].Move(120, 3000, 6500, 300);
    LabDisco[0].SetBackStyle(0);
    Destinazione.Move(120, 3320, 10380, 330);
    Treefolder1.Move(120, 3700, 6500, 1500);
    Segnalazione.SetBackStyle(0);
    Segnalazione.Move(120, 0, 10000, 300);
    Salva.Move(0, 0, 1695, 495);
    Salva.Click = [this] { Salva_Click(); };
    LMappe.NodeClick = [this](int32_t n) { LMappe_NodeClick(n); };
    SuInvio(LMappe, [this] { if (const int32_t n = LMappe.SelectedItem()) LMappe_NodeClick(n); });
    SuInvio(ListaFile, [this] { Destinazione.SetFocus(); });
    // The folder tree only fills in the text box. Salva_Click reads the destination from there, so
    // a typed path works as well.
    Treefolder1.FolderChosen = [this] { Destinazione.SetText(Treefolder1.Path()); };
    Destinazione.GotFocus = [this] { Destinazione.SetText(Destinazione.Text().trimmed()); };
    Destinazione.LostFocus = [this] { Destinazione.SetText(Destinazione.Text().trimmed()); };
    SuInvio(Destinazione, [this] { Treefolder1.SetFocus(); });
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
}

void CreaDisco::Form_Load() {
    Preparo(testoCreaDisco("CAPTION"));
    LabDisco[0].SetCaption(testoCreaDisco("LABDISCO.0"));
    LabDisco[0].SetForeColor(kBluScuro);
    Segnalazione.SetForeColor(0);
    Salva.SetCaption(Tasto("SALVA"));
    CreoPercorso(CartellaApplicazione + QStringLiteral("/USER_MAPS/CNG/"));
    CreoPercorso(CartellaApplicazione + QStringLiteral("/USER_MAPS/LPG/"));
    ListaFile.SetPattern(QStringLiteral("*.FSR;*.MSR;*.FXR;*.MXR;*.FWR;*.MWR"));
    ListaFile.SetPath(system::ResolvePath(CartellaApplicazione));
    CaricoImmaginiMarchi(Immagini);
    CreoElenchiFile(QStringLiteral("USER_MAPS"), QString(), true, !FlagEdizione.EdizioneKitBRX, false, LMappe, QString());
    CartellaSceltaDisco.clear();
    Form_Resize();
}

void CreaDisco::Form_Resize() {
    DisponoBase();
    const int32_t w = ScaleWidth();
    DisponoTasto(Salva, false, Segnalazione);
    LMappe.SetWidth(int32_t(0.61 * w));
    ListaFile.Move(int32_t(0.65 * w), ListaFile.Top(), int32_t(0.33 * w), LMappe.Height());
    LabDisco[0].SetLeft(LMappe.Left());
    // Spans both panes above it, so it must be placed after ListaFile has its new position and
    // width.
    Destinazione.Move(LMappe.Left(), Destinazione.Top(), ListaFile.Left() + ListaFile.Width() - LMappe.Left());
    const int32_t alto = Segnalazione.Top() - 120 - Treefolder1.Top();
    // The folder tree fills the height down to 120 above Segnalazione: with tops at 6000 and 3700
    // that is 2180. In a low window it keeps at least 600.
    Treefolder1.Move(LMappe.Left(), Treefolder1.Top(), LMappe.Width(), std::max<int32_t>(alto, 600));
}

void CreaDisco::Form_KeyDown(int16_t& tasto, int16_t maiuscole) { TastoEsci(tasto, maiuscole); }

void CreaDisco::LMappe_NodeClick(int32_t nodo) {
    // The earlier choice is withdrawn first, so a click on a folder of the wrong depth leaves
    // nothing to save.
    CartellaSceltaDisco.clear();
    Salva.SetEnabled(false);
    if (nodo < 1 || nodo > LMappe.Count()) return;
    const QString percorso = LMappe.FullPath(nodo).trimmed();
    ListaFile.SetPath(system::ResolvePath(CartellaApplicazione + QLatin1Char('/') + percorso));
    // Only an ECU folder, four levels below USER_MAPS, can be copied.
    if (percorso.count(QLatin1Char('\\')) == 4) {
        // "USER_MAPS\CNG\MAKE\MODEL\ECU" has four backslashes and qualifies. The path is kept
        // relative, because CreaDischetto appends it to both the program folder and the
        // destination.
        Salva.SetEnabled(true);
        CartellaSceltaDisco = percorso;
    }
}

void CreaDisco::Salva_Click() {
    if (ListaFile.ListCount() == 0) {
        avviso("SEGNALAZIONE.0");
        return;
    }
    QString destinazione = Destinazione.Text().trimmed();
    if (destinazione.isEmpty()) return;
    if (ListaFile.SelCount() == 0) {
        avviso("SEGNALAZIONE.1");
        return;
    }
    // One trailing separator is dropped because CreaDischetto adds its own: "D:\" becomes "D:" and
    // then "D:/USER_MAPS...".
    if (destinazione.endsWith(QLatin1Char('\\')) || destinazione.endsWith(QLatin1Char('/'))) destinazione.chop(1);
    if (CreaDischetto(destinazione)) {
        if (oraPersa_.isEmpty()) avviso("SEGNALAZIONE.2");
        else VisualizzoMessaggio(testoCreaDisco("SEGNALAZIONE.2") + QLatin1Char(' ') + TestoOraNonTenuta(oraPersa_), 48, TitoloAvviso(), 0);
        return;
    }
    // The general text serves failures that left no reason, such as an empty CartellaSceltaDisco.
    VisualizzoMessaggio(motivo_.isEmpty() ? testoCreaDisco("SEGNALAZIONE.3") : motivo_, 48, TitoloAvviso(), 0);
}

bool CreaDisco::CreaDischetto(const QString& destinazione) {
    // The page is disabled because DoEvents below handles events during the copy, and a click
    // could otherwise change the selection or start a second run. It is enabled again only at the
    // end, so there must be no early return.
    SetEnabled(false);
    ImpostoPuntatore(forms::vbHourglass);
    bool esito = false;
    motivo_.clear();
    oraPersa_.clear();
    const QString relativa = CartellaSceltaDisco;
    const QString origine = system::ResolvePath(CartellaApplicazione + QLatin1Char('/') + relativa);
    const QString cartella = destinazione + QLatin1Char('/') + relativa;
    bool fatta = !relativa.isEmpty();
    if (fatta) {
        // Cleared so that an older error is not reported as the reason. If it is still 0 after the
        // failure, the text for EIO is used.
        errno = 0;
        fatta = CreoPercorso(cartella + QLatin1Char('/'));
        if (!fatta)
            motivo_ = testoCreaDisco("SEGNALAZIONE.8")
                          .arg(system::ResolvePath(cartella), QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)));
    }
    // The destination must not be the chosen folder itself.
    if (fatta && assoluto(cartella) == assoluto(origine)) {
        // This happens when the program folder itself is given as destination, since the same
        // relative path is added to both.
        fatta = false;
        motivo_ = testoCreaDisco("SEGNALAZIONE.9");
    }
    if (fatta) {
        const QString arrivo = system::ResolvePath(cartella);
        // From here success is assumed, and the first failure ends the loop. Files copied before
        // it stay at the destination.
        esito = true;
        for (int32_t i = 0; i < ListaFile.ListCount() && esito; ++i) {
            if (!ListaFile.Selected(i)) continue;
            const QString nome = ListaFile.List(i);
            QString t = testoCreaDisco("SEGNALAZIONE.5");
            const qsizetype p = t.indexOf(QLatin1String("xx"));
            // Only the first "xx" is replaced by the path of the file; a text without the marker
            // is shown as it is.
            if (p >= 0) t.replace(p, 2, relativa + QLatin1Char('\\') + nome);
            Segnalazione.SetCaption(t.toUpper());
            // The loop blocks the interface, so pending events are handled here to let the new
            // text appear.
            forms::DoEvents();
            // A listed name that is not one component, or a target a link takes elsewhere, fails the copy.
            const QString dentro = system::JoinInside(arrivo, nome, arrivo);
            if (dentro.isEmpty()) {
                esito = false;
                motivo_ = testoCreaDisco("SEGNALAZIONE.7").arg(nome, arrivo, QString::fromLocal8Bit(std::strerror(EINVAL)));
                break;
            }
            // The destination as the copy finds it (letter case aside): the same path asked about and written.
            const QString bersaglio = system::ResolvePath(dentro);
            // A No skips this file alone. The run goes on and still counts as successful.
            if (VerificoEsistenzaFile(bersaglio, kSoloFile) && avviso("SEGNALAZIONE.6", 36) != forms::vbYes) continue;
            // Beside the old file, then over it: a failed copy keeps it.
            QString perche;
            bool tenuto = true;
            esito = system::CopyKeepingTime(origine + QLatin1Char('/') + nome, bersaglio, &perche, &tenuto);
            if (!esito) motivo_ = testoCreaDisco("SEGNALAZIONE.7").arg(nome, arrivo, perche);
            else if (!tenuto) oraPersa_ << nome;
        }
    }
    // Every outcome passes through here, which restores the pointer, the text and the page.
    ImpostoPuntatore(forms::vbDefault);
    Segnalazione.SetCaption(QString());
    SetEnabled(true);
    return esito;
}

void MostroCreaDisco() {
    AproPagina<CreaDisco>(Apertura::Mostrata);
}

}  // namespace cadrix
