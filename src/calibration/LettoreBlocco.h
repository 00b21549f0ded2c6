// The reader the block handlers share: fields at a running position from
// reply byte 3, written to the model only when all of them were there.
#pragma once
#include "base/Conversioni.h"
#include "link/Risposta.h"

#include <functional>
#include <vector>

namespace cadrix {

// Reads a block's fields at a running position from reply byte 3, each in
// the width of its record. Nothing reaches the model until every field was
// there: the decoded values wait in a list that Applico writes.
class LettoreBlocco {
public:
    explicit LettoreBlocco(const Risposta& r) : r_(r) {}

    // The next `larghezza` bytes are in the reply.
    bool Presente(int16_t larghezza) const { return larghezza > 0 && r_.Contiene(pos_ + larghezza - 1); }
    // The unsigned little-endian number of the next `larghezza` bytes.
    double Grezzo(int16_t larghezza) {
        const int16_t n = larghezza > 0 ? larghezza : 0;
        if (!Presente(n)) completo_ = false;
        const double v = completo_ ? ConvertoByteInNumero(r_.Parte(pos_, n)) : 0;
        pos_ += n;
        return v;
    }
    double ConSegno(int16_t larghezza) { return ConvertoInteroConSegno(Grezzo(larghezza)); }
    void Salto(int16_t larghezza) { pos_ += larghezza; }

    void Dopo(std::function<void()> f) { scritture_.push_back(std::move(f)); }
    // Current value and value as read.
    template <class R>
    void Metto(R& record, double valore) {
        Dopo([&record, valore] {
            record.Valore = valore;
            record.ValoreLetto = valore;
        });
    }
    // Writes what was decoded; false, and nothing written, when a field was missing.
    bool Applico() {
        if (!completo_) return false;
        for (auto& f : scritture_) f();
        return true;
    }

private:
    const Risposta& r_;
    int pos_ = 3;
    bool completo_ = true;
    std::vector<std::function<void()>> scritture_;
};

}  // namespace cadrix
