// Records of a damaged working image: any bytes as CDXMAPPA.TMP. Reading any
// record number stays inside the file: a missing record is empty text and
// the value 0, a present one gives at most its six characters and a whole
// number that those characters can spell; a write to a record changes that
// record only. (A short tail after the last record reads as its text.)
#include "Ambiente.h"

#include "calibration/ImmagineMappa.h"

#include <QFile>
#include <cmath>

using namespace cadrix;

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Preparo(false);
    static const QString percorso = fuzz::Cartella() + QStringLiteral("/CDXMAPPA.TMP");
    fuzz::Lettore in(data, size);
    const int32_t scelto = int32_t(in.Byte() | in.Byte() << 8 | in.Byte() << 16 | uint32_t(in.Byte()) << 24);
    const uint8_t quale = in.Byte();
    const QByteArray img = in.Resto();
    fuzz::Scrivo(percorso, img);

    FileImmagine f;
    Verifico(f.Apro(percorso, true));
    const int32_t n = f.NumeroRecord();
    Verifico(n == img.size() / 8);
    for (int32_t k : {scelto, 0, 1, n, n + 1, -1, INT32_MAX, INT32_MIN, scelto % (n + 2)}) {
        const QString t = f.Testo(k);
        const double v = f.Valore(k);
        Verifico(std::isfinite(v) && v == std::floor(v));
        Verifico(t.size() <= 6);
        if (k < 1 || k > n + 1) {
            Verifico(v == 0 && t.isEmpty());
        } else if (k == n + 1) {
            // A short tail is no record, but what it holds reads.
            Verifico(t == QString::fromLatin1(img.mid(qsizetype(n) * 8, 6)));
            Verifico(std::fabs(v) <= 999999);
        } else {
            Verifico(t == QString::fromLatin1(img.mid(qsizetype(k - 1) * 8, 6)));
            Verifico(std::fabs(v) <= 999999);
        }
    }
    f.Chiudo();

    // One write: only its record changes (a gap is filled with 000000 CR LF).
    const int32_t k = n > 0 ? 1 + quale % n : 1;
    Verifico(ScrivoValoreImmagine(percorso, k, 123));
    const QByteArray dopo = fuzz::Leggo(percorso);
    Verifico(dopo.mid(qsizetype(k - 1) * 8, 6) == "000123");
    Verifico(dopo.left(qsizetype(k - 1) * 8) == img.left(qsizetype(k - 1) * 8));
    if (k < n) Verifico(dopo.mid(qsizetype(k) * 8) == img.mid(qsizetype(k) * 8));
    return 0;
}
