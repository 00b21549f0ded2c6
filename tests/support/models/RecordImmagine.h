// The records of a working image (CDXMAPPA.TMP: 8 bytes a record, 6 of text
// and CR LF): those that differ between two copies, one by number, the file
// written.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"

#include <map>

namespace cadrix::test {

inline std::map<int, QString> RecordCambiati(const QByteArray& prima, const QByteArray& dopo) {
    std::map<int, QString> d;
    EXPECT_EQ(dopo.size(), prima.size());
    for (int i = 0; i + 8 <= dopo.size(); i += 8)
        if (dopo.mid(i, 8) != prima.mid(i, 8)) d[i / 8 + 1] = QString::fromLatin1(dopo.mid(i, 6));
    return d;
}

// Record n of the working image (or of the image at `percorso`), as its text.
inline QString TestoRecord(int n, const QString& percorso = PercorsoImmagineMappa()) {
    FileImmagine f;
    EXPECT_TRUE(f.Apro(percorso, true));
    return f.Testo(n);
}

// An image of records 1 to `record`: `valori` (record -> number), 0 elsewhere.
inline QByteArray ImmagineDi(int record, const std::map<int, int>& valori) {
    QByteArray b;
    for (int n = 1; n <= record; ++n) {
        auto v = valori.find(n);
        b += ConvertoNumeroInTestoRecord(v != valori.end() ? v->second : 0).toLatin1() + "\r\n";
    }
    return b;
}

// The image at `percorso`: 3100 empty records, then `valori` (record ->
// value) written into it.
template <class Valori>
void ImmagineVuotaCon(const QString& percorso, const Valori& valori) {
    FileImmagine f;
    ASSERT_TRUE(f.Creo(percorso));
    QByteArray righe;
    for (int i = 0; i < 3100; ++i) righe += RigaVuotaImmagine();
    ASSERT_TRUE(f.ScrivoRighe(1, righe));
    for (const auto& [n, v] : valori) ASSERT_TRUE(f.Scrivo(n, v));
}

// The working image made of `righe`.
inline void ScrivoImmagine(const QByteArray& righe) {
    QFile f(PercorsoImmagineMappa());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(righe);
}

}  // namespace cadrix::test
