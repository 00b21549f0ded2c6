/*
 * Shows the link-lost advice as a modeless window and keeps the main window disabled until it
 * closes. The OK button does not close anything itself: it sets StatoAvviso to 99, and the
 * CosaFaccio timer unloads the window at its next tick. Form_Unload then enables the main window,
 * clears the count of failed attempts and releases the kept instance, so the next advice starts
 * from a new window.
 */
#include "shell/OutAgganci.h"

#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "shell/MDISeqF.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/KeptForm.h"

namespace cadrix {
namespace {

constexpr auto istanza = forms::KeptForm<OutAgganci>;

}  // namespace

OutAgganci::OutAgganci() : Form(QStringLiteral("OutAgganci")) {
    SetCaption(QStringLiteral("ATTENZIONE!"));
    SetWidth(6270);
    SetHeight(3135);
    SetStartUpPosition(forms::vbStartUpScreen);
    CorniceFissa(*this, forms::vbFixedDialog);

    Segnalazione.SetName(QStringLiteral("Segnalazione"));
    Segnalazione.Move(240, 240, 5895, 1935);
    PreparoSegnalazione(Segnalazione);
    forms::Font font;
    font.Name = QStringLiteral("MS Sans Serif");
    font.Size = 9.75;
    font.Bold = true;
    Segnalazione.SetFont(font);

    Esci.SetName(QStringLiteral("Esci"));
    Esci.Move(2520, 2400, 1215, 495);
    Esci.SetCaption(QStringLiteral("&OK"));

    Load = [this] { Form_Load(); };
    Esci.Click = [this] { StatoAvviso = 99; };
    CosaFaccio.OnTimer = [this] { CosaFaccio_Timer(); };
    // Refuses a close that comes from the MDI parent; other ways of closing pass.
    QueryUnload = [](int16_t& cancel, int16_t modo) {
        if (modo == forms::vbFormMDIForm) cancel = 1;
    };
    Unload = [this](int16_t&) { Form_Unload(); };
}

void OutAgganci::Form_Load() {
    SetBackColor(ColoreSfondo);
    SetIcon(FormMDISeqF().Logo.Picture());
    StatoAvviso = 0;
    SetCaption(LeggoTestoLingua(kSezioneSegnalazioni, "TITOLO_1"));
    Esci.SetCaption(LeggoTestoLingua(kSezioneTasti, "OK"));
    Segnalazione.SetCaption(QString());
    Segnalazione.SetForeColor(forms::vbBlack);
    QString righe;
    // Lines are numbered from 0 and the first blank one ends the text: with 0 and 1 filled and 2
    // blank, two lines are shown and 3 is never read.
    for (int n = 0;; ++n) {
        const QString t = LeggoTestoLingua(QStringLiteral("OutAgganci"),
                                           QStringLiteral("SEGNALAZIONE.") + basic::Format(n, QStringLiteral("#0")));
        if (t.trimmed().isEmpty()) break;
        righe += t + QStringLiteral("\r\n");
    }
    Segnalazione.SetCaption(righe);
    CosaFaccio.SetEnabled(true);
}

void OutAgganci::CosaFaccio_Timer() {
    if (StatoAvviso != 99) return;
    CosaFaccio.SetEnabled(false);
    // Keep this the last statement: Form_Unload gives up the kept instance during the call.
    forms::Unload(*this);
}

void OutAgganci::Form_Unload() {
    FormMDISeqF().SetEnabled(true);
    TentativiFalliti = 0;
    if (istanza().get() == this) forms::Release(istanza());
}

OutAgganci* AvvisoAgganci() {
    // An instance can exist without being loaded, and that counts as no advice.
    OutAgganci* f = istanza().get();
    return f && f->Loaded() ? f : nullptr;
}

bool AvvisoAgganciAperto() { return AvvisoAgganci() != nullptr; }

void MostroAvvisoAgganci() {
    if (!istanza()) istanza() = std::make_unique<OutAgganci>();
    OutAgganci& f = *istanza();
    f.Show(forms::vbModeless);
    f.SetFocus();
    // Undone only in Form_Unload, so every way of closing the advice must pass through it.
    FormMDISeqF().SetEnabled(false);
}

void ChiudoAvvisoAgganci() {
    ChiudoFinestraPerNome(QStringLiteral("OUTAGGANCI"));
}

}  // namespace cadrix
