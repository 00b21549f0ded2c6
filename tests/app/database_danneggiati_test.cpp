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
#include "support/app/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace cadrix::test {
namespace {

enum class Danno { Tagliato, IntestazioneAzzerata, PaginaGuasta };
enum class Quale { Sensori, Diagnosi, EOBD };

const char* nome(Danno d) {
    switch (d) {
    case Danno::Tagliato: return "cut to half";
    case Danno::IntestazioneAzzerata: return "first 100 bytes zeroed";
    case Danno::PaginaGuasta: return "one page spoilt";
    }
    return "";
}

struct Database {
    Quale quale;
    const char* nome;
    Avviso inutilizzabile;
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
        }
        ScrivoFile(file(q), b);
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
    const Database databases[] = {{Quale::Sensori, "sensor", Avviso::DatabaseInutilizzabile},
                                  {Quale::Diagnosi, "diagnostic", Avviso::DatabaseDiagnosiInutilizzabile},
                                  {Quale::EOBD, "EOBD", Avviso::DatabaseEOBDInutilizzabile}};
    for (const Database& db : databases) {
        for (Danno danno : {Danno::Tagliato, Danno::IntestazioneAzzerata, Danno::PaginaGuasta}) {
            SCOPED_TRACE(std::string(db.nome) + ", " + nome(danno));
            AzzeroAvvisi();
            scatole.clear();
            creo(db.quale);
            const QString f = file(db.quale);
            const QString bad = f.chopped(4) + QStringLiteral(".BAD");
            QFile::remove(bad);
            rovino(db.quale, danno);
            const QByteArray guasto = LeggoFile(f);
            ASSERT_EQ(dao::CheckDatabase(f, connessione(db.quale)) == dao::err::Ok, false);

            apro(db.quale);
            const bool riparato = dao::CheckDatabase(f, connessione(db.quale)) == dao::err::Ok;
            if (riparato) {
                // Repaired: in silence, or with the box of the rows it lost and the damaged file kept.
                EXPECT_NE(LeggoFile(f), guasto);
                ASSERT_LE(scatole.size(), 1);
                if (!scatole.isEmpty()) {
                    EXPECT_TRUE(scatole[0].contains(bad)) << scatole[0].toStdString();
                    EXPECT_EQ(LeggoFile(bad), guasto);
                }
            } else {
                // Not to be repaired: its one box, the file as it was.
                ASSERT_EQ(scatole.size(), 1);
                EXPECT_EQ(scatole[0], TestoAvviso(db.inutilizzabile, f));
                EXPECT_EQ(LeggoFile(f), guasto);
            }
            // Asked again in the same run: nothing more said, nothing repaired again.
            const QByteArray dopo = LeggoFile(f);
            const qsizetype dette = scatole.size();
            apro(db.quale);
            apro(db.quale);
            EXPECT_EQ(scatole.size(), dette);
            EXPECT_EQ(LeggoFile(f), dopo);
            // The next start: a repaired file is quiet; one that could not be repaired is said again.
            AzzeroAvvisi();
            apro(db.quale);
            EXPECT_EQ(scatole.size(), dette + (riparato ? 0 : 1));
            EXPECT_EQ(LeggoFile(f), dopo);
        }
    }
}

}  // namespace
}  // namespace cadrix::test
