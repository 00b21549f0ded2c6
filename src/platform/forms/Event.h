// An event of a control or form: one handler, assigned by the page
// (`Tasto.Click = [this] { ... };`) and raised by the layer or by code
// (`Tasto.Click();`). Raising an event with no handler does nothing.
#pragma once
#include <functional>
#include <utility>

namespace cadrix::forms {

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class F>
    Event& operator=(F&& f) {
        handler_ = std::function<void(Args...)>(std::forward<F>(f));
        return *this;
    }
    Event& operator=(std::nullptr_t) {
        handler_ = nullptr;
        return *this;
    }

    // Runs the handler; a copy is called so that a handler may replace itself.
    void operator()(Args... args) const {
        if (handler_) {
            auto h = handler_;
            h(std::forward<Args>(args)...);
        }
    }
    explicit operator bool() const { return static_cast<bool>(handler_); }

private:
    std::function<void(Args...)> handler_;
};

}  // namespace cadrix::forms
