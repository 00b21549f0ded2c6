// Feeds random bytes, in random chunks, to the reply extractor and checks
// that every reply it cuts is a well-formed frame taken from the front of
// the buffer.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "link/Risposte.h"

namespace {

void verifico(bool condizione) {
    if (!condizione) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: the ECU address (0x91 most of the time, so that frames form).
    const uint8_t indirizzo = data[0] & 0x80 ? data[0] : 0x91;
    size_t i = 1;
    QByteArray buffer;
    while (i < size) {
        // Chunk length from the data itself: 1..16 bytes.
        const size_t n = std::min<size_t>(size - i, 1 + (data[i] & 0x0F));
        buffer.append(reinterpret_cast<const char*>(data + i), qsizetype(n));
        i += n;
        for (;;) {
            const QByteArray prima = buffer;
            const auto r = cadrix::EstraggoRisposta(buffer, indirizzo);
            if (!r) {
                // Nothing cut: at most an echo was dropped from the front.
                verifico(buffer.size() <= prima.size());
                verifico(prima.endsWith(buffer));
                break;
            }
            verifico(r->size() >= 4);
            verifico(uint8_t((*r)[0]) >= 0x80);
            verifico(r->size() == uint8_t((*r)[0]) - 0x80 + 4);
            verifico(uint8_t((*r)[1]) == 0xF1 && uint8_t((*r)[2]) == indirizzo);
            unsigned s = 0;
            for (qsizetype k = 0; k + 1 < r->size(); ++k) s += uint8_t((*r)[k]);
            verifico(uint8_t(s) == uint8_t(r->back()));
            // The reply and everything before it left the buffer.
            verifico(prima.endsWith(buffer));
            verifico(prima.indexOf(*r) >= 0);
            verifico(buffer.size() + r->size() <= prima.size());
        }
    }
    return 0;
}
