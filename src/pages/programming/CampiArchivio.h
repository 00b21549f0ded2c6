// The destination fields of the save and upload pages: make, model, ECU and
// file name under USER_MAPS\<fuel>, filled from the archive tree or typed,
// with the calibration files of the chosen ECU folder listed beside them.
#pragma once
#include <functional>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace cadrix {

namespace forms {
class Control;
class ListBox;
class TextBox;
class TreeView;
}  // namespace forms

// A page's controls and the names the tree gave them.
struct CampiArchivio {
    forms::TreeView& Albero;
    forms::TextBox& Marca;
    forms::TextBox& Modello;
    forms::TextBox& Centralina;
    forms::TextBox& Nome;
    forms::ListBox& Lista;
    QString& Carburante;  // USER_MAPS\LPG or USER_MAPS\CNG, empty until chosen
    QString& MarcaAlbero;
    QString& ModelloAlbero;
    QString& CentralinaAlbero;
};

// The fields of a page that names its controls and names as the save and
// upload pages do.
template <class P>
CampiArchivio CampiDellaPagina(P& p) {
    return {p.LMappe,    p.NomeMarca,          p.NomeModello, p.NomeCentralina, p.NomeCdxMod,
            p.ListaFXW1, p.CartellaCarburante, p.MarcaAlbero, p.ModelloAlbero,  p.CentralinaAlbero};
}

// The fields' keys and focus events: Enter moves to the next field (after the
// name to `dopoNome`, nowhere when null), other keys only as names take them;
// a field taking the focus trims its text (then `entrata` runs); leaving make
// or model with another name than it showed empties the fields after it and
// the list (left as it was, what the page shows stays); leaving the ECU lists
// its files; a double click on the list takes its name. Enter on the tree
// clicks its selected node. A locked field keeps its text.
void ColleghoCampiArchivio(const CampiArchivio& c, forms::Control* dopoNome,
                           const std::function<void()>& entrata = {});

// Every field, the tree's names and the list emptied.
void SvuotoCampiArchivio(const CampiArchivio& c);

// A node picked in the tree, `livelli` the parts of its path: fuel folder at
// level 1, then make, model and ECU, each emptying what follows it; at the ECU
// its files are listed and the name is the last one saved there.
void ScelgoNodoArchivio(const CampiArchivio& c, int32_t nodo, const QStringList& livelli);

// The list of the ECU folder the three names give, empty when it does not
// exist; a missing make or model empties the fields after it.
void AggiornoListaArchivio(const CampiArchivio& c);

// The files of `cartella` into the list (with the raw copies on that edition).
void ListoFileArchivio(const CampiArchivio& c, const QString& cartella);

// Asked before a pair is overwritten: false when the user said no.
bool ConfermoSovrascrittura();

}  // namespace cadrix
