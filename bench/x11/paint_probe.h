// A paint probe on an X server: starts a program, finds the windows it makes, and reports when the
// X server reports their pixels as drawn (the DAMAGE extension), from the program's start and
// after a key sent through the XTEST extension. The same probe measures any program, so the
// calculator and other programs are timed alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct xcb_connection_t;

namespace paint_probe {

using Clock = std::chrono::steady_clock;

// What the X server reported after one key: the first and the last drawing of the burst that the
// key caused (a burst ends when nothing is drawn for the quiet time), in milliseconds from the
// moment the key was sent.
struct Burst {
    double firstMs = 0;
    double lastMs = 0;
    int reports = 0;      // damage reports in the burst
    long long pixels = 0; // the sum of the reported rectangles' areas
};

class Probe {
  public:
    // Connects to the display (the DISPLAY variable when empty) and checks DAMAGE and XTEST.
    explicit Probe(const std::string &display = {});
    ~Probe();
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string &Error() const { return error_; }

    // Starts the program (argv[0] found on PATH) in the folder with the extra environment
    // ("NAME=value"), its output to logFile (none: /dev/null), and watches the top-level windows
    // that it makes from then on. The start is the moment just before the process is created.
    pid_t Start(const std::vector<std::string> &argv, const std::vector<std::string> &environment = {},
                const std::string &folder = {}, const std::string &logFile = {});
    // Milliseconds from the start to the first drawing on a window of the program's; none when
    // nothing was drawn within the limit.
    std::optional<double> WaitFirstPaint(double limitMs);
    // Waits until the program's window is mapped, at least minWidth wide, and nothing has been
    // drawn on the program's windows for quietMs but a caret (which blinks once the window has
    // the focus: a window manager gives it at once); false when that did not happen within
    // limitMs.
    bool WaitSettled(double quietMs, double limitMs, int minWidth = 100);
    // The program's main window: its largest mapped top-level window (0 when none).
    unsigned MainWindow();
    // Gives the keyboard focus to the main window (for a display without a window manager).
    void FocusMainWindow();
    // Sends a press and a release of the key that types the key symbol (as XK_ values:
    // 0x31 for "1", 0xff08 for BackSpace) and measures the burst of drawing that follows; none
    // when nothing was drawn within limitMs.
    std::optional<Burst> Key(unsigned keysym, double quietMs, double limitMs);
    // Ends the program and waits for it: at once (SIGKILL), or gently (SIGTERM, and SIGKILL when
    // it has not ended within ten seconds).
    void Stop(bool gently = false);
    pid_t Pid() const { return pid_; }

  private:
    struct Watched {
        unsigned window = 0;
        unsigned damage = 0;
        bool mapped = false;
        int width = 0, height = 0;
    };
    // Reads the events waiting (until the deadline when none is, for one event at least);
    // returns the time of the last damage report read, or none. With caretsQuiet, a report no
    // larger than a text caret (a blinking caret's) is read but not counted.
    std::optional<Clock::time_point> Pump(Clock::time_point deadline, long long *pixels = nullptr,
                                          int *reports = nullptr, bool caretsQuiet = false);
    void Watch(unsigned window, int width, int height);
    unsigned KeycodeOf(unsigned keysym);

    xcb_connection_t *c_ = nullptr;
    std::string error_;
    unsigned root_ = 0;
    std::uint8_t damageEvent_ = 0;
    unsigned idMask_ = 0;
    long long clientBase_ = -1;         // the resource base of the program's windows; -1 until known
    std::vector<long long> otherBases_; // those of the clients that had windows before the start
    std::vector<Watched> windows_;
    pid_t pid_ = -1;
    Clock::time_point start_;
};

// A free display: starts an X server (Xvfb) of its own with the screen size, and ends it.
class Server {
  public:
    explicit Server(int width = 1280, int height = 1024);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
    bool Ok() const { return !display_.empty(); }
    const std::string &Display() const { return display_; }
    // Starts openbox on it and waits until it manages the screen; false when it did not.
    bool StartWindowManager();

  private:
    pid_t xvfb_ = -1;
    pid_t manager_ = -1;
    std::string display_;
};

// The median of the values (0 for none).
double Median(std::vector<double> values);

} // namespace paint_probe
