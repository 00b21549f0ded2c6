// A later window plugs in by registration alone: opened by the menu, handed
// its replies and given its time-out row, with no edit of the link or shell.
#include "link/Gestori.h"
#include "app/Registrazione.h"
#include "link/Registro.h"
#include "link/Risposte.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "pages/livedata/Registrazione.h"
#include "shell/Finestre.h"
#include "support/app/Segnaposto.h"
#include "shell/Stato.h"
#include "support/app/Banco.h"
#include "shell/SceltaOpzioni.h"

namespace cadrix {
namespace {

// The live-data window as an upper library builds it.
class FinestraProva : public forms::Form {
public:
    // Takes the name the live-data option looks for, so that aperta finds this form under
    // kFinestraVisualDati.
    FinestraProva() : Form(QString::fromLatin1(kFinestraVisualDati), forms::FormKind::MdiChild) {
        Load = [] { PaginaAttiva = IdPagina::VisualDati; };
    }
};

// Kept at file scope because the registered callbacks capture nothing and the test must reach the
// same window. TearDown empties all three.
std::unique_ptr<FinestraProva> finestra;
std::vector<QByteArray> risposte;
int righeTimeOut = 0;

void registroFinestraProva() {
    RegistroFinestra(QString::fromLatin1(kFinestraVisualDati),
                     {.Apri =
                          [] {
                              finestra = std::make_unique<FinestraProva>();
                              // Load runs first, so PaginaAttiva is already set when the window is
                              // shown.
                              forms::Load(*finestra);
                              finestra->Show();
                          },
                      .TimeOut = [](ContestoTimeOut& c) {
                          ++righeTimeOut;
                          // Keeps this time-out from being added to TentativiFalliti.
                          c.Conteggio = false;
                      },
                      .Pagina = IdPagina::VisualDati});
    Gestori().DecodificoRispostaDatiLive = [](const Risposta& r) { risposte.push_back(r.Dati()); };
}

class Registro : public test::BancoMenu {
protected:
    void TearDown() override {
        // The window is null in a test that never opened it. A loaded one is unloaded before its
        // object is destroyed.
        if (finestra && finestra->Loaded()) forms::Unload(*finestra);
        finestra.reset();
        risposte.clear();
        righeTimeOut = 0;
        Gestori().DecodificoRispostaDatiLive = nullptr;
        AzzeroRegistroFinestre();
        BancoMenu::TearDown();
        // The window registry outlives the fixture, so the program's own windows are registered
        // again for the tests that follow.
        RegistroModuli();
    }
};

TEST_F(Registro, ARegisteredWindowOpensTakesItsRepliesAndItsTimeOutRow) {
    // Unregistered: the placeholder page stands in (the tests' opener).
    AzzeroRegistroFinestre();
    test::RegistroSegnapostiPagine();
    CollegamentoAttivo = true;
    PosizioneMenu.Funzione = 2;
    ScelgoOpzione(2);
    EXPECT_NE(dynamic_cast<Segnaposto*>(aperta(kFinestraVisualDati)), nullptr);
    RilascioIstanze();

    registroFinestraProva();
    // Opening a window closes the main menu, as checked below, so it has to be loaded again before
    // the second choice.
    CaricoMenuPrincipale();
    PosizioneMenu.Funzione = 2;
    ScelgoOpzione(2);
    ASSERT_NE(finestra, nullptr);
    EXPECT_EQ(aperta(kFinestraVisualDati), finestra.get());
    EXPECT_EQ(MenuPrincipale(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::VisualDati);

    // The reply must arrive whole, its leading 61 A1 included.
    SmistoRisposta(QByteArray::fromHex("61A10102"));
    ASSERT_EQ(risposte.size(), 1u);
    EXPECT_EQ(risposte[0], QByteArray::fromHex("61A10102"));

    const int16_t tentativi = TentativiFalliti;
    // With no reply awaited, the time-out still has to reach the active page's row.
    CodiceAtteso = -1;
    GestiscoTimeOut();
    EXPECT_EQ(righeTimeOut, 1);
    EXPECT_EQ(TentativiFalliti, tentativi);  // the row kept the loss from the count
}

TEST_F(Registro, AnUnboundSlotLeavesTheReplyToItsTimeOut) {
    Gestori().DecodificoRispostaDatiLive = nullptr;
    // 77 stands for a request still waiting. Had the unhandled reply reset it to -1, the time-out
    // would have nothing left to act on.
    const int16_t codice = CodiceAtteso = 77;
    SmistoRisposta(QByteArray::fromHex("61A1"));
    EXPECT_EQ(CodiceAtteso, codice);
    EXPECT_TRUE(risposte.empty());
}

}  // namespace
}  // namespace cadrix
