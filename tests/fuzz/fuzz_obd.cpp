// The OBD read replies 61 DC / DE / DF / E0 and the write acknowledgements
// 7B DE / E0 of any content, on the pages that use them, in any OBD phase and
// with any polled list. Besides never failing or reading out of bounds: every
// value string keeps its 8 characters, the lists keep at most 16 PIDs, the
// display slots stay slots and a running reply time-out has an interval.
#include "Ambiente.h"

#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Risposte.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "platform/forms/Timer.h"

using namespace cadrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::array<RecordPID, kPIDTabella> tabella;
    static const bool pronto = [] {
        fuzz::Preparo(true);
        LeggoParametriCollegamento(ParametriCollegamento, false);
        CostruiscoTabellaPID();
        tabella = TabellaPID;
        for (RecordPID& e : tabella) e.Gestito = -1;
        return true;
    }();
    (void)pronto;
    using enum IdPagina;
    static const IdPagina kPagine[] = {VisualDati, Memorf, ImpReg, T_ParOBD, TranRil, T_TPS, ModiLight, VisInf, Menu};
    static const int16_t kCodici[] = {-1, 280, 298, 1201, 1305, 1306, 1310, 1320, 1400, 1401, 1405, 1410};
    static const uint8_t kLid[] = {0xDC, 0xDE, 0xDF, 0xE0};
    fuzz::Lettore in(data, size);
    fuzz::Azzero();
    TabellaPID = tabella;
    PaginaAttiva = kPagine[in.Byte() % std::size(kPagine)];
    CodiceAtteso = kCodici[in.Byte() % std::size(kCodici)];
    CollegamentoAttivo = true;
    const uint8_t f = in.Byte();
    FaseOBD = f & 1 ? 10 : f & 2 ? 2 : f & 4 ? 1 : -1;
    DatiOBDBloccati = f & 8 ? -1 : 0;
    MassimoValoriOBD = 8;
    PIDRichiestiVisualizzazione.Numero = int16_t(in.Byte() % 17);
    for (uint8_t& p : PIDRichiestiVisualizzazione.PID) p = in.Byte();
    for (int n = 0; !in.Finito() && n < 12; ++n) {
        const uint8_t tipo = in.Byte();
        QByteArray servizio;
        servizio.append(char(tipo & 0x80 ? 0x7B : 0x61));
        servizio.append(char(tipo & 0x80 ? (tipo & 1 ? 0xE0 : 0xDE) : kLid[tipo % 4]));
        servizio += in.Bytes(in.Byte() % 140);
        if (tipo & 0x40) CodiceAtteso = kCodici[in.Byte() % std::size(kCodici)];
        SmistoRisposta(servizio);
        fuzz::Giro();
        for (const RecordValoreOBD& s : TabellaValoriOBD) Verifico(s.Valore.size() == 8);
        for (const ListaPID* l : {&PIDRichiestiLetti, &PIDRichiestiVisualizzazione, &PIDRichiestiProposti})
            Verifico(l->Numero >= -1 && l->Numero <= 16);
        for (const RecordPID& e : TabellaPID) Verifico(e.IndiceValore >= -1 && e.IndiceValore < kSlotOBD);
        forms::Timer& t = Principale().TimeOutReq;
        Verifico(!t.Enabled() || t.Interval() > 0);
    }
    Principale().TimeOutReq.SetEnabled(false);
    Principale().InvioMessaggio.SetEnabled(false);
    return 0;
}
