// A calibration file from a working image of any bytes (most inputs a whole
// image with a few records spoiled). Either the file is whole, 100 S2 records
// of the 4000 words from 0xE0000 to 0xE1F3F in order, each the word of its
// record, between the S0 header and the S8 end; or it is refused, the old
// file stays as it was and no staging file is left.
#include "Ambiente.h"

#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "pages/programming/FileMappa.h"
#include "pages/programming/SRecord.h"

#include <QDir>
#include <QFile>

using namespace cadrix;

namespace {

// The word a record's text spells: its digits, negative when it holds a minus.
long long valore(const QByteArray& t) {
    long long v = 0;
    bool meno = false;
    for (char c : t) {
        if (c == '-') meno = true;
        else if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    }
    return meno ? -v : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString base = fuzz::Sottocartella("MAPPE") + QStringLiteral("PROVA");
    EstensioneFileMappa = QStringLiteral(".FSR");
    static const QString immagine = fuzz::Cartella() + QStringLiteral("/CDXMAPPA.TMP");
    fuzz::Lettore in(data, size);
    const uint8_t modo = in.Byte();
    QByteArray img;
    if (modo & 1) {
        img = in.Resto();
    } else {
        // A whole image, then spoiled: records replaced by input bytes, cut or grown.
        for (int n = 1; n <= kRecordImmagine; ++n) img += RigaImmagineMappa((n * 7919) % 65536 - 32768);
        for (int k = in.Byte() % 8; k > 0 && !in.Finito(); --k) {
            const int at = (in.Byte() | in.Byte() << 8) % kRecordImmagine;
            img.replace(at * 8, 8, in.Bytes(8).leftJustified(8, '0'));
        }
        if (modo & 2) img.chop(in.Byte());
        if (modo & 4) img += in.Bytes(in.Byte() % 16);
    }
    fuzz::Scrivo(immagine, img);
    fuzz::Scrivo(base + QStringLiteral(".FSR"), "old\r\n");

    const int16_t esito = ScrivoFileMappa(immagine, base);
    Verifico(QDir(fuzz::Cartella() + QStringLiteral("/MAPPE")).entryList({"PROVA.AP*", "*.PART"}).isEmpty());
    Verifico(fuzz::Leggo(immagine, "<none>") == img);
    if (esito != kFileMappaScritto) {
        Verifico(fuzz::Leggo(base + QStringLiteral(".FSR"), "<none>") == "old\r\n");
        return 0;
    }
    QStringList r;
    Verifico(LeggoRigheFile(base + QStringLiteral(".FSR"), r));
    Verifico(r.size() == 102);
    Verifico(r.first().startsWith(QLatin1String("S0")) && r.last() == QLatin1String("S804000000FB"));
    Verifico(img.size() == kRecordImmagine * kLunghezzaRigaImmagine);
    for (int i = 1; i <= 100; ++i) {
        const QString& s = r[i];
        Verifico(s.size() == 172 && s.startsWith(QLatin1String("S254")));
        Verifico(s.mid(4, 6).toInt(nullptr, 16) == 0xE0000 + 80 * (i - 1));
        for (int w = 0; w < 40; ++w) {
            const int n = 40 * (i - 1) + w;
            const long long v = valore(img.mid(n * 8, 6));
            Verifico(s.mid(10 + 4 * w, 4).toUInt(nullptr, 16) == (uint32_t(v) & 0xFFFF));
        }
    }
    return 0;
}
