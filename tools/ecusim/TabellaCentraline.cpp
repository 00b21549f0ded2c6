#include "ecusim/TabellaCentraline.h"

#include "base/Database.h"
#include "database/DatabaseCentraline.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "ecusim/Identificazioni.h"
#include "platform/dao/Dao.h"

#include <utility>
#include <vector>

namespace cadrix::ecusim {
namespace {

// Columns of a delivered ECU table that the schema routine does not create.
constexpr const char* kExtraColumns[] = {"Dis_MessaPunto", "Dis_Prog", "Dis_Delete", "VSR"};

// Capabilities of every sample row: a 4-cylinder ECU with RPM signal, one
// lambda probe, petrol pressure and EOBD, no locks. VLA has the second lambda
// probe, the PWM pump and the MAF meter as well; TDX has no EOBD.
std::vector<std::pair<const char*, int>> Capabilities(const QString& family) {
    const bool vla = family == QLatin1String("VLA");
    const bool tdx = family == QLatin1String("TDX");
    return {
        {"N_Cilindri", 4}, {"SparkAdv", vla ? 1 : 0},       {"LockHard", 0},     {"LockSoft", 0},
        {"Rpm", -1},       {"Lambda1", -1},         {"Lambda2", vla ? -1 : 0},
        {"DefLambda", 0},  {"PetrolPress", -1},     {"PWMPompa", vla ? -1 : 0},
        {"EOBD", tdx ? 0 : -1}, {"Debimetro", vla ? -1 : 0}, {"Dis_MessaPunto", 0},
        {"Dis_Prog", 0},   {"Dis_Delete", 0},       {"VSR", -1},
    };
}

// The guided session's defaults of every sample row: RPM signal 1, a MAP
// sensor with a database line, the water sensor, lambda probes as fitted, no
// petrol pressure and no PWM pump, OBD on the K-line, MAF meter entry 2.
const std::pair<const char*, int> kGuided[] = {
    {"Map", 0},         {"H2O", 1},      {"Rpm", 1}, {"Lambda1", 1}, {"Lambda2", 1},
    {"PetrolPress", 0}, {"PWMPompa", 0}, {"EOBD", 1}, {"Debimetro", 2},
};

int fill(QString& why) {
    dao::Database& db = DatabaseCentraline;
    dao::TableDef def;
    if (const int e = db.GetTableDef(QStringLiteral("ECU"), def)) {
        why = QStringLiteral("no table ECU (%1)").arg(e);
        return -1;
    }
    for (const char* c : kExtraColumns) {
        const int e = def.AppendField({QLatin1String(c), dao::FieldType::Boolean, 0});
        if (e && e != dao::err::FieldExists && e != dao::err::FieldDefinedTwice) {
            why = QStringLiteral("cannot add column %1 (%2)").arg(QLatin1String(c)).arg(e);
            return -1;
        }
    }
    dao::Recordset rs;
    if (db.OpenTable(QStringLiteral("ECU"), rs) != dao::err::Ok ||
        rs.SetIndex(QStringLiteral("PER_CODICE")) != dao::err::Ok) {
        why = QStringLiteral("cannot open table ECU");
        return -1;
    }
    int added = 0;
    for (const SampleEcu& s : SampleEcus()) {
        if (s.family.isEmpty()) continue;
        const QString code = TableCode(s);
        if (rs.Seek(QStringLiteral("="), {code}) != dao::err::Ok) {
            why = QStringLiteral("cannot search table ECU");
            return -1;
        }
        if (!rs.NoMatch()) continue;
        int e = rs.AddNew();
        if (!e) e = rs.SetField(QStringLiteral("CodiceDE"), code);
        if (!e) e = rs.SetField(QStringLiteral("Tipo"), s.family);
        if (!e) e = rs.SetField(QStringLiteral("Descrizione"), QStringLiteral("test ECU ") + s.family);
        for (const auto& [name, value] : Capabilities(s.family))
            if (!e) e = rs.SetField(QLatin1String(name), value);
        if (!e) e = rs.Update();
        if (e) {
            why = QStringLiteral("cannot add the row of %1 (%2)").arg(s.family).arg(e);
            return -1;
        }
        ++added;
    }
    rs.Close();

    dao::Recordset guided;
    if (db.OpenTable(QStringLiteral("AIDED_PROCEDURE"), guided) != dao::err::Ok ||
        guided.SetIndex(QStringLiteral("PER_CODICE")) != dao::err::Ok) {
        why = QStringLiteral("cannot open table AIDED_PROCEDURE");
        return -1;
    }
    for (const SampleEcu& s : SampleEcus()) {
        if (s.family.isEmpty()) continue;
        const QString code = TableCode(s);
        if (guided.Seek(QStringLiteral("="), {code}) != dao::err::Ok) {
            why = QStringLiteral("cannot search table AIDED_PROCEDURE");
            return -1;
        }
        if (!guided.NoMatch()) continue;
        int e = guided.AddNew();
        if (!e) e = guided.SetField(QStringLiteral("CodiceDE"), code);
        for (const auto& [name, value] : kGuided)
            if (!e) e = guided.SetField(QLatin1String(name), value);
        if (!e) e = guided.Update();
        if (e) {
            why = QStringLiteral("cannot add the guided row of %1 (%2)").arg(s.family).arg(e);
            return -1;
        }
    }
    guided.Close();
    return added;
}

}  // namespace

int FillEcuTable(const QString& folder, const QString& fileName, QString* error) {
    QString why;
    int added = -1;
    // The whole schema first, as the program makes the database.
    const bool made = AproDatabaseSensori(folder, fileName, true);
    ChiudoDatabaseSensori();
    if (!made)
        why = QStringLiteral("cannot open or create %1/SENSORI/%2").arg(folder, fileName);
    else if (!AproDatabaseCentraline(folder, fileName, true))
        why = QStringLiteral("cannot open the ECU table of %1/SENSORI/%2").arg(folder, fileName);
    else
        added = fill(why);
    ChiudoDatabaseCentraline();
    if (error) *error = why;
    return added;
}

}  // namespace cadrix::ecusim
