// The guided forward of a set-up step the ECU refuses: the page stays on its
// step with its values, the working image and the values as read as they
// were; the next forward, taken, saves the image and moves on.
#include "support/app/BancoPaginaImpianto.h"
#include "support/app/CambiPagine.h"

#include "base/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ModelloGiri.h"
#include "calibration/Stato.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "pages/autocal/T_TPS.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/SensoriPressione.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Impianto.h"
#include "platform/forms/Form.h"

#include <functional>
#include <memory>
#include <utility>

namespace cadrix::test {
namespace {

// Runs five guided pages in turn through one loop, driven by a table of steps that says how to
// prepare the ECU, what to change and which forward button to press. The forward is pressed twice
// on the same open form, first with the 3B writes refused and then with the fault gone, and the
// image file and a value as read are compared around both presses. The fixture adds ECU set-up
// helpers and a wait to the installation page's bench. Guided mode is global, so the destructor
// switches it off even when an ASSERT leaves the loop early.
class AvantiRifiutato : public BancoPaginaImpianto {
public:
    ~AvantiRifiutato() override { ModoGuidato = false; }
    void Memoria(std::initializer_list<std::pair<int, uint16_t>> parole) {
        // Words are numbered from 1 and take two bytes, so word 163 lies at 0xE0000 + 324 =
        // 0xE0144.
        for (auto [n, v] : parole) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), v);
    }
    void Pressioni() {
        // Installed once and kept, so the petrol step only sets again the readings the MAP step
        // already used.
        if (!pressioni_) pressioni_ = ecusim::InstallPressureSensors(ecu);
        pressioni_->hold({10, 200, 300, 850, 1, 0, 0});
    }
    ecusim::Ecu& Ecu() { return ecu; }
    // The writes sent so far, the changeover status's too.
    size_t Inviate() const {
        size_t n = 0;
        for (const ecusim::Request& q : ecu.requests()) n += q.service.startsWith('\x3B');
        return n;
    }
    const ecusim::SampleEcu& Campione() { return *campione_; }
    std::shared_ptr<ecusim::Engine>& Motore() { return motore; }
    // Until the page closed, or the link is idle with the page usable.
    void Fino(forms::Form* f, const char* finestra) {
        // The condition cannot hold, so this wait runs out its count and gives the click time to
        // start its writes; the idle test below could otherwise be met before anything was sent.
        Scorro([] { return false; }, 4);
        Scorro([&] {
            // The form is looked up first: once the page has closed, the || stops there and f is
            // not dereferenced.
            return forms::FindForm(QLatin1String(finestra)) != f ||
                   (CodiceAtteso == -1 && PossoInviare && SequenzaScrittura.Indice == -1 && f->Enabled());
        }, 600);
        AttendoLinea();
    }

private:
    std::shared_ptr<ecusim::PressureScript> pressioni_;
};

template <class P>
P& come(forms::Form& f) {
    // The cast is unchecked, so P must be the class of the page that the same table row opens.
    return static_cast<P&>(f);
}

TEST_F(AvantiRifiutato, TheRefusedForwardLeavesTheImageAndTheValuesAsRead) {
    struct Passo {
        const char* nome;
        const char* famiglia;
        const char* finestra;
        // May be empty, as for the installation and automatic calibration steps; the loop tests it
        // before the call.
        std::function<void(AvantiRifiutato&)> preparo;
        std::function<void(AvantiRifiutato&, forms::Form&)> cambio;
        // A value the save moves the value as read to: its current value and its value as read.
        std::pair<double*, double*> campo;
        std::function<void(forms::Form&)> avanti;
    };
    const Passo passi[] = {
        {"installation", "VLA", kFinestraT_Impianto, {},
         [](AvantiRifiutato&, forms::Form& f) { cambi::Digito(come<T_Impianto>(f).Cilindrata, QStringLiteral("1800")); },
         {&ParametriImpianto.Cilindrata.Valore, &ParametriImpianto.Cilindrata.ValoreLetto}, [](forms::Form& f) { come<T_Impianto>(f).AvantiTar.Click(); }},
        {"RPM", "S&R", kFinestraT_Giri,
         [](AvantiRifiutato& b) {
             // Needs Centralina to have run first, because that call creates the engine whose feed
             // state is set next.
             ecusim::UseRpmSignal(b.Ecu(), b.Campione());
             b.Motore()->feedState = 1;
         },
         [](AvantiRifiutato&, forms::Form&) {
             // One above the value as read, so the forward has a difference to save whatever the
             // ECU returned.
             ParametriGiri.ImpulsiRPM.Valore = ParametriGiri.ImpulsiRPM.ValoreLetto + 1;
         },
         {&ParametriGiri.ImpulsiRPM.Valore, &ParametriGiri.ImpulsiRPM.ValoreLetto}, [](forms::Form& f) { come<T_Giri>(f).AvantiTar.Click(); }},
        {"MAP", "VLA", kFinestraT_MAP,
         [](AvantiRifiutato& b) {
             b.Pressioni();
             b.Memoria({{163, 0x38}, {164, 0x23}, {161, 0}, {408, 0}, {409, 0}, {410, 0}, {411, 0}});
         },
         [](AvantiRifiutato&, forms::Form&) {
             ParametriMAP.El0.Valore = 200;
             ParametriMAP.El1.Valore = 800;
         },
         {&ParametriMAP.El1.Valore, &ParametriMAP.El1.ValoreLetto}, [](forms::Form& f) { come<PaginaSensore>(f).AvantiTar_Click(); }},
        {"petrol", "VLA", kFinestraT_PressBenz,
         [](AvantiRifiutato& b) {
             b.Pressioni();
             b.Memoria({{163, 0x38}, {164, 0x23}, {161, 0}, {412, 0}, {413, 0}, {414, 0}, {415, 0}});
         },
         [](AvantiRifiutato&, forms::Form&) {
             ParametriPressBenz.El0.Valore = 200;
             ParametriPressBenz.El1.Valore = 800;
         },
         {&ParametriPressBenz.El1.Valore, &ParametriPressBenz.El1.ValoreLetto}, [](forms::Form& f) { come<PaginaSensore>(f).AvantiTar_Click(); }},
        // The step's run stood in for as done: its line as the page shows it.
        {"automatic calibration", "VLA", kFinestraT_TPS, {},
         [](AvantiRifiutato&, forms::Form&) {
             ASSERT_EQ(TaraturaInCorso, -1);
             // With both flags down and no calibration running, the page takes the forward as an
             // ordinary save; the 0.25 added to Q is what there is to write.
             Automappatura.AvvioPendente = false;
             Automappatura.DaEseguire = false;
             ParametriCalibrazioneGas.Q.Valore = ParametriCalibrazioneGas.Q.ValoreLetto + 0.25;
         },
         {&ParametriCalibrazioneGas.Q.Valore, &ParametriCalibrazioneGas.Q.ValoreLetto}, [](forms::Form& f) { come<T_TPS>(f).AvantiTar_Click(); }},
    };
    const QString nonScritta = LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA");
    // With an empty text the later comparison with AvvisoPagina could pass without any notice on
    // the page.
    ASSERT_FALSE(nonScritta.isEmpty());
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        ecu.clearFaults();
        ASSERT_TRUE(Centralina(p.famiglia));
        if (p.preparo) p.preparo(*this);
        {
            // Centralina has already written the image, but preparo may have changed ECU words
            // since, so it is written again before the page opens.
            QFile f(PercorsoImmagineMappa());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ImmagineAttesa());
        }
        // Must follow the rewrite above, which would put the three diagnosis records back.
        DiagnosiSpenta();
        ImmagineLetta = true;
        // Drops a notice left by the previous step, so the one checked after the refusal belongs
        // to this forward.
        CancelloAvvisoPagina();
        // A step past the session's list: the forward closes the page onto the menu.
        ModoGuidato = true;
        DirezioneGuidata = false;
        PassoGuidato = 50;
        NumeroPassiGuidati = 9;
        Servizi().AproFinestra(QLatin1String(p.finestra));
        forms::Form* f = forms::FindForm(QLatin1String(p.finestra));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(LettureFinite());
        // The page may also write on opening; changing values before that has ended would mix its
        // traffic with the forward's.
        ASSERT_TRUE(Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }));
        p.cambio(*this, *f);
        AttendoLinea();
        auto [valore, lettoOra] = p.campo;
        // Copied, because lettoOra points into the live model and would follow any change made by
        // the save.
        const double letto = *lettoOra;
        ASSERT_NE(*valore, letto);
        const QByteArray prima = Immagine();

        ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, -1));
        // Counted before the click, so the later check proves that a write really went out and was
        // refused, not that the page stayed because nothing was sent.
        const size_t scritte = Inviate();
        p.avanti(*f);
        Fino(f, p.finestra);
        // Fired by hand if it is running, so the checks below do not depend on waiting for it.
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        EXPECT_GT(Inviate(), scritte);
        ASSERT_EQ(forms::FindForm(QLatin1String(p.finestra)), f);
        EXPECT_TRUE(ModoGuidato);
        EXPECT_EQ(AvvisoPagina, nonScritta);
        EXPECT_EQ(Immagine(), prima);
        EXPECT_EQ(*lettoOra, letto);

        ecu.clearFaults();
        // Nothing is typed again: the second forward can save only because the refused one left
        // the changed value in place.
        p.avanti(*f);
        Fino(f, p.finestra);
        // By now f may point to a closed form, so it is only compared; lettoOra stays usable
        // because it points into a global model.
        EXPECT_NE(forms::FindForm(QLatin1String(p.finestra)), f);
        EXPECT_NE(Immagine(), prima);
        EXPECT_EQ(*lettoOra, *valore);
        // Guided mode goes off and pending events run before the next step opens its own page.
        ModoGuidato = false;
        Scorro([] { return false; }, 4);
    }
}

}  // namespace
}  // namespace cadrix::test
