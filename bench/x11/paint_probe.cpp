/*
 * Runs a program as an X client and times its drawing, using DAMAGE reports as the sign of a paint
 * and XTEST to press keys. Start launches the program and resets what is known of its windows;
 * Pump then reads the events, keeps the window list current and returns when something was drawn.
 * The waiting methods and Key are loops around Pump, so the list is only as fresh as the last
 * Pump. Keys go to whatever has the focus, so a caller lets the window settle and focuses it
 * first. Server provides a separate Xvfb display, with openbox if wanted.
 */
#include "bench/x11/paint_probe.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace paint_probe {

namespace {

// Negative when b is earlier than a; WaitReadable relies on this to notice a deadline already
// past.
double MsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Waits for the connection's socket to become readable until the deadline; false at the deadline.
bool WaitReadable(xcb_connection_t *c, Clock::time_point deadline) {
    const double ms = MsBetween(Clock::now(), deadline);
    if (ms <= 0)
        return false;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    // poll takes whole milliseconds. A remainder of 0.4 would become 0 and turn the wait into a
    // busy loop, so it is raised to 1; 7.9 becomes 7 and the caller's loop waits out the rest.
    const int timeout = static_cast<int>(std::max(1.0, ms));
    return poll(&fd, 1, timeout) > 0;
}

} // namespace

// Failures are left in error_ instead of being thrown. An empty display name means the one in
// DISPLAY.
Probe::Probe(const std::string &display) {
    c_ = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error state has to be asked for.
    if (!c_ || xcb_connection_has_error(c_)) {
        error_ = "cannot connect to the X server";
        return;
    }
    const xcb_setup_t *setup = xcb_get_setup(c_);
    root_ = xcb_setup_roots_iterator(setup).data->root;
    // The mask covers the id bits a client chooses itself; the remaining bits are its base. With
    // mask 0x1FFFFF, window 0x1400003 belongs to base 0x1400000, which is how windows are matched
    // to programs below.
    idMask_ = setup->resource_id_mask;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c_, &xcb_damage_id);
    const xcb_query_extension_reply_t *test = xcb_get_extension_data(c_, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present) {
        error_ = "the X server lacks the DAMAGE or the XTEST extension";
        return;
    }
    // The server assigns extension event numbers at run time, so the number is computed from
    // first_event.
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    // DAMAGE refuses its other requests until the client has asked for the version. The replies
    // themselves are not needed.
    free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    free(xcb_test_get_version_reply(c_, xcb_test_get_version(c_, 2, 2), nullptr));
    // Selected on the root, this reports the creation of top-level windows, so a new program's
    // windows are noticed without polling.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
}

Probe::~Probe() {
    Stop();
    if (c_)
        xcb_disconnect(c_);
}

// Ends any earlier program, then launches argv in its own process group. Returns the child's pid,
// or -1 if fork fails, which the pid_ > 0 tests elsewhere treat as no program.
pid_t Probe::Start(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
                   const std::string &folder, const std::string &logFile) {
    Stop();
    // The damage ids are held only in this list, so they are released before it is cleared.
    for (Watched &w : windows_)
        xcb_damage_destroy(c_, w.damage);
    windows_.clear();
    // The windows of the clients already there (a window manager's frames among them) are not
    // the program's, whenever they come. A program ended just before may still have windows
    // until the X server has seen it go; its successor may then take its resource base.
    const long long previous = clientBase_;
    clientBase_ = -1;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    for (bool gone = false; !gone;) {
        // The list is rebuilt on each pass, so a base that has vanished since the last pass is not
        // kept. The root's own base is included too.
        otherBases_.assign(1, root_ & ~idMask_);
        if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr)) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                otherBases_.push_back(children[i] & ~idMask_);
            free(tree);
        }
        // The wait ends when no earlier program was identified, when its base owns no child of the
        // root any more, or after five seconds.
        gone = previous < 0 ||
               std::find(otherBases_.begin(), otherBases_.end(), previous) == otherBases_.end() ||
               Clock::now() > deadline;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // polling the X server's cleanup
    }
    // Once this reply is in, events caused by earlier requests are queued, and the loop below can
    // discard them before the new program starts.
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); // a round trip
    while (xcb_generic_event_t *e = xcb_poll_for_event(c_))
        free(e);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // Taken before fork, so process creation and program loading count towards the first paint.
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
        // Makes the child's pid its group id as well, which lets Stop signal the whole group with
        // -pid_.
        setpgid(0, 0);
        // putenv stores the pointer, not a copy; the strings stay alive until exec replaces the
        // process.
        for (const std::string &e : environment)
            putenv(const_cast<char *>(e.c_str()));
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        // Opened after chdir, so a relative log name is taken from folder. Output is appended, so
        // successive starts can share a log.
        const int out =
            open(logFile.empty() ? "/dev/null" : logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execvp(args[0], args.data());
        // Reached only if exec failed. _exit skips the parent's exit handlers and stdio buffers,
        // which fork duplicated.
        _exit(127);
    }
    return pid_;
}

// Starts damage reports for a window; a window already in the list is left alone, so it never gets
// two damage objects.
void Probe::Watch(unsigned window, int width, int height) {
    for (const Watched &w : windows_)
        if (w.window == window)
            return;
    Watched w;
    w.window = window;
    w.width = width;
    w.height = height;
    w.damage = xcb_generate_id(c_);
    // Raw rectangles arrive for each drawing operation and do not accumulate on the server, so
    // nothing has to be subtracted between reports.
    xcb_damage_create(c_, w.damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // A window manager may reparent the window into a frame, after which the root's selection no
    // longer covers it. Selecting on the window itself keeps its size and map state coming.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
    windows_.push_back(w);
}

// Handles queued events and returns the arrival time of the last damage among them, or nothing at
// the deadline or on a broken connection. The pixel and report counters are added to, not reset,
// so a caller can total several calls.
std::optional<Clock::time_point> Probe::Pump(Clock::time_point deadline, long long *pixels, int *reports,
                                             bool caretsQuiet) {
    std::optional<Clock::time_point> last;
    for (;;) {
        xcb_generic_event_t *e = xcb_poll_for_event(c_);
        if (!e) {
            // Once damage has been seen, an empty queue ends the call at once; waiting happens
            // only while there is none. Other events do not end it.
            if (last || xcb_connection_has_error(c_) || !WaitReadable(c_, deadline))
                return last;
            continue;
        }
        const auto now = Clock::now();
        // The top bit marks events sent by another client. Clearing it lets a window manager's
        // synthetic ConfigureNotify be handled like a real one.
        const std::uint8_t type = e->response_type & 0x7F;
        if (type == damageEvent_) {
            auto *d = reinterpret_cast<xcb_damage_notify_event_t *>(e);
            for (const Watched &w : windows_)
                if (w.damage == d->damage) {
                    // Small areas are taken for a caret: 2 x 20 is one, 17 x 20 is not. With
                    // caretsQuiet they do not set the returned time but still count in pixels and
                    // reports.
                    const bool caret = d->area.width <= 16 && d->area.height <= 64;
                    if (!caretsQuiet || !caret)
                        last = now;
                    if (std::getenv("PAINT_PROBE_VERBOSE"))
                        std::fprintf(stderr, "damage %.3f %d,%d %dx%d\n", MsBetween(start_, now), d->area.x,
                                     d->area.y, d->area.width, d->area.height);
                    if (pixels)
                        *pixels += static_cast<long long>(d->area.width) * d->area.height;
                    if (reports)
                        ++*reports;
                }
        } else if (type == XCB_CREATE_NOTIFY) {
            auto *c = reinterpret_cast<xcb_create_notify_event_t *>(e);
            const long long base = c->window & ~idMask_;
            // The first new child of the root whose base was absent at the start identifies the
            // program; from then on its base alone decides what is watched.
            if (pid_ > 0 && c->parent == root_ && clientBase_ < 0 &&
                std::find(otherBases_.begin(), otherBases_.end(), base) == otherBases_.end())
                clientBase_ = base;
            if (pid_ > 0 && base == clientBase_)
                Watch(c->window, c->width, c->height);
        } else if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            const xcb_window_t window = type == XCB_MAP_NOTIFY
                                            ? reinterpret_cast<xcb_map_notify_event_t *>(e)->window
                                            : reinterpret_cast<xcb_unmap_notify_event_t *>(e)->window;
            for (Watched &w : windows_)
                if (w.window == window)
                    w.mapped = type == XCB_MAP_NOTIFY;
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto *c = reinterpret_cast<xcb_configure_notify_event_t *>(e);
            for (Watched &w : windows_)
                if (w.window == c->window) {
                    w.width = c->width;
                    w.height = c->height;
                }
        } else if (type == XCB_DESTROY_NOTIFY) {
            auto *d = reinterpret_cast<xcb_destroy_notify_event_t *>(e);
            // The server drops a damage object with its window, so the entry must go too, or Start
            // would later destroy an id that no longer exists.
            std::erase_if(windows_, [&](const Watched &w) { return w.window == d->window; });
        }
        free(e);
    }
}

// The limit runs from start_, not from this call, so time spent between Start and here is already
// used up.
std::optional<double> Probe::WaitFirstPaint(double limitMs) {
    const auto deadline = start_ + std::chrono::microseconds(static_cast<long long>(limitMs * 1000));
    while (Clock::now() < deadline) {
        if (auto t = Pump(deadline))
            return MsBetween(start_, *t);
    }
    return std::nullopt;
}

// Picks the mapped window of largest area: 800 x 600 (480000) wins over 200 x 300 (60000). On a
// tie the one watched first stays; 0 means none is mapped.
unsigned Probe::MainWindow() {
    const Watched *best = nullptr;
    for (const Watched &w : windows_)
        if (w.mapped && (!best || w.width * w.height > best->width * best->height))
            best = &w;
    return best ? best->window : 0;
}

// True once the main window is at least minWidth wide and nothing but carets was drawn for
// quietMs; false at the limit.
bool Probe::WaitSettled(double quietMs, double limitMs, int minWidth) {
    const auto deadline = Clock::now() + std::chrono::microseconds(static_cast<long long>(limitMs * 1000));
    const auto quiet = std::chrono::microseconds(static_cast<long long>(quietMs * 1000));
    auto lastDrawn = Clock::now();
    while (Clock::now() < deadline) {
        const unsigned main = MainWindow();
        int width = 0;
        for (const Watched &w : windows_)
            if (w.window == main)
                width = w.width;
        const bool ready = main != 0 && width >= minWidth;
        if (ready && Clock::now() - lastDrawn >= quiet)
            return true;
        // When ready, waits just to the end of the quiet time: with quiet 200 and the last drawing
        // at 1000 that is 1200, and a drawing at 1100 moves it to 1300. Otherwise the wait is cut
        // to one quiet period, because mapping or resizing does not end Pump by itself.
        auto until = std::min(deadline, ready ? lastDrawn + quiet : Clock::now() + quiet);
        // Carets are ignored here, since a blinking one would keep restarting the quiet time.
        if (auto t = Pump(until, nullptr, nullptr, true))
            lastDrawn = *t;
    }
    return false;
}

void Probe::FocusMainWindow() {
    if (const unsigned w = MainWindow()) {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        // The reply shows that the server has handled the focus change, so a key sent next goes to
        // this window.
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
}

// Looks only at the first keysym of each keycode, the unshifted one; a symbol that needs Shift
// gives 0. With min_keycode 8, a match at k = 30 is keycode 38.
unsigned Probe::KeycodeOf(unsigned keysym) {
    const xcb_setup_t *setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    unsigned found = 0;
    for (int k = 0; k < count && !found; ++k)
        if (per > 0 && syms[k * per] == keysym)
            found = static_cast<unsigned>(setup->min_keycode + k);
    free(map);
    return found;
}

// Presses and releases a key and measures the drawing that follows. Nothing is returned when the
// key has no keycode or nothing is drawn within limitMs.
std::optional<Burst> Probe::Key(unsigned keysym, double quietMs, double limitMs) {
    const unsigned code = KeycodeOf(keysym);
    if (!code)
        return std::nullopt;
    // What was drawn before the key does not count.
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    // A deadline of now makes Pump empty the queue without waiting; the round trip before it has
    // brought in the earlier damage.
    Pump(Clock::now());
    Burst burst;
    const auto sent = Clock::now();
    xcb_test_fake_input(c_, XCB_KEY_PRESS, static_cast<std::uint8_t>(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, static_cast<std::uint8_t>(code), XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
    xcb_flush(c_);
    const auto deadline = sent + std::chrono::microseconds(static_cast<long long>(limitMs * 1000));
    auto first = Pump(deadline, &burst.pixels, &burst.reports);
    if (!first)
        return std::nullopt;
    burst.firstMs = MsBetween(sent, *first);
    auto last = *first;
    const auto quiet = std::chrono::microseconds(static_cast<long long>(quietMs * 1000));
    // The quiet time restarts at each drawing: with quiet 50 and drawings at 5, 9 and 14 ms the
    // loop ends at 64 and lastMs is 14. limitMs bounds only the wait for the first one.
    while (auto more = Pump(last + quiet, &burst.pixels, &burst.reports))
        last = *more;
    burst.lastMs = MsBetween(sent, last);
    return burst;
}

// Does nothing when no program is running, so Start and the destructor can call it freely.
void Probe::Stop(bool gently) {
    if (pid_ <= 0)
        return;
    int status = 0;
    if (gently) {
        kill(pid_, SIGTERM); // the program alone: a wrapper (a profiler) ends it in its turn
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (waitpid(pid_, &status, WNOHANG) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // polling the program's end
        // If the loop already reaped the child, this call returns -1, also nonzero, and the stop
        // is complete. Only 0, still running after ten seconds, falls through to SIGKILL.
        if (waitpid(pid_, &status, WNOHANG) != 0) {
            pid_ = -1;
            return;
        }
    }
    kill(-pid_, SIGKILL); // the program's process group: it and what it started
    // SIGKILL cannot be ignored, so a blocking wait is enough to reap the child.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// ---- the X server ---------------------------------------------------------------------------

Server::Server(int width, int height) {
    // The pipe brings back the display number: Xvfb picks a free one and writes it to the
    // descriptor given by -displayfd.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    xvfb_ = fork();
    if (xvfb_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end closed, read sees end of file if Xvfb dies, instead
    // of waiting out the timeout.
    close(fds[1]);
    std::string number;
    char ch;
    pollfd p{fds[0], POLLIN, 0};
    // Reads byte by byte to the newline, waiting up to ten seconds for each: "99" and a newline
    // give ":99". With no digits, display_ is not set.
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

Server::~Server() {
    // The manager is a client of this server, so it is ended and reaped first.
    for (pid_t p : {manager_, xvfb_})
        if (p > 0) {
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
}

bool Server::StartWindowManager() {
    if (!Ok())
        return false;
    manager_ = fork();
    if (manager_ == 0) {
        // Set after fork, so the parent's own DISPLAY is unchanged.
        setenv("DISPLAY", display_.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("openbox", "openbox", static_cast<char *>(nullptr));
        _exit(127);
    }
    // The manager runs once the screen's root window names its check window.
    xcb_connection_t *c = xcb_connect(display_.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 0 asks for the atom to be created if missing, so polling can begin before the manager
    // has used the name. The length leaves out the terminating zero.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    bool running = false;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (atom && !running && Clock::now() < deadline) {
        xcb_get_property_reply_t *p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        running = p && xcb_get_property_value_length(p) > 0;
        free(p);
        if (!running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // polling the manager's start
    }
    free(atom);
    xcb_disconnect(c);
    return running;
}

// Works on its own copy, so the caller's order is kept. {4, 1, 3} gives 3, {4, 1, 3, 2} gives (2 +
// 3) / 2 = 2.5, and no values give 0.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace paint_probe
