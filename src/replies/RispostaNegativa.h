// The final refusals that other steps hand to the negative-reply handling.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

// The seed was asked again as often as allowed after 7F 27 22: a final
// refusal of the security access under that seed's code.
void RifiutoFinaleAccesso(int16_t codiceAccesso);

// A check result other than 0x00 under that code: a final refusal without a
// reason text, its flow's restore (ECU reset under 9999 or 890; the loader
// update only released).
void ControlloRifiutato(int16_t codiceControllo);

// A final refusal of a request of service `servizio` under the code awaited,
// with that reason text: the same tail as a negative reply's.
void AbbandonoRichiesta(uint8_t servizio, const QString& motivo);

}  // namespace cadrix
