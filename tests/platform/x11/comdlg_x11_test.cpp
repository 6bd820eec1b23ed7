// The common dialogs on a real X server, with no window manager: a dialog that ends, confirmed
// or cancelled, gives the keyboard back to the window that owns it.
#include "platform/comdlg/comdlg.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "support/steps.h"
#include "support/wait.h"
#include "support/when.h"
#include "support/x11_tools.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace c = platform::comdlg;
namespace u = platform::user;
using test_support::WaitFor;

namespace {

// The window that has the keyboard focus, as the X server says.
QString FocusedWindow() {
    // If xdotool prints nothing, the result is empty and equals no window id, so a caller polling
    // through WaitFor asks again.
    QProcess p;
    p.start("xdotool", {"getwindowfocus"});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// One run of the test. The open function returns only once the dialog has ended and checks the
// result itself; ours keeps the key from going to some other modal window.
struct DialogCase {
    const char *name;
    const char *key;                     // pressed in the dialog
    std::function<void(u::HWND)> open;   // opens the dialog, owned by the window
    std::function<bool(QWidget *)> ours; // the dialog it opens
};

// GoogleTest finds this by argument-dependent lookup, so failures show the name and not the raw
// bytes.
void PrintTo(const DialogCase &c, std::ostream *os) {
    *os << c.name;
}

class CommonDialogX11 : public ::testing::TestWithParam<DialogCase> {};

TEST_P(CommonDialogX11, GivesTheKeyboardBackToItsOwner) {
    const DialogCase &dc = GetParam();
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    ASSERT_TRUE(WaitFor([&] { return test_support::Exposed(owner); }));
    owner.activateWindow();
    // The native window is there once the widget has been shown. Its id is written in decimal, as
    // xdotool prints it.
    const QString ownerId = QString::number(owner.windowHandle()->winId());
    // The owner must hold the keyboard first, for Qt and for the server, or the same check after
    // the dialog would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return owner.isActiveWindow() && FocusedWindow() == ownerId; }));

    test_support::Steps steps;
    // Set up before the dialog opens, because dc.open does not return until the dialog has ended.
    test_support::When(
        [&] {
            QWidget *w = QApplication::activeModalWidget();
            return w && w->isVisible() && dc.ours(w);
        },
        [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            // With no window manager to hand over the focus, it is set here; --sync waits for it,
            // so that the key reaches the dialog.
            steps.Xdotool({"windowfocus", "--sync", QString::number(dialog->winId())})
                .Xdotool({"key", dc.key})
                .Start();
            // If the key ends nothing, this rejects the dialog after 30 seconds so that dc.open
            // can return. With the dialog as context, Qt drops the timer if the dialog is
            // destroyed first. The cast holds because both predicates accept only QDialog
            // subclasses.
            QTimer::singleShot(30000, dialog, [dialog] { static_cast<QDialog *>(dialog)->reject(); });
        });
    dc.open(u::WindowHandle(&owner));
    EXPECT_TRUE(WaitFor([&] { return steps.Done(); }));
    EXPECT_TRUE(WaitFor([&] { return owner.isActiveWindow() && FocusedWindow() == ownerId; }))
        << "the keyboard is on " << FocusedWindow().toStdString() << ", the owner is "
        << ownerId.toStdString();
}

// The case name ends the test's name, as in
// Dialogs/CommonDialogX11.GivesTheKeyboardBackToItsOwner/OpenCancelled, so it must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, CommonDialogX11,
    ::testing::Values(DialogCase{"OpenCancelled", "Escape",
                                 [](u::HWND owner) {
                                     c::OPENFILENAMEA record;
                                     record.hwndOwner = owner;
                                     record.nMaxFile = 260;
                                     EXPECT_FALSE(c::GetOpenFileNameA(record));
                                 },
                                 [](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; }},
                      DialogCase{"FontConfirmed", "Return",
                                 [](u::HWND owner) {
                                     platform::gdi::LOGFONTA font{};
                                     c::CHOOSEFONTA record;
                                     record.hwndOwner = owner;
                                     record.lpLogFont = &font;
                                     EXPECT_TRUE(c::ChooseFontA(record));
                                 },
                                 [](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; }}),
    [](const ::testing::TestParamInfo<DialogCase> &p) { return std::string(p.param.name); });

} // namespace
