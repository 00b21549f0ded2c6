/*
 * Turns an Avviso into a text and shows it, holding back repeats. testoDi gives the key and the
 * English fallback, testoLingua prefers the language file, and TestoAvviso fills in the two names.
 * MostroAvviso then decides whether to show the box, using two sets that last for the run: the
 * messages already shown and the folders reported as unwritable. AzzeroAvvisi empties both.
 */
#include "base/Avvisi.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "platform/forms/MsgBox.h"

#include <QFileInfo>
#include <QSet>

namespace cadrix {
namespace {

// Both pointers refer to string literals, so a Testo can be copied and returned freely.
struct Testo {
    const char* chiave;
    const char* inglese;
};

// The switch has no default, which lets a compiler warn when a new Avviso lacks its text. In the
// texts %1 stands for `file` and %2 for `altro`, so their order in MostroAvviso's arguments
// matters.
Testo testoDi(Avviso a) {
    switch (a) {
    case Avviso::DatabaseInutilizzabile:
        return {"DATABASE",
                "The database %1 cannot be opened, not even after a repair: it is damaged, in use by another "
                "program, or it does not match the password in the settings file. ECUs will show as unknown. "
                "Restore the file from a backup, or correct the password."};
    case Avviso::DatabaseDiagnosiInutilizzabile:
        return {"DATABASE_DIAGNOSI",
                "The database %1 cannot be opened, not even after a repair: it is damaged, in use by another "
                "program, or it does not match the password in the settings file. The fault codes lack its texts "
                "and limits. Restore the file, or correct the password."};
    case Avviso::DatabaseEOBDInutilizzabile:
        return {"DATABASE_EOBD",
                "The database %1 cannot be opened, not even after a repair: it is damaged, in use by another "
                "program, or it does not match the password in the settings file. No EOBD values can be shown. "
                "Restore the file, or correct the password."};
    case Avviso::DatabaseRighePerse:
        return {"DATABASE_RIGHE_PERSE",
                "The database %1 was damaged: its repair could not recover every row (rows kept/rows before), so some of its data are "
                "missing. The damaged file is kept as %2. Restore the database from the installation or from a "
                "backup."};
    case Avviso::DatabaseMancante:
        return {"DATABASE_MANCANTE",
                "The database %1 is missing: ECUs will show as unknown and their calibration cannot be chosen. "
                "Restore the file from the installation or from a backup."};
    case Avviso::LinguaMancante:
        return {"LINGUA_MANCANTE",
                "The language file %1 is missing: the texts are shown in %2. Choose the language again, or "
                "install the program again to restore the file."};
    case Avviso::LinguaIlleggibile:
        return {"LINGUA_ILLEGGIBILE",
                "The language file %1 cannot be read (it is missing, damaged or in an encoding the program does "
                "not read): the program's texts will be missing. Install the program again to restore the "
                "language files."};
    case Avviso::FileNonScrivibile:
        return {"NON_SCRIVIBILE",
                "The file %1 cannot be written: what the program saves there is lost and the defaults apply. "
                "Make sure that the folder %2 can be written to."};
    case Avviso::ValoreRifiutato:
        return {"VALORE_RIFIUTATO",
                "The value of %2 was not saved in %1: it holds a line break or a character that the file "
                "cannot hold."};
    case Avviso::GiaInEsecuzione:
        return {"GIA_IN_ESECUZIONE", "The program is already running."};
    case Avviso::ImmagineNonMemorizzata:
        return {"IMMAGINE_NON_MEMORIZZATA",
                "The calibration read from the ECU could not be stored in the program folder (%1: %2), so no "
                "page opens on it. Free some space there or make the folder writable, then read it again."};
    case Avviso::CartellaNonScrivibile:
        return {"CARTELLA_NON_SCRIVIBILE",
                "The program folder %1 cannot be written (%2): calibrations read from the ECU, settings and "
                "traces cannot be stored. Make the folder writable and start the program again."};
    }
    // Reached only by a value that is none of the enumerators.
    return {"", ""};
}

// An entry of blanks counts as missing, so it cannot produce an empty message. A usable entry is
// returned as it stands, with its outer spaces.
QString testoLingua(const char* chiave, const char* inglese) {
    const QString t = LeggoTestoLingua(QStringLiteral("AVVISI"), QLatin1String(chiave));
    return t.trimmed().isEmpty() ? QString::fromUtf8(inglese) : t;
}

// Built on first use, so it is ready whenever the first message comes.
QSet<QString>& mostrati() {
    static QSet<QString> s;
    return s;
}

// Folders already said to be unwritable: no message for each of their files.
QSet<QString>& cartelleNonScrivibili() {
    static QSet<QString> s;
    return s;
}

}  // namespace

// Replaces the markers in one pass over the text, so a name that itself holds "%2" is copied
// literally. With "%1: %2", "a%2" and "full" the result is "a%2: full"; two replacements in a row
// would have changed the name as well.
QString TestoAvviso(Avviso avviso, const QString& file, const QString& altro) {
    const Testo t = testoDi(avviso);
    const QString s = testoLingua(t.chiave, t.inglese);
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The length test comes before the look at the next character, so a "%" at the very end is
        // copied as it is. So is one followed by anything other than 1 or 2.
        if (s[i] == '%' && i + 1 < s.size() && (s[i + 1] == '1' || s[i + 1] == '2')) {
            out += s[i + 1] == '1' ? file : altro;
            // Steps over the digit, which would otherwise be copied after the name.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The order of the tests matters: the folder is noted first, then files in noted folders are
// silenced, and only then are repeats looked up. A file silenced through its folder is therefore
// not marked as shown.
void MostroAvviso(Avviso avviso, const QString& file, const QString& altro) {
    if (avviso == Avviso::CartellaNonScrivibile) cartelleNonScrivibili().insert(QFileInfo(file).absoluteFilePath());
    // Compares the file's own folder in absolute form. With "C:/Prog" noted, "C:/Prog/a.ini" is
    // silent, but "C:/Prog/sub/a.ini" still gets its message.
    if (avviso == Avviso::FileNonScrivibile && cartelleNonScrivibili().contains(QFileInfo(file).absolutePath()))
        return;
    if (avviso != Avviso::ValoreRifiutato && avviso != Avviso::GiaInEsecuzione &&
        avviso != Avviso::ImmagineNonMemorizzata) {
        // The key joins the kind and the file, for example "7|a.ini" for FileNonScrivibile. One
        // file can thus get messages of different kinds, while a change of `altro` alone does not
        // show a message again.
        const QString chiave = QString::number(int(avviso)) + QLatin1Char('|') + file;
        if (mostrati().contains(chiave)) return;
        // Marked before the box opens, so the same message raised while it is still open is
        // dropped too.
        mostrati().insert(chiave);
    }
    // A missing database is said in the program's own box, as its other
    // messages are, once the language file gives the box its button.
    if (avviso == Avviso::DatabaseMancante && !LeggoTestoLingua(QStringLiteral("TASTI"), QStringLiteral("OK")).isEmpty()) {
        VisualizzoMessaggio(TestoAvviso(avviso, file, altro), 48,
                            LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1")), 0);
        return;
    }
    // A second start has no window of its own: its box comes up in front of the
    // first instance's windows.
    const int32_t davanti = avviso == Avviso::GiaInEsecuzione ? forms::vbMsgBoxSetForeground : 0;
    // The title follows the same rule as the texts: the language file first, then the built-in
    // word.
    forms::MsgBox(TestoAvviso(avviso, file, altro), forms::vbOKOnly | forms::vbExclamation | davanti,
                  testoLingua("TITOLO", "Cadrix"));
}

// Gives other files the lookup with fallback, which is local to this one.
QString TestoAvvisi(const char* chiave, const char* inglese) { return testoLingua(chiave, inglese); }

// Both sets have to go together: a folder left behind would go on silencing the messages of its
// files.
void AzzeroAvvisi() {
    mostrati().clear();
    cartelleNonScrivibili().clear();
}

}  // namespace cadrix
