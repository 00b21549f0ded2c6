/*
 * Judges a folder offered as an update source purely by the names found in it; no file is opened.
 * One check looks for data that belongs to other product lines or editions, the other for at least
 * one item this edition can use. Both collect their result over a series of existence tests, and
 * both depend on the current edition's settings, such as CartellaMappe, which must be set before
 * they are called.
 */
#include "pages/archive/ControlloSorgente.h"

#include "base/File.h"
#include "base/Stato.h"
#include "platform/forms/MsgBox.h"

namespace cadrix {
namespace {

// `resto` starts with a backslash because the root has no trailing one, and it may hold a
// wildcard, as in "\*.LNG".
bool presenteFile(const QString& radice, const QString& resto) { return VerificoEsistenzaFile(radice + resto, kSoloFile); }
bool presenteCartella(const QString& radice, const QString& resto) { return VerificoEsistenzaFile(radice + resto, kFileECartelle); }

}  // namespace

bool ControlloInversione(const QString& radice) {
    // An unreadable source holds nothing foreign: every test finds its item absent.
    bool trovato = false;
    // A: other product lines' files in the root.
    for (const char* n : {"\\PRODOTTI.INI", "\\PRODOTTI_ZIMO.INI", "\\*.LNG", "\\*.DGN", "\\PRODOTTI_31.INI", "\\*.L31",
                          "\\*.D31", "\\PRODOTTI_ZIMONEX.INI", "\\*.LZM", "\\*.DZM", "\\*.L73", "\\*.D73",
                          "\\PRODOTTI_73.INI", "\\PRODOTTI_73_LIQUID.INI", "\\PRODOTTI_TDX.INI"})
        trovato |= presenteFile(radice, QLatin1String(n));
    // B: their databases.
    if (presenteCartella(radice, QStringLiteral("\\SENSORI")))
        for (const char* n : {"SENSORI.MDB", "SENSORI_NRK.MDB", "SENSORI31.MDB", "SENSORI31_NRK.MDB", "SENSORIZIMO.MDB",
                              "SENSORIZIMO_NRK.MDB", "SENSORIZIMONEX.MDB", "SENSORIZIMONEX_NRK.MDB", "SENSORI73.MDB",
                              "SENSORI73_NRK.MDB", "DIAGNOSTICA_73.MDB", "SENSORITDX.MDB", "SENSORITDX_NRK.MDB",
                              "DIAGNOSTICATDX.MDB"})
            trovato |= presenteFile(radice, QStringLiteral("\\SENSORI\\") + QLatin1String(n));
    // C: start folders inside the default maps folder.
    if (presenteCartella(radice, QStringLiteral("\\KPZ_MAPS"))) {
        // KPZ_MAPS alone proves nothing in this group; only a START folder under one of its fuels
        // counts.
        trovato |= presenteCartella(radice, QStringLiteral("\\KPZ_MAPS\\CNG\\START"));
        trovato |= presenteCartella(radice, QStringLiteral("\\KPZ_MAPS\\LPG\\START"));
    }
    // D: the other editions' maps folders.
    const QString mappe = CartellaMappe.toUpper();
    // Each row names the four maps folders that are not the edition's own. A new edition needs its
    // own row and an entry in all the others. The comparison is with upper-case text, hence
    // "KITBRX_MAPS" in the test but "KitBRX_MAPS" in the paths.
    QStringList altre;
    if (mappe == QLatin1String("XJD"))
        altre = {"\\KPZ_MAPS", "\\KitBRX_MAPS", "\\DOVRANI_MAPS", "\\QY_MAPS"};
    else if (mappe == QLatin1String("KITBRX_MAPS"))
        altre = {"\\KPZ_MAPS", "\\XJD", "\\DOVRANI_MAPS", "\\QY_MAPS"};
    else if (mappe == QLatin1String("KPZ_MAPS"))
        altre = {"\\KitBRX_MAPS", "\\XJD", "\\DOVRANI_MAPS", "\\QY_MAPS"};
    else if (mappe == QLatin1String("DOVRANI_MAPS"))
        altre = {"\\KitBRX_MAPS", "\\XJD", "\\KPZ_MAPS", "\\QY_MAPS"};
    else if (mappe == QLatin1String("QY_MAPS"))
        altre = {"\\KitBRX_MAPS", "\\XJD", "\\DOVRANI_MAPS", "\\KPZ_MAPS"};
    else
        forms::MsgBox(QStringLiteral(" ERROR : Undefined value in CONTROLLOVERSIONE "));
    // With no matching row the list is empty and this group adds nothing. A foreign maps folder
    // counts only when it holds CNG or LPG, so an empty one does not.
    for (const QString& a : altre) {
        if (!presenteCartella(radice, a)) continue;
        trovato |= presenteCartella(radice, a + QStringLiteral("\\CNG"));
        trovato |= presenteCartella(radice, a + QStringLiteral("\\LPG"));
    }
    // E: a sibling product line's maps folder.
    trovato |= presenteCartella(radice, QStringLiteral("\\FENDARO_MAPS"));
    return trovato;
}

// One hit is enough, but `|=` does not stop at it, so the later tests still run.
bool ControlloEsistenzaFile(const QString& radice) {
    // An empty name is skipped, as it would leave a bare "\" and test the root instead of a file.
    bool trovato = !NomeIniProdotti.isEmpty() && presenteFile(radice, QLatin1Char('\\') + NomeIniProdotti);
    trovato |= presenteFile(radice, QStringLiteral("\\*.LSR"));
    trovato |= presenteFile(radice, QStringLiteral("\\*.DSR"));
    if (presenteCartella(radice, QStringLiteral("\\CARICATORE"))) trovato |= presenteFile(radice, QStringLiteral("\\CARICATORE\\*.S19"));
    if (presenteCartella(radice, QStringLiteral("\\SENSORI")))
        for (const QString& db : {NomeDatabaseSensori, NomeDatabaseEOBD, NomeDatabaseDiagnosi})
            if (!db.isEmpty()) trovato |= presenteFile(radice, QStringLiteral("\\SENSORI\\") + db);
    if (presenteCartella(radice, QStringLiteral("\\SOFTWARE"))) trovato |= presenteFile(radice, QStringLiteral("\\SOFTWARE\\*.S19"));
    // Maps folders count by being there, whatever they hold, while CARICATORE and SOFTWARE need an
    // S19 file inside.
    if (!CartellaMappe.isEmpty()) trovato |= presenteCartella(radice, QLatin1Char('\\') + CartellaMappe);
    trovato |= presenteCartella(radice, QStringLiteral("\\USER_MAPS"));
    trovato |= presenteCartella(radice, QStringLiteral("\\START_MAPS"));
    return trovato;
}

}  // namespace cadrix
