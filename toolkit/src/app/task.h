// Work that `update` hands back to the runtime: nothing, or operations on the widget
// tree such as focusing the text input with a given id.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "toolkit/src/widget/operation.h"

namespace toolkit::app {

template <class Message>
class Task {
public:
    using MakeOperation = std::function<std::unique_ptr<widget::Operation>()>;

    static Task none() { return {}; }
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
    static Task batch(std::vector<Task> tasks) {
        Task t;
        for (auto& each : tasks)
            for (auto& op : each.operations_) t.operations_.push_back(std::move(op));
        return t;
    }

    // The same work for an application with another message type.
    template <class F>
    [[nodiscard]] Task<std::invoke_result_t<F, Message>> map(F) && {
        return Task<std::invoke_result_t<F, Message>>::from_operations(std::move(operations_));
    }

    [[nodiscard]] bool is_none() const { return operations_.empty(); }
    [[nodiscard]] const std::vector<MakeOperation>& operations() const { return operations_; }

private:
    std::vector<MakeOperation> operations_;
};

// Focuses the text input whose id is `id` (and unfocuses every other one).
template <class Message>
[[nodiscard]] Task<Message> focus(widget::Id id) {
    return Task<Message>::operation([id] { return std::make_unique<widget::FocusOperation>(id); });
}

}  // namespace toolkit::app
