// The merged programming file from a calibration and a variator file of any
// bytes, for each kind of run. When the merge succeeds every line it wrote
// lies in the range the run erases and downloads (an address and length read
// here): S2 lines wholly inside, S1 lines only with the variator's software,
// nothing but S0, S1, S2 and S8; when it fails the target is as it was and no
// staging file is left.
#include "Ambiente.h"

#include "pages/programming/FileProgrammazione.h"
#include "pages/programming/SRecord.h"

#include <QDir>
#include <QFile>

using namespace cadrix;

namespace {

int64_t esa(const QString& t) {
    bool ok = false;
    const int64_t v = t.toLongLong(&ok, 16);
    return ok ? v : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString cartella = fuzz::Sottocartella("SOFTWARE");
    const QString sorgente = cartella + QStringLiteral("A.FSR"), var = cartella + QStringLiteral("V.S19"),
                  bersaglio = cartella + QStringLiteral("FILEULP.ULP");
    fuzz::Lettore in(data, size);
    const uint8_t scelte = in.Byte();
    const QByteArray nome = in.Bytes(in.Byte() % 16);
    const QByteArray variatoreDati = in.Bytes(in.Byte());
    const QByteArray calibrazione = in.Resto();
    fuzz::Scrivo(sorgente, calibrazione);
    fuzz::Scrivo(var, variatoreDati);
    fuzz::Scrivo(bersaglio, "before\r\n");

    const bool variatore = scelte & 1;
    const QString secondo = (scelte & 2) ? QStringLiteral("SW.S19") : QString();
    const AreaProgrammazione area = AreaFileUnito(secondo, variatore);
    const bool fatto =
        CreoFileProgrammazione(sorgente, secondo, bersaglio, QString::fromLatin1(nome), variatore, var, area);
    Verifico(QDir(cartella).entryList({"*.PART", "APPOGGIO.APP"}).isEmpty());
    if (!fatto) {
        Verifico(fuzz::Leggo(bersaglio, "<none>") == "before\r\n");
        return 0;
    }
    QStringList righe;
    Verifico(LeggoRigheFile(bersaglio, righe));
    for (const QString& r : righe) {
        Verifico(r.size() >= 2 && r[0] == QLatin1Char('S'));
        const QChar tipo = r[1];
        Verifico(tipo == '0' || tipo == '1' || tipo == '2' || tipo == '8');
        if (tipo == '1') Verifico(variatore);
        if (tipo != '2') continue;
        const int64_t conteggio = esa(r.mid(2, 2)), indirizzo = esa(r.mid(4, 6));
        Verifico(conteggio >= 4 && indirizzo >= 0 && r.size() >= 10);
        const int64_t dati = std::max<int64_t>(conteggio - 4, (r.size() - 12) / 2);
        Verifico(indirizzo >= area.Inizio && indirizzo + std::max<int64_t>(dati, 1) - 1 <= area.Fine);
    }
    return 0;
}
