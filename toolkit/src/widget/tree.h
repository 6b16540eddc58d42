// The widget tree's memory: per widget a tag naming its state type, the state itself
// and the subtrees of its children, matched to the new view by position and tag, or by
// key where the parent gives its children keys (so state follows a reordered row).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit::widget {

// The identity of a state type; widgets without state have the empty tag.
class Tag {
public:
    constexpr Tag() = default;
    template <class T>
    static Tag of() {
        static const char marker = 0;
        return Tag(&marker);
    }
    friend bool operator==(Tag, Tag) = default;

private:
    explicit Tag(const void* id) : id_(id) {}
    const void* id_ = nullptr;
};

// A widget's state, owned by the tree; destroyed (running its destructor) when the
// widget leaves the tree or the tag at its position changes.
class State {
public:
    State() = default;
    template <class T, class... Args>
    static State make(Args&&... args) {
        State s;
        s.box_ = std::make_unique<Box<T>>(std::forward<Args>(args)...);
        return s;
    }
    [[nodiscard]] bool empty() const { return !box_; }
    template <class T>
    [[nodiscard]] T& get() {
        return static_cast<Box<T>&>(*box_).value;
    }
    template <class T>
    [[nodiscard]] const T& get() const {
        return static_cast<const Box<T>&>(*box_).value;
    }

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <class T>
    struct Box final : Base {
        template <class... Args>
        explicit Box(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };
    std::unique_ptr<Base> box_;
};

template <class Message>
class Widget;
template <class Message>
class Element;

struct Tree {
    Tag tag;
    State state;
    std::vector<Tree> children;
    std::optional<std::string> key;  // given by a parent that keys its children

    Tree() = default;
    template <class Message>
    explicit Tree(const Widget<Message>& w);

    template <class T>
    [[nodiscard]] T& state_as() {
        return state.get<T>();
    }
    template <class T>
    [[nodiscard]] const T& state_as() const {
        return state.get<T>();
    }

    // Keeps this subtree for `w` when the tag matches (letting the widget diff its
    // children), else replaces it with a fresh one.
    template <class Message>
    void diff(const Widget<Message>& w);
    // Diffs children by order: extra subtrees are dropped, missing ones created.
    template <class Message>
    void diff_children(const std::vector<Element<Message>>& elements);
    // Diffs keyed children by key (a child without a key by position among the rest): a
    // subtree follows its key wherever it moves; one whose key left is dropped.
    template <class Message>
    void diff_children(const std::vector<Element<Message>>& elements,
                       const std::vector<std::optional<std::string>>& keys);
};

}  // namespace toolkit::widget
