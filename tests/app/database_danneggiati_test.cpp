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

namespace cadrix::test {
namespace {

enum class Danno { Tagliato, IntestazioneAzzerata, PaginaGuasta, PaginaDelloSchemaGuasta, RadiceVuotaDiAltroTipo };
enum class Quale { Sensori, Diagnosi, EOBD };

const char* nome(Quale q) { return q == Quale::Sensori ? "sensor" : q == Quale::Diagnosi ? "diagnostic" : "EOBD"; }

const char* nome(Danno d) {
    switch (d) {
    case Danno::Tagliato: return "cut to half";
    case Danno::IntestazioneAzzerata: return "first 100 bytes zeroed";
    case Danno::PaginaGuasta: return "one page spoilt";
    case Danno::PaginaDelloSchemaGuasta: return "a page of table definitions spoilt";
    case Danno::RadiceVuotaDiAltroTipo: return "plain, the first empty table's root marked as an index page";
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
            const QString piano = file(q) + QStringLiteral(".plain");
            QFile::remove(piano);
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file(q)).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                      SQLITE_OK);
            const QByteArray chiave = connessione(q).section(QStringLiteral("pwd="), 1).toUtf8();
            sqlite3_key(raw, chiave.constData(), int(chiave.size()));
            const QByteArray export_ = "ATTACH DATABASE '" + QFile::encodeName(piano) + "' AS piano KEY '';"
                                       "SELECT sqlcipher_export('piano'); DETACH DATABASE piano;";
            ASSERT_EQ(sqlite3_exec(raw, export_.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            sqlite3_close(raw);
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
        case Danno::PaginaDelloSchemaGuasta: {
            // Page 45 of the sensor file: table definitions, with more after it.
            const qsizetype inizio = 44 * 1024 + 300;
            for (qsizetype i = inizio; i < inizio + 16; ++i) b[i] = char(~uint8_t(b[i]));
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
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(nome(c.quale)) + ", " + nome(c.danno));
        AzzeroAvvisi();
        scatole.clear();
        creo(c.quale);
        const QString f = file(c.quale);
        const QString bad = f.chopped(4) + QStringLiteral(".BAD");
        QFile::remove(bad);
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
