/*
 * Drives one windowed host process over pipes: commands go in as lines, and its answers come back
 * as lines matched by their prefix. The constructor spawns the host and waits for its window line;
 * the pointer calls run xdotool and then settle, so they return once the host has answered or the
 * wait has failed. wait_for calls read_some to fill lines_ and only moves next_ forward, so
 * answers must be awaited in the order they are printed. finish asks the host to quit and collects
 * its status, while the destructor stops a host that is still running.
 */
#include "kavri/integration_gui/gui_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "toolkit/tests/x11/x11_support.h"

extern char** environ;

namespace kavri::integration {

GuiSession::GuiSession(const std::string& plugin, const std::vector<std::string>& args,
                       const std::vector<std::string>& env) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    // `timeout` ends a hung host after 240 s, and kills it if it is still there 5 s later. pid_ is
    // therefore the process of `timeout`, which passes on the host's exit status.
    std::vector<std::string> storage{"timeout", "-k", "5", "240", KAVRI_HOST_PATH, "gui", plugin};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_storage;
    for (char** e = environ; *e != nullptr; ++e) env_storage.emplace_back(*e);
    env_storage.insert(env_storage.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : env_storage) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child must not keep the originals: with its own copy of in[1] open, it would never see
    // its input end when finish closes in_.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    if (posix_spawnp(&pid_, "timeout", &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With out[1] still open here, out_ would never report end of file, even after the host is
    // gone.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_fd_ = err[0];
    // read_some reads until nothing is left, which on a blocking descriptor would hang at that
    // point.
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_fd_, F_SETFL, O_NONBLOCK);
    // This holds for the whole test process: writing to a host that has already ended then fails
    // with an error instead of killing the tests.
    signal(SIGPIPE, SIG_IGN);
    // Dropping the 7 characters of "window " leaves the id that xdotool takes.
    if (auto w = wait_for("window ")) window_ = w->substr(7);
}

GuiSession::~GuiSession() {
    if (pid_ > 0) stop();
    for (int fd : {in_, out_, err_fd_})
        if (fd >= 0) close(fd);
}

void GuiSession::send(const std::string& command) {
    const std::string line = command + "\n";
    if (in_ >= 0) (void)!write(in_, line.data(), line.size());
}

// Lines printed before the "done" line are passed over for later wait_for calls, but stay in
// lines_ for tests that look through them.
bool GuiSession::run(const std::string& command, std::chrono::milliseconds limit) {
    send(command);
    return wait_for("done " + command, limit).has_value();
}

bool GuiSession::settle() { return run("settle", std::chrono::seconds(60)); }

// A condition that already holds succeeds without a settle. The limit is checked only between
// settles, so the last one can run past it.
bool GuiSession::settle_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end || !settle()) return false;
    }
    return true;
}

namespace {

// xdotool has handed its input to the server when it returns; the editor gets it on its own
// connection, which the settle after it waits for.
void pointer_at(const std::string& window, layout::Point at, const std::string& then) {
    (void)toolkit::x11::testing::run("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " +
                                     std::to_string(at.y) + then);
}

}  // namespace

bool GuiSession::click(layout::Point at) {
    pointer_at(window_, at, " click 1");
    return settle();
}

bool GuiSession::move_to(layout::Point at) {
    pointer_at(window_, at, "");
    return settle();
}

bool GuiSession::press(layout::Point at) {
    pointer_at(window_, at, " mousedown 1");
    return settle();
}

// The division is whole: -48 in 6 steps moves 8 px up each time, while 50 in 6 would move only 48
// in total. Settling after each step lets the editor take the moves one by one.
bool GuiSession::drag_by(int dy, int steps) {
    for (int i = 0; i < steps; ++i) {
        (void)toolkit::x11::testing::run("xdotool mousemove_relative -- 0 " + std::to_string(dy / steps));
        if (!settle()) return false;
    }
    return true;
}

Picture GuiSession::picture(const std::string& path) {
    if (!run("screenshot " + path, std::chrono::seconds(60))) return {};
    return Picture::read(path);
}

// Returns the last picture even if it was never the wanted one, so callers check it again.
// `wanted` must cope with the empty picture of a failed screenshot.
Picture GuiSession::picture_when(const std::string& path, const std::function<bool(const Picture&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Picture p = picture(path);
    while (!wanted(p) && std::chrono::steady_clock::now() < end && !out_eof_) p = picture(path);
    return p;
}

Picture GuiSession::steady_picture(const std::string& path, const std::function<bool(const Picture&)>& wanted) {
    Picture last = picture(path);
    return picture_when(path, [&](const Picture& p) {
        const bool same = p.width() > 0 && p.share_differing(last, {0, 0, p.width(), p.height()}, 0) == 0.0;
        // `last` moves on with every call, so each picture is compared with the one just before
        // it, not with the first.
        last = p;
        return same && (!wanted || wanted(p));
    });
}

// Gives nothing while the child still runs at the limit, its exit code after a normal exit, and -1
// after a signal or a failed wait. Once the child is gone pid_ becomes -1, so that a number the
// system may reuse is not signalled later.
std::optional<int> GuiSession::reap(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Readable once the child has ended; without one (an old kernel) the loop looks in steps.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    std::optional<int> result;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || done < 0) {
            const bool exited = done == pid_ && WIFEXITED(status);
            pid_ = -1;
            result = exited ? WEXITSTATUS(status) : -1;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Without a descriptor, poll watches nothing and serves as a 20 ms sleep.
        pollfd p{ended, POLLIN, 0};
        (void)poll(&p, ended >= 0 ? 1 : 0, ended >= 0 ? static_cast<int>(left.count()) : 20);
    }
    if (ended >= 0) close(ended);
    return result;
}

// Needs a positive pid_: kill with -1 would signal every process this user may reach.
void GuiSession::stop() {
    kill(pid_, SIGTERM);
    // `timeout` kills the host 5 s after passing the terminate on.
    if (!reap(std::chrono::seconds(10))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool GuiSession::read_some(std::chrono::milliseconds limit) {
    if (out_eof_) return false;
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    // A negative timeout would make poll wait forever, hence the floor of 0.
    if (poll(fds, 2, static_cast<int>(std::max<long long>(limit.count(), 0))) <= 0) return false;
    char buffer[4096];
    for (ssize_t n; (n = read(err_fd_, buffer, sizeof buffer)) > 0;) err_.append(buffer, static_cast<std::size_t>(n));
    bool any = false;
    for (;;) {
        const ssize_t n = read(out_, buffer, sizeof buffer);
        // Only 0 means that the host closed its output; -1 usually says that there is nothing more
        // to read yet.
        if (n == 0) out_eof_ = true;
        if (n <= 0) break;
        any = true;
        partial_.append(buffer, static_cast<std::size_t>(n));
    }
    // An unfinished line waits in partial_: after "window 5\ndone se", lines_ gains "window 5" and
    // "done se" stays until its newline arrives.
    for (std::size_t end; (end = partial_.find('\n')) != std::string::npos; partial_.erase(0, end + 1))
        lines_.push_back(partial_.substr(0, end));
    return any || !out_eof_;
}

std::optional<std::string> GuiSession::wait_for(const std::string& prefix, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Looking through the stored lines before checking the time or the end of output lets an
        // answer that came last still be found.
        for (; next_ < lines_.size(); ++next_)
            if (lines_[next_].rfind(prefix, 0) == 0) return lines_[next_++];
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_eof_) return std::nullopt;
        (void)read_some(left);
    }
}

int GuiSession::finish() {
    if (pid_ <= 0) return -1;
    send("quit");
    // Closing the input also gives the host an end of file. Its output is then read to the end
    // before reaping, since a full pipe could keep it from exiting.
    if (in_ >= 0) close(in_);
    in_ = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!out_eof_ && std::chrono::steady_clock::now() < end) (void)read_some(std::chrono::milliseconds(200));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Output that ends after 29.8 s would leave 0.2 s for the exit; the floor makes it a full
    // second.
    std::optional<int> status = reap(std::max(left, std::chrono::milliseconds(1000)));
    if (!status) {
        err_ += "kavri-host did not end within 30 s of quit\n";
        stop();
        status = -1;
    }
    char buffer[4096];
    // Picks up errors written after the last read_some, which expect_clean_end searches.
    for (ssize_t n; (n = read(err_fd_, buffer, sizeof buffer)) > 0;) err_.append(buffer, static_cast<std::size_t>(n));
    return *status;
}

std::string GuiSession::printed() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all + partial_;
}

void expect_clean_end(GuiSession& host) {
    // finish has to come first, as it gathers the last of the error text that the next check
    // reads.
    EXPECT_EQ(host.finish(), 0) << host.printed() << host.errors();
    EXPECT_EQ(host.errors().find("problem:"), std::string::npos) << host.errors();
}

}  // namespace kavri::integration
