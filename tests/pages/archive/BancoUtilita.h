// The bench of the utility pages: the pages' bench with this folder's windows
// registered, the program's message box answered by the test (`box`), a page
// opened by its registered name as the menu opens it, and small helpers for
// the fixture folders (support/base/AiutiUtilita.h).
#pragma once
#include "base/Stato.h"
#include "pages/archive/Registrazione.h"
#include "platform/forms/Beep.h"
#include "support/EventLoop.h"
#include "support/base/AiutiUtilita.h"
#include "support/pages/BancoPagine.h"

namespace cadrix::test {

class BancoUtilita : public AiutiUtilita<BancoPagine> {
protected:
    BancoUtilita() : AiutiUtilita<BancoPagine>({&RegistroArchivio}) { risposta = forms::vbNo; }

    template <class F>
    F& Apro(const char* nome) {
        AproFinestra(QLatin1String(nome));
        Giro();
        auto* f = dynamic_cast<F*>(forms::FindForm(QLatin1String(nome)));
        EXPECT_NE(f, nullptr) << nome;
        return *f;
    }
};

}  // namespace cadrix::test
