// Closing the programming pages whose buttons only ask their action timer.
#pragma once
#include <functional>

namespace cadrix {

namespace forms {
class Form;
class Timer;
}  // namespace forms

// The window's close box acts as `esci` (the page stays), and unloading the
// page stops `timer`.
void ChiusuraComeEsci(forms::Form& pagina, forms::Timer& timer, std::function<void()> esci);

}  // namespace cadrix
