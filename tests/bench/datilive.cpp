// Cost of one live-data reply on its way to the screen in the live-data
// window: the 0xA1 record decoded, the value boxes refreshed, and, once per
// batch, ten traces appended and the charts drawn (painted, offscreen).
#include "bench/support/Pagina.h"

#include <QApplication>
#include <QWidget>

#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/TabellaCanali.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "pages/livedata/Registrazione.h"
#include "pages/livedata/VisualDati.h"
#include "platform/forms/Form.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "support/base/ProgramFolder.h"

#include <cmath>
#include <memory>

namespace {

using namespace cadrix;

QByteArray Record(int i) {
    bench::Record r("61A1");
    const double s = std::sin(i * 0.05);
    r.w(0x0138); r.c(0); r.c(1); r.c(25);
    r.w(1200 + int(40 * s)); r.w(600 + int(200 * s)); r.w(600); r.w(600); r.w(0); r.w(600);
    r.w(500 + int(300 * s)); r.w(600 + int(300 * s)); r.w(2000 + int(900 * s)); r.w(450); r.w(700); r.w(3000);
    r.w(13800); r.w(1024); r.w(1024 + int(50 * s)); r.c(0); r.w(64 * 32); r.c(0);
    r.w((i * 150) & 0xFFFF);  // stamp, ms
    r.w(1024);
    return r.b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    VisualDati* v = nullptr;

    Ambiente() {
        CreoIniImpostazioni();
        LeggoParametriCollegamento(ParametriCollegamento, false);
        ParametriCollegamento.TempoAcqDati = 150;
        CostruiscoTabellaCanali();
        // Ten traces on three charts.
        const int canali[] = {0, 1, 2, 4, 6, 7, 8, 9, 16, 27};
        const QString f = IniImpostazioni();
        ScrivoIni(f, "GRAFICI", "NGrafici", "3");
        for (int k = 1; k <= 10; ++k) {
            ScrivoIni(f, "GRAFICI", QStringLiteral("CanaleP%1").arg(k), QString::number(canali[k - 1]));
            ScrivoIni(f, "GRAFICI", QStringLiteral("GraficoP%1").arg(k), QString::number(1 + (k - 1) / 4));
        }
        MDISeqF& m = FormMDISeqF();
        m.Show();
        m.Resize();
        m.Move(0, 0, 1280 * 15, 1000 * 15);
        m.SetWindowState(forms::vbMaximized);
        AproFinestra(QString::fromLatin1(kFinestraVisualDati));
        ScaricoMenuPrincipale();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        v = FinestraVisualDati();
        v->Ridimensiono.Fire();
        v->GraficoDati.SetVisible(true);
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

// One reply: decoded, boxes refreshed; every CampioniPerSecondo-th also
// appends the ten traces and the charts are painted.
void BM_RispostaSchermo(benchmark::State& state) {
    Ambiente& a = ambiente();
    int i = 0, blocchi = 0;
    QWidget* grafico = a.v->GraficoDati.Widget();
    for (auto _ : state) {
        const int16_t prima = IndiceBufferGrafico;
        DecodificoRispostaDatiLive(Risposta(Record(i++)));
        a.v->VisDati.Fire();
        if (IndiceBufferGrafico == 1 && prima != 1) {
            grafico->repaint();
            ++blocchi;
        }
    }
    state.counters["batches"] = blocchi;
    state.counters["points"] = double(a.v->GraficoDati.Points(1).size());
}
BENCHMARK(BM_RispostaSchermo)->Iterations(3000);

// The batch alone: ten traces of six points appended and painted.
void BM_BloccoDieciTracce(benchmark::State& state) {
    Ambiente& a = ambiente();
    QWidget* grafico = a.v->GraficoDati.Widget();
    for (auto _ : state) {
        TempoCampione += 0.9;
        for (int k = 0; k < kProfiliGrafico; ++k)
            for (int p = 1; p <= 6; ++p) BufferGrafici[size_t(k)][size_t(p)] = {TempoCampione + p * 0.15, 100.0 * k + p};
        a.v->DisegnoBloccoGrafici();
        grafico->repaint();
    }
}
BENCHMARK(BM_BloccoDieciTracce)->Iterations(300);

}  // namespace
