// A page closed through ChiusuraComeEsci: the close box only runs its Esci,
// an unload from code goes through and stops the action timer.
#include "pages/programming/ChiusuraPagina.h"

#include "platform/forms/Forms.h"

#include <gtest/gtest.h>

namespace cadrix::test {
namespace {

class PaginaChiusura : public forms::Form {
public:
    PaginaChiusura() : Form(QStringLiteral("PaginaChiusura")) {
        ChiusuraComeEsci(*this, Azione, [this] { ++esci; });
    }
    forms::Timer Azione{*this, 150, true};
    int esci = 0;
};

TEST(ChiusuraComeEsci, TheCloseBoxRunsEsciAndAnUnloadStopsTheTimer) {
    PaginaChiusura p;
    forms::Load(p);
    EXPECT_FALSE(forms::Unload(p, forms::vbFormControlMenu));
    EXPECT_EQ(p.esci, 1);
    EXPECT_TRUE(p.Loaded());
    EXPECT_TRUE(p.Azione.Enabled());
    EXPECT_TRUE(forms::Unload(p));
    EXPECT_EQ(p.esci, 1);
    EXPECT_FALSE(p.Azione.Enabled());
}

}  // namespace
}  // namespace cadrix::test
