/*
 * Routes Qt's valueChanged, from user moves and setters alike, to one of two callbacks.
 */
#include "app/scroll_bar.h"

namespace app {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {
    setFocusPolicy(Qt::NoFocus);
    setTracking(true);
    connect(this, &QScrollBar::valueChanged, this, [this](int) {
        auto &handler = isSliderDown() ? Scroll : Change;
        if (handler) {
            // The copy stays alive if the handler replaces or clears itself during the call.
            auto h = handler;
            h();
        }
    });
}

void ScrollBar::SetMin(std::int32_t v) {
    setMinimum(v);
}
void ScrollBar::SetMax(std::int32_t v) {
    setMaximum(v);
}
// Setting the current value again runs no handler.
void ScrollBar::SetValue(std::int32_t v) {
    setValue(v);
}

} // namespace app
