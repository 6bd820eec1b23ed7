#include "services/wait_thread.h"

#include "platform/forms/app.h"
#include "platform/user/message_box.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace services {

namespace {
std::atomic<bool> timerFails{false};
std::atomic<bool> creationFails{false};
} // namespace

// ---- 延时 ----------------------------------------------------------------------------------

void 延时::SetTimerFailsForTesting(bool fails) {
    timerFails = fails;
}

延时::~延时() {
    if (waiting_)
        waiting_->quit();
}

void 延时::Wait(std::int32_t &MilliSeconds) {
    if (MilliSeconds < 1)
        MilliSeconds = 1;
    if (timerFails || !QCoreApplication::instance())
        return; // no wait can be made: leave instead of waiting for ever
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QEventLoop *outer = waiting_;
    waiting_ = &loop;
    // The object may end inside the wait (an event handler deletes it): its destructor then
    // quits this loop and clears the flag, and nothing of it is touched afterwards.
    std::weak_ptr<int> watch = token_;
    timer.start(MilliSeconds);
    loop.exec();
    if (watch.expired())
        return;
    waiting_ = outer;
}

// ---- 多线程 --------------------------------------------------------------------------------

struct 多线程::Shared {
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false; // running flag as the thread sees it
    bool end = false;
    bool finished = false;
    int priority = 0;
    pid_t tid = 0;
    Routine routine = nullptr;
    std::thread thread;
};

namespace {
thread_local 多线程::Shared *current = nullptr;

// Applies a priority to the thread where the system lets us: -2..2 map to nice 10, 5, 0, -5,
// -10; raising above the process's nice value fails without rights and is ignored.
void Apply(pid_t tid, int priority) {
    if (tid > 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -5 * priority);
}
} // namespace

void 多线程::SetCreationFailsForTesting(bool fails) {
    creationFails = fails;
}

多线程::多线程() = default;

多线程::~多线程() {
    if (!shared_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->end = true;
        shared_->released = true;
    }
    shared_->cv.notify_all();
    // The thread cannot be killed: it ends at its next check point or when its routine returns.
    // It keeps the shared state alive until then.
    if (shared_->thread.joinable())
        shared_->thread.detach();
}

void 多线程::Initialize(Routine lpfnBasFunc) {
    if (shared_)
        return;
    auto shared = std::make_shared<Shared>();
    shared->routine = lpfnBasFunc;
    try {
        if (creationFails || !lpfnBasFunc)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        shared->thread = std::thread([shared] {
            {
                std::unique_lock lock(shared->mutex);
                shared->tid = static_cast<pid_t>(syscall(SYS_gettid));
                shared->cv.notify_all();
                shared->cv.wait(lock, [&] { return shared->released || shared->end; });
                if (shared->end) {
                    shared->finished = true;
                    return;
                }
            }
            current = shared.get();
            shared->routine(nullptr);
            current = nullptr;
            std::lock_guard lock(shared->mutex);
            shared->finished = true;
        });
    } catch (const std::system_error &) {
        platform::user::MessageBoxW(platform::user::HWND(), u"Create thread failed!",
                                    platform::forms::App::Title(), platform::user::MB_OK);
        return;
    }
    shared_ = std::move(shared);
}

void 多线程::SetEnabled(bool value) {
    if (value == running_)
        return;
    running_ = value;
    if (!shared_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->released = value;
    }
    shared_->cv.notify_all();
}

int 多线程::Priority() const {
    if (!shared_)
        return 0;
    std::lock_guard lock(shared_->mutex);
    return shared_->priority;
}

void 多线程::SetPriority(int value) {
    if (value < -2 || value > 2 || !shared_)
        return;
    std::unique_lock lock(shared_->mutex);
    shared_->cv.wait(lock, [&] { return shared_->tid != 0 || shared_->finished; });
    shared_->priority = value;
    Apply(shared_->tid, value);
}

bool 多线程::CheckPoint() {
    Shared *s = current;
    if (!s)
        return true;
    std::unique_lock lock(s->mutex);
    s->cv.wait(lock, [&] { return s->released || s->end; });
    return !s->end;
}

} // namespace services
