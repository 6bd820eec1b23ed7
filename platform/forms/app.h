// The form framework's global objects: DoEvents, Screen, Clipboard and App.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::forms {

// The program's run time: made once by the start-up module before any window, gone when the
// program ends. The process does not end when its last window closes; the start-up module ends
// it with Quit. The toolkit's own texts (the buttons of its dialogs) are in Chinese.
class Application {
  public:
    Application(int &argc, char **argv);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;
    // Runs the message loop until Quit; its result is the program's exit code.
    int Run();
    // Ends the message loop (at once, or as soon as it runs).
    static void Quit();

  private:
    struct Parts;
    Parts *parts_;
};

// Handles the pending events once (QCoreApplication::processEvents) and returns 0. Code that can
// be re-entered through it guards itself with ReentryGuard.
int DoEvents();

// Marks a region of code as running; a second entry while it runs sees entered() false and
// should leave at once.
//   static bool busy = false;  ReentryGuard guard(busy);  if (!guard.entered()) return;
class ReentryGuard {
  public:
    explicit ReentryGuard(bool &flag) : flag_(flag), entered_(!flag) {
        if (entered_)
            flag_ = true;
    }
    ~ReentryGuard() {
        if (entered_)
            flag_ = false;
    }
    ReentryGuard(const ReentryGuard &) = delete;
    ReentryGuard &operator=(const ReentryGuard &) = delete;
    bool entered() const { return entered_; }

  private:
    bool &flag_;
    bool entered_;
};

// The screen: size in twips and the twips per pixel (1440 / the logical dots per inch: 15 at
// 96 dpi). Without a screen: 1024 x 768 pixels at 15 twips per pixel.
namespace Screen {
double Width();
double Height();
int TwipsPerPixelX();
int TwipsPerPixelY();
// Pixels of the screen (its whole size, and the area not taken by panels).
int WidthPixels();
int HeightPixels();
int AvailableWidthPixels();
int AvailableHeightPixels();
// The pointer shown over every window of the program (0 default, 11 hourglass); see
// Control::SetMousePointer for the codes.
void SetMousePointer(int pointer);
int MousePointer();
} // namespace Screen

namespace Clipboard {
std::u16string GetText();
void SetText(std::u16string_view text);
void Clear();
} // namespace Clipboard

namespace App {
// The program folder: the executable's folder with a trailing "/".
std::u16string Path();
// A path relative to the program folder ("\" read as "/") as a full path of the program folder.
std::u16string PathOf(std::u16string_view relative);
// The program's title (message box captions); the executable's name until set.
std::u16string Title();
void SetTitle(std::u16string_view title);
// The program folder in use instead of the executable's (tests that give the program a
// temporary folder); an empty text restores the executable's folder.
void SetPathForTesting(std::u16string_view folder);
} // namespace App

} // namespace platform::forms
