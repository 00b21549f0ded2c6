/*
 * Lets the user pick a language from the text files found in the program folder. Loading fills the
 * list and selects the row of LinguaCorrente; Scegli changes that shared value, saves it and
 * rebuilds the channel table, while Esci leaves everything as it was. Both then unload the form,
 * which TengoNuovaIstanza has kept since AproSceltaLingua opened it.
 */
#include "app/SceltaLingua.h"

#include "app/Registrazione.h"
#include "base/Colori.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "pages/comune/Pagina.h"
#include "base/TabellaCanali.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "shell/Finestre.h"
#include "shell/Immagini.h"
#include "shell/MDISeqF.h"
#include "shell/Pagine.h"
#include "shell/SeqFasato.h"

#include <memory>

namespace cadrix {

namespace {

const QString kSezioneSceltaLingua = QString::fromLatin1(kFinestraSceltaLingua);

// Cuts the last four characters, the length of ".LSR": "ITALIANO.LSR" gives "ITALIANO". The list's
// pattern ensures that ending.
QString senzaEstensione(const QString& nome) { return nome.left(nome.size() - 4); }

}  // namespace

SceltaLingua::SceltaLingua() : Form(QString::fromLatin1(kFinestraSceltaLingua), forms::FormKind::MdiChild) {
    PreparoPagina(*this);

    SfondoFinestre.SetStretch(true);
    LabLingua[0].SetBackStyle(0);
    LabLingua[0].SetAlignment(1);
    LabLingua[0].SetFontBold(true);
    LabLingua[0].Move(0, 1500, 1800, 300);
    ElencoLingue.Move(0, 1500, 3000, 2400);
    ElencoLingue.SetFontSize(9.75);
    Esci.Move(0, 0, 1500, 450);
    Esci.SetToolTipText(QStringLiteral("ESC"));
    Scegli.Move(0, 0, 1500, 450);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    // Neither click handler opens the menu itself; they only unload the form.
    ColloUscitaVersoMenu(*this, Esci);
    Scegli.Click = [this] { Scegli_Click(); };
    Esci.Click = [this] { Esci_Click(); };
}

void SceltaLingua::Form_Load() {
    SetBackColor(ColoreSfondo);
    PosizionoPagina(*this, 0);
    // The caption goes to the main window, not to this child form.
    FormMDISeqF().SetCaption(LeggoTestoLingua(kSezioneSceltaLingua, QStringLiteral("CAPTION")));

    LabLingua[0].SetCaption(LeggoTestoLingua(kSezioneSceltaLingua, QStringLiteral("LABLINGUA.0")));
    LabLingua[0].SetForeColor(kBluScuro);
    Scegli.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("SCEGLI")));
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));

    ElencoLingue.SetPattern(QStringLiteral("*") + QLatin1String(kTestiInterfaccia));
    ElencoLingue.SetPath(CartellaApplicazione);
    // Starts with no selection, which stays so when no file matches the current language; Scegli
    // then refuses until a row is picked.
    ElencoLingue.SetListIndex(-1);
    const QString corrente = LinguaCorrente.trimmed();
    for (int32_t i = 0; i < ElencoLingue.ListCount(); ++i) {
        // Blanks at the ends and letter case are ignored, so a stored "italiano" finds
        // ITALIANO.LSR.
        if (senzaEstensione(ElencoLingue.List(i)).trimmed().compare(corrente, Qt::CaseInsensitive) == 0) {
            ElencoLingue.SetListIndex(i);
            break;
        }
    }
    // The constructor leaves both buttons at the same spot, so the layout is worked out here
    // without waiting for a resize.
    Form_Resize();
}

void SceltaLingua::Form_Resize() {
    const int32_t w = ScaleWidth();
    const int32_t h = ScaleHeight();
    StendoSfondoFinestra(*this, SfondoFinestre);
    ElencoLingue.SetLeft(w / 2 - ElencoLingue.Width() / 2);
    LabLingua[0].SetLeft(ElencoLingue.Left() - 60 - LabLingua[0].Width());
    Esci.SetLeft(w / 2 - Esci.Width() / 2);
    // Measured up from the bottom: with a height of 9000 and a button of 450, the top is 9000 -
    // 900 - 250 = 7850.
    Esci.SetTop(h - 2 * Esci.Height() - 250);
    // A step of 1.2 button widths leaves a gap of a fifth: 300 between buttons 1500 wide.
    Scegli.Move(static_cast<int32_t>(Esci.Left() + 1.2 * Esci.Width()), Esci.Top());
    for (forms::CommandButton* b : {&Esci, &Scegli}) {
        b->SetVisible(true);
        b->SetEnabled(true);
    }
}

void SceltaLingua::Scegli_Click() {
    // With no row selected there is no file name to read, so the dialog beeps and stays open, and
    // the language is unchanged.
    if (ElencoLingue.ListIndex() < 0) {
        forms::Beep();
        ElencoLingue.SetFocus();
        return;
    }
    LinguaCorrente = senzaEstensione(ElencoLingue.List(ElencoLingue.ListIndex()));
    ScrivoIni(IniImpostazioni(), QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua"), LinguaCorrente);
    // Comes after LinguaCorrente is assigned, since the change of language is what calls for the
    // rebuild.
    CostruiscoTabellaCanali();
    forms::Unload(*this);
}

void SceltaLingua::Esci_Click() { forms::Unload(*this); }

void AproSceltaLingua() {
    // The reference stays usable after the unique_ptr is moved away because the form is now held
    // by the kept instances.
    forms::Form& f = TengoNuovaIstanza(std::make_unique<SceltaLingua>());
    f.Show();
}

}  // namespace cadrix
