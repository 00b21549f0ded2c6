// Whether diagnosis is enabled in the working image: any code (-1), or one
// code of the diagnostic table, by the three enable words 481-483.
#pragma once
#include <QString>

#include <cstdint>

namespace cadrix {

inline constexpr int16_t kQualsiasiCodiceDiagnosi = -1;

bool LeggoAbilitazioneDiagnosi(const QString& percorsoImmagine, int16_t codice);

}  // namespace cadrix
