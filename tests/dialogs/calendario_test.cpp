// The clock-check dialog: which dates it accepts, what it opens with, the
// key filter, and what Conferma and Annulla do to the start-up.
#include "app/Registrazione.h"
#include "app/Avvio.h"
#include "app/Calendario.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "platform/forms/Keys.h"
#include "platform/system/Program.h"
#include "platform/system/VersionInfo.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"
#include "support/app/Banco.h"

#include <gtest/gtest.h>

#include <functional>

namespace cadrix {
namespace {

// Drives the date dialog in two ways: directly, loaded with a chosen reference date and typed
// into, and through Main, where a modal hook plays the user. The clock stands at 15 June 2026,
// 9:30, so today keeps a fixed distance from the dates in the tests. The colour shared by the
// three boxes is read as the dialog's verdict, and the dates handed to the system are read back
// from the program folder.
class DialogoCalendario : public test::BancoFinestra {
protected:
    DialogoCalendario() : BancoFinestra(QString(), QDateTime(QDate(2026, 6, 15), QTime(9, 30))) {}
    // The dialog loaded with the reference date, not shown.
    std::unique_ptr<Calendario> carico(const QDate& riferimento) {
        auto d = std::make_unique<Calendario>();
        // The reference has to be in place before Load, since the form judges its opening date
        // while it loads.
        d->ImpostoDataRiferimento(riferimento);
        forms::Load(*d);
        return d;
    }
    static void scrivo(Calendario& d, const char* g, const char* m, const char* a) {
        d.txtGiorno.SetText(QLatin1String(g));
        d.txtMese.SetText(QLatin1String(m));
        d.txtAnno.SetText(QLatin1String(a));
    }
    static bool valida(Calendario& d) {
        // The three boxes carry one verdict: green 0x00FF00 or red 0x0000FF (red is the low byte),
        // with Conferma enabled exactly when they are green. Mismatches are reported by EXPECT,
        // because ASSERT cannot be used in a function that returns a value.
        const int32_t c = d.txtGiorno.BackColor();
        EXPECT_EQ(d.txtMese.BackColor(), c);
        EXPECT_EQ(d.txtAnno.BackColor(), c);
        EXPECT_EQ(d.cmdConferma.Enabled(), c == 0x00FF00);
        EXPECT_TRUE(c == 0x00FF00 || c == 0x0000FF);
        return c == 0x00FF00;
    }
    // Main with a reference date later than today; the hook answers the dialog.
    bool avvio(const std::function<void(forms::Form&)>& risposta) {
        system::VersionInfo v = system::Version();
        // Main takes the reference from this text, day first: 20/06/2026 is five days after the
        // test's today, so the dialog has to open.
        v.LegalCopyright = QStringLiteral("20/06/2026");
        system::SetVersionForTest(v);
        // Set before Main, because the dialog is answered while Main is still running.
        forms::SetModalHook(risposta);
        return Main();
    }
};

TEST_F(DialogoCalendario, AcceptsOnlyRealDatesFrom2008NotBeforeTheReference) {
    struct Caso {
        QDate riferimento;
        const char *g, *m, *a;
        bool valida;
    };
    const QDate rif(2026, 6, 20);
    // With the 2008 reference the calendar itself decides: 29/2/2008 exists, 29/2/2009 does not.
    // 31/12/2007 is later than its reference of 2000, so only the 2008 limit can refuse it.
    const Caso casi[] = {
        {rif, "20", "6", "2026", true},    // the reference date itself
        {rif, "19", "6", "2026", false},   // the day before
        {rif, "1", "7", "2026", true},
        {rif, "31", "5", "2027", true},
        {rif, "30", "12", "2025", false},
        {QDate(2008, 1, 1), "29", "2", "2008", true},
        {QDate(2008, 1, 1), "29", "2", "2009", false},
        {QDate(2008, 1, 1), "31", "4", "2010", false},
        {QDate(2008, 1, 1), "30", "2", "2012", false},
        {QDate(2000, 1, 1), "31", "12", "2007", false},  // a real date, but before 2008
        {rif, "", "6", "2026", false},                   // an empty box is not numeric
        {rif, "0", "6", "2026", false},
        {rif, "32", "1", "2027", false},
        {rif, "1", "13", "2027", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.g, c.m, c.a).toStdString());
        auto d = carico(c.riferimento);
        scrivo(*d, c.g, c.m, c.a);
        EXPECT_EQ(valida(*d), c.valida);
        forms::Unload(*d);
    }
}

TEST_F(DialogoCalendario, OpensWithTodayRedWhenItIsBeforeTheReferenceAndFiltersKeys) {
    auto d = carico(QDate(2026, 6, 20));
    EXPECT_EQ(d->txtGiorno.Text(), "15");
    EXPECT_EQ(d->txtMese.Text(), "6");
    EXPECT_EQ(d->txtAnno.Text(), "2026");
    EXPECT_FALSE(valida(*d));
    EXPECT_EQ(d->Tasto_Premuto(), kCalendarioAperto);
    EXPECT_EQ(d->Caption(), LeggoTestoLingua("Calendario", "CAPTION.0"));
    EXPECT_EQ(d->lblCal[1].Caption(), LeggoTestoLingua("Calendario", "LBLCAL.1"));
    EXPECT_EQ(d->cmdConferma.Caption(), LeggoTestoLingua("TASTI", "CONFERMA"));

    d->Show();
    d->txtGiorno.SetFocus();
    d->txtGiorno.SetText("");
    // Only the 2 gets through. The date is judged again at each change: 2/6 is before the
    // reference of 20/6, 21/6 is after it, and Backspace returns to 2/6.
    forms::TypeText(d->txtGiorno, "2a/-.");
    EXPECT_EQ(d->txtGiorno.Text(), "2");
    forms::TypeText(d->txtGiorno, "1");
    EXPECT_TRUE(valida(*d));  // 21/6/2026 after typing
    forms::PressKey(d->txtGiorno, forms::vbKeyBack);
    EXPECT_EQ(d->txtGiorno.Text(), "2");
    EXPECT_FALSE(valida(*d));
    forms::Unload(*d);
    EXPECT_EQ(d->Tasto_Premuto(), kCalendarioAperto);  // closed without a button
}

TEST_F(DialogoCalendario, ConfermaSetsTheDateAndReportsAFailureThenStartUpGoesOn) {
    QString messaggio;
    const bool avviato = avvio([&](forms::Form& f) {
        // Conferma leads to a second window, the message box, which comes through this same hook.
        // The pointer cast gives null for other forms, while the reference cast below throws on an
        // unexpected one.
        if (auto* box = dynamic_cast<MsgBox1*>(&f)) {
            messaggio = box->Segnalazione.Caption();
            box->TastoOK.Click();
            return;
        }
        auto& d = dynamic_cast<Calendario&>(f);
        scrivo(d, "21", "06", "2026");
        d.cmdConferma.Click();
    });
    EXPECT_TRUE(avviato);
    // ASSERT stops the test here, as the next line needs an element to read.
    ASSERT_EQ(folder.datesSet().size(), 1u);
    EXPECT_EQ(folder.datesSet()[0], QDate(2026, 6, 21));
    EXPECT_EQ(messaggio, LeggoTestoLingua("Calendario", "ERRORE.0"));  // the setter of the test fails
    EXPECT_FALSE(messaggio.isEmpty());
    ASSERT_NE(FinestraMDISeqF, nullptr);
    EXPECT_TRUE(FinestraMDISeqF->Loaded());

    // A date that could be set says nothing.
    RilascioMDISeqF();
    // The setter now reports success, so the count must stay at 1: the date dialog and no message
    // box after it.
    system::SetSystemDateSetterForTest([](const QDate&) { return true; });
    int finestre = 0;
    EXPECT_TRUE(avvio([&](forms::Form& f) {
        ++finestre;
        auto& d = dynamic_cast<Calendario&>(f);
        scrivo(d, "20", "6", "2026");
        d.cmdConferma.Click();
    }));
    EXPECT_EQ(finestre, 1);
}

TEST_F(DialogoCalendario, AnnullaEndsTheStartUpBeforeAnyWindow) {
    EXPECT_FALSE(avvio([](forms::Form& f) { dynamic_cast<Calendario&>(f).cmdAnnulla.Click(); }));
    EXPECT_TRUE(folder.datesSet().empty());
    // A null pointer and an unloaded form both mean that the main window did not come up.
    EXPECT_TRUE(FinestraMDISeqF == nullptr || !FinestraMDISeqF->Loaded());
    EXPECT_TRUE(forms::Forms().empty());
}

}  // namespace
}  // namespace cadrix
