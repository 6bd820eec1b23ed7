// The one way into the main window's insides for its tests and benchmarks: its controls, its
// connections to the outside world, the model of its pad and its window-level values. The
// window's handlers are reached through its controls, as the framework raises them: a timer's
// Fire, a menu item's Choose, the frame's and the tray icon's events.
#pragma once

#include "app/form1.h"

namespace app {

struct Form1TestAccess {
    explicit Form1TestAccess(Form1 &form) : f(form) {}

    Form1Controls &Controls() const { return f.c_; }
    Form1Outside &Outside() const { return f.outside_; }
    EditorModel &Editor() const { return f.Editor; }
    UndoRing &Undo() const { return f.Undo; }
    TokenLists &Tokens() const { return f.Tokens; }
    bool &IsActive() const { return f.IsActive; }
    std::uint32_t &LastCaretToggle() const { return f.LastCaretToggle; }
    std::u16string &Timer3Tag() const { return f.Timer3Tag; }
    bool &SuppressScrollEvents() const { return f.SuppressScrollEvents; }

    Form1 &f;
};

} // namespace app

// The insides of a main window: Inside(f).Controls().Timer2.Fire().
inline app::Form1TestAccess Inside(app::Form1 &form) {
    return app::Form1TestAccess(form);
}
