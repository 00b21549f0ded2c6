// Opening, upgrading and repairing a sensor database file of arbitrary bytes:
// a sound file spoilt in places, cut short, or anything at all, plain or
// encrypted. Never fails; the original is never lost: after the pass the file
// is either byte for byte what it was, or a database that checks sound; no
// part-made repair copy is left behind.
#include "Ambiente.h"

#include "base/Database.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QFile>

using namespace cadrix;

namespace {

void password(const QString& p) {
    ScrivoIni(IniImpostazioni(), QStringLiteral("DATABASE"), QStringLiteral("PasswordSensori"), p);
}

// A sound file with the whole schema and some rows, made once.
QByteArray seme(const QString& pw) {
    const QString cartella = fuzz::Cartella() + (pw.isEmpty() ? QStringLiteral("/SEME") : QStringLiteral("/SEMEK"));
    QDir().mkpath(cartella);
    password(pw);
    Verifico(AproDatabaseSensori(cartella, QStringLiteral("SEME.MDB"), true));
    for (int i = 0; i < 40; ++i)
        DatabaseSensori.Execute(QStringLiteral("INSERT INTO ECU (CodiceDE, Tipo, N_Cilindri) VALUES (?, ?, ?)"),
                                {QStringLiteral("H%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("S&R"), i % 8});
    ChiudoDatabaseSensori();
    return fuzz::Leggo(cartella + QStringLiteral("/SENSORI/SEME.MDB"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Preparo(false);
    static const QByteArray semePiano = seme(QString());
    static const QByteArray semeCifrato = seme(QStringLiteral("chiave"));
    static const QString file = [] {
        QDir().mkpath(CartellaApplicazione + QStringLiteral("/SENSORI"));
        return CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori;
    }();
    fuzz::Lettore in(data, size);
    const uint8_t modo = in.Byte();
    const bool cifrato = (modo & 31) == 31;  // each open derives the key: one input in 32
    QByteArray bytes;
    if (modo & 8) {
        bytes = in.Resto();  // anything
        if (modo & 16) bytes.prepend(semePiano.left(100));  // behind a sound header
    } else {
        bytes = cifrato ? semeCifrato : semePiano;
        const qsizetype passo = bytes.size() / 65536 + 1;
        while (!in.Finito()) {
            const qsizetype dove = qsizetype((in.Byte() << 8) | in.Byte()) * passo;
            const uint8_t v = in.Byte();
            if (dove < bytes.size()) bytes[dove] = char(v);
        }
        if (modo & 16) bytes.truncate(bytes.size() * ((modo >> 5) + 1) / 9);
    }
    password(cifrato ? QStringLiteral("chiave") : QString());
    QFile::remove(file + QStringLiteral("-journal"));
    fuzz::Scrivo(file, bytes);

    const bool aperto = AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true);
    ChiudoDatabaseSensori();
    const QByteArray dopo = fuzz::Leggo(file);
    Verifico(QFile::exists(file));
    Verifico(!QFile::exists(file.left(file.size() - 4) + QStringLiteral(".REP")));
    if (dopo != bytes)
        Verifico(dao::CheckDatabase(file, ConnessioneSensori()) == dao::err::Ok);
    if (aperto) Verifico(dao::CheckDatabase(file, ConnessioneSensori()) == dao::err::Ok);
    return 0;
}
