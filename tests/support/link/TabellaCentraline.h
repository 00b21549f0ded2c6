// The ECU table of the sensor database for the look-up tests: rows made from
// the test ECU's sample families, with the columns the look-up reads.
#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <map>
#include <vector>

#include "base/Database.h"
#include "base/Stato.h"
#include "database/DatabaseCentraline.h"
#include "database/Stato.h"
#include "ecusim/Identificazioni.h"
#include "platform/dao/Dao.h"

namespace cadrix::test {

// A row of table ECU (or AIDED_PROCEDURE): the code and the values that
// differ from the defaults (N_Cilindri 4, SparkAdv 0, every flag false).
struct Riga {
    QString codice;
    std::map<QString, QVariant> valori;
};

inline Riga RigaDi(const QString& famiglia, std::map<QString, QVariant> valori = {}) {
    const ecusim::SampleEcu* s = ecusim::SampleOf(famiglia);
    EXPECT_NE(s, nullptr) << famiglia.toStdString();
    valori.emplace(QStringLiteral("Tipo"), famiglia);
    return {s ? ecusim::TableCode(*s) : QString(), std::move(valori)};
}

// Every sample family's row, with its capabilities at their defaults.
inline std::vector<Riga> RigheCampione() {
    std::vector<Riga> r;
    for (const ecusim::SampleEcu& s : ecusim::SampleEcus())
        if (!s.family.isEmpty()) r.push_back(RigaDi(s.family));
    return r;
}

inline const QStringList kColonneAggiunte{"Dis_MessaPunto", "Dis_Prog", "Dis_Delete", "VSR"};

// Makes the sensor database with tables ECU and AIDED_PROCEDURE (the
// delivered columns `aggiunte` added to ECU) and the given rows.
inline void CreoTabellaCentraline(const std::vector<Riga>& ecu, const std::vector<Riga>& guidata = {},
                                  const QStringList& aggiunte = kColonneAggiunte) {
    ASSERT_TRUE(AproDatabaseCentraline(CartellaApplicazione, NomeDatabaseSensori, true));
    ASSERT_EQ(DatabaseCentraline.BeginTrans(), dao::err::Ok);  // one write of the file
    dao::TableDef def;
    ASSERT_EQ(DatabaseCentraline.GetTableDef(QStringLiteral("ECU"), def), dao::err::Ok);
    for (const QString& c : aggiunte)
        ASSERT_EQ(def.AppendField({c, dao::FieldType::Boolean, 0}), dao::err::Ok) << c.toStdString();
    auto scrivo = [](const char* tabella, const std::vector<Riga>& righe, bool flag) {
        dao::Recordset rs;
        ASSERT_EQ(DatabaseCentraline.OpenTable(QLatin1String(tabella), rs), dao::err::Ok);
        for (const Riga& r : righe) {
            ASSERT_EQ(rs.AddNew(), dao::err::Ok);
            ASSERT_EQ(rs.SetField(QStringLiteral("CodiceDE"), r.codice), dao::err::Ok);
            if (flag) {
                for (int i = 0; i < rs.FieldCount(); ++i) {
                    const dao::Field f = rs.FieldInfo(i);
                    if (f.Type == dao::FieldType::Boolean) rs.SetField(f.Name, 0);
                }
                rs.SetField(QStringLiteral("N_Cilindri"), 4);
                rs.SetField(QStringLiteral("SparkAdv"), 0);
            }
            for (const auto& [campo, valore] : r.valori)
                ASSERT_EQ(rs.SetField(campo, valore), dao::err::Ok) << campo.toStdString();
            ASSERT_EQ(rs.Update(), dao::err::Ok);
        }
        rs.Close();
    };
    scrivo("ECU", ecu, true);
    scrivo("AIDED_PROCEDURE", guidata, false);
    ASSERT_EQ(DatabaseCentraline.CommitTrans(), dao::err::Ok);
    ChiudoDatabaseCentraline();
}

}  // namespace cadrix::test
