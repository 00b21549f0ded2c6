// The changeover model (ParametriCommutazione, block 0xC3) and the VSR
// extension block 0xD3 of ParametriVSR: the encodings between ECU words and
// shown values, the blocks as read and as written, the working image's
// loaders and saver, and the change test.
//
// Every parameter and every field of 0xD3 keeps the ECU word it was last read
// with (GrezziCommutazione, GrezziVSR): while its current value equals its
// value as read, the writers and the saver send that word, so an unedited
// value goes back exactly as it came.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "link/Risposta.h"
#include "pages/tuning/ModelloVSR.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

inline constexpr int kParametriCommutazione = 26;
inline constexpr int kParoleVSR = 16;  // words of block 0xD3

// The model's record.
struct StatoModelloCommutazione {
    // Changeover parameters, index i shown in DatoComm(i).
    std::array<RecordParametroLimiti, kParametriCommutazione> ParametriCommutazione;
    // Index of the last parameter the ECU's block carries (25 until it is read).
    uint8_t NumeroParametriCommutazione = 25;
    // The ECU word each parameter was last read with (block or image).
    std::array<double, kParametriCommutazione> GrezziCommutazione{};
    bool operator==(const StatoModelloCommutazione&) const = default;
};

// The formats, widths and limits of the parameters, and the count back at 25.
void DescrittoriCommutazione();

inline StatoModelloCommutazione ModelloCommutazione_;
CADRIX_RECORD_STATO_DESCRITTORI(ModelloCommutazione_, &DescrittoriCommutazione);
inline std::array<RecordParametroLimiti, kParametriCommutazione>& ParametriCommutazione = ModelloCommutazione_.ParametriCommutazione;
inline uint8_t& NumeroParametriCommutazione = ModelloCommutazione_.NumeroParametriCommutazione;
inline std::array<double, kParametriCommutazione>& GrezziCommutazione = ModelloCommutazione_.GrezziCommutazione;

// Image record of changeover parameter i (160 + its offset; 20 and 21 swapped).
int32_t RecordCommutazione(int i);

// ECU word of parameter i to its shown value, rounded to its format's
// decimals (halves up), and back (unrounded; outside 0..25 unchanged).
double ConvertoCommutazioneInFisico(double grezzo, int indice);
double ConvertoCommutazioneInGrezzo(double fisico, int indice);
// Percent in 128ths: raw x 100 / 128 and back.
double Converto128InPercento(double grezzo);
double ConvertoPercentoIn128(double percento);

// Reply 61 C3: parameter i at data bytes 2i, 2i + 1, counted only with both
// bytes; those the reply does not carry become 0 and the count is the last
// one it carries. False, with the model and the count untouched, when it
// carries no whole parameter.
bool DecodificoBloccoCommutazione(const Risposta& risposta);
// Reply 61 D3 (32 data bytes): false, and nothing changed, when shorter.
bool DecodificoBloccoVSR(const Risposta& risposta);

// The bytes after 3B C3 (parameters 0 to NumeroParametriCommutazione) and
// after 3B D3 (32), from the current values or (usoOriginale) as read.
QByteArray BloccoCommutazione(uint8_t usoOriginale);
QByteArray BloccoVSR(uint8_t usoOriginale);

// The 26 parameters from the image; false when it is missing.
bool CaricoTabellaCommutazione(const QString& percorsoImmagine);
// The VSR model from the image (records 161-164, 3346-3397); false when missing.
bool CaricoParametriCommutazione(const QString& percorsoImmagine);
// Parameters 0 to NumeroParametriCommutazione and, with `vsr`, the VSR flags
// and the DCInjG maximum into the image, each becoming its value as read.
// False when the image is missing or a record could not be written.
bool SalvoParametriCommutazione(const QString& percorsoImmagine, bool vsr);

// Whether a parameter (0 to the count) or, with `vsr`, the VSR flags or the
// DCInjG maximum differs from its reference: bank 0 the value acknowledged,
// bank 1 the value as read; any other bank false.
bool ControlloCambiamentiCommutazione(uint8_t banca, bool vsr);

}  // namespace cadrix
