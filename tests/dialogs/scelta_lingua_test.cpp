// The language-choice dialog: the list of language files, the choice and
// what comes up in the new language, and the ways out without a choice.
#include "support/app/Banco.h"

#include "app/Registrazione.h"
#include "base/Ini.h"
#include "app/SceltaLingua.h"
#include "base/Lingua.h"
#include "base/TabellaCanali.h"
#include "platform/forms/Keys.h"
#include "shell/Finestre.h"
#include "shell/Registrazione.h"

namespace cadrix {
namespace {

// Drives the language dialog the way a user would: opens it, selects a row, clicks, then compares
// the global language, the settings entry and the captions of the windows that follow.
// LinguaCorrente is shared by the dialog and the text look-up, so each test sets it before opening
// the dialog, whose preselected row depends on it. The helpers read back the stored choice and
// look up the expected Spanish texts, so no translation is written into the tests.
class DialogoLingua : public test::BancoMenu {
protected:
    DialogoLingua() { risposta = forms::vbOK; }
    SceltaLingua& dialogo() { return apro<SceltaLingua>([] { AproFinestra(QString::fromLatin1(kFinestraSceltaLingua)); }, kFinestraSceltaLingua); }
    // The default "-" marks a missing entry, so a test can tell "nothing written" from an empty
    // value.
    static QString linguaScritta() {
        return LeggoIni(IniImpostazioni(), QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua"), QStringLiteral("-"));
    }
    static QString testoSpagnolo(const char* sezione, const char* chiave) {
        const QString prima = LinguaCorrente;
        // The look-up takes no language, so the global is swapped for the call and put back; left
        // changed, it would make later checks of LinguaCorrente meaningless.
        LinguaCorrente = QStringLiteral("ESPANOL");
        const QString t = LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
        LinguaCorrente = prima;
        return t;
    }
};

TEST_F(DialogoLingua, ChoosingALanguageStoresItAndTheNextWindowsUseIt) {
    LinguaCorrente = QStringLiteral("english");
    SceltaLingua& d = dialogo();
    ASSERT_EQ(d.ElencoLingue.ListCount(), 3);
    EXPECT_EQ(d.ElencoLingue.List(0), "ENGLISH.LSR");
    EXPECT_EQ(d.ElencoLingue.List(2), "ITALIANO.LSR");
    EXPECT_EQ(d.ElencoLingue.ListIndex(), 0);  // the current language, without regard to case
    EXPECT_EQ(FormMDISeqF().Caption(), "Language choice");
    EXPECT_EQ(d.LabLingua[0].Caption(), "Language:");
    EXPECT_EQ(d.LabLingua[0].ForeColor(), 0x800000);

    d.ElencoLingue.SetListIndex(1);
    d.Scegli_Click();
    EXPECT_EQ(LinguaCorrente, "ESPANOL");
    EXPECT_EQ(linguaScritta(), "ESPANOL");
    EXPECT_EQ(aperta(kFinestraSceltaLingua), nullptr);
    ASSERT_NE(MenuPrincipale(), nullptr);
    EXPECT_EQ(FormMDISeqF().Caption(), testoSpagnolo("MDISEQF", "CAPTION"));
    RidisegnoMenu();
    EXPECT_EQ(MenuPrincipale()->LabFunzione[0].Caption(), testoSpagnolo(kFinestraSeqFasato, "FUNZIONE.0"));
    // Both names are trimmed so that padding does not count; the check that follows keeps two
    // empty texts from passing as equal.
    EXPECT_EQ(TabellaCanali[0].Nome.trimmed(), testoSpagnolo("PAR_CANALI", "P1.NOME").trimmed());
    EXPECT_FALSE(TabellaCanali[0].Nome.trimmed().isEmpty());
    EXPECT_EQ(nuoviBeep(), 0);
}

TEST_F(DialogoLingua, WithoutAFileForTheLanguageNothingIsChosenUntilTheUserPicks) {
    // A DEUTSCH file with another extension must neither join the three rows nor be preselected.
    folder.write("DEUTSCH.TXT", "not a language file");
    LinguaCorrente = QStringLiteral("DEUTSCH");
    SceltaLingua& d = dialogo();
    EXPECT_EQ(d.ElencoLingue.ListCount(), 3);
    EXPECT_EQ(d.ElencoLingue.ListIndex(), -1);
    d.Scegli_Click();
    d.Scegli_Click();
    EXPECT_EQ(nuoviBeep(), 2);
    EXPECT_TRUE(d.ElencoLingue.HasFocus());
    EXPECT_EQ(aperta(kFinestraSceltaLingua), &d);
    EXPECT_EQ(LinguaCorrente, "DEUTSCH");

    // Esc and a close from the window frame leave without writing.
    forms::PressKey(d, forms::vbKeyEscape);
    EXPECT_EQ(aperta(kFinestraSceltaLingua), nullptr);
    EXPECT_NE(MenuPrincipale(), nullptr);
    SceltaLingua& d2 = dialogo();
    EXPECT_TRUE(forms::Unload(d2, forms::vbFormControlMenu));
    EXPECT_NE(MenuPrincipale(), nullptr);
    EXPECT_EQ(linguaScritta(), "-");
}

}  // namespace
}  // namespace cadrix
