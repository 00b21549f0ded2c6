// Cost of the program's own work per live-data reply: framing the request,
// cutting echo and reply out of the receive buffer as the bytes arrive in
// chunks, and dispatching the reply to its handler.
#include <benchmark/benchmark.h>

#include "link/ParametriCollegamento.h"
#include "link/Risposte.h"
#include "link/Stato.h"
#include "link/Trama.h"

namespace {

using namespace cadrix;

QByteArray rispostaLive(int n) {
    QByteArray servizio;
    servizio.append(char(0x61));
    servizio.append(char(0x20));
    for (int i = 0; i < n; ++i) servizio.append(char(i * 37));
    QByteArray t = CostruiscoTrama(servizio, 0x91);
    t[1] = char(0xF1);  // reply header: tester first, then the ECU
    t[2] = char(0x91);
    t.chop(1);
    return t + CalcoloChecksum(t);
}

// One request/reply exchange: the echo and the reply arrive in `pezzi` chunks.
void BM_RispostaLive(benchmark::State& state) {
    const int pezzi = int(state.range(0));
    ParametriCollegamento.Code_adresse = 0x91;
    const QByteArray richiesta = QByteArray::fromHex("21202902");
    const QByteArray risposta = rispostaLive(40);
    BufferRicezione.clear();
    for (auto _ : state) {
        const QByteArray eco = CostruiscoTrama(richiesta);
        const QByteArray flusso = eco + risposta;
        const qsizetype passo = (flusso.size() + pezzi - 1) / pezzi;
        for (qsizetype p = 0; p < flusso.size(); p += passo) {
            BufferRicezione.append(flusso.constData() + p, std::min(passo, flusso.size() - p));
            RicevoRisposta();
        }
        benchmark::DoNotOptimize(BufferRicezione.size());
    }
    state.SetItemsProcessed(state.iterations());
}
// Time per iteration is the cost per reply. 64 chunks: one receive event per byte.
BENCHMARK(BM_RispostaLive)->Arg(1)->Arg(4)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
