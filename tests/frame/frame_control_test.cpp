// The frame control on a captionless host: load order and defaults, the INI keys, painting
// probes on a solid background, caption buttons and their events, live resize, region, toolbar.
#include "frame_fixture.h"

#include "platform/registry/registry.h"
#include "platform/user/message_box.h"
#include "platform/user/sys_colors.h"
#include "platform/user/user.h"
#include "services/balloon_tips.h"
#include "services/window_ops.h"

#include <QFile>
#include <QRegion>

#include <vector>

using namespace frame_test;
namespace user = platform::user;

namespace {

constexpr char16_t kGrey[] = u"纯色：8421504"; // RGB(128, 128, 128)
const gdi::COLORREF kGreyRef = gdi::RGB(128, 128, 128);

int CountColour(const gdi::HDC dc, int x0, int y0, int x1, int y1, gdi::COLORREF colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (gdi::GetPixel(dc, x, y) == colour)
                ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Load

using FrameLoad = FrameFixture;

TEST_F(FrameLoad, DefaultsWithoutSettingsOrIniFile) {
    MakeHost(400, 300, {}, false);
    EXPECT_TRUE(frame_->按钮皮肤());
    EXPECT_TRUE(frame_->按钮最小());
    EXPECT_TRUE(frame_->按钮最大());
    EXPECT_TRUE(frame_->按钮菜单());
    EXPECT_TRUE(frame_->按钮置顶());
    EXPECT_TRUE(frame_->调节大小());
    EXPECT_TRUE(frame_->提示栏允许());
    EXPECT_TRUE(frame_->允许操作());
    EXPECT_TRUE(frame_->显示工具栏());
    EXPECT_TRUE(frame_->允许皮肤());
    EXPECT_EQ(frame_->最小窗口W(), 100);
    EXPECT_EQ(frame_->最小窗口H(), 50);
    EXPECT_EQ(frame_->提示栏(), u"提示栏内容");
    EXPECT_EQ(frame_->工具列配置(), u"");
    EXPECT_EQ(frame_->工具列总数(), 0);
    EXPECT_EQ(frame_->工具列ID(), 0);
    EXPECT_EQ(frame_->背景(), u"透明桌面");
    EXPECT_FALSE(frame_->TopmostOn());
    EXPECT_FALSE(user::IsTopmost(host_->hWnd()));
    EXPECT_EQ(frame_->窗口名(), u"测试窗口");
    EXPECT_EQ(frame_->hWnd(), user::WindowHandle(frame_));
    EXPECT_EQ(forms::ControlName(frame_), u"窗口1");
    EXPECT_FALSE(frame_->isVisible());
}

TEST_F(FrameLoad, StoredSettingsAndIniKeys) {
    WriteIni(u"背景", u"sky.jpg");
    WriteIni(u"置顶", u"1");
    forms::PropertyBag bag;
    bag.WriteProperty(u"提示栏内容", std::u16string(u""));
    bag.WriteProperty(u"最小窗口w", std::int32_t{400}); // keys without regard to case
    bag.WriteProperty(u"最小窗口H", std::int32_t{200});
    bag.WriteProperty(u"菜单s", false);
    bag.WriteProperty(u"工具栏", std::u16string(frame::kMainToolbarConfig));
    bag.WriteProperty(u"Images", frame::MainToolbarPicture());
    MakeHost(500, 400, bag, false);
    EXPECT_EQ(frame_->提示栏(), u"");
    EXPECT_EQ(frame_->最小窗口W(), 400);
    EXPECT_EQ(frame_->最小窗口H(), 200);
    EXPECT_FALSE(frame_->按钮菜单());
    EXPECT_EQ(frame_->工具列总数(), 11);
    EXPECT_EQ(frame_->工具列ID(), 1);
    EXPECT_EQ(frame_->ToolbarRowHeight(), 18);
    EXPECT_EQ(frame_->ToolbarImageWidth(), 426);
    EXPECT_EQ(frame_->背景(), u"sky.jpg");
    EXPECT_TRUE(frame_->TopmostOn());
    EXPECT_TRUE(user::IsTopmost(host_->hWnd()));
}

TEST_F(FrameLoad, SkinsOffIgnoresTheBackgroundButStillPins) {
    WriteIni(u"背景", u"纯色：255");
    WriteIni(u"置顶", u"1");
    forms::PropertyBag bag;
    bag.WriteProperty(u"允许皮肤", false);
    MakeHost(400, 300, bag, false);
    EXPECT_EQ(frame_->背景(), u"");
    EXPECT_TRUE(frame_->TopmostOn());
    // setting the background writes the key whatever 允许皮肤 says
    frame_->背景(u"纯色：65280");
    EXPECT_EQ(ReadIni(u"背景"), u"纯色：65280");
    EXPECT_TRUE(frame_->ChangedProperties().size() == 0);
}

TEST_F(FrameLoad, ASkinSettingsFileThatCannotBeWrittenIsToldOnceAndTheChoicesStay) {
    // No skin folder: every write of the skin settings file fails.
    std::vector<user::MessageBoxCall> told;
    auto previous = user::SetMessageBoxHandler([&](const user::MessageBoxCall &call) {
        told.push_back(call);
        return user::IDOK;
    });
    MakeHost(400, 300);
    frame_->背景(kGrey);
    Click(260, 10); // the pin
    EXPECT_TRUE(frame_->TopmostOn());
    Click(260, 10);
    frame_->背景(u"纯色：255");
    user::SetMessageBoxHandler(std::move(previous));

    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, u"无法保存皮肤设置文件：" + Ini() + u"\n更改只在本次运行中有效。");
    EXPECT_EQ(told[0].caption, u"测试窗口");
    EXPECT_EQ(told[0].owner, host_->hWnd());
    // The frame goes on with what it holds in memory.
    EXPECT_FALSE(frame_->TopmostOn());
    EXPECT_EQ(frame_->背景(), u"纯色：255");
    EXPECT_EQ(Pixel(200, 150), gdi::RGB(255, 0, 0));
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(Ini())));
}

TEST_F(FrameLoad, MalformedToolbarTextEndsTheLoad) {
    WriteIni(u"背景", u"纯色：255");
    forms::PropertyBag bag;
    bag.WriteProperty(u"工具栏", std::u16string(u"1,23,1,0,0"));
    MakeHost(400, 300, bag, false);
    EXPECT_EQ(frame_->工具列总数(), 0);
    EXPECT_EQ(frame_->背景(), u""); // the INI file was never read
}

TEST_F(FrameLoad, SaveWritesSixteenKeysAndTheSetterMarks) {
    MakeHost(400, 300, {}, false);
    frame_->按钮皮肤(false);
    frame_->最小窗口W(300);
    frame_->允许操作(false);
    EXPECT_TRUE(frame_->ChangedProperties().IsMarked(u"皮肤s"));
    EXPECT_TRUE(frame_->ChangedProperties().IsMarked(u"最小窗口W"));
    EXPECT_TRUE(frame_->ChangedProperties().IsMarked(u"允许操作"));
    EXPECT_FALSE(frame_->ChangedProperties().IsMarked(u"背景"));
    forms::PropertyBag saved;
    frame_->WriteProperties(saved);
    EXPECT_EQ(saved.size(), 16u);
    EXPECT_FALSE(saved.ReadProperty(u"皮肤s", true));
    EXPECT_EQ(saved.ReadProperty(u"最小窗口W", std::int32_t{0}), 300);
    EXPECT_EQ(saved.ReadProperty(u"背景", u"?"), u"透明桌面");
    // and a new control loads what was saved
    frame::窗口 again(host_.get());
    again.ReadProperties(saved);
    EXPECT_FALSE(again.按钮皮肤());
    EXPECT_FALSE(again.允许操作());
    EXPECT_EQ(again.最小窗口W(), 300);
}

// ---------------------------------------------------------------------------------------------
// Painting on a solid background

class FramePaint : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        WriteIni(u"背景", kGrey);
    }
    // The glyph pixels of a strip column (normal state) appear at the button's place.
    void ExpectGlyph(int hostX, int column, int width, int row = 0) {
        gdi::HBITMAP strip = frame::LoadSkinStrip();
        const QImage *img = gdi::BitmapImage(strip);
        ASSERT_TRUE(img);
        int matched = 0;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < width; ++x) {
                QRgb p = img->pixel(column + x, row + 19 + y);
                if (p == qRgb(255, 0, 255))
                    continue;
                ASSERT_EQ(Pixel(hostX + x, 1 + y), gdi::RGB(qRed(p), qGreen(p), qBlue(p)))
                    << "column " << column << " at " << x << "," << y;
                ++matched;
            }
        EXPECT_GT(matched, 10);
        gdi::DeleteObject(strip);
    }
};

TEST_F(FramePaint, BackgroundTintAndCentre) {
    MakeHost(400, 300);
    ASSERT_EQ(frame_->BackgroundBuffer().Width, 400);
    ASSERT_EQ(frame_->BackgroundBuffer().Height, 300);
    EXPECT_EQ(Pixel(200, 150), kGreyRef);
    EXPECT_EQ(Pixel(200, 250), kGreyRef);
    // the caption band mixes the background with the active-caption colour
    gdi::COLORREF caption = user::GetSysColor(user::COLOR_ACTIVECAPTION);
    gdi::COLORREF band = gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 12);
    EXPECT_NEAR(R(band), (R(caption) + 128) / 2, 1);
    EXPECT_NEAR(B(band), (B(caption) + 128) / 2, 1);
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 24), kGreyRef);
}

TEST_F(FramePaint, CaptionButtonsAtTheirPlaces) {
    MakeHost(400, 300);
    ExpectGlyph(355, 162, 40); // close
    ExpectGlyph(328, 108, 27); // maximise (normal state)
    ExpectGlyph(301, 81, 27);  // minimise
    ExpectGlyph(274, 54, 27);  // menu
    ExpectGlyph(247, 27, 27);  // pin, not pinned
    ExpectGlyph(220, 0, 27);   // skin
}

TEST_F(FramePaint, OnlyTheShownButtonsInSlotOrder) {
    forms::PropertyBag bag;
    bag.WriteProperty(u"菜单s", false);
    MakeHost(400, 300, bag);
    ExpectGlyph(355, 162, 40);
    ExpectGlyph(274, 27, 27); // the pin moves into the menu's place
    ExpectGlyph(247, 0, 27);
}

TEST_F(FramePaint, HoverAndPressRepaintOnlyTheButton) {
    MakeHost(400, 300);
    gdi::COLORREF normal = Pixel(361, 10);
    EXPECT_LT(R(normal), G(normal) + 10); // blue-grey
    Move(370, 10);
    EXPECT_EQ(frame_->HoverButton(), frame::kClose);
    gdi::COLORREF hover = Pixel(361, 10);
    EXPECT_GT(R(hover), G(hover) + 40); // red behind the close button
    ExpectGlyph(355, 162, 40, 38);
    Press(370, 10);
    ExpectGlyph(355, 162, 40, 76);
    // moving away clears the hover
    Move(200, 150);
    EXPECT_EQ(frame_->HoverButton(), 0);
    EXPECT_EQ(Pixel(361, 10), normal);
}

TEST_F(FramePaint, TitleTipsTextAndSeparators) {
    MakeHost(400, 300);
    gdi::HDC dc = host_->hDC();
    const gdi::COLORREF black = gdi::RGB(0, 0, 0);
    EXPECT_GT(CountColour(dc, 8, 8, 80, 22, black), 20);             // the title at x = 8 (no icon)
    EXPECT_GT(CountColour(dc, 8, 300 - 18, 90, 300 - 4, black), 20); // 提示栏内容
    frame_->提示栏(u"");
    EXPECT_EQ(CountColour(dc, 8, 300 - 18, 90, 300 - 4, black), 0);
    frame_->提示栏(u"新的提示");
    const int shown = CountColour(dc, 8, 300 - 18, 90, 300 - 4, black);
    EXPECT_GT(shown, 20);
    frame_->提示栏(u"新的提示");
    EXPECT_EQ(CountColour(dc, 8, 300 - 18, 90, 300 - 4, black), shown) << "the same text again";
    // The bottom strip drawn anew by the frame (as while resizing) wipes the text; the same text
    // set again shows it again.
    frame_->显示(3);
    ASSERT_EQ(CountColour(dc, 8, 300 - 18, 90, 300 - 4, black), 0);
    frame_->提示栏(u"新的提示");
    EXPECT_EQ(CountColour(dc, 8, 300 - 18, 90, 300 - 4, black), shown);
    // the separators differ from the plain background
    EXPECT_NE(Pixel(200, 22), kGreyRef);
    EXPECT_NE(Pixel(200, 300 - 22), kGreyRef);
    // the grip: its light ridges show in the bottom-right corner
    int lighter = 0;
    for (int y = 300 - 12; y < 300 - 4; ++y)
        for (int x = 400 - 12; x < 400 - 3; ++x)
            if (R(Pixel(x, y)) > 180)
                ++lighter;
    EXPECT_GT(lighter, 5);
    // corners and border are darker than the background
    EXPECT_LT(R(Pixel(0, 100)), 110);
    EXPECT_LT(R(Pixel(399, 100)), 110);
    EXPECT_LT(R(Pixel(200, 299)), 110);
}

TEST_F(FramePaint, CornersAreWholeUnderTheFinalBlend) {
    // Each 3 x 3 corner is copied from the strip as it is, every pixel of it, and the whole
    // frame then gets the background blended over it at 70 % transparency.
    MakeHost(400, 300);
    gdi::HBITMAP strip = frame::LoadSkinStrip();
    const QImage *img = gdi::BitmapImage(strip);
    ASSERT_TRUE(img);
    struct Corner {
        int hostX, hostY, stripX, stripY;
    } corners[] = {{0, 0, 0, 114}, {397, 0, 31, 114}, {0, 297, 0, 134}, {397, 297, 31, 134}};
    for (const Corner &c : corners)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                QRgb s = img->pixel(c.stripX + x, c.stripY + y);
                EXPECT_NE(s, qRgb(255, 0, 255)) << "no key colour in a corner";
                gdi::COLORREF back = gdi::GetPixel(frame_->BackgroundBuffer().hDC, c.hostX + x, c.hostY + y);
                gdi::COLORREF got = Pixel(c.hostX + x, c.hostY + y);
                SCOPED_TRACE(testing::Message()
                             << "corner at " << c.hostX << "," << c.hostY << " pixel " << x << "," << y);
                EXPECT_NEAR(R(got), 0.7 * qRed(s) + 0.3 * R(back), 2);
                EXPECT_NEAR(G(got), 0.7 * qGreen(s) + 0.3 * G(back), 2);
                EXPECT_NEAR(B(got), 0.7 * qBlue(s) + 0.3 * B(back), 2);
            }
    gdi::DeleteObject(strip);
}

TEST_F(FramePaint, TipsBarOffDrawsNoTipsAndNoSeparator) {
    forms::PropertyBag bag;
    bag.WriteProperty(u"提示栏允许s", false);
    MakeHost(400, 300, bag);
    EXPECT_EQ(CountColour(host_->hDC(), 8, 300 - 18, 90, 300 - 4, gdi::RGB(0, 0, 0)), 0);
    EXPECT_EQ(Pixel(200, 300 - 22), kGreyRef);
}

TEST_F(FramePaint, TallHostRepaintsTheTipsBarFromTheFullSnapshot) {
    MakeHost(300, 500);
    EXPECT_EQ(frame_->FrameSnapshot().Height, 500);
    gdi::COLORREF border = Pixel(0, 490);
    frame_->提示栏(u"x");
    EXPECT_EQ(Pixel(0, 490), border);
    EXPECT_EQ(Pixel(150, 490), kGreyRef);
}

TEST_F(FramePaint, HiddenHostPaintsNothingButModeOneStillPaints) {
    MakeHost(400, 300);
    gdi::HDC dc = host_->hDC();
    图形操作::DrawRect(dc, 0, 0, 401, 301, static_cast<std::int32_t>(gdi::RGB(255, 0, 255)), 5, 0);
    host_->hide();
    frame_->显示();
    EXPECT_EQ(Pixel(200, 150), gdi::RGB(255, 0, 255));
    EXPECT_EQ(Pixel(375, 10), gdi::RGB(255, 0, 255));
    frame_->显示(1);
    EXPECT_EQ(Pixel(375, 10), gdi::RGB(255, 255, 255)); // the close glyph
}

TEST_F(FramePaint, PinTogglesItsGlyphAndTheIniKey) {
    MakeHost(400, 300);
    Click(260, 10);
    EXPECT_TRUE(frame_->TopmostOn());
    EXPECT_TRUE(user::IsTopmost(host_->hWnd()));
    EXPECT_EQ(ReadIni(u"置顶"), u"1");
    Move(200, 150); // leave, so the pin shows in its normal state
    ExpectGlyph(247, 202, 27);
    Click(260, 10);
    EXPECT_FALSE(frame_->TopmostOn());
    EXPECT_EQ(ReadIni(u"置顶"), u"0");
}

TEST_F(FramePaint, IconShiftsTheTitle) {
    MakeHost(400, 300, {}, false);
    host_->SetIcon(frame::WindowIconPicture(true));
    host_->Show();
    frame_->显示();
    // the icon at (5, 5): its keyed-out corner shows the background, its body does not
    EXPECT_NE(Pixel(12, 12), Pixel(100, 12));
    // nothing of the title before x = 25 below the icon's rows
    EXPECT_EQ(CountColour(host_->hDC(), 21, 8, 25, 22, gdi::RGB(0, 0, 0)), 0);
    EXPECT_GT(CountColour(host_->hDC(), 25, 8, 90, 22, gdi::RGB(0, 0, 0)), 20);
}

// ---------------------------------------------------------------------------------------------
// Background choices

using FrameBackground = FrameFixture;

TEST_F(FrameBackground, SolidRedPlainAndDesktopColour) {
    WriteIni(u"背景", u"纯色：255");
    MakeHost(400, 300);
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100), gdi::RGB(255, 0, 0));
    frame_->背景(u"纯色：");
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100), gdi::RGB(0, 0, 0));
    // the plain background with a system back colour: button face, caption band
    host_->SetBackColor(0x8000000F);
    frame_->背景(u"");
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100),
              user::GetSysColor(user::COLOR_BTNFACE));
    // a missing picture gives the desktop colour
    frame_->背景(u"missing.jpg");
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100),
              user::GetSysColor(user::COLOR_BACKGROUND));
    EXPECT_EQ(ReadIni(u"背景"), u"missing.jpg");
}

TEST_F(FrameBackground, UnreadablePictureIsTakenAsMissing) {
    QDir().mkpath(dir_.path() + "/皮肤/背景");
    QFile bad(PicturePath("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no picture");
    bad.close();
    WriteIni(u"背景", u"bad.jpg");
    MakeHost(400, 300);
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100),
              user::GetSysColor(user::COLOR_BACKGROUND));
    // and the caption tint is there
    EXPECT_NE(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 10),
              user::GetSysColor(user::COLOR_BACKGROUND));
}

TEST_F(FrameBackground, SmallPicturesTileLargeOnesStretch) {
    QImage tile = Solid(200, 100, qRgb(0, 0, 200));
    tile.setPixel(0, 50, qRgb(250, 250, 0)); // a marker at the tile's left edge
    SavePicture("Tile.BMP", tile);
    WriteIni(u"背景", u"tile.bmp"); // names in the skin folder match without regard to case
    MakeHost(450, 300);
    gdi::HDC bb = frame_->BackgroundBuffer().hDC;
    for (int x : {0, 200, 400})
        EXPECT_EQ(gdi::GetPixel(bb, x, 50), gdi::RGB(250, 250, 0)) << x;
    EXPECT_EQ(gdi::GetPixel(bb, 0, 150), gdi::RGB(250, 250, 0));
    EXPECT_EQ(gdi::GetPixel(bb, 100, 150), gdi::RGB(0, 0, 200));
    // 300 wide: stretched over the whole window
    QImage big = Solid(300, 10, qRgb(0, 160, 0));
    SavePicture("wide.jpg", big);
    frame_->背景(u"wide.jpg");
    gdi::COLORREF c = gdi::GetPixel(frame_->BackgroundBuffer().hDC, 300, 200);
    EXPECT_NEAR(G(c), 160, 6);
    EXPECT_LT(R(c), 10);
}

TEST_F(FrameBackground, WallpaperFromTheRegistry) {
    SavePicture("wall.bmp", Solid(40, 40, qRgb(10, 200, 30)));
    std::string file = runtime::ToUtf8(U16(PicturePath("wall.bmp")));
    auto previous =
        platform::registry::SetWallpaperSource([file] { return std::optional<std::string>(file); });
    WriteIni(u"背景", u"桌面墙纸");
    MakeHost(400, 300);
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100), gdi::RGB(10, 200, 30));
    platform::registry::SetWallpaperSource([] { return std::optional<std::string>(); });
    frame_->背景(u"桌面墙纸");
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100),
              user::GetSysColor(user::COLOR_BACKGROUND));
    platform::registry::SetWallpaperSource(previous);
}

// ---------------------------------------------------------------------------------------------
// Caption buttons, events, region, resize

class FrameMouse : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        WriteIni(u"背景", kGrey);
    }
};

TEST_F(FrameMouse, ButtonEventsAndActions) {
    MakeHost(400, 300);
    std::vector<int> clicks, moves;
    frame_->on窗口按钮单击 = [&](std::int32_t b) { clicks.push_back(b); };
    frame_->on窗口按钮移动 = [&](std::int32_t b) { moves.push_back(b); };
    Move(340, 10);
    Move(341, 10);
    EXPECT_EQ(moves, (std::vector<int>{2, 2}));
    // press on the hovered button, release elsewhere: nothing
    Press(340, 10);
    Release(200, 150);
    EXPECT_TRUE(clicks.empty());
    // maximise and back
    Click(340, 10);
    EXPECT_EQ(clicks, (std::vector<int>{2}));
    EXPECT_EQ(host_->WindowState(), 2);
    Click(340, 10);
    EXPECT_EQ(host_->WindowState(), 0);
    // the menu button raises its event and does nothing more
    Click(280, 10);
    EXPECT_EQ(clicks.back(), 5);
}

TEST_F(FrameMouse, OperationsOffStillActButRaiseNothing) {
    forms::PropertyBag bag;
    bag.WriteProperty(u"允许操作", false);
    MakeHost(400, 300, bag);
    int clicks = 0, status = 0;
    frame_->on窗口按钮单击 = [&](std::int32_t) { ++clicks; };
    frame_->on状态栏单击 = [&](float, float) { ++status; };
    Move(4, 100);
    EXPECT_EQ(host_->MousePointer(), 0);
    Press(1, 100);
    EXPECT_EQ(frame_->ResizeEdge(), 0);
    Release(1, 100);
    Click(260, 10); // pin
    EXPECT_TRUE(frame_->TopmostOn());
    EXPECT_EQ(clicks, 0);
    Move(50, 290);
    Release(50, 290);
    EXPECT_EQ(status, 0);
}

TEST_F(FrameMouse, CloseUnloadsTheHost) {
    MakeHost(400, 300);
    int clicks = 0;
    frame_->on窗口按钮单击 = [&](std::int32_t b) { clicks += b; };
    Click(370, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(host_->Loaded());
    EXPECT_FALSE(host_->isVisible());
}

TEST_F(FrameMouse, TipsBarClicks) {
    MakeHost(400, 300);
    std::vector<std::pair<float, float>> got;
    frame_->on状态栏单击 = [&](float x, float y) { got.push_back({x, y}); };
    Move(50, 290);
    EXPECT_EQ(frame_->HoverButton(), frame::kTipsZone);
    Release(50, 290);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].first, 50);
    EXPECT_FLOAT_EQ(got[0].second, 10);
    // the bottom-right 20 x 20 corner is the grip, not the tips bar
    Move(385, 290);
    Release(385, 290);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(FrameMouse, SizingPointers) {
    MakeHost(400, 300);
    struct Case {
        float x, y;
        int pointer;
    } cases[] = {{2, 2, 8},     {390, 290, 8}, {398, 2, 6},   {2, 298, 6},  {200, 1, 7},
                 {200, 299, 7}, {1, 150, 9},   {399, 150, 9}, {200, 150, 0}};
    for (const Case &c : cases) {
        Move(c.x, c.y);
        EXPECT_EQ(host_->MousePointer(), c.pointer) << c.x << "," << c.y;
    }
}

TEST_F(FrameMouse, RegionIsTheClientWithRoundedCorners) {
    MakeHost(400, 300);
    QRegion region = user::WindowRegion(host_->hWnd());
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 401, 301));
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(2, 2)));
    EXPECT_TRUE(region.contains(QPoint(200, 150)));
}

TEST_F(FrameMouse, ClipGrowsToTheMinimumAndShapesTheGrownSize) {
    MakeHost(80, 30);
    frame_->裁剪窗口();
    EXPECT_EQ(W(), 100);
    EXPECT_EQ(H(), 50);
    EXPECT_EQ(user::WindowRegion(host_->hWnd()).boundingRect(), QRect(0, 0, 101, 51));
}

TEST_F(FrameMouse, LiveResizeFromTheGrip) {
    MakeHost(400, 300);
    std::vector<bool> changes;
    frame_->on窗口改变 = [&](bool &start) { changes.push_back(start); };
    user::SetCursorPos(600, 500);
    Move(395, 295);
    Press(395, 295);
    EXPECT_EQ(frame_->ResizeEdge(), 1);
    user::SetCursorPos(630, 520);
    Move(395, 295, 1);
    EXPECT_TRUE(frame_->LiveResizing());
    EXPECT_EQ(W(), 430);
    EXPECT_EQ(H(), 320);
    // too narrow: the width stays while the height still follows
    user::SetCursorPos(250, 540);
    Move(100, 300, 1);
    EXPECT_EQ(W(), 430);
    EXPECT_EQ(H(), 340);
    // coming back resumes from where the limit was reached (the x movement was not consumed)
    user::SetCursorPos(640, 540);
    Move(100, 300, 1);
    EXPECT_EQ(W(), 440);
    Release(100, 300);
    EXPECT_FALSE(frame_->LiveResizing());
    EXPECT_EQ(frame_->ResizeEdge(), 0);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(frame_->BackgroundBuffer().Width, 440);
}

TEST_F(FrameMouse, LeftEdgeMovesTheHostAndMinimumHolds) {
    forms::PropertyBag bag;
    bag.WriteProperty(u"最小窗口W", std::int32_t{380});
    MakeHost(400, 300, bag);
    double left = host_->Left();
    user::SetCursorPos(100, 200);
    Press(1, 150);
    EXPECT_EQ(frame_->ResizeEdge(), 7);
    user::SetCursorPos(110, 200);
    Move(1, 150, 1);
    EXPECT_EQ(W(), 390);
    EXPECT_DOUBLE_EQ(host_->Left(), left + 10 * forms::Screen::TwipsPerPixelX());
    user::SetCursorPos(130, 200);
    Move(1, 150, 1);
    EXPECT_EQ(W(), 390); // 370 would be below 380
    Release(1, 150);
}

TEST_F(FrameMouse, NoResizeWithTheRightButtonOrWhenMaximised) {
    MakeHost(400, 300);
    user::SetCursorPos(600, 500);
    Press(395, 295, 2);
    EXPECT_EQ(frame_->ResizeEdge(), 0);
    Release(395, 295, 2);
    host_->SetWindowState(2);
    int w = W();
    Press(W() - 5.0f, H() - 5.0f);
    user::SetCursorPos(650, 550);
    Move(W() - 5.0f, H() - 5.0f, 1);
    EXPECT_FALSE(frame_->LiveResizing());
    EXPECT_EQ(W(), w);
}

TEST_F(FrameMouse, IconPressIsTheAboutBoxSeam) {
    MakeHost(400, 300);
    int opened = 0;
    Press(10, 10); // nothing while unset
    frame_->on图标单击 = [&] { ++opened; };
    Press(10, 10);
    EXPECT_EQ(opened, 1);
}

// ---------------------------------------------------------------------------------------------
// Toolbar

class FrameToolbarControl : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        WriteIni(u"背景", kGrey);
        forms::PropertyBag bag;
        bag.WriteProperty(u"工具栏", std::u16string(frame::kMainToolbarConfig));
        bag.WriteProperty(u"Images", frame::MainToolbarPicture());
        MakeHost(500, 400, bag);
    }
};

TEST_F(FrameToolbarControl, HoverClickAndDisabledItems) {
    std::vector<int> moves, clicks;
    frame_->on工具栏移动 = [&](std::int32_t b) { moves.push_back(b); };
    frame_->on工具栏单击 = [&](std::int32_t b) { clicks.push_back(b); };
    Move(28, 35); // item 1
    Move(27, 36);
    Move(60, 35);  // item 3
    Move(100, 35); // item 4
    EXPECT_EQ(moves, (std::vector<int>{1, 3, 4}));
    Press(100, 35);
    Release(100, 35); // disabled: no click
    EXPECT_TRUE(clicks.empty());
    Move(60, 35);
    Press(60, 35);
    Release(60, 35);
    EXPECT_EQ(clicks, (std::vector<int>{3}));
    // a release on another item than the highlighted one raises nothing
    Release(28, 35);
    EXPECT_EQ(clicks.size(), 1u);
    // leaving the zone clears the hover
    Move(200, 200);
    EXPECT_EQ(frame_->ToolbarHover(), 0);
}

// A pop-up menu opened from an item takes the pointer; when it closes, X sends no move to the
// window, so the second press on the item comes with the pointer where it was and no hover.
TEST_F(FrameToolbarControl, PressWithoutMoveClicksTheItemUnderThePointer) {
    std::vector<int> moves, clicks;
    frame_->on工具栏移动 = [&](std::int32_t b) { moves.push_back(b); };
    frame_->on工具栏单击 = [&](std::int32_t b) {
        clicks.push_back(b);
        frame_->Timer2Tick(); // the menu has the pointer: the hover goes back to none
    };
    // the very first press, no move before it
    Press(350, 35); // item 10, 设置
    EXPECT_EQ(frame_->ToolbarHover(), 10);
    Release(350, 35);
    EXPECT_EQ(clicks, (std::vector<int>{10}));
    EXPECT_EQ(frame_->ToolbarHover(), 0);
    // the same item again, the pointer still where it was
    Press(350, 35);
    Release(350, 35);
    EXPECT_EQ(clicks, (std::vector<int>{10, 10}));
    EXPECT_EQ(moves, (std::vector<int>{10, 10})); // each press stood for the pointer's arrival
    // another item, pressed straight away after the menu
    Press(28, 35);
    Release(28, 35);
    EXPECT_EQ(clicks, (std::vector<int>{10, 10, 1}));
    // a disabled item stays unhovered and unclicked
    Press(100, 35); // item 4, undo
    Release(100, 35);
    EXPECT_EQ(frame_->ToolbarHover(), 0);
    EXPECT_EQ(clicks.size(), 3u);
    // a press between items (x = 25: after item 1, before item 2), then a release on one
    Press(29, 35);
    EXPECT_EQ(frame_->ToolbarHover(), 0);
    Release(60, 35);
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(FrameToolbarControl, BalloonTipsForButtonsIconAndItems) {
    const std::u16string &tips = services::气泡提示::TipRegistry();
    std::u16string hwnd;
    for (char c : std::to_string(host_->hWnd().id))
        hwnd += static_cast<char16_t>(c);
    auto has = [&](std::u16string_view rect) {
        return tips.find(u"[" + std::u16string(rect) + u"," + hwnd + u",") != std::u16string::npos;
    };
    EXPECT_TRUE(has(u"455;1;495;20"));  // close
    EXPECT_TRUE(has(u"428;1;455;20"));  // maximise
    EXPECT_TRUE(has(u"320;1;347;20"));  // skin, the fifth further button
    EXPECT_TRUE(has(u"0;0;20;20"));     // the icon box with the title
    EXPECT_TRUE(has(u"4;25;27;45"));    // toolbar item 1
    EXPECT_TRUE(has(u"381;25;427;45")); // toolbar item 11
    std::size_t records = 0;
    for (char16_t ch : tips)
        records += ch == u'[';
    EXPECT_EQ(records, 1u + 5u + 1u + 11u); // every earlier tip was removed first
}

TEST_F(FrameToolbarControl, ItemMembersRewriteTheText) {
    frame_->工具列ID(4);
    EXPECT_EQ(frame_->工具栏开始(), 95);
    EXPECT_FALSE(frame_->工具栏有效());
    frame_->工具栏有效(true);
    EXPECT_NE(frame_->工具列配置().find(u"|95,45,1,0,0,撤消当前输入|"), std::u16string::npos);
    EXPECT_TRUE(frame_->ChangedProperties().IsMarked(u"工具栏"));
    frame_->工具列ID(99);
    EXPECT_EQ(frame_->工具列ID(), 11);
    frame_->工具列总数(3);
    EXPECT_EQ(frame_->工具列ID(), 3);
    EXPECT_EQ(frame_->工具列配置().size(),
              std::u16string(
                  u"1,23,1,0,0,打开文件到编辑器中|26,23,1,0,0,保存编辑器内容到文件|50,43,1,0,0,清空编辑区")
                  .size());
    frame_->工具列ID(0);
    EXPECT_EQ(frame_->工具栏宽度(), 0);
    EXPECT_EQ(frame_->工具栏说明(), u"");
    std::u16string before = frame_->工具列配置();
    frame_->工具栏宽度(5);
    EXPECT_EQ(frame_->工具列配置(), before);
}

TEST_F(FrameToolbarControl, ToggleItemFlipsWithoutRewritingTheText) {
    frame_->工具列ID(3);
    frame_->工具栏凹凸(true);
    std::u16string text = frame_->工具列配置();
    Move(60, 35);
    Press(60, 35);
    Release(60, 35);
    EXPECT_TRUE(frame_->工具栏选中());
    EXPECT_EQ(frame_->工具列配置(), text);
}

TEST_F(FrameToolbarControl, PictureRowsDrawnAndHidden) {
    // item 1's icon (row 0) shows at (6 + 1, 28); the plain background shows when hidden
    int differing = 0;
    for (int y = 28; y < 46; ++y)
        for (int x = 7; x < 30; ++x)
            if (Pixel(x, y) != kGreyRef)
                ++differing;
    EXPECT_GT(differing, 30);
    frame_->显示工具栏(false);
    differing = 0;
    for (int y = 28; y < 46; ++y)
        for (int x = 7; x < 30; ++x)
            if (Pixel(x, y) != kGreyRef)
                ++differing;
    EXPECT_EQ(differing, 0);
    // clicks in the zone still reach the items
    int clicks = 0;
    frame_->on工具栏单击 = [&](std::int32_t) { ++clicks; };
    Move(28, 35);
    Press(28, 35);
    Release(28, 35);
    EXPECT_EQ(clicks, 1);
}

// The main toolbar picture: three rows of 18 (normal, hovered, disabled) over the colour key.
// The normal row is drawn straight onto any background, so its drawing is ringed by light
// pixels everywhere it meets the key; the disabled row, drawn over the normal one, covers
// every pixel that the normal row shows, the ring included.
TEST_F(FrameToolbarControl, PictureRowsOutlinedAndCovered) {
    const QImage *strip = gdi::BitmapImage(frame_->工具列图().handle);
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->size(), QSize(426, 54));
    const QRgb key = qRgb(255, 0, 255);
    auto at = [&](int x, int y) { return strip->pixel(x, y) | 0xff000000u; };
    for (std::int32_t id = 1; id <= frame_->工具列总数(); ++id) {
        frame_->工具列ID(id);
        const int start = frame_->工具栏开始(), end = start + frame_->工具栏宽度();
        int drawn = 0, dark = 0, uncovered = 0, unringed = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = start; x < end; ++x) {
                if (at(x, y) == key)
                    continue;
                ++drawn;
                if (qGray(at(x, y)) < 160)
                    ++dark;
                if (at(x, 36 + y) == key)
                    ++uncovered;
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        edge |= nx >= start && nx < end && ny >= 0 && ny < 18 && at(nx, ny) == key;
                    }
                if (edge && qGray(at(x, y)) < 200)
                    ++unringed;
            }
        EXPECT_EQ(uncovered, 0) << "item " << id;
        EXPECT_EQ(unringed, 0) << "item " << id;
        EXPECT_GT(drawn, 60) << id;
        EXPECT_GT(dark, 10) << id; // the outline rings a drawing, it is not all of it
    }
}

} // namespace
