// 延时: a wait of some milliseconds during which the program's events keep being handled.
// 多线程: one worker thread that starts held and can be released, held again, given a priority
// and ended.
//
// Threads on this system cannot be suspended or killed from outside safely, so 多线程 does both
// cooperatively: the routine calls 多线程::CheckPoint() where it may be held or ended. A held
// thread waits inside CheckPoint() until it is released; an ended one leaves the routine by
// CheckPoint() returning false (the routine then returns).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class QEventLoop;

namespace services {

class 延时 {
  public:
    延时() = default;
    ~延时();
    延时(const 延时 &) = delete;
    延时 &operator=(const 延时 &) = delete;

    // Waits at least MilliSeconds (a value below 1 becomes 1, also in the caller's variable)
    // while the program's events are handled. Every call has a timer of its own, so a wait
    // started inside another one (from an event handler) ends on its own time and the outer one
    // still lasts its full time. When no wait can be made (no event loop in this process), the
    // call returns at once.
    void Wait(std::int32_t &MilliSeconds);

    // Tests: make the next waits fail as if no timer could be made.
    static void SetTimerFailsForTesting(bool fails);

  private:
    // The timer of the wait in progress (innermost), null when none.
    QEventLoop *waiting_ = nullptr;
    // Expires with the object, so that a wait whose object ended inside it touches nothing.
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

class 多线程 {
  public:
    using Routine = void (*)(void *);

    多线程();
    // Ends the thread: asks it to end, releases it if held, and lets it finish on its own.
    ~多线程();
    多线程(const 多线程 &) = delete;
    多线程 &operator=(const 多线程 &) = delete;

    // Makes a held thread that will run the routine with a null parameter once released. When
    // no thread can be made, a message box shows "Create thread failed!" and the class then acts
    // on no thread. A second call replaces nothing: it is refused while a thread exists.
    void Initialize(Routine lpfnBasFunc);

    // Read: the running flag. True releases a held thread, false holds it at its next check
    // point; writing the value it has changes nothing.
    bool Enabled() const { return running_; }
    void SetEnabled(bool value);

    // -2 lowest .. 2 highest; other values change nothing. Read: the priority set (0 when there
    // is no thread). The system applies lowering; raising above normal needs rights that a
    // program normally lacks, and then only the value is kept.
    int Priority() const;
    void SetPriority(int value);

    // For the routine: true to go on, false when the thread is to end. Blocks while the thread
    // is held. Outside a 多线程 routine it returns true at once.
    static bool CheckPoint();

    // Tests: make the next Initialize fail as if no thread could be made.
    static void SetCreationFailsForTesting(bool fails);

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    bool running_ = false;
};

} // namespace services
