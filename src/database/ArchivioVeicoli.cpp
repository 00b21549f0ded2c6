/*
 * Brings the card file, its table and its indexes into being step by step, and reads the cards
 * back by make and model prefix. Opening fills the shared DatabaseArchivio, while ElencoArchivio
 * works on TabellaDati, which has to be open on DATI already. Since AproArchivioVeicoli starts by
 * closing both, TabellaDati must be opened after it. The character tests at the end use no shared
 * state.
 */
#include "database/ArchivioVeicoli.h"

#include "base/Database.h"
#include "base/File.h"
#include "database/Stato.h"
#include "platform/dao/Dao.h"

namespace cadrix {

namespace {

const QString kLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

// Lets the schema steps run again on a finished file: TableExists counts as done just like Ok.
// Duplicate is not in the set, unlike in AggiornoSchema, so rows that break a unique index make
// the opening return false.
bool passato(int e) {
    return e == dao::err::Ok || e == dao::err::TableExists || e == dao::err::PrimaryKeyExists ||
           e == dao::err::IndexExists || e == dao::err::FieldExists;
}

dao::TableDef definizioneDati() {
    dao::TableDef t(QStringLiteral("DATI"));
    using dao::FieldType;
    // Runs parallel to kCampiScheda, so a change of order must be made in both. Entry 7, NOTE, is
    // a Memo of size 0, because its box width of 300 is beyond the 255 characters a Text field
    // holds.
    const FieldType tipi[9] = {FieldType::Text, FieldType::Text, FieldType::Text, FieldType::Text, FieldType::Text,
                               FieldType::Text, FieldType::Text, FieldType::Memo, FieldType::Text};
    for (int i = 0; i < 9; ++i)
        t.AppendField({QLatin1String(kCampiScheda[i]), tipi[i], tipi[i] == FieldType::Memo ? 0 : kLarghezzeScheda[i]});
    return t;
}

}  // namespace

bool AproArchivioVeicoli(const QString& cartella, const QString& nome) {
    const QString percorso = cartella + QStringLiteral("/ARCHIVI/") + nome;
    ChiudoArchivioVeicoli();
    CreoPercorso(cartella + QStringLiteral("/ARCHIVI/"));
    bool riparato = false;
    // A damaged file is repaired once; true when the step may run again.
    auto riparo = [&](int e) {
        if (e != dao::err::Damaged || riparato) return false;
        // Set before the attempt, so a failed repair uses up the one try as well.
        riparato = true;
        DatabaseArchivio.Close();
        // RiparoDatabase gets the path without its extension: ARCHDATI.MDB loses 4 characters and
        // becomes ARCHDATI. The handle is closed first to release the file.
        return RiparoDatabase(percorso.chopped(4)) == dao::err::Ok;
    };
    auto apro = [&] {
        if (!VerificoEsistenzaFile(percorso, kSoloFile))
            return dao::CreateDatabase(percorso, kLocale, 0, DatabaseArchivio);
        TolgoSolaLettura(percorso);
        return dao::OpenDatabase(percorso, 1, false, QString(), DatabaseArchivio);
    };
    int e = apro();
    if (riparo(e)) e = apro();
    bool esito = e == dao::err::Ok;
    // Table and indexes; whatever exists already stays as it is.
    auto passo = [&](auto&& f) {
        // After a failure the remaining steps do nothing, but the close and reopening at the end
        // still take place.
        if (!esito) return;
        int r = f();
        if (riparo(r)) {
            if (apro() != dao::err::Ok) {
                esito = false;
                return;
            }
            r = f();
        }
        if (!passato(r)) esito = false;
    };
    passo([] {
        dao::TableDef t = definizioneDati();
        return DatabaseArchivio.AppendTableDef(t);
    });
    dao::TableDef dati;
    passo([&] { return DatabaseArchivio.GetTableDef(QStringLiteral("DATI"), dati); });
    passo([&] {
        return dati.AppendIndex({QStringLiteral("PER_MARCAMOD"), {QStringLiteral("MARCA"), QStringLiteral("MODELLO")}, false, false});
    });
    passo([&] {
        return dati.AppendIndex({QStringLiteral("PER_FILE"),
                                 {QStringLiteral("MARCA"), QStringLiteral("MODELLO"), QStringLiteral("FILE")}, true, true});
    });
    passo([&] { return dati.RefreshIndexes(); });
    // Reopened; a failure here is passed over.
    DatabaseArchivio.Close();
    DatabaseArchivio = dao::Database();
    // Leaves esito alone, so true speaks for the schema only; whether the file is open has to be
    // asked of DatabaseArchivio.
    if (dao::OpenDatabase(percorso, 1, false, QString(), DatabaseArchivio) != dao::err::Ok) DatabaseArchivio = dao::Database();
    return esito;
}

void ChiudoArchivioVeicoli() {
    TabellaDati.Close();
    TabellaDati = dao::Recordset();
    DatabaseArchivio.Close();
    DatabaseArchivio = dao::Database();
}

std::vector<VoceArchivio> ElencoArchivio(const QString& marca, const QString& modello) {
    std::vector<VoceArchivio> r;
    if (!TabellaDati.IsOpen()) return r;
    const QString m = marca.trimmed(), d = modello.trimmed();
    // Seek works on the current index, so this comes first. Both move the shared recordset, which
    // stays wherever the walk ends.
    if (TabellaDati.SetIndex(QStringLiteral("PER_MARCAMOD")) != dao::err::Ok) return r;
    if (TabellaDati.Seek(QStringLiteral(">="), {m, d}) != dao::err::Ok || TabellaDati.NoMatch()) return r;
    for (; !TabellaDati.Eof(); TabellaDati.MoveNext()) {
        const QVariant vm = TabellaDati.Fields(QStringLiteral("MARCA"));
        const QVariant vd = TabellaDati.Fields(QStringLiteral("MODELLO"));
        if (vm.isNull() || vd.isNull()) continue;
        const QString cm = vm.toString().trimmed(), cd = vd.toString().trimmed();
        // Index order allows stopping at the first mismatch: for FIAT and P the walk takes PANDA
        // and PUNTO and ends at TIPO. An empty model matches every model.
        if (!cm.startsWith(m, Qt::CaseInsensitive) || !cd.startsWith(d, Qt::CaseInsensitive)) break;
        // Upper case comes before padding because it can lengthen a text (ß gives SS). The row is
        // thus exactly 100 characters, with the model starting at offset 50.
        r.push_back({cm.toUpper().leftJustified(50, QLatin1Char(' '), true) + cd.leftJustified(50, QLatin1Char(' '), true),
                     TestoCampo(TabellaDati.Fields(QStringLiteral("FILE")))});
    }
    return r;
}

QString TestoCampo(const QVariant& valore) { return valore.isNull() ? QString() : valore.toString(); }

bool CarattereScheda(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' || u == '(' ||
           u == ')' || u == '-' || u == '_' || u == '[' || u == ']';
}

bool NomeScheda(const QString& testo) {
    if (testo.trimmed().isEmpty()) return false;
    // Tests the text untrimmed: outer blanks pass, while a tab or the dot in "PUNTO 1.2" fails.
    for (QChar c : testo)
        if (!CarattereScheda(c)) return false;
    return true;
}

}  // namespace cadrix
