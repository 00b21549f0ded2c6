// The menu online and offline: the function keys at each switch and the
// offline option sets.
#include "support/app/Banco.h"

#include "base/Stato.h"
#include "link/Stato.h"
#include "shell/AbilitazioneMenu.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

namespace cadrix {
namespace {

using test::BancoMenu;

// Checks which function and option keys are enabled, shown or ticked as the program goes offline
// and comes back. The tests set the mode, edition flags, hardware code or page flags, then call
// AbilitoFunzioni for the function keys or RiempioOpzioniFuoriLinea for one function's options,
// and read the menu's controls. AbilitoFunzioni also clears the session state, so page flags that
// are to produce ticks must be set after it.
class MenuFuoriLinea : public BancoMenu {
protected:
    // Takes the four keys in index order, so that a row of expected states can be compared in one
    // go.
    std::vector<bool> abilitate() {
        std::vector<bool> r;
        for (int16_t f = 0; f < 4; ++f) r.push_back(menu().Funzione[f].Enabled());
        return r;
    }
    int mostrate() {
        int n = 0;
        // Visible() adds 1 or 0. Disabled keys count too, because a key can be shown and still
        // refuse to be used.
        for (int16_t i = 0; i < kTastiOpzione; ++i) n += menu().Opzioni[i].Visible();
        return n;
    }
};

// Each item starts away from its cleared value, so one that AbilitoFunzioni failed to reset would
// show.
TEST_F(MenuFuoriLinea, EverySwitchEndsTheSessionState) {
    PosizioneMenu = {2, 3};
    PaginaAttiva = IdPagina::SalvaCDX;
    CollegamentoAttivo = true;
    ImmagineLetta = true;
    PagineModificate.fill(true);
    ModoFuoriLinea = true;
    AbilitoFunzioni();
    EXPECT_EQ(PosizioneMenu.Funzione, -1);
    EXPECT_EQ(PosizioneMenu.Opzione, 3);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_FALSE(ImmagineLetta);
    for (bool p : PagineModificate) EXPECT_FALSE(p);
}

TEST_F(MenuFuoriLinea, FunctionKeysForEachModeAndUnit) {
    struct Caso {
        bool fuoriLinea, nrk;
        const char* hardware;
        std::vector<bool> chiavi;
    };
    // Offline, key 0 is off and key 2 depends on the NRK flag. The row with four disabled keys
    // comes before the two that expect four enabled, so those also prove that keys are switched
    // back on.
    const Caso casi[] = {
        {true, true, "", {false, true, true, true}},
        {true, false, "", {false, true, false, true}},
        {false, false, "H0392000000000", {false, false, false, false}},
        // After an H392 unit another unit gets every key back, the utilities too.
        {false, false, "H0123000000000", {true, true, true, true}},
        {false, false, "              ", {true, true, true, true}},
    };
    for (const Caso& c : casi) {
        FlagEdizione.EdizioneNRK = c.nrk;
        ModoFuoriLinea = c.fuoriLinea;
        // Padded to 14 characters, so the empty codes of the offline rows become the same run of
        // blanks as the last row.
        IdentificazioneCentralina.CodiceHardware = QString::fromLatin1(c.hardware).leftJustified(14, ' ');
        AbilitoFunzioni();
        EXPECT_EQ(abilitate(), c.chiavi) << c.hardware << " " << c.fuoriLinea;
    }
}

TEST_F(MenuFuoriLinea, DiagnosticsAndUtilitiesOfflineSets) {
    ModoFuoriLinea = true;
    SeqFasato& m = menu();
    RiempioOpzioniFuoriLinea(2);
    EXPECT_EQ(PosizioneMenu.Funzione, 2);
    EXPECT_EQ(mostrate(), 4);
    for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(m.Opzioni[i].Enabled(), i == 2) << i;
    // The tag holds the letter that picks this label together with Alt.
    EXPECT_EQ(m.LabOpzioni[1].Tag(), "A");

    RiempioOpzioniFuoriLinea(3);
    EXPECT_EQ(mostrate(), 10);
    for (int16_t i = 0; i < 10; ++i) EXPECT_EQ(m.Opzioni[i].Enabled(), i != 4) << i;
    EXPECT_FALSE(m.Opzioni[10].Visible());
    // One stack rising from above the function keys, in index order.
    const double fondo = m.ScaleHeight() - 1.2 * m.Funzione[0].Height();
    // The stack starts 1.2 function-key heights above the bottom, and the first key sits 1.05 of
    // its own height above that. Tops are measured downwards, so a higher index has a smaller Top.
    EXPECT_NEAR(m.Opzioni[0].Top(), fondo - 1.05 * m.Opzioni[0].Height(), 20);
    for (int16_t i = 1; i < 10; ++i) EXPECT_LT(m.Opzioni[i].Top(), m.Opzioni[i - 1].Top());
    EXPECT_NEAR(m.LabOpzioni[9].Top() + m.LabOpzioni[9].Height() / 2, m.Opzioni[9].Top() + m.Opzioni[9].Height() / 2, 15);
}

TEST_F(MenuFuoriLinea, CalibrationOfflineHidesDeformationOutsideVkAndNrk) {
    SeqFasato& m = menu();
    ModoFuoriLinea = true;
    // Running false before true also checks that key 11 returns after it has been hidden.
    for (bool vk : {false, true}) {
        FlagEdizione.EdizioneVK = vk;
        PagineModificate.fill(false);
        PagineModificate[3] = PagineModificate[7] = true;
        RiempioOpzioniFuoriLinea(1);
        EXPECT_EQ(m.Opzioni[11].Visible(), vk);
        EXPECT_EQ(mostrate(), vk ? 13 : 12);
        // Ticks go by option number and not by place in the stack, so hiding key 11 does not shift
        // them.
        for (int16_t i = 0; i < 13; ++i) EXPECT_EQ(m.Spunto[i].Visible(), i == 3 || i == 7) << i;
        if (!vk) {
            // With key 11 hidden, key 12 closes the gap and sits directly above key 10.
            EXPECT_NEAR(m.Opzioni[12].Top(), m.Opzioni[10].Top() - 1.05 * m.Opzioni[12].Height(), 30);
        }
    }
    // Right after a switch every page flag is clear: no tick.
    AbilitoFunzioni();
    RiempioOpzioniFuoriLinea(1);
    for (int16_t i = 0; i < 13; ++i) EXPECT_FALSE(m.Spunto[i].Visible());
}

TEST_F(MenuFuoriLinea, FunctionZeroHasNoOfflineOptions) {
    ModoFuoriLinea = true;
    PosizioneMenu = {3, 2};
    // Neither 0 nor -1 has an offline set, so the call must return before it touches the position
    // or shows a key.
    RiempioOpzioniFuoriLinea(0);
    RiempioOpzioniFuoriLinea(-1);
    EXPECT_EQ(PosizioneMenu.Funzione, 3);
    EXPECT_EQ(PosizioneMenu.Opzione, 2);
    EXPECT_EQ(mostrate(), 0);
}

TEST_F(MenuFuoriLinea, KeysDisabledOfflineComeBackOnline) {
    ModoFuoriLinea = true;
    ScelgoFunzione(3);
    ASSERT_FALSE(menu().Opzioni[4].Enabled());
    ModoFuoriLinea = false;
    // The same keys serve both modes, so filling them online has to enable again what the offline
    // set disabled.
    ScelgoFunzione(3);
    EXPECT_TRUE(menu().Opzioni[4].Enabled());
    EXPECT_TRUE(menu().Opzioni[2].Visible());
}

}  // namespace
}  // namespace cadrix
