// Cost of one OBD value reply on the live-data window: a 61 DF of eight
// records walked, each PID decoded into its display slot, and the eight value
// boxes refreshed.
#include "bench/support/Pagina.h"

#include <QApplication>

#include "base/Impostazioni.h"
#include "base/TabellaCanali.h"
#include "link/ParametriCollegamento.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "base/Stato.h"
#include "obd/ListePID.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "obd/ValoriOBD.h"
#include "pages/livedata/Registrazione.h"
#include "pages/livedata/RispostaOBD.h"
#include "pages/livedata/VisualDati.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "support/base/ProgramFolder.h"

namespace {

using namespace cadrix;

// One list drives the reply, the table flags and the requested PIDs, so the three cannot disagree.
constexpr uint8_t kPid[8] = {0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0F};

// Builds 67 bytes: the two of the head, eight records of eight bytes, and a closing byte. A record
// holds a length, the PID, two changing bytes and four zeros. The length is 3, or 4 for PID 0x0C,
// whose value takes two data bytes.
QByteArray Risposta8(int i) {
    QByteArray b = QByteArray::fromHex("61DF");
    for (uint8_t p : kPid) {
        QByteArray r(8, char(0));
        const bool due = p == 0x0C;
        r[0] = char(due ? 4 : 3);
        r[1] = char(p);
        // Wraps at 256 and differs between PIDs: turn 250 with PID 0x0C gives 262, sent as 6.
        r[2] = char((i + p) & 0xFF);
        r[3] = char((i * 7) & 0xFF);
        b += r;
    }
    b.append(char(3));
    return b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    VisualDati* v = nullptr;

    Ambiente() {
        CreoIniImpostazioni();
        bench::FinestraPrincipale();
        AproFinestra(QString::fromLatin1(kFinestraVisualDati));
        ScaricoMenuPrincipale();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        v = FinestraVisualDati();
        v->Ridimensiono.Fire();
        CostruiscoTabellaPID();
        for (uint8_t p : kPid) TabellaPID[p].Gestito = TabellaPID[p].Supportato = -1;
        CaricoTestiPID();
        // Appends at the current count, so running this twice would list the PIDs twice; the
        // static Ambiente in the benchmark keeps it to once.
        for (uint8_t p : kPid) PIDRichiestiLetti.PID[size_t(PIDRichiestiLetti.Numero++)] = p;
        ImpostoPIDVisualizzati();
        AzzeroValoriOBD(0);
        v->DispongoValoriOBD();
        PaginaAttiva = IdPagina::VisualDati;
        FaseOBD = 10;
        ProtocolloOBDTrovato = 3;
    }
};

void BM_RispostaDFOttoRecord(benchmark::State& state) {
    static Ambiente a;
    int i = 0;
    for (auto _ : state) {
        // Put back before each reply, so that each decode starts with the same value whatever the
        // previous one left.
        PossoInviare = false;
        DecodificoRispostaOBD(Risposta(Risposta8(i++)));
    }
    state.counters["shown"] = NumeroValoriOBDVisualizzati;
}
BENCHMARK(BM_RispostaDFOttoRecord)->Iterations(5000);

}  // namespace
