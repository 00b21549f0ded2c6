// Messages about files the program cannot use and about a second start. The
// texts come from section AVVISI of the language file, with English texts of
// our own when the language file cannot give them.
#pragma once
#include <QString>

namespace cadrix {

enum class Avviso {
    DatabaseInutilizzabile,  // a database that does not open after its one repair
    DatabaseDiagnosiInutilizzabile,  // the same, for the diagnostic database
    DatabaseEOBDInutilizzabile,      // the same, for the EOBD database
    DatabaseRighePerse,      // a repair that lost rows (database; the kept damaged file and the tables)
    DatabaseMancante,        // a database that is missing at start
    LinguaMancante,          // the language file of the settings is missing: another is used
    LinguaIlleggibile,       // no language file that can be read
    FileNonScrivibile,       // an INI file that cannot be written
    ValoreRifiutato,         // a value that its INI file cannot hold (line break, character)
    GiaInEsecuzione,         // a second start
    ImmagineNonMemorizzata,  // the calibration read from the ECU could not be stored (file, why)
    CartellaNonScrivibile,   // the program folder cannot be written at start (folder, why)
};

// The text of a message: `file` is the file it is about, `altro` the second
// name it names (the language used, the folder, the key).
QString TestoAvviso(Avviso avviso, const QString& file = {}, const QString& altro = {});

// Shows the message. The messages about a file are shown once per file and
// run; ValoreRifiutato, GiaInEsecuzione and ImmagineNonMemorizzata each time.
void MostroAvviso(Avviso avviso, const QString& file = {}, const QString& altro = {});

// The text of key `chiave` of the language file's AVVISI section, `inglese`
// when the file has none.
QString TestoAvvisi(const char* chiave, const char* inglese);

// Forgets which messages were shown.
void AzzeroAvvisi();

}  // namespace cadrix
