// The tank page (3), codes 310-319 and 410-419: its block write 0xB6 (edit
// 311, exit 312) with the second block 0xB7 (411, 412) of the extended families, its
// live record 0x37 and its status words.
#include "pages/tuning/Serbatoio.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Form.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace serbatoio {
namespace {

using namespace risposte;

constexpr const char* kFinestra = kFinestraSerbatoio;

// The write done: the page usable again.
EsitoRiga fine() {
    Fermo();
    Abilito(kFinestra);
    ImpostoPuntatore(forms::vbDefault);
    PossoInviare = true;
    CancelloAvvisoSerbatoio();
    CodiceAtteso = -1;
    return EsitoRiga::Fatta;
}

// Block 0xB6; the extended families have a second block 0xB7, sent under code + 100
// with the values of the write just acknowledged (shown or as read, as it sent).
EsitoRiga bloccoB6(int16_t codice) {
    if (!FamigliaEstesa()) return fine();
    CodiceAtteso = int16_t(codice + 100);
    // Enabling the running time-out restarts its count with the interval it has.
    Invio(QByteArray("\x3B\xB7", 2) + SecondoBloccoSerbatoio(UsoBloccoSerbatoio));
    return EsitoRiga::Fatta;
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    if (lid == 0xB6 && Tra(c, {codice::ScritturaSerbatoio, codice::UscitaSerbatoio})) return bloccoB6(c);
    if (lid == 0xB7 && Tra(c, {codice::ScritturaSerbatoioB7, codice::UscitaSerbatoioB7}))
        return fine();
    return EsitoRiga::Ignorata;
}

// A refused read or write: the technician is told that the ECU may not
// hold the page's values (a refused exit's warning is the exit's own).
void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    if (c == codice::UscitaSerbatoio || c == codice::UscitaSerbatoioB7) return;
    AvvisoScritturaSerbatoio();
}

// Reply 61 B6 to the page's read (310); any other is left to the time-out.
bool bloccoLetto(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaSerbatoio) return true;
    Fermo();
    if (!DecodificoBloccoSerbatoio(r)) return false;
    return ProssimaLettura(kFinestra, [] {
        if (Serbatoio* p = PaginaSerbatoio()) p->AggiornoPaginaSerbatoio();
    });
}

// Record 0x37: the cell of channel 3, the other channels skipped.
bool recordLive(const Risposta& r) {
    if (r.Byte(2) != 0x37) {
        PossoInviare = true;
        return true;
    }
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    int p = 3;
    for (int k = 0; k < kCanaliRecord; ++k) {
        const int16_t id = ListaCanali[size_t(k)].Canale;
        if (id < 0 || id >= kCanaliRecord) break;
        const int n = TabellaCanali[size_t(id)].NumByte;
        if (id == 3) ScrivoCella(k, basic::Format(ConvertoByteInNumero(r.Parte(p, n)), QStringLiteral("#0")));
        p += n;
    }
    PossoInviare = true;
    return true;
}

void statoCentralina(const Risposta&, int16_t) {
    if (Serbatoio* p = PaginaSerbatoio()) p->AbilitoAcquisizione();
    PossoInviare = true;
}

}  // namespace
}  // namespace serbatoio

void RegistroSerbatoio() {
    RegistroFinestra(QLatin1String(serbatoio::kFinestra), {.Apri = [] { MostroSerbatoio(); },
                                               .TimeOut = &TimeOutSerbatoio,
                                               .Codici = {codice::IntervalloSerbatoio, codice::IntervalloSerbatoioB7},
                                               .Scrittura = &serbatoio::scrittura,
                                               .Rifiuto = &serbatoio::rifiuto,
                                               .Modificata = [] { return PaginaModificataSerbatoio || CampoCambiatoSerbatoio; },
                                               .Blocchi = {{0xB6, &serbatoio::bloccoLetto}},
                                               .RecordLive = &serbatoio::recordLive,
                                               .StatoCentralina = &serbatoio::statoCentralina});
}

}  // namespace cadrix::taratura
