/*
 * Reads S-record and plain hex files, takes identifications out of them and decides whether their
 * lines can be programmed. LeggoRigheFile is the way in for whole files: it bounds their size and,
 * while a LettureUniche lives, keeps the lines, so several checks of an unchanged file cost one
 * read. The S-record checks pass each line to rigaSRecordValida, then to the area and overlap
 * tests, and stop at the first bad one, reported by its number counted from 1. The conversions
 * report no errors: ValoreHex simply stops at a character that is no digit.
 */
#include "pages/programming/SRecord.h"

#include "base/File.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Timer.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace cadrix {
namespace {

// Value of one hex digit in either case, -1 for anything else.
int cifra(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// A pair of characters read as hex: reading stops at the first non-digit,
// a lone trailing character is read alone; the low 8 bits are kept.
uint8_t coppia(const QString& t, qsizetype da) { return uint8_t(ValoreHex(t, da, 2) & 0xFF); }

QByteArray coppieDa(const QString& riga, qsizetype da) {
    QByteArray b;
    // Rounded up, because an odd last character makes a byte of its own: "ABC" gives 0xAB and
    // 0x0C.
    b.reserve((riga.size() - da + 1) / 2);
    for (qsizetype i = da; i < riga.size(); i += 2) b.append(char(coppia(riga, i)));
    return b;
}

// An empty text passes, so callers test the length themselves.
bool tuttoHex(const QString& t) {
    for (QChar c : t)
        if (cifra(c) < 0) return false;
    return true;
}

// Characters da..a (1-based, inclusive) as the original Mid did.
QString mid1(const QString& t, qsizetype da, qsizetype n = -1) {
    // Positions count from 1. One outside the text gives an empty result, and a negative n takes
    // the rest.
    if (da < 1 || da > t.size()) return {};
    return n < 0 ? t.mid(da - 1) : t.mid(da - 1, n);
}

// Characters coded by the hex pairs of `hex`.
QString caratteriDaHex(const QString& hex) {
    QString s;
    // A last digit without a partner is dropped; "4142" gives "AB".
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) s.append(QChar(ushort(coppia(hex, i))));
    return s;
}

// Address of an S2 line from characters 6-10 (the first digit is not read).
int32_t indirizzoArea(const QString& riga) { return ValoreHex(riga, 5, 5); }

int32_t hexValore(const QString& t) { return ValoreHex(t, 0, t.size()); }

}  // namespace

// Reads up to n hex digits from index da, ending early at another character or the end of the
// text: "12G4" gives 0x12, and no digit at all gives 0. There is no overflow test; the calls in
// this file ask for at most six digits, which fit an int32_t.
int32_t ValoreHex(const QString& t, qsizetype da, qsizetype n) {
    int32_t v = 0;
    for (qsizetype i = da; i < da + n && i < t.size(); ++i) {
        const int d = cifra(t[i]);
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

namespace {

// The files read while a LettureUniche lives, by what identifies their content.
struct Lettura {
    QByteArray percorso;
    dev_t disco = 0;
    ino_t nodo = 0;
    off_t dimensione = 0;
    int64_t modifica = 0;  // ns
    QStringList righe;
};
// attive counts the LettureUniche alive; lette is filled and searched only while it is above zero.
struct Letture {
    int attive = 0;
    std::vector<Lettura> lette;
};
Letture& letture() {
    static Letture l;
    return l;
}

}  // namespace

LettureUniche::LettureUniche() { ++letture().attive; }
LettureUniche::~LettureUniche() {
    // Nested objects share the readings, and the last one to go frees them.
    if (--letture().attive == 0) letture().lette.clear();
}

// Splits at LF and drops one CR before it. "A\r\nB\n" gives two lines, as a final line end starts
// no further one, while empty lines in between are kept so that line numbers stay true. Latin-1
// maps each byte to one character.
QStringList RigheTesto(const QByteArray& tutto) {
    QStringList righe;
    qsizetype inizio = 0;
    while (inizio < tutto.size()) {
        qsizetype fine = tutto.indexOf('\n', inizio);
        if (fine < 0) fine = tutto.size();
        qsizetype n = fine - inizio;
        if (n > 0 && tutto[inizio + n - 1] == '\r') --n;
        righe << QString::fromLatin1(tutto.constData() + inizio, n);
        inizio = fine + 1;
    }
    return righe;
}

// On false, righe is left empty. Directories and devices are refused, like files over massimo,
// before anything is opened.
bool LeggoRigheFile(const QString& percorso, QStringList& righe, qint64 massimo) {
    righe.clear();
    const QString p = system::ResolvePath(percorso);
    const QByteArray nome = QFile::encodeName(p);
    struct stat st {};
    if (::stat(nome.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > massimo) return false;
    Letture& l = letture();
    const int64_t modifica = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // A reading is reused only if path, device, inode, size and modification time all agree; a
    // change in one of them causes a fresh read.
    if (l.attive > 0) {
        for (const Lettura& x : l.lette)
            if (x.percorso == nome && x.disco == st.st_dev && x.nodo == st.st_ino && x.dimensione == st.st_size &&
                x.modifica == modifica) {
                righe = x.righe;
                return true;
            }
    }
    QFile f(p);
    // The size is tested again on the open file, which may have grown since stat.
    if (!f.open(QIODevice::ReadOnly) || f.size() > massimo) return false;
    const QByteArray tutto = f.readAll();
    if (f.error() != QFileDevice::NoError || tutto.size() > massimo) return false;
    righe = RigheTesto(tutto);
    // The key is the state seen before reading, so a file modified during the read no longer
    // matches it.
    if (l.attive > 0) l.lette.push_back({nome, st.st_dev, st.st_ino, st.st_size, modifica, righe});
    return true;
}

// 255 less the low byte of the sum of the pairs, as two upper-case digits: "04000000" sums to 4
// and gives 251, "FB".
QString CalcoloChecksumSRecord(const QString& testo) {
    unsigned somma = 0;
    for (qsizetype i = 0; i < testo.size(); i += 2) somma += coppia(testo, i);
    return QStringLiteral("%1").arg(255 - (somma % 256), 2, 16, QLatin1Char('0')).toUpper();
}

// The S and the type digit go out as character codes, the rest as hex pairs: "S804000000FB"
// becomes the seven bytes 53 38 04 00 00 00 FB. A text shorter than two characters gives no bytes.
QByteArray ConvertoRigaSRecord(const QString& riga) {
    if (riga.size() < 2) return {};
    QByteArray b;
    b.append(char(riga[0].unicode() & 0xFF));
    b.append(char(riga[1].unicode() & 0xFF));
    return b + coppieDa(riga, 2);
}

// These lines have no type prefix, so the pairs start at the first character.
QByteArray ConvertoRigaHex(const QString& riga) { return coppieDa(riga, 0); }

namespace {

// No S-record file of any run is larger: a larger one is not read.
qint64 massimoSRecord() {
    return DimensioneMassimaSRecord({kInizioAreaProgrammazione, kFineAreaSoftware, true});
}

}  // namespace

// Returns the eight hex digits of the four bytes at 0xE0000, taken from one S2 line or joined
// across two, and an empty text when they are not all found. The scan expects ascending addresses,
// since a line starting past 0xE0003 ends it.
QString LeggoInizioTaraturaS19(const QString& percorso) {
    constexpr int32_t A = 0xE0000;
    if (!VerificoEsistenzaFile(percorso)) return {};
    QStringList righe;
    if (!LeggoRigheFile(percorso, righe, massimoSRecord())) return {};
    QString r;
    for (const QString& riga : righe) {
        if (!riga.startsWith(QLatin1String("S2"))) continue;
        const int32_t d = indirizzoArea(riga);
        // The count also covers three address bytes and the checksum, so e is the number of data
        // bytes.
        const int32_t e = hexValore(mid1(riga, 3, 2)) - 4;
        // Data starts after type, count and address, ten characters in all, and leaves out the two
        // of the checksum.
        const QString dati = riga.size() > 12 ? riga.mid(10, riga.size() - 12) : QString();
        if (d <= A) {
            if (d + e - 1 < A) continue;
            // Two characters a byte: in a line at 0xDFFF0 the wanted byte lies 16 bytes in, at
            // position 33.
            const QString parte = mid1(dati, qsizetype(A - d) * 2 + 1);
            if (parte.size() >= 8) {
                r = parte.left(8);
                break;
            }
            // The line ends inside the four bytes; the next S2 line has to supply the rest.
            r = parte;
            continue;
        }
        if (d > A + 3) break;
        // Bytes still wanted from a line starting at d: for 0xE0002 n is 2, and its four
        // characters complete the four taken before.
        const int n = A + 4 - d;
        if (dati.size() >= 2 * n) r += dati.left(2 * n);
        break;
    }
    return r.size() == 8 ? r : QString();
}

QString LeggoNomeSoftwareS19(const QString& percorso) {
    if (!VerificoEsistenzaFile(percorso)) return {};
    QStringList righe;
    if (!LeggoRigheFile(percorso, righe, massimoSRecord())) return {};
    for (const QString& riga : righe) {
        if (!riga.startsWith(QLatin1String("S2")) || mid1(riga, 6, 5) != QLatin1String("E0000")) continue;
        // Index 18 is four data bytes past the start at index 10; the 22 digits from there make
        // the 11 characters of the name.
        const QString dati = riga.size() > 20 ? riga.mid(18, riga.size() - 20) : QString();
        const QString nome = dati.size() > 21 ? caratteriDaHex(dati.left(22)) : QString();
        // The first matching line decides, even when it is too short to hold a name.
        return nome.size() == 11 ? nome : QString();
    }
    return {};
}

// Reads up to 11 characters from position 51 of a line at 0xE0000, which is data byte 20: (50 -
// 10) / 2.
QString LeggoSecondoCampoS19(const QString& percorso) {
    if (percorso.trimmed().isEmpty() || !VerificoEsistenzaFile(percorso)) return {};
    QStringList righe;
    if (!LeggoRigheFile(percorso, righe, massimoSRecord())) return {};
    for (const QString& riga : righe) {
        if (!riga.startsWith(QLatin1String("S2")) || mid1(riga, 6, 5) != QLatin1String("E0000")) continue;
        // Unlike in LeggoNomeSoftwareS19, a short line is passed over and the search goes on.
        if (riga.size() <= 44) continue;
        // The data only: a line that ends early gives a shorter text.
        return caratteriDaHex(mid1(riga.left(riga.size() - 2), 51, 22));
    }
    return {};
}

QString LeggoIdentificazioneFileHex(const QString& percorso) {
    forms::Timer& t = Principale().TimeOutReq;
    const bool attivo = t.Enabled();
    // The timer stays off during the read and then goes back to the state it was found in, whether
    // or not the file opened.
    t.SetEnabled(false);
    QString r;
    QFile f(system::ResolvePath(percorso));
    if (!percorso.trimmed().isEmpty() && f.open(QIODevice::ReadOnly)) {
        QByteArray prima = f.readLine(4096);
        while (prima.endsWith('\n') || prima.endsWith('\r')) prima.chop(1);
        const QString riga = QString::fromLatin1(prima);
        // A first line starting with S is an S-record, not an identification, and gives an empty
        // text.
        if (!riga.isEmpty() && !riga.startsWith(QLatin1Char('S'))) {
            // Runs over 22 digits whatever the line's length: pairs past the end read as 0, so a
            // short line still gives 11 characters.
            for (qsizetype i = 0; i < 22; i += 2) r.append(QChar(ushort(coppia(riga, i))));
        }
        f.close();
    }
    t.SetEnabled(attivo);
    return r;
}

// Gives the identification back when it suits the product code, an empty text when it does not; a
// blank one is returned unchecked. Code characters 6-7 must equal identification characters 9-10,
// and a 1 as the code's eighth character calls for a 1 as the eleventh: "ABCDE121" takes
// "ABCDEFGH121" and refuses "ABCDEFGH120".
QString ControlloCompatibilitaTaratura(const QString& identificazione, const QString& codiceProdotto) {
    if (identificazione.trimmed().isEmpty()) return identificazione;
    if (mid1(codiceProdotto, 6, 2) != mid1(identificazione, 9, 2)) return {};
    if (mid1(codiceProdotto, 8, 1) == QLatin1String("1") && mid1(identificazione, 11, 1) != QLatin1String("1"))
        return {};
    return identificazione;
}

// True when both share the first five characters and the candidate's number in characters 6-8 is
// equal or higher: against "ABCDE012", "ABCDE015" is accepted and "ABCDE011" is not.
bool ControlloVersioneSoftware(const QString& riferimento, const QString& candidato) {
    if (riferimento.isEmpty() || candidato.isEmpty()) return false;
    if (riferimento.left(5) != candidato.left(5)) return false;
    auto versione = [](const QString& t) {
        const QString v = mid1(t, 6, 3);
        // -1 marks a version that is not three digits, and either side having it refuses the pair.
        if (v.size() != 3) return -1;
        // isDigit also accepts digits of other scripts; the upper bound keeps to 0-9.
        for (QChar c : v)
            if (!c.isDigit() || c.unicode() > '9') return -1;
        return v.toInt();
    };
    const int r = versione(riferimento), k = versione(candidato);
    return r != -1 && k != -1 && k >= r;
}

// Accepts a plain file name that PercorsoSoftware can append to its folder: no separator, colon,
// ".." or surrounding blanks, and no character beyond Latin-1.
bool NomeSoftwareValido(const QString& nome) {
    if (nome.isEmpty() || nome.trimmed() != nome) return false;
    if (nome == QLatin1String(".") || nome.contains(QLatin1String(".."))) return false;
    for (QChar c : nome) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || u > 0xFF) return false;
        if (u == '/' || u == '\\' || u == ':') return false;
    }
    return true;
}

QString PercorsoSoftware(const QString& nome) { return CartellaApplicazione + QStringLiteral("/SOFTWARE/") + nome; }

// False comes from another family, which leaves elenco as it was, or from an identification of the
// wrong length, which empties it. True can still come with an empty list.
bool RiempioElencoSoftwareCompatibile(forms::ComboBox& elenco, const QString& identificazione, bool soloRecenti) {
    if (FamigliaCentralina != QLatin1String("VLA")) return false;
    elenco.Clear();
    if (identificazione.size() != 11) return false;
    // "ABCDE000123" reads section DH393123 with the keys ABCDE_STD, ABCDE_1, ABCDE_2 and so on.
    const QString sezione = QStringLiteral("DH393") + identificazione.right(3);
    const QString prefisso = identificazione.left(5) + QLatin1Char('_');
    const QString ini = IniProdotti();
    auto presente = [](const QString& v) { return NomeSoftwareValido(v) && VerificoEsistenzaFile(PercorsoSoftware(v)); };
    auto aggiungo = [&](const QString& v) {
        if (!soloRecenti || ControlloVersioneSoftware(identificazione, v.left(11))) elenco.AddItem(v);
    };
    const QString standard = LeggoIni(ini, sezione, prefisso + QStringLiteral("STD"), QString());
    // Without a usable standard entry the numbered ones are not looked at.
    if (standard.isEmpty() || !presente(standard)) return true;
    aggiungo(standard);
    // Keys must be numbered without a gap, as the first empty one ends the search; an entry whose
    // file is absent is merely skipped.
    for (int n = 1;; ++n) {
        const QString v = LeggoIni(ini, sezione, prefisso + QString::number(n), QString());
        if (v.isEmpty()) break;
        if (presente(v)) aggiungo(v);
    }
    return true;
}

// ---- Line checks ------------------------------------------------------------------

namespace {

bool rigaSRecordValida(const QString& riga, bool soloTipiInviati) {
    // Ten characters are the least possible: type, count, a two-byte address and the checksum.
    if (riga.size() < 10 || riga.size() % 2 != 0) return false;
    if (riga[0] != QLatin1Char('S') || cifra(riga[1]) < 0 || cifra(riga[1]) > 9) return false;
    const QString corpo = riga.mid(2);
    if (!tuttoHex(corpo)) return false;
    const ushort tipo = riga[1].unicode();
    if (soloTipiInviati && tipo != '0' && tipo != '1' && tipo != '2' && tipo != '8') return false;
    const int conteggio = hexValore(corpo.left(2));
    // The count leaves itself out: "S804000000FB" has five bytes after the type and a count of 4.
    if (conteggio != corpo.size() / 2 - 1) return false;
    // Address bytes of the type, and a checksum after them.
    const int indirizzo = (tipo == '2' || tipo == '6' || tipo == '8') ? 3 : (tipo == '3' || tipo == '7') ? 4 : 2;
    if (conteggio < indirizzo + 1) return false;
    // The sum covers count, address and data but not the checksum itself, which may be written in
    // lower case.
    if (CalcoloChecksumSRecord(corpo.left(corpo.size() - 2)) != corpo.right(2).toUpper()) return false;
    // 0x36 and the line's bytes in one frame.
    return 1 + 2 + corpo.size() / 2 <= kMassimoServizio;
}

// The bytes a valid data line (S1, S2, S3) programs, kept per address space
// (S1 lines go to the variator, S2 and S3 to the ECU): a line whose bytes meet
// those of an earlier line is found at once.
class ByteProgrammati {
public:
    // False when the line's bytes overlap an earlier line's; other lines pass.
    bool Aggiungo(const QString& riga) {
        const ushort tipo = riga[1].unicode();
        const int cifre = tipo == '1' ? 4 : tipo == '2' ? 6 : tipo == '3' ? 8 : 0;
        if (cifre == 0) return true;
        // Data bytes are the count less address and checksum: an S2 line with count 0x14 has 20 -
        // 3 - 1 = 16.
        const int dati = hexValore(riga.mid(2, 2)) - cifre / 2 - 1;
        if (dati <= 0) return true;
        // An S3 address can use all 32 bits, so it is read unsigned and kept in 64, where adding
        // the length cannot overflow.
        const qint64 da = qint64(riga.mid(4, cifre).toUInt(nullptr, 16));
        const qint64 a = da + dati;  // one past the last byte
        std::map<qint64, qint64>& tratti = tipo == '1' ? variatore_ : centralina_;
        // Kept runs never overlap, so two neighbours are enough: the first run starting after da
        // and the one before it. Ends are exclusive, so runs that only touch pass.
        auto dopo = tratti.upper_bound(da);
        if (dopo != tratti.end() && dopo->first < a) return false;
        if (dopo != tratti.begin() && std::prev(dopo)->second > da) return false;
        // Adjoining runs are joined, so the map stays as short as the file's gaps.
        qint64 inizio = da, fine = a;
        // With 100-110 and 120-130 kept, adding 110-120 leaves the single run 100-130. Erasing one
        // map entry leaves dopo valid for the other side.
        if (dopo != tratti.begin() && std::prev(dopo)->second == da) {
            inizio = std::prev(dopo)->first;
            tratti.erase(std::prev(dopo));
        }
        if (dopo != tratti.end() && dopo->first == a) {
            fine = dopo->second;
            tratti.erase(dopo);
        }
        tratti.emplace(inizio, fine);
        return true;
    }

private:
    std::map<qint64, qint64> centralina_, variatore_;  // start -> one past the end
};

// A file larger than `massimo`: refused by its size, unread.
bool troppoGrande(const QString& percorso, qint64 massimo, EsitoControlloFile& e) {
    const QFileInfo fi(system::ResolvePath(percorso));
    // A name that is no file is not judged here; righeDaControllare goes on to report it as
    // unreadable.
    if (!fi.isFile() || fi.size() <= massimo) return false;
    e.Risultato = EsitoControlloFile::Esito::TroppoGrande;
    return true;
}

// The lines of a file to check: refused when larger than `massimo` (no
// bound when negative); a name that is blank, no file or one that cannot be
// read: unreadable.
bool righeDaControllare(const QString& percorso, qint64 massimo, QStringList& righe, EsitoControlloFile& e) {
    // Size comes first, so an oversized file gets TroppoGrande and not the Illeggibile of a failed
    // read.
    if (massimo >= 0 && troppoGrande(percorso, massimo, e)) return false;
    if (!percorso.trimmed().isEmpty() && VerificoEsistenzaFile(percorso) && LeggoRigheFile(percorso, righe)) return true;
    e.Risultato = EsitoControlloFile::Esito::Illeggibile;
    return false;
}

}  // namespace

AreaProgrammazione AreaFileUnito(const QString& secondoFile, bool variatore) {
    // Without a second file the area ends with the calibration; with one it reaches the end of the
    // software.
    return {kInizioAreaProgrammazione, secondoFile.trimmed().isEmpty() ? kFineAreaTaratura : kFineAreaSoftware,
            variatore};
}

bool RigaEsclusaDallUnione(const QString& riga) {
    return riga.startsWith(QLatin1String("S2")) && indirizzoArea(riga) >= kFineAreaSoftware;
}

// S3 lines fall to the default and are refused, as are S1 lines unless the area includes the
// variator. The types that carry no data to place pass.
bool RigaNellArea(const QString& riga, const AreaProgrammazione& area) {
    if (riga.size() < 2 || riga[0] != QLatin1Char('S')) return false;
    switch (riga[1].unicode()) {
    case '0':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': return true;
    case '1': return area.Variatore;
    case '2': {
        // Count and address must be hex before they are read, as ValoreHex would stop quietly at a
        // wrong character.
        if (riga.size() < 10 || !tuttoHex(riga.mid(2, 8))) return false;
        const int32_t conteggio = hexValore(riga.mid(2, 2));
        const int32_t indirizzo = hexValore(riga.mid(4, 6));
        // Data bytes by the count (less address and checksum) or by the
        // line's length, whichever reaches further.
        const int32_t dati = std::max<int32_t>(conteggio - 4, int32_t((riga.size() - 12) / 2));
        if (conteggio < 4) return false;
        // The area's end is inclusive: 16 bytes at 0xE0000 end at 0xE000F.
        const int32_t ultimo = dati > 0 ? indirizzo + dati - 1 : indirizzo;
        return indirizzo >= area.Inizio && ultimo <= area.Fine;
    }
    default: return false;
    }
}

qint64 DimensioneMassimaSRecord(const AreaProgrammazione& area) {
    // "S2" count address(6) data(2) checksum CR LF: 16 characters a byte.
    const qint64 byte = area.Fine >= area.Inizio ? qint64(area.Fine) - area.Inizio + 1 : 0;
    // Room for the lines RigaEsclusaDallUnione picks out, up to 0xFFFFF, the highest address its
    // five digits can give.
    const qint64 esclusi = 16 * (qint64(0x100000) - kFineAreaSoftware);
    return 16 * byte + esclusi + (area.Variatore ? kDimensioneMassimaVariatore : 0) + 65536;
}

// With soloTipiInviati an empty line or a type that is not sent is an error. Without it empty
// lines are skipped, and lines RigaEsclusaDallUnione picks out may lie outside the area. An area
// with Fine below Inizio turns off both the area test and the size bound.
EsitoControlloFile ControlloFileSRecord(const QString& percorso, bool soloTipiInviati, const AreaProgrammazione& area) {
    EsitoControlloFile e;
    const bool conArea = area.Fine >= area.Inizio;
    QStringList righe;
    if (!righeDaControllare(percorso, conArea ? DimensioneMassimaSRecord(area) : -1, righe, e)) return e;
    bool qualcuna = false;
    ByteProgrammati programmati;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString& riga = righe[i];
        if (riga.isEmpty() && !soloTipiInviati) continue;
        if (!rigaSRecordValida(riga, soloTipiInviati)) {
            e.Risultato = EsitoControlloFile::Esito::RigaErrata;
            e.Riga = int(i + 1);
            return e;
        }
        const bool esclusa = !soloTipiInviati && RigaEsclusaDallUnione(riga);
        if (conArea && !RigaNellArea(riga, area) && !esclusa) {
            e.Risultato = EsitoControlloFile::Esito::FuoriArea;
            e.Riga = int(i + 1);
            return e;
        }
        // Excluded lines take no part in the overlap test.
        if (!riga.isEmpty() && !esclusa && !programmati.Aggiungo(riga)) {
            e.Risultato = EsitoControlloFile::Esito::Sovrapposta;
            e.Riga = int(i + 1);
            return e;
        }
        qualcuna = true;
    }
    if (!qualcuna) e.Risultato = EsitoControlloFile::Esito::Vuoto;
    return e;
}

EsitoControlloFile ControlloFileHex(const QString& percorso) {
    EsitoControlloFile e;
    QStringList righe;
    if (!righeDaControllare(percorso, kDimensioneMassimaHex, righe, e)) return e;
    if (righe.isEmpty() || (righe.size() == 1 && righe[0].isEmpty())) {
        e.Risultato = EsitoControlloFile::Esito::Vuoto;
        return e;
    }
    // The 22 digits are the 11 bytes that LeggoIdentificazioneFileHex turns into characters; what
    // follows them on the line is not checked.
    if (righe[0].size() < 22 || !tuttoHex(righe[0].left(22))) {
        e.Risultato = EsitoControlloFile::Esito::RigaErrata;
        e.Riga = 1;
        return e;
    }
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QString& riga = righe[i];
        // One service byte goes ahead of the line's bytes, and together they may not exceed
        // kMassimoServizio.
        if (riga.isEmpty() || riga.size() % 2 != 0 || !tuttoHex(riga) || 1 + riga.size() / 2 > kMassimoServizio) {
            e.Risultato = EsitoControlloFile::Esito::RigaErrata;
            e.Riga = int(i + 1);
            return e;
        }
    }
    // An identification alone leaves no data line to send.
    if (righe.size() < 2) e.Risultato = EsitoControlloFile::Esito::Vuoto;
    return e;
}

// Expects a hex identification line followed by S-records of any type, with empty lines skipped.
// At least one S1 line is needed, as those are the ones for the variator; a file without any
// counts as Vuoto.
EsitoControlloFile ControlloFileVariatore(const QString& percorso) {
    EsitoControlloFile e;
    QStringList righe;
    if (!righeDaControllare(percorso, kDimensioneMassimaVariatore, righe, e)) return e;
    if (righe.isEmpty() || righe[0].size() < 22 || !tuttoHex(righe[0].left(22))) {
        e.Risultato = righe.isEmpty() ? EsitoControlloFile::Esito::Vuoto : EsitoControlloFile::Esito::RigaErrata;
        // An empty file has no line to point at, so the number stays 0.
        e.Riga = righe.isEmpty() ? 0 : 1;
        return e;
    }
    bool s1 = false;
    ByteProgrammati programmati;
    for (qsizetype i = 1; i < righe.size(); ++i) {
        if (righe[i].isEmpty()) continue;
        if (!rigaSRecordValida(righe[i], false)) {
            e.Risultato = EsitoControlloFile::Esito::RigaErrata;
            e.Riga = int(i + 1);
            return e;
        }
        if (!programmati.Aggiungo(righe[i])) {
            e.Risultato = EsitoControlloFile::Esito::Sovrapposta;
            e.Riga = int(i + 1);
            return e;
        }
        s1 = s1 || righe[i].startsWith(QLatin1String("S1"));
    }
    if (!s1) e.Risultato = EsitoControlloFile::Esito::Vuoto;
    return e;
}

}  // namespace cadrix
