// The ECU information and actuator test pages against the test ECU: the
// diagnostics bench with the live data (status words, OBD link bytes) and
// the injector block installed. The program's timers tick only when the
// test ticks them.
#pragma once
#include "BancoDiagnostica.h"

#include <functional>
#include <vector>

#include "ecusim/Iniettori.h"
#include "ecusim/LiveData.h"
#include "link/Principale.h"
#include "pages/diagnostics/TestAttuatori.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "pages/diagnostics/VisInf.h"
#include "platform/forms/Timer.h"

namespace cadrix::test {

class BancoInformazioni : public BancoDiagnostica {
protected:
    explicit BancoInformazioni(bool pty = false) : BancoDiagnostica(pty) { forms::SetRealTicks(pty); }
    ~BancoInformazioni() override { forms::SetRealTicks(true); }

    // The ECU of `famiglia` with `iniettori` injectors (delay `ritardo`), on the
    // diagnostics function; `calibrazione` replaces its calibration code.
    bool Ecu(const char* famiglia, int iniettori = 4, int ritardo = 3, const char* calibrazione = nullptr) {
        const ecusim::SampleEcu* c = ecusim::SampleOf(QLatin1String(famiglia));
        if (!c) return false;
        motore = ecusim::InstallLiveData(ecu);
        motore->feedState = 0;  // engine off on petrol: every test but the modular ones may start
        ecusim::InstallInjectors(ecu, motore, {iniettori, ritardo});
        if (!Centralina(famiglia, {})) return false;
        if (calibrazione) {
            ecusim::StandardRecord r = c->record;
            r.calibration = calibrazione;
            ecu.identification().setStandard(r);
            IdentificazioneCentralina.CodiceCalibrazione = QString::fromLatin1(calibrazione);
        }
        return true;
    }

    template <class P>
    P* Apri(const char* nome, P* (*pagina)()) {
        ecu.clearRequests();
        AproFinestra(QLatin1String(nome));
        return pagina();
    }
    // Nothing awaited, the scheduler free.
    bool Quieta() {
        return Aspetto([] { return CodiceAtteso == -1 && PossoInviare && RichiestaSingola.Messaggio.isEmpty() &&
                                  SequenzaScrittura.Indice == -1 && (SequenzaLettura.Indice == -1 || SequenzaLettura.Codici[0] == 1204); },
                      400);
    }
    // The information page open on the S&R ECU that holds OBD link type
    // `tipo` and MEMORY 6 mode `modo`, its reads done; nullptr otherwise.
    VisInf* ApriConOBD(uint8_t tipo, uint8_t modo) {
        if (!Ecu("S&R")) return nullptr;
        motore->obdLinkType = tipo;
        motore->obdMode6 = modo;
        VisInf* p = Apri(kFinestraVisInf, &PaginaVisInf);
        return p && Quieta() ? p : nullptr;
    }
    // `n` sends of the scheduler, each answered.
    void Giri(int n) {
        for (int i = 0; i < n; ++i) {
            Invio();
            if (pty_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            Giro(4);
        }
    }
    // The page's requests since it opened, TesterPresent left out.
    std::vector<QByteArray> Dal(size_t da) const {
        std::vector<QByteArray> r = Richieste();
        return da < r.size() ? std::vector<QByteArray>(r.begin() + long(da), r.end()) : std::vector<QByteArray>{};
    }
    static bool Fuori() { return PaginaAttiva == IdPagina::Menu; }
    // The ECU silent until the page's next request times out: the link down,
    // the timers on their own (for the new link's set-up once it answers).
    void PerdoCollegamento() {
        forms::SetRealTicks(true);
        ecu.addFault(ecusim::FaultRule::Silent());
        const size_t prima = Richieste().size();
        ASSERT_TRUE(Scorro([&] { return Richieste().size() > prima; }));
        TimeOut();
        ASSERT_FALSE(CollegamentoAttivo);
    }
    // The page left by `esco` with the link down: it stays, waiting to give
    // back what it set; the ECU answering again, the new link, the page
    // closed. Its requests from the exit on.
    std::vector<QByteArray> RestituzioneDopoIlCollegamento(const std::function<void()>& esco) {
        const size_t da = Richieste().size();
        esco();
        EXPECT_FALSE(Fuori());
        EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QStringLiteral("AVVISI"), QStringLiteral("RIPRISTINO_IN_ATTESA")));
        ecu.clearFaults();
        EXPECT_TRUE(Scorro(&BancoInformazioni::Fuori));
        forms::SetRealTicks(false);
        return Dal(da);
    }

    std::shared_ptr<ecusim::Engine> motore;
};

}  // namespace cadrix::test
