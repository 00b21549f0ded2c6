// The map-row block 0xB5: a read 0x21 0xB5 names a map and a row in its row
// byte (high nibble the kind, low nibble the row), and the reply 0x61 0xB5
// carries the same row byte and the row's cells. The pages that keep such
// maps register their kind here; the one shared handler takes a row only on
// the kind's page under one of its codes, and fails a row byte other than the
// one the read in flight asked for.
#pragma once
#include "base/IdPagina.h"
#include "link/Risposta.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace cadrix {

struct TipoRigaMappa {
    uint8_t Tipo = 0;  // the row byte's high nibble x 16
    IdPagina Pagina = IdPagina::Menu;
    std::vector<int16_t> Codici{};
    // Decodes row `riga` into the model; false when it cannot (short reply,
    // a row beyond the map): the reply fails.
    std::function<bool(const Risposta& r, int riga)> Decodifico{};
    // After a row stored: the page's next read or the end of its reads.
    std::function<void()> Dopo{};
};

// Registers a kind for its page, replacing the page's kind of the same byte;
// while the modules register, such a second kind is reported (Doppioni).
void RegistroTipoRigaMappa(TipoRigaMappa tipo);
// Drops every kind (before the modules register).
void AzzeroTipiRigaMappa();

// The shared handler of 0xB5 (bound by the calibration module).
bool GestoreBloccoB5(const Risposta& r);

}  // namespace cadrix
