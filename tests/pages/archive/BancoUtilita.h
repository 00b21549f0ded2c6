// The bench of the utility pages: the pages' bench with this folder's windows
// registered, the program's message box answered by the test (`box`), a page
// opened by its registered name as the menu opens it, and small helpers for
// the fixture folders.
#pragma once
#include "base/Lingua.h"
#include "base/Stato.h"
#include "pages/archive/Registrazione.h"
#include "platform/forms/Beep.h"
#include "support/EventLoop.h"
#include "support/pages/BancoPagine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cadrix::test {

class BancoUtilita : public BancoPagine {
protected:
    BancoUtilita() : BancoPagine({&RegistroArchivio}) { risposta = forms::vbNo; }

    template <class F>
    F& Apro(const char* nome) {
        AproFinestra(QLatin1String(nome));
        Giro();
        auto* f = dynamic_cast<F*>(forms::FindForm(QLatin1String(nome)));
        EXPECT_NE(f, nullptr) << nome;
        return *f;
    }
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
    QString P(const QString& relativo) const { return folder.file(relativo); }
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
