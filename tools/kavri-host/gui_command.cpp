#include "tools/kavri-host/gui_command.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "tools/kavri-host/audio_driver.h"
#include "tools/kavri-host/host_window.h"

namespace kavri_host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double gui_rate = 48000.0;
constexpr std::uint32_t gui_block = 256;

int open_descriptors() {
    std::error_code error;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++n;
    return n;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The editor's life in the host window, and the host's loop around it.
class GuiSession {
public:
    GuiSession(PluginInstance& instance, HostWindow& window, AudioDriver& audio)
        : instance_(instance), window_(window), audio_(audio), baseline_(instance.editor_pumps()) {
        instance_.on_editor_resize_request([this](int w, int h) {
            window_.resize({w, h});
            return true;
        });
    }

    bool open_editor() {
        std::string error;
        if (!instance_.open_editor(window_.id(), error)) {
            std::fprintf(stderr, "cannot open the editor: %s\n", error.c_str());
            return false;
        }
        // The host window takes the editor's size, as hosts fit their frame to it.
        if (const auto s = instance_.editor_size()) window_.resize({s->first, s->second});
        tell_size();
        return true;
    }

    // After a close nothing the editor registered may stay behind.
    void close_editor() {
        instance_.close_editor();
        const EditorPumps now = instance_.editor_pumps();
        const auto timers = static_cast<long>(now.timers.size()) - static_cast<long>(baseline_.timers.size());
        const auto fds = static_cast<long>(now.fds.size()) - static_cast<long>(baseline_.fds.size());
        const int children = window_.child_count();
        say("closed: timers " + std::to_string(timers) + " fds " + std::to_string(fds) + " children " +
            std::to_string(children));
        if (timers != 0 || fds != 0 || children != 0)
            instance_.problem("the closed editor left timers, descriptors or windows behind");
        due_.clear();
        told_.reset();
    }

    void propose(HostWindow::Size wanted) {
        if (!instance_.editor_open()) return;
        const auto taken = instance_.propose_editor_size(wanted.width, wanted.height);
        if (taken && !(HostWindow::Size{taken->first, taken->second} == window_.size()))
            window_.resize({taken->first, taken->second});
        tell_size();
    }

    // One turn of the host's loop: waits at most `most` for the window, the editor's
    // descriptors, its timers and standard input, and serves what is ready.
    void turn(Clock::duration most) {
        const auto now = Clock::now();
        const EditorPumps pumps = instance_.editor_pumps();
        std::map<std::uint64_t, Clock::time_point> due;
        Clock::time_point wake = now + most;
        for (const auto& [id, period] : pumps.timers) {
            auto it = due_.find(id);
            due[id] = it != due_.end() ? it->second : now + std::chrono::milliseconds(period);
            wake = std::min(wake, due[id]);
        }
        due_ = std::move(due);

        std::vector<pollfd> fds{{window_.fd(), POLLIN, 0}};
        for (int fd : pumps.fds) fds.push_back({fd, POLLIN, 0});
        if (reading_stdin_) fds.push_back({STDIN_FILENO, POLLIN, 0});
        // Rounded up: a wait cut short wakes before the timer is due and then spins towards it.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        (void)poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait, 0, 1000)));

        if (const auto size = window_.poll()) propose(*size);
        if (window_.close_requested()) quit_ = true;
        for (std::size_t i = 1; i < 1 + pumps.fds.size(); ++i) {
            const EditorPumps still = instance_.editor_pumps();
            const bool registered = std::find(still.fds.begin(), still.fds.end(), fds[i].fd) != still.fds.end();
            if ((fds[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0 && registered) instance_.fire_editor_fd(fds[i].fd);
        }
        for (auto& [id, when] : due_) {
            if (Clock::now() < when) continue;
            const EditorPumps still = instance_.editor_pumps();
            // Copied in: clang++ 14 cannot capture a structured binding.
            const auto t = std::find_if(still.timers.begin(), still.timers.end(),
                                        [timer = id](const auto& x) { return x.first == timer; });
            if (t == still.timers.end()) continue;
            instance_.fire_editor_timer(id);
            ++timer_calls_;
            when = std::max(when + std::chrono::milliseconds(t->second), Clock::now());
        }
        if (reading_stdin_ && (fds.back().revents & (POLLIN | POLLHUP)) != 0) read_stdin();

        for (const std::string& line : instance_.take_editor_messages()) say(line);
        if (instance_.main_thread_work_pending()) {
            audio_.hold();
            bool failed = false;
            if (const auto change = instance_.do_main_thread_work(failed))
                say("restart: latency " + std::to_string(change->from) + " -> " + std::to_string(change->to));
            if (failed) {
                instance_.problem("re-activation failed");
                quit_ = true;
            }
            audio_.release();
        }
        if (HostWindow::errors_seen() > errors_told_) {
            instance_.problem("an X error reached the host's error handler");
            errors_told_ = HostWindow::errors_seen();
        }
    }

    void run_for(Clock::duration span) {
        const auto end = Clock::now() + span;
        while (!quit_ && Clock::now() < end) turn(end - Clock::now());
    }

    // Turns the loop until the editor has taken everything the server had for it when this was
    // called and has drawn what that changed: after a round trip (input that xdotool made, or a
    // resize, is then on the editor's connection) until its timers have fired twice and none of
    // its descriptors is readable, even after another round trip (which brings the completions of
    // what it drew). However loaded the machine, this waits for those events, not for a time; the
    // bound only keeps an editor that never rests from holding the host. Without an editor, a
    // short turn passes on what the plug-in sent meanwhile.
    void settle() {
        window_.sync();
        if (!instance_.editor_open()) {
            turn(std::chrono::milliseconds(20));
            return;
        }
        const std::uint64_t from = timer_calls_;
        const auto give_up = Clock::now() + std::chrono::seconds(20);
        while (!quit_ && instance_.editor_open() && Clock::now() < give_up) {
            turn(std::chrono::milliseconds(100));
            const bool ticked = timer_calls_ >= from + 2 || instance_.editor_pumps().timers.empty();
            if (!ticked || editor_readable()) continue;
            window_.sync();
            if (!editor_readable()) return;
        }
    }

    [[nodiscard]] bool editor_readable() {
        std::vector<pollfd> fds;
        for (int fd : instance_.editor_pumps().fds) fds.push_back({fd, POLLIN, 0});
        return !fds.empty() && poll(fds.data(), fds.size(), 0) > 0;
    }

    int run(const GuiOptions& options) {
        say("window " + std::to_string(window_.id()));
        if (!open_editor()) return 2;
        if (options.size) propose({options.size->first, options.size->second});
        const auto shot_at = Clock::now() + std::chrono::milliseconds(options.after_ms);
        while (!quit_) {
            if (!commands_.empty()) {
                const std::string line = commands_.front();
                commands_.erase(commands_.begin());
                command(line);
                continue;
            }
            if (options.screenshot && Clock::now() >= shot_at) {
                picture(*options.screenshot);
                break;
            }
            turn(options.screenshot ? std::max(shot_at - Clock::now(), Clock::duration::zero())
                                    : std::chrono::milliseconds(100));
        }
        if (instance_.editor_open()) close_editor();
        return 0;
    }

private:
    void tell_size() {
        const auto s = instance_.editor_size();
        if (!s || (told_ && *told_ == *s)) return;
        told_ = s;
        say("editor size " + std::to_string(s->first) + "x" + std::to_string(s->second));
    }

    void picture(const std::string& path) {
        settle();
        const std::string error = window_.screenshot(path);
        if (!error.empty()) {
            instance_.problem("screenshot: " + error);
            return;
        }
        const auto s = window_.size();
        say("screenshot " + path + " " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }

    void read_stdin() {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            reading_stdin_ = false;
            return;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
            if (end > 0) commands_.push_back(pending_.substr(0, end));
    }

    // Commands on standard input, one a line, each answered with "done" and the line.
    void command(const std::string& line) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "size") {
            int w = 0, h = 0;
            if (in >> w >> h) {
                window_.resize({w, h});
                propose({w, h});
            }
        } else if (verb == "screenshot") {
            std::string path;
            if (in >> path) picture(path);
        } else if (verb == "settle") {
            settle();
        } else if (verb == "wait") {
            int ms = 0;
            if (in >> ms) run_for(std::chrono::milliseconds(ms));
        } else if (verb == "close") {
            if (instance_.editor_open()) close_editor();
        } else if (verb == "open") {
            if (!instance_.editor_open()) (void)open_editor();
        } else if (verb == "cycle") {
            cycle(in);
        } else if (verb == "level") {
            say("level " + std::to_string(audio_.last_peak()));
        } else if (verb == "quit") {
            quit_ = true;
        } else {
            say("unknown command: " + line);
            return;
        }
        say("done " + line);
    }

    // Closes and opens the editor again and again; the descriptors open after the first close
    // (the module's clipboard connection among them) must be all there are after the last.
    void cycle(std::istringstream& in) {
        int n = 0;
        if (!(in >> n) || n <= 0) return;
        int first = -1;
        for (int i = 0; i < n && !quit_; ++i) {
            if (instance_.editor_open()) close_editor();
            if (first < 0) first = open_descriptors();
            if (!open_editor()) return;
            settle();
        }
        close_editor();
        const int last = open_descriptors();
        say("descriptors after the first close " + std::to_string(first) + ", after the last " + std::to_string(last));
        if (last != first) instance_.problem("the editor's windows left descriptors open");
        (void)open_editor();
    }

    PluginInstance& instance_;
    HostWindow& window_;
    AudioDriver& audio_;
    EditorPumps baseline_;  // what the plug-in registered before any editor
    std::map<std::uint64_t, Clock::time_point> due_;
    std::optional<std::pair<int, int>> told_;
    bool quit_ = false;
    bool reading_stdin_ = true;
    std::string pending_;
    std::vector<std::string> commands_;
    int errors_told_ = 0;
    std::uint64_t timer_calls_ = 0;  // the editor's timers fired so far
};

}  // namespace

int run_gui(PluginInstance& instance, const GuiOptions& options) {
    if (!instance.activate(gui_rate, gui_block)) {
        std::fprintf(stderr, "activate failed\n");
        return 2;
    }
    std::string error;
    auto window = HostWindow::open({900, 580}, "kavri-host", error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    int status = 0;
    {
        AudioDriver audio(instance, gui_rate, gui_block);
        GuiSession session(instance, *window, audio);
        status = session.run(options);
        say("blocks " + std::to_string(audio.blocks()));
        if (audio.bad_samples() != 0)
            instance.problem(std::to_string(audio.bad_samples()) + " output samples not finite or beyond 4");
    }
    return status;
}

}  // namespace kavri_host
