// Steps that run one after another from the event loop, so they go on while a modal window runs
// its own loop (or a caption drag its moving loop): a program started without blocking (xdotool,
// import), a condition waited for with a time limit, an action. A step that fails (a program
// that does not end well, a condition not met in time) fails the test and ends the steps.
#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace test_support {

class Steps : public QObject {
  public:
    Steps();
    ~Steps() override;

    // Starts program with args and goes on when it has ended with exit code 0.
    Steps &Run(const QString &program, const QStringList &args);
    Steps &Xdotool(const QStringList &args) { return Run(QStringLiteral("xdotool"), args); }
    // Goes on once done() holds; what names the condition in the failure.
    Steps &WaitUntil(std::function<bool()> done, std::string what, int limitMs = 5000);
    // Runs action and goes on.
    Steps &Then(std::function<void()> action);

    // Begins with the first step on the event loop.
    void Start();
    // Every step ran, or one failed.
    bool Done() const { return done_; }
    bool Failed() const { return failed_; }

  private:
    struct Step {
        QString program;
        QStringList args;
        std::function<bool()> condition;
        std::string what;
        int limitMs = 0;
        std::function<void()> action;
    };
    void Next();
    void Fail(const std::string &message);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QProcess process_;
    QTimer poll_;
    std::function<bool()> waiting_;
    std::string waitingFor_;
    qint64 deadline_ = 0;
    bool started_ = false, done_ = false, failed_ = false;
};

// Runs the steps while pumping the event loop, until they are done or limitMs have passed; true
// when every step ran.
bool RunSteps(Steps &steps, int limitMs = 30000);

} // namespace test_support
