// The `&` letters of the captions shown together (a menu bar, a menu, a row
// of tabs or buttons) differ in every language: Alt and a letter reach one
// choice only.
#include "base/Lingua.h"
#include "base/Stato.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QSet>

namespace cadrix {
namespace {

// Reads captions from the language files and checks that each has exactly one `&` letter, not
// shared within its group. A group pairs a section with the keys of captions shown together;
// Lettera extracts the letter, and a set collects those already met. LinguaCorrente must be set
// before the lookups, since it selects the language being read.
struct Gruppo {
    const char* sezione;
    std::vector<const char*> chiavi;
};

// The letter after the caption's one `&` (lower case); '\0' when it has none
// or more than one.
QChar Lettera(const QString& testo) {
    QChar lettera;
    int n = 0;
    // Stops one short of the end, so testo[i + 1] exists and a trailing `&` marks nothing.
    for (qsizetype i = 0; i + 1 < testo.size(); ++i) {
        if (testo[i] != u'&') continue;
        if (testo[i + 1] == u'&') {  // "&&" stands for "&"
            // Steps over the second `&` so that it is not taken as a mark: "A&&B &C" gives 'c'
            // with a count of 1.
            ++i;
            continue;
        }
        lettera = testo[i + 1].toLower();
        ++n;
    }
    // With several marks, lettera holds the last one found, so the count decides whether it is
    // valid.
    return n == 1 ? lettera : QChar();
}

TEST(TastiRapidi, EachGroupsLettersDifferInEveryLanguage) {
    const Gruppo gruppi[] = {
        {"SeqFasato", {"FUNZIONE.0", "FUNZIONE.1", "FUNZIONE.2", "FUNZIONE.3", "USCITA"}},
        {"SeqFasato", {"PROGRAMMAZIONE.0", "PROGRAMMAZIONE.1"}},
        {"SeqFasato",
         {"MESSAPUNTO.0", "MESSAPUNTO.1", "MESSAPUNTO.2", "MESSAPUNTO.3", "MESSAPUNTO.4", "MESSAPUNTO.5",
          "MESSAPUNTO.6", "MESSAPUNTO.7", "MESSAPUNTO.8", "MESSAPUNTO.9", "MESSAPUNTO.10", "MESSAPUNTO.11",
          "MESSAPUNTO.12"}},
        {"SeqFasato", {"DIAGNOSTICA.0", "DIAGNOSTICA.1", "DIAGNOSTICA.2", "DIAGNOSTICA.3"}},
        {"SeqFasato",
         {"UTILITA.0", "UTILITA.1", "UTILITA.2", "UTILITA.3", "UTILITA.4", "UTILITA.5", "UTILITA.6", "UTILITA.7",
          "UTILITA.8", "UTILITA.9"}},
        {"VisualDati", {"MENUP.0", "MENUP.1", "MENUP.2", "MENUP.3"}},
        {"VisualDati", {"MENUFILE.0", "MENUFILE.2"}},
        {"VisualDati", {"MENUREG.0", "MENUREG.1", "MENUREG.2"}},
        {"VisualDati", {"MENUG.4", "MENUG.5"}},
        {"TranRil", {"CARTELLE.0", "CARTELLE.1", "CARTELLE.2", "CARTELLE.3"}},
        {"T_Lambda", {"SONDA.0", "SONDA.1"}},
        {"T_Impianto", {"OKINIETTORE.CAPTION", "ANNULLAINIETTORE.CAPTION"}},
        {"ModiLight", {"AFF_FACILE.CAPTION", "AFF_MINIMO.CAPTION"}},
    };
    test::ProgramFolder folder;
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        for (const Gruppo& g : gruppi) {
            // A new set for each group and language: the same letter may serve again in another
            // group, even one from the same section.
            QSet<QChar> viste;
            for (const char* chiave : g.chiavi) {
                const QString testo = LeggoTestoLingua(QLatin1String(g.sezione), QLatin1String(chiave));
                SCOPED_TRACE(std::string(lingua) + " [" + g.sezione + "] " + chiave + "=" + testo.toStdString());
                const QChar l = Lettera(testo);
                EXPECT_FALSE(l.isNull()) << "no single & letter";
                EXPECT_FALSE(viste.contains(l)) << "the letter of another caption of the group";
                // A null letter is stored too, so a second caption without a valid letter in the
                // group also fails the duplicate check.
                viste.insert(l);
            }
        }
    }
}

}  // namespace
}  // namespace cadrix
