// Language files: <LinguaCorrente>.LSR (interface texts) and .DSR
// (diagnostic texts) in the program folder, INI format.
#pragma once
#include <QString>

#include <utility>

namespace cadrix {

inline constexpr const char* kTestiInterfaccia = ".LSR";
inline constexpr const char* kTestiDiagnosi = ".DSR";

// The sections shared by every window: the buttons' captions and the messages.
inline constexpr char kSezioneTasti[] = "TASTI";
inline constexpr char kSezioneSegnalazioni[] = "SEGNALAZIONI";

// The text of key in section of the current language's file of that kind
// (".LSR" or ".DSR"); the empty text when the file, section or key is missing.
QString LeggoTestoLingua(const QString& sezione, const QString& chiave,
                         const QString& tipo = QString::fromLatin1(kTestiInterfaccia));

// The texts of one section of a language file: `const TestiSezione testoX("X");`
// then reads testoX("CHIAVE"), as LeggoTestoLingua of that section and kind.
class TestiSezione {
public:
    explicit TestiSezione(QString sezione, QString tipo = QString::fromLatin1(kTestiInterfaccia))
        : sezione_(std::move(sezione)), tipo_(std::move(tipo)) {}
    QString operator()(const QString& chiave) const { return LeggoTestoLingua(sezione_, chiave, tipo_); }
    QString operator()(const char* chiave) const { return (*this)(QLatin1String(chiave)); }

private:
    QString sezione_;
    QString tipo_;
};

// A text's first "XXX" (any case) replaced by `valore`; the text as it is
// when it holds none.
QString SostituiscoXXX(const QString& testo, const QString& valore);
// The same, with the text on either side trimmed and one space each side of
// `valore`.
QString SostituiscoXXXTraSpazi(const QString& testo, const QString& valore);

// Sees every lookup of LeggoTestoLingua: the file read, the section, the key
// (the tests record what the program reads; none in the program).
using OsservatoreLingua = void (*)(const QString& file, const QString& sezione, const QString& chiave);
void OsservoLettureLingua(OsservatoreLingua osservatore);

QString FileLingua();         // CartellaApplicazione/<LinguaCorrente>.LSR
QString FileTestiDiagnosi();  // CartellaApplicazione/<LinguaCorrente>.DSR

// Chooses LinguaCorrente at start-up: registry, settings key Lingua, the
// edition's fall-back file, the first .LSR file, else "ITALIANO".
void ScelgoLingua();

// After ScelgoLingua: says so when the language file cannot be read (or holds
// no button texts), or when the language of the settings has no file and
// another one is used. The choice is not changed.
void VerificoFileLingua();

}  // namespace cadrix
