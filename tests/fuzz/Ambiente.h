// What every fuzz target shares: an offscreen application, a program folder
// of its own (a copy of dati/), the program clock on a fake that moves at
// every read, message boxes and modal windows answered at once.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantHash>
#include <cstdint>
#include <cstdlib>

namespace cadrix::fuzz {

// Once per process; with `finestra` the main window too, the serial port on
// an in-process line that nobody answers.
void Preparo(bool finestra);

// The shared state back to the start of an input: fresh records, then the
// program folder, the edition, the language and the link parameters again.
void Azzero();

// The program folder (no trailing "/").
QString Cartella();
// Preparo(false) and the folder `nome` of the program folder made; its path
// with a trailing "/".
QString Sottocartella(const char* nome);

// A file of `b`, made afresh (the write must open).
void Scrivo(const QString& percorso, const QByteArray& b);
// A file's bytes; `senzaFile` when it cannot be read.
QByteArray Leggo(const QString& percorso, const QByteArray& senzaFile = QByteArray());

// The program folder's ECU table, plain (no key to derive at every open),
// with the columns a delivered table has beyond the schema.
void PreparoTabellaCentraline();
// Replaces the rows of ECU and AIDED_PROCEDURE by one row each (column -> value;
// an empty hash: no row).
void RigheCentraline(const QVariantHash& ecu, const QVariantHash& guidata);

// Runs what the event loop holds (timers of 0 ms and posted calls).
void Giro();

// Aborts, so that the fuzzer keeps the input, when the property fails.
[[noreturn]] void Fallito(const char* condizione, const char* file, int riga);
#define Verifico(c) ((c) ? void(0) : ::cadrix::fuzz::Fallito(#c, __FILE__, __LINE__))

// Reads the input front to back; past its end every read gives 0.
class Lettore {
public:
    Lettore(const uint8_t* dati, size_t n) : d_(dati), n_(n) {}
    uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
    int16_t Intero16() { return int16_t(Byte() | (Byte() << 8)); }
    QByteArray Bytes(size_t quanti) {
        const size_t m = std::min(quanti, n_ - i_);
        QByteArray b(reinterpret_cast<const char*>(d_ + i_), qsizetype(m));
        i_ += m;
        return b;
    }
    QByteArray Resto() { return Bytes(n_ - i_); }
    bool Finito() const { return i_ >= n_; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t i_ = 0;
};

}  // namespace cadrix::fuzz
