// Small S-record and hex-text files for the programming tests.
#pragma once
#include "support/base/ProgramFolder.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace cadrix::test {

// Checksum of an S-record body written independently of the program.
inline QString SommaSRecord(const QString& corpo) {
    unsigned s = 0;
    for (int i = 0; i + 1 < corpo.size(); i += 2) s += corpo.mid(i, 2).toUInt(nullptr, 16);
    return QStringLiteral("%1").arg(0xFF - (s & 0xFF), 2, 16, QLatin1Char('0')).toUpper();
}

// An S2 line at `indirizzo` with the data digits.
inline QString RigaS2(uint32_t indirizzo, const QString& dati) {
    const QString corpo = QStringLiteral("%1").arg(dati.size() / 2 + 4, 2, 16, QLatin1Char('0')).toUpper() +
                          QStringLiteral("%1").arg(indirizzo, 6, 16, QLatin1Char('0')).toUpper() + dati;
    return QStringLiteral("S2") + corpo + SommaSRecord(corpo);
}

// The hex digits of a text, undivided (an S0 name field, a file's first line).
inline QString CifreDi(const QByteArray& testo) { return QString::fromLatin1(testo.toHex().toUpper()); }

// Lines joined with CR LF, the last one ended too.
inline QByteArray Righe(const QStringList& righe) {
    QByteArray b;
    for (const QString& r : righe) b += r.toLatin1() + "\r\n";
    return b;
}

// srec_info's verdict on a file: its output, or nothing when it refused it
// (or is not installed, then `presente` is false).
inline QString SrecInfo(const QString& file, bool& presente) {
    QProcess p;
    p.start(QStringLiteral("srec_info"), {file});
    presente = p.waitForStarted(5000);
    if (!presente) return {};
    p.waitForFinished(10000);
    if (p.exitCode() != 0) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

}  // namespace cadrix::test
