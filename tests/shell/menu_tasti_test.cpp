// The key engine: hot letters, function and option key layout, looks and
// label colours by edition.
#include "support/app/Banco.h"

#include "base/Stato.h"
#include "link/Stato.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/Units.h"
#include "shell/GestioneTasti.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace cadrix {
namespace {

using test::BancoMenu;

// The hot letter follows the last ampersand that still has a character after it, and comes back in
// upper case: "U&tilità" gives T and "a&b&c" gives C. In "&&" the second ampersand ends the text,
// so the first one counts and gives "&"; "Fine&" has no such ampersand and gives nothing.
TEST(MenuTastoRapido, TakesTheLetterAfterTheLastAmpersand) {
    struct Caso {
        const char* testo;
        const char* lettera;
    };
    const Caso casi[] = {
        {"&Programmazione", "P"}, {"U&tilità", "T"}, {"S&&R", "R"},   {"Fine&", ""},
        {"Senza", ""},            {"a&b&c", "C"},    {"&&", "&"},      {"", ""},
    };
    for (const Caso& c : casi) EXPECT_EQ(PrendoTastoRapido(QString::fromUtf8(c.testo)), c.lettera) << c.testo;
}

// The bench enables every function and option before each test, so a test may switch entries off
// without putting them back.
class MenuTasti : public BancoMenu {};

TEST_F(MenuTasti, FunctionKeysStandSideBySideAtTheFootWithTheExitAbove) {
    SeqFasato& m = menu();
    const int32_t w = m.ScaleWidth();
    const int32_t h = m.ScaleHeight();
    ASSERT_GT(w, 0);
    for (int16_t f = 0; f < 4; ++f) {
        const forms::Image& k = m.Funzione[f];
        // The four keys share 99.5% of the width: at 12000 each is 2985 wide and they start at 0,
        // 2985, 5970 and 8955.
        EXPECT_NEAR(k.Width(), w * 0.995 / 4, 15) << f;
        EXPECT_NEAR(k.Left(), f * k.Width(), 15) << f;
        // A tenth of a key's height stays free below the row: a key 600 high in a window of 9000
        // starts at 8340 and ends at 8940.
        EXPECT_NEAR(k.Top(), h - 1.1 * k.Height(), 15) << f;
        EXPECT_TRUE(k.Visible());
        const forms::MenuKeyLabel& l = m.LabFunzione[f];
        EXPECT_EQ(l.Left(), k.Left());
        EXPECT_NEAR(l.Top() + l.Height() / 2.0, k.Top() + k.Height() / 2.0, 15);
    }
    EXPECT_EQ(m.LabFunzione[0].Caption(), "&Programmazione");
    EXPECT_EQ(m.LabFunzione[3].Tag(), "T");
    EXPECT_EQ(m.Uscita.Width(), m.Funzione[0].Width());
    EXPECT_NEAR(m.Uscita.Left() + m.Uscita.Width() / 2.0, w / 2.0, 15);
    EXPECT_EQ(m.Uscita.Top() + m.Uscita.Height(), m.Funzione[0].Top());
    EXPECT_EQ(m.LabUscita.Tag(), "U");
}

TEST_F(MenuTasti, DrawingGivesPressedNormalAndDisabledLooks) {
    TabellaMenu[2].Abilitata = false;
    PosizioneMenu.Funzione = 1;
    DisegnoFunzioni();
    SeqFasato& m = menu();
    EXPECT_EQ(aspetto(m.Funzione[0], true), kTastoNormale);
    EXPECT_EQ(aspetto(m.Funzione[1], true), kTastoPremuto);
    EXPECT_EQ(aspetto(m.Funzione[2], true), kTastoDisabilitato);
    EXPECT_EQ(m.LabFunzione[2].ForeColor(), forms::RGB(192, 192, 192));

    // A current function that the table does not enable is no longer current.
    TabellaMenu[1].Abilitata = false;
    // The drawing also writes to the position: -1 means no current function, and the key takes the
    // disabled look rather than the pressed one.
    DisegnoFunzioni();
    EXPECT_EQ(PosizioneMenu.Funzione, -1);
    EXPECT_EQ(aspetto(m.Funzione[1], true), kTastoDisabilitato);
}

TEST_F(MenuTasti, CalibrationOptionsFillTwoColumnsClosingTheGaps) {
    SeqFasato& m = menu();
    PosizioneMenu.Funzione = 1;
    const double t = m.Funzione[0].Top();
    auto centro = [&](int16_t i) { return m.Opzioni[i].Top() + m.Opzioni[i].Height() / 2.0; };
    auto sinistra = [&](int16_t i) { return m.Opzioni[i].Left() + m.Opzioni[i].Width() / 2.0 < m.ScaleWidth() / 2; };

    struct Caso {
        std::vector<int16_t> presenti;
        // Rows expected in the left column, which takes the odd key: 5 options give 3 and 2, 4
        // give 2 and 2.
        int righeSinistra;
    };
    const Caso casi[] = {{{0, 2, 5, 7, 9}, 3}, {{1, 3, 4, 12}, 2}, {{}, 0}};
    for (const Caso& c : casi) {
        for (auto& o : TabellaMenu[1].Opzioni) o.Presente = false;
        for (int16_t i : c.presenti) TabellaMenu[1].Opzioni[i].Presente = true;
        RiempioOpzioni();
        int visibili = 0;
        // Counting over every key also catches one left visible by the case before.
        for (int16_t i = 0; i < kTastiOpzione; ++i) visibili += m.Opzioni[i].Visible();
        EXPECT_EQ(visibili, static_cast<int>(c.presenti.size()));
        if (c.presenti.empty()) continue;
        // With 3 rows on the left and t at 8000 the step is 0.98 * 8000 / 4 = 1960, so the centres
        // lie at 2040, 4000 and 5960. The right column uses the same step: its two keys are level
        // with the first two on the left.
        const double passo = 0.98 * t / (c.righeSinistra + 1);
        for (size_t j = 0; j < c.presenti.size(); ++j) {
            const int16_t i = c.presenti[j];
            const bool aSinistra = static_cast<int>(j) < c.righeSinistra;
            // Rows count from 1 in each column: of five options the fourth, j = 3, gives 3 - 3 + 1
            // = 1, the head of the right column.
            const int riga = aSinistra ? static_cast<int>(j) + 1 : static_cast<int>(j) - c.righeSinistra + 1;
            EXPECT_EQ(sinistra(i), aSinistra) << i;
            EXPECT_NEAR(centro(i), 0.01 * t + riga * passo, 20) << i;
            EXPECT_NEAR(m.Opzioni[i].Width(), m.ScaleWidth() / 4.0, 15);
        }
    }
}

TEST_F(MenuTasti, OptionKeysFollowTheTableAndTicksMarkChangedPages) {
    SeqFasato& m = menu();
    TabellaMenu[1].Opzioni[4].Abilitata = false;
    PagineModificate[3] = true;
    PagineModificate[6] = true;
    // Page 6 is changed as well, but without its key the tick has nothing to mark and must stay
    // hidden.
    TabellaMenu[1].Opzioni[6].Presente = false;
    PosizioneMenu.Funzione = 1;
    RiempioOpzioni();
    EXPECT_EQ(aspetto(m.Opzioni[4], false), kTastoDisabilitato);
    EXPECT_FALSE(m.Opzioni[4].Enabled());
    EXPECT_EQ(aspetto(m.Opzioni[5], false), kTastoNormale);
    EXPECT_TRUE(m.Spunto[3].Visible());
    EXPECT_EQ(m.Spunto[3].Left() + m.Spunto[3].Width(), m.Opzioni[3].Left());
    EXPECT_FALSE(m.Spunto[6].Visible());  // not present
    EXPECT_FALSE(m.Spunto[5].Visible());
    // An option not shown in MESSAPUNTO has no caption and no hot letter.
    EXPECT_TRUE(m.LabOpzioni[6].Tag().isEmpty());

    // Diagnostics: an absent option keeps its caption and letter, and its place.
    TabellaMenu[2].Opzioni[1].Presente = false;
    PosizioneMenu.Funzione = 2;
    RiempioOpzioni();
    EXPECT_FALSE(m.Opzioni[1].Visible());
    EXPECT_EQ(m.LabOpzioni[1].Tag(), "A");
    EXPECT_GT(m.Opzioni[1].Top(), m.Opzioni[0].Top());
    EXPECT_EQ(m.Opzioni[2].Top(), m.Opzioni[0].Top());
    // Page 3 is flagged above, yet its tick belongs to function 1 and hides when function 2 fills
    // the keys.
    EXPECT_FALSE(m.Spunto[3].Visible());
    EXPECT_FALSE(m.Opzioni[4].Visible());
}

TEST_F(MenuTasti, MouseOverKeysLightsThemAndTheBackgroundUnlightsThem) {
    SeqFasato& m = menu();
    // Function 3 and option 2 are the current ones: the checks below expect them to stay pressed
    // whatever the mouse passes over.
    PosizioneMenu = {3, 2};
    TabellaMenu[3].Opzioni[7].Abilitata = false;
    RiempioOpzioni();
    EvidenzioOpzione(-1);
    m.Opzioni[5].MouseMove(0, 0, 0, 0);
    EXPECT_EQ(aspetto(m.Opzioni[5], false), kTastoEvidenziato);
    EXPECT_EQ(m.Opzioni[5].MousePointer(), forms::vbCustom);
    // The mouse may be over the key or over its caption, so both need the same pointer, or it
    // would change while crossing the key.
    EXPECT_EQ(m.LabOpzioni[5].MousePointer(), forms::vbCustom);
    EXPECT_EQ(aspetto(m.Opzioni[7], false), kTastoDisabilitato);
    m.LabOpzioni[7].MouseMove(0, 0, 0, 0);  // disabled: unchanged
    EXPECT_EQ(aspetto(m.Opzioni[7], false), kTastoDisabilitato);

    m.LabFunzione[1].MouseMove(0, 0, 0, 0);
    EXPECT_EQ(aspetto(m.Funzione[1], true), kTastoEvidenziato);
    EXPECT_EQ(aspetto(m.Funzione[3], true), kTastoPremuto);

    m.SfondoFinestre.MouseMove(0, 0, 0, 0);
    EXPECT_EQ(aspetto(m.Funzione[1], true), kTastoNormale);
    EXPECT_EQ(aspetto(m.Opzioni[5], false), kTastoNormale);
    // The current option was never lit by the mouse: it keeps its look.
    m.LabOpzioni[2].MouseMove(0, 0, 0, 0);
    EXPECT_EQ(aspetto(m.Opzioni[2], false), kTastoPremuto);
    m.Versione.MouseDown(0, 0, 0, 0);
    EXPECT_EQ(aspetto(m.Opzioni[2], false), kTastoPremuto);

    m.Uscita.MouseMove(0, 0, 0, 0);
    EXPECT_EQ(aspetto(m.Uscita, true), kTastoEvidenziato);
    m.Logo.MouseMove(0, 0, 0, 0);
    EXPECT_EQ(aspetto(m.Uscita, true), kTastoNormale);
}

TEST_F(MenuTasti, APointerMovingOverACaptionLightsItsKey) {
    // Through the window system: the move must not also reach the window
    // behind the caption and unlight the key again.
    ScelgoFunzione(3);
    QWidget* w = menu().LabOpzioni[0].Widget();
    QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    // sendEvent delivers the move before it returns, and passes it on to the parent widgets if the
    // label does not accept it, so the look can be checked at once with the whole path run.
    QApplication::sendEvent(w, &e);
    EXPECT_EQ(aspetto(menu().Opzioni[0], false), kTastoEvidenziato);
}

TEST_F(MenuTasti, LabelColoursAndFontsFollowTheEdition) {
    SeqFasato& m = menu();
    struct Caso {
        bool rvk, qy;
        int32_t funzioneEvidenziata, opzioneEvidenziata, normale;
        const char* font;
    };
    const Caso casi[] = {
        {true, false, forms::RGB(0, 0, 255), forms::RGB(0, 0, 255), forms::vbBlack, "Arial"},
        {false, true, forms::vbBlack, forms::vbWhite, forms::vbWhite, "Arial"},
        {false, false, forms::vbBlack, forms::vbWhite, forms::vbWhite, "MS Sans Serif"},
    };
    for (const Caso& c : casi) {
        FlagEdizione = {};
        FlagEdizione.EdizioneRVK = c.rvk;
        FlagEdizione.EdizioneQY = c.qy;
        // Colours come from the edition flags, so they are set again after the flags and before
        // the keys are drawn.
        ImpostoColoriTasti();
        PosizioneMenu.Funzione = 2;
        DisegnoFunzioni();
        RiempioOpzioni();
        EvidenzioFunzione(0);
        EvidenzioOpzione(1);
        EXPECT_EQ(m.LabFunzione[0].ForeColor(), c.funzioneEvidenziata);
        EXPECT_EQ(m.LabOpzioni[1].ForeColor(), c.opzioneEvidenziata);
        // Function 1 is neither current (2) nor lit (0), so it shows the normal colour.
        EXPECT_EQ(m.LabFunzione[1].ForeColor(), c.normale);
        EXPECT_EQ(m.LabFunzione[0].Font().Name, c.font);
        EXPECT_DOUBLE_EQ(m.LabFunzione[0].Font().Size, 10);
        EXPECT_DOUBLE_EQ(m.LabOpzioni[1].Font().Size, 8);
        EXPECT_TRUE(m.LabOpzioni[1].Font().Bold);
    }
    // UltimaOpzione is an index from 0: function 1 goes up to option 12, the highest one the
    // column test uses.
    EXPECT_EQ(StileTasti[1].UltimaOpzione, 12);
    EXPECT_EQ(StileTasti[3].UltimaOpzione, 9);
}

}  // namespace
}  // namespace cadrix
