// The main window's controls as the link uses them: one record of references,
// bound by the main window when it is built.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

class CommControl;
namespace forms {
class Label;
class MDIForm;
class Timer;
}  // namespace forms

struct ControlliPrincipale {
    forms::MDIForm& Finestra;
    forms::Timer& InvioMessaggio;  // send scheduler
    forms::Timer& TimeOutReq;      // reply time-out
    forms::Timer& DurataNeg;       // end of a temporary status text
    CommControl& Comunic;          // the K-line port
    forms::Label& Segnalazione;
    forms::Label& Segnalazione1;
    forms::Label& SegnalazioneDiagnosi;
    // The identification Segnalazione1 shows when it shows no other text;
    // shown in Segnalazione1's place while that text is in the row below.
    forms::Label& SegnalazioneCentralina;
};

// Binds (or, with nullptr, unbinds) the main window's record.
void ImpostoPrincipale(ControlliPrincipale* controlli);

// The main window's controls. The main window is built first when it does
// not exist yet; the link runs only while it exists.
ControlliPrincipale& Principale();

// Enables or disables the active child window (the open page or the menu).
void AbilitoFinestraAttiva(bool abilitata);

// The status label Segnalazione with a text in a colour.
void DipingoSegnalazione(const QString& testo, int32_t colore);

// The screen's mouse pointer.
void ImpostoPuntatore(int16_t puntatore);

// The reply timer stopped for a stretch of file work and put back as it was
// on every way out.
class TimeOutSospeso {
public:
    TimeOutSospeso();
    ~TimeOutSospeso();
    TimeOutSospeso(const TimeOutSospeso&) = delete;
    TimeOutSospeso& operator=(const TimeOutSospeso&) = delete;

private:
    bool attivo_;
};

}  // namespace cadrix
