// The common dialogs through their answering seam (what the dialog is asked to show, what the
// record holds afterwards) and the real Qt dialogs driven by a timer.
#include "platform/comdlg/comdlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

using namespace platform::comdlg;
namespace gdi = platform::gdi;

namespace {

// Puts a handler in place for one test.
struct FileAnswers {
    // Holds what the code under test asked the dialog to show. The handler overwrites it on each
    // call, so after two calls it describes the second.
    FileDialogRequest seen;
    FileDialogAnswer answer;
    // False plays a user who cancels. The handler still records the request and copies the answer,
    // so a test can look at seen after a cancel too.
    bool accept = true;
    FileDialogHandler previous;
    // The handler captures this, so the object has to stay where it was made for as long as the
    // handler is installed. Keeping the previous handler lets the destructor put it back, so one
    // test's answers do not leak into the next.
    FileAnswers() {
        previous = SetFileDialogHandler([this](const FileDialogRequest &r, FileDialogAnswer &a) {
            seen = r;
            a = answer;
            return accept;
        });
    }
    ~FileAnswers() { SetFileDialogHandler(previous); }
};

// Fills a name with blanks up to a fixed size and ends it with two NULs, so the result is bytes +
// 2 long: Padded("notes", 254) is 5 letters, 249 blanks and 2 NULs. A name longer than bytes would
// be cut by resize.
std::string Padded(std::string name, std::size_t bytes) {
    name.resize(bytes, ' ');
    name.push_back('\0');
    name.push_back('\0');
    return name;
}

// The length has to be given, because a plain literal would end at its first NUL. It is 8 bytes of
// code page text, a NUL, 5 bytes of pattern and 2 closing NULs, 16 in all.
const std::string kTextFilter("\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\0*.TXT\0\0", 16); // 文本文件

} // namespace

TEST(FileDialogs, OpenShowsTheFiltersAndReturnsThePath) {
    FileAnswers answers;
    answers.answer.paths = {u"/tmp/a/计算.txt"};
    answers.answer.filterIndex = 1;
    OPENFILENAMEA r;
    r.lpstrFilter = kTextFilter;
    // A buffer of blanks one shorter than nMaxFile, which leaves room for the terminator. The
    // blanks must not reach the dialog as a suggested name.
    r.lpstrFile = std::string(32254, ' ');
    r.nMaxFile = 32255;
    r.lpstrInitialDir = "/home/x";
    r.Flags = 0x382004;
    ASSERT_EQ(GetOpenFileNameA(r), 1);
    ASSERT_EQ(answers.seen.filters.size(), 1u);
    EXPECT_EQ(answers.seen.filters[0].first, u"文本文件");
    EXPECT_EQ(answers.seen.filters[0].second, u"*.TXT");
    EXPECT_EQ(answers.seen.filterIndex, 1) << "index 0 takes the first filter";
    EXPECT_EQ(answers.seen.folder, u"/home/x");
    EXPECT_TRUE(answers.seen.name.empty()) << "the padding blanks are no name";
    EXPECT_FALSE(answers.seen.save);
    // The record gets code page bytes, not UTF-16: 7 for the folder, 4 for the two Chinese
    // characters, 4 for the extension and 2 closing NULs make 17. The blanks the buffer came with
    // are gone.
    EXPECT_EQ(r.lpstrFile, std::string("/tmp/a/\xBC\xC6\xCB\xE3.txt\0\0", 17));
    EXPECT_EQ(r.nFilterIndex, 1u);
}

TEST(FileDialogs, ANameTheCodePageCannotSpellIsRefusedNotTurnedIntoAnother) {
    // "Köln" would come back as "K?ln" and name another file.
    FileAnswers answers;
    answers.answer.paths = {u"/tmp/a/K\u00F6ln.TXT"};
    OPENFILENAMEA r;
    r.lpstrFilter = kTextFilter;
    r.lpstrFile = std::string(300, ' ');
    r.nMaxFile = 301;
    r.Flags = 0x280006;
    // A copy of the blank buffer, to show that a refused name leaves the record untouched and not
    // half written. The second call below then reuses the same record.
    const std::string before = r.lpstrFile;
    EXPECT_EQ(GetSaveFileNameA(r), 0);
    EXPECT_EQ(r.lpstrFile, before);
    answers.answer.paths = {u"/tmp/a/K\u00E9ln.TXT"}; // é is in code page 936
    EXPECT_EQ(GetSaveFileNameA(r), 1);
}

TEST(FileDialogs, MultipleSelectionGivesTheFolderThenTheNames) {
    FileAnswers answers;
    answers.answer.paths = {u"/d/a.txt", u"/d/b.txt"};
    OPENFILENAMEA r;
    r.lpstrFilter = kTextFilter;
    r.nMaxFile = 1000;
    r.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_EQ(GetOpenFileNameA(r), 1);
    // With several files the folder comes once, without a trailing slash, then the bare names,
    // with a NUL after each part and one more at the end: 3 + 6 + 6 + 1 = 16 bytes.
    EXPECT_EQ(r.lpstrFile, std::string("/d\0a.txt\0b.txt\0\0", 16));
}

TEST(FileDialogs, CancelOrATooSmallBufferLeavesTheRecord) {
    FileAnswers answers;
    OPENFILENAMEA r;
    r.lpstrFile = "keep";
    r.nMaxFile = 255;
    answers.accept = false;
    EXPECT_EQ(GetOpenFileNameA(r), 0);
    EXPECT_EQ(r.lpstrFile, "keep");
    answers.accept = true;
    answers.answer.paths = {u"/a/very/long/path.txt"};
    // The path has 21 characters and cannot fit in 10, so the call reports 0 although the dialog
    // was accepted, and the old text stays whole instead of being cut.
    r.nMaxFile = 10;
    EXPECT_EQ(GetSaveFileNameA(r), 0);
    EXPECT_EQ(r.lpstrFile, "keep");
}

TEST(FileDialogs, SaveStartsOnTheGivenNameAndReportsTheFilter) {
    FileAnswers answers;
    answers.answer.paths = {u"/home/u/notes"};
    answers.answer.filterIndex = 2;
    OPENFILENAMEA r;
    // Two filters as name and pattern pairs. The literal spells out 16 bytes, and the count of 17
    // takes in its own terminator as well.
    r.lpstrFilter = std::string("A\0*.TXT\0B\0*.*\0\0\0", 17);
    r.lpstrFile = Padded("notes", 254);
    r.nMaxFile = 255;
    r.nFilterIndex = 1;
    r.lpstrInitialDir = "/home/u/";
    r.Flags = 0x280006;
    ASSERT_EQ(GetSaveFileNameA(r), 1);
    EXPECT_TRUE(answers.seen.save);
    EXPECT_EQ(answers.seen.name, u"notes");
    EXPECT_EQ(answers.seen.folder, u"/home/u/");
    EXPECT_EQ(answers.seen.filters.size(), 2u);
    EXPECT_TRUE(answers.seen.flags & OFN_OVERWRITEPROMPT);
    // The record went in with filter 1 and the answer chose 2, so the index is written back and
    // not just read.
    EXPECT_EQ(r.nFilterIndex, 2u);
    // The chosen path comes back as it is, 13 bytes and 2 NULs, with no extension added from the
    // chosen filter.
    EXPECT_EQ(r.lpstrFile, std::string("/home/u/notes\0\0", 15));
}

TEST(FileDialogs, PatternsMatchWithoutRegardToCase) {
    // Each letter turns into a class of its two cases, while wildcards, dots and digits pass
    // through unchanged, so "*.TXT" also matches "a.txt" on a file system that tells case apart.
    EXPECT_EQ(CaselessPattern(u"*.TXT"), u"*.[tT][xX][tT]");
    EXPECT_EQ(CaselessPattern(u"*.*"), u"*.*");
    EXPECT_EQ(CaselessPattern(u"a1_?.bmp"), u"[aA]1_?.[bB][mM][pP]");
}

TEST(FileDialogs, TheRealDialogIsQtsOwnShowsThePatternAndMatchesAnyCase) {
    QTemporaryDir dir;
    for (const char *name : {"b.TXT", "a.txt", "c.Txt", "d.dat"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    // Doubles as the state of the driver below. While it is false a tick looks for the loaded
    // list; once it is true the dialog has been answered, and a tick only checks that it goes
    // away.
    bool sawDialog = false;
    QStringList filters, listed;
    bool nonNative = false;
    // Reads the dialog's list once it is loaded, then answers it; rejects it if accepting has
    // not closed it within five seconds (saying what it shows instead).
    QTimer driver;
    int tries = 0;
    QElapsedTimer sinceAccept;
    // GetOpenFileNameA does not return until its dialog closes, so everything done to the dialog
    // happens in this slot, run by the dialog's own event loop. The timer therefore has to be
    // started before the call.
    QObject::connect(&driver, &QTimer::timeout, qApp, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                if (sawDialog) {
                    if (sinceAccept.elapsed() < 5000)
                        return;
                    for (QWidget *other : QApplication::topLevelWidgets())
                        if (auto *box = qobject_cast<QMessageBox *>(other); box && box->isVisible())
                            ADD_FAILURE() << "the dialog says: " << box->text().toStdString();
                    d->reject();
                    return;
                }
                auto *model = d->findChild<QFileSystemModel *>();
                if (!model)
                    return;
                const QModelIndex root = model->index(dir.path());
                if (model->canFetchMore(root))
                    model->fetchMore(root);
                QStringList names;
                for (int row = 0; row < model->rowCount(root); ++row) {
                    const QModelIndex i = model->index(row, 0, root);
                    // Entries that the filter leaves in the model but disables are not counted as
                    // matches, which is how "d.dat" would be told apart if it were still listed.
                    if (model->flags(i) & Qt::ItemIsEnabled)
                        names << model->fileName(i);
                }
                // Leaves the widget loop, so this tick is counted below, unlike the plain returns.
                // After 100 ticks, about two seconds, the driver goes on with whatever is listed,
                // and the comparison at the end then fails instead of the test hanging.
                if (names.size() < 3 && tries < 100)
                    break; // still loading
                names.sort();
                listed = names;
                sawDialog = true;
                filters = d->nameFilters();
                nonNative = d->testOption(QFileDialog::DontUseNativeDialog);
                // The name as typed into the name box: selectFile leaves the box alone while it
                // has the focus, and an empty box accepts nothing.
                d->selectFile(dir.filePath("b.TXT"));
                if (auto *box = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    box->setText(QStringLiteral("b.TXT"));
                // Started before accept, because a later tick that still finds the dialog open
                // reads the elapsed time, and a QElapsedTimer that was not started has no
                // meaningful one.
                sinceAccept.start();
                static_cast<QDialog *>(d)->accept(); // QFileDialog::accept, through the public base
            }
        if (++tries > 300)
            driver.stop();
    });
    driver.start(20);
    OPENFILENAMEA r;
    r.lpstrFilter = kTextFilter;
    r.nMaxFile = 32255;
    r.lpstrInitialDir = dir.path().toStdString();
    ASSERT_EQ(GetOpenFileNameA(r), 1);
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(filters, QStringList{QStringLiteral("文本文件 (*.TXT)")}) << "the pattern as given";
    EXPECT_EQ(listed, (QStringList{"a.txt", "b.TXT", "c.Txt"})) << "any case matches, other types do not";
    // The record keeps its closing NULs inside the string, so the path is what comes before the
    // first one.
    EXPECT_EQ(QString::fromStdString(r.lpstrFile.substr(0, r.lpstrFile.find('\0'))), dir.filePath("b.TXT"));
}

// ---- font dialog ---------------------------------------------------------------------------

namespace {
struct FontAnswers {
    FontDialogRequest seen;
    FontDialogAnswer answer;
    bool accept = true;
    FontDialogHandler previous;
    // Works like FileAnswers: the lambda holds this, and the destructor restores the handler that
    // was there before.
    FontAnswers() {
        previous = SetFontDialogHandler([this](const FontDialogRequest &r, FontDialogAnswer &a) {
            seen = r;
            a = answer;
            return accept;
        });
    }
    ~FontAnswers() { SetFontDialogHandler(previous); }
};
} // namespace

TEST(FontDialog, WritesTheChosenFontIntoTheRecord) {
    FontAnswers answers;
    answers.answer = FontDialogAnswer{u"宋体", 10.5, 600, true, true, true};
    gdi::LOGFONTA lf;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "Old");
    CHOOSEFONTA r;
    r.lpLogFont = &lf;
    r.iPointSize = 90;
    r.Flags = CF_SCREENFONTS | CF_EFFECTS;
    ASSERT_EQ(ChooseFontA(r), 1);
    EXPECT_FALSE(answers.seen.fromRecord)
        << "without CF_INITTOLOGFONTSTRUCT the dialog starts on its default";
    // The record counts in tenths of a point, so 10.5 points become 105 and replace the 90 set
    // above.
    EXPECT_EQ(r.iPointSize, 105);
    EXPECT_EQ(lf.lfWeight, 600);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_STREQ(lf.lfFaceName, "\xCB\xCE\xCC\xE5");
    // The size in pixels, negative because a LOGFONT height below zero means character height:
    // 10.5 points at 96 dots per inch are 10.5 * 96 / 72 = 14.
    EXPECT_EQ(lf.lfHeight, -14);
}

TEST(FontDialog, StartsOnTheRecordOnlyWhenAskedAndCancelLeavesIt) {
    FontAnswers answers;
    gdi::LOGFONTA lf;
    lf.lfHeight = -12;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "\xCB\xCE\xCC\xE5");
    CHOOSEFONTA r;
    r.lpLogFont = &lf;
    r.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    answers.accept = false;
    EXPECT_EQ(ChooseFontA(r), 0);
    EXPECT_TRUE(answers.seen.fromRecord);
    EXPECT_EQ(answers.seen.face, u"宋体");
    // The reverse of the conversion in the test above: a height of -12 is 12 * 72 / 96 = 9 points.
    EXPECT_DOUBLE_EQ(answers.seen.pointSize, 9);
    EXPECT_EQ(answers.seen.weight, 700);
    EXPECT_EQ(lf.lfWeight, 700);
    CHOOSEFONTA none;
    EXPECT_EQ(ChooseFontA(none), 0) << "no LOGFONT";
}

TEST(FontDialog, TheRealDialogIsQtsOwn) {
    bool nonNative = false, saw = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, qApp, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFontDialog *>(w); d && d->isVisible()) {
                saw = true;
                nonNative = d->testOption(QFontDialog::DontUseNativeDialog);
                // The dialog is modal, so without this the ChooseFontA call below would not
                // return. Rejecting it also accounts for the expected result of 0.
                d->reject();
            }
    });
    driver.start(20);
    gdi::LOGFONTA lf;
    CHOOSEFONTA r;
    r.lpLogFont = &lf;
    r.Flags = 257;
    EXPECT_EQ(ChooseFontA(r), 0);
    EXPECT_TRUE(saw);
    EXPECT_TRUE(nonNative);
}
