// Simulated input, sound playback and the window process id: key data, a posted key-down that
// arrives later, a click that reaches only this program's window and puts the cursor back, the
// process of a window, and silent playback of missing files.
#include "services/simulated_input.h"

#include "platform/sound/sound.h"
#include "runtime/codepage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

using namespace services;
namespace user = platform::user;

// Runs the simulated keyboard and mouse, the process lookup and the WAV playback against windows
// and a sound sink made by the tests. Keys and clicks are posted and arrive only when the event
// loop runs, so the tests call processEvents() between the action and the check. The cursor, by
// contrast, is back in place as soon as the click call returns. The sound sink is shared by the
// whole process, so it is replaced for one test and then restored.
TEST(MakeKeyLParam, BuildsTheKeyData) {
    struct Case {
        std::int32_t key, message;
        std::uint32_t expected;
    };
    // The low word is the repeat count of 1, and the scan code sits from bit 16 up: 0x1E for A
    // gives 0x001E0001. A release adds the two top bits, 0xC0000000, which gives 0xC01E0001.
    const Case cases[] = {
        {300, 256, 0x00000001u},                           // a key code without a scan code
        {'A', 256, 0x001E0001u},  {'A', 257, 0xC01E0001u}, // any message other than 256 has the release bits
        {0x0D, 256, 0x001C0001u},                          // enter
        {300, 257, 0xC0000001u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(模拟键盘::MakeKeyLParam(c.key, c.message)), c.expected) << c.key;
    // The top bit is the sign bit, so the data of a release is negative when read as a signed
    // number.
    EXPECT_LT(模拟键盘::MakeKeyLParam('A', 257), 0);
}

namespace {
struct Posted {
    user::UINT message;
    user::WPARAM w;
    user::LPARAM l;
};
// A window procedure is a plain function and can't carry a test's own variables, so the messages
// are collected here. The test that uses the list must empty it first.
std::vector<Posted> received;
user::LRESULT Record(user::HWND, user::UINT message, user::WPARAM w, user::LPARAM l) {
    received.push_back({message, w, l});
    return 0;
}

// The handlers don't call QWidget's own, which would ignore the event and let it pass on to a
// parent.
class ClickTarget : public QWidget {
  public:
    std::vector<std::pair<QEvent::Type, Qt::MouseButton>> clicks;
    std::vector<QPoint> where;

  protected:
    void mousePressEvent(QMouseEvent *e) override { note(e); }
    void mouseReleaseEvent(QMouseEvent *e) override { note(e); }

  private:
    void note(QMouseEvent *e) {
        clicks.emplace_back(e->type(), e->button());
        where.push_back(e->position().toPoint());
    }
};
} // namespace

TEST(PostKeyDown, ReturnsBeforeTheWindowHandlesIt) {
    QWidget w;
    const user::HWND h = user::WindowHandle(&w);
    // From here on Record gets the window's messages in place of the default procedure, so the
    // posted values can be seen unchanged.
    user::SetWindowLongA(h, user::GWL_WNDPROC, reinterpret_cast<user::LONG_PTR>(&Record));
    received.clear();
    模拟键盘::PostKeyDown(h, 300);
    EXPECT_TRUE(received.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 256u);
    EXPECT_EQ(received[0].w, 300u);
    // Key code 300 has no scan code, so only the repeat count of 1 is left in the key data.
    EXPECT_EQ(received[0].l, 1);
}

TEST(ClickAtPoint, ClicksOnlyOurWindowAndPutsTheCursorBack) {
    ClickTarget target;
    target.setGeometry(100, 100, 80, 60);
    target.show();
    QCoreApplication::processEvents();
    // A known starting point, away from the click position, which the cursor must return to.
    user::SetCursorPos(5, 7);
    // The third argument is the button, here the left one, and the fourth chooses the action: 1
    // presses, 2 releases and 3 does both, as the calls further down show.
    模拟鼠标::ClickAtPoint(120, 130, 1, 3);
    std::int32_t x = 0, y = 0;
    模拟鼠标::GetCursorPosition(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    QCoreApplication::processEvents();
    // The cursor checks above hold on every platform and come before the skip. Only the delivery
    // of clicks depends on finding the window under a point.
    if (!user::WindowFromPoint(user::POINT{120, 130}))
        GTEST_SKIP() << "this platform cannot tell which window lies under a point";
    ASSERT_EQ(target.clicks.size(), 2u);
    EXPECT_EQ(target.clicks[0], std::make_pair(QEvent::MouseButtonPress, Qt::LeftButton));
    EXPECT_EQ(target.clicks[1], std::make_pair(QEvent::MouseButtonRelease, Qt::LeftButton));
    // Positions arrive relative to the window: (120, 130) less its corner at (100, 100) is (20,
    // 30).
    EXPECT_EQ(target.where[0], QPoint(20, 30));
    // Right and middle buttons; button 4 sends nothing but still moves there and back.
    target.clicks.clear();
    模拟鼠标::ClickAtPoint(120, 130, 2, 1);
    模拟鼠标::ClickAtPoint(120, 130, 3, 2);
    模拟鼠标::ClickAtPoint(120, 130, 4, 3);
    QCoreApplication::processEvents();
    ASSERT_EQ(target.clicks.size(), 2u);
    EXPECT_EQ(target.clicks[0], std::make_pair(QEvent::MouseButtonPress, Qt::RightButton));
    EXPECT_EQ(target.clicks[1], std::make_pair(QEvent::MouseButtonRelease, Qt::MiddleButton));
    // Outside every window of ours nothing happens.
    target.clicks.clear();
    // The target covers x from 100 to 179 and y from 100 to 159, so this point lies well outside
    // it.
    模拟鼠标::ClickAtPoint(900, 700, 1, 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.clicks.empty());
    模拟鼠标::GetCursorPosition(x, y);
    EXPECT_EQ(x, 5);
}

TEST(GetWindowProcessId, OurWindowsAreOursAndOthersZero) {
    QWidget w;
    EXPECT_EQ(读写内存::GetWindowProcessId(user::WindowHandle(&w)), static_cast<std::uint32_t>(getpid()));
    EXPECT_EQ(读写内存::GetWindowProcessId(user::HWND()), 0u);
    // A handle that belongs to no window of this program gives 0, just as the null handle does.
    EXPECT_EQ(读写内存::GetWindowProcessId(user::HWND(987654)), 0u);
}

namespace {
class CountingSink : public platform::sound::SoundSink {
  public:
    int starts = 0, waits = 0;
    // The sink reports itself as available so that playback reaches start(), where it is counted
    // and nothing is heard.
    bool available() override { return true; }
    void stop() override {}
    void start(const platform::sound::WavData &, const std::string &) override { ++starts; }
    void waitUntilDone() override { ++waits; }
};
} // namespace

TEST(PlayWav, MissingFilesAreSilentAndTheSyncPlayWaits) {
    auto sink = std::make_shared<CountingSink>();
    auto previous = platform::sound::SetSink(sink);
    播放WAV::PlayWavSync(u"/no/such/folder/声音/一.wav");
    播放WAV::PlayWavAsync(u"\\no\\such\\file.wav");
    EXPECT_EQ(sink->starts, 0);
    const std::u16string voice = runtime::FromUtf8(VEXILO_SOURCE_DIR) + u"/assets/run/声音/";
    播放WAV::PlayWavSync(voice + u"一.WAV"); // the folder's names are matched without regard to case
    EXPECT_EQ(sink->starts, 1);
    // One wait in total also shows that the synchronous play of the missing file above did not
    // wait.
    EXPECT_EQ(sink->waits, 1);
    播放WAV::PlayWavAsync(voice + u"一.wav");
    EXPECT_EQ(sink->starts, 2);
    EXPECT_EQ(sink->waits, 1);
    platform::sound::SetSink(previous);
}
