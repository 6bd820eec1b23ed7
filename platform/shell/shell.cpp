/*
 * Sends tray, link and program-start calls to whichever shell is current: the one installed
 * through SetShell, or a desktop shell made on first use. The desktop shell keeps one entry for
 * each (window, id) pair, and a call to add, change or remove an icon starts by looking that pair
 * up. Control comes back the other way when Qt signals a click on the icon, which is turned into
 * mouse messages posted to the owner window. The entry holds the callback message for those posts,
 * so it has to outlive its icon's signal connection.
 */
#include "platform/shell/shell.h"

#include "runtime/codepage.h"

#include <QDesktopServices>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QUrl>

#include <cstring>
#include <map>
#include <memory>

namespace platform::shell {

namespace {

// The length is bounded by the field, so a tip that fills all 64 bytes without a NUL is not read
// past its end.
std::u16string TipText(const NOTIFYICONDATAA &d) {
    const std::size_t n = strnlen(d.szTip, sizeof d.szTip);
    return runtime::FromAnsi(std::string_view(d.szTip, n));
}

// The desktop's shell: the tray through QSystemTrayIcon.
class DesktopShell : public Shell {
  public:
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA &d) override {
        const Key key{d.hWnd.id, d.uID};
        auto it = icons_.find(key);
        switch (message) {
        case NIM_ADD: {
            // Refused before icons_[key] runs, so a second add leaves the existing entry and its
            // icon as they were.
            if (it != icons_.end())
                return FALSE;
            // The entry is made even without a tray host, which lets a later NIM_MODIFY or
            // NIM_DELETE find it and succeed. Map nodes do not move when others come or go, so the
            // pointer taken below stays good until this entry is erased.
            Entry &e = icons_[key];
            if (QSystemTrayIcon::isSystemTrayAvailable()) {
                e.icon = std::make_unique<QSystemTrayIcon>();
                QSystemTrayIcon *icon = e.icon.get();
                const HWND owner = d.hWnd;
                const UINT id = d.uID;
                Entry *entry = &e;
                // Owner and id are captured by value because d belongs to the caller. The entry is
                // captured by pointer, so a callback message changed by NIM_MODIFY is used from
                // the next click on.
                QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                                 [owner, id, entry](QSystemTrayIcon::ActivationReason reason) {
                                     // Zero means that no call has yet given a callback with
                                     // NIF_MESSAGE; such clicks are dropped.
                                     if (!entry->callback)
                                         return;
                                     auto post = [&](UINT mouse) {
                                         user::PostMessageA(owner, entry->callback, id,
                                                            static_cast<user::LPARAM>(mouse));
                                     };
                                     switch (reason) {
                                     case QSystemTrayIcon::Trigger:
                                         post(user::WM_LBUTTONDOWN);
                                         post(user::WM_LBUTTONUP);
                                         break;
                                     case QSystemTrayIcon::DoubleClick:
                                         post(user::WM_LBUTTONDBLCLK);
                                         post(user::WM_LBUTTONUP);
                                         break;
                                     case QSystemTrayIcon::Context:
                                         post(user::WM_RBUTTONDOWN);
                                         post(user::WM_RBUTTONUP);
                                         break;
                                     case QSystemTrayIcon::MiddleClick:
                                         post(user::WM_MBUTTONDOWN);
                                         post(user::WM_MBUTTONUP);
                                         break;
                                     default:
                                         break;
                                     }
                                 });
            }
            // Icon and tip are set before show(), so the icon does not appear blank first.
            Apply(e, d);
            if (e.icon)
                e.icon->show();
            return TRUE;
        }
        case NIM_MODIFY:
            if (it == icons_.end())
                return FALSE;
            Apply(it->second, d);
            return TRUE;
        case NIM_DELETE:
            if (it == icons_.end())
                return FALSE;
            if (it->second.icon)
                it->second.icon->hide();
            // Erasing the entry destroys the QSystemTrayIcon and with it the connection whose
            // lambda points at this entry.
            icons_.erase(it);
            return TRUE;
        default:
            return FALSE;
        }
    }

    BOOL OpenUrl(std::u16string_view url) override {
        // TRUE says that the desktop accepted the request, not that the page or mail window
        // opened.
        return QDesktopServices::openUrl(QUrl(QString::fromStdU16String(std::u16string(url)))) ? TRUE : FALSE;
    }

    BOOL StartProgram(std::u16string_view program, const std::vector<std::u16string> &arguments) override {
        QStringList args;
        for (const auto &a : arguments)
            args << QString::fromStdU16String(a);
        // Each element stays one argument whatever it contains: {"a b", "c"} reaches the program
        // as two arguments, with no quoting needed.
        return QProcess::startDetached(QString::fromStdU16String(std::u16string(program)), args) ? TRUE
                                                                                                 : FALSE;
    }

  private:
    struct Key {
        std::int32_t window;
        UINT id;
        // Orders by window first and by id only within one window, so (1, 9) comes before (2, 0).
        bool operator<(const Key &o) const { return window != o.window ? window < o.window : id < o.id; }
    };
    struct Entry {
        // Null when there was no tray host at the time of NIM_ADD; it is not made later.
        std::unique_ptr<QSystemTrayIcon> icon;
        UINT callback = 0;
    };

    // Takes only the fields that uFlags names and leaves the rest as earlier calls set them. The
    // callback is stored before the icon check, so it is kept without a tray too.
    static void Apply(Entry &e, const NOTIFYICONDATAA &d) {
        if (d.uFlags & NIF_MESSAGE)
            e.callback = d.uCallbackMessage;
        if (!e.icon)
            return;
        if (d.uFlags & NIF_TIP)
            e.icon->setToolTip(QString::fromStdU16String(TipText(d)));
        if (d.uFlags & NIF_ICON) {
            const QImage *image = gdi::BitmapImage(d.hIcon);
            // A handle without an image sets an empty QIcon, which clears the picture shown
            // before.
            e.icon->setIcon(image ? QIcon(QPixmap::fromImage(*image)) : QIcon());
        }
    }

    std::map<Key, Entry> icons_;
};

DesktopShell &Desktop() {
    static DesktopShell *shell = new DesktopShell; // lives as long as the program
    return *shell;
}

// Not owned: an installed shell must stay alive until another SetShell call replaces it. Null
// selects the desktop shell.
Shell *g_shell = nullptr;

Shell &Current() {
    return g_shell ? *g_shell : Desktop();
}

} // namespace

Shell *SetShell(Shell *shell) {
    Shell *old = g_shell;
    g_shell = shell;
    return old;
}

// Asks the desktop directly, so an installed shell does not change the answer.
bool TrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

BOOL Shell_NotifyIconA(DWORD message, const NOTIFYICONDATAA &data) {
    return Current().NotifyIcon(message, data);
}
BOOL OpenUrl(std::u16string_view url) {
    return Current().OpenUrl(url);
}
BOOL StartProgram(std::u16string_view program, const std::vector<std::u16string> &arguments) {
    return Current().StartProgram(program, arguments);
}

} // namespace platform::shell
