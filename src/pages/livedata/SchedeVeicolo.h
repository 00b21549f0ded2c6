// The vehicle cards as the recording set-up page and the acquisition archive
// page both list and show them.
#pragma once
#include <QString>

namespace cadrix {
namespace forms {
class ListBox;
class TextBox;
template <class T>
class ControlArray;
}  // namespace forms

// The lists filled again with the cards whose make and model begin as given.
void RiempioElencoSchede(forms::ListBox& elenco, forms::ListBox& nomi, const QString& marca, const QString& modello);
// The card of the list's current line into the nine boxes; false when the
// archive has no such card (the boxes are left as they were).
bool MostroSchedaElenco(const forms::ListBox& elenco, const forms::ListBox& nomi,
                        forms::ControlArray<forms::TextBox>& scheda);

}  // namespace cadrix
