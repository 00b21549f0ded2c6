// Sequences of replies of any content through the whole dispatch table, with
// any awaited code and link phase, as handlers registered by their owners see
// them. Besides never failing: the diagnosis counts stay counts, and a
// running reply time-out always has an interval.
#include "Ambiente.h"

#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Risposte.h"
#include "link/Stato.h"
#include "platform/forms/Timer.h"
#include "shell/Stato.h"

using namespace cadrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool pronto = [] {
        fuzz::Preparo(true);
        fuzz::PreparoTabellaCentraline();
        LeggoParametriCollegamento(ParametriCollegamento, false);
        return true;
    }();
    (void)pronto;
    fuzz::Lettore in(data, size);
    fuzz::Azzero();
    const uint8_t stato = in.Byte();
    CodiceAtteso = in.Intero16();
    FaseCollegamento = int16_t(stato & 3) - 1;
    IdentificazioneInAttesa = stato & 4;
    IdentificazioneCompleta = stato & 8;
    CollegamentoAttivo = stato & 16;
    ErroriCancellati = stato & 32;
    NumeroVersioneCentralina = int16_t(in.Byte());
    PaginaAttiva = static_cast<IdPagina>(in.Byte() % 30);  // unused ids too
    for (int n = 0; !in.Finito() && n < 16; ++n) {
        const QByteArray servizio = in.Bytes(in.Byte() % 48);
        SmistoRisposta(servizio);
        fuzz::Giro();
        Verifico(ErroriMemorizzati >= -1 && ErroriMemorizzati <= 255);
        Verifico(ErroriMemorizzatiPrecedenti >= -1 && ErroriMemorizzatiPrecedenti <= 255);
        forms::Timer& t = Principale().TimeOutReq;
        Verifico(!t.Enabled() || t.Interval() > 0);
    }
    Principale().TimeOutReq.SetEnabled(false);
    Principale().InvioMessaggio.SetEnabled(false);
    return 0;
}
