// The menu tick of a calibration page is set only once the ECU took the
// page's writes. Every page that writes, left with Yes while the ECU refuses
// every write or answers none: no tick, the red warning on the status line.
#include "support/app/BancoPaginaImpianto.h"
#include "support/app/CambiPagine.h"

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

// A row of the common list; `cambio` in place of the row's change.
struct Voce {
    const char* nome;
    std::function<void(cambi::BancoCambi&, forms::Form&)> cambio{};
};

class SpuntaUscita : public cambi::BancoCambi {
protected:
    // Each page opened, changed, left with Yes while the ECU refuses every
    // write, then while it answers none.
    void Verifico(std::initializer_list<Voce> pagine);
    // The MAP page as its row sets it up, chosen, read and usable; nothing ticked.
    PaginaSensore* AproMAP();
};

PaginaSensore* SpuntaUscita::AproMAP() {
    const cambi::RigaPagina& pg = cambi::Riga("MAP");
    if (!Centralina(pg.famiglia)) return nullptr;
    pg.preparo(*this);
    if (!ImmagineDallaMemoria()) return nullptr;
    PagineModificate.fill(false);
    CancelloAvvisoPagina();
    ScelgoOpzione(pg.opzione);
    auto* f = static_cast<PaginaSensore*>(forms::FindForm(QString::fromLatin1(pg.finestra)));
    if (!f || !LettureFinite()) return nullptr;
    if (!Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }))
        return nullptr;
    return f;
}

void SpuntaUscita::Verifico(std::initializer_list<Voce> pagine) {
    for (const Voce& v : pagine) {
        const cambi::RigaPagina& pg = cambi::Riga(v.nome);
        const auto& cambio = v.cambio ? v.cambio : pg.cambio;
        for (bool rifiutate : {true, false}) {
            SCOPED_TRACE(std::string(pg.nome) + (rifiutate ? ", writes refused" : ", writes lost"));
            ecu.clearFaults();
            ASSERT_TRUE(Centralina("VLA"));
            if (pg.preparo) pg.preparo(*this);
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
            dopo([&] { cambio(*this, *f); });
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
    Verifico({{"installation"}, {"tank"}, {"changeover"}, {"VSR"}, {"deformation"}, {"transients"}, {"lambda"},
              // The defaults applied at once: the page's own set-up writes are refused too.
              {"OBD set-up", [](cambi::BancoCambi&, forms::Form& f) { cambi::come<T_ParOBD>(f).AbilDefault_Click(); }},
              {"automatic calibration"}, {"fine tuning"}});
}

// The tank page twice in a row: the second visit's refused exit says what
// the first one's did.
TEST_F(SpuntaUscita, OnTheTankPageOnTheSecondVisitToo) { Verifico({{"tank"}, {"tank"}}); }

// The pressure-sensor pages read on opening with a single request, not a read
// sequence: each twice in a row, the second visit on the link its lost write
// set up again. The MAP page's memory holds no points: the page's defaults.
TEST_F(SpuntaUscita, OnThePressureSensorPagesToo) {
    Verifico({{"petrol"}, {"petrol"}});
    Verifico({{"MAP"}, {"MAP"}});
}

// A page ticked on its first visit, changed again and left with Yes while the
// ECU refuses every write: no tick (the ECU may hold part of the refused
// exit), the page open with the warning; No writes the page back as read at
// this opening, the first visit's work: its tick comes back.
TEST_F(SpuntaUscita, NoAfterARefusedExitOnALaterVisitGivesTheEarlierTickBack) {
    // (The tank's Yes writes its blocks as shown even when each edit was taken.)
    for (const char* nome : {"tank"}) {
        SCOPED_TRACE(nome);
        const cambi::RigaPagina& pg = cambi::Riga(nome);
        ecu.clearFaults();
        ASSERT_TRUE(Centralina(pg.famiglia));
        if (pg.preparo) pg.preparo(*this);
        ASSERT_TRUE(ImmagineDallaMemoria());
        PagineModificate.fill(false);
        CancelloAvvisoPagina();
        auto apro = [&]() -> forms::Form* {
            ScelgoOpzione(pg.opzione);
            forms::Form* f = forms::FindForm(QLatin1String(pg.finestra));
            if (!f || !LettureFinite()) return nullptr;
            if (!Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }))
                return nullptr;
            return f;
        };
        auto chiusa = [&] { return forms::FindForm(QLatin1String(pg.finestra)) == nullptr && CodiceAtteso == -1; };
        forms::Form* f = apro();
        ASSERT_NE(f, nullptr);
        pg.cambio(*this, *f);
        AttendoLinea();
        risposta = forms::vbYes;
        pg.esco(*f);
        ASSERT_TRUE(Scorro(chiusa, 600));
        ASSERT_TRUE(PagineModificate[size_t(pg.opzione)]);

        f = apro();
        ASSERT_NE(f, nullptr);
        (pg.cambioAncora ? pg.cambioAncora : pg.cambio)(*this, *f);
        AttendoLinea();
        ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, -1));
        const size_t prima = Scritture().size();
        pg.esco(*f);
        ASSERT_TRUE(Scorro([&] { return Scritture().size() > prima && CodiceAtteso == -1 && PossoInviare; }, 600));
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        ASSERT_EQ(forms::FindForm(QLatin1String(pg.finestra)), f);
        EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));
        EXPECT_FALSE(PagineModificate[size_t(pg.opzione)]);
        ecu.clearFaults();
        risposta = forms::vbNo;
        pg.esco(*f);
        ASSERT_TRUE(Scorro(chiusa, 600));
        EXPECT_TRUE(PagineModificate[size_t(pg.opzione)]);
    }
}

// The MAP page's exit write lost once: the page stays, with the warning. Left
// again with Yes once the ECU answers: the tick, and that warning gone.
TEST_F(SpuntaUscita, AnExitWrittenAgainTicksAndClearsTheWarning) {
    PaginaSensore* f = AproMAP();
    ASSERT_NE(f, nullptr);
    cambi::Riga("MAP").cambio(*this, *f);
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
    PaginaSensore* f = AproMAP();
    ASSERT_NE(f, nullptr);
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
    cambi::Riga("MAP").cambio(*this, *f);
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
