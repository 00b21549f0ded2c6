// The page keys of the shell: which key a page takes, and what runs.
#include <gtest/gtest.h>

#include "pages/comune/Pagina.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Keys.h"

namespace cadrix {
namespace {

constexpr int16_t kEsc = forms::vbKeyEscape;
constexpr int16_t kF1 = forms::vbKeyF1;

enum class Forma { ConPulsante, Visibile, Sempre, Esci, EsciSempre };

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
    forms::CommandButton pulsante{pagina};
    for (const Caso& c : casi) {
        pulsante.SetEnabled(c.abilitato);
        pulsante.SetVisible(c.visibile);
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
        EXPECT_EQ(codice, c.preso ? 0 : c.premuto) << c.nome;
        EXPECT_EQ(corse, c.preso ? 1 : 0) << c.nome;
    }
}

}  // namespace
}  // namespace cadrix
