// The page keys of the shell: which key a page takes, and what runs.
#include <gtest/gtest.h>

#include "base/Stato.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Keys.h"
#include "platform/forms/TextBox.h"

namespace cadrix {
namespace {

// Runs tables of key presses through the page key helpers and the number box filter. Both take the
// key code by reference and report through it, but with opposite meanings: a page helper sets it
// to zero when it has taken the key, while the number filter sets it to zero to refuse the
// character. The page helpers also return whether they took the key and run the action passed to
// them.
constexpr int16_t kEsc = forms::vbKeyEscape;
constexpr int16_t kF1 = forms::vbKeyF1;

// Each value selects one helper or overload in the switch below. ConPulsante asks only that the
// button is enabled, Visibile that it is also shown, and Sempre looks at no button. The two Esci
// forms refuse Esc with a modifier, even where the button is not consulted.
enum class Forma { ConPulsante, Visibile, Sempre, Esci, EsciSempre };

// `premuto` and `maiuscole` are the key and its modifier mask, `abilitato` and `visibile` the
// state given to the button, and `preso` the expected answer.
struct Caso {
    const char* nome;
    Forma forma;
    int16_t premuto;
    int16_t maiuscole;
    bool abilitato, visibile;
    bool preso;
};

TEST(TastiPagina, AKeyIsTakenOnlyWhereItsRuleAllows) {
    const Caso casi[] = {
        {"button enabled", Forma::ConPulsante, kF1, 0, true, true, true},
        {"button disabled", Forma::ConPulsante, kF1, 0, false, true, false},
        {"button hidden but enabled", Forma::ConPulsante, kF1, 0, true, false, true},
        {"another key", Forma::ConPulsante, kF1 + 1, 0, true, true, false},
        {"shown and enabled", Forma::Visibile, kF1, 0, true, true, true},
        {"hidden", Forma::Visibile, kF1, 0, true, false, false},
        {"shown, disabled", Forma::Visibile, kF1, 0, false, true, false},
        {"whatever the buttons", Forma::Sempre, kF1, 0, false, false, true},
        {"whatever the buttons, another key", Forma::Sempre, kF1 + 1, 0, true, true, false},
        {"Esc", Forma::Esci, kEsc, 0, true, true, true},
        {"Shift+Esc", Forma::Esci, kEsc, forms::vbShiftMask, true, true, false},
        {"Ctrl+Esc", Forma::Esci, kEsc, forms::vbCtrlMask, true, true, false},
        {"Esc, exit disabled", Forma::Esci, kEsc, 0, false, true, false},
        {"Esc whatever the buttons", Forma::EsciSempre, kEsc, 0, false, false, true},
        {"Shift+Esc whatever the buttons", Forma::EsciSempre, kEsc, forms::vbShiftMask, true, true, false},
    };
    forms::Form pagina(QStringLiteral("Prova"), forms::FormKind::MdiChild);
    // One button serves all the rows, so both of its properties are set again for each row. The
    // form is declared first and therefore outlives it.
    forms::CommandButton pulsante{pagina};
    for (const Caso& c : casi) {
        pulsante.SetEnabled(c.abilitato);
        pulsante.SetVisible(c.visibile);
        // A fresh copy for each row, because the helper may overwrite it.
        int16_t codice = c.premuto;
        int corse = 0;
        const auto azione = [&corse] { ++corse; };
        bool preso = false;
        switch (c.forma) {
        case Forma::ConPulsante: preso = PremoTasto(codice, kF1, pulsante, azione); break;
        case Forma::Visibile: preso = PremoTastoVisibile(codice, kF1, pulsante, azione); break;
        case Forma::Sempre: preso = PremoTasto(codice, kF1, azione); break;
        case Forma::Esci: preso = PremoEsci(codice, c.maiuscole, pulsante, azione); break;
        case Forma::EsciSempre: preso = PremoEsci(codice, c.maiuscole, azione); break;
        }
        EXPECT_EQ(preso, c.preso) << c.nome;
        // A refused key must keep its code, so that other handling can still see it.
        EXPECT_EQ(codice, c.preso ? 0 : c.premuto) << c.nome;
        // Counting the runs catches an action that runs twice as well as one that runs for a
        // refused key.
        EXPECT_EQ(corse, c.preso ? 1 : 0) << c.nome;
    }
}

// A number box's sign and separator: one of each, counting the text the key
// leaves (a selection is replaced by what is typed).
TEST(TastiPagina, ANumberBoxTakesOneSignAndOneSeparatorOverWhatIsSelected) {
    struct Caso {
        const char* nome;
        const char* testo;
        int32_t inizio, lunghezza;
        int16_t tasto;
        bool preso;
    };
    // The separator is read at run time, so the test does not depend on whether it is a dot or a
    // comma.
    const char sep = char(SeparatoreDecimale);
    const Caso casi[] = {
        {"sign on an empty box", "", 0, 0, '-', true},
        {"second sign", "-45", 3, 0, '-', false},
        {"sign over the whole signed text", "-45", 0, 3, '-', true},
        {"sign over the old sign", "-45", 0, 1, '-', true},
        {"sign with the old one left", "-45", 1, 2, '-', false},
        {"separator over the old one", "1.5", 0, 3, int16_t(sep), true},
        {"digit", "-45", 3, 0, '7', true},
        {"letter", "", 0, 0, 'a', false},
    };
    forms::Form pagina(QStringLiteral("Prova"), forms::FormKind::MdiChild);
    forms::TextBox box{pagina};
    for (const Caso& c : casi) {
        QString testo = QString::fromLatin1(c.testo);
        // The row's name matters here: a name starting with "separator" has the dot in its text
        // changed to the current separator. Without that, the old separator might not be
        // recognised as one.
        if (QLatin1String(c.nome).startsWith(QLatin1String("separator"))) testo.replace(QLatin1Char('.'), QLatin1Char(sep));
        box.SetText(testo);
        // The selection is set after the text it refers to. In "-45", start 0 and length 1 cover
        // the old sign, so a new one is accepted; start 1 and length 2 leave it standing, so a
        // second is refused.
        box.SetSelStart(c.inizio);
        box.SetSelLength(c.lunghezza);
        // The filter writes to its key argument, so it gets a copy; a value other than zero
        // afterwards means the character was accepted.
        int16_t tasto = c.tasto;
        FiltroTastoNumero(box, tasto, true, 1);
        EXPECT_EQ(tasto != 0, c.preso) << c.nome;
    }
}

}  // namespace
}  // namespace cadrix
