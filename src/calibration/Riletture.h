// A value shown through a display format and read back (rounded to the
// format's decimals, halves away from zero).
#pragma once
#include "base/Conversioni.h"
#include "platform/basic/Basic.h"

#include <QString>

namespace cadrix {

inline double RiletturaFormato(double valore, const QString& formato) {
    return ConvertoTestoInNumero(basic::Format(valore, FormatoValore(formato)));
}

}  // namespace cadrix
