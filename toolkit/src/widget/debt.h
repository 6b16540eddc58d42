// What a widget state owes the program when the tree discards it mid-gesture: the end of a drag,
// the release of a held key. The state keeps an Owed message while the debt stands and settles it
// through its shell as usual. If the tree discards the state first (a diff drops it, or the window
// closes), the message falls due in the book of the runtime whose shell the debt was made through,
// already turned into the runtime's message type by the maps on the way; the runtime hands it to
// the program like any other message. The book makes room for every open debt when the debt is
// made, so that falling due, in a destructor, never allocates. GUI thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace toolkit::widget {

// One open debt, its message already of the book's type: cancelled when settled, due when dropped.
class Debt {
public:
    struct Entry {
        virtual ~Entry() = default;
        virtual void cancel() noexcept = 0;
        virtual void fall_due() noexcept = 0;
    };

    Debt() = default;
    explicit Debt(std::unique_ptr<Entry> entry) : entry_(std::move(entry)) {}
    Debt(Debt&& other) noexcept = default;
    Debt& operator=(Debt&& other) noexcept {
        if (this != &other) {
            fall_due();
            entry_ = std::move(other.entry_);
        }
        return *this;
    }
    Debt(const Debt&) = delete;
    Debt& operator=(const Debt&) = delete;
    ~Debt() { fall_due(); }

    // The debt was paid the ordinary way: nothing falls due.
    void cancel() noexcept {
        if (entry_) std::exchange(entry_, nullptr)->cancel();
    }
    [[nodiscard]] bool open() const { return entry_ != nullptr; }

private:
    void fall_due() noexcept {
        if (entry_) std::exchange(entry_, nullptr)->fall_due();
    }

    std::unique_ptr<Entry> entry_;
};

// Where a shell's debts go.
template <class Message>
class DebtSink {
public:
    [[nodiscard]] virtual Debt open(Message m) = 0;

protected:
    ~DebtSink() = default;
};

// The runtime's: what discarded states owed, in the order it fell due. It may go before its
// debts do; what falls due after that is lost with it.
template <class Message>
class DebtBook final : public DebtSink<Message> {
    static_assert(std::is_nothrow_move_constructible_v<Message>, "a debt falls due in a destructor");

public:
    [[nodiscard]] Debt open(Message m) override {
        account_->due.reserve(account_->due.size() + account_->open + 1);
        auto entry = std::make_unique<Entry>(account_, std::move(m));
        ++account_->open;
        return Debt(std::move(entry));
    }
    // What has fallen due since the last call; the room kept for open debts stays.
    [[nodiscard]] std::vector<Message> take() {
        std::vector<Message> out(std::make_move_iterator(account_->due.begin()),
                                 std::make_move_iterator(account_->due.end()));
        account_->due.clear();
        return out;
    }
    [[nodiscard]] bool empty() const { return account_->due.empty(); }
    [[nodiscard]] std::size_t open_debts() const { return account_->open; }

private:
    struct Account {
        std::vector<Message> due;  // capacity: at least due + open
        std::size_t open = 0;
    };
    struct Entry final : Debt::Entry {
        Entry(std::weak_ptr<Account> a, Message m) : account(std::move(a)), message(std::move(m)) {}
        void cancel() noexcept override {
            if (auto a = account.lock()) --a->open;
        }
        void fall_due() noexcept override {
            if (auto a = account.lock()) {
                --a->open;
                a->due.push_back(std::move(message));
            }
        }
        std::weak_ptr<Account> account;
        Message message;
    };

    std::shared_ptr<Account> account_ = std::make_shared<Account>();
};

// A map's: the inner widget's debts, turned into the outer type, go on to the outer shell's sink.
template <class A, class B>
class MappedDebts final : public DebtSink<A> {
public:
    MappedDebts(DebtSink<B>& outer, const std::function<B(A)>& f) : outer_(outer), f_(f) {}
    [[nodiscard]] Debt open(A m) override { return outer_.open(f_(std::move(m))); }

private:
    DebtSink<B>& outer_;
    const std::function<B(A)>& f_;
};

}  // namespace toolkit::widget
