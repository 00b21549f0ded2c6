// A fresh program folder with the installation model at program start and a
// sensor database of the test's own rows.
#pragma once
#include "base/Database.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/Stato.h"
#include "calibration/SensoriImpianto.h"
#include "campione/Campione.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "link/Stato.h"
#include "platform/forms/MsgBox.h"
#include "support/base/ProgramFolder.h"

#include <QDir>
#include <QVariant>

#include <utility>
#include <vector>

namespace cadrix::test {

using Colonne = std::vector<std::pair<const char*, QVariant>>;

class ImpiantoTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ImpostoDescrittoriModelli();  // the fresh state records have none
        forms::SetMsgBoxSeam([this](const QString& testo, int32_t, const QString&) {
            messaggi << testo;
            return forms::vbOK;
        });
        // The program's own box: its text, then closed.
        forms::SetModalHook([this](forms::Form& f) {
            if (auto* b = dynamic_cast<MsgBox1*>(&f)) messaggi << b->Segnalazione.Caption();
            forms::Unload(f);
        });
    }
    void TearDown() override {
        forms::SetMsgBoxSeam({});
        forms::SetModalHook(nullptr);
    }

    // The sensor database with the whole schema (and TEMPERATURA_ACQUA on request).
    void CreoDatabase(bool conAcqua = false) {
        ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
        if (conAcqua) {
            dao::TableDef t = campione::TabellaTemperaturaAcqua();
            ASSERT_EQ(DatabaseSensori.AppendTableDef(t), dao::err::Ok);
        }
        ChiudoDatabaseSensori();
    }
    // Adds rows to a table of the sensor database (opened apart from the
    // program's handles, without the schema pass).
    void Righe(const char* tabella, const std::vector<Colonne>& righe) {
        dao::Database db;
        ASSERT_EQ(dao::OpenDatabase(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori), 0, false,
                                    ConnessioneSensori(), db),
                  dao::err::Ok);
        dao::Recordset rs;
        ASSERT_EQ(db.OpenTable(QLatin1String(tabella), rs), dao::err::Ok) << tabella;
        ASSERT_EQ(db.BeginTrans(), dao::err::Ok);  // one write of the file
        for (const Colonne& colonne : righe) {
            ASSERT_EQ(rs.AddNew(), dao::err::Ok);
            for (const auto& [nome, valore] : colonne)
                ASSERT_EQ(rs.SetField(QLatin1String(nome), valore), dao::err::Ok) << nome;
            ASSERT_EQ(rs.Update(), dao::err::Ok) << dao::LastErrorMessage().toStdString();
        }
        ASSERT_EQ(db.CommitTrans(), dao::err::Ok);
        rs.Close();
        db.Close();
    }
    void Riga(const char* tabella, Colonne colonne) { Righe(tabella, {colonne}); }
    // A database file that cannot be opened: a folder in its place.
    void DatabaseIllegibile() { ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori))); }

    QStringList messaggi;  // texts of the standard message box and of the program's own
};

}  // namespace cadrix::test

namespace cadrix {
inline void PrintTo(const VoceElenco& v, std::ostream* os) { *os << '"' << v.Testo.toStdString() << "\" " << v.Dato; }
}  // namespace cadrix
