/*
 * Chooses the interface language, reads its texts and fills values into them. ScelgoLingua sets
 * LinguaCorrente, from which the other functions build their file names, so it must run before any
 * text is read. It in turn needs the edition's flags and settings file name. VerificoFileLingua
 * comes after it and warns about an unusable or replaced language.
 */
#include "base/Lingua.h"

#include "base/Avvisi.h"
#include "base/File.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "platform/profile/Profile.h"
#include "platform/system/Program.h"

namespace cadrix {
namespace {

// A bare file name: no folder part, no wildcard, not "." or "..".
bool nomeSemplice(const QString& n) {
    // The name is joined to the program folder and an extension, so separators, colons and
    // wildcards are refused to keep it a single file there.
    if (n.trimmed().isEmpty() || n == "." || n == "..") return false;
    for (QChar c : n)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c.unicode() < 32) return false;
    return true;
}

// Cuts exactly four characters, so it fits only names ending in an extension like ".LSR"; both
// uses pass names found by that pattern.
QString senzaEstensione(const QString& nome) { return nome.left(nome.size() - 4); }

// Holds the one observer for the whole program; null means that nobody watches the reads.
OsservatoreLingua& osservatore() {
    static OsservatoreLingua o = nullptr;
    return o;
}

}  // namespace

QString LeggoTestoLingua(const QString& sezione, const QString& chiave, const QString& tipo) {
    const QString file = PercorsoProgramma(LinguaCorrente + tipo);
    // The observer is told before the read, so it also learns of keys that turn out to be missing
    // and return empty text.
    if (OsservatoreLingua o = osservatore()) o(file, sezione, chiave);
    return LeggoIni(file, sezione, chiave, QString());
}

void OsservoLettureLingua(OsservatoreLingua o) { osservatore() = o; }

QString FileLingua() { return PercorsoProgramma(LinguaCorrente + QLatin1String(kTestiInterfaccia)); }
QString FileTestiDiagnosi() { return PercorsoProgramma(LinguaCorrente + QLatin1String(kTestiDiagnosi)); }

void ScelgoLingua() {
    QString candidato = QStringLiteral("ENGLISH");
    // An Italian program files folder marks an Italian Windows and changes only the default; a
    // usable Lingua setting still wins.
    if (auto v = system::RegistryProgramFilesDir(); v && *v == QLatin1String("C:\\Programmi"))
        candidato = QStringLiteral("ITALIANO");

    // Settings key Lingua: only a bare name counts; anything else is as missing.
    const QString letto = LeggoIni(IniImpostazioni(), QStringLiteral("IMPOSTAZIONI"),
                                   QStringLiteral("Lingua"), candidato);
    if (nomeSemplice(letto)) candidato = letto;

    if (VerificoEsistenzaFile(PercorsoProgramma(candidato + ".LSR"), kSoloFile)) {
        LinguaCorrente = candidato;
        return;
    }
    const QString ripiego = FlagEdizione.EdizioneQY ? QStringLiteral("ESPANOL.LSR") : QStringLiteral("ENGLISH.LSR");
    if (const QStringList f = ElencoFile(PercorsoProgramma(ripiego), kSoloFile); !f.isEmpty()) {
        // The name is taken as found on disk, so its letter case may differ from the one asked
        // for.
        LinguaCorrente = senzaEstensione(f.first());
        return;
    }
    if (const QStringList f = ElencoFile(PercorsoProgramma(QStringLiteral("*.LSR")), kSoloFile); !f.isEmpty()) {
        LinguaCorrente = senzaEstensione(f.first());
        return;
    }
    // With no language file at all a name is still set, and VerificoFileLingua then finds no keys
    // and shows its message.
    LinguaCorrente = QStringLiteral("ITALIANO");
}

void VerificoFileLingua() {
    // A file that cannot be read, or holds no button texts, leaves the windows blank.
    if (profile::Keys(QLatin1String(kSezioneTasti), FileLingua()).isEmpty()) {
        MostroAvviso(Avviso::LinguaIlleggibile, FileLingua());
        return;
    }
    // The default is empty here, unlike in ScelgoLingua, so a missing setting fails nomeSemplice
    // and gives no warning.
    const QString scelta = LeggoIni(IniImpostazioni(), QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua"),
                                    QString());
    if (nomeSemplice(scelta) && scelta.compare(LinguaCorrente, Qt::CaseInsensitive) != 0 &&
        !VerificoEsistenzaFile(PercorsoProgramma(scelta + ".LSR"), kSoloFile))
        MostroAvviso(Avviso::LinguaMancante, PercorsoProgramma(scelta + ".LSR"), LinguaCorrente);
}

QString SostituiscoXXX(const QString& testo, const QString& valore) {
    const qsizetype p = testo.indexOf(QLatin1String("XXX"), 0, Qt::CaseInsensitive);
    if (p < 0) return testo;
    // Works on a copy and replaces only the first mark; a second XXX stays in the text.
    return QString(testo).replace(p, 3, valore);
}

QString SostituiscoXXXTraSpazi(const QString& testo, const QString& valore) {
    const qsizetype p = testo.indexOf(QLatin1String("XXX"), 0, Qt::CaseInsensitive);
    if (p < 0) return testo;
    // Exactly one space ends up on each side of the value: "Read   XXX errors" with 5 gives "Read
    // 5 errors".
    return testo.left(p).trimmed() + ' ' + valore + ' ' + testo.mid(p + 3).trimmed();
}

}  // namespace cadrix
