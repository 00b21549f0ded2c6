// S-record, hex-text and variator files of any bytes through the line checks,
// the identification readers and LeggoRigheFile. A file the S-record check
// accepts holds only lines that serialise back to themselves (letter case
// aside) and fit one frame; with a range, only lines that lie in it, by an
// address and length read here. An accepted hex image re-serialises line by
// line too. The identification fields keep their widths; LeggoRigheFile
// refuses a file over its limit and otherwise gives back its bytes.
#include "Ambiente.h"

#include "pages/programming/SRecord.h"

#include <QFile>
#include <QStringList>

using namespace cadrix;

namespace {

int cifra(QChar c) {
    const ushort u = c.toUpper().unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The bytes of a line of hex pairs, or false when it is none.
bool coppie(const QString& t, QByteArray& out) {
    out.clear();
    if (t.size() % 2) return false;
    for (qsizetype i = 0; i < t.size(); i += 2) {
        const int a = cifra(t[i]), b = cifra(t[i + 1]);
        if (a < 0 || b < 0) return false;
        out.append(char(a * 16 + b));
    }
    return true;
}

QString esa(const QByteArray& b) { return QString::fromLatin1(b.toHex().toUpper()); }

// An S-record line rebuilt from its fields: type, address, data, checksum.
QString riserializzo(const QString& riga, int& tipo, uint32_t& indirizzo, int& dati) {
    QByteArray b;
    if (riga.size() < 4 || riga[0] != QLatin1Char('S') || !coppie(riga.mid(2), b) || b.isEmpty()) return {};
    tipo = riga[1].unicode() - '0';
    const int larghezza = (tipo == 2 || tipo == 6 || tipo == 8) ? 3 : (tipo == 3 || tipo == 7) ? 4 : 2;
    const int conteggio = uint8_t(b[0]);
    if (b.size() != conteggio + 1 || conteggio < larghezza + 1) return {};
    indirizzo = 0;
    for (int i = 0; i < larghezza; ++i) indirizzo = indirizzo << 8 | uint8_t(b[1 + i]);
    const QByteArray corpo = b.left(b.size() - 1);
    unsigned somma = 0;
    for (char c : corpo) somma += uint8_t(c);
    dati = conteggio - larghezza - 1;
    return QStringLiteral("S%1").arg(tipo) + esa(corpo) + esa(QByteArray(1, char(0xFF - (somma & 0xFF))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool pronto = [] {
        fuzz::Preparo(true);
        return true;
    }();
    (void)pronto;
    static const QString file = fuzz::Cartella() + QStringLiteral("/FUZZ.S19");
    fuzz::Lettore in(data, size);
    const uint8_t scelte = in.Byte();
    const uint8_t limite = in.Byte();
    const QByteArray testo = in.Resto();
    fuzz::Scrivo(file, testo);

    // LeggoRigheFile: over the limit nothing; else the bytes come back.
    QStringList righe;
    const qint64 massimo = (scelte & 1) ? qint64(limite) * 2 : kMassimoRigheFile;
    const bool letto = LeggoRigheFile(file, righe, massimo);
    Verifico(letto == (testo.size() <= massimo));
    if (letto) {
        // Split here: at each LF, one CR before it dropped; a last LF ends a line.
        QStringList attese;
        QList<QByteArray> pezzi = testo.split('\n');
        if (testo.endsWith('\n') || testo.isEmpty()) pezzi.removeLast();
        for (QByteArray p : pezzi) {
            if (p.endsWith('\r')) p.chop(1);
            attese << QString::fromLatin1(p);
        }
        Verifico(righe == attese);
    }

    // The S-record check, with and without the range.
    const bool inviati = scelte & 2;
    const int32_t fine = (scelte & 4) ? kFineAreaSoftware : kFineAreaTaratura;
    const AreaProgrammazione area{kInizioAreaProgrammazione, fine, bool(scelte & 8)};
    const EsitoControlloFile semplice = ControlloFileSRecord(file, inviati);
    const EsitoControlloFile conArea = ControlloFileSRecord(file, inviati, area);
    Verifico(!conArea.Valido() || semplice.Valido());
    if (semplice.Valido()) {
        Verifico(LeggoRigheFile(file, righe));
        for (const QString& r : righe) {
            if (r.isEmpty()) continue;
            int tipo = -1, dati = 0;
            uint32_t a = 0;
            Verifico(riserializzo(r, tipo, a, dati) == r.toUpper());
            Verifico(ConvertoRigaSRecord(r).size() + 1 <= kMassimoServizio);
            Verifico(!inviati || tipo == 0 || tipo == 1 || tipo == 2 || tipo == 8);
            if (!conArea.Valido()) continue;
            if (tipo == 2 && (inviati || !RigaEsclusaDallUnione(r)))
                Verifico(int64_t(a) >= area.Inizio && int64_t(a) + std::max(dati, 1) - 1 <= area.Fine);
            Verifico(tipo != 3 && tipo != 4);
            Verifico(tipo != 1 || area.Variatore);
        }
    }

    // The hex image and the variator file.
    if (ControlloFileHex(file).Valido()) {
        Verifico(LeggoRigheFile(file, righe));
        for (qsizetype i = 1; i < righe.size(); ++i) {
            Verifico(esa(ConvertoRigaHex(righe[i])) == righe[i].toUpper());
            Verifico(ConvertoRigaHex(righe[i]).size() + 1 <= kMassimoServizio);
        }
    }
    if (ControlloFileVariatore(file).Valido()) {
        Verifico(LeggoRigheFile(file, righe));
        for (qsizetype i = 1; i < righe.size(); ++i) {
            if (righe[i].isEmpty()) continue;
            int tipo = -1, dati = 0;
            uint32_t a = 0;
            Verifico(riserializzo(righe[i], tipo, a, dati) == righe[i].toUpper());
        }
    }

    // The identification fields keep their widths.
    const QString inizio = LeggoInizioTaraturaS19(file);
    Verifico(inizio.isEmpty() || inizio.size() == 8);
    const QString nome = LeggoNomeSoftwareS19(file);
    Verifico(nome.isEmpty() || nome.size() == 11);
    Verifico(LeggoSecondoCampoS19(file).size() <= 11);
    Verifico(LeggoIdentificazioneFileHex(file).size() <= 11);
    return 0;
}
