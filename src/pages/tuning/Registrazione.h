// The five calibration pages of this folder (transients, VSR, tank,
// changeover, deformation): their rows of the lower layers' replies are
// registered on their entries here.
#pragma once
#include <cstdint>
#include <functional>

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraTranRil[] = "TranRil";
inline constexpr char kFinestraSerbatoio[] = "Serbatoio";
inline constexpr char kFinestraPagVSR[] = "PagVSR";
inline constexpr char kFinestraDeformazione[] = "Deformazione";
inline constexpr char kFinestraCommutazione[] = "Commutazione";

// The entries of the five pages: openers, time-out rows and reply rows.
void RegistroPagineTaratura();

// A read block of the page `finestra` taken: after the pause between
// requests, the read sequence's next request; after its last, the page
// usable again and `aggiorno` run, the pointer back, the sequence ended and
// the link free. True (the block was handled).
bool ProssimaLettura(const char* finestra, const std::function<void()>& aggiorno);

}  // namespace cadrix
