#include "link/Risposte.h"
#include "link/Stato.h"
#include "link/Trama.h"

namespace cadrix {
namespace {

enum class Esito { Nessuno, NonFormato, Incompleto, ChecksumErrato, Buono };

struct Candidato {
    Esito esito = Esito::Nessuno;
    qsizetype inizio = 0;  // the format byte
    qsizetype fine = 0;    // one past the checksum
};

// The frame around the first pair (a, b) at or after `da` that has a byte before it.
Candidato candidato(const QByteArray& buf, uint8_t a, uint8_t b, qsizetype da) {
    const char coppia[2] = {static_cast<char>(a), static_cast<char>(b)};
    const qsizetype p = buf.indexOf(QByteArrayView(coppia, 2), std::max<qsizetype>(da, 1));
    if (p < 1) return {};
    const qsizetype inizio = p - 1;
    const uint8_t formato = static_cast<uint8_t>(buf[inizio]);
    if (formato < 0x80) return {Esito::NonFormato, inizio, 0};
    const qsizetype lunghezza = (formato - 0x80) + 4;
    if (buf.size() - inizio < lunghezza) return {Esito::Incompleto, inizio, 0};
    unsigned s = 0;
    const char* d = buf.constData() + inizio;
    for (qsizetype i = 0; i < lunghezza - 1; ++i) s += static_cast<uint8_t>(d[i]);
    if ((s & 0xFF) != static_cast<uint8_t>(d[lunghezza - 1]))
        return {Esito::ChecksumErrato, inizio, 0};
    return {Esito::Buono, inizio, inizio + lunghezza};
}

// The first good frame with header (a, b). A candidate that cannot be a frame
// (no format byte, or complete with a bad checksum) is looked past; one that
// is still incomplete may yet become a frame and ends the search.
Candidato cerco(const QByteArray& buf, uint8_t a, uint8_t b) {
    qsizetype da = 1;
    for (;;) {
        const Candidato c = candidato(buf, a, b, da);
        if (c.esito == Esito::ChecksumErrato && a == IndirizzoTester) ChecksumErratoVisto = true;
        if (c.esito != Esito::NonFormato && c.esito != Esito::ChecksumErrato) return c;
        da = c.inizio + 2;
    }
}

}  // namespace

std::optional<QByteArray> EstraggoRisposta(QByteArray& buffer, uint8_t indirizzo) {
    // Echo of our request. A pair that lies behind the start of a complete
    // good reply is part of that reply's data, not an echo.
    const Candidato eco = cerco(buffer, indirizzo, IndirizzoTester);
    if (eco.esito == Esito::Buono) {
        const Candidato prima = cerco(buffer, IndirizzoTester, indirizzo);
        const bool dentroRisposta = prima.esito == Esito::Buono && prima.inizio < eco.inizio;
        if (!dentroRisposta) buffer.remove(0, eco.fine);
    }

    const Candidato r = cerco(buffer, IndirizzoTester, indirizzo);
    if (r.esito != Esito::Buono) return std::nullopt;
    QByteArray trama = buffer.mid(r.inizio, r.fine - r.inizio);
    buffer.remove(0, r.fine);
    return trama;
}

}  // namespace cadrix
