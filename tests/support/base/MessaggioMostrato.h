// A message the program showed, as a bench records it.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix::test {

// A message shown through the standard message box (pulsanti: its style) or
// the program's own (pulsanti -1).
struct MessaggioMostrato {
    QString testo;
    int32_t pulsanti;
    QString titolo;
};

}  // namespace cadrix::test
