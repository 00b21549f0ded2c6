/*
 * Shows the archive of recorded acquisitions as a filtered list with a card below, and deletes or
 * exports the ticked ones. The visible list holds make and model, a hidden one the file name on
 * the same row; ogniSpuntata joins the two, checks the names and hands each usable line to the
 * delete or export action. Aggiorno is shared by the filter and the card, and archivio_ remembers
 * whether the archive opened. Esci unloads the page and then brings up the main menu, while
 * Form_Unload closes the archive.
 */
#include "pages/livedata/ArchAcq.h"

#include "database/ArchivioVeicoli.h"
#include "base/Colori.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "database/Stato.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "livedata/Acquisizione.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/livedata/EsportaFile.h"
#include "pages/livedata/Registrazione.h"
#include "pages/livedata/SchedeVeicolo.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QFileInfo>
#include <functional>
#include <memory>

namespace cadrix {

namespace {

const TestiSezione testoArchAcq(QString::fromLatin1(kFinestraArchAcq));
const TestiSezione testoEsportaFile(QStringLiteral("EsportaFile"));
QString titoloAvviso() { return LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")); }

// One ticked line: its card's keys and, when its names are card names that
// stay inside the archive's folder, the paths built from them (found on disk
// without regard to case).
struct VoceSpuntata {
    // Kept with their padding, as the table is searched with them; the trimmed forms below name
    // the folders.
    QString chiaveMarca, chiaveModello;  // characters 1-50 and 51-100 of the line
    QString marca, modello, file;        // trimmed; file in upper case
    QString cartellaMarca, cartellaModello, acq;
    bool valida = false;
    QString Nome() const { return marca + ' ' + modello + ' ' + file; }
};

// Cuts a list line by fixed columns and builds make folder, model folder and .ACQ file from it. On
// bad names it returns early with `valida` still false but the names filled in, so the caller can
// report the line.
VoceSpuntata rigaAcquisizione(const QString& riga, const QString& file) {
    VoceSpuntata r;
    r.chiaveMarca = riga.left(50);
    r.chiaveModello = riga.mid(50, 50);
    r.marca = r.chiaveMarca.trimmed();
    r.modello = r.chiaveModello.trimmed();
    r.file = file.trimmed().toUpper();
    if (!NomeScheda(r.marca) || !NomeScheda(r.modello) || !NomeScheda(r.file)) return r;
    const QString base = CartellaAcquisizioni();
    r.cartellaMarca = system::ResolvePath(base + '/' + r.marca);
    r.cartellaModello = system::ResolvePath(r.cartellaMarca + '/' + r.modello);
    r.acq = system::ResolvePath(r.cartellaModello + '/' + r.file + QStringLiteral(".ACQ"));
    // Each level is tested against its parent after resolving, so a folder or file that resolves
    // to a place elsewhere makes the whole line unusable.
    r.valida = system::PathInside(r.cartellaMarca, base) && system::PathInside(r.cartellaModello, r.cartellaMarca) &&
               system::PathInside(r.acq, r.cartellaModello);
    return r;
}

// The export's status text: SEGNALAZIONE.2 with its "XXX" (any case) made the source.
QString testoCopia(const QString& origine) {
    return SostituiscoXXXTraSpazi(testoEsportaFile(QStringLiteral("SEGNALAZIONE.2")), origine.trimmed());
}

// The ticked lines of `elenco` (their files in `nomi`) in order, each to
// `fai` while it returns true; a line whose names are no card names, or lead
// out of the archive, is not passed on: its name goes to `scartati`.
void ogniSpuntata(const forms::ListBox& elenco, const forms::ListBox& nomi, QStringList& scartati,
                  const std::function<bool(const VoceSpuntata&)>& fai) {
    // The two lists run in step: row i of `nomi` is the file of row i of `elenco`, so they must be
    // filled and sorted together.
    for (int32_t i = 0; i < elenco.ListCount(); ++i) {
        if (!elenco.Selected(i)) continue;
        const VoceSpuntata r = rigaAcquisizione(elenco.List(i), nomi.List(i));
        if (!r.valida) {
            scartati << r.Nome();
            continue;
        }
        // Stopping here leaves the later ticked lines untouched, and they are not added to
        // `scartati` either.
        if (!fai(r)) return;
    }
}

// The numbers whose text is taken from ERRORI_GENERICI; for others the export shows its general
// failure message.
bool erroreFileNoto(int n) { return n == 61 || n == 67 || n == 71 || n == 75 || n == 76; }

}  // namespace

ArchAcq* FinestraArchAcq() {
    return forms::FindLoadedForm<ArchAcq>(QString::fromLatin1(kFinestraArchAcq));
}

// Builds the fixed part of the page and ties the events to their methods. Texts and colours wait
// for Form_Load, and the places that depend on the window size for Form_Resize.
ArchAcq::ArchAcq() : Form(QString::fromLatin1(kFinestraArchAcq), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SetMinButton(false);
    SetMaxButton(false);
    SfondoFinestre.SetStretch(true);
    // Never shown: it carries the file names that belong to the rows of ElencoEsi.
    NomeEsi.SetVisible(false);
    NomeEsi.SetEnabled(false);
    ElencoEsi.Move(300, 120, 9600, 2400);
    ElencoEsi.SetFontName(QStringLiteral("Courier New"));  // make and model in columns
    Scheda.Move(300, 2640, 9600, 3300);
    DisponoScheda(LabScheda, Inf_Scheda, 1600);
    for (int16_t i = 0; i < 9; ++i) {
        LabScheda[i].SetBackStyle(0);
        // Boxes 0 and 1, make and model, can be typed in and act as the filter; the other seven
        // only show the chosen card.
        Inf_Scheda[i].SetLocked(i >= 2);
        Inf_Scheda[i].Change = [this, i] { Inf_Scheda_Change(i); };
    }
    PreparoSegnalazione(Segnalazione);
    Segnalazione.SetHeight(500);
    // Only the size matters here, as Form_Resize sets the positions from it.
    for (forms::CommandButton* b : {&Esporta, &Cancella, &Esci}) b->Move(0, 0, 1500, 450);
    ElencoEsi.Click = [this] { ElencoEsi_Click(); };
    Esporta.Click = [this] { Esporta_Click(); };
    Cancella.Click = [this] { Cancella_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
    QueryUnload = [this](int16_t& a, int16_t m) { Form_QueryUnload(a, m); };
    Unload = [this](int16_t& a) { Form_Unload(a); };
}

void ArchAcq::Form_Load() {
    SetBackColor(ColoreSfondo);
    Scheda.SetBackColor(ColoreSfondo);
    Scheda.SetForeColor(kBluScuro);
    for (int16_t i = 0; i < 9; ++i) LabScheda[i].SetForeColor(kBluScuro);
    Segnalazione.SetForeColor(0);
    Servizio(Servizi().PosizionoPagina, *this, int32_t(0));
    Principale().Finestra.SetCaption(testoArchAcq(QStringLiteral("CAPTION")));
    for (int16_t i = 0; i < 9; ++i) LabScheda[i].SetCaption(testoArchAcq(QStringLiteral("LABSCHEDA.") + QString::number(i)));
    Scheda.SetCaption(' ' + testoArchAcq(QStringLiteral("SCHEDA")) + ' ');
    Cancella.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("CANCELLA")));
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    Esporta.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESPORTA")));
    // Set before the first filter call, which receives it.
    Aggiorno = true;
    archivio_ = AproSchede();
    if (archivio_) {
        // Make and model are typed in (the filter): white; the read-only boxes
        // keep the page's grey, and so do all of them on a card that is off.
        for (int16_t i : {0, 1}) Inf_Scheda[i].SetBackColor(kBianco);
        // Runs the filter once by hand, so the list is filled before the user types anything.
        Inf_Scheda_Change(0);
    } else {
        ElencoEsi.SetEnabled(false);
        Scheda.SetEnabled(false);
        Cancella.SetEnabled(false);
        // No message box, but the page says why it is empty.
        Segnalazione.SetForeColor(kRosso);
        Segnalazione.SetCaption(testoArchAcq(QStringLiteral("ARCHIVIO_NON_APERTO")));
    }
    // Called after the opening attempt because the layout enables the buttons and must know from
    // archivio_ whether Cancella stays off.
    Form_Resize();
}

void ArchAcq::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    SfondoFinestre.ZOrder(1);
    const int32_t lb = Esci.Width(), hb = Esci.Height();
    // With buttons 450 high the row starts 1150 above the lower edge; the two neighbours stand 1.2
    // button widths to each side.
    Esci.Move(w / 2 - lb / 2, h - 2 * hb - 250);
    Cancella.Move(int32_t(Esci.Left() + 1.2 * lb), Esci.Top());
    Esporta.Move(int32_t(Esci.Left() - 1.2 * lb), Esci.Top());
    for (forms::CommandButton* b : {&Esporta, &Cancella, &Esci}) {
        b->SetVisible(true);
        b->SetEnabled(true);
    }
    // After a failed open the archive's delete stays off.
    if (!archivio_) Cancella.SetEnabled(false);
    // List on top, the card under it, the status line under the card.
    const int32_t spazio = Esci.Top() - 120 - Scheda.Height() - 2 * Segnalazione.Height() - 240;
    // The list gets the height the rest leaves. In a window 9000 high the buttons start at 7850,
    // and taking off 120, 3300, 1000 and 240 leaves 3190. In a low window the list keeps at least
    // 1200.
    ElencoEsi.SetHeight(std::max<int32_t>(spazio, 1200));
    ElencoEsi.SetLeft(w / 2 - ElencoEsi.Width() / 2);
    Scheda.Move(w / 2 - Scheda.Width() / 2, ElencoEsi.Top() + ElencoEsi.Height() + 120);
    Segnalazione.Move(Scheda.Left(), Scheda.Top() + Scheda.Height() + Segnalazione.Height(), Scheda.Width());
}

void ArchAcq::Inf_Scheda_Change(int16_t i) { FiltroSchede(i, Aggiorno, ElencoEsi, NomeEsi, Inf_Scheda); }

// The card's title is renewed only when a row was really taken over into the boxes.
void ArchAcq::ElencoEsi_Click() {
    if (ScelgoSchedaElenco(ElencoEsi, NomeEsi, Inf_Scheda, Aggiorno)) TitoloScheda();
}

void ArchAcq::TitoloScheda() {
    Scheda.SetCaption(TitoloSchedaVeicolo(testoArchAcq(QStringLiteral("SCHEDA")), Inf_Scheda));
}

// Deletes the ticked acquisitions after a question, card first and file second, then empties the
// card, refills the list and reports which lines remain.
void ArchAcq::Cancella_Click() {
    if (ElencoEsi.SelCount() == 0) {
        VisualizzoMessaggio(testoArchAcq(QStringLiteral("SEGNALAZIONE.0")), 64, titoloAvviso(), 0);
        return;
    }
    if (VisualizzoMessaggio(testoArchAcq(QStringLiteral("SEGNALAZIONE.2")), 36, titoloAvviso(), 1) != forms::vbYes) return;
    QStringList rimasti;  // lines whose card or file is still there
    const bool tabella = TabellaDati.IsOpen() && TabellaDati.SetIndex(QStringLiteral("PER_FILE")) == dao::err::Ok;
    ogniSpuntata(ElencoEsi, NomeEsi, rimasti, [&](const VoceSpuntata& r) {
        // When a card is found but cannot be deleted, its file is kept and the line reported, so
        // no card is left without its file. A card that is not found is no failure: the file is
        // still removed.
        if (tabella && TabellaDati.Seek(QStringLiteral("="), {r.chiaveMarca, r.chiaveModello, r.file}) == dao::err::Ok &&
            !TabellaDati.NoMatch() && TabellaDati.Delete() != dao::err::Ok) {
            rimasti << r.Nome();
            return true;
        }
        // A file that is already gone counts as deleted; the line is reported only if the file
        // exists and refuses to go.
        if (VerificoEsistenzaFile(r.acq, kSoloFile) && !system::DeleteOneFile(r.acq)) rimasti << r.Nome();
        CancelloDir(r.marca, r.modello);
        return true;
    });
    // Emptying the nine boxes fires their Change handlers, which pass this flag to the filter. It
    // is off meanwhile, and one explicit call afterwards renews the list.
    Aggiorno = false;
    for (int16_t i = 0; i < 9; ++i) Inf_Scheda[i].SetText(QString());
    Scheda.SetCaption(' ' + testoArchAcq(QStringLiteral("SCHEDA")) + ' ');
    Aggiorno = true;
    Inf_Scheda_Change(0);
    forms::Beep();
    // `rimasti` holds both the lines that failed and those ogniSpuntata would not pass on; the
    // message names them all.
    const QString esito = rimasti.isEmpty() ? testoArchAcq(QStringLiteral("SEGNALAZIONE.1"))
                                            : testoArchAcq(QStringLiteral("SEGNALAZIONE.3")) + ' ' +
                                                  rimasti.join(QStringLiteral(", "));
    VisualizzoMessaggio(esito, 64, titoloAvviso(), 0);
}

// Tidies up after a delete. The names are checked again here, since the method takes plain text
// and not a line already verified.
void ArchAcq::CancelloDir(const QString& marca, const QString& modello) {
    if (!NomeScheda(marca.trimmed()) || !NomeScheda(modello.trimmed())) return;
    const QString base = CartellaAcquisizioni();
    const QString cartellaMarca = system::ResolvePath(base + '/' + marca.trimmed());
    const QString cartellaModello = system::ResolvePath(cartellaMarca + '/' + modello.trimmed());
    // Only empty folders strictly inside the archive's folder go.
    if (system::PathInside(cartellaModello, cartellaMarca) && system::PathInside(cartellaMarca, base))
        system::RemoveEmptyFolder(cartellaModello);
    // The make folder comes second: it can be empty only once its last model folder has gone.
    if (system::PathInside(cartellaMarca, base)) system::RemoveEmptyFolder(cartellaMarca);
}

// Asks for a folder, refuses one in the archive, creates it if needed and copies the ticked files
// there, showing progress and outcome in the status line.
void ArchAcq::Esporta_Click() {
    if (ElencoEsi.SelCount() == 0) return;
    Segnalazione.SetCaption(QString());
    if (CartellaEsportazione.trimmed().isEmpty()) CartellaEsportazione = CartellaApplicazione;
    MostroEsportaFile();
    // The export window gives its answer through CartellaEsportazione, so it is read again here;
    // an empty one ends the export without a message.
    const QString cartella = CartellaEsportazione.trimmed();
    if (cartella.isEmpty()) return;
    // Into or under the archive's own folder a copy could replace its source.
    if (system::PathAtOrInside(cartella, CartellaAcquisizioni())) {
        Segnalazione.SetCaption(testoEsportaFile(QStringLiteral("SEGNALAZIONE.4")));
        return;
    }
    if (!CreoPercorso(cartella + '/')) {
        Segnalazione.SetCaption(testoEsportaFile(QStringLiteral("SEGNALAZIONE.1")));
        return;
    }
    // DoEvents below lets clicks through during the copy, so the page is switched off first. From
    // here on there must be no early return, or page and pointer would stay as they are now.
    SetEnabled(false);
    ImpostoPuntatore(forms::vbHourglass);
    const QString destinazione = system::ResolvePath(cartella);
    QStringList saltati;
    QString esito = testoEsportaFile(QStringLiteral("SEGNALAZIONE.0"));
    ogniSpuntata(ElencoEsi, NomeEsi, saltati, [&](const VoceSpuntata& r) {
        const QString bersaglio = destinazione + '/' + r.file + QStringLiteral(".ACQ");
        if (VerificoEsistenzaFile(bersaglio, kSoloFile)) system::DeleteOneFile(bersaglio);
        // The text is set before the copy, and the DoEvents that follows gives it a chance to be
        // painted.
        Segnalazione.SetCaption(testoCopia(r.acq));
        forms::DoEvents();
        // A missing source is passed over (53); any other failure ends the export.
        if (!QFileInfo(r.acq).isFile()) return true;
        if (system::CopyOneFile(r.acq, bersaglio)) return true;
        const int n = system::FileErrorNumber(bersaglio, true);
        esito = erroreFileNoto(n)
                    ? LeggoTestoLingua(QStringLiteral("ERRORI_GENERICI"), QStringLiteral("ERRORE.") + QString::number(n))
                    : testoEsportaFile(QStringLiteral("SEGNALAZIONE.3"));
        // After a failure the error text stands alone; without this the names of skipped lines
        // would be added to it below.
        saltati.clear();
        return false;
    });
    // Lines not passed on do not stop the export; their names follow the result text.
    if (!saltati.isEmpty())
        esito += ' ' + testoEsportaFile(QStringLiteral("SEGNALAZIONE.5")) + ' ' + saltati.join(QStringLiteral(", "));
    Segnalazione.SetCaption(esito);
    ImpostoPuntatore(forms::vbDefault);
    SetEnabled(true);
}

void ArchAcq::Esci_Click() {
    forms::Unload(*this);
    Servizio(Servizi().CaricoMenuPrincipale);
}

void ArchAcq::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    // Makes the action for a key from a button, testing Click when the key is pressed, so a button
    // without a handler does no harm.
    auto clic = [](forms::CommandButton& b) {
        return [&b] {
            if (b.Click) b.Click();
        };
    };
    // With Shift, Ctrl or Alt held none of the keys acts. Otherwise the tests stop at the first
    // that uses the key.
    if (maiuscole != 0) return;
    PremoTasto(tasto, forms::vbKeyF1, Esporta, clic(Esporta)) ||
        PremoTasto(tasto, forms::vbKeyDelete, Cancella, clic(Cancella)) || PremoEsci(tasto, maiuscole, Esci, clic(Esci));
}

// The window's close box is sent through Esci_Click, so that way out also leads back to the main
// menu.
void ArchAcq::Form_QueryUnload(int16_t& annulla, int16_t modo) {
    forms::CloseBoxAsButton(*this, Esci, [this] { Esci_Click(); }, annulla, modo);
}

// The flag lets the clean-up run once, even if the unload event comes again: the archive is closed
// and the instance released a single time.
void ArchAcq::Form_Unload(int16_t&) {
    if (chiuso_) return;
    chiuso_ = true;
    ChiudoArchivioVeicoli();
    Servizio(Servizi().RilascioIstanza, *this);
}

void MostroArchAcq() {
    AproPagina<ArchAcq>(Apertura::Mostrata);
}

}  // namespace cadrix
