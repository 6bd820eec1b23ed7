// The pad's scroll bars: a scroll bar with the framework's Min, Max, Value, SmallChange and
// LargeChange, which raises Change whenever its value changes (also when code sets Value or a new
// range moves it) and Scroll while the thumb is being dragged. It never keeps the keyboard focus.
#pragma once

#include <QScrollBar>

#include <cstdint>
#include <functional>

namespace app {

class ScrollBar : public QScrollBar {
  public:
    ScrollBar(Qt::Orientation orientation, QWidget *parent);

    std::int32_t Min() const { return minimum(); }
    std::int32_t Max() const { return maximum(); }
    std::int32_t Value() const { return value(); }
    std::int32_t SmallChange() const { return singleStep(); }
    std::int32_t LargeChange() const { return pageStep(); }
    // A maximum below the value moves the value down to it (Change is raised); a minimum above
    // it moves it up. Setting a value outside the range keeps it within the range.
    void SetMin(std::int32_t v);
    void SetMax(std::int32_t v);
    void SetValue(std::int32_t v);
    void SetSmallChange(std::int32_t v) { setSingleStep(v); }
    void SetLargeChange(std::int32_t v) { setPageStep(v); }

    // Change: the value changed, by the user (arrows, track, end of a drag) or by code. Scroll:
    // the thumb is being dragged (the value follows it).
    std::function<void()> Change;
    std::function<void()> Scroll;
};

} // namespace app
