/*
 * Builds K-line frames, writes them to the serial port and records them in a text trace.
 * InvioDiretto runs the whole path: it builds the frame for the configured address, traces it,
 * writes it and then arms the reply timer. The trace uses one file object that is opened at the
 * first traced frame and stays open until ChiudoTracciaTrama.
 */
#include "link/Trama.h"

#include <QFile>

#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/system/Clock.h"

namespace cadrix {
namespace {

// One object for the whole process, so the writer and the closer see the same open state.
QFile& fileTraccia() {
    static QFile f;
    return f;
}

// Bytes of a SecurityAccess frame (0x27 request, 0x67 reply) that carry the
// seed or the key: everything after the sub-function byte, checksum included.
bool byteRiservato(const QByteArray& trama, qsizetype i) {
    // The length test also keeps the read of trama[3] inside the frame.
    if (trama.size() < 6) return false;
    const uint8_t sid = static_cast<uint8_t>(trama[3]);
    if (sid != 0x27 && sid != 0x67) return false;
    return i >= 5;
}

}  // namespace

uint8_t SommaByte(const QByteArray& dati) {
    unsigned s = 0;
    for (char c : dati) s += static_cast<uint8_t>(c);
    return static_cast<uint8_t>(s & 0xFF);
}

QByteArray CalcoloChecksum(const QByteArray& dati) {
    return QByteArray(1, static_cast<char>(SommaByte(dati)));
}

QByteArray CostruiscoTrama(const QByteArray& servizio, uint8_t indirizzo) {
    const qsizetype n = servizio.size();
    // The length shares its byte with 0x80, so 127 gives 0xFF and 128 would no longer fit.
    if (n > 127) return {};
    QByteArray t;
    t.reserve(n + 4);
    t.append(static_cast<char>(0x80 + n));
    t.append(static_cast<char>(indirizzo));
    t.append(static_cast<char>(IndirizzoTester));
    t.append(servizio);
    // The sum covers the three header bytes too: service 27 01 for address 0x11 gives 82 11 F1 27
    // 01, sum 0x1AC, checksum AC.
    t.append(static_cast<char>(SommaByte(t)));
    return t;
}

QByteArray CostruiscoTrama(const QByteArray& servizio) {
    return CostruiscoTrama(servizio, ParametriCollegamento.Code_adresse);
}

QString RigaTraccia(const QByteArray& trama, double secondi) {
    QString riga = basic::Format(secondi, QStringLiteral("#0.000")) + QStringLiteral(" - ");
    static const char* kHex = "0123456789ABCDEF";
    // A six-byte frame has only the checksum after the sub-function, so it stays readable. With
    // two seed bytes the frame has eight, and its last three print as "******".
    const bool mascheraChecksum = trama.size() > 6 && byteRiservato(trama, 5);
    for (qsizetype i = 0; i < trama.size(); ++i) {
        const bool ultimo = i == trama.size() - 1;
        if (byteRiservato(trama, i) && (!ultimo || mascheraChecksum)) {
            riga += QStringLiteral("**");
            continue;
        }
        const uint8_t b = static_cast<uint8_t>(trama[i]);
        riga += QLatin1Char(kHex[b >> 4]);
        riga += QLatin1Char(kHex[b & 0x0F]);
    }
    return riga;
}

void ScrivoTracciaTrama(const QByteArray& trama) {
    if (!FlagEdizione.EdizioneNRK) return;
    QFile& f = fileTraccia();
    if (!f.isOpen()) {
        f.setFileName(CartellaApplicazione + QStringLiteral("/MESSAGGI.TXT"));
        // If the open fails the line is dropped silently, and the next frame tries again.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    }
    const QString riga = RigaTraccia(trama, clock::Timer());
    f.write(riga.toLatin1() + "\r\n");
    // Flushed after each line, so the trace does not wait for the file to be closed.
    f.flush();
}

void ChiudoTracciaTrama() {
    QFile& f = fileTraccia();
    // A frame traced after this opens the file again and appends to it.
    if (f.isOpen()) f.close();
}

}  // namespace cadrix

namespace cadrix {

void InvioTrama(const QByteArray& trama) {
    CommControl& porta = Principale().Comunic;
    // A closed port or an empty frame is dropped without telling the caller.
    if (!porta.PortOpen() || trama.isEmpty()) return;
    porta.Output(trama);
}

void InvioDiretto(const QByteArray& servizio, int32_t timeOutMs) {
    const QByteArray trama = CostruiscoTrama(servizio);
    // Traced before the port is checked, so a trace line does not prove that the frame went out.
    ScrivoTracciaTrama(trama);
    InvioTrama(trama);
    forms::Timer& t = Principale().TimeOutReq;
    if (timeOutMs > 0) t.SetInterval(timeOutMs);
    // Armed even when InvioTrama sent nothing, so a request that was dropped still ends in a
    // time-out.
    t.SetEnabled(true);
}

}  // namespace cadrix
