// Link parameters: section 5_BAUD of the link file IniCollegamento
// (CartellaApplicazione/NomeIniCollegamento), written with its defaults when
// missing. A value that is not a whole number in its field's range reads as
// its default (bytes 00..FF; the TesterPresent interval and time-out and the
// live-data period 1..32767 ms; the other times 0..32767 ms: within the
// bound of 60000 ms for every time of the file). The pause MsgSuccessivi is at
// most 5000 ms.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace cadrix {

struct RecordParametriCollegamento {
    uint8_t Code_adresse = 0;          // ECU address
    uint8_t Synchro = 0;               // synchronisation byte of the 5-baud initialisation
    int16_t Tempo_Synchro = 0;         // ms
    uint8_t MotClef_1 = 0;             // first key byte
    int16_t Tempo_MotClef1 = 0;        // ms
    uint8_t MotClef_2 = 0;             // second key byte
    int16_t Tempo_MotClef2 = 0;        // ms
    int16_t Tempo_MotClef2Neg = 0;     // ms
    int16_t Tempo_CodeAdresseNeg = 0;  // ms
    int16_t Distanza_TP = 0;           // ms between TesterPresent requests and link attempts
    int16_t Tempo_TP = 0;              // ms, reply time-out of the link-keeping requests
    int16_t Tipo_Agg = 0;              // 1 fast initialisation, 0 5-baud
    float MsgSuccessivi = 0;           // s, pause before the next request of a sequence
    int16_t TempoAcqDati = 0;          // ms, live-data polling period
};

// The global record read by the link code (all zero until the main menu loads).
inline RecordParametriCollegamento ParametriCollegamento;

// Upper bounds of the file's times; a value above reads as a missing key.
inline constexpr int kMassimoTempoMs = 60000;
inline constexpr double kMassimoMsgSuccessiviMs = 5000;

// The pause key MsgSuccessivi of the link file, read with the given default
// text, in seconds: nothing when the text is not a number; the default's
// value when the number lies outside 0..5000 ms.
std::optional<float> LeggoPausaMessaggi(const QString& predefinito);

// Fills the record from the file, writing the fourteen defaults first when
// the file is missing. MsgSuccessivi is read only when conRitardo is true.
void LeggoParametriCollegamento(RecordParametriCollegamento& parametri, bool conRitardo);

}  // namespace cadrix
