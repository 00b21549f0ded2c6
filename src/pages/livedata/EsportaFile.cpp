/*
 * Lets the user choose a target folder by typing it or by walking a drive list and a folder list,
 * and hands it back through the global CartellaEsportazione. The drive list feeds the folder list,
 * and both write the text box, whose trimmed text is the result when the dialog is left through
 * Esporta. Text written by the code goes through ScrivoCartella, so that the change handler
 * filters only what the user brings in.
 */
#include "pages/livedata/EsportaFile.h"

#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"

#include <memory>

namespace cadrix {

namespace {

const TestiSezione testoEsporta(QStringLiteral("EsportaFile"));
// Applies to typed and pasted text only: a folder whose name holds one of these characters can
// still come in from the lists or from CartellaEsportazione.
bool rifiutatoInCartella(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('.'); }

}  // namespace

EsportaFile::EsportaFile() : Form(QStringLiteral("EsportaFile")) {
    PreparoDialogo(*this);
    SetKeyPreview(true);
    SetClientSize(6600, 5400);
    SfondoFinestre.SetStretch(true);
    LabSF[0].SetBackStyle(0);
    LabSF[0].Move(240, 180, 6120, 270);
    DirEsporta.Move(240, 480, 6120, 315);
    DiscoOrigine.Move(240, 960, 6120, 315);
    DirectoryOrigine.Move(240, 1380, 6120, 3000);
    Esporta.Move(1560, 4620, 1500, 450);
    AnnullaNF.Move(3540, 4620, 1500, 450);
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
    Unload = [this](int16_t& a) { Form_Unload(a); };
    DiscoOrigine.Change = [this] { DiscoOrigine_Change(); };
    DirectoryOrigine.Change = [this] { DirectoryOrigine_Change(); };
    DirectoryOrigine.KeyPress = [this](int16_t& t) { DirectoryOrigine_KeyPress(t); };
    // Rewriting the text on entering and on leaving the box trims it and renews ultimoTesto_, the
    // base against which DirEsporta_Change compares.
    DirEsporta.GotFocus = [this] { ScrivoCartella(DirEsporta.Text().trimmed()); };
    DirEsporta.LostFocus = [this] { ScrivoCartella(DirEsporta.Text().trimmed()); };
    DirEsporta.KeyPress = [this](int16_t& t) { DirEsporta_KeyPress(t); };
    DirEsporta.Change = [this] { DirEsporta_Change(); };
    Esporta.Click = [this] { Esporta_Click(); };
    AnnullaNF.Click = [this] { AnnullaNF_Click(); };
}

void EsportaFile::Form_Load() {
    SetCaption(testoEsporta(QStringLiteral("CAPTION")));
    SetIcon(Principale().Finestra.Icon());
    LabSF[0].SetCaption(testoEsporta(QStringLiteral("LABSF.0")));
    LabSF[0].SetForeColor(kBluScuro);
    Esporta.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESPORTA")));
    AnnullaNF.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ANNULLA")));
    const QString cartella = CartellaEsportazione.trimmed();
    DiscoOrigine.SetDrive(cartella);
    // A folder that is gone (a removed medium): the lists open on the nearest
    // folder above it that is there; the text keeps the folder chosen.
    QString aperta = cartella;
    while (!DirectoryOrigine.SetPath(aperta)) {
        const qsizetype taglio = aperta.lastIndexOf(QLatin1Char('/'));
        // From "/media/usb/dati" the tries are "/media/usb/dati", "/media/usb" and "/media"; the
        // cut then falls at 0, or at -1 when there is no slash, and the application's folder is
        // opened instead.
        if (taglio <= 0) {
            DirectoryOrigine.SetPath(CartellaApplicazione);
            break;
        }
        aperta = aperta.left(taglio);
    }
    // Written after the lists are set: a Change raised by SetPath above would have put the folder
    // actually opened in place of the one chosen.
    ScrivoCartella(cartella);
    Form_Resize();
}

void EsportaFile::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    SfondoFinestre.ZOrder(1);
}

void EsportaFile::ScrivoCartella(const QString& testo) {
    daCodice_ = true;
    DirEsporta.SetText(testo);
    daCodice_ = false;
    // Read back from the box rather than copied from the argument, so that the next comparison
    // starts from what the box really holds.
    ultimoTesto_ = DirEsporta.Text();
}

void EsportaFile::DiscoOrigine_Change() {
    // A drive that cannot be read is passed over.
    if (DirectoryOrigine.SetPath(DiscoOrigine.Drive())) ScrivoCartella(DirectoryOrigine.Path());
}

void EsportaFile::DirectoryOrigine_Change() { ScrivoCartella(DirectoryOrigine.Path()); }

void EsportaFile::DirectoryOrigine_KeyPress(int16_t& tasto) {
    if (tasto != forms::vbKeyReturn) return;
    tasto = 0;
    // The text box is not written here; that is left to DirectoryOrigine_Change.
    DirectoryOrigine.SetPath(DirectoryOrigine.List(DirectoryOrigine.ListIndex()));
}

void EsportaFile::DirEsporta_KeyPress(int16_t& tasto) {
    if (tasto == forms::vbKeyReturn) {
        tasto = 0;
        FocusNext();
        return;
    }
    if (rifiutatoInCartella(QChar(char16_t(tasto)))) tasto = 0;
}

void EsportaFile::DirEsporta_Change() {
    if (daCodice_) return;
    // Pasted text: "," and "." are taken out of what came in, not out of the
    // folder already there (written by the lists).
    const QString t = DirEsporta.Text();
    // The text is compared with the last accepted one from both ends; what lies between the common
    // start and the common end is what came in. With "/a.b/c" accepted and "x.y" pasted before the
    // "c", inizio is 5, fine is 1 and entrato is "x.y", so the result is "/a.b/xyc": the old "."
    // stays.
    qsizetype inizio = 0;
    while (inizio < t.size() && inizio < ultimoTesto_.size() && t[inizio] == ultimoTesto_[inizio]) ++inizio;
    qsizetype fine = 0;
    // Subtracting inizio from both lengths keeps the common end from overlapping the common start
    // when characters repeat.
    while (fine < t.size() - inizio && fine < ultimoTesto_.size() - inizio &&
           t[t.size() - 1 - fine] == ultimoTesto_[ultimoTesto_.size() - 1 - fine])
        ++fine;
    QString entrato = t.mid(inizio, t.size() - inizio - fine);
    // A plain deletion leaves entrato empty and is accepted as it stands.
    if (entrato.isEmpty() || std::none_of(entrato.begin(), entrato.end(), rifiutatoInCartella)) {
        ultimoTesto_ = t;
        return;
    }
    entrato.removeIf(rifiutatoInCartella);
    const QString pulito = t.left(inizio) + entrato + t.right(fine);
    ScrivoCartella(pulito);
    // Puts the caret after the inserted part, at 7 in the example above.
    DirEsporta.SetSelStart(static_cast<int32_t>(inizio + entrato.size()));
}

void EsportaFile::Esporta_Click() {
    const QString t = DirEsporta.Text().trimmed();
    if (t.isEmpty()) return;
    CartellaEsportazione = t;
    // Must be set before Unload, because Form_Unload empties CartellaEsportazione while it is
    // false.
    scelta_ = true;
    forms::Unload(*this);
}

void EsportaFile::AnnullaNF_Click() {
    CartellaEsportazione.clear();
    forms::Unload(*this);
}

void EsportaFile::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    if (maiuscole != 0) return;
    // Esc is tried only when PremoTasto has not reported F1 as handled.
    PremoTasto(tasto, forms::vbKeyF1, Esporta, [this] { Esporta_Click(); }) ||
        PremoTasto(tasto, forms::vbKeyEscape, AnnullaNF, [this] { AnnullaNF_Click(); });
}

void EsportaFile::Form_Unload(int16_t&) {
    // Closed any other way than through Esporta: cancelled.
    if (!scelta_) CartellaEsportazione.clear();
}

void MostroEsportaFile() {
    auto d = std::make_unique<EsportaFile>();
    d->Show(forms::vbModal);
    forms::UnloadAndRelease(d);
}

}  // namespace cadrix
