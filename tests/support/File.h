// A test's files: written whole, read back.
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace cadrix::test {

// The file holds `b` (its folder must be there).
inline void ScrivoFile(const QString& percorso, const QByteArray& b) {
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << percorso.toStdString();
    f.write(b);
}

// The file's bytes; `senzaFile` when it cannot be read.
inline QByteArray LeggoFile(const QString& percorso, const QByteArray& senzaFile = QByteArray()) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : senzaFile;
}

}  // namespace cadrix::test
