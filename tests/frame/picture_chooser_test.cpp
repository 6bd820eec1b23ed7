// The background-picture chooser: opening from the skin button, its pages, picks, the palette,
// dragging, and closing with the host's size restored.
#include "frame_fixture.h"

#include "platform/registry/registry.h"

#include <QTimer>

using namespace frame_test;

namespace {

class FrameChooserPanel : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        WriteIni(u"背景", u"纯色：8421504");
        previous_ = platform::registry::SetWallpaperSource([] { return std::optional<std::string>(); });
    }
    void TearDown() override {
        platform::registry::SetWallpaperSource(previous_);
        FrameFixture::TearDown();
    }
    // n pictures named p00.bmp ... each of its own colour
    void MakePictures(int n) {
        for (int i = 0; i < n; ++i)
            SavePicture(QString("p%1.bmp").arg(i, 2, 10, QChar('0')), Solid(40, 30, Colour(i)));
    }
    static QRgb Colour(int i) { return qRgb(10 + 10 * i, 250 - 10 * i, (i * 37) % 256); }
    // the colour a thumbnail cell shows (its centre), on the panel's surface
    gdi::COLORREF CellPixel(int cell) const {
        int x = 5 + 69 * (cell % 3) + 33, y = 32 + 43 * (cell / 3) + 20;
        return gdi::GetPixel(frame_->hDC(), x, y);
    }
    static gdi::COLORREF Ref(QRgb c) { return gdi::RGB(qRed(c), qGreen(c), qBlue(c)); }
    void OpenChooser() { Click(W() - 165.0f, 10); } // the skin button (slot 6) of a host with every button
    void PanelPress(float x, float y) { frame_->ChooserMouseDown(1, x, y); }

    platform::registry::WallpaperSource previous_;
};

TEST_F(FrameChooserPanel, OpensGrowsTheHostAndClosesRestoringIt) {
    MakePictures(3);
    MakeHost(400, 300);
    std::vector<bool> changes;
    frame_->on窗口改变 = [&](bool &start) { changes.push_back(start); };
    OpenChooser();
    ASSERT_TRUE(frame_->ChooserOpen());
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(W(), 500);
    EXPECT_EQ(H(), 400);
    EXPECT_EQ(frame_->Left(), 500 - 225);
    EXPECT_EQ(frame_->Top(), 25);
    EXPECT_EQ(frame_->Width(), 219);
    EXPECT_EQ(frame_->Height(), 355);
    EXPECT_EQ(frame_->ChooserEntries(),
              (std::vector<std::u16string>{u"透明桌面", u"桌面墙纸", u"p00.bmp", u"p01.bmp", u"p02.bmp"}));
    EXPECT_EQ(CellPixel(2), Ref(Colour(0)));
    EXPECT_EQ(CellPixel(4), Ref(Colour(2)));
    // any press on the host closes it and gives the host its size back
    Press(100, 200);
    EXPECT_FALSE(frame_->ChooserOpen());
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(W(), 400);
    EXPECT_EQ(H(), 300);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(FrameChooserPanel, CreatesTheFoldersAndListsPicturesOnly) {
    MakeHost(520, 420);
    OpenChooser();
    EXPECT_TRUE(QDir(dir_.path() + "/皮肤/背景").exists());
    EXPECT_EQ(frame_->ChooserEntries().size(), 2u);
    frame_->ChooserLabelClick(2); // one page only: nothing
    EXPECT_EQ(frame_->ChooserPage(), 0);
    Release(100, 200);
    SavePicture("a.JPG", Solid(10, 10, qRgb(1, 2, 3)));
    SavePicture("b.jpeg", Solid(10, 10, qRgb(1, 2, 3)));
    SavePicture("c.gif.png", Solid(10, 10, qRgb(1, 2, 3)));
    // the listing holds plain files only: no folders, no hidden files
    QDir().mkpath(PicturePath("d.bmp"));
    SavePicture(".e.bmp", Solid(10, 10, qRgb(1, 2, 3)));
    OpenChooser();
    EXPECT_EQ(frame_->ChooserEntries(), (std::vector<std::u16string>{u"透明桌面", u"桌面墙纸", u"a.JPG"}));
}

TEST_F(FrameChooserPanel, PagesAdvanceByEighteen) {
    MakePictures(17); // 19 entries: two pages
    MakeHost(500, 400);
    OpenChooser();
    EXPECT_EQ(CellPixel(18), Ref(Colour(16)));
    frame_->ChooserLabelClick(1); // first page: nothing
    EXPECT_EQ(frame_->ChooserPage(), 0);
    frame_->ChooserLabelClick(2);
    EXPECT_EQ(frame_->ChooserPage(), 1);
    EXPECT_EQ(CellPixel(0), Ref(Colour(16))); // entry 18 at the top of page 2
    EXPECT_NE(CellPixel(1), Ref(Colour(1)));  // nothing of page 1 is left there
    frame_->ChooserLabelClick(2);
    EXPECT_EQ(frame_->ChooserPage(), 1);
    frame_->ChooserLabelClick(1);
    EXPECT_EQ(frame_->ChooserPage(), 0);
}

TEST_F(FrameChooserPanel, PickingACellSetsTheBackground) {
    MakePictures(5);
    MakeHost(500, 400);
    OpenChooser();
    PanelPress(150, 80); // third cell of the second row: entry 5, the fourth picture
    EXPECT_EQ(frame_->背景(), u"p03.bmp");
    EXPECT_EQ(ReadIni(u"背景"), u"p03.bmp");
    EXPECT_TRUE(frame_->ChooserOpen()); // the panel stays open after a pick
    EXPECT_EQ(gdi::GetPixel(frame_->BackgroundBuffer().hDC, 100, 100), Ref(Colour(3)));
    PanelPress(20, 40);
    EXPECT_EQ(frame_->背景(), u"透明桌面");
}

TEST_F(FrameChooserPanel, ClicksBelowTheDrawnRowsSelectNothing) {
    MakePictures(30);
    MakeHost(500, 400);
    OpenChooser();
    frame_->背景(u"纯色：1");
    PanelPress(80, 334); // below the seventh row: entry 22 would be beyond the drawn cells
    EXPECT_EQ(frame_->背景(), u"纯色：1");
    PanelPress(80, 325); // the seventh row itself
    EXPECT_EQ(frame_->背景(), u"p17.bmp");
}

TEST_F(FrameChooserPanel, PaletteSwatches) {
    MakeHost(500, 400);
    OpenChooser();
    frame_->SelectChooserPage(true);
    EXPECT_TRUE(frame_->ChooserPalettePage());
    EXPECT_EQ(frame_->Height(), 167);
    gdi::RECT p = frame::窗口::PaletteRect();
    PanelPress(p.left + 3.0f, p.top + 3.0f);
    EXPECT_EQ(frame_->背景(), u"纯色：126");
    PanelPress(p.left + 17 * 11 + 8.0f, p.top + 18 * 6 + 8.0f); // C6C6C6
    EXPECT_EQ(frame_->背景(), u"纯色：13027014");
    // the hover frame follows the swatch under the pointer
    frame_->ChooserMouseMove(0, p.left + 17 * 2 + 4.0f, p.top + 18 * 1 + 4.0f);
    EXPECT_EQ(frame_->ChooserHighlight().left, p.left + 17 * 2 + 1);
    EXPECT_EQ(frame_->ChooserHighlight().top, p.top + 18 + 1);
    // back to the pictures
    frame_->SelectChooserPage(false);
    EXPECT_EQ(frame_->Height(), 355);
}

TEST_F(FrameChooserPanel, HoverFrameAndDrag) {
    MakePictures(4);
    MakeHost(500, 400);
    OpenChooser();
    frame_->ChooserMouseMove(0, 150, 80);
    EXPECT_EQ(frame_->ChooserHighlight().left, 143);
    EXPECT_EQ(frame_->ChooserHighlight().top, 75);
    // the page labels 上一页 and 下一页 show a pointing hand, the rest of the panel the arrow
    struct {
        float x, y;
        Qt::CursorShape shape;
    } const pointers[] = {{130, 345, Qt::PointingHandCursor},
                          {180, 345, Qt::PointingHandCursor},
                          {50, 345, Qt::ArrowCursor},
                          {150, 80, Qt::ArrowCursor}};
    for (const auto &p : pointers) {
        frame_->ChooserMouseMove(0, p.x, p.y);
        EXPECT_EQ(frame_->cursor().shape(), p.shape) << p.x << "," << p.y;
    }
    frame_->ChooserMouseMove(0, 150, 80);
    int left = frame_->Left(), top = frame_->Top();
    frame_->ChooserMouseDown(1, 62, 20); // on no cell and no control: a drag start
    frame_->ChooserMouseMove(1, 52, 10);
    EXPECT_EQ(frame_->Left(), left - 10);
    EXPECT_EQ(frame_->Top(), top - 10);
}

TEST_F(FrameChooserPanel, MovesWithAButtonHeldGoWhereThePressWent) {
    MakePictures(4);
    MakeHost(500, 400);
    OpenChooser();
    int left = frame_->Left(), top = frame_->Top();
    // a press on 下一页 (one page only: nothing) and a move with the button held: no drag
    frame_->ChooserMouseDown(1, 180, 345);
    frame_->ChooserMouseMove(1, 170, 300);
    EXPECT_EQ(frame_->Left(), left);
    EXPECT_EQ(frame_->Top(), top);
    // on the palette page a drag started beside the palette goes on over it
    frame_->SelectChooserPage(true);
    gdi::RECT p = frame::窗口::PaletteRect();
    frame_->ChooserMouseDown(1, 130, 20);
    frame_->ChooserMouseMove(1, 130, p.top + 10.0f);
    EXPECT_EQ(frame_->Left(), left);
    EXPECT_EQ(frame_->Top(), top + p.top + 10 - 20);
    // a press on a swatch and a move off the palette with the button held: no drag
    int topAfter = frame_->Top();
    frame_->ChooserMouseDown(1, p.left + 4.0f, p.top + 4.0f);
    frame_->ChooserMouseMove(1, 130, 20);
    EXPECT_EQ(frame_->Top(), topAfter);
}

TEST_F(FrameChooserPanel, TurningThePageDuringTheFillStopsTheOldFill) {
    MakePictures(30);
    MakeHost(500, 400);
    // The page turns while the first page is being filled (its loop lets messages run).
    bool turned = false;
    QTimer::singleShot(0, frame_, [&] {
        turned = true;
        frame_->ChooserLabelClick(2);
    });
    OpenChooser();
    ASSERT_TRUE(turned);
    EXPECT_EQ(frame_->ChooserPage(), 1);
    for (int cell = 0; cell < 32 - 18; ++cell)
        EXPECT_EQ(CellPixel(cell), Ref(Colour(18 + cell - 2))) << cell; // entries 18.. of page 2
}

} // namespace
