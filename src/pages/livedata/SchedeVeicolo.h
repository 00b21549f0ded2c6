// The vehicle cards as the recording set-up page and the acquisition archive
// page both list and show them.
#pragma once
#include <QString>
#include <cstdint>
#include <utility>

namespace cadrix {
namespace forms {
class Label;
class ListBox;
class TextBox;
template <class T>
class ControlArray;
}  // namespace forms

// Where line i of the card starts in its frame: the label at x + 120, the box
// at x + 1820.
std::pair<int32_t, int32_t> PostoScheda(int16_t i);
// The card's nine boxes and their labels in two columns, the notes (box 7)
// across both; labels `larghezzaEtichetta` wide, boxes as long as their fields.
void DisponoScheda(forms::ControlArray<forms::Label>& etichette, forms::ControlArray<forms::TextBox>& scheda,
                   int32_t larghezzaEtichetta);
// The vehicle archive opened with its table of cards.
bool AproSchede();
// The lists filled again with the cards whose make and model begin as given.
void RiempioElencoSchede(forms::ListBox& elenco, forms::ListBox& nomi, const QString& marca, const QString& modello);
// Box `casella` changed: while `filtro` is on, make and model filter the lists.
void FiltroSchede(int16_t casella, bool filtro, forms::ListBox& elenco, forms::ListBox& nomi,
                  const forms::ControlArray<forms::TextBox>& scheda);
// The card of the list's current line into the nine boxes; false when the
// archive has no such card (the boxes are left as they were).
bool MostroSchedaElenco(const forms::ListBox& elenco, const forms::ListBox& nomi,
                        forms::ControlArray<forms::TextBox>& scheda);
// The same with `filtro` off meanwhile, so that the boxes filled do not
// filter the list they come from.
bool ScelgoSchedaElenco(const forms::ListBox& elenco, const forms::ListBox& nomi,
                        forms::ControlArray<forms::TextBox>& scheda, bool& filtro);
// The card frame's caption: " <titolo> - <make> <model> ".
QString TitoloSchedaVeicolo(const QString& titolo, const forms::ControlArray<forms::TextBox>& scheda);

}  // namespace cadrix
