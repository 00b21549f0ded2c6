/*
 * Turns values into bytes and stores each finished block as an entry of SequenzaScrittura. A group
 * is stored with differito true except for its last block, whose call starts sending at entry 0,
 * so that entry must be filled by then.
 */
#include "calibration/ScritturaBlocchi.h"

#include "base/Conversioni.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "platform/forms/Timer.h"

namespace cadrix {

void BloccoScrittura::Campo(double valore, int16_t numByte, bool conSegno) {
    if (conSegno) valore = ConvertoInteroSenzaSegno(valore);
    dati_ += ConvertoNumeroInByte(valore, numByte, 0);
}

void MemorizzoBloccoScrittura(uint8_t identificativo, const QByteArray& blocco, int16_t slot, bool differito,
                              int16_t codice) {
    if (slot < 0 || slot >= kVociSequenza - 1) return;
    forms::Timer& timeOut = Principale().TimeOutReq;
    const bool attivo = timeOut.Enabled();
    timeOut.SetEnabled(false);

    SequenzaRichieste& s = SequenzaScrittura;
    const auto i = static_cast<size_t>(slot);
    s.Messaggi[i] = QByteArray(1, '\x3B') + char(identificativo) + blocco;
    s.TimeOut[i] = 2000;
    s.Codici[i] = codice;
    // This overwrites the code of the following entry, so a group's blocks must be stored in
    // rising slot order.
    s.Codici[i + 1] = -1;

    timeOut.SetEnabled(attivo);
    if (differito) return;
    s.Indice = 0;
    AccodoRichiesta(s.Messaggi[0], s.Codici[0], static_cast<int16_t>(s.TimeOut[0]), 100);
}

}  // namespace cadrix
