/*
 * Creates the settings file with its starting values and reads the serial port and database
 * passwords from it. Each reader goes back to the file through LeggoIni on every call, so an
 * edited value counts from the next call. NomeIniImpostazioni must be set first, since it decides
 * which file is used.
 */
#include "base/Impostazioni.h"

#include "base/File.h"
#include "base/Ini.h"
#include "base/Stato.h"

namespace cadrix {

void CreoIniImpostazioni() {
    const QString file = IniImpostazioni();
    if (VerificoEsistenzaFile(file, kSoloFile)) return;
    const QString grafici = QStringLiteral("GRAFICI");
    ScrivoIni(file, grafici, QStringLiteral("NGrafici"), QStringLiteral("2"));
    // The two arrays run in step: channels 0 and 1 go to graph 1, channels 7 and 8 to graph 2.
    const char* canali[] = {"0", "1", "7", "8"};
    const char* grafico[] = {"1", "1", "2", "2"};
    for (int k = 1; k <= 4; ++k) {
        ScrivoIni(file, grafici, QStringLiteral("CanaleP%1").arg(k), QLatin1String(canali[k - 1]));
        ScrivoIni(file, grafici, QStringLiteral("GraficoP%1").arg(k), QLatin1String(grafico[k - 1]));
    }
    // The key number is one above the channel stored in it: CanaleV24 holds 23.
    for (int n : {1, 2, 3, 24, 23, 22, 7, 26, 5})
        ScrivoIni(file, QStringLiteral("VISUALIZZAZIONE"), QStringLiteral("CanaleV%1").arg(n),
                  QString::number(n - 1));
    ScrivoIni(file, QStringLiteral("SERIALE"), QStringLiteral("PORTA"), QStringLiteral("COM1"));
    ScrivoIni(file, QStringLiteral("SERIALE"), QStringLiteral("BAUDRATE"), QStringLiteral("38400"));
    ScrivoIni(file, QStringLiteral("SCHEMI"), QStringLiteral("Directory"), QString());
}

int16_t NumeroPortaImpostazioni() {
    const QString t = LeggoIni(IniImpostazioni(), QStringLiteral("SERIALE"), QStringLiteral("PORTA"),
                               QStringLiteral("COM1"));
    bool ok = false;
    // "COM12" leaves "12" and gives 12; a bare "COM" leaves empty text, which toInt refuses, so
    // the result is 1.
    const int n = t.mid(3).trimmed().toInt(&ok, 10);
    if (!ok || n < 1 || n > 255) return 1;
    return static_cast<int16_t>(n);
}

QString PasswordDatabaseSensori() {
    return LeggoIni(IniImpostazioni(), QLatin1String(kSezionePassword), QLatin1String(kChiavePasswordSensori),
                    QLatin1String(kPasswordSensoriPredefinita));
}

QString PasswordDatabaseDiagnosi() {
    return LeggoIni(IniImpostazioni(), QLatin1String(kSezionePassword), QLatin1String(kChiavePasswordDiagnosi),
                    QLatin1String(kPasswordDiagnosiPredefinita));
}

}  // namespace cadrix
