// The about box (texts by edition, version text, closing) and the splash
// page of the start-up.
#include "app/Registrazione.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Servizi.h"
#include "support/app/Banco.h"

#include "app/Avvio.h"
#include "app/Infor.h"
#include "app/PaginaInizio.h"
#include "platform/forms/Keys.h"
#include "platform/system/VersionInfo.h"

#include <QWidget>

namespace cadrix {
namespace {

// Checks the about box and the start-up picture by setting edition flags, version fields and the
// language, then reading the controls back. The about box is opened from a running main menu,
// through the logo or AproInfor, while the splash tests run Main and look at the page from inside
// the hook that loads the menu. Expected texts mostly come from LeggoTestoLingua, so they follow
// the language files. Flags, language and version are global, so a test sets what it depends on
// before it opens a window.
class AboutBox : public test::BancoMenu {
protected:
    AboutBox() { risposta = forms::vbOK; }
    void TearDown() override {
        // Tests here replace the version information, which would otherwise stay in place for the
        // next test.
        system::ResetVersion();
        BancoMenu::TearDown();
    }
    Infor& apriDalLogo() {
        // The click opens the window before it returns, so it can be looked up by name at once.
        MenuPrincipale()->Logo.Click();
        auto* f = dynamic_cast<Infor*>(aperta(kFinestraInfor));
        EXPECT_NE(f, nullptr);
        return *f;
    }
};

TEST_F(AboutBox, CaptionAndTitleFollowTheFirstEditionFlagSet) {
    struct Caso {
        void (*edizione)(FlagsEdizione&);
        const char *caption, *titolo;
    };
    // Rows with two flags fix the precedence: diagnostics wins over BRX, Dovrani over QY, and QY
    // over RVK. ZLT and NRK have no texts of their own here and fall back to the plain CAPTION and
    // LBLTITLE.
    const Caso casi[] = {
        {[](FlagsEdizione& e) { e.EdizioneKitBRX = e.EdizioneDiagV1 = true; }, "CAPTIONDIAGNOSTIC", "LBLTITLEDIAGNOSTIC"},
        {[](FlagsEdizione& e) { e.EdizioneKitBRX = true; }, "CAPTIONBRX", "LBLTITLEBRX"},
        {[](FlagsEdizione& e) { e.EdizioneDovrani = e.EdizioneQY = true; }, "CAPTIONDOVRANI", "LBLTITLEDOVRANI"},
        {[](FlagsEdizione& e) { e.EdizioneQY = e.EdizioneRVK = true; }, "CAPTIONQY", "LBLTITLEQY"},
        {[](FlagsEdizione& e) { e.EdizioneRVK = true; }, "CAPTIONRVK", "LBLTITLERVK"},
        {[](FlagsEdizione& e) { e.EdizioneZLT = e.EdizioneNRK = true; }, "CAPTION", "LBLTITLE"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.caption);
        // Cleared for each row, since a flag kept from the row before could win: EdizioneDiagV1 of
        // the first row would hide the BRX of the second.
        FlagEdizione = {};
        c.edizione(FlagEdizione);
        AproInfor();
        auto* f = dynamic_cast<Infor*>(aperta(kFinestraInfor));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Caption(), LeggoTestoLingua(kFinestraInfor, c.caption));
        EXPECT_EQ(f->lblTitle.Caption(), LeggoTestoLingua(kFinestraInfor, c.titolo));
        EXPECT_FALSE(f->lblTitle.Caption().isEmpty());
        f->cmdOK_Click();
    }
}

TEST_F(AboutBox, VersionDescriptionAndCompanyTexts) {
    // The minor number is padded to two digits and the revision is not: 5 gives 05 and 0 gives 00,
    // but a revision of 0 stays 0.
    EXPECT_EQ(TestoVersioneInfor("Versione", 3, 5, 17), "Versione 3.05.17");
    EXPECT_EQ(TestoVersioneInfor("V", 2, 0, 0), "V 2.00.0");
    EXPECT_EQ(TestoVersioneInfor("V", 10, 12, 104), "V 10.12.104");
    EXPECT_EQ(TestoVersioneInfor("", 1, 2, 3), " 1.02.3");  // a missing key leaves the blank

    system::VersionInfo v = system::Version();
    v.Major = 3;
    v.Minor = 5;
    v.Revision = 17;
    v.FileDescription = "Gestione & taratura";
    v.CompanyName = "Cadrix#Via Roma 1#Italia";
    system::SetVersionForTest(v);
    LinguaCorrente = "NESSUNA";  // no language file: the version information's own texts
    Infor& f = apriDalLogo();
    // Whatever the lookup gives for the label in this language, a blank and the number follow it.
    EXPECT_EQ(f.lblVersion.Caption(), LeggoTestoLingua(kFinestraInfor, "LBLVERSION") + " 3.05.17");
    // ShownText is compared instead of Caption, since a single & in a caption normally marks an
    // access key; here it has to reach the user as a character.
    EXPECT_EQ(f.lblDescription.ShownText(), "Gestione & taratura");
    // Each # in the company name starts a new line, so two of them give three lines.
    EXPECT_EQ(f.lblDisclaimer.Caption().split('\n'), QStringList({"Cadrix", "Via Roma 1", "Italia"}));
    EXPECT_EQ(f.lblVersion.ForeColor(), 0x800000);
    EXPECT_EQ(f.BackColor(), ColoreSfondo);
    // Equal cache keys mean that both controls share the same picture contents, not just pictures
    // that look alike.
    EXPECT_EQ(f.PicIcon.Picture().cacheKey(), FormMDISeqF().Logo.Picture().cacheKey());
}

TEST_F(AboutBox, DescriptionAndCompanyTextInTheLanguageInUse) {
    const system::VersionInfo& v = system::Version();
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        SCOPED_TRACE(lingua);
        LinguaCorrente = QLatin1String(lingua);
        Infor& f = apriDalLogo();
        const QString descrizione = LeggoTestoLingua(kFinestraInfor, "LBLDESCRIPTION");
        const QString azienda = LeggoTestoLingua(kFinestraInfor, "LBLDISCLAIMER");
        EXPECT_FALSE(descrizione.isEmpty());
        EXPECT_EQ(f.lblDescription.Caption(), descrizione);
        // The copy is needed because replace changes the string it is called on, and azienda is
        // const.
        EXPECT_EQ(f.lblDisclaimer.Caption(), QString(azienda).replace('#', '\n'));
        // Outside Italian, a description equal to the one in the version information would mean
        // that the language file was not used.
        if (LinguaCorrente != "ITALIANO") {
            EXPECT_NE(f.lblDescription.Caption(), v.FileDescription);
            EXPECT_FALSE(f.lblDisclaimer.Caption().contains(QString(v.CompanyName).section('#', 1)));
        }
        f.cmdOK_Click();
    }
}

TEST_F(AboutBox, OpensOverTheDisabledMenuAndOkOrEscClosesIt) {
    // Kept to prove that the menu is only disabled under the about box and enabled again
    // afterwards: the same object must be there at the end, not a rebuilt one.
    SeqFasato* menu = MenuPrincipale();
    Infor& f = apriDalLogo();
    EXPECT_FALSE(menu->Enabled());
    EXPECT_EQ(MenuPrincipale(), menu);
    // Centred on the main window.
    EXPECT_NEAR(f.Left() + f.Width() / 2, FormMDISeqF().Width() / 2, 30);
    // Centres are compared, not edges, with a margin of 30 units either way.
    EXPECT_NEAR(f.Top() + f.Height() / 2, FormMDISeqF().Height() / 2, 30);
    forms::PressKey(f, forms::vbKeyEscape);
    EXPECT_EQ(aperta(kFinestraInfor), nullptr);
    EXPECT_TRUE(menu->Enabled());

    // Esc has closed the first window, so the Enter key needs one opened afresh.
    Infor& g = apriDalLogo();
    forms::PressKey(g, forms::vbKeyReturn);  // OK is the default button
    EXPECT_EQ(aperta(kFinestraInfor), nullptr);
    EXPECT_TRUE(menu->Enabled());
    EXPECT_EQ(MenuPrincipale(), menu);
}

// A fixed dialog inside the main window: its title bar closes it, and has
// no minimise or maximise button.
TEST_F(AboutBox, ItsTitleBarHasACloseButtonOnly) {
    Infor& f = apriDalLogo();
    const Qt::WindowFlags fl = f.HostWidget()->windowFlags();
    EXPECT_NE(f.HostWidget(), f.Widget());  // its MDI sub-window carries the title bar
    EXPECT_TRUE(fl & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(fl & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(fl & Qt::WindowMaximizeButtonHint);
    f.cmdOK_Click();
}

// ---- Splash page -----------------------------------------------------------

struct SplashVisto {
    // The false defaults are the result when the hook finds no splash page.
    bool mostrata = false;
    bool qy = false;
    bool dovrani = false;
    bool riempie = false;
};

// The edition is passed as text in the version's Comments field and Main then reads it. The page
// has to be observed half-way, as it no longer exists when Main returns.
class Splash : public test::BancoFinestra {
protected:
    // Starts the program in the edition; what the splash page showed while
    // the main window loaded, and the seconds the start-up took.
    SplashVisto avvio(const QString& edizione, double& secondi) {
        system::VersionInfo v = system::Version();
        v.Comments = edizione;
        system::SetVersionForTest(v);
        SplashVisto visto;
        // Runs inside the Main call below, at the point where the page is still up, and writes its
        // findings into visto by reference.
        Servizi().CaricoMenuPrincipale = [&visto] {
            auto* s = dynamic_cast<PaginaInizio*>(forms::FindForm("PaginaInizio"));
            if (!s) return;
            visto.mostrata = s->Visible();
            visto.qy = s->InizioQY.Visible() && s->InizioQY.Enabled();
            visto.dovrani = s->InizioDovrani.Visible() && s->InizioDovrani.Enabled();
            // Measures the picture on show: it must start at 0,0, cover the whole inner area of
            // the form and really hold an image.
            forms::Image& im = visto.dovrani ? s->InizioDovrani : s->InizioQY;
            visto.riempie = im.Left() == 0 && im.Top() == 0 && im.Width() == s->ScaleWidth() &&
                            im.Height() == s->ScaleHeight() && !im.Picture().isNull();
        };
        const double prima = clock::Timer();
        EXPECT_TRUE(Main());
        secondi = clock::Timer() - prima;
        EXPECT_EQ(forms::FindForm("PaginaInizio"), nullptr);  // gone once the main window is up
        return visto;
    }};

TEST_F(Splash, OnlyDovraniAndQyShowTheirPictureForOneSecond) {
    // The time around Main is read from the test's clock, which has to move on by itself for the
    // one-second display to be measured.
    clock::SetAutoAdvance(1000);
    double secondi = 0;
    SplashVisto qy = avvio("QY", secondi);
    EXPECT_TRUE(qy.mostrata && qy.qy && qy.riempie);
    EXPECT_FALSE(qy.dovrani);
    EXPECT_GE(secondi, 1.0);

    RilascioMDISeqF();
    // The text names both editions, and Dovrani has to win, as it does in the about box.
    SplashVisto dovrani = avvio("QY DOVRANI", secondi);
    EXPECT_TRUE(dovrani.mostrata && dovrani.dovrani && dovrani.riempie);
    EXPECT_FALSE(dovrani.qy);

    RilascioMDISeqF();
    SplashVisto normale = avvio("", secondi);
    EXPECT_FALSE(normale.mostrata);
    // Without a picture there must be no pause either.
    EXPECT_LT(secondi, 1.0);
}

}  // namespace
}  // namespace cadrix
