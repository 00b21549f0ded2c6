// Link parameters: section 5_BAUD of the link file IniCollegamento
// (CartellaApplicazione/NomeIniCollegamento), written with its defaults when
// missing. A value that is not a whole number in its field's range reads as
// its default (bytes 00..FF; the TesterPresent interval and time-out and the
// live-data period 1..32767 ms; the other times 0..32767 ms).
#pragma once

namespace cadrix {

struct RecordParametriCollegamento;  // link/Stato.h

// Fills the record from the file, writing the fourteen defaults first when
// the file is missing. MsgSuccessivi is read only when conRitardo is true.
void LeggoParametriCollegamento(RecordParametriCollegamento& parametri, bool conRitardo);

}  // namespace cadrix
