// The diagnostics page over a pty, the real serial path.
#include "BancoDiagnostica.h"

#include "link/Stato.h"

namespace cadrix::test {
namespace {

// Repeats the load, selection and clear checks of the diagnostics page with the bench switched to
// the pty by the true given to its constructor, so waits depend on real timers.
class PaginaDiagnosticaPty : public BancoDiagnostica {
protected:
    PaginaDiagnosticaPty() : BancoDiagnostica(true) {}
};

using R = std::vector<QByteArray>;

TEST_F(PaginaDiagnosticaPty, ListFaultSelectionAndClear) {
    ASSERT_TRUE(Centralina("VLS", {Guasto(0x1105, 0x20), Guasto(0x1230, 0x48)}));
    Diagnostica* p = Apro();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Libera());
    EXPECT_EQ(Richieste(), (R{"21C5", "1800FF00", "171105"}));
    const int n = Polls();
    ASSERT_TRUE(Aspetto([&] { return Polls() >= n + 1; }));
    ecu.clearRequests();
    p->MappaErrori.SetRow(2);
    ASSERT_TRUE(Libera());
    EXPECT_EQ(Richieste(), (R{"171230"}));
    risposta = forms::vbYes;
    p->Cancella.Click();
    ASSERT_TRUE(Libera());
    // The requests were not cleared after the selection, so its frame must still come first, with
    // the clear as the only addition.
    EXPECT_EQ(Richieste(), (R{"171230", "14FF00"}));
    EXPECT_EQ(p->MappaErrori.Rows(), 1);
}

}  // namespace
}  // namespace cadrix::test
