// Cost of one step of the automatic calibration on its page: the 0xA8
// record decoded with the views refreshed and the chart point drawn, then
// the 0xA9 record decoded and the phase machine's step in a regulation
// window (painted, offscreen).
#include "bench/support/Pagina.h"

#include <QApplication>
#include <QWidget>

#include "pages/autocal/Automappatura.h"
#include "pages/autocal/T_TPS.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "base/Impostazioni.h"
#include "base/TabellaCanali.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "support/base/ProgramFolder.h"

#include <cmath>

namespace {

using namespace cadrix;

QByteArray A8(int i) {
    bench::Record r("61A8010116");
    const double s = std::sin(i * 0.1);
    r.w(800 + int(20 * s)); r.w(400 + int(10 * s)); r.w(325 + int(5 * s)); r.w(250); r.w(450); r.w(450); r.w(3000); r.w(0);
    r.w(410); r.w(330); r.w(1000);
    r.c(0x0F);
    r.b += QByteArray::fromHex("80808080");
    r.c(0);
    r.w(64 + int(2 * s));
    return r.b;
}

const QByteArray kA9 = QByteArray::fromHex("61A94202D001E8017800" "8403F401" "3D02DC01");

struct Ambiente {
    test::ProgramFolder cartella;
    T_TPS* p = nullptr;

    Ambiente() {
        CreoIniImpostazioni();
        bench::FinestraPrincipale();
        bench::AproPagina(kFinestraT_TPS, false);
        p = PaginaT_TPS();
        ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
        g.M.Valore = 1.1;
        g.Q.Valore = -1.0;
        g.NumeroCilindri.Valore = 4;
        g.Tb0.Valore = 1;
        g.MAP0.Valore = 67;
        g.ConfigurazioneImpianto.Valore = 0x10;
        AvvioAutomappatura();
        MacchinaAutomappatura& a = Automappatura;
        a.TONBenzina = 2.6;
        a.MAPBenzina = 400;
        a.KBenzina = 0.0048;
        CalibrazioneAutomatica = FaseCalibrazione::FinestraTutti;
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void BM_PassoAutomappatura(benchmark::State& state) {
    Ambiente& a = ambiente();
    QWidget* grafico = a.p->GraficoTPS.Widget();
    int i = 0;
    for (auto _ : state) {
        // Each window closes with a write: the phase goes back to the window as an acknowledgement would.
        if (CalibrazioneAutomatica != FaseCalibrazione::FinestraTutti)
            CalibrazioneAutomatica = FaseCalibrazione::FinestraTutti;
        SequenzaScrittura.Indice = -1;
        Gestori().DecodificoRispostaDatiLive(Risposta(A8(i++)));
        grafico->repaint();
        Gestori().DecodificoRispostaDatiLive(Risposta(kA9));
    }
    state.counters["points"] = double(a.p->GraficoTPS.Points(traccia::MAP).size());
}
BENCHMARK(BM_PassoAutomappatura)->Iterations(2000);

// The records and the machine's step without the chart's painting.
void BM_PassoSenzaDisegno(benchmark::State& state) {
    ambiente();
    int i = 0;
    for (auto _ : state) {
        if (CalibrazioneAutomatica != FaseCalibrazione::FinestraTutti)
            CalibrazioneAutomatica = FaseCalibrazione::FinestraTutti;
        SequenzaScrittura.Indice = -1;
        Gestori().DecodificoRispostaDatiLive(Risposta(A8(i++)));
        Gestori().DecodificoRispostaDatiLive(Risposta(kA9));
    }
}
BENCHMARK(BM_PassoSenzaDisegno)->Iterations(2000);

}  // namespace
