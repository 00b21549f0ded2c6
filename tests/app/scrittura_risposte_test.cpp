// Write acknowledgements of the calibration and service pages, on the
// placeholder pages the navigation opens: each acknowledgement sends the next
// message of the write or completes it (page enabled, scheduler released,
// then the row's own action).
#include "BancoRisposte.h"

#include "app/Registrazione.h"
#include "pages/autocal/Automappatura.h"
#include "pages/autocal/ModiLight.h"
#include "pages/autocal/T_TPS.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/ModelloGiri.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/Registrazione.h"
#include "replies/Stato.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloVSR.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "pages/tuning/ModelloTranRil.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "replies/GestoriServizio.h"
#include "replies/Passi.h"
#include "pages/tuning/Stato.h"
#include "link/Scheduler.h"
#include "link/Registro.h"
#include "shell/Finestre.h"
#include "support/app/Segnaposto.h"
#include "shell/SeqFasato.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/UpLoad.h"
#include "shell/Stato.h"

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;
using E = std::vector<QString>;

class Scritture : public BancoRisposte {
protected:
    void SetUp() override {
        ParametriCollegamento.MsgSuccessivi = 0.15f;
        // The navigation's own page services; the bench's recorders of the
        // programming library's services and of the capabilities stay.
        const RecordServizi banco = Servizi();
        RegistroModuli();
        Servizi().FlussoInterrotto = banco.FlussoInterrotto;
        Servizi().ControlloRifiutato = banco.ControlloRifiutato;
        // The acknowledgements are tried on placeholders of these pages,
        // their rows kept.
        for (auto [nome, pagina] : {std::pair{kFinestraT_Impianto, IdPagina::T_Impianto}, std::pair{kFinestraT_Giri, IdPagina::T_Giri}}) {
            const VoceFinestra* v = FinestraRegistrata(QLatin1String(nome));
            ASSERT_NE(v, nullptr) << nome;
            VoceFinestra voce = *v;
            voce.Apri = [nome = nome, pagina = pagina] { AproSegnaposto(QLatin1String(nome), Segnaposto::Tipo::Pagina, pagina); };
            SostituiscoFinestra(QLatin1String(nome), std::move(voce));
        }
        m().Show();
        CaricoMenuPrincipale();
        ModoGuidato = false;
        FaseAutomappatura = -1;
    }
    void TearDown() override {
        ScaricoMenuPrincipale();
        RilascioIstanze();
        SequenzaScrittura = {};
        SequenzaLettura = {};
        ModoGuidato = false;
        PassoGuidato = 0;
        FamigliaCentralina.clear();
        BlocchiProgrammazione = kBlocchiProgrammazioneBase;
    }
    // Opens a window's placeholder page as the menu does, disabled as the
    // scheduler leaves it when it sends the write's first message.
    forms::Form& Apro(const char* nome) {
        AproFinestra(QLatin1String(nome));
        ScaricoMenuPrincipale();
        forms::Form* f = IstanzaTenuta(QLatin1String(nome));
        EXPECT_NE(f, nullptr) << nome;
        f->SetEnabled(false);
        return *f;
    }
    // The write's messages queued as a page queues them; the first is sent.
    // Under an exit's code they are the Yes of the page's exit, which closes
    // the page (guided as ModoGuidato is) on their last acknowledgement.
    void Scrivo(std::initializer_list<std::pair<const char*, int16_t>> messaggi, SequenzaRichieste& s = SequenzaScrittura) {
        int i = 0;
        for (const auto& [m, c] : messaggi) {
            if (CodiceUscita(c) && !UscitaInVolo) {
                UscitaInVolo = true;
                UscitaCorrente.Codici = {c};
                if (c == codice::UscitaSerbatoio) UscitaCorrente.Codici.push_back(codice::UscitaSerbatoioB7);
                UscitaCorrente.Chiudo = [] {
                    Servizio(Servizi().ChiudoPaginaDi, FinestraDellaPagina(PaginaAttiva), ModoGuidato);
                };
            }
            s.Messaggi[size_t(i)] = H(m);
            s.Codici[size_t(i)] = c;
            s.TimeOut[size_t(i)] = 2000;
            ++i;
        }
        s.Codici[size_t(i)] = -1;
        s.Indice = 0;
        CodiceAtteso = s.Codici[0];
        PossoInviare = false;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        Inviate();
    }
    // The codes of the pages' exits.
    static bool CodiceUscita(int16_t c) {
        return risposte::Tra(c, {codice::UscitaImpianto, codice::UscitaSerbatoio, codice::UscitaSerbatoioB7,
                       codice::UscitaCommutazione, codice::UscitaTranRil, codice::UscitaDeformazione, codice::UscitaVSR,
                       codice::UscitaGiri, codice::UscitaLambda, codice::UscitaMAP, codice::UscitaPressBenz,
                       codice::UscitaParOBD, codice::UscitaAffinamento, codice::UscitaAutomappatura});
    }
    static QString Aperta() {
        forms::Form* f = FormMDISeqF().ActiveForm();
        return f ? f->Name() : QString();
    }
};

TEST_F(Scritture, InstallationPageWritesBothMessagesThenClosesToTheNextGuidedStep) {
    for (bool guidato : {false, true}) {
        SCOPED_TRACE(guidato);
        ModoGuidato = guidato;
        PassoGuidato = 0;  // InizioTunnel next
        forms::Form& pagina = Apro(kFinestraT_Impianto);
        EXPECT_EQ(PaginaAttiva, IdPagina::T_Impianto);
        Scrivo({{"3BC50102", 421}, {"3BCC0304", 421}});
        const double s = Durata([] { RicevoScritturaDati(Risposta(H("7BC5"))); });
        EXPECT_GE(s, 0.1485);
        EXPECT_EQ(Inviate(), V{"3BCC0304"});
        EXPECT_EQ(CodiceAtteso, 421);
        EXPECT_FALSE(PossoInviare);
        EXPECT_FALSE(pagina.Enabled());
        RicevoScritturaDati(Risposta(H("7BCC")));
        EXPECT_TRUE(Inviate().empty());
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_EQ(SequenzaScrittura.Indice, -1);
        EXPECT_EQ(IstanzaTenuta(QString::fromLatin1(kFinestraT_Impianto)), nullptr);
        if (guidato)
            EXPECT_EQ(Aperta(), QString::fromLatin1(kFinestraInizioTunnel));
        else
            EXPECT_NE(MenuPrincipale(), nullptr);
        RilascioIstanze();
        CaricoMenuPrincipale();
    }
}

TEST_F(Scritture, AcknowledgementsThatFailTheirGuardChangeNothing) {
    struct Caso {
        const char* pagina;
        int16_t codice;
        const char* risposta;
    } casi[] = {
        {kFinestraT_MAP, 550, "7BD9"},       // the row wants 551
        {kFinestraT_Impianto, 421, "7BB8"},  // no row
        {kFinestraT_Impianto, 421, "7B90"},  // below the table
        {kFinestraT_Impianto, 421, "7BD9"},  // another page's identifier
        {kFinestraT_TPS, 293, "7BD0"},       // a code the row does not name
        {kFinestraTranRil, 301, "7BD3"},     // 0xD3 belongs to Commutazione and PagVSR
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta);
        forms::Form& pagina = Apro(c.pagina);
        Scrivo({{"3BD90102", c.codice}, {"3BD90304", c.codice}});
        RicevoScritturaDati(Risposta(H(c.risposta)));
        EXPECT_TRUE(Inviate().empty());
        EXPECT_EQ(CodiceAtteso, c.codice);
        EXPECT_FALSE(PossoInviare);
        EXPECT_FALSE(pagina.Enabled());
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(SequenzaScrittura.Indice, 0);
        RilascioIstanze();
    }
}

// Every family: the extended ones add the second block, the others end the write.
TEST_F(Scritture, TankPageSecondBlockForTheExtendedFamilies) {
    ParametriCollegamento.MsgSuccessivi = 0.15f;
    for (int i = 0; i < 7; ++i) {
        LivelloSerbatoio& l = ParametriSerbatoio.Livelli[size_t(i)];
        l.Elettrico = {double(1000 + i), double(2000 + i), 0, {}, 2, 0, 0};
        l.Percentuale = {double(10 * i), double(-i), 0, {}, 2, 0, 0};
    }
    BlocchiProgrammazione = {551, 552, 1272, 513, 532, 512};
    struct Caso {
        const char* famiglia;
        int16_t codice;
        V inviate;
        int16_t dopo;
        bool chiusa;
    } casi[] = {
        {"VLA", 311, {"3BB705020E03E803E90014001E00280032003C"}, 411, false},
        {"VLS", 312, {"3BB705020E07D007D1FFFEFFFDFFFCFFFBFFFA"}, 412, false},
        {"VLN", 311, {"3BB705020E03E803E90014001E00280032003C"}, 411, false},
        {"Q31MY10", 312, {"3BB705020E07D007D1FFFEFFFDFFFCFFFBFFFA"}, 412, false},
        {"VLX", 311, {"3BB705020E03E803E90014001E00280032003C"}, 411, false},
        {"TDX", 311, {}, -1, false},
        {"TDX", 312, {}, -1, true},
        {"S&R", 311, {}, -1, false},
        {"Q31MY07", 312, {}, -1, true},
        {"BRX", 311, {}, -1, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.famiglia << " " << c.codice);
        FamigliaCentralina = QLatin1String(c.famiglia);
        forms::Form& pagina = Apro(kFinestraSerbatoio);
        // The exit's block as read (its No): the second block as read too.
        UsoBloccoSerbatoio = c.codice == 312 ? 1 : 0;
        Scrivo({{"3BB6", c.codice}});
        m().TimeOutReq.SetInterval(2000);
        const double s = Durata([] { RicevoScritturaDati(Risposta(H("7BB6"))); });
        EXPECT_LT(s, 0.05);  // no wait either way
        EXPECT_EQ(Inviate(), c.inviate);
        EXPECT_EQ(CodiceAtteso, c.dopo);
        EXPECT_EQ(IstanzaTenuta(QString::fromLatin1(kFinestraSerbatoio)) == nullptr, c.chiusa);
        if (c.dopo != -1) {
            // The second block's acknowledgement completes the write.
            EXPECT_TRUE(m().TimeOutReq.Enabled());
            EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
            EXPECT_FALSE(PossoInviare);
            EXPECT_FALSE(pagina.Enabled());
            RicevoScritturaDati(Risposta(H("7BB7")));
            EXPECT_EQ(CodiceAtteso, -1);
            EXPECT_TRUE(PossoInviare);
            EXPECT_FALSE(m().TimeOutReq.Enabled());
            EXPECT_EQ(IstanzaTenuta(QString::fromLatin1(kFinestraSerbatoio)) == nullptr, c.codice == 312);
        }
        if (IstanzaTenuta(QString::fromLatin1(kFinestraSerbatoio))) {
            EXPECT_TRUE(pagina.Enabled());
        }
        EXPECT_TRUE(PossoInviare);
        RilascioIstanze();
    }
}

// The changeover page leaving (401) sends every queued message, then closes;
// the edit write (402) stays on the page with the sequence's index kept.
TEST_F(Scritture, ChangeoverExitSendsEveryMessageThenCloses) {
    Apro(kFinestraCommutazione);
    Scrivo({{"3BC30102", 401}, {"3BD30304", 401}});
    RicevoScritturaDati(Risposta(H("7BC3")));
    EXPECT_EQ(Inviate(), V{"3BD30304"});
    EXPECT_NE(IstanzaTenuta(QString::fromLatin1(kFinestraCommutazione)), nullptr);
    RicevoScritturaDati(Risposta(H("7BD3")));
    EXPECT_TRUE(Inviate().empty());
    EXPECT_EQ(IstanzaTenuta(QString::fromLatin1(kFinestraCommutazione)), nullptr);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);

    forms::Form& pagina = Apro(kFinestraCommutazione);
    Scrivo({{"3BC30102", 402}});
    RicevoScritturaDati(Risposta(H("7BC3")));
    EXPECT_TRUE(pagina.Enabled());
    EXPECT_EQ(SequenzaScrittura.Indice, 1);  // index kept
    EXPECT_NE(IstanzaTenuta(QString::fromLatin1(kFinestraCommutazione)), nullptr);
}

// The automatic procedures' phase: one up or down, checked for overflow.
TEST_F(Scritture, AutomaticProcedurePhase) {
    struct Caso {
        const char* pagina;
        const char* risposta;
        int16_t codice;
        int16_t prima, dopo;
    } casi[] = {
        {kFinestraT_TPS, "7BDC", 295, 5, 6}, {kFinestraT_TPS, "7BDC", 296, 5, 4}, {kFinestraT_TPS, "7BCC", 294, 0, 1},
        {kFinestraT_TPS, "7BD0", 299, 7, 8}, {kFinestraT_TPS, "7BC0", 295, 1, 2}, {kFinestraModiLight, "7BCD", 285, 2, 3},
        {kFinestraModiLight, "7BD0", 289, 3, 4}, {kFinestraT_TPS, "7BCE", 295, 9, 10},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.risposta << " " << c.codice);
        Apro(c.pagina);
        FaseAutomappatura = c.prima;
        Scrivo({{"3BDC00", c.codice}});
        RicevoScritturaDati(Risposta(H(c.risposta)));
        EXPECT_EQ(FaseAutomappatura, c.dopo);
        EXPECT_EQ(CodiceAtteso, -1);
        RilascioIstanze();
    }
    // 32767 + 1: the trap, nothing completed.
    for (const char* risposta : {"7BCC", "7BCE"}) {
        SCOPED_TRACE(risposta);
        forms::Form& pagina = Apro(kFinestraT_TPS);
        FaseAutomappatura = 32767;
        Scrivo({{"3BCC00", int16_t(QByteArray(risposta) == "7BCC" ? 294 : 295)}});
        const int16_t codice = CodiceAtteso;
        Eventi();
        RicevoScritturaDati(Risposta(H(risposta)));
        EXPECT_EQ(FaseAutomappatura, 32767);
        EXPECT_EQ(CodiceAtteso, codice);
        EXPECT_FALSE(PossoInviare);
        EXPECT_FALSE(pagina.Enabled());
        EXPECT_EQ(m().TimeOutReq.Interval(), 200);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(Eventi(), E{"FlussoInterrotto"});
        RilascioIstanze();
    }
}

// Reference copies after the edit writes only.
TEST_F(Scritture, ReferenceCopiesAfterEditWritesOnly) {
    for (int16_t codice : {302, 301}) {
        SCOPED_TRACE(codice);
        Apro(kFinestraTranRil);
        for (auto& r : ParametriFreddo) r = {7, 1, 2, 0, {}, 1, 0, 0};
        for (auto& r : ParametriRitorno) r = {8, 1, 2, 0, {}, 1, 0, 0};
        Scrivo({{"3BD700", codice}, {"3BC900", codice}});
        RicevoScritturaDati(Risposta(H("7BD7")));
        RicevoScritturaDati(Risposta(H("7BC9")));
        // The copy is the completion's: only the last message's row copies.
        EXPECT_EQ(ParametriFreddo[0].ValoreConfermato, 2);
        EXPECT_EQ(ParametriRitorno[9].ValoreConfermato, codice == 301 ? 8 : 2);
        EXPECT_EQ(IstanzaTenuta(QString::fromLatin1(kFinestraTranRil)) == nullptr, codice == 302);
        RilascioIstanze();
        CaricoMenuPrincipale();
    }
    Apro(kFinestraPagVSR);
    for (auto& riga : ParametriVSR.TabellaVSR)
        for (auto& r : riga) r = {5, 1, 0, {}, 1, 0, 0};
    ParametriVSR.PuntiGiriVSR[7] = {6, 1, 0, {}, 1, 0, 0};
    ParametriVSR.FlagVSR = {9, 1, 0, 0, {}, 1, 0, 0};
    Scrivo({{"3BB500", 351}});
    RicevoScritturaDati(Risposta(H("7BB5")));
    EXPECT_EQ(ParametriVSR.TabellaVSR[3][7].TerzaCopia, 5);
    EXPECT_EQ(ParametriVSR.PuntiGiriVSR[7].TerzaCopia, 0);
    Scrivo({{"3BD300", 351}});
    RicevoScritturaDati(Risposta(H("7BD3")));
    EXPECT_EQ(ParametriVSR.PuntiGiriVSR[7].TerzaCopia, 6);
    EXPECT_EQ(ParametriVSR.FlagVSR.ValoreConfermato, 0);  // shared with the changeover page
    Scrivo({{"3BD300", 352}});
    ParametriVSR.PuntiGiriVSR[7].Valore = 11;
    RicevoScritturaDati(Risposta(H("7BD3")));
    EXPECT_EQ(ParametriVSR.PuntiGiriVSR[7].TerzaCopia, 6);
    EXPECT_EQ(IstanzaTenuta(QString::fromLatin1(kFinestraPagVSR)), nullptr);
}

// The automatic calibration pages' steps, seen on the page: the automatic
// mapping stopped (its MAP frame hidden, no run), the fine-tuning frames
// enabled, the idle adjustment stopped (its stop button hidden).
enum Effetto : unsigned { Nessuno = 0, Interrotta = 1, Riquadri = 2, MinimoFermo = 4 };

void PreparoEffetti(forms::Form& pagina) {
    if (auto* t = dynamic_cast<T_TPS*>(&pagina)) {
        TaraturaInCorso = kProceduraAutomappatura;
        t->BoxMAP.SetVisible(true);
    } else if (auto* m = dynamic_cast<ModiLight*>(&pagina)) {
        m->BoxTar.Each([](forms::Frame& f, int16_t) { f.SetEnabled(false); });
        m->TastoStopM.SetVisible(true);
    }
}

void ControlloEffetti(forms::Form& pagina, unsigned effetti) {
    if (auto* t = dynamic_cast<T_TPS*>(&pagina)) {
        const bool interrotta = effetti & Interrotta;
        EXPECT_EQ(TaraturaInCorso == -1, interrotta);
        EXPECT_EQ(t->BoxMAP.Visible(), !interrotta);
    } else if (auto* m = dynamic_cast<ModiLight*>(&pagina)) {
        EXPECT_EQ(m->BoxTar[0].Enabled() && m->BoxTar[1].Enabled(), (effetti & (Riquadri | MinimoFermo)) != 0);
        EXPECT_EQ(m->TastoStopM.Visible(), !(effetti & MinimoFermo));
    }
}

TEST_F(Scritture, PageRowsCallTheirPageServices) {
    struct Caso {
        const char* pagina;
        const char* risposta;
        int16_t codice;
        double sorgente;
        unsigned effetti;
        bool chiusa;
    } casi[] = {
        // The RPM-signal page's own effects are checked on the page itself.
        {kFinestraT_Giri, "7BC8", 522, 1, Nessuno, false},
        {kFinestraT_Giri, "7BCE", 524, 0, Nessuno, false},
        {kFinestraT_Giri, "7BC8", 523, 0, Nessuno, true},
        {kFinestraT_TPS, "7BD0", 297, 0, Interrotta, false},
        {kFinestraT_TPS, "7BCE", 297, 0, Interrotta, false},
        {kFinestraModiLight, "7BCD", 287, 0, MinimoFermo, false},
        {kFinestraModiLight, "7BCE", 287, 0, Riquadri | MinimoFermo, false},
        {kFinestraModiLight, "7BD0", 281, 0, Riquadri, false},
        {kFinestraModiLight, "7BC0", 282, 0, Nessuno, true},
        {kFinestraVisInf, "7B9C", 1200, 0, Nessuno, false},
        {kFinestraPagVSR, "7B9D", 0, 0, Nessuno, false},
        {kFinestraTestAttuatori, "7BCD", 502, 0, Nessuno, true},
        {kFinestraTestAttuatori, "7BCE", 505, 0, Nessuno, false},
        {kFinestraDeformazione, "7BBA", 237, 0, Nessuno, true},
        {kFinestraT_Lambda, "7BBA", 252, 0, Nessuno, true},
        {kFinestraT_MAP, "7BD9", 551, 0, Nessuno, true},
        {kFinestraT_PressBenz, "7BDA", 751, 0, Nessuno, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.pagina << " " << c.risposta << " " << c.codice);
        forms::Form& pagina = Apro(c.pagina);
        ParametriGiri.SorgenteGiri.Valore = c.sorgente;
        Scrivo({{"3B0000", c.codice}});
        if (c.codice == 502) {
        // The give-back as the page's exit starts it (the shell's revert).
        UscitaCorrente.InRipristino = true;
        UscitaCorrente.RestaSuRipristino = true;
        UscitaCorrente.Codici = {502};
        UscitaCorrente.Chiudo = [] { Servizio(Servizi().ChiudoPaginaDi, QLatin1String(kFinestraTestAttuatori), false); };
        }
        Eventi();
        PreparoEffetti(pagina);
        RicevoScritturaDati(Risposta(H(c.risposta)));
        EXPECT_TRUE(Eventi().empty());
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_EQ(IstanzaTenuta(QLatin1String(c.pagina)) == nullptr, c.chiusa);
        if (!c.chiusa) {
            EXPECT_TRUE(pagina.Enabled());
            ControlloEffetti(pagina, c.effetti);
        }
        RilascioIstanze();
        CaricoMenuPrincipale();
    }
}

// ModiLight's load carries one write among its reads: its acknowledgement
// advances the read sequence.
TEST_F(Scritture, FineTuningLoadWriteAdvancesTheReadSequence) {
    forms::Form& pagina = Apro(kFinestraModiLight);
    Scrivo({{"3BC00102", 280}, {"21C1", 280}}, SequenzaLettura);
    SequenzaScrittura.Indice = 3;
    PreparoEffetti(pagina);
    RicevoScritturaDati(Risposta(H("7BC0")));
    EXPECT_EQ(Inviate(), V{"21C1"});
    EXPECT_EQ(SequenzaLettura.Indice, 1);
    CodiceAtteso = 280;
    SequenzaLettura.Codici[2] = -1;
    RicevoScritturaDati(Risposta(H("7BC0")));
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(SequenzaScrittura.Indice, 3);
    EXPECT_TRUE(Eventi().empty());
    ControlloEffetti(pagina, Riquadri);  // the frames enabled at the reads' end
}

// The installation page's read sequence ends with the mode command: the
// capabilities are applied (the page's refresh is checked on the page).
TEST_F(Scritture, InstallationReadEndsWithTheModeCommand) {
    forms::Form& pagina = Apro(kFinestraT_Impianto);
    IdentificazioneCentralina.CodiceHardware = QStringLiteral("7H393010AB    ");
    CaratteristicheCentralina.Debimetro = 0;  // no air-flow meter: the type is forced to 1
    ParametriImpianto.TipoDebimetro.Valore = 7;
    Scrivo({{"21C5", 420}, {"3BCE00", 420}}, SequenzaLettura);
    SequenzaLettura.Indice = 1;
    RicevoScritturaDati(Risposta(H("7BCE")));
    EXPECT_EQ(ParametriImpianto.TipoDebimetro.Valore, 1);
    EXPECT_TRUE(Eventi().empty());
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_TRUE(pagina.Enabled());
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(CodiceAtteso, -1);
}

// The upload page's mode command starts the calibration read.
TEST_F(Scritture, UploadModeCommandStartsTheCalibrationRead) {
    folder.write("CDXMAPPA.TMP", "000001\r\n");
    folder.write("CDXDIAGNOSI.TMP", "000002\r\n");
    EstensioneFileMappa = QStringLiteral(".FSR");
    auto& pagina = static_cast<UpLoad&>(Apro(kFinestraUpLoad));
    Scrivo({{"3BCE00", 900}});
    RicevoScritturaDati(Risposta(H("7BCE")));
    EXPECT_EQ(Inviate(), V{"21F000000E32"});
    EXPECT_EQ(CodiceAtteso, 900);
    EXPECT_EQ(IndirizzoLetturaMemoria, 0xE0000);
    EXPECT_TRUE(folder.read("CDXMAPPA.TMP").isEmpty());
    EXPECT_TRUE(folder.read("CDXDIAGNOSI.TMP").isEmpty());
    QString testo = LeggoTestoLingua(kFinestraUpLoad, "SEGNALAZIONE1.5");
    testo.replace(QStringLiteral("Fxx"), QStringLiteral("FSR"));
    // The upload page's own bar and message.
    EXPECT_EQ(pagina.BarraPercentuale.Max(), 80);
    EXPECT_EQ(pagina.BarraPercentuale.Value(), 0);
    EXPECT_TRUE(pagina.BarraPercentuale.Visible());
    EXPECT_EQ(pagina.Segnalazione1.Caption(), testo);
}

}  // namespace
}  // namespace cadrix::test

namespace cadrix::test {
namespace {

// The reset after a save made on the way out of the program ends it by the
// main menu's end steps; nothing more is sent.
TEST_F(Scritture, ResetAfterTheExitSaveEndsTheProgram) {
    bool terminato = false;
    Servizi().TerminoProgramma = [&] { terminato = true; };
    static_cast<SalvaCDX&>(Apro(kFinestraSalvaCDX)).LabMenu.SetCaption(QStringLiteral("99"));
    CodiceAtteso = 625;
    CollegamentoAttivo = true;
    RicevoResetCentralina(Risposta(H("5101")));
    EXPECT_TRUE(terminato);
    EXPECT_TRUE(Inviate().empty());
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_FALSE(FormMDISeqF().Loaded());
}

}  // namespace
}  // namespace cadrix::test

namespace cadrix::test {
namespace {

// The guided session's closing write: the mode command, then the marker.
TEST_F(Scritture, ClosingPageWritesBothEntriesThenIsEnabled) {
    forms::Form& pagina = Apro(kFinestraFineTunnel);
    Scrivo({{"3BCE01", 1600}, {"3BB73E09020100", 1600}});
    RicevoScritturaDati(Risposta(H("7BCE")));
    EXPECT_EQ(Inviate(), V{"3BB73E09020100"});
    EXPECT_FALSE(pagina.Enabled());
    RicevoScritturaDati(Risposta(H("7BB7")));
    EXPECT_TRUE(Inviate().empty());
    EXPECT_TRUE(pagina.Enabled());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
}

}  // namespace
}  // namespace cadrix::test
