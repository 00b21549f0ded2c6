// The block-reply decoder: positive replies 0x61 to block reads (page
// parameter blocks, status words, the memory read) go by their local
// identifier, reply byte 2, to that identifier's handler. Identifiers outside
// 0xA5-0xF0, those without a handler and replies without an identifier are
// ignored.
#pragma once
#include "link/Risposta.h"

#include <cstdint>

namespace cadrix {

// A block handler. False when the reply could not be used (shorter than the
// fields it reads, a file error): the decoder then fails the reply, so that
// CodiceAtteso gets back its value at entry and TimeOutReq fires 200 ms later.
using GestoreBlocco = bool (*)(const Risposta& risposta);

// Binds the handler of a local identifier (nullptr: the identifier is ignored).
void RegistroBlocco(uint8_t identificativo, GestoreBlocco gestore);
GestoreBlocco GestoreDelBlocco(uint8_t identificativo);

// The identifiers of the block table: one without a registered handler leaves
// its reply to the time-out; the others handle nothing.
void ImpostoTabellaBlocchi();

void DecodificoRispostaBlocchi(const Risposta& risposta);

}  // namespace cadrix
