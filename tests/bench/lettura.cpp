// The program's own work per block of the memory read: the echo and the
// 0x61 0xF0 reply cut out of the receive buffer, the 50 words decoded and
// written into the image's part file, the next request framed and sent
// (to a closed port: the write itself is the serial driver's).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/Registrazione.h"
#include "ecusim/Ecu.h"
#include "ecusim/Line.h"
#include "ecusim/Memory.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "platform/serial/CommControl.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LetturaMemoria.h"
#include "link/ParametriCollegamento.h"
#include "link/Risposte.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/programming/Stato.h"
#include "pages/programming/UpLoad.h"
#include "replies/Stato.h"
#include "support/base/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdlib>

namespace {

using namespace cadrix;

QByteArray rispostaLettura(int blocco) {
    QByteArray servizio("\x61\xF0", 2);
    for (int i = 0; i < 100; ++i) servizio.append(char((blocco * 100 + i) * 37));
    QByteArray t;
    t.append(char(0x80 + servizio.size()));
    t.append(char(0xF1));
    t.append(char(0x91));
    t += servizio;
    return t + CalcoloChecksum(t);
}

void BM_BloccoLettura(benchmark::State& state) {
    test::ProgramFolder cartella;
    RegistroModuli();
    ParametriCollegamento.Code_adresse = 0x91;
    ParametriCollegamento.MsgSuccessivi = 0;
    std::vector<QByteArray> flussi;
    for (int b = 0; b < 79; ++b)
        flussi.push_back(CostruiscoTrama(RichiestaLetturaMemoria(0xE0000 + 100 * b)) + rispostaLettura(b));
    PreparoLetturaMemoria();
    SequenzaScrittura.Codici[0] = 240;
    SequenzaScrittura.TimeOut[0] = 2000;
    int b = 0;
    for (auto _ : state) {
        if (b == 79) b = 0;  // the 80th block would end the read
        IndirizzoLetturaMemoria = 0xE0000 + 100 * b;
        CodiceAtteso = 240;
        BufferRicezione = flussi[size_t(b)];
        RicevoRisposta();
        benchmark::DoNotOptimize(IndirizzoLetturaMemoria);
        ++b;
    }
    state.SetItemsProcessed(state.iterations());
    QFile parte(PercorsoParteImmagine());
    if (CodiceAtteso != 240 || parte.size() < 50 * 8) state.SkipWithError("the blocks were not decoded");
}
// Time per iteration is the program's cost per block.
BENCHMARK(BM_BloccoLettura)->Unit(benchmark::kMicrosecond);

// Of that, cutting the echo and the reply out of the receive buffer.
void BM_EstrazioneBlocco(benchmark::State& state) {
    const QByteArray flusso = CostruiscoTrama(RichiestaLetturaMemoria(0xE0000), 0x91) + rispostaLettura(0);
    for (auto _ : state) {
        QByteArray buffer = flusso;
        benchmark::DoNotOptimize(EstraggoRisposta(buffer, 0x91));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EstrazioneBlocco)->Unit(benchmark::kMicrosecond);

// The whole read of 80 blocks over a pty, with no pause between the
// messages: the program's and the test ECU's work and the pty's latency,
// without the wire time of a real K-line (a pty carries no rate).
void BM_LetturaPty(benchmark::State& state) {
    test::ProgramFolder cartella;
    RegistroModuli();
    ParametriCollegamento.Code_adresse = 0x91;
    ParametriCollegamento.MsgSuccessivi = 0;
    QDir(cartella.path()).mkpath(QStringLiteral("PORTE"));
    ecusim::PtyLine linea(cartella.path() + QStringLiteral("/PORTE/COM1"));
    ecusim::Ecu ecu(linea);
    ecusim::FillSample(ecu.memory());
    serial::SetProgramFolder(cartella.path());
    ControlliPrincipale& m = Principale();
    m.Comunic.setCommPort(1);
    m.Comunic.setPortOpen(true);
    m.Comunic.setRThreshold(1);
    // Awake: the pty shows no break, StartCommunication alone wakes the ECU.
    InvioDiretto(QByteArray(1, '\x81'));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    bool intera = true;
    for (auto _ : state) {
        CodiceAtteso = codice::LetturaMemoriaCopia;
        BufferRicezione.clear();
        AvvioLetturaUpLoad();
        QElapsedTimer limite;
        limite.start();
        while (CodiceAtteso != -1 && limite.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        intera = intera && CodiceAtteso == -1 && QFile(PercorsoImmagineMappa()).size() == 32000;
    }
    m.Comunic.setPortOpen(false);
    serial::SetProgramFolder({});
    if (!intera) state.SkipWithError("the read did not end with the whole image");
}
BENCHMARK(BM_LetturaPty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
