// Operations walk the widget tree and act on widgets that take part (focus by id).
#pragma once

#include <string>

#include "toolkit/src/core/geometry.h"

namespace toolkit::widget {

// A widget's identity across view passes, from a string.
class Id {
public:
    Id() = default;
    explicit Id(std::string name) : name_(std::move(name)) {}
    [[nodiscard]] const std::string& name() const { return name_; }
    friend bool operator==(const Id&, const Id&) = default;

private:
    std::string name_;
};

// A widget that can hold the keyboard focus.
class Focusable {
public:
    virtual ~Focusable() = default;
    [[nodiscard]] virtual bool is_focused() const = 0;
    virtual void focus() = 0;
    virtual void unfocus() = 0;
};

class Operation {
public:
    virtual ~Operation() = default;
    // Called on the GUI thread for every widget that holds others, before its children.
    virtual void container(const Id*, const core::Rectangle&) {}
    // Called on the GUI thread for every focusable widget, with its id if it has one.
    virtual void focusable(const Id* id, const core::Rectangle& bounds, Focusable& state) = 0;
};

// Focuses the widget with the id and takes the focus from every other one.
class FocusOperation final : public Operation {
public:
    explicit FocusOperation(Id target) : target_(std::move(target)) {}
    void focusable(const Id* id, const core::Rectangle&, Focusable& state) override {
        if (id && *id == target_)
            state.focus();
        else
            state.unfocus();
    }

private:
    Id target_;
};

// Finds out whether any widget holds the keyboard focus.
class FocusedQuery final : public Operation {
public:
    void focusable(const Id*, const core::Rectangle&, Focusable& state) override { any_ = any_ || state.is_focused(); }
    [[nodiscard]] bool any() const { return any_; }

private:
    bool any_ = false;
};

}  // namespace toolkit::widget
