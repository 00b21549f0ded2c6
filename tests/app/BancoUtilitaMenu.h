// The utility pages in the whole program: the main menu shown, a page opened
// by its registered name as the menu opens it (the menu taken down), and the
// fixture helpers of the utility pages (support/base/AiutiUtilita.h).
#pragma once
#include "shell/Finestre.h"
#include "shell/SeqFasato.h"
#include "support/EventLoop.h"
#include "support/app/Banco.h"
#include "support/base/AiutiUtilita.h"

namespace cadrix::test {

class BancoUtilitaMenu : public AiutiUtilita<BancoMenu> {
protected:
    template <class F>
    F& Apro(const char* nome) {
        AproFinestra(QLatin1String(nome));
        ScaricoMenuPrincipale();
        Giro();
        auto* f = dynamic_cast<F*>(forms::FindForm(QLatin1String(nome)));
        EXPECT_NE(f, nullptr) << nome;
        return *f;
    }
};

}  // namespace cadrix::test
