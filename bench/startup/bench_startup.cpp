// Start-up time from exec to the window mapped, painted and idle: the program
// on an empty drive against a bare Qt Widgets window built with the same flags,
// started in turns in one private Xvfb server.
//
//   figure startup_vs_empty_qt  program / bare window, medians (target <= 1.5)
//   figure startup_ms           the program, median
//
// Idle is the answer to a _NET_WM_PING sent as soon as the window is mapped:
// the toolkit answers it from its event loop, after the exposure the map
// queued before it has been painted.
//
// With --once <command...> it times one start of that command in the same
// setting and prints the milliseconds (for a profiler wrapped around it).
// With --drawn <rounds> <command...>... (commands split by "--") it starts each
// command in turns and prints, per command, the times from exec until its
// window shows what it finally shows (its content sampled every few ms, the
// time of the first sample of the last unchanged run) and then answers a ping:
// for a picture viewer given a file, launch until the picture is drawn. The
// working folder is drive C and each command's working folder.
// With --program <path> another build of the program takes its place, for
// A/B runs in turns.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>  // environ: g++ defines _GNU_SOURCE
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutMs = 20'000;
constexpr int kRounds = 11;
constexpr int kStopGraceMs = 5'000;  // a profiler writes its data out on SIGINT

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A private X server on a display number it picks itself, TCP off.
struct Server {
    pid_t pid = -1;
    std::string display;
};

std::optional<Server> startServer()
{
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    // -noreset: the server would start over as each program leaves, refusing
    // the next one if it connects meanwhile.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset",
                                     "-screen", "0", "1024x768x24"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Server server;
    auto argv = pointers(args);
    const int failed = posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    char c = 0;
    std::string number;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return std::nullopt;
    server.display = ":" + number;
    return server;
}

class Watcher {
public:
    explicit Watcher(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Maps of top-level windows, and the ping answers, which the toolkit
        // sends to the root for its structure listeners.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        protocols_ = atom("WM_PROTOCOLS");
        ping_ = atom("_NET_WM_PING");
    }
    ~Watcher() { xcb_disconnect(c_); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    bool ok() const { return ping_ != XCB_NONE; }

    // Until a top-level window is mapped and has answered a ping; false on timeout.
    bool waitMappedAndIdle()
    {
        xcb_window_t window = XCB_NONE;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (Clock::now() < deadline) {
            xcb_generic_event_t* event = next(deadline);
            if (!event) return false;
            const uint8_t type = event->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect) {
                    window = map->window;
                    sendPing(window);
                }
            } else if (type == XCB_CLIENT_MESSAGE && window != XCB_NONE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                const bool answer = message->type == protocols_ && message->data.data32[0] == ping_ &&
                                    message->data.data32[2] == window;
                if (answer) {
                    std::free(event);
                    return true;
                }
            }
            std::free(event);
        }
        return false;
    }

    // Until a top-level window is mapped, its content has stopped changing for
    // kSettledMs, and it has answered a ping sent after the first sample of
    // that final content (a window that takes no pings, as feh's, is done at
    // that sample); the time of that, or nothing on timeout.
    std::optional<Clock::time_point> waitDrawnAndIdle()
    {
        constexpr int kSettledMs = 1500;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
        xcb_window_t window = XCB_NONE;
        std::vector<uint32_t> last;
        Clock::time_point changed{};
        std::vector<Clock::time_point> answers;
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const uint8_t type = event->response_type & 0x7F;
                if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (!map->override_redirect) window = map->window;
                } else if (type == XCB_CLIENT_MESSAGE && window != XCB_NONE) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if (message->type == protocols_ && message->data.data32[0] == ping_) answers.push_back(Clock::now());
                }
                std::free(event);
            }
            if (xcb_connection_has_error(c_)) return std::nullopt;
            if (window == XCB_NONE) {
                ::usleep(1000);
                continue;
            }
            const Clock::time_point now = Clock::now();
            std::vector<uint32_t> content = sample(window);
            if (content != last) {
                last = std::move(content);
                changed = now;
            }
            sendPing(window);
            if (now - changed >= std::chrono::milliseconds(kSettledMs)) {
                if (!takesPings(window)) return changed;
                for (const Clock::time_point answer : answers)
                    if (answer >= changed) return answer;
            }
            ::usleep(3000);
        }
        return std::nullopt;
    }

    // Forgets the events of windows that are gone.
    void drain()
    {
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) std::free(event);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return a;
    }

    void sendPing(xcb_window_t window)
    {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = protocols_;
        ping.data.data32[0] = ping_;
        ping.data.data32[1] = XCB_CURRENT_TIME;
        ping.data.data32[2] = window;
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(c_);
    }

    bool takesPings(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, protocols_, XCB_ATOM_ATOM, 0, 64), nullptr);
        bool found = false;
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) found = found || atoms[i] == ping_;
        }
        std::free(reply);
        return found;
    }

    // Every eighth pixel of every eighth row of the window; empty when it cannot be read.
    std::vector<uint32_t> sample(xcb_window_t window)
    {
        std::vector<uint32_t> pixels;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        if (!geometry) return pixels;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u), nullptr);
        if (image && geometry->width > 0 && xcb_get_image_data_length(image) == geometry->width * geometry->height * 4) {
            const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
            for (int y = 0; y < geometry->height; y += 8)
                for (int x = 0; x < geometry->width; x += 8) pixels.push_back(data[size_t(y) * geometry->width + size_t(x)]);
        }
        std::free(image);
        std::free(geometry);
        return pixels;
    }

    xcb_generic_event_t* next(Clock::time_point deadline)
    {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_)) return event;
            if (xcb_connection_has_error(c_)) return nullptr;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return nullptr;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, int(left));
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t protocols_ = XCB_NONE;
    xcb_atom_t ping_ = XCB_NONE;
};

struct Run {
    double ms = -1;
    double cpuMs = 0;  // user and system time until it was stopped
};

// The environment of a start: the private display, the xcb platform, and
// drive C on an empty folder that is also the working folder.
std::vector<std::string> environment(const std::string& display, const std::string& drive)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const bool replaced = entry.starts_with("DISPLAY=") || entry.starts_with("QT_QPA_PLATFORM=") ||
                              entry.starts_with("QUELMARO_DRIVES=");
        if (!replaced) env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("QUELMARO_DRIVES=C=" + drive);
    return env;
}

// Ends the process group of pid and reaps pid: SIGINT first, which a profiler
// wrapped around the program also ends on, then SIGKILL after a grace period.
rusage stop(pid_t pid)
{
    rusage usage{};
    if (pid <= 0) return usage;
    ::kill(-pid, SIGINT);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStopGraceMs);
    bool killed = false;
    int status = 0;
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (!killed && Clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            killed = true;
        }
        ::usleep(1000);
    }
    return usage;
}

// Starts the command in its own process group, in the folder, output discarded; -1 when it cannot.
pid_t spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A background job of a non-interactive shell ignores SIGINT, and so would
    // the program it inherits that from: the stop needs it back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    auto argv = pointers(args);
    auto envp = pointers(env);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failed == 0 ? pid : -1;
}

Run startOnce(Watcher& watcher, const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::string& folder)
{
    Run run;
    const auto begin = Clock::now();
    const pid_t pid = spawn(args, env, folder);
    if (pid < 0) return run;
    if (watcher.waitMappedAndIdle()) run.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    const rusage usage = stop(pid);
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    watcher.drain();
    return run;
}

// Each command in turns, rounds times after one warm start each; prints each
// command's times.
int drawnInTurns(Watcher& watcher, int rounds, const std::vector<std::vector<std::string>>& commands,
                 const std::vector<std::string>& env, const std::string& folder)
{
    std::vector<std::vector<double>> times(commands.size());
    for (int round = -1; round < rounds; ++round) {
        for (size_t i = 0; i < commands.size(); ++i) {
            const auto begin = Clock::now();
            const pid_t pid = spawn(commands[i], env, folder);
            if (pid < 0) return 1;
            const std::optional<Clock::time_point> drawn = watcher.waitDrawnAndIdle();
            stop(pid);
            watcher.drain();
            if (!drawn) {
                std::fprintf(stderr, "%s: nothing drawn\n", commands[i][0].c_str());
                return 1;
            }
            if (round >= 0) times[i].push_back(std::chrono::duration<double, std::milli>(*drawn - begin).count());
        }
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        std::printf("%s:", commands[i][0].c_str());
        for (const double t : times[i]) std::printf(" %.0f", t);
        std::printf(" ms (median %.0f)\n", median(times[i]));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    char folderTemplate[] = "/tmp/qm-startup-XXXXXX";
    if (!::mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    const auto server = startServer();
    if (!server) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    int status = 1;
    {
        Watcher watcher(server->display);
        const auto env = environment(server->display, folder);
        if (!watcher.ok()) {
            std::fprintf(stderr, "no connection to %s\n", server->display.c_str());
        } else if (argc >= 4 && std::string(argv[1]) == "--drawn") {
            std::vector<std::vector<std::string>> commands(1);
            for (int i = 3; i < argc; ++i) {
                if (std::string(argv[i]) == "--") commands.emplace_back();
                else commands.back().push_back(argv[i]);
            }
            // The pictures' folder, the working one, is drive C and where each starts.
            char here[4096];
            if (::getcwd(here, sizeof here) != nullptr)
                status = drawnInTurns(watcher, std::atoi(argv[2]), commands, environment(server->display, here), here);
        } else if (argc >= 3 && std::string(argv[1]) == "--once") {
            const Run run = startOnce(watcher, std::vector<std::string>(argv + 2, argv + argc), env, folder);
            std::printf("%.1f ms, %.1f ms CPU\n", run.ms, run.cpuMs);
            status = run.ms < 0 ? 1 : 0;
        } else {
            const std::string programPath = argc >= 3 && std::string(argv[1]) == "--program" ? argv[2] : QM_PROGRAM;
            std::vector<double> program, bare, programCpu, bareCpu;
            bool failed = false;
            // One start of each first: the page cache and the font cache warm up.
            startOnce(watcher, {programPath}, env, folder);
            startOnce(watcher, {QM_EMPTY_WINDOW}, env, folder);
            for (int round = 0; round < kRounds && !failed; ++round) {
                const Run p = startOnce(watcher, {programPath}, env, folder);
                const Run b = startOnce(watcher, {QM_EMPTY_WINDOW}, env, folder);
                failed = p.ms < 0 || b.ms < 0;
                program.push_back(p.ms);
                bare.push_back(b.ms);
                programCpu.push_back(p.cpuMs);
                bareCpu.push_back(b.cpuMs);
            }
            if (!failed) {
                std::fprintf(stderr, "program %.1f ms (%.1f ms CPU), bare window %.1f ms (%.1f ms CPU)\n",
                             median(program), median(programCpu), median(bare), median(bareCpu));
                std::printf("figure startup_vs_empty_qt %.2f\n", median(program) / median(bare));
                std::printf("figure startup_ms %.1f\n", median(program));
                status = 0;
            }
        }
    }
    ::kill(server->pid, SIGTERM);
    ::waitpid(server->pid, nullptr, 0);
    ::rmdir(folder.c_str());
    return status;
}
