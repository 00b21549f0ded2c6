#include "pages/programming/Interrogazione.h"

#include "base/Conversioni.h"
#include "link/Stato.h"

namespace cadrix {

void FermoSequenze() {
    SequenzaLettura.Indice = -1;
    SequenzaLettura.Codici[0] = -1;
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
}

QByteArray PrimaScritturaBlocchi() {
    const QString f = FamigliaCentralina;
    const bool estesa = f == QLatin1String("VLS") || f == QLatin1String("VLA") || f == QLatin1String("VLN") ||
                        f == QLatin1String("Q31MY10") || f == QLatin1String("VLX");
    return QByteArray("\x3B\xB7", 2) + ConvertoNumeroInByte(BlocchiProgrammazione[0], 2, 0) + '\x08' +
           QByteArray(4, estesa ? '\xFF' : '\x00') + QByteArray(4, '\xFF');
}

}  // namespace cadrix
