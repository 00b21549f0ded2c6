// The sample sensor database made from the rows in dati/ and the test ECU's
// installation blocks: every sample ECU's block finds its rows.
#include "support/models/ImpiantoTest.h"

#include "base/Database.h"
#include "campione/CampioneDiagnosi.h"
#include "campione/CampioneEOBD.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "pages/guided/ElenchiImpianto.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/SegnaleGiri.h"
#include "calibration/SensoriImpianto.h"
#include "calibration/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"

#include <algorithm>

using namespace cadrix;

namespace {

const QString kRighe = QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE");

class Campione : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        QString perche;
        ASSERT_GT(campione::CreoDatabaseCampione(kRighe, CartellaApplicazione, NomeDatabaseSensori, &perche), 0)
            << perche.toStdString();
    }
};

}  // namespace

TEST_F(Campione, TheRowsMakeAnEncryptedDatabaseWithThePasswordSetting) {
    dao::Database db;
    ASSERT_EQ(dao::OpenDatabase(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori), 0, true,
                                ConnessioneSensori(), db),
              dao::err::Ok);
    EXPECT_TRUE(db.IsEncrypted());
    EXPECT_TRUE(db.HasTable(QStringLiteral("TEMPERATURA_ACQUA")));
    dao::Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("INIETTORI_LPG"), rs), dao::err::Ok);
    EXPECT_EQ(rs.RecordCount(), 4);
    db.Close();

    // Another password in the settings: the file is made with it.
    ScrivoIni(IniImpostazioni(), QLatin1String(kSezionePassword), QLatin1String(kChiavePasswordSensori),
              QStringLiteral("altra"));
    ASSERT_GT(campione::CreoDatabaseCampione(kRighe, CartellaApplicazione, NomeDatabaseSensori), 0);
    EXPECT_EQ(dao::OpenDatabase(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori), 0, true,
                                QStringLiteral(";pwd=mirta"), db),
              dao::err::BadPassword);
    EXPECT_EQ(dao::OpenDatabase(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori), 0, true,
                                QStringLiteral(";pwd=altra"), db),
              dao::err::Ok);
    db.Close();

    // A bad row leaves no database behind.
    folder.write(QStringLiteral("righe/COMMUTATORI.TXT"), "NOME;Tipo_Commutatore\nuno;16;32\n");
    QString perche;
    EXPECT_EQ(campione::CreoDatabaseCampione(folder.file(QStringLiteral("righe")), CartellaApplicazione,
                                             NomeDatabaseSensori, &perche),
              -1);
    EXPECT_TRUE(perche.contains(QStringLiteral("line 2"))) << perche.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori)));
}

namespace {

// Every table of a database file read through a bare SQLCipher connection
// that registers nothing (no collation, no function): the tables it read, or
// the first failure.
QString LettoDaSqlcipher(const QString& file, const QString& password, int& tabelle) {
    tabelle = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open ") + file;
    }
    const QByteArray k = password.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    QStringList nomi;
    QString errore;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) != SQLITE_OK) {
        errore = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            nomi << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            if (sql.contains(QLatin1String("NOCASETRIM"), Qt::CaseInsensitive)) errore = QStringLiteral("own collation in ") + sql;
        }
        sqlite3_finalize(st);
    }
    for (const QString& n : nomi) {
        if (!errore.isEmpty()) break;
        const QByteArray q = "SELECT count(*) FROM \"" + n.toUtf8() + "\"";
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
            errore = n + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
        else
            ++tabelle;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return errore;
}

}  // namespace

// The databases the build ships (sensors, diagnosis, EOBD), and one the
// program repairs and one it opens to upgrade, read whole by any SQLite user.
TEST_F(Campione, EveryShippedDatabaseReadsWithoutTheProgramsCollation) {
    QString perche;
    ASSERT_GT(campione::CreoDatabaseDiagnosiCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_DIAGNOSI"), CartellaApplicazione,
                                                     NomeDatabaseDiagnosi, &perche),
              0)
        << perche.toStdString();
    ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), CartellaApplicazione,
                                                 NomeDatabaseEOBD, &perche),
              0)
        << perche.toStdString();
    const QString sensori = folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori);
    const struct {
        QString file;
        QString password;
        int almeno;
    } casi[] = {
        {sensori, PasswordDatabaseSensori(), 20},
        {folder.file(QStringLiteral("SENSORI/") + NomeDatabaseDiagnosi), PasswordDatabaseDiagnosi(), 2},
        {folder.file(QStringLiteral("SENSORI/") + NomeDatabaseEOBD), PasswordDatabaseSensori(), 1},
    };
    for (const auto& c : casi) {
        int n = 0;
        EXPECT_EQ(LettoDaSqlcipher(c.file, c.password, n), QString()) << c.file.toStdString();
        EXPECT_GE(n, c.almeno) << c.file.toStdString();
    }
    // Repaired, and opened by the program (which adds what its schema lacks).
    ASSERT_EQ(RiparoDatabase(sensori.chopped(4), ConnessioneSensori()), dao::err::Ok);
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori));
    ChiudoDatabaseSensori();
    int n = 0;
    EXPECT_EQ(LettoDaSqlcipher(sensori, PasswordDatabaseSensori(), n), QString());
    EXPECT_GE(n, 20);
}

TEST_F(Campione, EveryListHasItsSampleRows) {
    EXPECT_EQ(ElencoCommutatori().size(), 4u);
    EXPECT_EQ(ElencoBobine().size(), 4u);  // the row without Valore is left out
    for (double tipo : {0x00, 0x04, 0x02, 0x06}) EXPECT_FALSE(ElencoIniettori(tipo).isEmpty()) << tipo;
    EXPECT_EQ(ElencoSensoriAcqua().size(), 3u);
    for (const char* f : {"Q31MY07", "TDX", "S&R", "BRX"}) {
        FamigliaCentralina = QLatin1String(f);
        for (double tipo : {0, 1, 2, 3}) {
            EXPECT_FALSE(ElencoP1TGAS(tipo).empty()) << f << " " << tipo;
            EXPECT_GT(LeggoSensoreP1TGASPredefinito(tipo), 0) << f << " " << tipo;
        }
    }
}

TEST_F(Campione, EachSampleECUsBlocksFindTheirRows) {
    for (const ecusim::SampleEcu& e : ecusim::SampleEcus()) {
        SCOPED_TRACE(e.family.toStdString());
        const ecusim::SampleInstallation s = ecusim::InstallationOf(e);
        FamigliaCentralina = e.family;
        const double tipo = s.tipo;

        // The injector of the block is in the list of the engine's fuel and phase.
        const QStringList iniettori = ElencoIniettori(tipo);
        EXPECT_GE(CercoIniettorePerParametri(tipo, s.iniettore[0], int16_t(s.iniettore[1]), iniettori), 0);

        // Its switch and coil interface are listed.
        const auto commutatori = ElencoCommutatori();
        EXPECT_TRUE(std::any_of(commutatori.begin(), commutatori.end(),
                                [&](const VoceElenco& v) { return v.Dato == (s.commutatore & 0xF0); }));
        if (s.accensione && e.family == QLatin1String("VLS")) {
            const auto bobine = ElencoBobine();
            const int codice = (s.bobine & 7) * 32 + (s.fonica & 0x1F);
            EXPECT_TRUE(std::any_of(bobine.begin(), bobine.end(), [&](const VoceElenco& v) { return v.Dato == codice; }));
        }

        if (TabelleDellaFamiglia(e.family).ColonnaP1TGAS.isEmpty()) continue;
        // The pair is listed, and its rows give the block's line, bit 7 and the image's curve.
        const auto coppie = ElencoP1TGAS(tipo);
        EXPECT_TRUE(std::any_of(coppie.begin(), coppie.end(), [&](const VoceElenco& v) { return v.Dato == s.p1tgas; }));
        ConfigurazioneImpianto.Valore = s.configurazione;
        LeggoTaraturaSensoriP1TGAS(s.p1tgas);
        EXPECT_EQ(ConfigurazioneImpianto.Valore, s.configurazione);
        EXPECT_EQ(TaraturaSensoreP1.P1Saturazione.Valore, s.p1[0]);
        EXPECT_EQ(TaraturaSensoreP1.OffsetC.Valore, s.p1[1]);
        EXPECT_EQ(TaraturaSensoreP1.Amplificazione.Valore, s.p1[2]);
        EXPECT_EQ(TaraturaSensoreP1.OffsetF.Valore, s.p1[3]);
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(CurvaTemperaturaGas.VT[i].Valore, s.curvaGas[0][i]);
            EXPECT_EQ(CurvaTemperaturaGas.Slope[i].Valore, s.curvaGas[1][i]);
            EXPECT_EQ(CurvaTemperaturaGas.VOffset[i].Valore, s.curvaGas[2][i]);
        }
        // Its MAP line is the database's first for the engine.
        TaraturaSensoreMAP = {};
        LeggoTaraturaSensoreMAP(0x02, tipo);
        EXPECT_EQ(TaraturaSensoreMAP.OffsetC.Valore, s.map[0]);
        EXPECT_EQ(TaraturaSensoreMAP.Amplificazione.Valore, s.map[1]);
        EXPECT_EQ(TaraturaSensoreMAP.OffsetF.Valore, s.map[2]);
    }
}

TEST_F(Campione, TheSignalTypesCarryVariatorCodesAndTheCountsFindTheirRows) {
    const ElenchiSegnaleGiri e = ElencoSegnaleGiri(0);
    // The generic row comes first, so that a count matching no type shows it.
    ASSERT_EQ(e.Tipi.size(), 5u);
    EXPECT_EQ(e.Tipi[0].Dato, 2);
    EXPECT_EQ(CodiciVariatoreSegnaleGiri, (QStringList{"0", "101", "102", "104", "160"}));
    // A count of 120 in 30 injections is the 4-pulse type; 60 matches no sequential type.
    ASSERT_TRUE(CercoParametriSegnaleGiri(0, 3, 110, 130));
    EXPECT_EQ(ParametriGiri.ImpulsiRPM.Valore, 4);
    EXPECT_EQ(ElencoSegnaleGiri(8).Tipi.size(), 4u);
    for (qsizetype i = 0; i < e.Minimi.size(); ++i)
        EXPECT_FALSE(e.Minimi[i].toInt() <= 60 && 60 <= e.Massimi[i].toInt()) << i;
}
