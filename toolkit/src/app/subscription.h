// Listeners the application keeps while its state asks for them: each sees every event
// with its capture status (captured ones too) and may turn it into a message.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "toolkit/src/core/event.h"

namespace toolkit::app {

template <class Message>
class Subscription {
public:
    // Called on the GUI thread after the widgets have seen the event.
    using Listener = std::function<std::optional<Message>(const core::Event&, core::Status, core::WindowId)>;

    static Subscription none() { return {}; }
    static Subscription listen_with(Listener f) {
        Subscription s;
        s.listeners_.push_back(std::move(f));
        return s;
    }
    static Subscription batch(std::vector<Subscription> list) {
        Subscription s;
        for (auto& each : list)
            for (auto& l : each.listeners_) s.listeners_.push_back(std::move(l));
        return s;
    }

    template <class F>
    [[nodiscard]] Subscription<std::invoke_result_t<F, Message>> map(F f) && {
        using B = std::invoke_result_t<F, Message>;
        std::vector<Subscription<B>> out;
        for (auto& l : listeners_) {
            out.push_back(Subscription<B>::listen_with(
                [l = std::move(l), f](const core::Event& e, core::Status s, core::WindowId w) -> std::optional<B> {
                    if (auto m = l(e, s, w)) return f(std::move(*m));
                    return std::nullopt;
                }));
        }
        return Subscription<B>::batch(std::move(out));
    }

    void deliver(const core::Event& e, core::Status status, core::WindowId window, std::vector<Message>& out) const {
        for (const auto& l : listeners_)
            if (auto m = l(e, status, window)) out.push_back(std::move(*m));
    }
    [[nodiscard]] std::size_t size() const { return listeners_.size(); }

private:
    std::vector<Listener> listeners_;
};

// Ticks of the window's frame timer, to a message.
template <class Message>
[[nodiscard]] Subscription<Message> on_tick(std::function<std::optional<Message>(core::Tick::Clock::time_point)> f) {
    return Subscription<Message>::listen_with(
        [f = std::move(f)](const core::Event& e, core::Status, core::WindowId) -> std::optional<Message> {
            if (auto* t = std::get_if<core::Tick>(&e)) return f(t->now);
            return std::nullopt;
        });
}

// Window-resized events, to a message.
template <class Message>
[[nodiscard]] Subscription<Message> on_window_resized(std::function<std::optional<Message>(core::Size)> f) {
    return Subscription<Message>::listen_with(
        [f = std::move(f)](const core::Event& e, core::Status, core::WindowId) -> std::optional<Message> {
            if (auto* r = std::get_if<core::WindowResized>(&e)) return f(r->size);
            return std::nullopt;
        });
}

}  // namespace toolkit::app
