// Texts of a trouble code's status reply: the fault list, the page and its report share them.
#pragma once
#include "link/Risposta.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace cadrix {

// The five-character code of its two bytes: the letter of bits 7-6 of the
// high byte (P, C, B, U), then bits 5-0 and the low byte in two capital
// hexadecimal digits each (01 05 -> "P0105", D2 0A -> "U120A").
QString TestoCodiceErrore(uint8_t alto, uint8_t basso);

// The freeze frame of a status reply 57 (14 bytes or more) as its eight
// lines, CR LF between them, with the locale's decimal separator.
QString ContestoErrore(const Risposta& risposta);

// The report's block for the code `codice`: the lines to append (each then
// ended by CR LF), from TestiErroreCorrente, the guidance and the freeze frame.
QStringList BloccoRapporto(const QString& codice, const QString& guida, const QString& contesto);

// The diagnostic report's path in the program folder.
QString PercorsoRapportoDiagnosi();

}  // namespace cadrix
