/*
 * Builds database files under SENSORI from text rows and leaves no file behind when a step fails.
 * A creation function removes the old file, makes a new database and hands a filling function to
 * InTransazione, which commits or rolls back on its result. For the sensor sample that filling
 * extends the schema and then goes through CaricoCartella to CaricoFile for each table. Results
 * are row counts, with -1 for failure, and the reason travels up through the `perche` strings to
 * the caller's `errore`.
 */
#include "campione/Campione.h"

#include "base/Database.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "platform/dao/Dao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace cadrix::campione {

dao::TableDef TabellaTemperaturaAcqua() {
    dao::TableDef t(QStringLiteral("TEMPERATURA_ACQUA"));
    t.AppendField({QStringLiteral("NOME"), dao::FieldType::Text, 50});
    t.AppendField({QStringLiteral("Tipoprodotto"), dao::FieldType::Integer, 0});
    t.AppendField({QStringLiteral("Tipo_Sensore"), dao::FieldType::Integer, 0});
    // The prefix is the outer loop, so VT_1 to VT_16 come first, then the Slope_ columns, then the
    // VOffset_ ones.
    for (const char* p : {"VT_", "Slope_", "VOffset_"})
        for (int i = 1; i <= 16; ++i)
            t.AppendField({QLatin1String(p) + QString::number(i), dao::FieldType::Double, 0});
    return t;
}

// Stops at the first error and returns its code; any non-zero value counts as one. Columns added
// before the error are not taken back here, so the caller needs a transaction around the call.
// Both tables must exist already, or GetTableDef ends the work.
int AggiungoColonneDiagnosi(dao::Database& db) {
    static constexpr const char* kLimiti[] = {
        "N1", "N1_Min", "N1_Max", "Q1", "Q1_Min", "Q1_Max", "N2", "N2_Min", "N2_Max", "Q2", "Q2_Min", "Q2_Max",
        "MinConvmV", "MaxConvmV", "MinFis", "MinFis_Min", "MinFis_Max", "MaxFis", "MaxFis_Min", "MaxFis_Max"};
    static constexpr const char* kAcqua[] = {"LPG_Aspirato", "LPG_Turbo", "GNV_Aspirato", "GNV_Turbo"};
    static constexpr const char* kLinea[] = {"OffsetC", "Amplificazione", "OffsetF"};
    for (const char* tabella : {"TEMPERATURA_GAS", "TEMPERATURA_ACQUA"}) {
        dao::TableDef t;
        if (const int e = db.GetTableDef(QLatin1String(tabella), t)) return e;
        const bool acqua = QLatin1String(tabella) == QLatin1String("TEMPERATURA_ACQUA");
        if (acqua) {
            for (const char* c : kAcqua)
                if (const int e = t.AppendField({QLatin1String(c), dao::FieldType::Boolean, 0})) return e;
            for (const char* c : kLinea)
                if (const int e = t.AppendField({QLatin1String(c), dao::FieldType::Double, 0})) return e;
        }
        // TEMPERATURA_GAS has a Q1 and a Q2 already.
        for (const char* c : kLimiti)
            if (!t.FindField(QLatin1String(c)))
                if (const int e = t.AppendField({QLatin1String(c), dao::FieldType::Double, 0})) return e;
    }
    return dao::err::Ok;
}

namespace {

// Turns one text value into what SetField receives: empty text becomes Null, and a date such as
// 2020-03-01 becomes midnight of that day. Other types are passed on as text.
QVariant ValoreCampo(const dao::Field& f, const QString& testo) {
    if (testo.isEmpty()) return QVariant();
    if (f.Type == dao::FieldType::Date) return QDateTime(QDate::fromString(testo, Qt::ISODate), QTime(0, 0));
    return testo;
}

}  // namespace

int CaricoFile(dao::Database& db, const QString& percorso, const QString& tabella, QString& perche) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        perche = QStringLiteral("cannot read %1").arg(percorso);
        return -1;
    }
    dao::TableDef def;
    if (db.GetTableDef(tabella, def) != dao::err::Ok) {
        perche = QStringLiteral("%1: no table %2").arg(percorso, tabella);
        return -1;
    }
    dao::Recordset rs;
    if (db.OpenTable(tabella, rs) != dao::err::Ok) {
        perche = QStringLiteral("cannot open table %1").arg(tabella);
        return -1;
    }
    // These pointers lead into def, so def must stay alive and unchanged until the last row is
    // stored.
    std::vector<const dao::Field*> colonne;
    int righe = 0;
    // riga counts every line read, comments and blanks included, so messages give the line's
    // position in the file; righe counts only stored rows.
    int riga = 0;
    while (!f.atEnd()) {
        ++riga;
        QString linea = QString::fromUtf8(f.readLine());
        while (linea.endsWith(QLatin1Char('\n')) || linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
        if (linea.isEmpty() || linea.startsWith(QLatin1Char('#'))) continue;
        const QStringList valori = linea.split(QLatin1Char(';'));
        // An empty list means the column line has not been read yet. Splitting a non-empty line
        // gives at least one name, so this branch is taken once per file.
        if (colonne.empty()) {
            for (const QString& nome : valori) {
                const dao::Field* c = def.FindField(nome);
                if (!c) {
                    perche = QStringLiteral("%1: table %2 has no column %3").arg(percorso, tabella, nome);
                    return -1;
                }
                colonne.push_back(c);
            }
            continue;
        }
        // A trailing separator counts as one more empty value: "A;B;" has 3 values and fails
        // against 2 columns. There is no quoting, so a value cannot itself contain a semicolon.
        if (valori.size() != qsizetype(colonne.size())) {
            perche = QStringLiteral("%1, line %2: %3 values for %4 columns")
                         .arg(percorso).arg(riga).arg(valori.size()).arg(colonne.size());
            return -1;
        }
        // The first error stops the remaining fields and skips Update, so a partly filled row is
        // not stored.
        int e = rs.AddNew();
        for (size_t i = 0; !e && i < colonne.size(); ++i)
            e = rs.SetField(colonne[i]->Name, ValoreCampo(*colonne[i], valori[qsizetype(i)]));
        if (!e) e = rs.Update();
        if (e) {
            perche = QStringLiteral("%1, line %2: %3").arg(percorso).arg(riga).arg(dao::LastErrorMessage());
            return -1;
        }
        ++righe;
    }
    rs.Close();
    return righe;
}

int CaricoCartella(dao::Database& db, const QString& righe, QString& perche) {
    // Sorting by name makes the load order, and so the first error reported, the same on each run.
    const QStringList files = QDir(righe).entryList({QStringLiteral("*.TXT")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        perche = QStringLiteral("no rows in %1").arg(righe);
        return -1;
    }
    int totale = 0;
    for (const QString& nome : files) {
        // The table name is the file name without its last four characters: ECU.TXT would load
        // table ECU.
        const int n = CaricoFile(db, righe + QLatin1Char('/') + nome, nome.left(nome.size() - 4), perche);
        // Rows of the files loaded before this one are left to the caller's transaction to undo.
        if (n < 0) return -1;
        totale += n;
    }
    return totale;
}

// The sign of the result of `riempio` decides the outcome: 0 rows is a success and is committed, a
// negative number is rolled back. A failed commit turns a good count into -1.
int InTransazione(dao::Database& db, const std::function<int(dao::Database&, QString&)>& riempio, QString& perche) {
    if (const int e = db.BeginTrans(); e != dao::err::Ok) {
        perche = QStringLiteral("cannot begin a transaction (%1)").arg(e);
        return -1;
    }
    int totale = riempio(db, perche);
    if (totale >= 0) {
        if (const int e = db.CommitTrans(); e != dao::err::Ok) {
            perche = QStringLiteral("cannot commit (%1): %2").arg(e).arg(dao::LastErrorMessage());
            totale = -1;
        }
    } else {
        db.Rollback();
    }
    return totale;
}

// The steps form one chain in which each runs only if those before it succeeded, so totale stays
// -1 unless the filling is reached. The SENSORI folder is made when it is not there.
int CreoDatabaseCifrato(const QString& cartella, const QString& nomeFile, const QString& password,
                        const std::function<int(dao::Database&, QString&)>& riempio, QString* errore) {
    QString perche;
    int totale = -1;
    const QString file = cartella + QStringLiteral("/SENSORI/") + nomeFile;
    dao::Database db;
    if (!QDir().mkpath(cartella + QStringLiteral("/SENSORI"))) {
        perche = QStringLiteral("cannot make %1/SENSORI").arg(cartella);
    } else if (QFile::exists(file) && !QFile::remove(file)) {
        perche = QStringLiteral("cannot replace %1").arg(file);
    } else if (dao::CreateDatabase(file, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + password,
                                   dao::dbEncrypt, db) != dao::err::Ok) {
        perche = QStringLiteral("cannot create %1").arg(file);
    } else {
        totale = InTransazione(db, riempio, perche);
    }
    if (db.IsOpen()) db.Close();
    // Done after the close, since a file still held open cannot be deleted on every platform.
    if (totale < 0 && QFile::exists(file)) QFile::remove(file);
    // Written on success too, so a text left in `errore` by an earlier call does not survive.
    if (errore) *errore = perche;
    return totale;
}

// Works on the program's shared DatabaseSensori instead of a local handle, so it must not be
// called while other code is using that one. The old file goes first, so that the open call starts
// from nothing and creates it.
int CreoDatabaseCampione(const QString& righe, const QString& cartella, const QString& nomeFile, QString* errore) {
    QString perche;
    int totale = -1;
    const QString file = cartella + QStringLiteral("/SENSORI/") + nomeFile;
    if (QFile::exists(file) && !QFile::remove(file)) {
        perche = QStringLiteral("cannot replace %1").arg(file);
    } else if (!AproDatabaseSensori(cartella, nomeFile, true)) {
        perche = QStringLiteral("cannot create %1").arg(file);
    } else {
        totale = InTransazione(DatabaseSensori, [&](dao::Database& db, QString& motivo) {
            // The order matters: AggiungoColonneDiagnosi looks up TEMPERATURA_ACQUA and would fail
            // without it, and CaricoFile rejects rows files that name a column not yet added.
            dao::TableDef acqua = TabellaTemperaturaAcqua();
            if (const int e = db.AppendTableDef(acqua); e != dao::err::Ok) {
                motivo = QStringLiteral("cannot add TEMPERATURA_ACQUA (%1)").arg(e);
                return -1;
            }
            if (const int e = AggiungoColonneDiagnosi(db); e != dao::err::Ok) {
                motivo = QStringLiteral("cannot add the diagnostic limit columns (%1)").arg(e);
                return -1;
            }
            return CaricoCartella(db, righe, motivo);
        }, perche);
    }
    // Runs on each path, the failed ones included, and comes before the file is removed.
    ChiudoDatabaseSensori();
    if (totale < 0 && QFile::exists(file)) QFile::remove(file);
    if (errore) *errore = perche;
    return totale;
}

}  // namespace cadrix::campione
