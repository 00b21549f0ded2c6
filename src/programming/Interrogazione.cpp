#include "programming/Interrogazione.h"

#include "base/Conversioni.h"
#include "link/Stato.h"
#include "link/Trama.h"

namespace cadrix {

QByteArray RichiestaStatoCentralina() {
    const QString sw = IdentificazioneCentralina.CodiceCalibrazione.trimmed().toUpper();
    return sw.mid(1, 2) == QLatin1String("MY") ? QByteArray("\x21\xCE", 2) : QByteArray("\x21\xA7", 2);
}

void ImpostoInterrogazione(const QByteArray& richiesta, int32_t intervallo, int32_t timeOut) {
    ListaCiclica.Trame[0] = CostruiscoTrama(richiesta);
    ListaCiclica.Trame[1].clear();
    ListaCiclica.Indice = 0;
    ListaCiclica.Intervallo = intervallo;
    ListaCiclica.TimeOut = timeOut;
}

void ImpostoTesterPresent() {
    ImpostoInterrogazione(QByteArray(1, '\x3E'), ParametriCollegamento.Distanza_TP, ParametriCollegamento.Tempo_TP);
}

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
