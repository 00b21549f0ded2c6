// Option dispatch: which window each option opens and the rules before it
// (link, memory read, save page, guided start, utilities without the ECU).
#include "support/app/Banco.h"

#include "app/Registrazione.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/archive/Registrazione.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "pages/livedata/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/Registrazione.h"
#include "shell/Finestre.h"
#include "shell/Registrazione.h"
#include "shell/SceltaOpzioni.h"
#include "support/app/Segnaposto.h"
#include "shell/Stato.h"
#include "support/app/SegnapostiSalva.h"

namespace cadrix {
namespace {

using test::BancoMenu;

class MenuOpzioni : public BancoMenu {
protected:
    // The menu's rules against the save page's placeholder openers (the page
    // itself is tested with the programming library).
    void SetUp() override {
        BancoMenu::SetUp();
        test::RegistroSegnaposti();
    }
    void scelgo(int16_t funzione, int16_t opzione) {
        if (!MenuPrincipale()) CaricoMenuPrincipale();
        MenuPrincipale()->SetEnabled(true);
        PosizioneMenu.Funzione = funzione;
        ScelgoOpzione(opzione);
    }
};

TEST_F(MenuOpzioni, CalibrationReadsTheMemoryFirstThenOpensThePage) {
    scelgo(1, 5);
    EXPECT_EQ(PosizioneMenu.Opzione, -1);  // not linked: nothing, not even the light
    EXPECT_EQ(aperta(kFinestraLeggoCdx), nullptr);

    collegato();
    scelgo(1, 5);
    EXPECT_EQ(PosizioneMenu.Opzione, 5);
    EXPECT_NE(aperta(kFinestraLeggoCdx), nullptr);
    EXPECT_EQ(RichiestaLetturaImmagine, 1);
    ASSERT_NE(MenuPrincipale(), nullptr);
    EXPECT_FALSE(MenuPrincipale()->Enabled());
    EXPECT_EQ(aperta(kFinestraSerbatoio), nullptr);

    RilascioIstanze();
    ImmagineLetta = true;
    scelgo(1, 5);
    EXPECT_NE(aperta(kFinestraSerbatoio), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Serbatoio);
    EXPECT_EQ(MenuPrincipale(), nullptr);
}

TEST_F(MenuOpzioni, ChangedPagesAskForTheSavePageBeforeAnotherPage) {
    struct Caso {
        std::vector<int> cambiate;
        int16_t opzione;
        bool salva;
    };
    const Caso casi[] = {
        {{1}, 2, true},  {{5}, 2, true},  {{2}, 2, false}, {{5}, 4, false}, {{1}, 4, true},
        {{9}, 9, false}, {{9}, 0, true},  {{2}, 1, true},  {{}, 1, false},  {{12}, 1, true},
    };
    collegato();
    ImmagineLetta = true;
    for (const Caso& c : casi) {
        RilascioIstanze();
        PagineModificate.fill(false);
        for (int i : c.cambiate) PagineModificate[static_cast<size_t>(i)] = true;
        scelgo(1, c.opzione);
        if (c.salva) {
            ASSERT_EQ(labMenu(), "1") << c.opzione;
            EXPECT_EQ(dynamic_cast<Segnaposto*>(aperta(kFinestraSalvaCDX))->OpzMenu.Caption(), QString::number(c.opzione));
            EXPECT_EQ(PaginaAttiva, IdPagina::SalvaCDX);
        } else {
            EXPECT_EQ(aperta(kFinestraSalvaCDX), nullptr) << c.opzione;
            EXPECT_EQ(MenuPrincipale(), nullptr);
        }
    }
}

TEST_F(MenuOpzioni, HardLockSkipsTheSavePageOutsideTheNrkEdition) {
    collegato();
    ImmagineLetta = true;
    PagineModificate[1] = true;
    CaratteristicheCentralina.LockHard = -1;
    scelgo(1, 3);
    EXPECT_EQ(aperta(kFinestraSalvaCDX), nullptr);
    EXPECT_NE(aperta(kFinestraTranRil), nullptr);

    FlagEdizione.EdizioneNRK = true;
    scelgo(1, 3);
    EXPECT_EQ(labMenu(), "1");
}

TEST_F(MenuOpzioni, DiagnosticsOptions) {
    struct Caso {
        int16_t opzione;
        bool linked, modificata, letta, calibrazione;
        const char* finestra;  // nullptr: nothing opens
    };
    const Caso casi[] = {
        {0, true, true, false, true, kFinestraVisInf},      {0, false, false, false, true, nullptr},
        {1, false, true, false, true, kFinestraSalvaCDX},   {1, true, false, false, true, kFinestraTestAttuatori},
        {1, false, false, false, true, nullptr},     {2, true, true, false, true, kFinestraVisualDati},
        {3, true, false, true, false, nullptr},      {3, false, true, true, true, nullptr},
        {3, true, true, true, true, kFinestraSalvaCDX},     {3, true, false, true, true, kFinestraDiagnostica},
        {3, true, false, false, true, kFinestraLeggoCdx},   {7, true, false, false, true, nullptr},
    };
    const QStringList tutte = {kFinestraVisInf, kFinestraSalvaCDX, kFinestraTestAttuatori, kFinestraVisualDati, kFinestraDiagnostica, kFinestraLeggoCdx};
    for (const Caso& c : casi) {
        RilascioIstanze();
        for (const QString& f : tutte)
            if (forms::Form* aperto = forms::FindForm(f)) forms::Unload(*aperto);
        forms::DoEvents();
        CollegamentoAttivo = c.linked;
        ImmagineModificata = c.modificata;
        ImmagineLetta = c.letta;
        IdentificazioneCentralina.CodiceCalibrazione = c.calibrazione ? QStringLiteral("  CAL123    ") : QString(11, ' ');
        scelgo(2, c.opzione);
        EXPECT_EQ(PosizioneMenu.Opzione, c.opzione);
        for (const QString& f : tutte)
            EXPECT_EQ(forms::FindForm(f) != nullptr, c.finestra && f == c.finestra) << c.opzione << " " << f.toStdString();
        if (c.finestra && QString(c.finestra) == kFinestraSalvaCDX) {
            EXPECT_EQ(labMenu(), "2");
        }
    }
}

TEST_F(MenuOpzioni, UtilitiesDropTheLinkOrStartItForTheEcuOptions) {
    MDISeqF& p = FormMDISeqF();
    collegato();
    p.InvioMessaggio.SetEnabled(true);
    scelgo(3, 0);
    EXPECT_NE(aperta(kFinestraUpLoad), nullptr);
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_EQ(PosizioneMenu.Opzione, -1);

    scelgo(3, 4);  // the settings page works without the ECU
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_FALSE(p.InvioMessaggio.Enabled());
    EXPECT_NE(aperta(kFinestraPar5Baud), nullptr);
    EXPECT_EQ(MenuPrincipale(), nullptr);

    // Not linked: options 0 and 1 only start the link, at the TesterPresent pace.
    ScrivoIni(IniCollegamento(), "5_BAUD", "Distanza_TP", "700");  // the menu's load reads it
    SequenzaLettura.Codici[0] = 5;
    scelgo(3, 1);
    EXPECT_EQ(aperta(kFinestraCancECU), nullptr);
    EXPECT_TRUE(p.InvioMessaggio.Enabled());
    EXPECT_EQ(p.InvioMessaggio.Interval(), 50);
    EXPECT_EQ(ListaCiclica.Intervallo, 700);
    EXPECT_EQ(SequenzaLettura.Codici[0], -1);
    EXPECT_TRUE(PossoInviare);

    // Offline: options 0 and 1 drop the link and open nothing.
    ModoFuoriLinea = true;
    scelgo(3, 1);
    EXPECT_FALSE(p.InvioMessaggio.Enabled());
    EXPECT_EQ(aperta(kFinestraCancECU), nullptr);
    EXPECT_NE(MenuPrincipale(), nullptr);
}

// Each utility of the window table opens its window, but the two that start
// the link first (upload, ECU erase: above).
TEST_F(MenuOpzioni, UtilityWindowsByOption) {
    int viste = 0;
    for (const IdentitaFinestra& r : TabellaFinestre()) {
        if (r.Funzione != kUtilita || r.Opzione == kOpzioneUpLoad || r.Opzione == kOpzioneCancECU) continue;
        SCOPED_TRACE(r.Nome);
        RilascioIstanze();
        scelgo(kUtilita, r.Opzione);
        EXPECT_NE(aperta(r.Nome), nullptr) << r.Opzione;
        EXPECT_EQ(MenuPrincipale(), nullptr);
        ++viste;
    }
    EXPECT_EQ(viste, kOpzioniUtilita - 2);
}

TEST_F(MenuOpzioni, ProgrammingAndTheGuidedStart) {
    scelgo(0, 0);
    EXPECT_EQ(aperta(kFinestraTaraturaA), nullptr);  // not linked
    collegato();
    IdentificazioneInAttesa = true;
    scelgo(0, 1);
    EXPECT_EQ(aperta(kFinestraInizioTunnel), nullptr);
    EXPECT_FALSE(ModoGuidato);

    scelgo(0, 0);
    EXPECT_NE(aperta(kFinestraTaraturaA), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::TaraturaA);
    EXPECT_EQ(PosizioneMenu.Opzione, 0);
    EXPECT_EQ(MenuPrincipale(), nullptr);

    IdentificazioneInAttesa = false;
    PassoGuidato = 4;
    scelgo(0, 1);
    EXPECT_TRUE(ModoGuidato);
    EXPECT_EQ(PassoGuidato, 0);
    EXPECT_EQ(CodicePaginaPasso, 0);
    EXPECT_NE(aperta(kFinestraInizioTunnel), nullptr);
    EXPECT_EQ(MenuPrincipale(), nullptr);

    ModoFuoriLinea = true;
    RilascioIstanze();
    scelgo(0, 0);
    EXPECT_EQ(aperta(kFinestraTaraturaA), nullptr);
}

TEST_F(MenuOpzioni, APendingVariatorSoftwareSendsEveryOptionToProgramming) {
    collegato();
    ImmagineLetta = true;
    SoftwareVariatoreScelto = QStringLiteral("VAR01.S19");
    for (int16_t f : {1, 2, 3}) {
        scelgo(f, 0);
        EXPECT_EQ(PosizioneMenu.Funzione, 0) << f;
        EXPECT_NE(MenuPrincipale(), nullptr);
    }
}

TEST_F(MenuOpzioni, DisabledOptionsAndNoFunctionDoNothing) {
    collegato();
    TabellaMenu[2].Opzioni[0].Abilitata = false;
    scelgo(2, 0);
    EXPECT_EQ(aperta(kFinestraVisInf), nullptr);
    EXPECT_EQ(PosizioneMenu.Opzione, -1);
    scelgo(-1, 0);
    EXPECT_NE(MenuPrincipale(), nullptr);
}

TEST_F(MenuOpzioni, StartingProgrammingWithAnyOtherValueStillUnloadsTheMenu) {
    AvvioProgrammazione(-1);
    EXPECT_NE(MenuPrincipale(), nullptr);
    AvvioProgrammazione(2);
    EXPECT_EQ(MenuPrincipale(), nullptr);
    EXPECT_TRUE(forms::Forms().size() >= 1);
    EXPECT_EQ(aperta(kFinestraTaraturaA), nullptr);
}

}  // namespace
}  // namespace cadrix
