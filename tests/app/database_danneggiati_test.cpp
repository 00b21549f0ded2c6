// Each shipped database damaged as the engine can tell (cut short, header
// wiped, one page spoilt): repaired once, or said once in its box; asked
// again in the same run nothing more happens, and a repaired file starts
// the next run in silence.
#include "base/Avvisi.h"
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "campione/Campione.h"
#include "campione/CampioneDiagnosi.h"
#include "campione/CampioneEOBD.h"
#include "database/DatabaseSensori.h"
#include "diagnostics/TabellaCodici.h"
#include "link/RicercaCentralina.h"
#include "obd/TabellaPID.h"
#include "platform/dao/Dao.h"
#include "platform/forms/MsgBox.h"
#include "support/File.h"
#include "support/base/ProgramFolder.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <map>

namespace cadrix::test {
namespace {

enum class Danno {
    Tagliato,
    TagliatoAUnaPagina,
    IntestazioneAzzerata,
    PaginaGuasta,
    PaginaDelloSchemaGuasta,
    RadiceVuotaDiAltroTipo,
    PrimaFogliaDelloSchemaGuasta,
    UltimaFogliaDelloSchemaGuasta,
    PrimaFogliaDelloSchemaGuastaInChiaro,
    UltimaFogliaDelloSchemaGuastaInChiaro,
};
enum class Quale { Sensori, Diagnosi, EOBD };

const char* nome(Quale q) { return q == Quale::Sensori ? "sensor" : q == Quale::Diagnosi ? "diagnostic" : "EOBD"; }

const char* nome(Danno d) {
    switch (d) {
    case Danno::Tagliato: return "cut to half";
    case Danno::IntestazioneAzzerata: return "first 100 bytes zeroed";
    case Danno::PaginaGuasta: return "one page spoilt";
    case Danno::PaginaDelloSchemaGuasta: return "a page of table definitions spoilt";
    case Danno::RadiceVuotaDiAltroTipo: return "plain, the first empty table's root marked as an index page";
    case Danno::TagliatoAUnaPagina: return "cut to its first two pages";
    case Danno::PrimaFogliaDelloSchemaGuasta: return "the first leaf of table definitions spoilt";
    case Danno::UltimaFogliaDelloSchemaGuasta: return "the last leaf of table definitions spoilt";
    case Danno::PrimaFogliaDelloSchemaGuastaInChiaro: return "plain, the first leaf of table definitions spoilt";
    case Danno::UltimaFogliaDelloSchemaGuastaInChiaro: return "plain, the last leaf of table definitions spoilt";
    }
    return "";
}

// What the first start must do with the damaged file.
enum class Esito {
    Riparato,  // repaired, with the box of the rows it lost and the damaged file kept as .BAD
    Detto,     // nothing to recover: the "cannot be opened" box, the file left as it was
};

struct Caso {
    Quale quale;
    Danno danno;
    Esito esito;
    const char* perse;     // the tables the rows-lost box names ("?": definitions that did not read); nullptr: none
    const char* conRighe;  // a table the repair keeps rows of, or nullptr when none is left
    int intere = 0;        // > 0: the tables the repair keeps, each with all the rows it had
};

class DatabaseDanneggiati : public ProgramFolderTest {
protected:
    void SetUp() override {
        forms::SetMsgBoxSeam([this](const QString& testo, int32_t, const QString&) {
            scatole << testo;
            return forms::vbOK;
        });
    }
    void TearDown() override { forms::SetMsgBoxSeam({}); }

    static QString file(Quale q) {
        const QString n = q == Quale::Sensori ? NomeDatabaseSensori : q == Quale::Diagnosi ? NomeDatabaseDiagnosi : NomeDatabaseEOBD;
        return CartellaApplicazione + QStringLiteral("/SENSORI/") + n;
    }
    static QString connessione(Quale q) {
        return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") +
               (q == Quale::Diagnosi ? PasswordDatabaseDiagnosi() : PasswordDatabaseSensori());
    }
    // The shipped file, made from the sample rows as the build makes it.
    static void creo(Quale q) {
        QString perche;
        const QString dati = QStringLiteral(CADRIX_DATI_DIR);
        const QString f = file(q).section(QLatin1Char('/'), -1);
        int righe = -1;
        switch (q) {
        case Quale::Sensori: righe = campione::CreoDatabaseCampione(dati + "/CAMPIONE", CartellaApplicazione, f, &perche); break;
        case Quale::Diagnosi:
            righe = campione::CreoDatabaseDiagnosiCampione(dati + "/CAMPIONE_DIAGNOSI", CartellaApplicazione, f, &perche);
            break;
        case Quale::EOBD: righe = campione::CreoDatabaseEOBDCampione(dati + "/CAMPIONE_EOBD", CartellaApplicazione, f, &perche); break;
        }
        ASSERT_GT(righe, 0) << perche.toStdString();
    }
    // 16 bytes of page n turned over, from `dove` on in the page.
    static void guasto(QByteArray& b, qsizetype n, qsizetype pagina, qsizetype dove = 300) {
        const qsizetype inizio = (n - 1) * pagina + dove;
        ASSERT_LE(inizio + 16, b.size());
        for (qsizetype i = inizio; i < inizio + 16; ++i) b[i] = char(~uint8_t(b[i]));
    }
    // A plain copy of the file beside it, as the engine exports it.
    static QString inChiaro(Quale q) {
        const QString piano = file(q) + QStringLiteral(".plain");
        QFile::remove(piano);
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file(q)).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        const QByteArray chiave = connessione(q).section(QStringLiteral("pwd="), 1).toUtf8();
        sqlite3_key(raw, chiave.constData(), int(chiave.size()));
        const QByteArray export_ = "ATTACH DATABASE '" + QFile::encodeName(piano) + "' AS piano KEY '';"
                                   "SELECT sqlcipher_export('piano'); DETACH DATABASE piano;";
        EXPECT_EQ(sqlite3_exec(raw, export_.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
        return piano;
    }
    static void rovino(Quale q, Danno d) {
        QByteArray b = LeggoFile(file(q));
        ASSERT_GT(b.size(), 4 * 1024);
        switch (d) {
        case Danno::Tagliato: b.truncate(b.size() / 2); break;
        case Danno::IntestazioneAzzerata: b.replace(0, 100, QByteArray(100, '\0')); break;
        case Danno::PaginaGuasta: {
            // One known page: the last one, 16 bytes inside it turned over.
            const qsizetype inizio = b.size() - 1024 + 300;
            for (qsizetype i = inizio; i < inizio + 16; ++i) b[i] = char(~uint8_t(b[i]));
            break;
        }
        case Danno::RadiceVuotaDiAltroTipo: {
            // A plain copy of the file, in which the root of the first empty
            // table says it is an index leaf: the quick check passes it.
            const QString piano = inChiaro(q);
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(piano).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            int radice = 0;
            {
                sqlite3_stmt* st = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT name, rootpage FROM sqlite_master WHERE type = 'table' ORDER BY rowid", -1, &st, nullptr),
                          SQLITE_OK);
                while (!radice && sqlite3_step(st) == SQLITE_ROW) {
                    const QByteArray conto = "SELECT count(*) FROM \"" + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + '"';
                    sqlite3_stmt* c = nullptr;
                    if (sqlite3_prepare_v2(raw, conto.constData(), -1, &c, nullptr) == SQLITE_OK && sqlite3_step(c) == SQLITE_ROW &&
                        sqlite3_column_int(c, 0) == 0)
                        radice = sqlite3_column_int(st, 1);
                    sqlite3_finalize(c);
                }
                sqlite3_finalize(st);
            }
            sqlite3_close(raw);
            ASSERT_GT(radice, 1);
            b = LeggoFile(piano);
            QFile::remove(piano);
            const qsizetype pagina = (uint8_t(b[16]) << 8 | uint8_t(b[17])) == 1 ? 65536 : (uint8_t(b[16]) << 8 | uint8_t(b[17]));
            ASSERT_EQ(b[qsizetype(radice - 1) * pagina], '\x0d');
            b[qsizetype(radice - 1) * pagina] = '\x0a';
            break;
        }
        case Danno::PaginaDelloSchemaGuasta: guasto(b, 45, 1024); break;
        case Danno::TagliatoAUnaPagina: b.truncate(2 * 1024); break;
        case Danno::PrimaFogliaDelloSchemaGuasta:
        case Danno::UltimaFogliaDelloSchemaGuasta: {
            // The leaves of the definitions' tree in the encrypted files as
            // built: sensor pages 6, 8, 13, ..., 85; diagnostic pages 3 and 5.
            const bool prima = d == Danno::PrimaFogliaDelloSchemaGuasta;
            ASSERT_NE(q, Quale::EOBD);  // its definitions fill the first page only
            guasto(b, q == Quale::Sensori ? (prima ? 6 : 85) : (prima ? 3 : 5), 1024);
            break;
        }
        case Danno::PrimaFogliaDelloSchemaGuastaInChiaro:
        case Danno::UltimaFogliaDelloSchemaGuastaInChiaro: {
            // A plain copy, its leaves named by the first page (an interior
            // page of the definitions' tree: its first child, its right-most).
            const QString piano = inChiaro(q);
            b = LeggoFile(piano);
            QFile::remove(piano);
            const auto u8 = [&](qsizetype i) { return uint32_t(uint8_t(b[i])); };
            const auto u16 = [&](qsizetype i) { return u8(i) << 8 | u8(i + 1); };
            const auto u32 = [&](qsizetype i) { return u16(i) << 16 | u16(i + 2); };
            const qsizetype pagina = u16(16) == 1 ? 65536 : u16(16);
            ASSERT_EQ(u8(100), 0x05u) << "the definitions fill one page";
            ASSERT_GE(u16(103), 1u);
            const uint32_t foglia = d == Danno::PrimaFogliaDelloSchemaGuastaInChiaro ? u32(u16(112)) : u32(108);
            guasto(b, foglia, pagina, 0);  // its header: the page reads as no tree page
            break;
        }
        }
        ScrivoFile(file(q), b);
    }
    static Avviso inutilizzabile(Quale q) {
        return q == Quale::Sensori ? Avviso::DatabaseInutilizzabile
               : q == Quale::Diagnosi ? Avviso::DatabaseDiagnosiInutilizzabile
                                      : Avviso::DatabaseEOBDInutilizzabile;
    }
    // The rows of a table of the file as it is now; -1 when it does not read.
    static int righe(Quale q, const QString& tabella) {
        dao::Database db;
        if (dao::OpenDatabase(file(q), 0, true, connessione(q), db)) return -1;
        dao::Recordset rs;
        if (db.OpenQuery(QStringLiteral("SELECT count(*) FROM ") + tabella, {}, rs) || rs.Eof()) return -1;
        const int n = rs.Fields(0).toInt();
        rs.Close();
        db.Close();
        return n;
    }
    // Every table of the file as it is now, with its rows.
    static std::map<QString, int> conti(Quale q) {
        std::map<QString, int> n;
        QStringList tabelle;
        {
            dao::Database db;
            if (dao::OpenDatabase(file(q), 0, true, connessione(q), db)) return n;
            dao::Recordset rs;
            if (db.OpenQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {}, rs)) return n;
            for (; !rs.Eof(); rs.MoveNext()) tabelle << rs.Fields(0).toString();
        }
        for (const QString& t : tabelle) n[t] = righe(q, t);
        return n;
    }
    // What a start and the pages ask of the database.
    static void apro(Quale q) {
        switch (q) {
        case Quale::Sensori: CercoCentralina(); break;
        case Quale::Diagnosi: CostruiscoTabellaCodici(); break;
        case Quale::EOBD: CostruiscoTabellaPID(); break;
        }
    }
    QStringList scatole;
};

TEST_F(DatabaseDanneggiati, RepairedOnceOrSaidOnceAndTheNextStartIsQuiet) {
    // Cut: what the pages before the cut hold is kept (the small files have
    // no row there). Zeroed: the salt of the encrypted file is gone, so no
    // page reads. Spoilt page: the sensor file's last page holds a table
    // definition, the others' a page of rows. A spoilt page of definitions
    // loses only those on it: the tables defined after it keep their rows.
    // An empty table's root marked as the other kind is found at the open
    // and repaired with no row lost: nothing to say.
    const Caso casi[] = {
        {Quale::Sensori, Danno::Tagliato, Esito::Riparato, "? 0/?", "SERBATOIO"},
        {Quale::Sensori, Danno::IntestazioneAzzerata, Esito::Detto, nullptr, nullptr},
        {Quale::Sensori, Danno::PaginaGuasta, Esito::Riparato, "TEMPERATURA_ACQUA 0/?", "GIRI"},
        {Quale::Sensori, Danno::PaginaDelloSchemaGuasta, Esito::Riparato, "? 0/?", "GIRI"},
        {Quale::Sensori, Danno::RadiceVuotaDiAltroTipo, Esito::Riparato, nullptr, "GIRI"},
        {Quale::Diagnosi, Danno::Tagliato, Esito::Riparato, "CODICI_DIAGNOSTICA 0/?, ? 0/?", nullptr},
        {Quale::Diagnosi, Danno::IntestazioneAzzerata, Esito::Detto, nullptr, nullptr},
        {Quale::Diagnosi, Danno::PaginaGuasta, Esito::Riparato, "CODICI_DIAGNOSTICA 8/13", "CODICI_DIAGNOSTICA"},
        {Quale::EOBD, Danno::Tagliato, Esito::Riparato, "SERVICE01 0/73", nullptr},
        {Quale::EOBD, Danno::IntestazioneAzzerata, Esito::Detto, nullptr, nullptr},
        {Quale::EOBD, Danno::PaginaGuasta, Esito::Riparato, "SERVICE01 72/73", "SERVICE01"},
        {Quale::EOBD, Danno::TagliatoAUnaPagina, Esito::Riparato, "SERVICE01 0/?", nullptr},
        // A spoilt leaf of definitions, first or last of the tree: only the
        // tables defined on it are lost, every other keeps all its rows.
        {Quale::Sensori, Danno::PrimaFogliaDelloSchemaGuasta, Esito::Riparato, "? 0/?", "GIRI", 20},
        {Quale::Sensori, Danno::UltimaFogliaDelloSchemaGuasta, Esito::Riparato, "? 0/?", "GIRI", 22},
        {Quale::Sensori, Danno::PrimaFogliaDelloSchemaGuastaInChiaro, Esito::Riparato, "? 0/?", "GIRI", 13},
        {Quale::Sensori, Danno::UltimaFogliaDelloSchemaGuastaInChiaro, Esito::Riparato, "? 0/?", "GIRI", 23},
        {Quale::Diagnosi, Danno::PrimaFogliaDelloSchemaGuasta, Esito::Riparato, "? 0/?", "PARAMETRI_AGGIUNTIVI", 1},
        {Quale::Diagnosi, Danno::UltimaFogliaDelloSchemaGuasta, Esito::Riparato, "? 0/?", "CODICI_DIAGNOSTICA", 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(nome(c.quale)) + ", " + nome(c.danno));
        AzzeroAvvisi();
        scatole.clear();
        creo(c.quale);
        const QString f = file(c.quale);
        const QString bad = f.chopped(4) + QStringLiteral(".BAD");
        QFile::remove(bad);
        const std::map<QString, int> prima = conti(c.quale);
        rovino(c.quale, c.danno);
        const QByteArray guasto = LeggoFile(f);
        ASSERT_NE(dao::CheckDatabase(f, connessione(c.quale)), dao::err::Ok);

        apro(c.quale);
        if (c.esito == Esito::Riparato) {
            EXPECT_EQ(dao::CheckDatabase(f, connessione(c.quale)), dao::err::Ok);
            EXPECT_NE(LeggoFile(f), guasto);
            if (c.perse) {
                EXPECT_EQ(LeggoFile(bad), guasto);
                ASSERT_EQ(scatole.size(), 1);
                EXPECT_EQ(scatole[0], TestoAvviso(Avviso::DatabaseRighePerse,
                                                  f + QStringLiteral(" (") + QLatin1String(c.perse) + QLatin1Char(')'), bad));
            } else {
                EXPECT_TRUE(scatole.isEmpty());  // no row lost: nothing to say, nothing kept
                EXPECT_FALSE(QFile::exists(bad));
            }
            if (c.conRighe) {
                EXPECT_GT(righe(c.quale, QLatin1String(c.conRighe)), 0);
            }
            if (c.intere > 0) {
                const std::map<QString, int> dopo = conti(c.quale);
                EXPECT_EQ(int(dopo.size()), c.intere);
                for (const auto& [tabella, n] : dopo) {
                    ASSERT_TRUE(prima.count(tabella)) << tabella.toStdString();
                    EXPECT_EQ(n, prima.at(tabella)) << tabella.toStdString();
                }
            }
        } else {
            ASSERT_EQ(scatole.size(), 1);
            EXPECT_EQ(scatole[0], TestoAvviso(inutilizzabile(c.quale), f));
            EXPECT_EQ(LeggoFile(f), guasto);
            EXPECT_FALSE(QFile::exists(bad));
        }
        // Asked again in the same run: nothing more said, nothing repaired again.
        const QByteArray dopo = LeggoFile(f);
        const qsizetype dette = scatole.size();
        apro(c.quale);
        apro(c.quale);
        EXPECT_EQ(scatole.size(), dette);
        EXPECT_EQ(LeggoFile(f), dopo);
        // The next start: a repaired file is quiet; one that could not be repaired is said again.
        AzzeroAvvisi();
        apro(c.quale);
        EXPECT_EQ(scatole.size(), c.esito == Esito::Riparato ? dette : 2);
        EXPECT_EQ(LeggoFile(f), dopo);
    }
}

}  // namespace
}  // namespace cadrix::test
