// The windows that upper libraries build, by name: each registers how it is
// opened, its row of the reply time-out and its page id. Navigation opens a
// window through its entry (an unregistered one shows the placeholder page);
// the time-out handling runs the row of the window whose page is open.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

#include "link/Gestori.h"

namespace cadrix {

struct VoceFinestra {
    std::function<void()> Apri;  // loads and shows the window (not modal)
    RigaTimeOut TimeOut = nullptr;  // run when PaginaAttiva is Pagina
    int16_t Pagina = 0;             // its PaginaAttiva id; 0 none
};

// Registers (or replaces) the entry of window `nome` (any case).
void RegistroFinestra(const QString& nome, VoceFinestra voce);
// The entry of window `nome`, nullptr when none is registered.
const VoceFinestra* FinestraRegistrata(const QString& nome);
// The time-out row of the window whose page id is `pagina`; nullptr when none.
RigaTimeOut RigaTimeOutPagina(int16_t pagina);
// Drops every entry (tests).
void AzzeroRegistroFinestre();

}  // namespace cadrix
