/*
 * Wraps the toolkit's application object and offers its screen, clipboard, pointer and program
 * folder as free functions. The Application object has to exist before the message loop runs; the
 * screen functions fall back to fixed sizes when there is no graphical application or no screen.
 * The pointer code, the folder override and the title are process-wide values without a lock.
 * Paths come out with forward slashes whichever slash went in.
 */
#include "platform/forms/app.h"

#include "platform/forms/forms_internal.h"

#include "platform/kernel/kernel.h"
#include "runtime/vb_runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform::forms {

// Member order matters: the translator is destroyed before the application it is installed in.
// QApplication keeps the reference to argc, so the caller's variable must outlive this object.
struct Application::Parts {
    Parts(int &argc, char **argv) : application(argc, argv) {}
    QApplication application;
    QTranslator toolkitTexts;
};

Application::Application(int &argc, char **argv) : parts_(new Parts(argc, argv)) {
    QApplication::setQuitOnLastWindowClosed(false);
    // The translator is installed only when its file loads; otherwise the toolkit's texts stay in
    // their built-in language.
    if (parts_->toolkitTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                  QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&parts_->toolkitTexts);
}

Application::~Application() {
    delete parts_;
}

int Application::Run() {
    return QApplication::exec();
}

void Application::Quit() {
    QCoreApplication::quit();
}

int DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

namespace Screen {
namespace {
QScreen *Primary() {
    // The cast gives null for a missing application and for a console-only one, where asking for a
    // screen would not be valid.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                         : nullptr;
}
// 96 dpi gives 15, 120 gives 12 and 144 gives 10. Callers divide by the result, so a value that is
// not positive, or a density so high that the quotient rounds to 0, falls back to 15.
int TwipsFor(double dpi) {
    if (dpi <= 0)
        return 15;
    const int t = static_cast<int>(runtime::RoundHalfEven(1440.0 / dpi));
    return t > 0 ? t : 15;
}
int g_pointer = 0;
} // namespace

int TwipsPerPixelX() {
    QScreen *s = Primary();
    return s ? TwipsFor(s->logicalDotsPerInchX()) : 15;
}
int TwipsPerPixelY() {
    QScreen *s = Primary();
    return s ? TwipsFor(s->logicalDotsPerInchY()) : 15;
}
int WidthPixels() {
    QScreen *s = Primary();
    return s ? s->geometry().width() : 1024;
}
int HeightPixels() {
    QScreen *s = Primary();
    return s ? s->geometry().height() : 768;
}
int AvailableWidthPixels() {
    QScreen *s = Primary();
    return s ? s->availableGeometry().width() : 1024;
}
int AvailableHeightPixels() {
    QScreen *s = Primary();
    return s ? s->availableGeometry().height() : 768;
}
double Width() {
    return static_cast<double>(WidthPixels()) * TwipsPerPixelX();
}
double Height() {
    return static_cast<double>(HeightPixels()) * TwipsPerPixelY();
}

void SetMousePointer(int pointer) {
    if (pointer == g_pointer)
        return;
    // Qt keeps override cursors on a stack. Taking the old one off before pushing the next keeps
    // at most one entry from here: going from 11 to 2 pops and pushes, and going back to 0 just
    // pops.
    if (g_pointer != 0)
        QGuiApplication::restoreOverrideCursor();
    g_pointer = pointer;
    if (pointer == 0)
        return;
    QGuiApplication::setOverrideCursor(QCursor(detail::CursorShapeOf(pointer)));
}
int MousePointer() {
    return g_pointer;
}
} // namespace Screen

namespace Clipboard {
std::u16string GetText() {
    QClipboard *c = QGuiApplication::clipboard();
    return c ? c->text().toStdU16String() : std::u16string();
}
void SetText(std::u16string_view text) {
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(QString::fromStdU16String(std::u16string(text)));
}
void Clear() {
    if (QClipboard *c = QGuiApplication::clipboard())
        c->clear();
}
} // namespace Clipboard

namespace App {
namespace {
std::u16string &PathOverride() {
    static std::u16string p;
    return p;
}
std::u16string &TitleText() {
    static std::u16string t;
    return t;
}
} // namespace

std::u16string Path() {
    // The override is read again on each call, so a change of folder takes effect at once. A
    // folder such as C:\Calc comes out as C:/Calc/.
    std::u16string p = PathOverride().empty() ? kernel::ProgramFolder() : PathOverride();
    for (auto &c : p)
        if (c == u'\\')
            c = u'/';
    if (p.empty() || p.back() != u'/')
        p += u'/';
    return p;
}

std::u16string PathOf(std::u16string_view relative) {
    std::u16string r(relative);
    for (auto &c : r)
        if (c == u'\\')
            c = u'/';
    while (!r.empty() && r.front() == u'/')
        r.erase(r.begin());
    return Path() + r;
}

std::u16string Title() {
    if (!TitleText().empty())
        return TitleText();
    std::u16string exe = kernel::GetModuleFileNameW();
    const auto slash = exe.rfind(u'/');
    if (slash != std::u16string::npos)
        exe = exe.substr(slash + 1);
    // Only the last extension is cut, so calc.v2.exe gives calc.v2. A dot in first place is not
    // taken for an extension, which keeps a name such as .calc from becoming empty.
    const auto dot = exe.rfind(u'.');
    if (dot != std::u16string::npos && dot > 0)
        exe = exe.substr(0, dot);
    return exe;
}

void SetTitle(std::u16string_view title) {
    TitleText() = std::u16string(title);
}

void SetPathForTesting(std::u16string_view folder) {
    PathOverride() = std::u16string(folder);
}
} // namespace App

} // namespace platform::forms
