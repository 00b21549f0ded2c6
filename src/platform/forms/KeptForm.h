// The one window of a kind that its module keeps alive between showings.
#pragma once
#include <memory>

namespace cadrix::forms {

// Empty until the module makes the window.
template <class T>
std::unique_ptr<T>& KeptForm() {
    static std::unique_ptr<T> form;
    return form;
}

}  // namespace cadrix::forms
