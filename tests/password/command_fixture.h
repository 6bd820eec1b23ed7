// A form hosting drawn buttons, with pixel, pointer and event helpers.
#pragma once

#include "password/command.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sys_colors.h"
#include "platform/user/user.h"
#include "support/wait.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace command_test {

namespace gdi = platform::gdi;
namespace forms = platform::forms;
namespace user = platform::user;
using password::Command;

// The cast to a signed 32-bit value gives the same type as the colour slots, so the two compare
// directly.
inline std::int32_t Sys(int index) {
    return static_cast<std::int32_t>(user::GetSysColor(index));
}

// Reads from the button's own device context, so x and y count from the button's corner, not the
// form's.
inline std::int32_t At(Command *b, int x, int y) {
    return static_cast<std::int32_t>(gdi::GetPixel(b->hDC(), x, y));
}
// How many pixels of a rectangle of the button have the colour.
inline int Count(Command *b, const gdi::RECT &r, std::int32_t colour) {
    // Right and bottom are exclusive: {0, 0, 3, 2} looks at 6 pixels, and an empty or inverted
    // rectangle gives 0.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += At(b, x, y) == colour;
    return n;
}
// The copy is deep, so a picture taken before a change stays as it was when the button repaints,
// and the two can be compared.
inline QImage Image(Command *b) {
    return gdi::DcImage(b->hDC())->copy(0, 0, b->width(), b->height());
}

// Every test gets a new form and an empty event list. Tests create buttons with Make, drive them
// with the pointer helpers and read the result through Events.
class CommandFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = std::make_unique<forms::Form>();
        host_->SetBackColor(0x00E0F0D0);
        host_->setGeometry(200, 200, 300, 160);
        host_->Show();
        // Parking comes after the geometry is set because the spot is worked out from the form's
        // position. It keeps a pointer left by an earlier test from hovering over the new button.
        parkPointer();
    }
    // The form goes while events_ still exists. Left to the member destructors, events_ would be
    // destroyed first, and a callback raised during the form's destruction would write to a dead
    // vector.
    void TearDown() override { host_.reset(); }

    // A new button of the given type and size at (20, 20), shown. It records its events.
    Command *Make(std::int32_t type = 3, int w = 75, int h = 23, std::u16string_view caption = u"确定") {
        auto *b = new Command(host_.get(), u"Command1");
        // Runs before the caption and type are set, so that the arguments have the last word over
        // anything it assigns.
        b->InitProperties();
        b->Caption(caption);
        b->按钮类型(type);
        b->setGeometry(20, 20, w, h);
        b->show();
        // Hooked up last, so events raised while the button is being set up and shown are not
        // recorded.
        Record(b);
        return b;
    }
    // The callbacks hold the fixture's this pointer and append to one shared list, which keeps the
    // order but not which button raised the event. Tests compare these strings exactly.
    void Record(Command *b) {
        b->onClick = [this] { events_.push_back("Click"); };
        b->onMouseDown = [this](std::int16_t bt, std::int16_t s, float x, float y) {
            // Coordinates are cut to int because to_string on a float would give "30.000000"
            // rather than "30".
            events_.push_back("MouseDown " + std::to_string(bt) + " " + std::to_string(s) + " " +
                              std::to_string(static_cast<int>(x)) + " " +
                              std::to_string(static_cast<int>(y)));
        };
        b->onMouseUp = [this](std::int16_t bt, std::int16_t, float, float) {
            events_.push_back("MouseUp " + std::to_string(bt));
        };
        b->onMouseMove = [this](std::int16_t bt, std::int16_t, float, float) {
            events_.push_back("MouseMove " + std::to_string(bt));
        };
        b->onKeyDown = [this](std::int16_t k, std::int16_t) {
            events_.push_back("KeyDown " + std::to_string(k));
        };
        b->onKeyUp = [this](std::int16_t k, std::int16_t) {
            events_.push_back("KeyUp " + std::to_string(k));
        };
        b->onKeyPress = [this](std::int16_t k) { events_.push_back("KeyPress " + std::to_string(k)); };
        b->onMouseOver = [this] { events_.push_back("MouseOver"); };
        b->onMouseOut = [this] { events_.push_back("MouseOut"); };
    }
    // The events recorded so far, moves left out unless asked, then forgotten.
    std::vector<std::string> Events(bool moves = false) {
        std::vector<std::string> out;
        for (const std::string &e : events_)
            if (moves || e.rfind("MouseMove", 0) != 0)
                out.push_back(e);
        // Moves that were filtered out are dropped here too, so a later Events(true) cannot bring
        // them back.
        events_.clear();
        return out;
    }

    // The pointer: over a point of the button, or away over the host's free corner.
    void pointTo(Command *b, QPoint local, Qt::MouseButtons held = Qt::NoButton) {
        const QPoint global = b->mapToGlobal(local);
        // The real cursor is moved as well as the event sent, so code that asks for the cursor
        // position agrees with the event.
        QCursor::setPos(global);
        // A move is caused by no button, so that argument is NoButton and the buttons held down go
        // in the next one. sendEvent returns only after the button has handled it.
        QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(b, &e);
    }
    // Sends the button a move that lies outside it, as a widget holding the mouse would get.
    // Calling parkPointer alone moves the cursor without sending this event, which leaves the
    // hover timer to notice.
    void leave(Command *b, Qt::MouseButtons held = Qt::NoButton) {
        parkPointer();
        const QPoint local = b->mapFromGlobal(QCursor::pos());
        QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(QCursor::pos()), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(b, &e);
    }
    // The spot lies inside the 300 x 160 form but clear of a default button, which covers 20 to 95
    // across and 20 to 43 down.
    void parkPointer() { QCursor::setPos(host_->mapToGlobal(QPoint(290, 150))); }
    void press(Command *b, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(b, button, {}, p);
    }
    void release(Command *b, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(b, button, {}, p);
    }

    std::unique_ptr<forms::Form> host_;
    std::vector<std::string> events_;
};

} // namespace command_test
