/*
 * Runs a queue of steps one at a time, driven by timers and process signals instead of a blocking
 * loop. Next takes a step and starts a program, a polled condition or an action; the end of each
 * leads back to Next until the queue is empty. Fail stops the chain and marks it done, so that
 * RunSteps stops waiting.
 */
#include "support/steps.h"

#include "support/wait.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace test_support {

Steps::Steps() {
    poll_.setInterval(5);
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (waiting_ && waiting_()) {
            poll_.stop();
            // Cleared before Next, which may store the following step's condition here and start
            // the timer again.
            waiting_ = nullptr;
            Next();
        } else if (QDateTime::currentMSecsSinceEpoch() > deadline_) {
            poll_.stop();
            waiting_ = nullptr;
            Fail("waited in vain for " + waitingFor_);
        }
    });
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) {
            Fail((process_.program() + QLatin1Char(' ') + process_.arguments().join(QLatin1Char(' ')))
                     .toStdString() +
                 " failed: " + process_.readAllStandardError().toStdString());
            return;
        }
        Next();
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that never starts sends no finished signal, so it is reported here. Other
        // errors are left out because a crash also arrives through finished.
        if (error == QProcess::FailedToStart)
            Fail(process_.program().toStdString() + " did not start");
    });
}

Steps::~Steps() {
    poll_.stop();
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

Steps &Steps::Run(const QString &program, const QStringList &args) {
    Step s;
    s.program = program;
    s.args = args;
    steps_.push_back(std::move(s));
    return *this;
}

Steps &Steps::WaitUntil(std::function<bool()> done, std::string what, int limitMs) {
    Step s;
    s.condition = std::move(done);
    s.what = std::move(what);
    s.limitMs = limitMs;
    steps_.push_back(std::move(s));
    return *this;
}

Steps &Steps::Then(std::function<void()> action) {
    Step s;
    s.action = std::move(action);
    steps_.push_back(std::move(s));
    return *this;
}

void Steps::Start() {
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { Next(); });
}

void Steps::Next() {
    if (failed_)
        return;
    if (next_ >= steps_.size()) {
        done_ = true;
        return;
    }
    // The index moves on first, so a failure names the step counting from 1. No step may be added
    // while an action runs, as the reference points into the vector.
    Step &s = steps_[next_++];
    if (!s.program.isEmpty()) {
        process_.start(s.program, s.args);
    } else if (s.condition) {
        waiting_ = s.condition;
        waitingFor_ = s.what;
        deadline_ = QDateTime::currentMSecsSinceEpoch() + s.limitMs;
        poll_.start();
    } else {
        // The next step from the event loop, asked for first, so that an action that opens a
        // modal window does not hold the steps up until it closes.
        QTimer::singleShot(0, this, [this] { Next(); });
        if (s.action)
            s.action();
    }
}

void Steps::Fail(const std::string &message) {
    if (failed_)
        return;
    failed_ = true;
    done_ = true;
    ADD_FAILURE() << "step " << next_ << " of " << steps_.size() << ": " << message;
}

bool RunSteps(Steps &steps, int limitMs) {
    steps.Start();
    // Running out of time returns false without passing through Fail, so callers have to check the
    // result.
    return WaitFor([&steps] { return steps.Done(); }, limitMs) && !steps.Failed();
}

} // namespace test_support
