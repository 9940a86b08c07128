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
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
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

Run startOnce(Watcher& watcher, std::vector<std::string> args, std::vector<std::string> env,
              const std::string& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A background job of a non-interactive shell ignores SIGINT, and so would
    // the program it inherits that from: the stop below needs it back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    auto argv = pointers(args);
    auto envp = pointers(env);

    Run run;
    pid_t pid = -1;
    const auto begin = Clock::now();
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return run;
    if (watcher.waitMappedAndIdle()) run.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    const rusage usage = stop(pid);
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    watcher.drain();
    return run;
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
