/*
 * Reads and writes single INI keys and builds the paths of the INI files in the program folder.
 * Reads and writes share the globals BufferIni and EsitoIni, so a caller that needs EsitoIni must
 * look at it before the next call.
 */
#include "base/Ini.h"

#include "base/Avvisi.h"
#include "base/Stato.h"
#include "platform/profile/Profile.h"

#include <QFileInfo>

namespace cadrix {

QString PercorsoProgramma(const QString& nome) { return CartellaApplicazione + '/' + nome; }

QString LeggoIni(const QString& file, const QString& sezione, const QString& chiave,
                 const QString& predefinito) {
    // The buffer is given its full length before the read; only the first EsitoIni characters are
    // then returned, which drops the null padding.
    BufferIni = QString(kLunghezzaBufferIni, QChar(0));
    EsitoIni = profile::GetString(sezione, chiave, predefinito, BufferIni, kLunghezzaBufferIni, file);
    return BufferIni.left(EsitoIni);
}

void ScrivoIni(const QString& file, const QString& sezione, const QString& chiave,
               const QString& valore) {
    const profile::WriteResult r = profile::Write(sezione, chiave, valore, file);
    if (r != profile::WriteResult::Written) {
        const QString buffer = BufferIni;  // the message reads its texts through it
        if (r == profile::WriteResult::Refused)
            MostroAvviso(Avviso::ValoreRifiutato, file, sezione + QLatin1Char('/') + chiave);
        else
            MostroAvviso(Avviso::FileNonScrivibile, file, QFileInfo(file).absolutePath());
        BufferIni = buffer;
    }
    // Set after any message, because the message's own reads overwrite EsitoIni.
    EsitoIni = r == profile::WriteResult::Written ? 1 : 0;
}

QString IniImpostazioni() { return PercorsoProgramma(NomeIniImpostazioni); }
QString IniCollegamento() { return PercorsoProgramma(NomeIniCollegamento); }
QString IniProdotti() { return PercorsoProgramma(NomeIniProdotti); }
QString IniPorteZLT() { return PercorsoProgramma(QStringLiteral("ZLTPARAM.INI")); }

}  // namespace cadrix
