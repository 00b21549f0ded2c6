// The menu tick of a guided calibration page, left with Yes while the ECU
// refuses every write or answers none: no tick, the red warning.
#include "support/app/BancoPaginaImpianto.h"

#include "base/Stato.h"
#include "calibration/Stato.h"
#include "ecusim/SegnaleGiri.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/T_Giri.h"
#include "platform/forms/Form.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"

#include <functional>

namespace cadrix::test {
namespace {

class SpuntaUscitaGuidata : public BancoPaginaImpianto {};

struct PaginaGuidata {
    const char* nome;
    const char* famiglia;
    int16_t opzione;
    const char* finestra;
    int blocco;  // the block the exit writes, the one refused or lost; -1 every write
    std::function<void()> preparo;
    // A change as the technician makes it, on the page as read.
    std::function<void(forms::Form&)> cambio;
    std::function<void(forms::Form&)> esco;
};

TEST_F(SpuntaUscitaGuidata, WritesRefusedOrLostLeaveNoTickAndTheWarning) {
    // The RPM page's ECU block at 50 %: the change to 12.5 % shows in the exit write.
    const auto bloccoGiri = [this] {
        ecusim::UseRpmSignal(ecu, *campione_);
        ecusim::SampleRpmSignal segnale = ecusim::RpmSignalOf(*campione_);
        segnale.esponenteSafety = 1;
        ecu.setRecord(0xC8, ecusim::BlockC8(segnale));
        motore->feedState = 1;
    };
    const auto cambioGiri = [](forms::Form& f) {
        auto& p = static_cast<T_Giri&>(f);
        p.Avanzate.Click();
        p.PercSafTON.SetListIndex(3);
        p.DatiTarRPM[5].SetText(QStringLiteral("6000"));
        p.TastoOKGiri[2].Click();
    };
    const auto escoGiri = [](forms::Form& f) { static_cast<T_Giri&>(f).Esci_Click(); };
    const std::vector<PaginaGuidata> pagine = {
        {"RPM", "S&R", kT_Giri, kFinestraT_Giri, 0xC8, bloccoGiri, cambioGiri, escoGiri},
        // The changeover status write before the exit's block refused too:
        // the block never goes out.
        {"RPM, every write", "S&R", kT_Giri, kFinestraT_Giri, -1, bloccoGiri, cambioGiri, escoGiri},
    };
    for (const PaginaGuidata& pg : pagine) {
        for (bool rifiutate : {true, false}) {
            // A lost changeover write drops the link and ends the page's exit.
            if (pg.blocco < 0 && !rifiutate) continue;
            SCOPED_TRACE(std::string(pg.nome) + (rifiutate ? ", writes refused" : ", writes lost"));
            ecu.clearFaults();
            ASSERT_TRUE(Centralina(pg.famiglia));
            if (pg.preparo) pg.preparo();
            {
                QFile f(PercorsoImmagineMappa());
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(ImmagineAttesa());
            }
            DiagnosiSpenta();
            ImmagineLetta = true;
            PagineModificate.fill(false);
            CancelloAvvisoPagina();
            ScelgoOpzione(pg.opzione);
            Giro();
            forms::Form* f = forms::FindForm(QLatin1String(pg.finestra));
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(LettureFinite());
            ecusim::FaultRule guasto =
                rifiutate ? ecusim::FaultRule::Negative(0x22, 0x3B, -1) : ecusim::FaultRule::Silent(0x3B, -1);
            if (pg.blocco >= 0) guasto.at(pg.blocco);
            ecu.addFault(guasto);
            auto aperta = [&] { return forms::FindForm(QLatin1String(pg.finestra)) == f; };
            pg.cambio(*f);
            Giro();
            domande.clear();
            risposta = forms::vbYes;
            const size_t prima = Scritture().size();
            pg.esco(*f);
            // The exit's writes sent, a lost write's time-out and the link set
            // up again, until the program idles.
            Scorro(
                [&] {
                    if (!rifiutate && ScritturaSenzaRisposta()) TimeOut();
                    return (Scritture().size() > prima || !aperta()) && CollegamentoAttivo && CodiceAtteso == -1 &&
                           PossoInviare;
                },
                600);
            if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
            // The page stays with its values.
            EXPECT_TRUE(aperta());
            if (pg.blocco < 0) {
                EXPECT_EQ(Scritture().size(), prima);
            } else {
                EXPECT_GT(Scritture().size(), prima);
            }
            EXPECT_EQ(domande.size(), 1) << domande.join(QStringLiteral(" / ")).toStdString();
            NessunaSpuntaEChiudo(pg.opzione, pg.finestra, f);
        }
    }
}

}  // namespace
}  // namespace cadrix::test
