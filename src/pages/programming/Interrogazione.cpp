/*
 * Puts the read and write sequences into their idle state and builds the first block write from
 * the head of BlocchiProgrammazione.
 */
#include "pages/programming/Interrogazione.h"

#include "link/Coda.h"
#include "link/Stato.h"
#include "replies/Passi.h"

namespace cadrix {

void FermoSequenze() {
    FermoLettura();
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
}

QByteArray PrimaScritturaBlocchi() {
    return risposte::ScritturaBlocco(BlocchiProgrammazione[0], risposte::MascheraPrimoBlocco());
}

}  // namespace cadrix
