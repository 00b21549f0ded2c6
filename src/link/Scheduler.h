// Bodies of the main window's link events, and the link-state helpers.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix {

// Failed initialisations in a row that bring the link-lost advice up.
inline constexpr int16_t kTentativiAvviso = 5;

void InvioMessaggio_Timer();    // send scheduler, one request per tick
void GestiscoTimeOut();         // reply time-out
void RipristinoSegnalazione();  // restores the identification line
void RicevoDatiSeriale();       // serial receive event

// Takes the link down without a message; the port stays as it is.
void AzzeroCollegamento();
// Clears the identification of the ECU, its status line and its family.
void CancelloIdentificazione();
// A warning that the ECU may not hold what the page shows (a refused or lost
// write, a block that keeps failing): red on the status line, kept over the
// refusal texts, until the next page opens or the link changes.
void SegnaloAvvisoPagina(const QString& testo);
void CancelloAvvisoPagina();
// An exit's writes refused or lost while its tick waited: no tick (one the
// page had from an earlier exit dropped too), the page kept open
// (UscitaMancata), and the warning that the ECU may not hold what the page
// shows (red, until the next page).
void UscitaNonScritta();
// An exit answered Yes while the link was down: what writes it once the ECU
// is linked and identified again (empty: none waits). Run and emptied when
// the session goes on; the page holds its changes meanwhile.
std::function<void()>& UscitaInAttesa();
// The warning of an exit waiting for the ECU; gone (when it stands) once the exit writes.
void SegnaloUscitaInAttesa();
// The same of a No waiting to write the page back as read.
void SegnaloRipristinoInAttesa();
void CancelloUscitaInAttesa();
// A refused exit left with No: the ECU may hold part of what it wrote.
void SegnaloUscitaLasciata();
// The ECU took an exit's writes and the image did not take the page: said.
void UscitaImmagineNonSalvata();
// `codice` is a request code of the exit's writes now out (Yes or No).
bool CodiceDiUscita(int16_t codice);
// A write of the exit refused or lost: no tick, the write sequence emptied;
// the Yes keeps the page open with its values and the warning, a No
// (`ripristino`) closes it with the warning, or keeps it open and changed
// where the page asked for that.
void UscitaFallita(bool ripristino);
// The exit's Yes lost before any of its writes went out (the link called
// down, the port gone): it waits for the link again to write afresh.
void UscitaDiNuovoInAttesa();
// An exit waiting for a write of the page: it goes on once nothing is out.
void ProseguoUscitaInAttesa();
// The serial port is open: frames go out.
bool PortaAperta();
// That warning gone, when it stands: the exit's writes were taken since.
void CancelloUscitaNonScritta();
// That warning is the one standing.
bool UscitaNonScrittaInVista();
// Empties the identification line, which then shows the warning when there is one.
void SvuotoSegnalazione1();
// The middle pane of the status bar: while it shows another text than the
// identification (the page's warning, a refusal's reason), that text is read
// whole over the bar's width in a row under the three panes, wrapped, and the
// identification keeps its third; else its third between the link state and
// the diagnosis indicator.
void DisponoSegnalazione1();
// The blue link status text: "<SEGNALAZIONE_6> ( rate,  pause ms )".
QString CostruiscoTestoStato();

}  // namespace cadrix
