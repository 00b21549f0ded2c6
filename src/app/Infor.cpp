/*
 * Builds the about box as a child of the main window and fills it at load from the language file
 * and the version information. AproInfor passes the new form to TengoNuovaIstanza, which keeps it
 * after the call returns. The OK button and Esc both end in Unload, whose handler enables the main
 * menu and gives the kept instance back. Each resize stretches the background and centres the box
 * again.
 */
#include "app/Infor.h"

#include "app/Registrazione.h"
#include "base/Colori.h"
#include "base/Edizione.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MdiShow.h"
#include "platform/system/VersionInfo.h"
#include "shell/Finestre.h"
#include "shell/Immagini.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"

#include <memory>

namespace cadrix {

namespace {

const QString kSezioneInfor = QString::fromLatin1(kFinestraInfor);

}  // namespace

Infor::Infor() : Form(QString::fromLatin1(kFinestraInfor), forms::FormKind::MdiChild) {
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    // The form sees keys before the focused control does, so the KeyDown handler below gets Esc
    // wherever the focus is.
    SetKeyPreview(true);
    Move(0, 0, 6480, 3975);

    SfondoFinestre.SetStretch(true);
    SfondoFinestre.Move(0, 0);
    PicIcon.SetStretch(true);
    PicIcon.Move(360, 240, 840, 840);
    struct Posto {
        forms::Label* etichetta;
        int32_t x, y, w, h;
        bool grassetto;
    };
    const Posto posti[] = {
        {&lblTitle, 1440, 240, 3885, 480, true},
        {&lblVersion, 1440, 780, 3885, 225, false},
        {&lblDescription, 1440, 1125, 3885, 1170, false},
        {&lblDisclaimer, 240, 2400, 4695, 1545, true},
    };
    for (const Posto& p : posti) {
        // Transparent, so the background picture shows through the text.
        p.etichetta->SetBackStyle(0);
        // An ampersand in a company or product text is shown as it is, not taken as a shortcut
        // mark.
        p.etichetta->SetUseMnemonic(false);
        p.etichetta->SetWordWrap(true);
        p.etichetta->SetFontBold(p.grassetto);
        p.etichetta->Move(p.x, p.y, p.w, p.h);
    }
    lblDescription.SetAlignment(0);
    // The separator: a white line 2 wide over a grey one.
    Line1[0].Move(105, 2160, 6360 - 105, 30);
    Line1[0].SetBorderStyle(0);
    Line1[0].SetBackStyle(1);
    Line1[0].SetBackColor(forms::vbWhite);
    // Both lines end at 6360, though they start 15 apart: 105 + 6255 and 90 + 6270.
    Line1[1].Move(90, 2160, 6360 - 90, 15);
    Line1[1].SetBorderStyle(0);
    Line1[1].SetBackStyle(1);
    Line1[1].SetBackColor(forms::RGB(128, 128, 128));

    cmdOK.SetCaption(QStringLiteral("OK"));
    cmdOK.SetFontBold(true);
    cmdOK.SetFontSize(9.75);
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
    cmdOK.SetToolTipText(QStringLiteral("ESC"));
    cmdOK.Move(5040, 2400, 1260, 480);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        // Esc together with Shift, Ctrl or Alt is left alone.
        if (maiuscole != 0 || codice != forms::vbKeyEscape) return;
        // Zeroing the code uses up the key, so it is not handled a second time after the close.
        codice = 0;
        cmdOK_Click();
    };
    // The menu is enabled here and not in cmdOK_Click, so closing the window in another way brings
    // it back too. The release comes last because it gives up the very form this handler belongs
    // to.
    Unload = [this](int16_t&) {
        AbilitoMenuPrincipale(true);
        RilascioIstanza(*this);
    };
    cmdOK.Click = [this] { cmdOK_Click(); };
}

void Infor::Form_Load() {
    const QPixmap logo = FormMDISeqF().Logo.Picture();
    PicIcon.SetPicture(logo);
    SetIcon(logo);

    // The edition's suffix is added to the caption and title keys only; the version, description
    // and company keys are the same for all editions.
    const QString edizione = SuffissoTestiEdizione();
    const QString caption = QStringLiteral("CAPTION") + edizione;
    const QString titolo = QStringLiteral("LBLTITLE") + edizione;
    SetCaption(LeggoTestoLingua(kSezioneInfor, caption));
    lblTitle.SetCaption(LeggoTestoLingua(kSezioneInfor, titolo));
    lblTitle.SetForeColor(forms::vbBlack);
    SetBackColor(ColoreSfondo);

    const system::VersionInfo& v = system::Version();
    lblVersion.SetCaption(TestoVersioneInfor(LeggoTestoLingua(kSezioneInfor, QStringLiteral("LBLVERSION")), v.Major,
                                             v.Minor, v.Revision));
    // The program's description and company text in the language of the texts;
    // the version information's own (Italian) when the file has none.
    auto testo = [](const char* chiave, const QString& riserva) {
        const QString t = LeggoTestoLingua(kSezioneInfor, QLatin1String(chiave));
        // A text of blanks alone counts as missing; a text that is present is returned untrimmed.
        return t.trimmed().isEmpty() ? riserva : t;
    };
    lblDescription.SetCaption(testo("LBLDESCRIPTION", v.FileDescription));
    // A '#' marks a line break, in the fallback text as well: "A#B" is shown on two lines.
    lblDisclaimer.SetCaption(testo("LBLDISCLAIMER", v.CompanyName).replace(QLatin1Char('#'), QLatin1Char('\n')));
    for (forms::Label* l : {&lblVersion, &lblDescription, &lblDisclaimer}) l->SetForeColor(kBluScuro);
}

void Infor::Form_Resize() {
    StendoSfondoFinestra(*this, SfondoFinestre);
    const MDISeqF& m = FormMDISeqF();
    // Centres on the outer size of the main window: with a width of 12000 and a box of 6480, the
    // left edge is 6000 - 3240 = 2760.
    SetLeft(m.Width() / 2 - Width() / 2);
    SetTop(m.Height() / 2 - Height() / 2);
}

void Infor::cmdOK_Click() { forms::Unload(*this); }

QString TestoVersioneInfor(const QString& prefisso, int maggiore, int minore, int revisione) {
    // Two digits are a minimum for the minor number: 5 becomes 05, while 12 and 123 stay whole.
    // The blank is added even after an empty prefix.
    return prefisso + QLatin1Char(' ') + QString::number(maggiore) + QLatin1Char('.') +
           QStringLiteral("%1").arg(minore, 2, 10, QLatin1Char('0')) + QLatin1Char('.') + QString::number(revisione);
}

void AproInfor() {
    forms::Form& f = TengoNuovaIstanza(std::make_unique<Infor>());
    forms::ShowAtOwnSize(f);
}

}  // namespace cadrix
