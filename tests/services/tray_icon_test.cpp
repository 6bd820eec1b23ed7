// 栏显图标 against a fake shell.
#include "services/tray_icon.h"

#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <cstring>
#include <vector>

namespace s = platform::shell;
namespace u = platform::user;
namespace gdi = platform::gdi;
using services::栏显图标;

namespace {

// Stands in for the system tray and records every notification, so the tests can check exactly
// what the control sends. Showing the control sends an add and installs a window procedure that
// turns callback messages into events; hiding it sends a delete and takes the procedure out again.
// While the icon is shown, each accepted change of icon or tip sends a modify carrying just that
// field. The fixture turns the events into short strings such as "down 1 0", the button followed
// by the icon's id.
class FakeShell : public s::Shell {
  public:
    s::BOOL NotifyIcon(s::DWORD message, const s::NOTIFYICONDATAA &data) override {
        // The structure is copied, tip text included, so it can still be checked after the
        // control's own copy is gone.
        calls.push_back({message, data});
        return 1;
    }
    s::BOOL OpenUrl(std::u16string_view) override { return 1; }
    s::BOOL StartProgram(std::u16string_view, const std::vector<std::u16string> &) override { return 1; }
    std::vector<std::pair<s::DWORD, s::NOTIFYICONDATAA>> calls;
};

// The type is only a label: the handle is a bitmap even for an icon picture, which is enough
// because the fake shell draws nothing. The caller owns the handle and must delete it.
gdi::Picture MakePicture(int type) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    gdi::Picture p;
    p.type = type;
    p.handle = gdi::CreateBitmapFromImage(img);
    return p;
}

class TrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fake shell must be in place before the control exists, so that no notification can
        // reach the real one.
        previous = s::SetShell(&shell);
        tray = std::make_unique<栏显图标>(&host);
        tray->MouseMove = [this](std::int32_t id) { events.push_back("move " + std::to_string(id)); };
        tray->MouseDown = [this](std::int16_t b, std::int32_t id) {
            events.push_back("down " + std::to_string(b) + " " + std::to_string(id));
        };
        tray->MouseUp = [this](std::int16_t b, std::int32_t id) {
            events.push_back("up " + std::to_string(b) + " " + std::to_string(id));
        };
        tray->MouseDblClick = [this](std::int16_t b, std::int32_t id) {
            events.push_back("dbl " + std::to_string(b) + " " + std::to_string(id));
        };
        icon = MakePicture(gdi::PICTYPE_ICON);
    }
    void TearDown() override {
        // The control goes first: if its icon is still shown, ending it sends a delete, which must
        // reach the fake shell. The icon handle is deleted last because the control uses it until
        // then.
        tray.reset();
        s::SetShell(previous);
        gdi::DeleteObject(icon.handle);
    }
    FakeShell shell;
    s::Shell *previous = nullptr;
    platform::forms::Form host;
    std::unique_ptr<栏显图标> tray;
    std::vector<std::string> events;
    gdi::Picture icon;
};

TEST_F(TrayTest, ShowingAddsOnceAndHidingDeletes) {
    tray->Set图标(icon);
    tray->Set提示(u"计算器");
    EXPECT_TRUE(shell.calls.empty()) << "not in the tray yet";
    tray->Set显示图标(true);
    // The second True must not add the icon again, so one call is expected.
    tray->Set显示图标(true);
    ASSERT_EQ(shell.calls.size(), 1u);
    const auto &[message, d] = shell.calls[0];
    EXPECT_EQ(message, s::NIM_ADD);
    // 88 is six fields of 4 bytes and the 64-byte tip: 6 x 4 + 64.
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.hWnd, tray->hWnd());
    EXPECT_EQ(d.uID, 0u);
    EXPECT_EQ(d.uFlags, s::NIF_MESSAGE | s::NIF_ICON | s::NIF_TIP);
    EXPECT_EQ(d.uCallbackMessage, 1125u);
    EXPECT_EQ(d.hIcon, icon.handle);
    EXPECT_EQ(std::string(d.szTip), runtime::ToAnsi(u"计算器"));
    EXPECT_TRUE(tray->InTray());
    EXPECT_EQ(u::GetWindowLongA(tray->hWnd(), u::GWL_WNDPROC),
              reinterpret_cast<u::LONG_PTR>(&services::状态栏显图标::TrayWindowProc));

    tray->Set显示图标(false);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].first, s::NIM_DELETE);
    // A delete needs only the window and the id to find the icon, so no field is marked as valid.
    EXPECT_EQ(shell.calls[1].second.uFlags, 0u);
    EXPECT_FALSE(tray->InTray());
    EXPECT_EQ(u::GetWindowLongA(tray->hWnd(), u::GWL_WNDPROC),
              reinterpret_cast<u::LONG_PTR>(&u::DefWindowProcA));
    tray->Set显示图标(false);
    EXPECT_EQ(shell.calls.size(), 2u) << "False when already False does nothing";
}

TEST_F(TrayTest, AnEmptyTipSendsNoTipOnAddButClearsItOnModify) {
    tray->Set显示图标(true);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].second.uFlags, s::NIF_MESSAGE) << "no icon, no tip yet";
    tray->Set提示(u"tip");
    tray->Set提示(u"");
    // One add and two modifies. An empty tip still sets NIF_TIP on a modify, since leaving the
    // flag out would keep the old text in the tray.
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[2].first, s::NIM_MODIFY);
    EXPECT_EQ(shell.calls[2].second.uFlags, s::NIF_TIP);
    EXPECT_STREQ(shell.calls[2].second.szTip, "");
    tray->Set显示图标(false);
}

TEST_F(TrayTest, OnlyIconPicturesAreTaken) {
    tray->Set图标(icon);
    // Setting the icon has marked the property as changed. The marks are cleared so that a new one
    // could come only from the two refused pictures.
    tray->ChangedProperties().Clear();
    gdi::Picture bitmap = MakePicture(gdi::PICTYPE_BITMAP);
    tray->Set图标(bitmap);
    tray->Set图标(gdi::Picture{});
    EXPECT_EQ(tray->图标().handle, icon.handle) << "a bitmap or no picture keeps the previous icon";
    EXPECT_FALSE(tray->ChangedProperties().IsMarked(u"图标"));
    tray->Set显示图标(true);
    gdi::Picture other = MakePicture(gdi::PICTYPE_ICON);
    tray->Set图标(other);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].first, s::NIM_MODIFY);
    EXPECT_EQ(shell.calls[1].second.uFlags, s::NIF_ICON);
    EXPECT_EQ(shell.calls[1].second.hIcon, other.handle);
    tray->Set显示图标(false);
    gdi::DeleteObject(bitmap.handle);
    // The control goes back to the fixture's icon before the other handle is deleted, so it never
    // holds a deleted one.
    tray->Set图标(icon);
    gdi::DeleteObject(other.handle);
}

TEST_F(TrayTest, CallbackMessagesBecomeEvents) {
    tray->Set显示图标(true);
    const u::HWND w = tray->hWnd();
    // These are the mouse messages from a move to a double click of the middle button. One move,
    // three for the left button and three for the right make seven events; the last three messages
    // belong to the middle button.
    for (u::LPARAM m : {512, 513, 514, 515, 516, 517, 518, 519, 520, 521})
        u::PostMessageA(w, 1125, 0, m);
    u::SendMessageA(w, 1124, 0, 513); // not the callback message
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"move 0", "down 1 0", "up 1 0", "dbl 1 0", "down 2 0",
                                                "up 2 0", "dbl 2 0"}))
        << "the middle button raises nothing";
    tray->Set显示图标(false);
    events.clear();
    // While the icon was shown this message would have raised "up 1 0".
    u::SendMessageA(w, 1125, 0, 514);
    EXPECT_TRUE(events.empty()) << "the procedure is gone with the icon";
}

TEST_F(TrayTest, TheTipFieldIsCutOnACharacterBoundary) {
    struct Case {
        std::u16string tip;
        std::size_t bytes;
    };
    const Case cases[] = {
        {std::u16string(63, u'a'), 63}, // fits whole with its NUL
        {std::u16string(70, u'a'), 63},
        {u"a" + std::u16string(40, u'中'), 63}, // 1 + 31 x 2 = 63
        {std::u16string(40, u'中'), 62},        // 32 x 2 = 64 would fill the field: cut to 31
        {u"计算器", 6},
    };
    for (const Case &c : cases) {
        char field[64];
        // The field is filled with a byte other than zero, so a missing terminator shows up:
        // strnlen would then return 64.
        std::memset(field, 'z', sizeof field);
        services::FillTipField(c.tip, field);
        const std::size_t n = strnlen(field, sizeof field);
        EXPECT_EQ(n, c.bytes) << runtime::ToUtf8(c.tip);
        ASSERT_LT(n, 64u) << "always terminated";
        const std::u16string back = runtime::FromAnsi(std::string_view(field, n));
        // Half a character at the end would decode to something else and no longer match the start
        // of the tip.
        EXPECT_EQ(back, c.tip.substr(0, back.size())) << "no split character";
    }
}

TEST_F(TrayTest, PersistedPropertiesAndTheDesignPicture) {
    tray->InitProperties();
    EXPECT_FALSE(tray->显示图标());
    EXPECT_EQ(tray->图标().type, gdi::PICTYPE_ICON);
    // A new control starts with its design picture as the icon and shares that handle instead of
    // making a copy.
    EXPECT_EQ(tray->图标().handle, tray->DesignPicture().handle);
    EXPECT_EQ(tray->提示(), 栏显图标::kPlaceholderTip);
    platform::forms::PropertyBag bag;
    tray->WriteProperties(bag);
    EXPECT_TRUE(bag.Contains(u"显示图标"));
    EXPECT_TRUE(bag.Contains(u"图标"));
    EXPECT_TRUE(bag.Contains(u"提示"));

    // A loaded instance that was shown adds its icon at once, with no tip or icon yet; the
    // following reads update it.
    栏显图标 loaded(&host);
    platform::forms::PropertyBag stored;
    stored.WriteProperty(u"显示图标", true);
    stored.WriteProperty(u"提示", std::u16string(u"已存"));
    shell.calls.clear();
    loaded.ReadProperties(stored);
    // Three calls follow from the order of reading: shown first, then the icon, then the tip. The
    // stored bag has no icon, so the design picture is used, and that still sends a modify because
    // the icon is already in the tray.
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[0].first, s::NIM_ADD);
    EXPECT_EQ(shell.calls[0].second.uFlags, s::NIF_MESSAGE);
    EXPECT_EQ(shell.calls[1].second.uFlags, s::NIF_ICON);
    EXPECT_EQ(shell.calls[1].second.hIcon, loaded.DesignPicture().handle);
    EXPECT_EQ(shell.calls[2].second.uFlags, s::NIF_TIP);
    EXPECT_EQ(std::string(shell.calls[2].second.szTip), runtime::ToAnsi(u"已存"));
    shell.calls.clear();
    // Hidden here, before the object is destroyed, so that the delete can be counted.
    loaded.Set显示图标(false);
    EXPECT_EQ(shell.calls.size(), 1u);
}

TEST_F(TrayTest, EndingTheControlRemovesItsIcon) {
    tray->Set显示图标(true);
    // The handle is kept because the control can't be asked for it once it is gone.
    const u::HWND w = tray->hWnd();
    tray.reset();
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].first, s::NIM_DELETE);
    EXPECT_EQ(shell.calls[1].second.hWnd, w);
}

TEST_F(TrayTest, KeepsItsSizeOf510Twips) {
    tray->Move(0, 0, 100, 100);
    // 510 twips at 15 twips to the pixel are 34 pixels, whatever size was asked for.
    EXPECT_EQ(tray->size(), QSize(34, 34));
}

} // namespace
