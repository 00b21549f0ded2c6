/*
 * Handles the reply that opens a session: it stops the reply time-out, closes the port, reopens it
 * at the configured working rate and, only once that succeeds, marks the link up and lets the
 * waiting flow continue.
 */
#include "link/Sessione.h"

#include "base/Ini.h"
#include "link/Gestori.h"
#include "link/Inizializzazione.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "base/Stato.h"

namespace cadrix {

double VelocitaLavoro() {
    const QString testo = LeggoIni(IniImpostazioni(), "SERIALE", "BAUDRATE", "38400");
    if (basic::IsNumeric(testo)) {
        const double v = basic::Val(testo);
        // A text such as 57600 is numeric but not a listed rate, so it ends at 38400 like a
        // non-numeric one.
        if (v == 9600 || v == 10400 || v == 19200 || v == 38400) return v;
    }
    return 38400;
}

bool RiaproPortaSeriale(double velocita) {
    ControlliPrincipale& m = Principale();
    VelocitaSeriale = velocita;
    // Zero stands when LeggoPausaMessaggi yields nothing, so the pause of an earlier link is not
    // carried over.
    ParametriCollegamento.MsgSuccessivi = 0;
    if (auto s = LeggoPausaMessaggi(QStringLiteral("0"))) ParametriCollegamento.MsgSuccessivi = *s;
    if (!AproPortaCollegamento(VelocitaSeriale)) return false;
    m.Comunic.setRThreshold(1);
    m.Comunic.setSThreshold(0);
    m.InvioMessaggio.SetInterval(ParametriCollegamento.Distanza_TP);
    m.Comunic.setInBufferCount(0);
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    return true;
}

void RicevoAvvioSessione(const Risposta& risposta) {
    // Kept in a local so that a failed reopening further down is reported under the code awaited
    // on entry.
    const int16_t codice = CodiceAtteso;
    const Risposta& r = risposta;
    const std::optional<uint8_t> sessione = LeggoOFallisco(r, codice);
    if (!sessione) return;
    // With another session byte, such as 0x82, the return comes before this function stops the
    // timer or closes the port.
    if (*sessione != 0x81 && *sessione != 0x85 && *sessione != 0x86) return;

    ControlliPrincipale& m = Principale();
    m.TimeOutReq.SetEnabled(false);
    m.Comunic.setPortOpen(false);
    AbilitoFinestraAttiva(true);
    PossoInviare = true;
    FaseCollegamento = -1;
    VelocitaSeriale = VelocitaLavoro();
    if (!RiaproPortaSeriale(VelocitaSeriale)) {
        FallimentoRisposta(codice);
        return;
    }
    CollegamentoAttivo = true;
    ProseguoCollegamento();
}

}  // namespace cadrix
