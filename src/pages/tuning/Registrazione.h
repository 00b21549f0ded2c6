// The five calibration pages of this folder (transients, VSR, tank,
// changeover, deformation): their rows of the lower layers' replies are
// registered on their entries here.
#pragma once
#include <cstdint>
#include <functional>

namespace cadrix {

// The entries of the five pages: openers, time-out rows and reply rows.
void RegistroPagineTaratura();

// A read block of the page `finestra` taken: after the pause between
// requests, the read sequence's next request; after its last, the page
// usable again and `aggiorno` run, the pointer back, the sequence ended and
// the link free. True (the block was handled).
bool ProssimaLettura(const char* finestra, const std::function<void()>& aggiorno);

}  // namespace cadrix
