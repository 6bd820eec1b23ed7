// Acting once something has come about, from the event loop: the test goes on meanwhile (a modal
// dialog's own loop runs the check as well), and nothing keeps asking after the time limit.
#pragma once

#include <QApplication>
#include <QWidget>

#include <functional>

namespace test_support {

// Runs action once ready() holds, asking every 10 ms from the event loop; after limitMs without
// it, gives up (the test's own checks then fail).
void When(std::function<bool()> ready, std::function<void()> action, int limitMs = 30000);

// The first visible top-level widget of type W for which accept() holds, or null.
template <class W> W *ShownTopLevel(const std::function<bool(W &)> &accept = {}) {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<W *>(widget); w && w->isVisible() && (!accept || accept(*w)))
            return w;
    return nullptr;
}

// Runs action on the first visible top-level W for which accept() holds, once there is one.
template <class W>
void WhenShown(std::function<void(W &)> action, std::function<bool(W &)> accept = {}, int limitMs = 30000) {
    When([accept] { return ShownTopLevel<W>(accept) != nullptr; },
         [action, accept] {
             if (W *w = ShownTopLevel<W>(accept))
                 action(*w);
         },
         limitMs);
}

} // namespace test_support
