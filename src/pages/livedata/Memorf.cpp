/*
 * Lets the user pick or type a vehicle card, store it, and turn its make, model and identifier
 * into the path of the recording file. Typing in box 0 or 1 refills the list, and clicking a row
 * copies that card into the nine boxes. Storing seeks the card in TabellaDati, adds or overwrites
 * it, then writes the file path to the settings. FiltroAttivo is the shared switch that keeps text
 * set by code from refilling the list. The archive is opened on load and closed on unload, so the
 * table is used only between the two.
 */
#include "pages/livedata/Memorf.h"

#include "database/ArchivioVeicoli.h"
#include "base/Colori.h"
#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/File.h"
#include "base/Stato.h"
#include "database/Stato.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "livedata/Acquisizione.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/livedata/ImpReg.h"
#include "pages/livedata/Registrazione.h"
#include "pages/livedata/SchedeVeicolo.h"
#include "pages/livedata/VisualDati.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QTimer>
#include <memory>

namespace cadrix {

namespace {

const TestiSezione testoMemorf(QString::fromLatin1(kFinestraMemorf));
// Memorizza_Click lists the same three indices by hand, so a change here has to be carried there
// too.
bool ristretta(int16_t i) { return i == 0 || i == 1 || i == 8; }

}  // namespace

Memorf* FinestraMemorf() {
    return forms::FindLoadedForm<Memorf>(QString::fromLatin1(kFinestraMemorf));
}

// Does the fixed placing and the wiring of events; texts, colours and data wait for Form_Load, and
// the places that depend on the window's size for Form_Resize.
Memorf::Memorf() : Form(QString::fromLatin1(kFinestraMemorf), forms::FormKind::MdiChild) {
    PreparoPaginaRiquadrata(*this);
    // Runs parallel to ElencoEsi: its row k holds the file identifier of the card in row k there.
    // The two must be filled together and never sorted apart.
    MostroAttivo(NomeEsi, false);
    ElencoEsi.Move(300, 120, 9600, 2400);
    Scheda.Move(300, 2700, 9600, 3600);
    DisponoScheda(LabScheda, Inf_Scheda, 1500);
    for (int16_t i = 0; i < 9; ++i) {
        const auto [x, y] = PostoScheda(i);
        DuePunti[i].Move(x + 1620, y, 200, 300);
        DuePunti[i].SetCaption(QStringLiteral(": "));
        // The index is captured by value, since the handlers outlive the loop.
        Inf_Scheda[i].Change = [this, i] { Inf_Scheda_Change(i); };
        Inf_Scheda[i].KeyPress = [this, i](int16_t& t) { Inf_Scheda_KeyPress(i, t); };
        Inf_Scheda[i].GotFocus = [this, i] { Inf_Scheda_GotFocus(i); };
        Inf_Scheda[i].LostFocus = [this, i] { Inf_Scheda_LostFocus(i); };
    }
    Guida.Move(300, 2100, 9600, 520);
    Guida.SetWordWrap(true);
    Guida.SetBackStyle(0);
    Memorizza.SetWidth(1500);
    Esci.SetWidth(1500);
    ElencoEsi.Click = [this] { ElencoEsi_Click(); };
    ElencoEsi.KeyPress = [this](int16_t& t) {
        if (t == forms::vbKeyReturn) {
            t = 0;
            FocusNext();
        }
    };
    Memorizza.Click = [this] { Memorizza_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
    QueryUnload = [this](int16_t& a, int16_t m) { Form_QueryUnload(a, m); };
    Unload = [this](int16_t& a) { Form_Unload(a); };
}

// Runs in two stages: the texts and colours that do not depend on the archive, then the state that
// follows from opening it.
void Memorf::Form_Load() {
    SetBackColor(ColoreSfondo);
    Scheda.SetBackColor(ColoreSfondo);
    Scheda.SetForeColor(0);
    PaginaAttiva = IdPagina::Memorf;
    Servizio(Servizi().PosizionoPagina, *this, int32_t(-300));
    SetCaption(testoMemorf(QStringLiteral("CAPTION")));
    for (int16_t i = 0; i < 9; ++i) {
        LabScheda[i].SetCaption(testoMemorf(QStringLiteral("LABSCHEDA.") + QString::number(i)));
        LabScheda[i].SetForeColor(kBluScuro);
        DuePunti[i].SetForeColor(kBluScuro);
    }
    Scheda.SetCaption(' ' + testoMemorf(QStringLiteral("SCHEDA")) + ' ');
    Guida.SetForeColor(kBluScuro);
    Guida.SetCaption(testoMemorf(QStringLiteral("GUIDA")));
    Memorizza.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("MEMORIZZA")));
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    // Must be on before the first fill below, which FiltroSchede would otherwise skip.
    FiltroAttivo = true;
    if (AproSchede()) {
        // Boxes and list the user types in or picks from look so on the grey
        // page; on a card that is off they keep its grey.
        for (int16_t i = 0; i < 9; ++i) Inf_Scheda[i].SetBackColor(kBianco);
        ElencoEsi.SetBackColor(kBianco);
        // The handler is called by hand to fill the list for the first time; index 0 is one of the
        // two that FiltroSchede acts on.
        Inf_Scheda_Change(0);
    } else {
        // Without the archive the list, the card and the store button are off, but Esci stays
        // usable so the page can still be closed.
        ElencoEsi.SetEnabled(false);
        Scheda.SetEnabled(false);
        Memorizza.SetEnabled(false);
        Guida.SetForeColor(kRosso);
        Guida.SetCaption(testoMemorf(QStringLiteral("ARCHIVIO_NON_APERTO")));
    }
}

// Places the controls from the bottom up, each from the one below it, and gives the list what is
// left. With a height of 9000 and both buttons 400 high, the buttons go to 7920, the card (3600)
// to 4240 and the guide (520) to 3690; the list, at 120, gets 3690 - 120 - 50 = 3520.
void Memorf::Form_Resize() {
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    Esci.SetLeft(w / 2 - Esci.Width() / 2);
    Esci.SetTop(int32_t(h - 600 - 1.2 * Esci.Height()));
    Memorizza.SetLeft(int32_t(Esci.Left() + 1.2 * Esci.Width()));
    Memorizza.SetTop(Esci.Top());
    Scheda.SetLeft(w / 2 - Scheda.Width() / 2);
    Scheda.SetTop(int32_t(Memorizza.Top() - Scheda.Height() - 0.2 * Memorizza.Height()));
    Guida.SetLeft(Scheda.Left());
    Guida.SetWidth(Scheda.Width());
    Guida.SetTop(Scheda.Top() - Guida.Height() - 30);
    ElencoEsi.SetLeft(Scheda.Left());
    ElencoEsi.SetWidth(Scheda.Width());
    const int32_t alto = Guida.Top() - ElencoEsi.Top() - 50;
    // In a very low window the rest can be zero or negative; the list then keeps its previous
    // height.
    if (alto > 0) ElencoEsi.SetHeight(alto);
}

void Memorf::Inf_Scheda_Change(int16_t i) {
    // Make, model and identifier become folder and file names: the restricted
    // set holds for the whole text, typed or pasted.
    if (ristretta(i)) {
        const QString t = Inf_Scheda[i].Text();
        QString pulito;
        for (QChar c : t)
            if (CarattereScheda(c)) pulito += c;
        if (pulito != t) {
            // The nested call finds nothing left to strip and refreshes the list itself, so the
            // outer one returns instead of filling it a second time.
            Inf_Scheda[i].SetText(pulito);  // raises Change again
            return;
        }
    }
    FiltroSchede(i, FiltroAttivo, ElencoEsi, NomeEsi, Inf_Scheda);
}

void Memorf::ElencoEsi_Click() {
    // The title changes only when the card was found and copied; a failed lookup leaves it as it
    // was.
    if (ScelgoSchedaElenco(ElencoEsi, NomeEsi, Inf_Scheda, FiltroAttivo)) TitoloScheda();
}

void Memorf::TitoloScheda() { Scheda.SetCaption(TitoloSchedaVeicolo(testoMemorf(QStringLiteral("SCHEDA")), Inf_Scheda)); }

// Return moves on to the next control. The character test spares Backspace, which arrives here as
// a key too; pasted text does not pass this way and is caught by Inf_Scheda_Change.
void Memorf::Inf_Scheda_KeyPress(int16_t i, int16_t& tasto) {
    if (tasto == forms::vbKeyReturn) {
        tasto = 0;
        FocusNext();
        return;
    }
    if (ristretta(i) && tasto != forms::vbKeyBack && !CarattereScheda(QChar(char16_t(tasto)))) tasto = 0;
}

// Removes the padding that LostFocus or a stored field left, so that typing starts at the end of
// the real text.
void Memorf::Inf_Scheda_GotFocus(int16_t i) { Inf_Scheda[i].SetText(Inf_Scheda[i].Text().trimmed()); }

// Brings the text to the exact width of its field, with blanks added or the excess cut. With a
// width of 5, "ABC" gets two blanks and "ABCDEFG" becomes "ABCDE".
void Memorf::Inf_Scheda_LostFocus(int16_t i) {
    // Padding raises Change; with the filter on, leaving box 0 or 1 would rebuild the list and
    // drop the selected row.
    FiltroAttivo = false;
    Inf_Scheda[i].SetText(Inf_Scheda[i].Text().trimmed().leftJustified(kLarghezzeScheda[i], QLatin1Char(' '), true));
    FiltroAttivo = true;
    if (i == 0 || i == 1) TitoloScheda();
}

// Works in a fixed order: check the names, find or create the card, write it, prepare the folder,
// record the path, close. Leaving before the write changes neither the table nor the settings.
void Memorf::Memorizza_Click() {
    // The first name refused gets the focus, and nothing has been written yet.
    for (int16_t i : {0, 1, 8}) {
        if (!NomeScheda(Inf_Scheda[i].Text())) {
            forms::Beep();
            Inf_Scheda[i].SetFocus();
            return;
        }
    }
    const QString marca = Inf_Scheda[0].Text().trimmed(), modello = Inf_Scheda[1].Text().trimmed();
    // The identifier is upper-cased once and used for the key, the field and the file name;
    // MostroSchedaElenco upper-cases its key in the same way.
    const QString file = Inf_Scheda[8].Text().trimmed().toUpper();
    if (!TabellaDati.IsOpen()) return;
    TabellaDati.SetIndex(QStringLiteral("PER_FILE"));
    TabellaDati.Seek(QStringLiteral("="), {marca, modello, file});
    if (TabellaDati.NoMatch()) {
        TabellaDati.AddNew();
    } else {
        forms::Beep();
        // Reached when the card already exists: an answer other than yes leaves it untouched and
        // returns to the identifier, so that another can be given.
        if (VisualizzoMessaggio(LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("SEGNALAZIONE_8")), 36,
                                LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 1) != forms::vbYes) {
            Inf_Scheda[8].SetFocus();
            return;
        }
        TabellaDati.Edit();
    }
    for (int16_t i = 0; i < 9; ++i) {
        // Make and model are padded or cut to 50 characters, the same slices MostroSchedaElenco
        // takes from a list row; the others use their own field width.
        const QString v = i == 8 ? file
                          : i < 2 ? Inf_Scheda[i].Text().trimmed().leftJustified(50, QLatin1Char(' '), true)
                                  : Inf_Scheda[i].Text().leftJustified(kLarghezzeScheda[i], QLatin1Char(' '), true);
        TabellaDati.SetField(QLatin1String(kCampiScheda[i]), v);
    }
    // A failed update drops the pending edit; the steps for the folder and the file run in either
    // case.
    if (TabellaDati.Update() != dao::err::Ok) TabellaDati.CancelUpdate();
    // The folders keep the spelling found on disk, whatever the case typed.
    const QString cartella =
        system::ResolvePath(CartellaAcquisizioni() + '/' + marca + '/' + modello + '/');
    CreoPercorso(cartella);
    FileRegistrazione = system::ResolvePath(cartella + file + QStringLiteral(".ACQ"));
    // A recording already under that path is deleted when the card is stored, not when a recording
    // starts.
    if (VerificoEsistenzaFile(FileRegistrazione, kSoloFile)) system::DeleteOneFile(FileRegistrazione);
    ScrivoIni(IniImpostazioni(), QStringLiteral("MEMORIZZAZIONE"), QStringLiteral("FileMemor"), FileRegistrazione.trimmed());
    // The file is what the settings file holds: after a failed write, the one held before.
    if (VisualDati* v = FinestraVisualDati())
        v->ImpostoFileRegistrazione();
    else
        FileRegistrazione = FileAcquisizioneAmmesso(
            LeggoIni(IniImpostazioni(), QStringLiteral("MEMORIZZAZIONE"), QStringLiteral("FileMemor"), QString()));
    // Comes last because unloading closes the archive and brings the live-data window back.
    forms::Unload(*this);
}

void Memorf::Esci_Click() {
    // While the main window is disabled the request to leave is ignored, from the button and from
    // Esc alike.
    if (!Principale().Finestra.Enabled()) return;
    forms::Unload(*this);
}

void Memorf::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    if (TastoEsciSopraVisualDati(tasto, maiuscole, Esci)) Esci_Click();
}

void Memorf::Form_QueryUnload(int16_t& annulla, int16_t) {
    // Covers the ways of closing that do not go through Esci_Click: a non-zero value cancels the
    // unload while the button is disabled.
    if (!Esci.Enabled()) annulla = -1;
}

void Memorf::Form_Unload(int16_t&) {
    // The closing steps run once, even if Unload is raised again. The flag is set before them, and
    // the release of the instance comes last because the object must not be used after it.
    if (chiuso_) return;
    chiuso_ = true;
    ChiudoArchivioVeicoli();
    RitornoVisualDati();
    if (Servizi().RilascioIstanza) Servizi().RilascioIstanza(*this);
}

void MostroMemorf() {
    MostroSopraVisualDati([] { return std::make_unique<Memorf>(); });
}

void TimeOutMemorf(ContestoTimeOut& contesto) { TimeOutSopraVisualDati(contesto, QString::fromLatin1(kFinestraMemorf)); }

}  // namespace cadrix
