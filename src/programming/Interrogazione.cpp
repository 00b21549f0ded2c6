#include "programming/Interrogazione.h"

#include "link/Stato.h"
#include "replies/Passi.h"

namespace cadrix {

void FermoSequenze() {
    SequenzaLettura.Indice = -1;
    SequenzaLettura.Codici[0] = -1;
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
}

QByteArray PrimaScritturaBlocchi() {
    return risposte::ScritturaBlocco(BlocchiProgrammazione[0], risposte::MascheraPrimoBlocco());
}

}  // namespace cadrix
