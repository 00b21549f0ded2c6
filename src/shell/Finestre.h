// Opening the windows that the main menu and the page navigation show, by
// name: the library that builds a window registers it (link/Registro.h).
// Every opener loads and shows its window (not modal); pages that replace the
// menu leave the unloading of the menu to the caller. Also the instances of
// windows kept here.
#pragma once
#include <QString>
#include <memory>

namespace cadrix {

namespace forms {
class CommandButton;
class Form;
}  // namespace forms
class SeqFasato;

// Opens window `nome` (any case) through its registered entry (link/Registro.h);
// a name with no entry opens nothing and is logged.
void AproFinestra(const QString& nome);
// The save page over the disabled menu, to go on with menu function `funzione`
// and option `opzione` once it is done (its entry's ApriDaMenu).
void AproSalvataggio(const QString& funzione, const QString& opzione);
// The save page as a guided step; the second save first prepared from the
// path the first one left (its entry's PreparoPasso and ApriPasso).
void AproPassoSalvataggio(bool secondo);

// ---- The service panel inside the main menu (frame fraZLT) ---------------------
// The menu has loaded: select the edition and ECU type, fill the port boxes.
void CaricoPannelloServizio(SeqFasato& menu);
// The menu is laid out: the panel's inner frames and buttons take ColoreSfondo.
void ColoroPannelloServizio(SeqFasato& menu);

// ---- Pages that come back to the menu ----------------------------------------
// Wires a page's way out: Esc acts as `esci` while `esci` is enabled, a close
// from the window frame goes out the same way or not at all, and its unload
// releases the kept instance and brings the main menu back.
void ColloUscitaVersoMenu(forms::Form& pagina, forms::CommandButton& esci);

// ---- Instances of windows opened here ------------------------------------------
// Keeps a window opened through an opener until it is closed.
forms::Form& TengoIstanza(std::unique_ptr<forms::Form> finestra);
// Releases the instance kept for the window; false when it is not kept here.
bool RilascioIstanza(forms::Form& finestra);
// The kept instance of a window by name (any case), loaded or not; nullptr when none.
forms::Form* IstanzaTenuta(const QString& nome);
// Unloads and releases every kept window (end of the program, tests).
void RilascioIstanze();
// Drops the kept instance of the window of that name (unloading it without its
// Unload handler), then keeps and loads the new one in its place.
forms::Form& TengoNuovaIstanza(std::unique_ptr<forms::Form> finestra);

}  // namespace cadrix
