/*
 * Shows a modal message box described by Win32-style flags and returns the matching answer code,
 * unless an installed handler takes the call instead. The flags first select a list of choices;
 * that list then supplies the buttons, their labels, the default and escape buttons and, after the
 * box closes, the answer.
 */
#include "platform/user/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <vector>

namespace platform::user {

namespace {
MessageBoxHandler &Handler() {
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

int MessageBoxW(HWND owner, std::u16string_view text, std::u16string_view caption, UINT flags) {
    // The handler gets its own copies of both texts, so it may keep the call after the views are
    // gone. Its answer is returned as it is.
    if (Handler())
        return Handler()(MessageBoxCall{owner, std::u16string(text), std::u16string(caption), flags});

    QMessageBox box(WidgetOf(owner));
    box.setWindowTitle(QString::fromStdU16String(std::u16string(caption)));
    box.setText(QString::fromStdU16String(std::u16string(text)));
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
        const char16_t *label;
    };
    // The order matters, because the default-button flags count positions in this list, wherever
    // Qt places the buttons on screen.
    std::vector<Choice> choices;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK, u"确定"}, {QMessageBox::Cancel, IDCANCEL, u"取消"}};
        break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT, u"中止(&A)"},
                   {QMessageBox::Retry, IDRETRY, u"重试(&R)"},
                   {QMessageBox::Ignore, IDIGNORE, u"忽略(&I)"}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES, u"是(&Y)"},
                   {QMessageBox::No, IDNO, u"否(&N)"},
                   {QMessageBox::Cancel, IDCANCEL, u"取消"}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES, u"是(&Y)"}, {QMessageBox::No, IDNO, u"否(&N)"}};
        break;
    case MB_RETRYCANCEL:
        choices = {{QMessageBox::Retry, IDRETRY, u"重试(&R)"}, {QMessageBox::Cancel, IDCANCEL, u"取消"}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK, u"确定"}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice &c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // Must follow setStandardButtons(), which creates the buttons; before it, button() returns
    // null.
    for (const Choice &c : choices)
        if (QAbstractButton *b = box.button(c.button))
            b->setText(QString::fromStdU16String(c.label));
    std::size_t def = 0;
    if (flags & MB_DEFBUTTON3)
        def = 2;
    else if (flags & MB_DEFBUTTON2)
        def = 1;
    // MB_YESNOCANCEL with MB_DEFBUTTON2 gives index 1, the No button. An index past the list, such
    // as 1 for a lone OK, leaves the default to Qt.
    if (def < choices.size())
        box.setDefaultButton(choices[def].button);
    // Escape and the close box answer with the only button or with Cancel. For sets without Cancel
    // nothing is set here and Qt's own rule applies.
    if (choices.size() == 1)
        box.setEscapeButton(choices[0].button);
    else
        for (const Choice &c : choices)
            if (c.answer == IDCANCEL)
                box.setEscapeButton(c.button);
    // Set before the box is shown, since changing window flags hides a visible window.
    if (flags & (MB_SYSTEMMODAL | MB_TOPMOST))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (flags & (MB_SYSTEMMODAL | MB_TASKMODAL))
        box.setWindowModality(Qt::ApplicationModal);
    SetWindowOwner(WindowHandle(&box), owner);
    if (flags & MB_SETFOREGROUND) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    // Runs an event loop of its own, so timers and other handlers can run before the answer is
    // there.
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice &c : choices)
        if (c.button == clicked)
            return c.answer;
    // Reached when no listed button was clicked: a one-button box gives its only answer, others
    // IDCANCEL, even for a set such as MB_YESNO.
    return choices.size() == 1 ? choices[0].answer : IDCANCEL;
}

} // namespace platform::user
