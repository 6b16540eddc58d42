// Work that `update` hands back to the runtime: operations on the widget tree (such as
// focusing the text input with a given id), clipboard reads whose messages arrive when the
// text does, a new window size to ask the host for, and what became of the view.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "toolkit/src/core/clipboard.h"
#include "toolkit/src/core/geometry.h"
#include "toolkit/src/widget/operation.h"

namespace toolkit::app {

// What an update did to the view: nothing the view or the subscription is made of changed (no
// view, no frame), only what the widgets read when they draw moved (the same view draws a new
// frame), or anything may have changed (the view and the subscription are built again).
enum class ViewChange : std::uint8_t { unchanged, redraw, rebuild };

template <class Message>
class Task {
public:
    using MakeOperation = std::function<std::unique_ptr<widget::Operation>()>;
    using OnClipboard = std::function<Message(core::ClipboardText)>;

    using View = ViewChange;

    static Task none() { return {}; }
    static Task unchanged() { return with_view(View::unchanged); }
    static Task redraw() { return with_view(View::redraw); }
    static Task operation(MakeOperation make) {
        Task t;
        t.operations_.push_back(std::move(make));
        return t;
    }
    static Task from_operations(std::vector<MakeOperation> ops) {
        Task t;
        t.operations_ = std::move(ops);
        return t;
    }
    // Reads the clipboard without waiting; `f` makes the message of the text or of the failure.
    static Task read_clipboard(OnClipboard f) {
        Task t;
        t.reads_.push_back(std::move(f));
        return t;
    }
    // Asks the host to give the window this size (logical pixels); the host may refuse.
    static Task resize_window(core::Size size) {
        Task t;
        t.resize_ = size;
        return t;
    }
    static Task batch(std::vector<Task> tasks) {
        Task t;
        if (!tasks.empty()) t.view_ = View::unchanged;
        for (auto& each : tasks) {
            for (auto& op : each.operations_) t.operations_.push_back(std::move(op));
            for (auto& r : each.reads_) t.reads_.push_back(std::move(r));
            if (each.resize_) t.resize_ = each.resize_;
            t.view_ = std::max(t.view_, each.view_);
        }
        return t;
    }

    // The same work for an application with another message type.
    template <class F>
    [[nodiscard]] Task<std::invoke_result_t<F, Message>> map(F f) && {
        using B = std::invoke_result_t<F, Message>;
        Task<B> out = Task<B>::from_operations(std::move(operations_));
        for (auto& r : reads_)
            out = Task<B>::batch({std::move(out), Task<B>::read_clipboard([r = std::move(r), f](core::ClipboardText t) {
                                      return f(r(std::move(t)));
                                  })});
        if (resize_) out = Task<B>::batch({std::move(out), Task<B>::resize_window(*resize_)});
        out.view_ = view_;
        return out;
    }

    [[nodiscard]] const std::vector<MakeOperation>& operations() const { return operations_; }
    [[nodiscard]] std::vector<OnClipboard>& clipboard_reads() { return reads_; }
    [[nodiscard]] const std::optional<core::Size>& resize() const { return resize_; }
    [[nodiscard]] View view() const { return view_; }

private:
    template <class>
    friend class Task;

    static Task with_view(View v) {
        Task t;
        t.view_ = v;
        return t;
    }

    std::vector<MakeOperation> operations_;
    std::vector<OnClipboard> reads_;
    std::optional<core::Size> resize_;
    View view_ = View::rebuild;
};

// Focuses the text input whose id is `id` (and unfocuses every other one).
template <class Message>
[[nodiscard]] Task<Message> focus(widget::Id id) {
    return Task<Message>::operation([id] { return std::make_unique<widget::FocusOperation>(id); });
}

}  // namespace toolkit::app
