// The block-reply decoder: positive replies 0x61 to block reads (page
// parameter blocks, status words, the memory read) go by their local
// identifier, reply byte 2, to the open page's handler of that identifier or
// else the shared one. Identifiers outside 0xA5-0xF0, those without a handler
// and replies without an identifier are ignored (left to the reply time-out).
#pragma once
#include "link/Registro.h"
#include "link/Risposta.h"

#include <cstdint>

namespace cadrix {

// Binds the shared handler of a local identifier (nullptr: the identifier is
// ignored). The open page's own handler (its entry's Blocchi) comes first.
void RegistroBlocco(uint8_t identificativo, GestoreBlocco gestore);
GestoreBlocco GestoreDelBlocco(uint8_t identificativo);
// Drops every shared handler (before the modules register).
void AzzeroTabellaBlocchi();

// The shared handlers the block decoder owns itself (the memory read).
void ImpostoTabellaBlocchi();

void DecodificoRispostaBlocchi(const Risposta& risposta);

// The end of a page's reads: the open page enabled as navigation enables a
// window by name (nothing when no entry is the open page).
void AbilitoPaginaAperta();

}  // namespace cadrix
