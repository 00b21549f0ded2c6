/*
 * Runs the page that copies the diagnostic report into a folder the user picks. The drive list
 * feeds the folder list and the folder list feeds the text box; the text box alone gives the
 * destination when the export starts, by its button or F1. The export turns down the report's own
 * folder, makes the destination, checks that the report exists and then copies it. The page stays
 * disabled from that check to the end of the copy, and the result goes to the message label.
 */
#include "pages/archive/EsportaReport.h"

#include "base/Colori.h"

#include "pages/archive/Nomi.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "pages/archive/Registrazione.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Keys.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace cadrix {
namespace {

const TestiSezione testoEsportaReport(QString::fromLatin1(kFinestraEsportaReport));

// Form of a path used only to compare folders: an existing one has its links followed, a missing
// one is just cleaned of "." and "..". Upper case makes spellings that differ only in case compare
// equal.
QString normaleReport(const QString& percorso) {
    QString p = system::ResolvePath(percorso.trimmed());
    const QFileInfo fi(p);
    const QString c = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    return c.toUpper();
}

// The error numbers whose text is read from ERRORI_GENERICI; others fall back to a general message
// of this page.
bool erroreNoto(int n) { return n == 61 || n == 67 || n == 71 || n == 75 || n == 76; }

}  // namespace

QString CartellaReport() { return CartellaApplicazione + QStringLiteral("/ARCHIVI/DIR_ERRORI"); }
QString FileReport() { return CartellaReport() + QStringLiteral("/DIAGNOSTIC_REPORT.TXT"); }


EsportaReport::EsportaReport() : PaginaUtilita(QString::fromLatin1(kFinestraEsportaReport)) {
    DiscoOrigine.Move(2000, 300, 5000, 330);
    DirectoryOrigine.Move(2000, 700, 5000, 2400);
    DirEsporta.Move(2000, 3300, 6500, 330);
    LabSF[0].Move(300, 3330, 1600, 300);
    LabSF[0].SetBackStyle(0);
    Segnalazione.SetBackStyle(0);
    Segnalazione.SetAlignment(2);
    Segnalazione.SetWordWrap(true);
    Segnalazione.Move(0, 0, 8000, 500);
    Esporta.Move(0, 0, 1695, 495);
    Esporta.SetToolTipText(QStringLiteral("F1"));
    Esporta.Click = [this] { Esporta_Click(); };
    DiscoOrigine.Change = [this] {
        // The text box follows only when the folder list accepts the drive, so a failed change
        // leaves the typed destination as it was.
        if (DirectoryOrigine.SetPath(DiscoOrigine.Drive())) DirEsporta.SetText(DirectoryOrigine.Path());
    };
    DirectoryOrigine.Change = [this] { DirEsporta.SetText(DirectoryOrigine.Path()); };
    SuInvio(DirectoryOrigine, [this] {
        DirectoryOrigine.SetPath(DirectoryOrigine.List(DirectoryOrigine.ListIndex()));
    });
    DirEsporta.GotFocus = [this] { DirEsporta.SetText(DirEsporta.Text().trimmed()); };
    DirEsporta.LostFocus = [this] { DirEsporta.SetText(DirEsporta.Text().trimmed()); };
    DirEsporta.KeyPress = [this](int16_t& k) {
        // Comma and full stop are swallowed while typing; a path put in by the folder list may
        // still hold them.
        if (k == ',' || k == '.') {
            k = 0;
        } else if (k == forms::vbKeyReturn) {
            // Enter only moves on to the export button; the copy waits for a press there.
            k = 0;
            Esporta.SetFocus();
        }
    };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
}

void EsportaReport::Form_Load() {
    Preparo(testoEsportaReport("CAPTION"));
    Segnalazione.SetForeColor(0xFF);
    LabSF[0].SetCaption(testoEsportaReport("LABSF.0"));
    Esporta.SetCaption(Tasto("ESPORTA"));
    const QString programma = system::ResolvePath(CartellaApplicazione);
    DiscoOrigine.SetDrive(programma);
    DirectoryOrigine.SetPath(programma);
    // Written last, so the box starts on the program folder whatever the list handlers put there
    // before.
    DirEsporta.SetText(programma);
    Form_Resize();
}

void EsportaReport::Form_Resize() {
    // Has to come first: it places Esci, whose top sets the height of both buttons and of the
    // message.
    DisponoBase();
    const int32_t w = ScaleWidth();
    DirEsporta.SetLeft(w / 2 - DirEsporta.Width() / 2);
    LabSF[0].SetLeft(DirEsporta.Left() - int32_t(1.05 * LabSF[0].Width()));
    DiscoOrigine.SetLeft(DirEsporta.Left());
    DirectoryOrigine.SetLeft(DirEsporta.Left());
    // The two buttons stand either side of the centre, each 0.2 of its width away: at 1695 wide
    // that is 339 on each side, a gap of 678.
    Esci.Move(int32_t(w / 2 + 0.2 * Esci.Width()), Esci.Top());
    Esporta.Move(int32_t(w / 2 - 1.2 * Esporta.Width()), Esci.Top());
    Esporta.SetVisible(true);
    Esporta.SetEnabled(true);
    Segnalazione.Move(int32_t(0.1 * w), Esci.Top() - int32_t(1.5 * Segnalazione.Height()), int32_t(0.8 * w));
}

void EsportaReport::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    // F1 obeys the button's state, so it cannot start an export while the button is disabled.
    if (maiuscole == 0 && tasto == forms::vbKeyF1 && Esporta.Enabled()) {
        tasto = 0;
        Esporta_Click();
        return;
    }
    TastoEsci(tasto, maiuscole);
}

void EsportaReport::Esporta_Click() {
    const QString cartella = DirEsporta.Text().trimmed();
    if (cartella.isEmpty()) return;
    // A refusal or a failure in red; the copy under way and done in blue.
    auto mostro = [this](const QString& testo, bool buono) {
        Segnalazione.SetForeColor(buono ? kBluScuro : forms::vbRed);
        Segnalazione.SetCaption(testo);
    };
    // The report's own folder is refused because source and target would be the same file. The
    // test comes before CreoPercorso, so nothing is created for a refused folder.
    if (normaleReport(cartella) == normaleReport(CartellaReport()) || !CreoPercorso(cartella + QLatin1Char('/'))) {
        mostro(testoEsportaReport("SEGNALAZIONE.1"), false);
        return;
    }
    // There is no return from here to the end, so the pointer and the page are always restored; a
    // new early exit would have to do the same.
    SetEnabled(false);
    ImpostoPuntatore(forms::vbHourglass);
    const QString report = system::ResolvePath(FileReport());
    // An old copy spelt in another case is the one tested and replaced.
    const QString bersaglio = system::ResolvePath(system::ResolvePath(cartella) + QStringLiteral("/DIAGNOSTIC_REPORT.TXT"));
    if (!VerificoEsistenzaFile(report, kSoloFile)) {
        mostro(testoEsportaReport("SEGNALAZIONE.4"), false);
    } else {
        mostro(TestoConPercorso(testoEsportaReport("SEGNALAZIONE.2"), report), true);
        // Lets the progress message be painted before the copy holds up the page, which is already
        // disabled at this point.
        forms::DoEvents();
        const QFileInfo vecchio(bersaglio);
        // A read-only old copy is kept, as a delete would have failed on it.
        const bool protetto = vecchio.isFile() && !(vecchio.permissions() & QFileDevice::WriteOwner);
        bool tenuto = true;
        // `tenuto` starts true and is passed to the copy to report whether the file time was kept.
        // A copy that arrived without its time still names the folder, but in red with the extra
        // notice.
        if (!protetto && system::CopyKeepingTime(report, bersaglio, nullptr, &tenuto)) {
            if (tenuto) mostro(testoEsportaReport("SEGNALAZIONE.0").arg(cartella), true);  // where it went
            else
                mostro(testoEsportaReport("SEGNALAZIONE.0").arg(cartella) + QLatin1Char(' ') +
                           TestoOraNonTenuta({QFileInfo(bersaglio).fileName()}),
                       false);
        } else {
            // Causes are tried in order: the read-only target, then a report that vanished after
            // the first check, then whatever FileErrorNumber reports for the target. A read-only
            // target gives 75, which erroreNoto accepts, so "ERRORE.75" is shown; 53 shows the
            // same text as a report missing at the start.
            const int n = protetto ? 75 : !QFileInfo(report).isFile() ? 53 : system::FileErrorNumber(bersaglio, true);
            mostro(n == 53        ? testoEsportaReport("SEGNALAZIONE.4")
                   : erroreNoto(n) ? LeggoTestoLingua(QStringLiteral("ERRORI_GENERICI"),
                                                      QStringLiteral("ERRORE.") + QString::number(n))
                                   : testoEsportaReport("SEGNALAZIONE.3"),
                   false);
        }
    }
    ImpostoPuntatore(forms::vbDefault);
    SetEnabled(true);
}

void MostroEsportaReport() {
    AproPagina<EsportaReport>(Apertura::Mostrata);
}

}  // namespace cadrix
