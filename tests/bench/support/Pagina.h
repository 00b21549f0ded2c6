// What the page benchmarks share: the main window shown maximised, a page
// opened as the menu opens it, live records built word by word, and the turn
// that decodes one record and paints the page.
#pragma once
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include "base/TabellaCanali.h"
#include "link/ParametriCollegamento.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "platform/forms/Chart.h"
#include "replies/Stato.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"

namespace cadrix::bench {

// The link parameters read, the channel table built, the main window shown
// maximised on a 1280 x 1000 screen.
inline void FinestraPrincipale() {
    LeggoParametriCollegamento(ParametriCollegamento, false);
    CostruiscoTabellaCanali();
    MDISeqF& m = FormMDISeqF();
    m.Show();
    m.Move(0, 0, 1280 * 15, 1000 * 15);
    m.SetWindowState(forms::vbMaximized);
}

// The window opened as the menu opens it and its first events run; with
// `libera`, its reads taken as done (nothing awaited).
inline void AproPagina(const char* nome, bool libera = true) {
    AproFinestra(QLatin1String(nome));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    if (!libera) return;
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
}

// A record: its head in hex, then words (low byte first) and bytes.
struct Record {
    QByteArray b;
    explicit Record(const char* testa) : b(QByteArray::fromHex(testa)) {}
    void w(int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    }
    void c(int v) { b.append(char(v)); }
};

// A turn: record i decoded onto the open page, the page painted.
template <class Decodifica>
void RecordSullaPagina(benchmark::State& state, QWidget* pagina, QByteArray (*record)(int), Decodifica decodifica) {
    int i = 0;
    for (auto _ : state) {
        RichiestaCommutazione = -1;
        decodifica(Risposta(record(i++)));
        pagina->repaint();
    }
}

// The same, then the points of `grafico`'s first trace as a counter.
template <class Decodifica>
void RecordSullaPagina(benchmark::State& state, QWidget* pagina, QByteArray (*record)(int), Decodifica decodifica,
                       const forms::Chart& grafico) {
    RecordSullaPagina(state, pagina, record, decodifica);
    state.counters["points"] = double(grafico.Points(1).size());
}

}  // namespace cadrix::bench
