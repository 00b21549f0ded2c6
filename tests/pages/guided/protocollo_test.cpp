// The guided page protocol on every set-up page, opened in both modes
// against the test ECU: the exit buttons by mode, the navigation keys only
// with their button enabled and no modifier, the leave question, the pages'
// departures, and the step lists with their step texts.
#include "support/app/BancoPaginaImpianto.h"

#include "base/AzzeroStato.h"
#include "calibration/ModelloLambda.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/SensoriPressione.h"
#include "calibration/Stato.h"
#include "ecusim/Lambda.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"
#include "ecusim/Veicolo.h"
#include "link/Trama.h"
#include "obd/Stato.h"
#include "pages/obd/Registrazione.h"
#include "pages/obd/T_ParOBD.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Lambda.h"
#include "pages/guided/tasti/TastiGuidati.h"
#include "platform/forms/Keys.h"
#include "shell/PassiGuidati.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

namespace cadrix::test {
namespace {

struct PaginaProtocollo {
    const char* nome;
    IdPagina id;
    TastiGuidati& (*tasti)(forms::Form&);
};

template <class T>
TastiGuidati& TastiDi(forms::Form& f) {
    return dynamic_cast<T&>(f).Tasti;
}

const PaginaProtocollo kPagine[] = {
    {kFinestraT_Impianto, IdPagina::T_Impianto, &TastiDi<T_Impianto>}, {kFinestraT_MAP, IdPagina::T_MAP, &TastiDi<PaginaSensore>},
    {kFinestraT_PressBenz, IdPagina::T_PressBenz, &TastiDi<PaginaSensore>}, {kFinestraT_Giri, IdPagina::T_Giri, &TastiDi<T_Giri>},
    {kFinestraT_Lambda, IdPagina::T_Lambda, &TastiDi<T_Lambda>}, {kFinestraT_ParOBD, IdPagina::T_ParOBD, &TastiDi<T_ParOBD>},
};

class Protocollo : public BancoPaginaImpianto {
protected:
    bool Pronta() {
        if (!Centralina("VLA")) return false;
        ecusim::UseLambdaProbes(ecu, true, true);
        ecusim::InstallPressureSensors(ecu);
        ecusim::UseRpmSignal(ecu, *campione_);
        ecusim::InstallVehicle(ecu, motore, {});
        return true;
    }
    // The page opened in the mode, its reads answered.
    forms::Form* Apro(const PaginaProtocollo& p, bool guidato) {
        ModoGuidato = guidato;
        DirezioneGuidata = false;
        PassoGuidato = 2;
        NumeroPassiGuidati = 9;
        Servizi().AproFinestra(QLatin1String(p.nome));
        forms::Form* f = aperta(p.nome);
        // The OBD page is done once its list went back and TesterPresent polls.
        const bool obd = p.id == IdPagina::T_ParOBD;
        const auto fatto = [f, obd] {
            return CodiceAtteso == -1 && PossoInviare && f->Enabled() &&
                   (!obd || (OBD_.ListeLette && ListaCiclica.Trame[0] == CostruiscoTrama(H("3E"))));
        };
        if (!f || !Scorro(fatto, 2000)) return nullptr;
        domande.clear();
        return f;
    }
    static void Chiudo(const char* nome) {
        ModoGuidato = false;
        Servizi().ChiudoPaginaDi(QLatin1String(nome), false);
    }
};

TEST_F(Protocollo, EverySetUpPageInBothModes) {
    ASSERT_TRUE(Pronta());
    for (const PaginaProtocollo& p : kPagine) {
        for (const bool guidato : {false, true}) {
            SCOPED_TRACE(std::string(p.nome) + (guidato ? " guided" : " menu"));
            forms::Form* f = Apro(p, guidato);
            ASSERT_NE(f, nullptr);
            TastiGuidati& t = p.tasti(*f);
            EXPECT_EQ(PaginaAttiva, p.id);
            EXPECT_EQ(t.PosizionePasso, 2);
            EXPECT_EQ(t.Esci.Visible(), !guidato);
            for (forms::CommandButton* b : {&t.AvantiTar, &t.IndietroTar, &t.EsciTar})
                EXPECT_TRUE(b->Visible() == guidato && b->Enabled() == guidato);
            EXPECT_EQ(t.AvantiTar.ToolTipText(), "PgUp");
            EXPECT_EQ(t.IndietroTar.ToolTipText(), "PgDn");
            EXPECT_EQ(t.EsciTar.ToolTipText(), "ESC");
            const QString titolo = Testo(p.nome, guidato ? "CAPTION.1" : "CAPTION.0");
            EXPECT_EQ(m().Caption(), guidato ? SostituiscoSegnapostiPasso(titolo) : titolo);
            if (guidato && std::string(p.nome) != kFinestraT_Lambda) {
                EXPECT_TRUE(m().Caption().contains(QStringLiteral("3 di 9"), Qt::CaseInsensitive));
            }

            // The OBD page has no control to take the focus at load (its boxes
            // wait for the replies): the technician clicks its exit row first.
            if (p.id == IdPagina::T_ParOBD) {
                EXPECT_TRUE((guidato ? t.AvantiTar : t.Esci).SetFocus());
            }
            // With a modifier, or (from the menu) PgUp and PgDn: nothing.
            const std::pair<int16_t, int16_t> nulli[] = {{forms::vbKeyPageUp, forms::vbShiftMask},
                                                          {forms::vbKeyPageDown, forms::vbCtrlMask},
                                                          {forms::vbKeyEscape, forms::vbCtrlMask},
                                                          {forms::vbKeyEscape, forms::vbAltMask}};
            for (auto [k, s] : nulli) forms::PressKey(*f, k, s);
            if (!guidato)
                for (int16_t k : {forms::vbKeyPageUp, forms::vbKeyPageDown}) forms::PressKey(*f, k);
            EXPECT_EQ(aperta(p.nome), f);
            EXPECT_EQ(PassoGuidato, 2);
            EXPECT_TRUE(domande.isEmpty());

            if (!guidato) {
                // Esc is the page's own exit: it closes (the OBD page once
                // the ECU acknowledged its exit writes).
                forms::PressKey(*f, forms::vbKeyEscape);
                EXPECT_TRUE(Scorro([&p] { return aperta(p.nome) == nullptr; }, 2000));
                EXPECT_NE(MenuPrincipale(), nullptr);
                Chiudo(p.nome);
                continue;
            }
            // A disabled button blocks its key.
            t.Abilito(false);
            for (int16_t k : {forms::vbKeyPageUp, forms::vbKeyPageDown, forms::vbKeyEscape}) forms::PressKey(*f, k);
            EXPECT_TRUE(domande.isEmpty());
            EXPECT_EQ(aperta(p.nome), f);
            t.Abilito(true);
            const size_t scritture = Scritture().size();  // the OBD page's list given back at load
            // The leave question: No keeps everything, Yes leaves the session.
            risposta = forms::vbNo;
            forms::PressKey(*f, forms::vbKeyEscape);
            ASSERT_EQ(domande.size(), 1);
            EXPECT_EQ(domande[0], Testo("SEGNALAZIONI", "SEGNALAZIONE_54"));
            EXPECT_TRUE(ModoGuidato);
            EXPECT_EQ(aperta(p.nome), f);
            SoftwareVariatoreScelto = QStringLiteral("HL160000030.S19");
            risposta = forms::vbYes;
            t.EsciTar.Click();
            Giro();
            EXPECT_FALSE(ModoGuidato);
            EXPECT_EQ(aperta(p.nome), nullptr);
            EXPECT_NE(MenuPrincipale(), nullptr);
            // Only the RPM page drops the chosen variator software.
            EXPECT_EQ(SoftwareVariatoreScelto.isEmpty(), std::string(p.nome) == kFinestraT_Giri);
            EXPECT_EQ(Scritture().size(), scritture);
            if (p.id != IdPagina::T_ParOBD) {
                EXPECT_EQ(scritture, 0u);
            }
        }
    }
}

TEST_F(Protocollo, BackOpensThePreviousStepAndARefusedForwardStays) {
    ASSERT_TRUE(Pronta());
    // The MAP page with OBD on the K-line: the notice, then its check refuses
    // two equal points; the step and the direction are as before.
    QByteArray t = Immagine();
    t.replace(8 * (3075 - 1), 6, "000016");
    QFile f(PercorsoImmagineMappa());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(t);
    f.close();
    forms::Form* mappa = Apro(kPagine[1], true);
    ASSERT_NE(mappa, nullptr);
    ParametriMAP.El0.Valore = ParametriMAP.El1.Valore = 500;
    risposta = forms::vbOK;
    forms::PressKey(*mappa, forms::vbKeyPageUp);
    ASSERT_EQ(domande.size(), 1);
    EXPECT_EQ(domande[0], Testo(kFinestraT_MAP, "SEGNALAZIONE.2"));
    EXPECT_EQ(PassoGuidato, 2);
    EXPECT_FALSE(DirezioneGuidata);
    EXPECT_EQ(aperta(kFinestraT_MAP), mappa);
    // Back: the previous step (the installation page), nothing written.
    ecu.clearRequests();
    forms::PressKey(*mappa, forms::vbKeyPageDown);
    EXPECT_EQ(PassoGuidato, 1);
    EXPECT_EQ(aperta(kFinestraT_MAP), nullptr);
    EXPECT_NE(PaginaT_Impianto(), nullptr);
    EXPECT_TRUE(Scritture().empty());
    Chiudo(kFinestraT_Impianto);
}

TEST_F(Protocollo, TheLambdaPageSetsItsSecondProbeBeforeTheStepChanges) {
    ASSERT_TRUE(Pronta());
    forms::Form* f = Apro(kPagine[4], true);
    ASSERT_NE(f, nullptr);
    T_Lambda& l = dynamic_cast<T_Lambda&>(*f);
    // Both probes in use.
    ConfigurazioneImpianto.Valore = 0x30;
    SondaCorrente = 0;
    l.AggiornoPaginaLambda(0);
    ASSERT_TRUE(l.Sonda[1].Enabled());
    l.AvantiTar.Click();
    EXPECT_EQ(SondaCorrente, 1);
    EXPECT_EQ(PassoGuidato, 2);
    EXPECT_EQ(aperta(kFinestraT_Lambda), f);
    // Back with probe 1 shown: probe 0 again, still no step change.
    l.IndietroTar.Click();
    EXPECT_EQ(SondaCorrente, 0);
    EXPECT_EQ(aperta(kFinestraT_Lambda), f);
    EXPECT_EQ(PassoGuidato, 2);
    Chiudo(kFinestraT_Lambda);
}

TEST(PassiGuidati, ListsOfSixToNineStepsWithTheirStepTexts) {
    struct Caso {
        int sensori, giri, impianto;
        size_t passi;
    } casi[] = {{0, 0, 0, 6}, {0x22, 0, 0, 7}, {0x02, 1, 0, 7}, {0x22, 1, 0x08, 9}, {0x20, 2, 0x08, 8}};
    for (const Caso& c : casi) {
        ConfigurazioneSensori.Valore = c.sensori;
        ParametriImpianto.SorgenteGiri.Valore = c.giri;
        ConfigurazioneImpianto.Valore = c.impianto;
        const std::vector<int16_t> l = ElencoPassiGuidati(2);
        EXPECT_EQ(l.size(), c.passi) << c.sensori << " " << c.giri << " " << c.impianto;
        EXPECT_EQ(l.back(), kPassoFine);
        EXPECT_EQ(ElencoPassiGuidati(1).size(), 2u);
        PassoGuidato = int16_t(l.size() - 1);
        NumeroPassiGuidati = int16_t(l.size());
        EXPECT_EQ(SostituiscoSegnapostiPasso(QStringLiteral("xx/yy xx")),
                  QStringLiteral("%1/%1 xx").arg(l.size()));
    }
    AzzeroStato();
}

}  // namespace
}  // namespace cadrix::test
