// The PID catalogue for the tests: slots as the program sets them, the given
// PIDs handled, then supported through a ready 0x61 0xDC bitmap.
#pragma once
#include <QByteArray>
#include <initializer_list>

#include "link/Risposta.h"
#include "support/Hex.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"

namespace cadrix::test {


// A ready 0x61 0xDC (K-line, protocol 3) whose bitmap sets the given PIDs.
inline QByteArray RispostaDC(std::initializer_list<int> pid, uint8_t protocollo = 3, uint8_t pronto = 0xFF) {
    QByteArray b = QByteArray::fromHex("61DC10");
    b.append(char(protocollo));
    b.append(char(pronto));
    QByteArray mappa(12, char(0));
    for (int p : pid) mappa[(p - 1) / 8] = char(uint8_t(mappa[(p - 1) / 8]) | (0x80 >> ((p - 1) % 8)));
    return b + mappa;
}

// Every PID of `gestiti` handled, those of `supportati` in the bitmap.
inline void PreparoTabella(std::initializer_list<int> gestiti, std::initializer_list<int> supportati) {
    CostruiscoTabellaPID();
    for (int p : gestiti) TabellaPID[size_t(p)].Gestito = -1;
    DecodificoPIDSupportati(Risposta(RispostaDC(supportati)));
}
inline void PreparoTabella(std::initializer_list<int> supportati) { PreparoTabella(supportati, supportati); }

}  // namespace cadrix::test
