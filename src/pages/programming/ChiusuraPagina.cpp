/*
 * Routes the close box to the page's own exit action and ties the timer to the page's life.
 */
#include "pages/programming/ChiusuraPagina.h"

#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"

namespace cadrix {

void ChiusuraComeEsci(forms::Form& pagina, forms::Timer& timer, std::function<void()> esci) {
    pagina.QueryUnload = [esci = std::move(esci)](int16_t& annulla, int16_t modo) {
        // Other causes of unloading pass through uncancelled.
        if (modo != forms::vbFormControlMenu) return;
        annulla = -1;
        esci();
    };
    pagina.Unload = [&timer](int16_t&) { timer.SetEnabled(false); };
}

}  // namespace cadrix
