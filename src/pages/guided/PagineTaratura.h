// What the RPM-signal and lambda pages share: the polling list, the menu
// exit's question on changed settings and its answer, the reply time-out row
// and the opener.
#pragma once
#include "calibration/ImmagineMappa.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace cadrix {

namespace forms {
class Form;
}

// Polls the page's live block `blocco` (service bytes), then 21CE on an MY
// calibration, else 21A7; every 250 ms, 2 s time-out.
void ImpostoListaCiclicaTaratura(const QByteArray& blocco);

struct DomandaUscita {
    int16_t Risposta = 0;
    // The answer to SEGNALAZIONE_90 when it was asked: Yes keeps the diagnosis.
    std::optional<bool> Diagnosi;
};

// The menu exit's question: SEGNALAZIONE_55 without the diagnosis; with it
// SEGNALAZIONE_85, or in the NRK edition 55 followed, on Yes and when
// `chiedoDiagnosi`, by 90 (default button `predefinito90`) whose Cancel
// cancels the exit.
DomandaUscita ChiedoUscitaTaratura(bool diagnosi, bool chiedoDiagnosi, int16_t predefinito90);

// Yes: `preparo` (where given) first, false keeping the page as it is;
// `scrivo` writes the exit under code `uscita`, and once the ECU took it
// `salvo` saves the image (empty: nothing more to save; false, the image did
// not take it: the exit not taken, as EscoDallaPagina says); No: `scarto` writes
// the exit without saving when connected, else the page closes (with
// `scartoAttende`, the page wrote as it was edited, it waits for the link to
// write it). False on any other answer.
bool EseguoUscitaTaratura(int16_t risposta, int16_t uscita, const std::function<void()>& scrivo,
                          const std::function<bool()>& salvo, const std::function<void()>& scarto,
                          const std::function<bool()>& preparo = {}, bool scartoAttende = false);

// A save the image did not take whole is said in a box; true when it went
// (or there was no image to save into).
bool ImmagineSalvata(EsitoSalvataggio esito);

// The reply time-out row: the page enabled again; for a request in
// [primo, ultimo] the write sequence is dropped, `ripristino` runs on the open
// page (a lost exit write ends in the exit).
void TimeOutTaratura(forms::Form* pagina, int16_t primo, int16_t ultimo, const std::function<void()>& ripristino);

// A new page from `nuova`, kept by the shell, shown maximised with the focus.
void MostroPaginaTaratura(const std::function<std::unique_ptr<forms::Form>()>& nuova);

}  // namespace cadrix
