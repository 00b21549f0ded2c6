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

struct RecordParametriCollegamento;  // link/Stato.h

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
