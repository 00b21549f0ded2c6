// The guided session's steps: the step list for the installation as set so
// far, the opening of one step's page, and the step placeholders of the
// pages' texts.
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "base/PassiPagina.h"

namespace cadrix {

// The page codes of the step list for step passo: 0, 1 up to step 1;
// afterwards with the optional MAP, RPM and petrol-pressure pages that the
// installation words ask for.
std::vector<int16_t> ElencoPassiGuidati(int16_t passo);

// Opens the page of step passo and unloads the main menu. A step outside the
// list has no page: the session is left and the menu comes back.
void AproPassoGuidato(int16_t& passo);

// The first "xx" becomes PassoGuidato + 1, then the first "yy" NumeroPassiGuidati.
QString SostituiscoSegnapostiPasso(const QString& testo);

}  // namespace cadrix
