// A reply's service bytes as a 1-based view that never reads past its end.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace cadrix {

class Risposta {
public:
    // The service bytes of one reply, response byte first.
    Risposta(QByteArray dati) : dati_(std::move(dati)) {}  // NOLINT: implicit on purpose
    Risposta(const char* dati, int n) : dati_(dati, n) {}

    int Lunghezza() const { return static_cast<int>(dati_.size()); }
    bool Contiene(int pos) const { return pos >= 1 && pos <= dati_.size(); }
    // Byte at 1-based `pos`; a missing byte reads 0.
    uint8_t Byte(int pos) const {
        return Contiene(pos) ? static_cast<uint8_t>(dati_[pos - 1]) : 0;
    }
    // Byte at `pos`, or nothing when the reply is too short.
    std::optional<uint8_t> Leggo(int pos) const {
        if (!Contiene(pos)) return std::nullopt;
        return static_cast<uint8_t>(dati_[pos - 1]);
    }
    // `n` bytes from 1-based `da`, cut to what the reply holds.
    QByteArray Parte(int da, int n) const {
        if (da < 1 || n <= 0 || da > dati_.size()) return {};
        return dati_.mid(da - 1, n);
    }
    const QByteArray& Dati() const { return dati_; }

private:
    QByteArray dati_;
};

// The trap of a reply handler that failed: CodiceAtteso gets back the value it
// had on entry and TimeOutReq fires 200 ms later, which drops the link. A
// page's read (0x61) that fails alike (same block, length and code) a third
// time in a row stops instead: no time-out, the page usable, the reason red
// on the status line.
void FallimentoRisposta(int16_t codiceIngresso);

// The reply's byte 2 (its sub-function, mode or local id); a reply too short
// to hold it is a failed reply (FallimentoRisposta(codiceIngresso)): nothing.
std::optional<uint8_t> LeggoOFallisco(const Risposta& risposta, int16_t codiceIngresso);

}  // namespace cadrix
