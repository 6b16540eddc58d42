// The builder calls of a widget read as one expression (`Button(x).padding(4).on_press(m)`): each
// stores its value and hands back the widget. A widget derives from Fluent of itself and writes
// its calls as `return set(width_, w);` (a class template brings `set` in with a using-declaration).
#pragma once

#include <utility>

namespace toolkit::widget {

template <class Self>
class Fluent {
protected:
    template <class T, class U>
    Self& set(T& field, U&& value) {
        field = std::forward<U>(value);
        return static_cast<Self&>(*this);
    }
};

}  // namespace toolkit::widget
