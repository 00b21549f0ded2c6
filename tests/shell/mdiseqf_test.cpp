// The main window: its load, caption by edition and mode, status line,
// timers and pictures, and the close box it refuses.
#include "link/Servizi.h"
#include "base/Lingua.h"
#include "link/Scheduler.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "platform/forms/Keys.h"
#include "shell/Immagini.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"
#include "support/app/Banco.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace cadrix {
namespace {

// Puts the main window through load, resize, warning and close, and reads the outcome back from
// its controls and from the program's globals. The tests set the globals, edition or window state
// first and show the window afterwards, because loading it both reads and overwrites that state.
// Geometry is in twips, 15 to the pixel here (12000 twips are 800 pixels), so a tolerance of 15
// allows for one pixel of rounding. The status line has two layouts, three labels side by side or
// a warning beneath them, and the tests move between the two and compare positions.
class MainWindow : public test::BancoFinestra {};

// The globals start with values unlike the expected ones, such as an active page that is not the
// menu, so the values checked afterwards can only come from the load.
TEST_F(MainWindow, LoadSetsColourMenuStateAndShowsTheMenu) {
    PaginaAttiva = IdPagina::TestAttuatori;
    PosizioneMenu = {2, 3};
    ColoreSfondo = forms::RGB(146, 206, 235);
    int menus = 0;
    // A counter stands in for the service that brings up the menu, so the test can tell that the
    // load asks for it exactly once.
    Servizi().CaricoMenuPrincipale = [&] { ++menus; };
    MDISeqF& m = FormMDISeqF();
    m.Show();
    EXPECT_EQ(FinestraMDISeqF, &m);
    EXPECT_EQ(forms::FindForm("MDISEQF"), &m);
    EXPECT_EQ(m.BackColor(), ColoreSfondo);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
    EXPECT_EQ(PosizioneMenu.Funzione, -1);
    // Only the function half of the position is reset: {2, 3} becomes {-1, 3}, and the option
    // survives the load.
    EXPECT_EQ(PosizioneMenu.Opzione, 3);
    EXPECT_EQ(NumeroFileTraccia, 200);
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(m.Icon().isNull());
    EXPECT_EQ(m.WindowState(), forms::vbMaximized);
}

TEST_F(MainWindow, TimersAreStoppedWithTheirDesignIntervals) {
    MDISeqF& m = FormMDISeqF();
    m.Show();
    EXPECT_EQ(m.InvioMessaggio.Interval(), 50);
    EXPECT_EQ(m.TimeOutReq.Interval(), 1000);
    EXPECT_EQ(m.DurataNeg.Interval(), 5000);
    // Loading gives the timers their intervals but starts none of them; sending begins later, when
    // a function that needs the link is chosen.
    for (auto* t : {&m.InvioMessaggio, &m.TimeOutReq, &m.DurataNeg}) EXPECT_FALSE(t->Running());
}

TEST_F(MainWindow, CloseBoxIsRefusedButTheProgramCloseGoesAhead) {
    MDISeqF& m = FormMDISeqF();
    m.Show();
    forms::Form* menu = aperta("SeqFasato");
    ASSERT_NE(menu, nullptr);
    // A refusal has to come before anything is unloaded. The menu's pointer was taken beforehand,
    // so the checks below look for that same window and not merely for one with the same name.
    EXPECT_FALSE(m.CloseRequested(true));
    EXPECT_TRUE(m.Loaded());
    // The menu is left as it was.
    EXPECT_EQ(aperta("SeqFasato"), menu);
    EXPECT_TRUE(menu->Visible());
    EXPECT_TRUE(forms::Unload(m));
    EXPECT_FALSE(m.Loaded());
}

// The offline suffix goes after the edition's own, as in QY, but it takes the place of DIAGNOSI in
// the DIAGV1 edition instead of following it. RVK adds nothing to the plain title when online.
TEST_F(MainWindow, CaptionFollowsEditionAndOfflineMode) {
    struct Caso {
        const char* commento;
        bool fuoriLinea;
        const char* titolo;
    };
    const Caso casi[] = {
        {"", false, "SEQUENZIALE FASATO"},
        {"", true, "SEQUENZIALE FASATO - FUORI LINEA"},
        {"QY", false, "SEQUENZIALE FASATO - QY"},
        {"QY", true, "SEQUENZIALE FASATO - QY - FUORI LINEA"},
        {"DIAGV1", false, "SEQUENZIALE FASATO - DIAGNOSI"},
        {"DIAGV1", true, "SEQUENZIALE FASATO - FUORI LINEA"},
        {"RVK", false, "SEQUENZIALE FASATO"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.commento << " offline " << c.fuoriLinea);
        // Edition and mode must be in place before the window is shown. Being local to the loop
        // body, the folder also outlives the window, which is released at the end of the same
        // pass.
        test::ProgramFolder edizione{QString::fromLatin1(c.commento)};
        ModoFuoriLinea = c.fuoriLinea;
        FormMDISeqF().Show();
        EXPECT_EQ(FormMDISeqF().Caption(), QString::fromUtf8(c.titolo));
        // Without the release, the next row would find this window still loaded and would not test
        // a load under its own edition and mode.
        RilascioMDISeqF();
    }
}

TEST_F(MainWindow, StatusLineLaysThreeLabelsAcrossTheBar) {
    MDISeqF& m = FormMDISeqF();
    m.Move(0, 0, 12000, 9000);
    // Taken out of the maximised state so that the size given to Move, and not the size of the
    // screen, decides the layout.
    m.SetWindowState(forms::vbNormal);
    m.Show();
    DisponoSegnalazioni();
    const int32_t w = m.Segnalazione.Width();
    // A third of the bar less 45 twips: a bar 12000 wide gives 12000 / 3 - 45 = 3955. The next two
    // labels each start 15 twips, one pixel, after the end of the one before.
    EXPECT_NEAR(w, m.BoxMessaggi.Width() / 3 - 45, 15);
    EXPECT_EQ(m.Segnalazione1.Width(), w);
    EXPECT_EQ(m.Segnalazione1.Left(), m.Segnalazione.Left() + w + 15);
    EXPECT_EQ(m.SegnalazioneDiagnosi.Left(), m.Segnalazione1.Left() + w + 15);
    EXPECT_EQ(m.BoxMessaggi.Height(), 495);
    EXPECT_EQ(m.BoxMessaggi.Top() + m.BoxMessaggi.Height(), forms::ToTwips(m.ClientWidget()->height()));
    // An ampersand in a caption normally marks the access key and disappears; here it has to be
    // shown as a character of the text.
    m.Segnalazione1.SetCaption("S&R 01");
    EXPECT_EQ(m.Segnalazione1.ShownText(), "S&R 01");
}

// The longest warnings of each language, read whole at the smallest window the
// pages are laid out for (12000 x 9000 twips, 800 x 600 pixels), under the
// link state and the stored-error count.
TEST_F(MainWindow, AWarningIsReadWholeOnTheStatusLine) {
    MDISeqF& m = FormMDISeqF();
    m.SetWindowState(forms::vbNormal);
    m.Move(0, 0, 12000, 9000);
    m.Show();
    DisponoSegnalazioni();
    // The resting layout is recorded before the first warning, so that the layout after each
    // cancel can be compared with it.
    const int32_t pannello = m.Segnalazione1.Width();
    const int32_t stato2 = m.SegnalazioneDiagnosi.Left();
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        const QString causa = LeggoTestoLingua("AVVISI", "CAUSA_SILENZIO");
        const QString testi[] = {
            LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"),
            LeggoTestoLingua("AVVISI", "BLOCCO_RIPETUTO").arg("21 DF").arg(12).arg(3),
            LeggoTestoLingua("AVVISI", "LETTURA_INTERROTTA").arg(120).arg(128).arg(causa),
            LeggoTestoLingua(kFinestraPagVSR, "AVVISO_SCRITTURA"),
        };
        for (const QString& testo : testi) {
            SCOPED_TRACE(lingua + (": " + testo).toStdString());
            ASSERT_FALSE(testo.isEmpty());
            SegnaloAvvisoPagina(testo);
            const forms::Label& l = m.Segnalazione1;
            EXPECT_EQ(l.ShownText(), testo);
            // The link state and the stored-error count stay in their places, uncovered.
            for (const forms::Label* f : {&m.Segnalazione, &m.SegnalazioneDiagnosi}) {
                EXPECT_TRUE(f->Visible());
                // The two outer labels keep their top at 30 and end no lower than the warning
                // begins, so the warning has a row of its own.
                EXPECT_EQ(f->Top(), 30);
                EXPECT_LE(f->Top() + f->Height(), l.Top());
            }
            EXPECT_EQ(m.SegnalazioneDiagnosi.Left(), stato2);
            EXPECT_EQ(l.Left(), m.Segnalazione.Left());
            // The warning runs from the left edge of the first label to the right edge of the
            // third, taking the whole width instead of its usual third.
            EXPECT_EQ(l.Left() + l.Width(), m.SegnalazioneDiagnosi.Left() + m.SegnalazioneDiagnosi.Width());
            const auto* q = qobject_cast<const QLabel*>(l.Widget());
            ASSERT_NE(q, nullptr);
            ASSERT_TRUE(q->wordWrap());
            const QRect spazio = q->contentsRect();
            // The text is measured with the label's own font, wrapping and alignment. The result
            // is not clipped to the space given, so too many lines show up as excess height and a
            // word too long to break as excess width.
            const QRect scritto = q->fontMetrics().boundingRect(spazio, Qt::TextWordWrap | int(q->alignment()), testo);
            EXPECT_LE(scritto.width(), spazio.width());
            EXPECT_LE(scritto.height(), spazio.height());
            EXPECT_LE(l.Top() + l.Height(), m.BoxMessaggi.Height());  // the bar holds it
            // The bar grows upwards: its height changes while its lower edge stays on the bottom
            // of the client area.
            EXPECT_EQ(m.BoxMessaggi.Top() + m.BoxMessaggi.Height(), forms::ToTwips(m.ClientWidget()->height()));
            // Cancelled inside the loop, so that the next text starts from the resting layout and
            // not from a bar already enlarged.
            CancelloAvvisoPagina();
            // Gone: the identification back in its third of the bar.
            EXPECT_EQ(m.BoxMessaggi.Height(), 495);
            EXPECT_EQ(l.Width(), pannello);
            EXPECT_EQ(l.Left(), m.Segnalazione.Left() + m.Segnalazione.Width() + 15);
        }
    }
}

TEST_F(MainWindow, ResizeSpreadsTheBackgroundOverTheWindow) {
    MDISeqF& m = FormMDISeqF();
    m.SetWindowState(forms::vbNormal);
    m.Show();
    // Moved after Show, so it is the resize of a loaded window that has to stretch the background,
    // not the load.
    m.Move(0, 0, 9000, 6000);
    EXPECT_EQ(m.SfondoFinestre.Width(), m.Width());
    EXPECT_EQ(m.SfondoFinestre.Height(), m.Height());
    EXPECT_FALSE(m.Picture().isNull());
}

TEST_F(MainWindow, SwitchPicturesAreBorrowedByIndex) {
    MDISeqF& m = FormMDISeqF();
    forms::Image im{m.Picture1};
    ImpostoImmagineComm(im, 5);
    // Pictures are compared by their pixels, since two pixmaps can hold the same image without
    // being the same object.
    EXPECT_EQ(im.Picture().toImage(), m.ImmaginiComm[5].Picture().toImage());
    ImpostoImmagineComm(im, 8);  // no such picture: unchanged
    EXPECT_EQ(im.Picture().toImage(), m.ImmaginiComm[5].Picture().toImage());
    // Shows that pictures in the array do differ, without which the equalities above would prove
    // little.
    EXPECT_NE(m.ImmaginiComm[2].Picture().toImage(), m.ImmaginiComm[3].Picture().toImage());
    im.SetStretch(true);
    im.SetWidth(960);
    AdattoImmagineComm(im);
    // The height follows the proportions of picture 0, although the image is showing picture 5. If
    // picture 0 were twice as wide as it is high, a width of 960 would give a height of 480.
    EXPECT_NEAR(im.Height(), 960 * m.ImmaginiComm[0].Height() / m.ImmaginiComm[0].Width(), 15);
}

}  // namespace
}  // namespace cadrix
