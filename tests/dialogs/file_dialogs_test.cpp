// The open and save dialogs of 打开保存 with the dialogs' answers given by a fake: what each
// dialog is asked to show, how the chosen names come back, the extension rule, the question
// before a file with an added extension is replaced, and the path splitters.
#include "dialogs/file_dialogs.h"

#include "platform/comdlg/comdlg.h"
#include "platform/forms/app.h"
#include "platform/user/message_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

namespace comdlg = platform::comdlg;
namespace user = platform::user;
namespace fd = dialogs::打开保存;
using Filters = std::vector<std::pair<std::u16string, std::u16string>>;

std::u16string U(const QString &s) {
    return s.toStdU16String();
}

// Answers the file dialogs in turn (nothing: the user cancels) and records what they were asked.
class FakeFileDialog {
  public:
    // The handler captures this, so the object has to stay where it is while installed. It
    // replaces the handler found there and keeps that one for the destructor.
    explicit FakeFileDialog(std::deque<std::optional<comdlg::FileDialogAnswer>> answers)
        : answers_(std::move(answers)) {
        previous_ = comdlg::SetFileDialogHandler(
            [this](const comdlg::FileDialogRequest &request, comdlg::FileDialogAnswer &out) {
                requests.push_back(request);
                // An empty entry at the front is a cancel and is used up. An exhausted queue
                // cancels as well, so a dialog shown more often than planned ends the call, and
                // the recorded requests tell how often it came.
                if (answers_.empty() || !answers_.front()) {
                    if (!answers_.empty())
                        answers_.pop_front();
                    return false;
                }
                out = *answers_.front();
                answers_.pop_front();
                return true;
            });
    }
    // Puts back the handler found at construction. Fakes may therefore overlap in a test as long
    // as the later one is destroyed first, which is the normal order for local objects.
    ~FakeFileDialog() { comdlg::SetFileDialogHandler(previous_); }
    std::vector<comdlg::FileDialogRequest> requests;

  private:
    std::deque<std::optional<comdlg::FileDialogAnswer>> answers_;
    comdlg::FileDialogHandler previous_;
};

// Filters count from 1, so by default the first one is chosen.
comdlg::FileDialogAnswer Chosen(std::vector<std::u16string> paths, int filterIndex = 1) {
    comdlg::FileDialogAnswer a;
    a.paths = std::move(paths);
    a.filterIndex = filterIndex;
    return a;
}

// Runs in a temporary folder that also serves as the program folder, and answers message boxes
// with boxAnswer while keeping them in questions.
class FileDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = U(dir_.path());
        platform::forms::App::SetPathForTesting(folder_ + u"/");
        previousBox_ = user::SetMessageBoxHandler([this](const user::MessageBoxCall &call) {
            questions.push_back(call);
            // Read when the question comes, so a test can change the answer between two calls.
            return boxAnswer;
        });
    }
    void TearDown() override {
        user::SetMessageBoxHandler(previousBox_);
        platform::forms::App::SetPathForTesting(u"");
    }
    // Makes an empty file. A failed ASSERT here leaves this helper but not the test that called
    // it.
    void Touch(const QString &name) {
        QFile f(dir_.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir_;
    std::u16string folder_;
    std::vector<user::MessageBoxCall> questions;
    // No by default, so a question a test did not expect refuses the replacement instead of
    // passing unnoticed.
    int boxAnswer = user::IDNO;
    user::MessageBoxHandler previousBox_;
};

// ---- open ----------------------------------------------------------------------------------

TEST_F(FileDialogs, OpenAsksWithTheTextFilterFromTheProgramFolder) {
    FakeFileDialog dialog({Chosen({u"/home/u/笔记/b.txt"})});
    // The surplus elements check that the answer replaces the whole list: afterwards it holds the
    // folder and one name, nothing of the old entries. The empty first element leaves the starting
    // folder to the program.
    std::vector<std::u16string> names{u"", u"left over", u"and more"};
    ASSERT_TRUE(fd::ShowOpenDialog(user::HWND{7}, 0, fd::kOpenTextFilter, names));
    ASSERT_EQ(dialog.requests.size(), 1u);
    const comdlg::FileDialogRequest &r = dialog.requests[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.owner, user::HWND{7});
    EXPECT_EQ(r.filters, (Filters{{u"文本文件", u"*.TXT"}}));
    EXPECT_EQ(r.flags, fd::kDefaultFlags); // 0 takes the default
    EXPECT_EQ(r.folder, folder_);          // the program folder, without its trailing "/"
    EXPECT_EQ(r.name, u"");
    EXPECT_EQ(names, (std::vector<std::u16string>{u"/home/u/笔记/", u"b.txt"}));
}

TEST_F(FileDialogs, OpenSplitsTheChosenPath) {
    struct Case {
        std::u16string path, folder, name;
    } cases[] = {
        {u"/a/b.txt", u"/a/", u"b.txt"},
        {u"/b.txt", u"/", u"b.txt"},
        {u"/a/x y/中文.TXT", u"/a/x y/", u"中文.TXT"},
    };
    for (const Case &c : cases) {
        // A new fake for each round, so its queue holds just this case's answer. A file in the
        // root keeps "/" as its folder.
        FakeFileDialog dialog({Chosen({c.path})});
        std::vector<std::u16string> names{u""};
        ASSERT_TRUE(fd::ShowOpenDialog(user::HWND{}, fd::kDefaultFlags, fd::kOpenTextFilter, names));
        EXPECT_EQ(names, (std::vector<std::u16string>{c.folder, c.name}));
    }
}

TEST_F(FileDialogs, OpenStartsInTheFolderOfElementZero) {
    FakeFileDialog dialog({Chosen({u"/d/e/f.txt"})});
    // Element zero is input as well as output: its folder part says where the dialog starts, and
    // the chosen folder then takes its place.
    std::vector<std::u16string> names{u"/d/e/old.txt"};
    ASSERT_TRUE(fd::ShowOpenDialog(user::HWND{}, fd::kDefaultFlags, fd::kOpenTextFilter, names));
    EXPECT_EQ(dialog.requests.at(0).folder, u"/d/e/");
    EXPECT_EQ(names, (std::vector<std::u16string>{u"/d/e/", u"f.txt"}));
}

TEST_F(FileDialogs, OpenWithSeveralFiles) {
    FakeFileDialog dialog({Chosen({u"/d/a.txt", u"/d/b.txt"})});
    std::vector<std::u16string> names{u""};
    ASSERT_TRUE(fd::ShowOpenDialog(user::HWND{}, fd::kDefaultFlags | comdlg::OFN_ALLOWMULTISELECT,
                                   fd::kOpenTextFilter, names));
    // The shared folder comes back once, followed by the bare names, so a full path is element
    // zero plus one of the others.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"/d/", u"a.txt", u"b.txt"}));
}

TEST_F(FileDialogs, OpenCancelledKeepsElementZeroOnly) {
    FakeFileDialog dialog({std::nullopt});
    // On a cancel the list shrinks to its first element, which keeps its old text; a caller has to
    // go by the return value, not by the list.
    std::vector<std::u16string> names{u"/x/y.txt", u"z"};
    EXPECT_FALSE(fd::ShowOpenDialog(user::HWND{}, fd::kDefaultFlags, fd::kOpenTextFilter, names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"/x/y.txt"}));
}

TEST_F(FileDialogs, ChooseTextFileToOpen) {
    {
        FakeFileDialog dialog({Chosen({u"/p/q/r.txt"})});
        // The short form returns one whole path instead of a folder and a name, and an empty
        // optional when the user cancels.
        EXPECT_EQ(fd::ChooseTextFileToOpen(user::HWND{}), std::optional<std::u16string>(u"/p/q/r.txt"));
        EXPECT_EQ(dialog.requests.at(0).flags, 0x382004u);
    }
    FakeFileDialog dialog({std::nullopt});
    EXPECT_EQ(fd::ChooseTextFileToOpen(user::HWND{}), std::nullopt);
}

// ---- save ----------------------------------------------------------------------------------

TEST_F(FileDialogs, SaveAsksWithTheFilterAndNoDefaultName) {
    FakeFileDialog dialog({Chosen({u"/s/notes"})});
    // The name goes both ways: its text going in preselects folder and name, and the chosen path
    // comes back in it.
    std::u16string name;
    ASSERT_TRUE(fd::ShowSaveDialog(user::HWND{3}, fd::kSaveTextFlags, fd::kSaveTextFilter, name));
    const comdlg::FileDialogRequest &r = dialog.requests.at(0);
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.owner, user::HWND{3});
    EXPECT_EQ(r.filters, (Filters{{u"文本文件", u"*.TXT"}})); // the trailing "|" adds no pair
    EXPECT_EQ(r.flags, 0x280006u);
    EXPECT_TRUE(r.flags & comdlg::OFN_OVERWRITEPROMPT);
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.name, u"");
    EXPECT_EQ(r.folder, u"");
    EXPECT_EQ(name, u"/s/notes.TXT");
}

TEST_F(FileDialogs, SaveStartsOnTheGivenNameWithoutItsExtension) {
    FakeFileDialog dialog({Chosen({u"/d/e/report.TXT"})});
    // The cut is made at the last dot, so "report.final.txt" is offered as "report.final". The
    // answer already ends in ".TXT" and gets nothing added.
    std::u16string name = u"/d/e/report.final.txt";
    ASSERT_TRUE(fd::ShowSaveDialog(user::HWND{}, fd::kSaveTextFlags, fd::kSaveTextFilter, name));
    EXPECT_EQ(dialog.requests.at(0).folder, u"/d/e/");
    EXPECT_EQ(dialog.requests.at(0).name, u"report.final");
    EXPECT_EQ(name, u"/d/e/report.TXT");
}

TEST_F(FileDialogs, SaveAppendsTheChosenFiltersExtension) {
    // The extension comes from the pair the answer's index points at: with index 2 it is ".LOG".
    // Of several patterns the last counts, so "*.txt;*.log" gives ".log", while "*.*" and "*" add
    // nothing.
    struct Case {
        std::u16string filter;
        int index;
        std::u16string typed, saved;
    } cases[] = {
        {u"文本文件|*.TXT|", 1, u"/s/notes", u"/s/notes.TXT"},
        {u"文本文件|*.TXT|", 1, u"/s/notes.TXT", u"/s/notes.TXT"},
        {u"文本文件|*.TXT|", 1, u"/s/notes.txt", u"/s/notes.txt.TXT"}, // letter case counts
        {u"所有文件|*.*", 1, u"/s/notes", u"/s/notes"},
        {u"全部|*", 1, u"/s/notes", u"/s/notes"},
        {u"文本|*.txt;*.log", 1, u"/s/notes", u"/s/notes.log"},
        {u"文本文件|*.TXT|日志|*.LOG", 2, u"/s/notes", u"/s/notes.LOG"},
        {u"文本文件|*.TXT|日志|*.LOG", 1, u"/s/notes", u"/s/notes.TXT"},
    };
    for (const Case &c : cases) {
        FakeFileDialog dialog({Chosen({c.typed}, c.index)});
        std::u16string name;
        // Had a case raised the replace question, the default No would bring the dialog again, the
        // empty queue would cancel it and this would fail.
        ASSERT_TRUE(fd::ShowSaveDialog(user::HWND{}, fd::kSaveTextFlags, c.filter, name));
        EXPECT_EQ(name, c.saved);
    }
}

TEST_F(FileDialogs, LongPathsComeBackWhole) {
    // folders nested deeper than 255 bytes, as Linux allows (up to 4096)
    std::u16string folder = u"/deep";
    // A round adds 12 UTF-16 units to the 5 of "/deep", so the loop ends after 50 rounds at 605.
    // In UTF-8 a round is 18 bytes, which makes the folder 905 bytes long.
    while (folder.size() < 600)
        folder += u"/文件夹abcdefgh";
    // One queue serves both dialogs in the order of the calls: the first answer goes to the save
    // dialog, the second to the open dialog.
    FakeFileDialog dialog({Chosen({folder + u"/notes"}), Chosen({folder + u"/old.TXT"})});
    EXPECT_EQ(fd::ChooseTextFileToSave(user::HWND{}), std::optional<std::u16string>(folder + u"/notes.TXT"));
    EXPECT_EQ(fd::ChooseTextFileToOpen(user::HWND{}), std::optional<std::u16string>(folder + u"/old.TXT"));
}

TEST_F(FileDialogs, SaveCancelledLeavesTheName) {
    FakeFileDialog dialog({std::nullopt});
    std::u16string name = u"/k/keep.txt";
    EXPECT_FALSE(fd::ShowSaveDialog(user::HWND{}, fd::kSaveTextFlags, fd::kSaveTextFilter, name));
    EXPECT_EQ(name, u"/k/keep.txt");
    // Installed over the first fake, which is still alive; at the end this one is removed first
    // and the chain of handlers unwinds in order.
    FakeFileDialog again({std::nullopt});
    EXPECT_EQ(fd::ChooseTextFileToSave(user::HWND{}), std::nullopt);
}

TEST_F(FileDialogs, AddedExtensionOverAnExistingFileAsksFirst) {
    Touch("notes.TXT");
    // Typed without the extension: the file dialog sees "notes", which does not exist, and the
    // clash with "notes.TXT" appears once ".TXT" is added.
    const std::u16string typed = folder_ + u"/notes";
    // refused: the dialog comes again on the same folder and name; cancelled there, nothing saved
    {
        // Two answers for one call: the refusal leads back to the dialog, and the second entry
        // cancels there.
        FakeFileDialog dialog({Chosen({typed}), std::nullopt});
        boxAnswer = user::IDNO;
        std::u16string name;
        EXPECT_FALSE(fd::ShowSaveDialog(user::HWND{}, fd::kSaveTextFlags, fd::kSaveTextFilter, name));
        // The refused name must not leak out to the caller.
        EXPECT_EQ(name, u"");
        ASSERT_EQ(questions.size(), 1u);
        // worded as the dialog's own question, under the dialog's title, No the default
        EXPECT_EQ(questions[0].text, u"notes.TXT 已存在。\n您想要替换它吗？");
        EXPECT_EQ(questions[0].caption, u"另存为");
        // The flags hold several fields in one number, so the button set and the default button
        // are masked out and compared one by one.
        EXPECT_EQ(questions[0].flags & user::MB_TYPEMASK, user::MB_YESNO);
        EXPECT_EQ(questions[0].flags & 0xF00u, static_cast<unsigned>(user::MB_DEFBUTTON2));
        ASSERT_EQ(dialog.requests.size(), 2u);
        EXPECT_EQ(dialog.requests[1].folder, folder_ + u"/");
        // The name is offered as it was typed, without the added extension.
        EXPECT_EQ(dialog.requests[1].name, u"notes");
    }
    // agreed: the file with the extension is the answer
    questions.clear();
    {
        FakeFileDialog dialog({Chosen({typed})});
        boxAnswer = user::IDYES;
        EXPECT_EQ(fd::ChooseTextFileToSave(user::HWND{}), std::optional<std::u16string>(typed + u".TXT"));
        EXPECT_EQ(questions.size(), 1u);
    }
}

TEST_F(FileDialogs, ReplaceQuestionReadsAsTheDialogsOwn) {
    // with Qt's Chinese catalogue in place, as the program loads it
    QTranslator catalogue;
    // Where Qt's translations are not installed there is no wording to compare with, so the test
    // is skipped rather than failed.
    if (!catalogue.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "no Chinese catalogue of Qt";
    QCoreApplication::installTranslator(&catalogue);
    Touch("a b.TXT");
    FakeFileDialog dialog({Chosen({folder_ + u"/a b"})});
    boxAnswer = user::IDYES;
    EXPECT_TRUE(fd::ChooseTextFileToSave(user::HWND{}).has_value());
    // Looks up the expected wording in the catalogue under the file dialog's own context, so it
    // has to happen before the translator is removed.
    const QString own =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    // Taken out before the checks, because a failing ASSERT leaves the test at once.
    QCoreApplication::removeTranslator(&catalogue);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, U(own.arg(QStringLiteral("a b.TXT"))));
    // If the lookup had fallen back to English on both sides, the texts would still be equal; this
    // check rules that out.
    EXPECT_EQ(questions[0].text.find(u"already"), std::u16string::npos);
}

TEST_F(FileDialogs, NoQuestionWithoutAnAddedExtensionOrAnExistingFile) {
    Touch("old.TXT");
    // "new" gets an extension but no such file exists; "old.TXT" exists but gets no extension. The
    // question needs both.
    FakeFileDialog dialog({Chosen({folder_ + u"/new"}), Chosen({folder_ + u"/old.TXT"})});
    EXPECT_EQ(fd::ChooseTextFileToSave(user::HWND{}), std::optional<std::u16string>(folder_ + u"/new.TXT"));
    // the name as typed was the dialog's own question
    EXPECT_EQ(fd::ChooseTextFileToSave(user::HWND{}), std::optional<std::u16string>(folder_ + u"/old.TXT"));
    EXPECT_TRUE(questions.empty());
    // without OFN_OVERWRITEPROMPT nobody is asked
    FakeFileDialog plain({Chosen({folder_ + u"/old"})});
    std::u16string name;
    EXPECT_TRUE(fd::ShowSaveDialog(user::HWND{}, fd::kDefaultFlags, fd::kSaveTextFilter, name));
    EXPECT_EQ(name, folder_ + u"/old.TXT");
    EXPECT_TRUE(questions.empty());
}

TEST_F(FileDialogs, OpenStartsOnTheFilterTheLastDialogEndedOn) {
    const std::u16string filters = u"文本文件|*.TXT|日志|*.LOG";
    // The index in the first answer is remembered beyond its call and is what the open dialog
    // starts on, so the order of these three calls matters.
    FakeFileDialog dialog({Chosen({u"/s/run"}, 2), Chosen({u"/s/run.LOG"}, 2), Chosen({u"/s/new"}, 1)});
    std::u16string name;
    ASSERT_TRUE(fd::ShowSaveDialog(user::HWND{}, fd::kSaveTextFlags, filters, name));
    std::vector<std::u16string> names{u""};
    ASSERT_TRUE(fd::ShowOpenDialog(user::HWND{}, fd::kDefaultFlags, filters, names));
    EXPECT_EQ(dialog.requests.at(1).filterIndex, 2); // the open dialog does not set it
    // the save dialog always starts on the first
    name.clear();
    ASSERT_TRUE(fd::ShowSaveDialog(user::HWND{}, fd::kSaveTextFlags, filters, name));
    // The remembered 2 has no effect on a save dialog. The answer's index 1 then selects ".TXT"
    // for the name.
    EXPECT_EQ(dialog.requests.at(2).filterIndex, 1);
    EXPECT_EQ(name, u"/s/new.TXT");
}

// ---- path splitters ------------------------------------------------------------------------

TEST(PathParts, FolderAndFile) {
    // A backslash wins over a slash wherever it stands: "a\b/c" splits after "a\" and leaves "b/c"
    // as the file. Slashes count when there is no backslash. Without a separator both functions
    // return the whole text, and a path ending in one has an empty file part.
    struct Case {
        std::u16string path, folder, file;
    } cases[] = {
        {u"a/b\\c", u"a/b\\", u"c"},
        {u"a\\b/c", u"a\\", u"b/c"},
        {u"/home/u/x.txt", u"/home/u/", u"x.txt"},
        {u"C:\\a\\b.txt", u"C:\\a\\", u"b.txt"},
        {u"plain.txt", u"plain.txt", u"plain.txt"},
        {u"", u"", u""},
        {u"/", u"/", u""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fd::GetFolderPart(c.path), c.folder);
        EXPECT_EQ(fd::GetFilePart(c.path), c.file);
    }
}

} // namespace
