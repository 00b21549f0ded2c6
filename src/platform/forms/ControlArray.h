// ControlArray: controls of one kind sharing a name, indexed from 0 as the
// pages number them (`TastoSiNo(1)` is `TastoSiNo[1]`). Elements made at
// design time are built with the array; Load(i) adds one at run time with
// the geometry, colours and font of element 0, hidden, as the original did.
// Wire() gives every element, present and future, its handlers with the
// element's index:
//   Tasti.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { Tasti_Click(i); }; });
#pragma once
#include "platform/forms/Control.h"

#include <functional>
#include <map>
#include <memory>

namespace cadrix::forms {

template <class T>
class ControlArray {
public:
    using Wiring = std::function<void(T&, int16_t)>;

    ControlArray(Container& parent, int16_t count) : parent_(&parent) {
        for (int16_t i = 0; i < count; ++i) Make(i);
    }
    // With extra constructor arguments for every element (a ComboBox style).
    template <class... A>
    ControlArray(Container& parent, int16_t count, A... args) : parent_(&parent) {
        maker_ = [args...](Container& c) { return std::make_unique<T>(c, args...); };
        for (int16_t i = 0; i < count; ++i) Make(i);
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    T& operator[](int16_t i) { return *items_.at(i); }
    const T& operator[](int16_t i) const { return *items_.at(i); }
    bool Exists(int16_t i) const { return items_.count(i) != 0; }
    int16_t Count() const { return static_cast<int16_t>(items_.size()); }
    int16_t LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    int16_t UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }

    // Adds element i at run time (nothing when it exists).
    T& Load(int16_t i) {
        if (Exists(i)) return (*this)[i];
        T& c = Make(i);
        if (!items_.empty() && items_.begin()->first != i) {
            const T& first = *items_.begin()->second;
            c.Move(first.Left(), first.Top(), first.Width(), first.Height());
            if (first.BackColor() != c.BackColor()) c.SetBackColor(first.BackColor());
            if (first.ForeColor() != c.ForeColor()) c.SetForeColor(first.ForeColor());
            c.SetFont(first.Font());
        }
        c.SetVisible(false);
        return c;
    }
    // Element i built anew inside another container of the form (a frame's
    // share of a page-wide array), with no geometry copied.
    T& Place(int16_t i, Container& in) {
        items_.erase(i);
        return Make(i, in);
    }
    // Removes an element added at run time.
    void Unload(int16_t i) { items_.erase(i); }

    void Wire(Wiring w) {
        wiring_ = std::move(w);
        for (auto& [i, c] : items_) wiring_(*c, i);
    }

    template <class F>
    void Each(F f) {
        for (auto& [i, c] : items_) f(*c, i);
    }

private:
    T& Make(int16_t i) { return Make(i, *parent_); }
    T& Make(int16_t i, Container& in) {
        auto c = maker_ ? maker_(in) : std::make_unique<T>(in);
        c->SetIndex(i);
        T& ref = *c;
        items_[i] = std::move(c);
        if (wiring_) wiring_(ref, i);
        return ref;
    }

    Container* parent_;
    std::function<std::unique_ptr<T>(Container&)> maker_;
    std::map<int16_t, std::unique_ptr<T>> items_;
    Wiring wiring_;
};

}  // namespace cadrix::forms
