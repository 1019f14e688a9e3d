// Times how long programs take from launch until their first top-level window is
// mapped on the X display named by DISPLAY.
//
// It listens for SubstructureNotify on the root window, starts the program with
// posix_spawn and stops the clock at the first MapNotify of a child of the root: under
// a reparenting window manager that is the frame around the program's window, which
// the manager maps as soon as the program asks for its own to be mapped (evilwm makes
// its frames override-redirect, so those are counted too; nothing else maps while a
// program starts). The wait is a poll() on the X connection, so the figure is not
// rounded to any sleep.
//
//   startwatch [--runs N] [--warmup N] [--timeout-ms MS] [--goal RATIO] [--log FILE]
//              PROGRAM BASELINE [BASELINE...]
//
// PROGRAM and each BASELINE are started in turn, N times each after the warm-up runs
// (the order rotating from run to run), and the median and minimum of each are
// printed with the ratio of PROGRAM to each BASELINE, and whether the ratio to the
// last BASELINE is within RATIO. Each program is ended (SIGTERM, then SIGKILL) as
// soon as its window has been seen. Exit status 0 when every run was measured, 1
// otherwise.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int runs = 10;
    int warmup = 1;
    int timeoutMs = 30000;
    double goal = 1.2;
    std::string log = "/dev/null";
    std::vector<std::string> programs; // the program, then its baselines
};

struct EventDeleter {
    void operator()(void *p) const { std::free(p); }
};
using Event = std::unique_ptr<xcb_generic_event_t, EventDeleter>;

[[noreturn]] void usage()
{
    std::fprintf(stderr,
        "usage: startwatch [--runs N] [--warmup N] [--timeout-ms MS] [--goal RATIO] [--log FILE] "
        "PROGRAM BASELINE [BASELINE...]\n");
    std::exit(2);
}

Options parse(int argc, char **argv)
{
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (arg == "--runs")
            o.runs = std::atoi(value().c_str());
        else if (arg == "--warmup")
            o.warmup = std::atoi(value().c_str());
        else if (arg == "--timeout-ms")
            o.timeoutMs = std::atoi(value().c_str());
        else if (arg == "--goal")
            o.goal = std::atof(value().c_str());
        else if (arg == "--log")
            o.log = value();
        else if (arg.starts_with("--"))
            usage();
        else
            positional.push_back(arg);
    }
    if (positional.size() < 2 || o.runs < 1 || o.warmup < 0 || o.timeoutMs < 1 || o.goal <= 0)
        usage();
    o.programs = positional;
    return o;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Display
{
public:
    Display()
    {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) {
            std::fprintf(stderr, "startwatch: cannot open the X display (DISPLAY=%s)\n",
                std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
            std::exit(1);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
    }
    ~Display() { xcb_disconnect(m_conn); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    // True when another client (the window manager) holds SubstructureRedirect on
    // the root; only one client can, so asking for it tells.
    bool windowManagerRunning()
    {
        const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t *error = xcb_request_check(
            m_conn, xcb_change_window_attributes_checked(m_conn, m_root, XCB_CW_EVENT_MASK, &redirect));
        const bool held = error && error->error_code == XCB_ACCESS;
        std::free(error);
        if (!held)
            listen();
        return held;
    }

    void listen()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        roundTrip();
    }

    // Throws away whatever is queued, so a run sees only its own events.
    void drain()
    {
        roundTrip();
        while (Event e {xcb_poll_for_event(m_conn)}) { }
    }

    // Waits up to timeoutMs for the first map of a top-level. Empty on timeout, on a
    // broken connection, or when stillRunning() says the program has gone.
    template <typename StillRunning>
    std::optional<Clock::time_point> waitForMap(int timeoutMs, StillRunning stillRunning)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (Event e {xcb_poll_for_event(m_conn)}) {
                if ((e->response_type & 0x7f) != XCB_MAP_NOTIFY)
                    continue;
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(e.get());
                if (map->event == m_root)
                    return Clock::now();
            }
            if (xcb_connection_has_error(m_conn))
                return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || !stillRunning())
                return std::nullopt;
            // The slice only bounds how soon a dead program is noticed: poll() returns
            // as soon as the X server sends anything.
            pollfd fd {xcb_get_file_descriptor(m_conn), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
        }
    }

private:
    void roundTrip() { std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }

    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
};

pid_t launch(const std::string &path, const std::string &log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char *> argv {const_cast<char *>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "startwatch: cannot start %s: %s\n", path.c_str(), std::strerror(rc));
        return -1;
    }
    return pid;
}

void finish(pid_t pid)
{
    kill(pid, SIGTERM);
    const Clock::time_point start = Clock::now();
    for (;;) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return;
        if (msSince(start) > 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        usleep(2000);
    }
}

// Milliseconds from launch to the first mapped top-level; empty when none came.
std::optional<double> measure(Display &display, const std::string &path, const Options &o)
{
    display.drain();
    const Clock::time_point start = Clock::now();
    const pid_t pid = launch(path, o.log);
    if (pid < 0)
        return std::nullopt;
    bool exited = false;
    const auto mapped = display.waitForMap(o.timeoutMs, [&] {
        int status = 0;
        exited = waitpid(pid, &status, WNOHANG) == pid;
        return !exited;
    });
    if (!exited)
        finish(pid);
    if (!mapped) {
        std::fprintf(
            stderr, "startwatch: %s showed no window (%s)\n", path.c_str(), exited ? "it ended first" : "timed out");
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(*mapped - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string name(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    Display display;

    // Wait for the window manager, so that every run is timed against the same setup.
    const Clock::time_point waitStart = Clock::now();
    while (!display.windowManagerRunning()) {
        if (msSince(waitStart) > 10000) {
            std::fprintf(stderr, "startwatch: no window manager is running on this display\n");
            return 1;
        }
        usleep(10000);
    }
    display.listen();

    const size_t count = o.programs.size();
    std::vector<std::vector<double>> times(count);
    for (int i = 0; i < o.warmup + o.runs; ++i) {
        const bool counted = i >= o.warmup;
        // Rotate which one goes first, so none always follows another.
        std::vector<double> run(count);
        for (size_t k = 0; k < count; ++k) {
            const size_t p = (k + static_cast<size_t>(i)) % count;
            const std::optional<double> t = measure(display, o.programs[p], o);
            if (!t)
                return 1;
            run[p] = *t;
        }
        std::printf("%s %2d", counted ? "run   " : "warmup", counted ? i - o.warmup + 1 : i + 1);
        for (size_t p = 0; p < count; ++p)
            std::printf("   %-12s %8.1f ms", name(o.programs[p]).c_str(), run[p]);
        std::printf("\n");
        std::fflush(stdout);
        if (counted)
            for (size_t p = 0; p < count; ++p)
                times[p].push_back(run[p]);
    }

    std::printf("\nlaunch to window shown, %d runs each:\n", o.runs);
    std::vector<double> medians(count), minimums(count);
    for (size_t p = 0; p < count; ++p) {
        medians[p] = median(times[p]);
        minimums[p] = *std::min_element(times[p].begin(), times[p].end());
        std::printf("  %-12s median %8.1f ms   min %8.1f ms\n", name(o.programs[p]).c_str(), medians[p], minimums[p]);
    }
    const std::string a = name(o.programs[0]);
    for (size_t p = 1; p < count; ++p)
        std::printf("  ratio %s/%s: %.2fx (median), %.2fx (min)\n", a.c_str(), name(o.programs[p]).c_str(),
            medians[0] / medians[p], minimums[0] / minimums[p]);
    const double ratio = medians[0] / medians[count - 1];
    std::printf("  goal %s/%s <= %.2fx: %s\n", a.c_str(), name(o.programs[count - 1]).c_str(), o.goal,
        ratio <= o.goal ? "met" : "NOT met");
    return 0;
}
