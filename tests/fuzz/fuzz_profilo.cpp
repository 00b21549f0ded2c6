// INI files of arbitrary bytes. Reads never fail; one write either leaves the
// file as it was (refused, failed) or changes only the lines of its key: every
// other line keeps its bytes (at most the line before a new one gains its line
// end), the key reads back, and a read from the kept parse equals a fresh one.
#include "Ambiente.h"

#include "platform/profile/Profile.h"

#include <QFile>

#include <vector>

using namespace cadrix;

namespace {

struct Riga {
    QByteArray testo;
    QByteArray fine;
};

std::vector<Riga> righe(const QByteArray& b) {
    std::vector<Riga> out;
    qsizetype i = 0;
    while (i < b.size()) {
        const qsizetype nl = b.indexOf('\n', i);
        if (nl < 0) {
            out.push_back({b.mid(i), {}});
            break;
        }
        const bool cr = nl > i && b[nl - 1] == '\r';
        out.push_back({b.mid(i, nl - i - (cr ? 1 : 0)), cr ? QByteArray("\r\n") : QByteArray("\n")});
        i = nl + 1;
    }
    return out;
}

// A name for a section or key: one of a few, or one the file holds.
QString nome(uint8_t scelta, const QByteArray& file, char apre, char chiude) {
    static const char* fissi[] = {"S", "s", "IMPOSTAZIONI", "Key", "k", "x y", "\xc3\xa8", "A"};
    if (scelta < 200) return QString::fromUtf8(fissi[scelta % 8]);
    qsizetype a = apre ? file.indexOf(apre) : 0;
    if (a < 0) return QStringLiteral("S");
    if (apre) ++a;
    const qsizetype c = file.indexOf(chiude, a);
    if (c < 0) return QStringLiteral("S");
    return QString::fromUtf8(file.mid(a, std::min<qsizetype>(c - a, 40))).trimmed();
}

QString unquote(const QString& v) {
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        return v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Preparo(false);
    static const QString path = fuzz::Cartella() + QStringLiteral("/FUZZ.INI");
    fuzz::Lettore in(data, size);
    const uint8_t sceltaSezione = in.Byte(), sceltaChiave = in.Byte();
    const QByteArray grezzo = in.Bytes(in.Byte() % 24);
    const QString valore = (in.Byte() & 1) ? QString::fromUtf8(grezzo) : QString::fromLatin1(grezzo);
    const QByteArray file = in.Resto();
    const bool esiste = !(sceltaChiave & 0x80 && file.isEmpty());
    if (esiste) fuzz::Scrivo(path, file);
    else QFile::remove(path);

    const QString sezione = nome(sceltaSezione, file, '[', ']');
    const QString chiave = nome(sceltaChiave & 0x7F ? uint8_t(sceltaChiave * 7) : 0, file, '\n', '=');

    // Reads of anything.
    QString buffer;
    const int32_t n = profile::GetString(sezione, chiave, QStringLiteral("\x01"), buffer, 255, path);
    Verifico(n >= 0 && n <= 254 && buffer.size() == 255);
    const QStringList chiavi = profile::Keys(sezione, path);
    const QString prima = profile::Read(sezione, chiave, QStringLiteral("\x01"), path);
    Verifico(prima.left(254) == buffer.left(n));

    const profile::WriteResult r = profile::Write(sezione, chiave, valore, path);
    const QByteArray dopo = fuzz::Leggo(path);
    if (r != profile::WriteResult::Written) {
        Verifico(dopo == (esiste ? file : QByteArray()));
        // Failed on a file that is there only where its bytes cannot be read
        // as text (UTF-16 that does not decode, or NULs without a mark).
        const bool illeggibile = file.contains('\0') || file.startsWith("\xFE\xFF") || file.startsWith("\xFF\xFE");
        Verifico(r == profile::WriteResult::Refused || !esiste || (r == profile::WriteResult::Failed && illeggibile));
        return 0;
    }
    // The key reads back, from the kept parse and from a fresh one.
    const QString atteso = unquote(valore.trimmed());
    Verifico(profile::Read(sezione, chiave, QStringLiteral("\x01"), path) == atteso);
    profile::ForgetCachedFiles();
    Verifico(profile::Read(sezione, chiave, QStringLiteral("\x01"), path) == atteso);

    if (esiste && dopo == file) return 0;  // the key held these bytes already
    // Only the key's lines changed: a common head and tail around at most one
    // line taken out and at most two put in (a new section and its key).
    // A UTF-16 file (its mark first) is compared as the text it holds.
    auto testo = [](const QByteArray& x) {
        if (!x.startsWith("\xFF\xFE")) return x;
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(x.constData() + 2), (x.size() - 2) / 2).toUtf8();
    };
    const std::vector<Riga> a = righe(testo(esiste ? file : QByteArray())), b = righe(testo(dopo));
    size_t testa = 0;
    while (testa < a.size() && testa < b.size() && a[testa].testo == b[testa].testo) ++testa;
    size_t coda = 0;
    while (coda < a.size() - testa && coda < b.size() - testa &&
           a[a.size() - 1 - coda].testo == b[b.size() - 1 - coda].testo)
        ++coda;
    const size_t tolte = a.size() - testa - coda, messe = b.size() - testa - coda;
    Verifico(tolte <= 1 && messe >= tolte && messe <= 2 && messe >= 1);
    for (size_t i = 0; i < testa; ++i)
        Verifico(a[i].fine == b[i].fine || (i + 1 == testa && a[i].fine.isEmpty() && i + 1 == a.size() - coda));
    for (size_t i = 0; i < coda; ++i) Verifico(a[a.size() - 1 - i].fine == b[b.size() - 1 - i].fine);
    return 0;
}
