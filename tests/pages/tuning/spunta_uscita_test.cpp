// The menu tick of a calibration page is set only once the ECU took the
// page's writes. Every page that writes, left with Yes while the ECU refuses
// every write or answers none: no tick, the red warning on the status line.
#include "support/app/BancoPaginaImpianto.h"

#include "pages/autocal/ModiLight.h"
#include "pages/autocal/T_TPS.h"
#include "base/Stato.h"
#include "pages/autocal/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/SensoriPressione.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Sensori.h"
#include "ecusim/Veicolo.h"
#include "pages/obd/Registrazione.h"
#include "pages/obd/T_ParOBD.h"
#include "obd/TabellaPID.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/T_Lambda.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "ecusim/Commutazione.h"
#include "ecusim/Serbatoio.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "ecusim/Transitori.h"
#include "ecusim/VSR.h"
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Serbatoio.h"
#include "pages/tuning/TranRil.h"
#include "pages/tuning/Registrazione.h"
#include "platform/forms/Form.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"

#include <functional>

namespace cadrix::test {
namespace {

struct Pagina {
    const char* nome;
    int16_t opzione;
    const char* finestra;
    // The ECU's memory and the test ECU's blocks the page needs.
    std::function<void()> preparo;
    // A change as the technician makes it, on the page as read.
    std::function<void(forms::Form&)> cambio;
    // Exit, Yes.
    std::function<void(forms::Form&)> esco;
};

class SpuntaUscita : public BancoPaginaImpianto {
protected:
    void Memoria(std::initializer_list<std::pair<int, uint16_t>> parole) {
        for (auto [n, v] : parole) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), v);
    }
    // The image as the ECU's memory holds it now.
    bool ImmagineDallaMemoria() {
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ImmagineAttesa());
        ImmagineLetta = true;
        return true;
    }
    // A field typed as the technician types it: focus, text, validation, focus away.
    static void Digito(forms::TextBox& t, const QString& testo) {
        if (t.GotFocus) t.GotFocus();
        t.SetText(testo);
        bool annulla = false;
        if (t.Validate) t.Validate(annulla);
        if (!annulla && t.LostFocus) t.LostFocus();
    }
    // The pressure sensors' blocks and live record, installed once.
    void Pressioni() {
        if (!pressioni_) pressioni_ = ecusim::InstallPressureSensors(ecu);
        pressioni_->hold({10, 200, 300, 850, 1, 0, 0});
    }
    // The injectors and the mapping mode the automatic calibration pages read.
    void Automappatura() {
        ecusim::InstallInjectors(ecu, motore, {4, 3});
        ecusim::InstallMapping(ecu, motore, std::make_shared<ecusim::Mapping>());
    }

    // The tank page with consistent levels; an edit of the first threshold.
    Pagina PaginaDelSerbatoio() {
        return {"tank", kSerbatoio, kFinestraSerbatoio,
                [this] {
                    Memoria({{367, 45}, {368, 990}, {362, 7}, {363, 26}, {364, 45}, {365, 63}, {366, 85}, {360, 0},
                             {163, 0}, {164, 0}, {161, 0}});
                    ecusim::InstallTank(ecu, {1200, 1300});
                },
                [](forms::Form& f) {
                    auto& p = static_cast<Serbatoio&>(f);
                    p.Livello_GotFocus(2);
                    p.Livello[2].SetText(QStringLiteral("8"));
                    bool annulla = false;
                    p.Livello_Validate(2, annulla);
                    if (!annulla) p.Livello_LostFocus(2);
                },
                [](forms::Form& f) { static_cast<Serbatoio&>(f).Esci_Click(); }};
    }

    // Each page opened, changed, left with Yes while the ECU refuses every
    // write, then while it answers none.
    void Verifico(const std::vector<Pagina>& pagine);

    std::shared_ptr<ecusim::PressureScript> pressioni_;
};

void SpuntaUscita::Verifico(const std::vector<Pagina>& pagine) {
    for (const Pagina& pg : pagine) {
        for (bool rifiutate : {true, false}) {
            SCOPED_TRACE(std::string(pg.nome) + (rifiutate ? ", writes refused" : ", writes lost"));
            ecu.clearFaults();
            ASSERT_TRUE(Centralina("VLA"));
            if (pg.preparo) pg.preparo();
            ASSERT_TRUE(ImmagineDallaMemoria());
            PagineModificate.fill(false);
            CancelloAvvisoPagina();
            ScelgoOpzione(pg.opzione);
            forms::Form* f = forms::FindForm(QLatin1String(pg.finestra));
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(LettureFinite());
            // Pages that read through the write sequence, and pages enabled by their last read.
            ASSERT_TRUE(Scorro([&] {
                return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled();
            }));
            ecu.addFault(rifiutate ? ecusim::FaultRule::Negative(0x22, 0x3B, -1) : ecusim::FaultRule::Silent(0x3B, -1));
            auto aperta = [&] { return forms::FindForm(QLatin1String(pg.finestra)) == f; };
            // The action, its writes sent (or the page closed), a lost write's
            // time-out and the link set up again, until the program idles.
            auto dopo = [&](const std::function<void()>& azione) {
                const size_t prima = Scritture().size();
                azione();
                Scorro(
                    [&] {
                        if (!rifiutate && ScritturaSenzaRisposta()) TimeOut();
                        return (Scritture().size() > prima || !aperta()) && CollegamentoAttivo &&
                               CodiceAtteso == -1 && PossoInviare;
                    },
                    600);
                if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
            };
            dopo([&] { pg.cambio(*f); });
            domande.clear();
            box.mostrati.clear();
            risposta = forms::vbYes;
            if (aperta()) dopo([&] { pg.esco(*f); });
            // The exit asked and Yes was answered (a lost write drops the link,
            // and some pages close on it before their exit).
            if (rifiutate) {
                EXPECT_EQ(domande.size(), 1) << domande.join(QStringLiteral(" / ")).toStdString();
                // The question about unsaved changes has one title on every page.
                EXPECT_EQ(box.titoli(), QStringList{LeggoTestoLingua("SEGNALAZIONI", "TITOLO_2")});
                // Every page's refused exit says the same, with what to do.
                EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));
            }
            NessunaSpuntaEChiudo(pg.opzione, pg.finestra, f);
        }
    }
}

TEST_F(SpuntaUscita, WritesRefusedOrLostLeaveNoTickAndTheWarning) {
    Verifico({
        {"installation", kT_Impianto, kFinestraT_Impianto, {},
         [](forms::Form& f) {
             auto& p = static_cast<T_Impianto&>(f);
             p.SegnaleLambda1.SetEnabled(true);
             p.SegnaleLambda1.SetListIndex(p.SegnaleLambda1.ListIndex() == 1 ? 0 : 1);
         },
         [](forms::Form& f) { static_cast<T_Impianto&>(f).Esci.Click(); }},
        PaginaDelSerbatoio(),
        {"changeover", kCommutazione, kFinestraCommutazione,
         [this] {
             ecusim::UseChangeoverSample(ecu.memory());
             ecusim::InstallChangeover(ecu, {});
         },
         [](forms::Form& f) { Digito(static_cast<Commutazione&>(f).DatoComm(0), QStringLiteral("12")); },
         [](forms::Form& f) { static_cast<Commutazione&>(f).Esci_Click(); }},
        {"VSR", kPagVSR, kFinestraPagVSR,
         [this] {
             ecusim::InstallChangeover(ecu);
             ecusim::InstallVsr(ecu, motore, {});
             Memoria({{163, 0x30}});
         },
         [](forms::Form& f) { static_cast<PagVSR&>(f).chkSmoothOff.SetValue(1); },
         [](forms::Form& f) { static_cast<PagVSR&>(f).Esci_Click(); }},
        {"deformation", kDeformazione, kFinestraDeformazione,
         [this] {
             ecusim::UseLambdaProbes(ecu, true, true);
             ecusim::InstallDeformation(ecu, motore, {true, true, 29});
         },
         [this](forms::Form& f) {
             auto& d = static_cast<Deformazione&>(f);
             d.SondaInMem[0].SetValue(true);
             LettureFinite();
             d.AbilDef.SetValue(d.AbilDef.Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
         },
         [](forms::Form& f) { static_cast<Deformazione&>(f).Esci_Click(); }},
        {"transients", kTranRil, kFinestraTranRil,
         [this] {
             ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*campione_, 0), ecusim::HasLambda(*campione_, 1));
             ecusim::InstallTransients(ecu, motore, {});
             // The open-loop curve at 100 %, inside its limits.
             for (int& v : s.curvaOL) v = 1024;
             ecu.setRecord(0xDB, ecusim::BlockDB(s));
         },
         [](forms::Form& f) { Digito(static_cast<TranRil&>(f).DatoRComm[1], QStringLiteral("1500")); },
         [](forms::Form& f) { static_cast<TranRil&>(f).Esci_Click(); }},
        {"lambda", kT_Lambda, kFinestraT_Lambda,
         [this] {
             ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*campione_, 0), ecusim::HasLambda(*campione_, 1));
             Memoria({{163, 0x30}, {164, 3}, {162, 1}, {260, 4}, {261, 100}, {262, 900}, {263, 200}, {264, 450}});
         },
         [](forms::Form& f) {
             auto& p = static_cast<T_Lambda&>(f);
             p.DirInvPre1[1].SetValue(!p.DirInvPre1[1].Value());
         },
         [](forms::Form& f) { static_cast<T_Lambda&>(f).Esci_Click(); }},
        {"OBD set-up", kT_ParOBD, kFinestraT_ParOBD,
         [this] {
             QString perche;
             ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"),
                                                          folder.path(), NomeDatabaseEOBD, &perche),
                       0);
             CostruiscoTabellaPID();
             ecusim::InstallVehicle(ecu, motore, {});
         },
         [](forms::Form& f) { static_cast<T_ParOBD&>(f).AbilDefault_Click(); },
         [](forms::Form& f) { static_cast<T_ParOBD&>(f).Esci_Click(); }},
        {"automatic calibration", kT_TPS, kFinestraT_TPS, [this] { Automappatura(); },
         [](forms::Form&) { ParametriCalibrazioneGas.Q.Valore = ParametriCalibrazioneGas.Q.ValoreLetto + 0.5; },
         [](forms::Form& f) { static_cast<T_TPS&>(f).Esci_Click(); }},
        {"fine tuning", kModiLight, kFinestraModiLight, [this] { Automappatura(); },
         [](forms::Form& f) { static_cast<ModiLight&>(f).ModiM.SetValue(10); },
         [](forms::Form& f) { static_cast<ModiLight&>(f).Esci_Click(); }},
    });
}

// The tank page twice in a row: the second visit's refused exit says what
// the first one's did.
TEST_F(SpuntaUscita, OnTheTankPageOnTheSecondVisitToo) { Verifico({PaginaDelSerbatoio(), PaginaDelSerbatoio()}); }

// The pressure-sensor pages read on opening with a single request, not a read
// sequence: each twice in a row, the second visit on the link its lost write
// set up again. The MAP page's memory holds no points: the page's defaults.
TEST_F(SpuntaUscita, OnThePressureSensorPagesToo) {
    struct Sensore {
        const char* nome;
        int16_t opzione;
        const char* finestra;
        int primoPunto;  // the first of the four words of the points
        ModelloSensorePressione& parametri;
    };
    const Sensore sensori[] = {
        {"petrol pressure", kT_PressBenz, kFinestraT_PressBenz, 412, ParametriPressBenz},
        {"MAP", kT_MAP, kFinestraT_MAP, 408, ParametriMAP},
    };
    for (const Sensore& s : sensori) {
        const int w = s.primoPunto;
        ModelloSensorePressione* parametri = &s.parametri;
        const Pagina pagina{s.nome, s.opzione, s.finestra,
             [this, w] {
                 Pressioni();
                 Memoria({{163, 0x38}, {164, 0x23}, {161, 0}, {w, 0}, {w + 1, 0}, {w + 2, 0}, {w + 3, 0}});
             },
             [parametri](forms::Form&) {
                 parametri->El0.Valore = 200;
                 parametri->El1.Valore = 800;
             },
             [](forms::Form& f) { static_cast<PaginaSensore&>(f).Esci_Click(); }};
        Verifico({pagina, pagina});
    }
}

// The MAP page's exit write lost once: the page stays, with the warning. Left
// again with Yes once the ECU answers: the tick, and that warning gone.
TEST_F(SpuntaUscita, AnExitWrittenAgainTicksAndClearsTheWarning) {
    ASSERT_TRUE(Centralina("VLA"));
    Pressioni();
    Memoria({{163, 0x38}, {164, 0x23}, {161, 0}, {408, 0}, {409, 0}, {410, 0}, {411, 0}});
    ASSERT_TRUE(ImmagineDallaMemoria());
    PagineModificate.fill(false);
    CancelloAvvisoPagina();
    ScelgoOpzione(kT_MAP);
    auto* f = static_cast<PaginaSensore*>(forms::FindForm(QString::fromLatin1(kFinestraT_MAP)));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(LettureFinite());
    ASSERT_TRUE(Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }));
    ParametriMAP.El0.Valore = 200;
    ParametriMAP.El1.Valore = 800;
    ecu.addFault(ecusim::FaultRule::Silent(0x3B, 1));
    risposta = forms::vbYes;
    f->Esci_Click();
    ASSERT_TRUE(Scorro(
        [&] {
            if (ScritturaSenzaRisposta()) TimeOut();
            return !AvvisoPagina.isEmpty() && CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare;
        },
        600));
    EXPECT_FALSE(PagineModificate[size_t(kT_MAP)]);
    ASSERT_EQ(forms::FindForm(QString::fromLatin1(kFinestraT_MAP)), f);
    EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);

    f->Esci_Click();
    ASSERT_TRUE(Scorro([] { return PagineModificate[size_t(kT_MAP)]; }, 600));
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
    EXPECT_NE(m().Segnalazione1.Caption(), LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));
}

// The MAP page's exit write refused: the refusal's reason, then the warning,
// in the row under the status bar's three panes; the identification of the
// ECU stays in the middle one all the while.
TEST_F(SpuntaUscita, TheRefusalAndTheWarningLeaveTheIdentificationInPlace) {
    ASSERT_TRUE(Centralina("VLA"));
    Pressioni();
    Memoria({{163, 0x38}, {164, 0x23}, {161, 0}, {408, 0}, {409, 0}, {410, 0}, {411, 0}});
    ASSERT_TRUE(ImmagineDallaMemoria());
    CancelloAvvisoPagina();
    ScelgoOpzione(kT_MAP);
    auto* f = static_cast<PaginaSensore*>(forms::FindForm(QString::fromLatin1(kFinestraT_MAP)));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(LettureFinite());
    ASSERT_TRUE(Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }));
    const forms::Label& s0 = m().Segnalazione;
    const forms::Label& s1 = m().Segnalazione1;
    const forms::Label& centralina = m().SegnalazioneCentralina;
    const QString identita = s1.Caption();
    ASSERT_TRUE(identita.contains(IdentificazioneCentralina.CodiceHardware.trimmed())) << identita.toStdString();
    const int32_t x = s1.Left(), y = s1.Top(), w = s1.Width();
    EXPECT_FALSE(centralina.Visible());
    auto sotto = [&](const QString& testo) {
        EXPECT_EQ(s1.Caption(), testo);
        EXPECT_GE(s1.Top(), s0.Top() + s0.Height());
        EXPECT_EQ(s1.Left(), s0.Left());
        EXPECT_TRUE(centralina.Visible());
        EXPECT_EQ(centralina.ShownText(), identita);
        EXPECT_EQ(centralina.Left(), x);
        EXPECT_EQ(centralina.Top(), y);
        EXPECT_EQ(centralina.Width(), w);
    };
    ParametriMAP.El0.Valore = 200;
    ParametriMAP.El1.Valore = 800;
    ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, 1));
    risposta = forms::vbYes;
    f->Esci_Click();
    ASSERT_TRUE(Scorro([&] { return m().DurataNeg.Enabled() && s1.Caption().contains(QStringLiteral("22H")); }, 600));
    {
        SCOPED_TRACE("refusal");
        sotto(s1.Caption());
    }
    Scatta(m().DurataNeg);
    ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare; }, 600));
    {
        SCOPED_TRACE("warning");
        sotto(LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));
    }
    CancelloAvvisoPagina();
    EXPECT_EQ(s1.Caption(), identita);
    EXPECT_EQ(s1.Left(), x);
    EXPECT_EQ(s1.Top(), y);
    EXPECT_FALSE(centralina.Visible());
}

}  // namespace
}  // namespace cadrix::test
