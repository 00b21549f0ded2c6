/*
 * Interprets the OBD read replies: whether a protocol is running, which PIDs are supported and how
 * the link is configured. The results go into shared state that the pages and the configuration
 * writes use later.
 */
#include "obd/RisposteOBD.h"

#include "base/Lingua.h"
#include "calibration/Stato.h"
#include "link/Risposta.h"
#include "obd/DecodificaPID.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "platform/basic/Basic.h"

namespace cadrix {

bool ProtocolloOBDAttivo(uint8_t p) { return p == 1 || p == 2 || p == 3 || (p >= 6 && p <= 9); }

QString TestoProtocolloOBD(uint8_t p) {
    const QString n = basic::Format(p, QStringLiteral("#0"));
    if (p <= 9 || p == 15 || p == 16)
        return LeggoTestoLingua(QStringLiteral("TIPOCOMOBD"), QStringLiteral("COMUNICTROVATA.") + n);
    return n;
}

bool RispostaDCPronta(const Risposta& r) { return ProtocolloOBDAttivo(r.Byte(4)) && r.Byte(5) == 0xFF; }

bool ApplicoPIDSupportati(const Risposta& r) {
    // The bitmap must be stored first, since the availability of the slots is worked out from it.
    if (!DecodificoPIDSupportati(r)) return false;
    AggiornoDisponibilitaOBD();
    return true;
}

bool DecodificoConfigurazioneOBD(const Risposta& r) {
    if (!r.Contiene(4)) return false;
    const uint8_t t = r.Byte(3);
    const uint8_t m = r.Byte(4);
    const double tipo = t == 0 || t == 15 || t == 16 ? t : -1;
    const double modo = m == 0 || m == 17 || m == 1 ? m : 0;
    TipoCollegamentoOBD.Valore = TipoCollegamentoOBD.ValoreLetto = tipo;
    ModoMemory6.Valore = ModoMemory6.ValoreLetto = modo;
    // Kept raw for the write-back: a type byte of 5 is held as -1 above, but
    // MandoConfigurazioneOBD with the stored bytes still sends 5.
    OBD_.ConfigurazioneE0Letta = r.Parte(3, 2);
    return true;
}

}  // namespace cadrix
