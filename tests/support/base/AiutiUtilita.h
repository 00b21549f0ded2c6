// The utility pages' helpers, on any bench with a program folder (`folder`):
// fixture files and folders, texts of the language file, and the program's
// message box answered by the test (`box`).
#pragma once
#include "base/Lingua.h"
#include "platform/forms/MsgBox.h"
#include "support/base/RispostaMsgBox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <initializer_list>

namespace cadrix::test {

template <class B>
class AiutiUtilita : public B {
protected:
    using B::B;

    // A file (folders made on the way); `eta` seconds in the past when given.
    static void Scrivo(const QString& percorso, const QByteArray& dati = "x", int eta = 0) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << percorso.toStdString();
        f.write(dati);
        if (eta != 0) f.setFileTime(QDateTime::currentDateTime().addSecs(-eta), QFileDevice::FileModificationTime);
    }
    static QByteArray Leggo(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool Esiste(const QString& percorso) { return QFileInfo::exists(percorso); }
    QString P(const QString& relativo) const { return this->folder.file(relativo); }
    void Cartelle(std::initializer_list<const char*> nomi) {
        for (const char* n : nomi) ASSERT_TRUE(QDir().mkpath(P(QString::fromUtf8(n))));
    }
    static QString T(const char* sezione, const char* chiave) {
        return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
    }
    // Files of a folder, in name order.
    QStringList Elenco(const QString& relativo) const {
        return QDir(P(relativo)).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }

    RispostaMsgBox box{forms::vbYes};
};

}  // namespace cadrix::test
