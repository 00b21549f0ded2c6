// The program's INI reads and writes: every read goes through BufferIni and
// leaves its count in EsitoIni, as the private-profile calls did.
#pragma once
#include <QString>

namespace cadrix {

// CartellaApplicazione + "/" + a name relative to the program folder.
QString PercorsoProgramma(const QString& nome);

// The value of key (or the default), at most 254 characters.
QString LeggoIni(const QString& file, const QString& sezione, const QString& chiave,
                 const QString& predefinito);
// Writes one key; the result goes to EsitoIni (1 written, 0 failed). A value
// the file cannot hold is refused (the file is not changed) and a file that
// cannot be written is reported, each with its message (base/Avvisi.h).
void ScrivoIni(const QString& file, const QString& sezione, const QString& chiave,
               const QString& valore);

// The edition's INI files.
QString IniImpostazioni();  // settings file
QString IniCollegamento();  // link parameters file
QString IniProdotti();      // products file
QString IniPorteZLT();      // service edition's port table

}  // namespace cadrix
