// Negative replies under the pages' rows, one at a time: the reason shown,
// what is sent, the code and the scheduler left behind, and the page services
// each row calls (those no page row takes: tests/replies).
#include "BancoRisposte.h"

#include "pages/programming/TaraturaA.h"

#include "base/Lingua.h"
#include "link/ParametriCollegamento.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "pages/programming/Stato.h"
#include "replies/GestoriServizio.h"
#include "replies/Passi.h"
#include "link/Registro.h"
#include "base/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "pages/autocal/Registrazione.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/obd/Registrazione.h"
#include "replies/Stato.h"
#include "shell/Stato.h"

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;
using E = std::vector<QString>;

QString Seg(const char* chiave) { return LeggoTestoLingua("SEGNALAZIONI", chiave); }
QString Errore(const char* chiave) { return LeggoTestoLingua("ERRORI", chiave); }
QString Codificato(const char* h) { return Errore(h) + " (cod. " + h + "H )"; }

class Negativa : public BancoRisposte {
protected:
    void SetUp() override {
        ParametriCollegamento.MsgSuccessivi = 0.15f;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        m().InvioMessaggio.SetInterval(50);
        m().InvioMessaggio.SetEnabled(true);
        PossoInviare = false;
        m().Segnalazione1.SetCaption(QStringLiteral("S&R : H393"));
        m().Segnalazione.SetCaption(QStringLiteral("collegata"));
    }
    // A reply under a code on a page; the tester's frames since.
    V Ricevo(const char* risposta, int16_t codice, IdPagina pagina = IdPagina::Menu) {
        CodiceAtteso = codice;
        PaginaAttiva = pagina;
        // Under an exit's code: the page's exit writing it back (its No).
        UscitaCorrente = {};
        if (risposte::Tra(codice, {codice::UscitaImpianto, codice::UscitaSerbatoio, codice::UscitaSerbatoioB7,
                                   codice::UscitaCommutazione, codice::UscitaTranRil, codice::UscitaDeformazione,
                                   codice::UscitaVSR, codice::UscitaGiri, codice::UscitaLambda, codice::UscitaMAP,
                                   codice::UscitaPressBenz, codice::UscitaParOBD, codice::UscitaAffinamento,
                                   codice::UscitaAutomappatura, codice::UscitaTestAttuatori, codice::UscitaVisInf})) {
            UscitaCorrente.InRipristino = true;
            UscitaCorrente.Codici = {codice};
            const QString finestra = FinestraDellaPagina(PaginaDelCodice(codice) ? PaginaDelCodice(codice)->Pagina : pagina);
            UscitaCorrente.Chiudo = [finestra] { Servizio(Servizi().ChiudoPaginaDi, finestra, false); };
        }
        Inviate();
        Eventi();
        RicevoRispostaNegativa(Risposta(H(risposta)));
        return Inviate();
    }
};

TEST_F(Negativa, FinalRefusalsShowTheirReasonAndRestoreThePage) {
    struct Caso {
        const char* nome;
        const char* risposta;
        int16_t codice;
        IdPagina pagina;
        QString motivo;  // Segnalazione1 after
        E eventi;
        V inviate;
        int16_t dopo;
        bool possoInviare;
    } casi[] = {
        {"tank page's exit write", "7F3B31", 312, IdPagina::Serbatoio, Codificato("31"),
         {"Abilito:Serbatoio:1", "Chiudo:Serbatoio:0"}, {}, -1, true},
        {"busy outside the routine results", "7F3B21", 300, IdPagina::TranRil, Codificato("21"), {"Abilito:TranRil:1"}, {}, -1, true},
        {"diagnostics page", "7F1722", 701, IdPagina::Diagnostica, Codificato("22"), {"Abilito:Diagnostica:1"}, {}, -1, true},
        {"code 0x10", "7F3B10", 350, IdPagina::PagVSR, Codificato("10"), {"Abilito:PagVSR:1"}, {}, -1, true},
        {"code outside every group", "7F3B99", 400, IdPagina::Commutazione, Errore("ERR.0"), {"Abilito:Commutazione:1"}, {}, -1, true},
        {"0x0F is not listed", "7F3B0F", 1600, IdPagina::FineTunnel, Errore("ERR.0"), {"Abilito:FineTunnel:1"}, {}, -1, true},
        {"pending on a read", "7F2178", -1, IdPagina::Menu, Errore("ERR.1"), {}, {}, -1, true},
        {"actuator test left", "7F3022", 502, IdPagina::TestAttuatori, Codificato("22"),
         {"Abilito:TestAttuatori:1", "Chiudo:TestAttuatori:0"}, {}, -1, true},
        {"0x80 on the programming page", "7F3180", 110, IdPagina::TaraturaA, Codificato("80"),
         {"FlussoInterrotto", "TaraturaA_BarraPercentuale:0", "Abilito:TaraturaA:1",
          "TaraturaA_Segnalazione1:" + Seg("SEGNALAZIONE_32")},
         {}, -1, true},
        {"refused download on the programming page", "7F3440", 110, IdPagina::TaraturaA, Codificato("40"),
         {"FlussoInterrotto", "TaraturaA_BarraPercentuale:0", "Abilito:TaraturaA:1",
          "TaraturaA_Segnalazione1:" + Seg("SEGNALAZIONE_22")},
         {"1101"}, 9999, false},
        {"wrong key in the guided start", "7F2735", 801, IdPagina::InizioTunnel, Codificato("35"),
         {"FlussoInterrotto", "InizioTunnel_Segnalazione1:", "InizioTunnel_NascondoBarraLettura",
          "Abilito:InizioTunnel:1",
          "InizioTunnel_Segnalazione:" + LeggoTestoLingua(kFinestraInizioTunnel, "SEGNALAZIONE.17")},
         {"1101"}, 890, false},
        {"0x80 in the guided start", "7F3480", 810, IdPagina::InizioTunnel, Codificato("80"),
         {"FlussoInterrotto", "InizioTunnel_Segnalazione1:", "InizioTunnel_NascondoBarraLettura",
          "Abilito:InizioTunnel:1",
          "InizioTunnel_Segnalazione:" + LeggoTestoLingua(kFinestraInizioTunnel, "SEGNALAZIONE.15")},
         {}, -1, true},
        {"save page", "7F3631", 620, IdPagina::SalvaCDX, Codificato("31"),
         {"FlussoInterrotto", "SalvaCDX_Segnalazione:" + LeggoTestoLingua(kFinestraSalvaCDX, "SEGNALAZIONE.11"),
          "SalvaCDX_BarraPercentuale:0", "SalvaCDX_Segnalazione1:" + Seg("SEGNALAZIONE_22"), "Abilito:SalvaCDX:1"},
         {"1101"}, 9999, false},
        {"upload page", "7F2131", 900, IdPagina::UpLoad, Codificato("31"),
         {"UpLoad_Segnalazione1:" + LeggoTestoLingua(kFinestraUpLoad, "SEGNALAZIONE1.3"), "Abilito:UpLoad:1"},
         {}, -1, true},
        {"upload code on another page", "7F2131", 900, IdPagina::Menu, Codificato("31"), {}, {}, -1, true},
        {"erase page", "7F3133", 1505, IdPagina::CancECU, Codificato("33"), {"CancECU_Segnalazione:", "Abilito:CancECU:1"}, {},
         -1, true},
        // The reset that ends a refused step, refused itself: no further reset.
        {"reset refused under 9999", "7F1122", 9999, IdPagina::TaraturaA, Codificato("22"), {}, {}, -1, true},
        {"reset refused under 890", "7F1122", 890, IdPagina::InizioTunnel, Codificato("22"), {}, {}, -1, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ModoGuidato = true;
        m().Segnalazione1.SetCaption(QStringLiteral("S&R : H393"));
        m().DurataNeg.SetEnabled(false);
        SequenzaScrittura.Indice = 2;
        SequenzaLettura.Indice = 1;
        const V inviate = Ricevo(c.risposta, c.codice, c.pagina);
        EXPECT_EQ(m().Segnalazione1.Caption(), c.motivo);
        EXPECT_TRUE(m().DurataNeg.Enabled());
        EXPECT_EQ(m().DurataNeg.Interval(), 5000);
        EXPECT_EQ(Eventi(), c.eventi);
        EXPECT_EQ(inviate, c.inviate);
        EXPECT_EQ(CodiceAtteso, c.dopo);
        EXPECT_EQ(PossoInviare, c.possoInviare);
        EXPECT_EQ(SequenzaScrittura.Indice, -1);
        EXPECT_EQ(SequenzaLettura.Indice, -1);
        EXPECT_EQ(m().TimeOutReq.Enabled(), !c.inviate.empty());
    }
}

TEST_F(Negativa, ClosingRowsOfGuidedPagesEndTheGuidedSession) {
    ModoGuidato = true;
    Ricevo("7F3B31", 312, IdPagina::Serbatoio);
    EXPECT_FALSE(ModoGuidato);
    // The actuator test's give-back refused: the exit's end closes it as
    // every failed give-back, out of any guided session.
    ModoGuidato = true;
    Ricevo("7F3B31", 502, IdPagina::TestAttuatori);
    EXPECT_FALSE(ModoGuidato);
    EXPECT_EQ(Eventi(), (E{"Abilito:TestAttuatori:1", "Chiudo:TestAttuatori:0"}));
}

TEST_F(Negativa, TheOpenProgrammingPageWithNothingAwaitedShowsTheRefusalInTheFirstLine) {
    Ricevo("7F3B31", -1, IdPagina::TaraturaA);
    EXPECT_EQ(m().Segnalazione.Caption(), Seg("SEGNALAZIONE_51"));
    EXPECT_EQ(m().Segnalazione1.Caption(), QString());
}

TEST_F(Negativa, ARefusedSeedResetsTheEcuWhileTheSeedMayBeAskedAgain) {
    for (int16_t codice : {100, 160, 600, 800, 1500}) {
        SCOPED_TRACE(codice);
        RichiesteSemeRipetute = 2;
        m().TimeOutReq.SetInterval(10000);
        EXPECT_EQ(Ricevo("7F2722", codice, IdPagina::InizioTunnel), V{"1101"});
        EXPECT_EQ(CodiceAtteso, codice);
        EXPECT_FALSE(PossoInviare);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
        EXPECT_EQ(m().Segnalazione1.Caption(), QStringLiteral("S&R : H393"));
        EXPECT_TRUE(Eventi().empty());
    }
    // The third re-ask was refused too: final, with key 22.
    RichiesteSemeRipetute = kRichiesteSemeMassime;
    EXPECT_EQ(Ricevo("7F2722", 1500, IdPagina::CancECU), V{});
    EXPECT_EQ(m().Segnalazione1.Caption(), Codificato("22"));
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    // The continuation's own give-up is the same final refusal.
    CodiceAtteso = -1;
    PaginaAttiva = IdPagina::InizioTunnel;
    Servizi().SemeNegato = servizi_.SemeNegato;
    Servizi().SemeNegato(800);
    EXPECT_EQ(Inviate(), V{"1101"});
    EXPECT_EQ(CodiceAtteso, 890);
    EXPECT_EQ(m().Segnalazione1.Caption(), Codificato("22"));
}

TEST_F(Negativa, TheBlocDiagSecurityStepRefusedEndsTheSequenceWithoutAReset) {
    RispostaMsgBox box{RispostaMsgBox::kChiusa};
    for (const char* risposta : {"7F2722", "7F2735"}) {
        SCOPED_TRACE(risposta);
        box.mostrati.clear();
        SequenzaScrittura.Codici[0] = 704;
        SequenzaScrittura.Codici[1] = 900;
        SequenzaScrittura.Codici[2] = 704;
        SequenzaScrittura.Indice = 1;
        EXPECT_EQ(Ricevo(risposta, 900, IdPagina::Diagnostica), V{});
        EXPECT_EQ(Eventi(), E{"Abilito:Diagnostica:1"});
        EXPECT_EQ(SequenzaScrittura.Indice, -1);
        EXPECT_EQ(SequenzaScrittura.Codici[0], -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_EQ(CodiceAtteso, -1);
        const bool condizioni = QByteArray(risposta) == "7F2722";
        const QStringList titoli = box.titoli();
        EXPECT_EQ(titoli.isEmpty() ? QString() : titoli.back(), condizioni ? Seg("TITOLO_1") : QString());
        EXPECT_EQ(m().Segnalazione1.Caption(), condizioni ? QStringLiteral("S&R : H393") : Codificato("35"));
    }
}

TEST_F(Negativa, LiveAndObdRowsResetTheirFlowState) {
    FaseOBD = 1;
    StatoOBDAccodato = 1;
    RichiestaCommutazione = 1;
    Ricevo("7F2131", 1305, IdPagina::VisualDati);
    EXPECT_EQ(FaseOBD, -1);
    EXPECT_EQ(StatoOBDAccodato, -1);
    EXPECT_EQ(RichiestaCommutazione, -1);
    EXPECT_EQ(Eventi(), E{"Abilito:VisualDati:1"});
    FaseOBD = 10;
    Ricevo("7F2131", 1320, IdPagina::ImpReg);
    EXPECT_EQ(FaseOBD, 10);
    EXPECT_EQ(Eventi(), E{"Abilito:ImpReg:1"});
    PIDRichiestiLetti.Numero = 3;
    ModoGuidato = true;
    Ricevo("7F3B31", 1410, IdPagina::Menu);  // under its code, whatever page is open
    EXPECT_EQ(PIDRichiestiLetti.Numero, 0);
    EXPECT_EQ(Eventi(), (E{"Abilito:T_ParOBD:1", "Chiudo:T_ParOBD:0"}));
}

TEST_F(Negativa, ARefusedCheckIsFinalWithoutReason) {
    const struct {
        int16_t codice;
        IdPagina pagina;
        V inviate;
        int16_t dopo;
    } casi[] = {{122, IdPagina::TaraturaA, {"1101"}, 9999}, {622, IdPagina::SalvaCDX, {"1101"}, 9999}, {852, IdPagina::InizioTunnel, {"1101"}, 890}, {182, IdPagina::TaraturaA, {}, -1}};
    // The loader update's refused check leaves its ProgrammaC as it is.
    auto& taratura = static_cast<TaraturaA&>(AproPagina(kFinestraTaraturaA));
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        PaginaAttiva = c.pagina;
        taratura.BoxProg[1].SetVisible(true);
        taratura.ProgrammaC.SetEnabled(true);
        taratura.ProgrammaC.SetVisible(true);
        Inviate();
        Eventi();
        Servizi().ControlloRifiutato = servizi_.ControlloRifiutato;
        Servizi().ControlloRifiutato(c.codice);
        EXPECT_EQ(Inviate(), c.inviate);
        EXPECT_EQ(CodiceAtteso, c.dopo);
        EXPECT_EQ(PossoInviare, c.inviate.empty());
        if (c.codice != 182) {
            EXPECT_EQ(m().Segnalazione1.Caption(), QString());
        }
        m().Segnalazione1.SetCaption(QStringLiteral("S&R : H393"));
        const E e = Eventi();
        if (c.codice == 182) {
            EXPECT_NE(std::find(e.begin(), e.end(), "TaraturaA_Segnalazione1:" + Seg("SEGNALAZIONE_22")), e.end());
            EXPECT_TRUE(taratura.ProgrammaC.Visible());
            EXPECT_TRUE(taratura.ProgrammaC.Enabled());
        }
    }
}

}  // namespace
}  // namespace cadrix::test
