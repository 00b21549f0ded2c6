#include "base/Ini.h"

#include "base/Stato.h"
#include "platform/profile/Profile.h"

namespace cadrix {

QString PercorsoProgramma(const QString& nome) { return CartellaApplicazione + '/' + nome; }

QString LeggoIni(const QString& file, const QString& sezione, const QString& chiave,
                 const QString& predefinito) {
    BufferIni = QString(kLunghezzaBufferIni, QChar(0));
    EsitoIni = profile::GetString(sezione, chiave, predefinito, BufferIni, kLunghezzaBufferIni, file);
    return BufferIni.left(EsitoIni);
}

void ScrivoIni(const QString& file, const QString& sezione, const QString& chiave,
               const QString& valore) {
    EsitoIni = profile::WriteString(sezione, chiave, valore, file) ? 1 : 0;
}

QString IniImpostazioni() { return PercorsoProgramma(NomeIniImpostazioni); }
QString IniCollegamento() { return PercorsoProgramma(NomeIniCollegamento); }
QString IniProdotti() { return PercorsoProgramma(NomeIniProdotti); }
QString IniPorteZLT() { return PercorsoProgramma(QStringLiteral("ZLTPARAM.INI")); }

}  // namespace cadrix
