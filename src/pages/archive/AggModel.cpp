/*
 * Copies newer program data from a chosen source folder into the program folder and reports the
 * outcome on the page. Aggiorna_Click checks the source, then runs a chain of steps that stops at
 * the first one not ending in Fatto. Aggiorno handles the files of one folder and Aggiorno1 a
 * whole folder tree; both pass each file to CopioFile, which asks, copies and reports. Two lists
 * shared by the run, saltati_ and oraPersa_, collect what was left out and which file times were
 * lost, and they are added to the final message.
 */
#include "pages/archive/AggModel.h"

#include "pages/archive/ControlloSorgente.h"
#include "base/Colori.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "pages/archive/Registrazione.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace cadrix {
namespace {

const TestiSezione testoAggModel(QString::fromLatin1(kFinestraAggModel));

// An empty relative path gives the root itself, which is how the steps without a sub-folder
// address the top of the source.
QString sotto(const QString& radice, const QString& relativa) {
    return relativa.trimmed().isEmpty() ? radice : radice + QLatin1Char('/') + relativa.trimmed();
}

// isFile follows a link and answers for its target, so the link needs a test of its own.
bool fileVero(const QString& percorso) {
    const QFileInfo fi(percorso);
    return fi.isFile() && !fi.isSymLink();
}

// Regular files of a folder matching one name or a pattern, as on disk; a
// link among them is not followed and, with `saltati`, named there as
// `mostrato` + "\" + its name.
QStringList fileDi(const QString& cartella, const QString& nome, QStringList* saltati = nullptr,
                   const QString& mostrato = QString()) {
    const QString c = system::ResolvePath(cartella);
    QStringList r;
    for (const QString& n : system::ListFolder(c, nome, false)) {
        const QString percorso = c + QLatin1Char('/') + n;
        if (fileVero(percorso)) {
            // Folders and other entries that match the pattern are dropped without a word; only
            // links are reported.
            r << n;
        } else if (saltati && QFileInfo(percorso).isSymLink()) {
            *saltati << (mostrato.isEmpty() ? n : mostrato + QLatin1Char('\\') + n);
        }
    }
    return r;
}

// The links among the sub-folders of a folder (not followed).
QStringList linkCartelle(const QString& cartella) {
    QStringList r;
    const QDir d(system::ResolvePath(cartella));
    // Without QDir::NoSymLinks the listing also returns links to folders, and these are the ones
    // kept below. Hidden entries are included so that a hidden link is reported too.
    for (const QFileInfo& fi : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        if (fi.isSymLink()) r << fi.fileName();
    return r;
}

// `a`/`n` when both the listed name and the target stay inside `radice`; else
// "" and the name goes into `saltati`.
QString bersaglioDentro(const QString& a, const QString& n, const QString& radice, const QString& mostrato,
                        QStringList& saltati) {
    const QString t = system::JoinInside(a, n, system::ResolvePath(radice));
    if (t.isEmpty()) saltati << mostrato;
    return t;
}

// Gives two spellings of one folder the same text: resolved, absolute, without "." and ".." parts,
// in upper case. The result is for comparing only, since the upper-case path may not exist on
// disk.
QString normale(const QString& percorso) {
    QString p = QDir::cleanPath(QFileInfo(system::ResolvePath(percorso.trimmed())).absoluteFilePath());
    return p.toUpper();
}

}  // namespace

QString RigaProgresso(const QString& prefisso, const QString& sottocartella, const QString& nome) {
    if (sottocartella.trimmed().isEmpty()) return prefisso + QStringLiteral(" (") + nome + QLatin1Char(')');
    return prefisso + QStringLiteral(" (") + sottocartella.trimmed() + QLatin1Char('\\') + nome + QLatin1Char(')');
}

QStringList CartelleAlbero(const QString& radice, const QString& cima, QStringList* saltati) {
    // The top folder needs its own check, because the loop below looks for links only among the
    // sub-folders.
    if (QFileInfo(system::ResolvePath(sotto(radice, cima))).isSymLink()) {
        if (saltati) *saltati << cima;
        return {};
    }
    // The top folder is listed without asking whether it exists, so Aggiorno1 creates it at the
    // destination even when the source lacks it.
    QStringList tutte{cima};
    QStringList livello{cima};
    while (!livello.isEmpty()) {
        QStringList prossimo;
        for (const QString& l : livello) {
            if (saltati)
                for (const QString& n : linkCartelle(sotto(radice, l))) *saltati << l + QLatin1Char('\\') + n;
            // Hidden folders (a name starting with ".") are named, never copied.
            for (const QString& n : system::RealSubFolders(sotto(radice, l), true)) {
                // A name that fails here is not queued either, so nothing beneath that folder is
                // visited.
                if (system::IsPlainName(n) && !n.startsWith(QLatin1Char('.'))) {
                    prossimo << l + QLatin1Char('\\') + n;
                } else if (saltati) {
                    *saltati << l + QLatin1Char('\\') + n;
                }
            }
        }
        // Appended before the move below empties the list. Level by level, each parent stands
        // before its children, the order in which Aggiorno1 creates the folders.
        tutte += prossimo;
        livello = std::move(prossimo);
    }
    return tutte;
}


AggModel::AggModel() : PaginaUtilita(QString::fromLatin1(kFinestraAggModel)) {
    LabAggio[0].Move(120, 120, 10000, 300);
    LabAggio[0].SetBackStyle(0);
    Treefolder1.Move(120, 480, 10000, 3500);
    Segnalazione.SetBackStyle(0);
    // Three lines: a long list of what was left out is read whole.
    Segnalazione.SetWordWrap(true);
    Segnalazione.Move(120, 0, 10000, 900);
    Aggiorna.Move(0, 0, 1695, 495);
    Aggiorna.Click = [this] { Aggiorna_Click(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
}

void AggModel::Form_Load() {
    Segnalazione.SetForeColor(0);
    LabAggio[0].SetForeColor(kBluScuro);
    Preparo(testoAggModel("CAPTION"));
    LabAggio[0].SetCaption(testoAggModel("LABAGGIO.0"));
    Aggiorna.SetCaption(Tasto("AGGIORNA"));
    Form_Resize();
}

void AggModel::Form_Resize() {
    DisponoBase();
    // The button and the message label are placed first, because the height of the folder browser
    // is measured from the label's new top.
    DisponoTasto(Aggiorna, true, Segnalazione);
    // The gap left under the browser is a tenth of its present height. With the label at 4580, the
    // browser at 480 and a height of 3500, the new height is 4580 - 480 - 350 = 3750.
    const int32_t alto = Segnalazione.Top() - Treefolder1.Top() - int32_t(0.1 * Treefolder1.Height());
    // In a window too low for it the browser keeps its last height instead of taking a zero or
    // negative one.
    if (alto > 0) Treefolder1.Move(Treefolder1.Left(), Treefolder1.Top(), 10000, alto);
}

void AggModel::Form_KeyDown(int16_t& tasto, int16_t maiuscole) { TastoEsci(tasto, maiuscole); }

// CopioFile lets pending events run between files, so during a run these controls must be off: a
// second click would otherwise start another run on the same lists.
void AggModel::Abilito(bool on) {
    Treefolder1.SetEnabled(on);
    Aggiorna.SetEnabled(on);
    Esci.SetEnabled(on);
}

EsitoPasso AggModel::CopioFile(const QString& da, const QString& a, const QString& riga, bool chiedo) {
    Segnalazione.SetCaption(riga);
    // Lets the page repaint, so that the progress line is seen before the copy holds up the
    // thread.
    forms::DoEvents();
    // The answer when no question is asked: a missing destination, or one not newer than the
    // source, is simply written.
    int16_t risposta = forms::vbYes;
    // The destination as the copy finds it (letter case aside): the same path asked about and written.
    const QString bersaglio = system::ResolvePath(a);
    const QFileInfo dest(bersaglio);
    // Strictly newer: with equal times the file is copied again without a question.
    if (chiedo && dest.exists() && dest.lastModified() > QFileInfo(da).lastModified()) {
        // The normal pointer returns while the question is open, and the hourglass comes back for
        // the rest of the run.
        ImpostoPuntatore(forms::vbDefault);
        risposta = VisualizzoMessaggio(testoAggModel("SEGNALAZIONE.6"), 35, TitoloAvviso(), 1);
        ImpostoPuntatore(forms::vbHourglass);
    }
    if (risposta == forms::vbCancel) return EsitoPasso::Annullato;
    // A refusal covers this file only. It returns Fatto so that the steps go on, whereas Cancel
    // above ends the whole run.
    if (risposta != forms::vbYes) return EsitoPasso::Fatto;
    // Beside the old file, then over it: a copy cut short keeps the old one.
    bool tenuto = true;
    if (!system::CopyKeepingTime(da, bersaglio, nullptr, &tenuto)) return EsitoPasso::Errore;
    // The data was copied but its time was not kept, so the file counts as done and is only noted,
    // relative to the program folder and with backslashes, such as "SOFTWARE\X.S19".
    if (!tenuto)
        oraPersa_ << QDir(system::ResolvePath(CartellaApplicazione.trimmed())).relativeFilePath(bersaglio).replace(QLatin1Char('/'), QLatin1Char('\\'));
    return EsitoPasso::Fatto;
}

EsitoPasso AggModel::Aggiorno(const QString& sottocartella, const QString& nome, const QString& origine,
                              const QString& destinazione, bool chiedo) {
    const QString da = system::ResolvePath(sotto(origine, sottocartella));
    const QString a = system::ResolvePath(sotto(destinazione, sottocartella));
    if (!sottocartella.isEmpty() && QFileInfo(da).isSymLink()) {  // a linked folder on the source is not followed
        saltati_ << sottocartella;
        // A skipped link is no failure: Fatto lets the later steps run, and the name appears in
        // the final message.
        return EsitoPasso::Fatto;
    }
    // When nothing matches, the loop has no turns and the step ends as Fatto, so a source may hold
    // just some of the file sets.
    const QStringList nomi = fileDi(da, nome, &saltati_, sottocartella);
    for (const QString& n : nomi) {
        const QString mostrato = sottocartella.isEmpty() ? n : sottocartella + QLatin1Char('\\') + n;
        const QString bersaglio = bersaglioDentro(a, n, destinazione, mostrato, saltati_);
        if (bersaglio.isEmpty()) continue;
        const EsitoPasso e = CopioFile(da + QLatin1Char('/') + n, bersaglio,
                                       RigaProgresso(testoAggModel("SEGNALAZIONE.4"), sottocartella, n), chiedo);
        // Cancel or an error on one file leaves the rest of the set uncopied and travels up to
        // stop the later steps.
        if (e != EsitoPasso::Fatto) return e;
    }
    return EsitoPasso::Fatto;
}

EsitoPasso AggModel::Aggiorno1(const QString& cima, const QString& origine, const QString& destinazione) {
    QStringList estensioni{QStringLiteral("*.FSR"), QStringLiteral("*.FXR"), QStringLiteral("*.FWR")};
    // This edition takes three more file types, on top of the common ones.
    if (FlagEdizione.EdizioneNRK) estensioni << QStringLiteral("*.MSR") << QStringLiteral("*.MXR") << QStringLiteral("*.MWR");
    for (const QString& riga : CartelleAlbero(origine, cima, &saltati_)) {
        const QString a = sotto(destinazione, riga);
        // A destination folder that resolves outside the program folder (a link) is not written into.
        if (!system::PathInside(a, destinazione)) {
            // Only this folder is passed over here; its sub-folders come later in the list and are
            // each tested and named on their own.
            saltati_ << riga;
            continue;
        }
        // A folder that cannot be created ends the run as Annullato, so the page shows the same
        // message as after a Cancel.
        if (!QFileInfo(system::ResolvePath(a)).isDir() && !CreoPercorso(a + QLatin1Char('/'))) return EsitoPasso::Annullato;
        const QString da = system::ResolvePath(sotto(origine, riga));
        const QString ar = system::ResolvePath(a);
        for (const QString& est : estensioni) {
            // The folder is read once for each pattern, and the links found on the way are added
            // to the skipped names.
            for (const QString& n : fileDi(da, est, &saltati_, riga)) {
                const QString bersaglio = bersaglioDentro(ar, n, destinazione, riga + QLatin1Char('\\') + n, saltati_);
                if (bersaglio.isEmpty()) continue;
                const EsitoPasso e = CopioFile(da + QLatin1Char('/') + n, bersaglio,
                                               RigaProgresso(testoAggModel("SEGNALAZIONE.4"), riga, n), true);
                if (e != EsitoPasso::Fatto) return e;
            }
        }
    }
    return EsitoPasso::Fatto;
}

void AggModel::Aggiorna_Click() {
    const QString scelta = Treefolder1.Path().trimmed();
    if (scelta.isEmpty()) return;
    Abilito(false);
    ImpostoPuntatore(forms::vbHourglass);
    Segnalazione.SetCaption(QString());
    // The page can run more than once, and without this the message would repeat names from the
    // run before.
    saltati_.clear();
    oraPersa_.clear();
    // Trailing separators would defeat the plain comparison with the program folder: "/media/usb/"
    // becomes "/media/usb". A lone "/" is kept, since the loop stops at one character.
    QString origine = scelta;
    while (origine.size() > 1 && (origine.endsWith(QLatin1Char('/')) || origine.endsWith(QLatin1Char('\\')))) origine.chop(1);
    const QString destinazione = CartellaApplicazione.trimmed();
    QString esito;
    // The roots compare upper-cased; the files are read and written at the paths as chosen.
    if (origine.toUpper() == destinazione.toUpper() || normale(origine) == normale(destinazione)) {
        // Copying a folder onto itself is refused. The first comparison takes the paths as
        // written, the second takes them resolved, which catches another spelling of the same
        // folder.
        esito = testoAggModel("SEGNALAZIONE.0");
    } else if (ControlloInversione(origine)) {
        esito = testoAggModel(FlagEdizione.EdizioneKitBRX || FlagEdizione.EdizioneDovrani || FlagEdizione.EdizioneQY
                                  ? "SEGNALAZIONE.8"
                                  : "SEGNALAZIONE.7");
    } else if (!ControlloEsistenzaFile(origine)) {
        esito = testoAggModel("SEGNALAZIONE.1");
    } else {
        // Creates the destination folder of a step. The result is not looked at, so a folder that
        // could not be made shows up as a failed copy, if there is a file to copy.
        const auto prima = [&](const char* cartella) { CreoPercorso(destinazione + QLatin1Char('/') + QLatin1String(cartella) + QLatin1Char('/')); };
        EsitoPasso e = EsitoPasso::Fatto;
        // Once a step ends in anything but Fatto, the later ones are not called, and e keeps the
        // first bad outcome for the message.
        const auto passo = [&](auto&& f) {
            if (e == EsitoPasso::Fatto) e = f();
        };
        // Without a product file name there is nothing to look for, and the step counts as done.
        passo([&] { return NomeIniProdotti.isEmpty() ? EsitoPasso::Fatto : Aggiorno(QString(), NomeIniProdotti, origine, destinazione, true); });
        passo([&] { return Aggiorno(QString(), QStringLiteral("*.LSR"), origine, destinazione, true); });
        passo([&] { return Aggiorno(QString(), QStringLiteral("*.DSR"), origine, destinazione, true); });
        passo([&] {
            prima("CARICATORE");
            return Aggiorno(QStringLiteral("CARICATORE"), QStringLiteral("*.S19"), origine, destinazione, true);
        });
        passo([&] {
            prima("SENSORI");
            // The one set copied with chiedo false: a database here is replaced without a question
            // even when it is newer than the source.
            return Aggiorno(QStringLiteral("SENSORI"), QStringLiteral("*.MDB"), origine, destinazione, false);
        });
        passo([&] {
            prima("SOFTWARE");
            return Aggiorno(QStringLiteral("SOFTWARE"), QStringLiteral("*.S19"), origine, destinazione, true);
        });
        // The empty name has to be caught here: sotto would turn it into the source root, and
        // Aggiorno1 would walk the entire source.
        passo([&] { return CartellaMappe.isEmpty() ? EsitoPasso::Fatto : Aggiorno1(CartellaMappe, origine, destinazione); });
        passo([&] { return Aggiorno1(QStringLiteral("USER_MAPS"), origine, destinazione); });
        passo([&] { return Aggiorno1(QStringLiteral("START_MAPS"), origine, destinazione); });
        passo([&] {
            prima("MARK");
            return Aggiorno(QStringLiteral("MARK"), QStringLiteral("*.BMP"), origine, destinazione, true);
        });
        // Files copied before a cancel or an error stay in place, since nothing is rolled back;
        // running the update again repeats the steps from the first.
        esito = testoAggModel(e == EsitoPasso::Fatto     ? "SEGNALAZIONE.3"
                              : e == EsitoPasso::Errore ? "SEGNALAZIONE.5"
                                                        : "SEGNALAZIONE.2");
        // Added whatever the outcome, so even a successful run tells which entries were left out.
        if (!saltati_.isEmpty())
            esito += QLatin1Char(' ') + testoAggModel("SALTATI") + QLatin1Char(' ') + saltati_.join(QStringLiteral(", "));
        if (!oraPersa_.isEmpty()) esito += QLatin1Char(' ') + TestoOraNonTenuta(oraPersa_);
    }
    forms::Beep();
    // Replaces the last progress line left by CopioFile. The refused sources arrive here too, so
    // each path past the empty-choice check enables the controls again.
    Segnalazione.SetCaption(esito);
    Abilito(true);
    ImpostoPuntatore(forms::vbDefault);
    // The list files of older runs go, whatever the outcome.
    for (const char* n : {"ELENCO_OR.TXT", "ELENCO_DEST.TXT", "ELENCO_D.TXT", "NOMEFILE.TXT", "ELENCOFILE.TXT"}) {
        const QString f = CartellaApplicazione + QLatin1Char('/') + QLatin1String(n);
        if (VerificoEsistenzaFile(f, kSoloFile)) system::DeleteOneFile(system::ResolvePath(f));
    }
}

void MostroAggModel() {
    AproPagina<AggModel>(Apertura::Mostrata);
}

}  // namespace cadrix
