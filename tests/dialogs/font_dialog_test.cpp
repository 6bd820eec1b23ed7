// The font dialog module with the dialog's answer given by a fake: what it asks the dialog, what a
// confirmed answer changes in the font and what a cancelled one leaves.
#include "dialogs/font_dialog.h"

#include "platform/comdlg/comdlg.h"
#include "platform/forms/forms.h"
#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

namespace comdlg = platform::comdlg;
namespace gdi = platform::gdi;
using dialogs::字体对话框_m::FontObject;
using dialogs::字体对话框_m::ShowFontDialog;

// Puts a fake in place of the dialog for one test: it records the request and gives answer, or
// cancels when there is none.
class FakeFontDialog {
  public:
    explicit FakeFontDialog(std::optional<comdlg::FontDialogAnswer> answer) {
        // The setter hands back the handler that was in place and the destructor reinstalls it, so
        // fakes alive together have to end in the reverse order of their making. The lambda holds
        // this, so the object must stay where it was built while its handler is installed.
        previous_ = comdlg::SetFontDialogHandler(
            [this, answer](const comdlg::FontDialogRequest &request, comdlg::FontDialogAnswer &out) {
                ++calls;
                seen = request;
                // The call is counted and the request stored by now, so a cancelled dialog leaves
                // its trace too; out stays untouched on this path.
                if (!answer)
                    return false;
                out = *answer;
                return true;
            });
    }
    ~FakeFontDialog() { comdlg::SetFontDialogHandler(previous_); }
    int calls = 0;
    comdlg::FontDialogRequest seen;

  private:
    comdlg::FontDialogHandler previous_;
};

comdlg::FontDialogAnswer Answer(std::u16string face, double points, int weight, bool italic, bool underline,
                                bool strikeOut = false) {
    comdlg::FontDialogAnswer a;
    a.face = std::move(face);
    a.pointSize = points;
    a.weight = weight;
    a.italic = italic;
    a.underline = underline;
    a.strikeOut = strikeOut;
    return a;
}

bool Same(const FontObject &a, const FontObject &b) {
    return a.Name == b.Name && a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
           a.Underline == b.Underline && a.Strikethru == b.Strikethru;
}

TEST(FontDialog, AcceptChangesEveryEditedField) {
    FakeFontDialog dialog(Answer(u"黑体", 16, 700, true, true));
    FontObject font{u"宋体", 12, false, false, false, false};
    EXPECT_TRUE(ShowFontDialog(font));
    EXPECT_EQ(font.Name, u"黑体");
    EXPECT_EQ(font.Size, 16);
    EXPECT_TRUE(font.Bold);
    EXPECT_TRUE(font.Italic);
    EXPECT_TRUE(font.Underline);
    EXPECT_EQ(dialog.calls, 1);
    // effects on, no owner, and the dialog starts on its own default, not on the given font
    EXPECT_TRUE(dialog.seen.effects);
    EXPECT_FALSE(dialog.seen.fromRecord);
    EXPECT_EQ(dialog.seen.owner, platform::user::HWND{});
}

TEST(FontDialog, AcceptCanClearEveryFlag) {
    FakeFontDialog dialog(Answer(u"Tahoma", 9, 400, false, false));
    FontObject font{u"宋体", 14, true, true, true, false};
    EXPECT_TRUE(ShowFontDialog(font));
    EXPECT_EQ(font.Name, u"Tahoma");
    EXPECT_EQ(font.Size, 9);
    EXPECT_FALSE(font.Bold || font.Italic || font.Underline);
}

TEST(FontDialog, CancelLeavesTheFontUntouched) {
    FakeFontDialog dialog(std::nullopt);
    // An accepted answer would round 10.5 to 10, so rounding on the cancel path would show up as a
    // difference.
    const FontObject before{u"宋体", 10.5, true, false, true, true};
    FontObject font = before;
    EXPECT_FALSE(ShowFontDialog(font));
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_TRUE(Same(font, before));
}

TEST(FontDialog, SizeEndsOnAWholePointHalvesToEven) {
    struct Case {
        // The three halves tell the rule apart from rounding upwards, which would give 11, 12 and
        // 13 instead of 10, 12 and 12. 9.4 and 9.6 show that the nearest point is taken, not the
        // next lower one.
        double chosen, size;
    } cases[] = {{10.5, 10}, {11.5, 12}, {12.5, 12}, {9.4, 9}, {9.6, 10}, {72, 72}};
    for (const Case &c : cases) {
        FakeFontDialog dialog(Answer(u"宋体", c.chosen, 400, false, false));
        FontObject font{u"宋体", 20};
        ASSERT_TRUE(ShowFontDialog(font));
        EXPECT_EQ(font.Size, c.size) << c.chosen;
    }
}

TEST(FontDialog, BoldFromWeightSevenHundredUp) {
    struct Case {
        // 699 and 700 are the two sides of the limit; 600 and 900 show that it is a threshold and
        // not a match on single weights.
        int weight;
        bool bold;
    } cases[] = {{600, false}, {699, false}, {700, true}, {900, true}, {400, false}};
    for (const Case &c : cases) {
        FakeFontDialog dialog(Answer(u"宋体", 12, c.weight, false, false));
        // The font starts with the opposite flag, so the weight has to clear Bold as well as set
        // it: 699 must turn true into false.
        FontObject font{u"宋体", 12, !c.bold};
        ASSERT_TRUE(ShowFontDialog(font));
        EXPECT_EQ(font.Bold, c.bold) << c.weight;
    }
}

TEST(FontDialog, EmptyFaceKeepsTheName) {
    FakeFontDialog dialog(Answer(u"", 11, 400, false, false));
    FontObject font{u"楷体_GB2312", 14};
    EXPECT_TRUE(ShowFontDialog(font));
    EXPECT_EQ(font.Name, u"楷体_GB2312");
    EXPECT_EQ(font.Size, 11);
}

TEST(FontDialog, StrikethroughIsNotCarriedOver) {
    FakeFontDialog dialog(Answer(u"宋体", 12, 400, false, false, true));
    FontObject font{u"宋体", 12};
    EXPECT_TRUE(ShowFontDialog(font));
    EXPECT_FALSE(font.Strikethru);
    // This fake takes over while the first is still alive. Declared later, it is destroyed first
    // and puts the first fake's handler back before that one restores the handler from before the
    // test.
    FakeFontDialog again(Answer(u"宋体", 12, 400, false, false, false));
    // The other direction: the answer says no strikethrough, and a font that has it keeps it.
    font.Strikethru = true;
    EXPECT_TRUE(ShowFontDialog(font));
    EXPECT_TRUE(font.Strikethru);
}

TEST(FontDialog, SurfaceFontEditedInPlace) {
    platform::forms::PictureBox box;
    box.SetFontName(u"宋体");
    box.SetFontSize(12);
    box.SetFontStrikethru(true);
    {
        // The picture box follows the same rounding as a FontObject: 15.5 goes to the even 16. The
        // block ends this fake before the second one is installed.
        FakeFontDialog dialog(Answer(u"黑体", 15.5, 700, true, false));
        EXPECT_TRUE(ShowFontDialog(box));
    }
    EXPECT_EQ(box.FontName(), u"黑体");
    EXPECT_EQ(box.FontSize(), 16);
    EXPECT_TRUE(box.FontBold());
    EXPECT_TRUE(box.FontItalic());
    EXPECT_FALSE(box.FontUnderline());
    EXPECT_TRUE(box.FontStrikethru());
    {
        FakeFontDialog dialog(std::nullopt);
        EXPECT_FALSE(ShowFontDialog(box));
    }
    EXPECT_EQ(box.FontName(), u"黑体");
    EXPECT_EQ(box.FontSize(), 16);
}

TEST(FontDialog, FaceNameBytes) {
    using dialogs::字体对话框_m::FaceNameFromBytes;
    using dialogs::字体对话框_m::FaceNameToBytes;
    char field[gdi::LF_FACESIZE];
    // Filling with x makes leftovers visible: the bytes after the name must be zeroed by the
    // conversion itself.
    std::memset(field, 'x', sizeof field);
    FaceNameToBytes(u"宋体", field);
    EXPECT_EQ(std::string(field, 4), runtime::ToAnsi(u"宋体"));
    for (std::size_t i = 4; i < sizeof field; ++i)
        EXPECT_EQ(field[i], '\0') << i;
    EXPECT_EQ(FaceNameFromBytes(field), u"宋体");

    // too long: cut so that a zero byte stays, never inside a double-byte character
    FaceNameToBytes(std::u16string(40, u'A'), field);
    EXPECT_EQ(FaceNameFromBytes(field), std::u16string(31, u'A'));
    EXPECT_EQ(field[31], '\0');
    // The A takes 1 byte and each 宋 takes 2, so 15 of the 20 fit: 1 + 15 * 2 = 31, with the last
    // byte left for the zero.
    FaceNameToBytes(u"A" + std::u16string(20, u'宋'), field);
    EXPECT_EQ(FaceNameFromBytes(field), u"A" + std::u16string(15, u'宋'));
    EXPECT_EQ(field[31], '\0');
    FaceNameToBytes(u"", field);
    EXPECT_EQ(FaceNameFromBytes(field), u"");
}

} // namespace
