// The records of a working image (CDXMAPPA.TMP: 8 bytes a record, 6 of text
// and CR LF) that differ between two copies, by record number.
#pragma once
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <map>

namespace cadrix::test {

inline std::map<int, QString> RecordCambiati(const QByteArray& prima, const QByteArray& dopo) {
    std::map<int, QString> d;
    EXPECT_EQ(dopo.size(), prima.size());
    for (int i = 0; i + 8 <= dopo.size(); i += 8)
        if (dopo.mid(i, 8) != prima.mid(i, 8)) d[i / 8 + 1] = QString::fromLatin1(dopo.mid(i, 6));
    return d;
}

}  // namespace cadrix::test
