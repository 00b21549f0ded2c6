// The pattern every block writer follows: the fields of one write block
// (service 0x3B, a local identifier, the block) become one entry of
// SequenzaScrittura; the last writer of a group starts the sequence.
//
//   void MandoBloccoEsempio(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice) {
//       ScrivoBlocco(0xC5, slot, differito, codice, [&](BloccoScrittura& b) {
//           b.Campo(ValoreDaInviare(Parametro, usoOriginale), Parametro.NumByte);
//       });
//   }
//
// The arguments are the pattern's (usoOriginale 0: current values, else the
// values as read); writers whose own order or sense differs keep theirs.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <utility>

namespace cadrix {

// The block of one write, built field by field.
class BloccoScrittura {
public:
    // A field of `numByte` bytes, least significant first. A field that may
    // hold a negative value sends it as its 16-bit two's complement. The value
    // is rounded (halves up: 2.5 -> 3, -2.5 -> -2) and cut to the width.
    void Campo(double valore, int16_t numByte, bool conSegno = true);
    const QByteArray& Dati() const { return dati_; }

private:
    QByteArray dati_;
};

// The value a writer sends of a record: current, or as read when usoOriginale is not 0.
template <class R>
double ValoreDaInviare(const R& r, uint8_t usoOriginale) {
    return usoOriginale != 0 ? r.ValoreLetto : r.Valore;
}

// Stores 0x3B, `identificativo` and the block as entry `slot` of
// SequenzaScrittura (time-out 2000 ms, code `codice`) and the end mark after
// it. TimeOutReq is held while the sequence changes and left running or
// stopped as it was. When `differito` is false the sequence starts: index 0,
// entry 0 handed to AccodoRichiesta with a send interval of 100 ms.
// A slot outside 0..119 changes nothing.
void MemorizzoBloccoScrittura(uint8_t identificativo, const QByteArray& blocco, int16_t slot, bool differito,
                              int16_t codice);

// The whole pattern: the block built by `campi(BloccoScrittura&)`, then
// stored and started as above (building touches no shared state).
template <class F>
void ScrivoBlocco(uint8_t identificativo, int16_t slot, bool differito, int16_t codice, F&& campi) {
    BloccoScrittura b;
    std::forward<F>(campi)(b);
    MemorizzoBloccoScrittura(identificativo, b.Dati(), slot, differito, codice);
}

}  // namespace cadrix
