// The drawn button's persisted properties: a new instance's defaults, the defaults of a loaded one
// whose keys are missing, the 22 keys written and read back, the change marks and the pointer.
#include "command_fixture.h"

#include <QCursor>

namespace {

using namespace command_test;

using CommandProperties = CommandFixture;

// Together with the size check in AllKeysWrittenAndReadBack this list is exact: a key that is no
// longer written fails Contains, and an added one fails the count. A new property needs its key
// here.
const char16_t *const kKeys[] = {u"BTYPE", u"TX",    u"ENAB",  u"FONT",  u"COLTYPE", u"FOCUSR",
                                 u"BCOL",  u"BCOLO", u"FCOL",  u"FCOLO", u"MCOL",    u"MPTR",
                                 u"MICON", u"PICN",  u"PICH",  u"SOFT",  u"PICPOS",  u"NGREY",
                                 u"FX",    u"HAND",  u"CHECK", u"VALUE"};

TEST_F(CommandProperties, ANewInstance) {
    // The host's font is set before the button exists, because a new instance takes its name and
    // size from the host.
    host_->SetFontName(u"黑体");
    host_->SetFontSize(12);
    auto *b = new Command(host_.get(), u"Command7");
    b->InitProperties();
    EXPECT_EQ(b->Caption(), u"Command7");
    EXPECT_EQ(b->按钮类型(), 3);
    EXPECT_EQ(b->色彩配置(), 1);
    EXPECT_TRUE(b->Enabled());
    EXPECT_TRUE(b->显示焦点框());
    // A new instance holds the resolved system colour, while a loaded one with missing keys holds
    // the reference 0x8000000F. The cast is needed because the getter is unsigned and Sys is
    // signed.
    EXPECT_EQ(b->背景色(), static_cast<std::uint32_t>(Sys(user::COLOR_BTNFACE)));
    EXPECT_EQ(b->背景提示色(), b->背景色());
    EXPECT_EQ(b->前景色(), static_cast<std::uint32_t>(Sys(user::COLOR_BTNTEXT)));
    EXPECT_EQ(b->前景提示色(), b->前景色());
    EXPECT_EQ(b->文字色(), 0xC0C0C0u);
    EXPECT_EQ(b->Font().name, u"黑体");
    EXPECT_EQ(b->Font().size, 12);
    EXPECT_FALSE(b->手形指针());
    EXPECT_EQ(b->图的位置(), 0);
    EXPECT_EQ(b->特殊效果(), 0);
    EXPECT_FALSE(b->复选());
    EXPECT_FALSE(b->复选值());
    EXPECT_FALSE(b->软斜角());
    EXPECT_FALSE(b->使用黑白图());
    EXPECT_FALSE(b->正常图().handle);
    EXPECT_EQ(b->Version(), u"2.0.6");
    // the built-in hand is the mouse icon
    ASSERT_TRUE(b->MouseIcon().handle);
    EXPECT_EQ(gdi::GetBitmapSize(b->MouseIcon().handle).cx, 32);
    EXPECT_EQ(gdi::GetBitmapSize(b->MouseIcon().handle).cy, 32);
}

TEST_F(CommandProperties, MissingKeysGiveTheLoadDefaults) {
    auto *b = new Command(host_.get(), u"Command1");
    b->ReadProperties(forms::PropertyBag{});
    // The load default differs from that of a new instance, which starts as type 3 with its own
    // name as caption.
    EXPECT_EQ(b->按钮类型(), 2);
    EXPECT_EQ(b->Caption(), u"");
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(b->色彩配置(), 1);
    EXPECT_TRUE(b->显示焦点框());
    // The high bit marks a system colour reference and the low byte is its index: 0x0F is 15, the
    // button face, and 0x12 is 18, the button text.
    EXPECT_EQ(b->背景色(), 0x8000000Fu);
    EXPECT_EQ(b->背景提示色(), 0x8000000Fu);
    EXPECT_EQ(b->前景色(), 0x80000012u);
    EXPECT_EQ(b->前景提示色(), 0x80000012u);
    EXPECT_EQ(b->文字色(), 0xC0C0C0u);
    EXPECT_FALSE(b->MouseIcon().handle);
    EXPECT_EQ(b->MousePointer(), forms::vbArrow) << "HAND False: the arrow, whatever MPTR holds";
    // the hover colours follow what was read for the plain ones
    forms::PropertyBag bag;
    // The keys are written in other letter cases than in kKeys, so this also shows that lookup
    // ignores case. BCOLO and FCOLO stay absent, which makes the hover colours fall back to these
    // two values.
    bag.WriteProperty(u"bcol", std::int32_t{0x123456});
    bag.WriteProperty(u"Fcol", std::int32_t{0x654321});
    b->ReadProperties(bag);
    EXPECT_EQ(b->背景提示色(), 0x123456u);
    EXPECT_EQ(b->前景提示色(), 0x654321u);
}

TEST_F(CommandProperties, AllKeysWrittenAndReadBack) {
    // The values set below differ from the load defaults, so a key that is dropped on writing or
    // reading shows up as a default in the copy.
    Command *b = Make(12, 80, 24, u"保存(&S)");
    b->背景色(0x101010);
    b->背景提示色(0x202020);
    b->前景色(0x303030);
    b->前景提示色(0x404040);
    b->文字色(0xFF00FF);
    b->色彩配置(2);
    b->显示焦点框(false);
    b->软斜角(true);
    b->图的位置(3);
    b->使用黑白图(true);
    b->特殊效果(2);
    b->复选(true);
    b->复选值(true);
    b->Font(password::ButtonFont{u"Tahoma", 10.5, true, true, false, false});
    b->手形指针(true);
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    gdi::Picture pic{gdi::PICTYPE_BITMAP, gdi::CreateBitmapFromImage(img), gdi::PixelsToHiMetric(8),
                     gdi::PixelsToHiMetric(8)};
    b->正常图(pic);
    b->之上图(pic);
    b->Enabled(false);
    forms::PropertyBag bag;
    b->WriteProperties(bag);
    for (const char16_t *key : kKeys)
        EXPECT_TRUE(bag.Contains(key)) << std::u16string(key).size();
    // Contains alone would miss a surplus key; the equal count rules that out.
    EXPECT_EQ(bag.size(), std::size(kKeys));

    auto *copy = new Command(host_.get(), u"Command2");
    copy->ReadProperties(bag);
    EXPECT_EQ(copy->按钮类型(), 12);
    EXPECT_EQ(copy->Caption(), u"保存(&S)");
    // The access key comes from the letter after "&" in the caption and is kept in lower case.
    EXPECT_EQ(copy->AccessKeys(), u"s");
    EXPECT_FALSE(copy->Enabled());
    EXPECT_FALSE(copy->isEnabled()) << "the window follows";
    EXPECT_EQ(copy->Font(), (password::ButtonFont{u"Tahoma", 10.5, true, true, false, false}));
    EXPECT_EQ(copy->色彩配置(), 2);
    EXPECT_FALSE(copy->显示焦点框());
    EXPECT_EQ(copy->背景色(), 0x101010u);
    EXPECT_EQ(copy->背景提示色(), 0x202020u);
    EXPECT_EQ(copy->前景色(), 0x303030u);
    EXPECT_EQ(copy->前景提示色(), 0x404040u);
    EXPECT_EQ(copy->文字色(), 0xFF00FFu);
    EXPECT_TRUE(copy->软斜角());
    EXPECT_EQ(copy->图的位置(), 3);
    EXPECT_TRUE(copy->使用黑白图());
    EXPECT_EQ(copy->特殊效果(), 2);
    EXPECT_TRUE(copy->复选());
    EXPECT_TRUE(copy->复选值());
    EXPECT_TRUE(copy->手形指针());
    EXPECT_EQ(copy->MousePointer(), forms::vbCustom);
    ASSERT_TRUE(copy->正常图().handle);
    EXPECT_EQ(gdi::BitmapImage(copy->正常图().handle)->pixel(3, 3), img.pixel(3, 3));
    EXPECT_EQ(copy->PictureSize().cx, 8);
    ASSERT_TRUE(copy->之上图().handle);
    ASSERT_TRUE(copy->MouseIcon().handle);
    // The handle stays with the test through both setters and is released once, after the last
    // comparison.
    gdi::DeleteObject(pic.handle);
}

TEST_F(CommandProperties, SettersMarkTheirKeys) {
    Command *b = Make();
    // Creating the button may already have marked keys, so the marks are cleared to make the count
    // of four below exact.
    b->ChangedProperties().Clear();
    b->背景色(1);
    b->按钮类型(7);
    b->Caption(u"x");
    b->特殊效果(1);
    b->FontBold(true); // kept inside "FONT": not marked
    for (const char16_t *key : {u"BCOL", u"BTYPE", u"TX", u"FX"})
        EXPECT_TRUE(b->ChangedProperties().IsMarked(key));
    EXPECT_FALSE(b->ChangedProperties().IsMarked(u"FONT"));
    EXPECT_EQ(b->ChangedProperties().size(), 4u);
    // The bold setting did take effect; it merely leaves no mark.
    EXPECT_TRUE(b->FontBold());
}

TEST_F(CommandProperties, HandPointerWithItsHotSpot) {
    Command *b = Make();
    gdi::Picture hand = password::HandPointerPicture();
    ASSERT_TRUE(hand.handle);
    const QImage *img = gdi::BitmapImage(hand.handle);
    EXPECT_EQ(img->size(), QSize(32, 32));
    // QImage gives the alpha byte as well, so it is masked off before comparing. The tip at (6, 0)
    // has to agree with the hot spot checked on the cursor below.
    EXPECT_EQ(img->pixel(6, 0) & 0xFFFFFF, 0u) << "the finger's tip is at the hot spot";
    EXPECT_EQ(img->pixel(31, 31) & 0xFFFFFF, 0xFF00FFu) << "transparent";
    // only black, white and the colour key: a monochrome pointer
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = img->pixel(x, y) & 0xFFFFFF;
            // ASSERT stops at the first wrong pixel; with EXPECT a bad picture could report up to
            // 1024 failures.
            ASSERT_TRUE(p == 0 || p == 0xFFFFFF || p == 0xFF00FF) << x << "," << y;
        }
    gdi::DeleteObject(hand.handle);
    b->手形指针(true);
    EXPECT_EQ(b->MousePointer(), forms::vbCustom);
    EXPECT_EQ(b->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(b->cursor().hotSpot(), QPoint(6, 0));
    // off: the icon goes and the arrow shows
    b->手形指针(false);
    // Switching the hand off must undo both parts, the custom pointer type and the icon, or the
    // cursor would not return to the arrow.
    EXPECT_EQ(b->MousePointer(), forms::vbArrow);
    EXPECT_FALSE(b->MouseIcon().handle);
    EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
