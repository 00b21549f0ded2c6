// Cost of one transients live record 0x61 0xA3 onto the open transients page:
// the cells, the value labels, the indicators, the advance-map block and the
// three charts (Qt Charts, offscreen), against the page's 250 ms poll.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "base/TabellaCanali.h"
#include "calibration/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "replies/Stato.h"
#include "pages/tuning/TranRilPagina.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "support/app/ProgramFolder.h"

#include <cmath>

namespace {

using namespace cadrix;

QByteArray Record(int i) {
    QByteArray b = QByteArray::fromHex("61A3");
    auto w = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto c = [&](int v) { b.append(char(v)); };
    const double s = 0.5 + 0.5 * std::sin(i * 0.05);
    w(900 + int(4000 * s)); w(300 + int(700 * s)); w(1024); w(1100); w(200); w(700); w(3000);
    c(0); c(4); c(0x0F); c(25); c(1); w(0); w(570); w(500 + int(500 * s)); w(600 + int(500 * s));
    w(1000); w(400); w(25); w(1000); w(1500);
    c(0); c(5); c(1); c(int(7 * s)); c(int(15 * s)); c(1);
    return b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    TranRil* t = nullptr;

    Ambiente() {
        LeggoParametriCollegamento(ParametriCollegamento, false);
        CostruiscoTabellaCanali();
        MDISeqF& m = FormMDISeqF();
        m.Show();
        m.Move(0, 0, 1280 * 15, 1000 * 15);
        m.SetWindowState(forms::vbMaximized);
        FamigliaCentralina = QStringLiteral("VLA");
        NumeroVersioneCentralina = 11;
        CaratteristicheCentralina.SparkAdv = 1;
        ConfigurazioneImpiantoTranRil.Valore = 0x10;
        AproFinestra(QStringLiteral("TranRil"));
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        t = FinestraTranRil();
        CodiceAtteso = -1;
        SequenzaLettura.Indice = -1;
        for (int i = 0; i <= 16; ++i) TabellaPuntiGiri[size_t(i)].Valore = 500 + 400 * i;
        for (int i = 0; i < 16; ++i) {
            CentriPuntiGiri[size_t(i)].Valore = 700 + 400 * i;
            VettoriAnticipi.Giri[size_t(i)].Valore = 800 + 400 * i;
        }
        for (int j = 0; j < 8; ++j) VettoriAnticipi.MAP[size_t(j)].Valore = 250 + 150 * j;
        ParametriAnticipi[1].Valore = 3;
        AbilitazioneOL.Valore = 1;
        t->AggiornoPaginaTranRil();
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void BM_RecordTranRil(benchmark::State& state) {
    Ambiente& a = ambiente();
    int i = 0;
    QWidget* w = a.t->Widget();
    for (auto _ : state) {
        RichiestaCommutazione = -1;
        DecodificoRispostaDatiLive(Risposta(Record(i++)));
        w->repaint();
    }
    state.counters["points"] = double(a.t->GraficoTON.Points(1).size());
}
BENCHMARK(BM_RecordTranRil)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
