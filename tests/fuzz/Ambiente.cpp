#include "Ambiente.h"

#include "app/Registrazione.h"
#include "base/AzzeroStato.h"
#include "base/Database.h"
#include "base/Edizione.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "database/DatabaseCentraline.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/serial/InProcessLine.h"
#include "platform/system/Clock.h"
#include "platform/system/Files.h"
#include "platform/system/Program.h"
#include "shell/MDISeqF.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <utility>

namespace cadrix::fuzz {
namespace {

QTemporaryDir* cartella = nullptr;

}  // namespace

void Fallito(const char* condizione, const char* file, int riga) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, riga, condizione);
    std::abort();
}

void Preparo(bool finestra) {
    static bool fatto = false;
    if (fatto) return;
    fatto = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char nome[] = "fuzz";
    static char* argv[] = {nome, nullptr};
    new QApplication(argc, argv);  // lives as long as the process

    // In memory when the system offers it: every settings write ends in an fsync.
    const bool memoria = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    cartella = memoria ? new QTemporaryDir(QStringLiteral("/dev/shm/cadrix-fuzz-XXXXXX")) : new QTemporaryDir();
    Verifico(cartella->isValid());
    Verifico(system::CopyFolderTree(QStringLiteral(CADRIX_DATI_DIR), cartella->path()));
    system::SetProgramFolderForTest(cartella->path());
    system::SetInstanceLockPathForTest(cartella->path() + QStringLiteral("/.instance.lock"));
    system::SetRegistryProgramFilesDirForTest(std::nullopt);
    system::SetSystemDateSetterForTest([](const QDate&) { return false; });
    clock::UseFake(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    clock::SetAutoAdvance(1000);  // waits end at once
    CartellaApplicazione = cartella->path();
    ImpostoEdizione();
    LinguaCorrente = QStringLiteral("ITALIANO");
    RegistroModuli();
    forms::SetMsgBoxSeam([](const QString&, int32_t, const QString&) { return forms::vbOK; });
    forms::SetModalHook([](forms::Form& f) { forms::Unload(f); });
    if (finestra) {
        serial::AttachInProcess(1, std::make_shared<InProcessLine>());
        FormMDISeqF();
    }
    // At the end only the folder goes; the rest of the process is left as it
    // stands (tearing the windows down after Qt's own statics fails; registered
    // last, this runs before the statics made so far are destroyed). libFuzzer
    // ends with exit() only after a clean run, every failure takes _Exit.
    std::atexit([] {
        delete cartella;
        std::_Exit(0);
    });
}

void Azzero() {
    AzzeroStato();
    CartellaApplicazione = cartella->path();
    ImpostoEdizione();
    LinguaCorrente = QStringLiteral("ITALIANO");
    LeggoParametriCollegamento(ParametriCollegamento, false);
}

QString Cartella() { return cartella ? cartella->path() : QString(); }

QString Sottocartella(const char* nome) {
    Preparo(false);
    const QString p = Cartella() + QLatin1Char('/') + QLatin1String(nome);
    QDir().mkpath(p);
    return p + QLatin1Char('/');
}

void Scrivo(const QString& percorso, const QByteArray& b) {
    QFile f(percorso);
    Verifico(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QByteArray Leggo(const QString& percorso, const QByteArray& senzaFile) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : senzaFile;
}

void PreparoTabellaCentraline() {
    ScrivoIni(IniImpostazioni(), QStringLiteral("DATABASE"), QStringLiteral("PasswordSensori"), QString());
    Verifico(AproDatabaseCentraline(CartellaApplicazione, NomeDatabaseSensori, true));
    dao::TableDef def;
    Verifico(DatabaseCentraline.GetTableDef(QStringLiteral("ECU"), def) == dao::err::Ok);
    for (const char* c : {"Dis_MessaPunto", "Dis_Prog", "Dis_Delete", "VSR"}) {
        const int e = def.AppendField({QLatin1String(c), dao::FieldType::Boolean, 0});
        Verifico(e == dao::err::Ok || e == dao::err::FieldExists || e == dao::err::FieldDefinedTwice);
    }
    ChiudoDatabaseCentraline();
}

void RigheCentraline(const QVariantHash& ecu, const QVariantHash& guidata) {
    // One plain open: the schema pass already ran.
    Verifico(dao::OpenDatabase(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori, 0, false,
                               ConnessioneSensori(), DatabaseCentraline) == dao::err::Ok);
    for (const auto& [tabella, riga] : {std::pair{"ECU", &ecu}, std::pair{"AIDED_PROCEDURE", &guidata}}) {
        Verifico(DatabaseCentraline.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabella)) == dao::err::Ok);
        if (riga->isEmpty()) continue;
        QStringList colonne, segni;
        QVariantList valori;
        for (auto it = riga->cbegin(); it != riga->cend(); ++it) {
            colonne << '"' + it.key() + '"';
            segni << QStringLiteral("?");
            valori << it.value();
        }
        // A row the table's constraints refuse is no row.
        DatabaseCentraline.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(QLatin1String(tabella), colonne.join(','), segni.join(',')),
                                   valori);
    }
    ChiudoDatabaseCentraline();
}

void Giro() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace cadrix::fuzz

// The database engine allocates and frees pages all the time: filling each
// new block and keeping a large quarantine only slows the runs down.
extern "C" const char* __asan_default_options() { return "max_malloc_fill_size=0:quarantine_size_mb=16"; }
