// A fresh program folder with the sensor database's helpers.
#pragma once
#include "base/Database.h"
#include "base/Stato.h"
#include "database/DatabaseSensori.h"
#include "support/base/ProgramFolder.h"

#include <QFile>

namespace cadrix::test {

// Gives the sensor-database tests a fresh folder and ways to look at the file without the
// program's global handles: its path, its raw bytes, a separate connection and a row count. Tests
// close the program's handles and then use these to check what reached the disk, or to damage it.
class SensoriTest : public ProgramFolderTest {
protected:
    QString file() const { return folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori); }
    static QString connessione(const QString& pwd = QStringLiteral("mirta")) {
        return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + pwd;
    }
    QByteArray bytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens the file apart from the program's handles.
    dao::Database apro(const QString& pwd = QStringLiteral("mirta"), int* errore = nullptr) const {
        dao::Database db;
        const int e = dao::OpenDatabase(file(), 0, false, connessione(pwd), db);
        if (errore) *errore = e;
        return db;
    }
    static int righe(const dao::Database& db, const QString& tabella) {
        dao::Recordset rs;
        // -1 keeps a table that cannot be opened apart from an empty one, which gives 0.
        if (db.OpenTable(tabella, rs) != dao::err::Ok) return -1;
        return rs.RecordCount();
    }
    static void damagePage(const QString& path, int page) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages count from 1 and are taken as 1024 bytes: page 3 is hit at 2 * 1024 + 300 = 2348.
        ASSERT_TRUE(f.seek(qint64(page - 1) * 1024 + 300));
        f.write(QByteArray(16, '\x33'));
    }
};

}  // namespace cadrix::test
