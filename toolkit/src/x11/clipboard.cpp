/*
 * Moves text between callers in this process and other X clients through the CLIPBOARD selection.
 * Callers queue a read or a copy under mutex_, start the thread if it is not running, and put a
 * byte in a pipe to wake it. loop() takes the queued work and lets Worker do the Xlib calls with
 * mutex_ released. A copy claims the selection and later answers requests for it; a read has the
 * owner put its text into a property of our window. While a read waits, wait_for() goes on
 * answering other clients and runs serve_writes() through on_wake.
 */
#include "toolkit/src/x11/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "toolkit/src/text/utf8.h"
#include "toolkit/src/x11/error_trap.h"

namespace toolkit::x11 {
namespace {

using Clock = std::chrono::steady_clock;
// Counts afresh for each target that read() tries.
constexpr auto answer_wait = std::chrono::milliseconds(500);
constexpr auto transfer_wait = std::chrono::seconds(5);  // a whole INCR transfer
// Both the limit for a single property and the size of a chunk: 65536 bytes go out whole, while
// 65537 go out as INCR chunks of 65536 and 1, then an empty one.
constexpr std::size_t incr_chunk = 64 * 1024;

// Decodes two-byte sequences by hand: C3 A9 gives (3 << 6) | 0x29 = 0xE9, which fits, while C5 81
// gives 0x141 and becomes '?'. A longer sequence such as E2 82 AC skips its continuation bytes, so
// it yields one '?' and not three.
std::string to_latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            unsigned v = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            out += v < 0x100 ? static_cast<char>(v) : '?';
        } else {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
            out += '?';
        }
    }
    return out;
}

// Bytes from 0x80 up grow to two: E9 becomes C3 A9. The cast to unsigned char matters where char
// is signed, as E9 would otherwise arrive as a negative number.
std::string from_latin1(const std::string& s) {
    std::string out;
    for (const char ch : s)
        text::append_utf8(out, static_cast<unsigned char>(ch));  // Latin-1 is the first 256 code points
    return out;
}

}  // namespace

// One queued copy, shared by the waiting caller and the clipboard's thread. The text is set before
// queueing; done and error change under mutex_. Shared ownership keeps it valid if the caller
// stops waiting first.
struct Clipboard::Write {
    std::string text;
    bool done = false;
    std::string error;
};

// Everything that touches the clipboard's Display; used by the clipboard's thread only.
struct Clipboard::Worker {
    // Null until the first read or copy calls open(), so a thread kept alive only by a Use holds
    // no connection.
    Display* display = nullptr;
    int wake_fd = -1;               // readable when a copy is queued
    std::function<void()> on_wake;  // serves queued copies while a read waits
    ::Window window = 0;
    Atom clipboard = 0, utf8 = 0, targets = 0, incr = 0, property = 0;
    // No value means we do not own the selection; an empty string is still a copy that we serve.
    std::optional<std::string> owned;  // what we serve while we own the selection
    struct Outgoing {
        std::string data;
        std::size_t sent = 0;
        Atom type = 0;
    };
    // Keyed by window and property, since one requestor may fetch into several properties at once.
    std::map<std::pair<::Window, Atom>, Outgoing> transfers;  // INCR sends in progress

    // Returns an empty string on success and does nothing when already open, so read() and write()
    // can both begin with it.
    std::string open() {
        if (display) return {};
        display = open_display();
        if (!display) return "cannot open the X display";
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // Both now() and the INCR loop in take_property() wait for property events on this window;
        // without this mask they would never arrive.
        XSelectInput(display, window, PropertyChangeMask);
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        utf8 = XInternAtom(display, "UTF8_STRING", False);
        targets = XInternAtom(display, "TARGETS", False);
        incr = XInternAtom(display, "INCR", False);
        property = XInternAtom(display, "TOOLKIT_CLIPBOARD", False);
        return {};
    }

    ~Worker() {
        if (!display) return;
        XDestroyWindow(display, window);
        close_display(display);
    }

    // A server timestamp, from a property change of our own window.
    Time now() {
        // Appending zero bytes leaves the value alone but still makes the server send a
        // PropertyNotify, which carries its current time.
        XChangeProperty(display, window, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        XWindowEvent(display, window, PropertyChangeMask, &e);
        return e.xproperty.time;
    }

    void answer(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = r.display;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        // None tells the requestor that it was refused. It stays so unless a branch below stores
        // data, which covers unknown targets and a selection we no longer own.
        reply.property = None;
        const Atom prop = r.property == None ? r.target : r.property;  // old clients name no property
        if (owned && r.selection == clipboard) {
            if (r.target == targets) {
                Atom list[] = {targets, utf8, XA_STRING};
                XChangeProperty(display, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(list), 3);
                reply.property = prop;
            } else if (r.target == utf8 || r.target == XA_STRING) {
                std::string data = r.target == utf8 ? *owned : to_latin1(*owned);
                if (data.size() > incr_chunk) {
                    // Too large for one request: announce INCR and send chunks as the requestor deletes them.
                    long size = static_cast<long>(data.size());
                    // Selected before the announcement is written, so that the requestor's
                    // deletion of it, which asks for the first chunk, cannot be missed.
                    XSelectInput(display, r.requestor, PropertyChangeMask);
                    XChangeProperty(display, r.requestor, prop, incr, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&size), 1);
                    transfers[{r.requestor, prop}] = Outgoing{std::move(data), 0, r.target};
                } else {
                    XChangeProperty(display, r.requestor, prop, r.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
                }
                reply.property = prop;
            }
        }
        // Sent last, because the requestor reads the property as soon as it gets this event.
        XSendEvent(display, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }

    void continue_transfer(const XPropertyEvent& p) {
        auto it = transfers.find({p.window, p.atom});
        // Our own writes to the property are reported here too, as PropertyNewValue; only a
        // deletion means that the requestor is ready for more.
        if (it == transfers.end() || p.state != PropertyDelete) return;
        Outgoing& t = it->second;
        const std::size_t n = std::min(incr_chunk, t.data.size() - t.sent);
        XChangeProperty(display, p.window, p.atom, t.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t.data.data() + t.sent), static_cast<int>(n));
        t.sent += n;
        // The empty property just written is what marks the end of an INCR transfer, so the entry
        // goes one deletion after the last data chunk.
        if (n == 0) {
            XSelectInput(display, p.window, NoEventMask);
            transfers.erase(it);
        }
        XFlush(display);
    }

    // Whether something of ours is still being served: a copy that owns the selection (its text
    // would vanish with the window) or a large transfer on its way.
    [[nodiscard]] bool serving() const { return owned.has_value() || !transfers.empty(); }

    void handle(XEvent& e) {
        if (e.type == SelectionRequest) answer(e.xselectionrequest);
        if (e.type == SelectionClear && e.xselectionclear.selection == clipboard) owned.reset();
        if (e.type == PropertyNotify && e.xproperty.window != window) continue_transfer(e.xproperty);
    }

    // Waits for an event matching `pred` until `deadline`, serving other clients and our
    // own copies meanwhile.
    template <class Pred>
    bool wait_for(XEvent& out, Clock::time_point deadline, Pred pred) {
        while (true) {
            // Xlib may already hold events in its own queue, which poll() on the socket cannot
            // see, so the queue is emptied before sleeping. XPending also flushes requests still
            // in the output buffer.
            while (XPending(display) > 0) {
                XNextEvent(display, &out);
                if (pred(out)) return true;
                handle(out);
            }
            // Rounds down to whole milliseconds, so less than one millisecond left counts as
            // expired.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
            poll(p, wake_fd >= 0 ? 2 : 1, static_cast<int>(left));
            if ((p[1].revents & POLLIN) && on_wake) on_wake();
        }
    }

    std::string write(const std::string& text) {
        if (auto e = open(); !e.empty()) return e;
        // The server silently ignores a claim whose time is older than the last change of owner,
        // hence the fresh timestamp and the check that follows.
        XSetSelectionOwner(display, clipboard, window, now());
        if (XGetSelectionOwner(display, clipboard) != window) return "another client kept the clipboard";
        owned = text;
        return {};
    }

    core::ClipboardText read() {
        if (auto e = open(); !e.empty()) return core::ClipboardError{e};
        // The server is asked as well, because a SelectionClear may still be unread in the queue
        // while owned is set.
        if (owned && XGetSelectionOwner(display, clipboard) == window) return *owned;
        if (XGetSelectionOwner(display, clipboard) == None) return core::ClipboardError{"the clipboard is empty"};
        for (Atom target : {utf8, static_cast<Atom>(XA_STRING)}) {
            // Clears any leftover value, so that what is read afterwards comes from this request.
            XDeleteProperty(display, window, property);
            XConvertSelection(display, clipboard, target, property, window, CurrentTime);
            XEvent e;
            if (!wait_for(e, Clock::now() + answer_wait,
                          [&](XEvent& ev) { return ev.type == SelectionNotify && ev.xselection.requestor == window; }))
                return core::ClipboardError{"the clipboard's owner did not answer"};
            // The owner refused this target; the next one is tried, and only after both refusals
            // is there no text.
            if (e.xselection.property == None) continue;
            auto text = take_property(target);
            if (!text) return core::ClipboardError{"the clipboard's transfer broke off"};
            return target == utf8 ? *text : from_latin1(*text);
        }
        return core::ClipboardError{"the clipboard holds no text"};
    }

    // Reads and deletes our property; follows an INCR transfer to its empty end.
    std::optional<std::string> take_property(Atom) {
        Atom type = None;
        std::string data = read_property(type);
        if (type != incr) return data;
        std::string all;
        // Set once for the whole transfer, so a steady trickle of chunks cannot extend it.
        const auto deadline = Clock::now() + transfer_wait;
        while (true) {
            XEvent e;
            if (!wait_for(e, deadline, [&](XEvent& ev) {
                    return ev.type == PropertyNotify && ev.xproperty.window == window &&
                           ev.xproperty.atom == property && ev.xproperty.state == PropertyNewValue;
                }))
                return std::nullopt;
            // Reading also deletes the property, which is the owner's signal to send the next
            // chunk.
            std::string chunk = read_property(type);
            if (chunk.empty()) return all;
            all += chunk;
        }
    }

    std::string read_property(Atom& type) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        std::string out;
        // The length counts 4-byte units, so it allows just under 2 GiB. The server honours the
        // delete flag only when nothing is left unread.
        if (XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type, &format, &count,
                               &after, &bytes) == Success &&
            bytes) {
            // Xlib returns format 32 items as longs, which take 8 bytes each on 64-bit Linux, not
            // 4.
            std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            if (type != incr) out.assign(reinterpret_cast<char*>(bytes), count * unit);
            XFree(bytes);
        }
        return out;
    }
};

Clipboard& Clipboard::instance() {
    static Clipboard clipboard;
    return clipboard;
}

Clipboard::Clipboard() {
    // Non-blocking ends let serve_writes() drain until nothing is left and keep wake() from
    // stalling on a full pipe. Without a pipe, the loop finds work when its poll times out.
    if (pipe(wake_) == 0) {
        fcntl(wake_[0], F_SETFL, O_NONBLOCK);
        fcntl(wake_[1], F_SETFL, O_NONBLOCK);
    }
}

Clipboard::~Clipboard() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    // Joined without mutex_, which the thread needs in order to see stopping_. The worker and the
    // pipe must outlive the thread, so they go afterwards.
    if (thread_.joinable()) thread_.join();
    worker_.reset();
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

Clipboard::Use::Use(Clipboard& clipboard) : clipboard_(clipboard) {
    std::lock_guard lock(clipboard_.mutex_);
    ++clipboard_.users_;
    clipboard_.run_locked();
}

Clipboard::Use::~Use() {
    {
        std::lock_guard lock(clipboard_.mutex_);
        --clipboard_.users_;
    }
    clipboard_.wake();  // the thread looks whether it is still needed
}

// Joining with mutex_ held cannot deadlock: once the loop has cleared running_ it does not take
// the mutex again. The join must precede the new Worker, because the old thread resets worker_ as
// it ends.
void Clipboard::run_locked() {
    if (running_ || stopping_) return;
    // A thread that left its loop only closes its Display on the way out: the join is short.
    if (thread_.joinable()) thread_.join();
    worker_ = std::make_unique<Worker>();
    worker_->wake_fd = wake_[0];
    worker_->on_wake = [this] { serve_writes(); };
    thread_ = std::thread([this] { loop(); });
    running_ = true;  // only once the thread exists: a start that threw is tried again next time
}

void Clipboard::loop() {
    pthread_setname_np(pthread_self(), thread_name);
    // Serves requests from other clients and ours.
    while (true) {
        // Copies go before reads, so a read queued after a copy sees the new text.
        serve_writes();
        std::shared_ptr<core::PendingRead> read;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (!reads_.empty()) {
                read = reads_.front();
                reads_.pop_front();
            } else if (users_ == 0 && writes_.empty() && !worker_->serving()) {
                // Cleared under the same lock that found no work. A caller that queues something
                // later finds it false and starts a new thread, so no request is stranded.
                running_ = false;
                break;
            }
        }
        if (read) {
            read->complete(worker_->read());
            // Looks at the queues again before sleeping, as more work may have come in during the
            // read.
            continue;
        }
        if (worker_->display) {
            while (XPending(worker_->display) > 0) {
                XEvent e;
                XNextEvent(worker_->display, &e);
                worker_->handle(e);
            }
        }
        pollfd fds[2] = {{wake_[0], POLLIN, 0},
                         {worker_->display ? ConnectionNumber(worker_->display) : -1, POLLIN, 0}};
        poll(fds, worker_->display ? 2 : 1, 1000);
    }
    // Nobody needs the clipboard: its window and Display go with the thread.
    worker_.reset();
}

void Clipboard::wake() {
    // A failed write to a full pipe does no harm, since the pipe is then readable already.
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
}

void Clipboard::serve_writes() {
    char drain[64];
    // Drained before the queue is checked: a copy queued after the drain leaves its byte in the
    // pipe and wakes the next poll.
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    while (true) {
        std::shared_ptr<Write> w;
        {
            std::lock_guard lock(mutex_);
            if (writes_.empty()) return;
            w = writes_.front();
            writes_.pop_front();
        }
        // Runs without mutex_, so callers can go on queueing during the round trips to the server.
        std::string error = worker_->write(w->text);
        std::lock_guard lock(mutex_);
        w->error = std::move(error);
        w->done = true;
        done_.notify_all();
    }
}

std::shared_ptr<core::PendingRead> Clipboard::read() {
    auto pending = std::make_shared<core::PendingRead>();
    {
        std::lock_guard lock(mutex_);
        // Queued before run_locked(), so a newly started thread finds it and does not end for lack
        // of work.
        reads_.push_back(pending);
        run_locked();
    }
    wake();
    return pending;
}

std::string Clipboard::write(const std::string& text) {
    auto w = std::make_shared<Write>();
    w->text = text;
    // Held until done_.wait_for() releases it, so the thread cannot finish the copy and notify
    // before the wait begins.
    std::unique_lock lock(mutex_);
    writes_.push_back(w);
    run_locked();
    wake();
    // Taking the selection is one round trip to the server, never a wait on another client.
    if (!done_.wait_for(lock, std::chrono::seconds(2), [&] { return w->done; })) return "the clipboard did not respond";
    return w->error;
}

}  // namespace toolkit::x11
