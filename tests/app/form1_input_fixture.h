// A main window for the input tests: a private program folder with the sound files, the settings
// of a first run (voice and key sounds off unless a test turns them on), a fake clipboard, a
// recording sound output, and the messages and dialogs answered by the test.
#pragma once

#include "app/form1.h"
#include "tests/app/form1_test_access.h"
#include "app/model/token_lists.h"
#include "platform/forms/app.h"
#include "platform/sound/sound.h"
#include "runtime/codepage.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace form1_input_test {

// Records the name of every sound started (its file name without the folder).
class RecordingSink : public platform::sound::SoundSink {
  public:
    bool available() override { return true; }
    void stop() override {}
    void start(const platform::sound::WavData &, const std::string &utf8Path) override {
        played.push_back(runtime::FromUtf8(std::filesystem::path(utf8Path).filename().string()));
        if (onStart)
            onStart(played.back());
    }
    void waitUntilDone() override {}
    std::vector<std::u16string> played;
    std::function<void(const std::u16string &)> onStart;
};

class Form1InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("form1input-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::copy(std::filesystem::path(VEXILO_SOURCE_DIR) / "assets/run/声音", folder_ / "声音",
                              std::filesystem::copy_options::recursive);
        const std::u16string programFolder = runtime::FromUtf8(folder_.string()) + u"/";
        platform::forms::App::SetPathForTesting(programFolder);
        sink = std::make_shared<RecordingSink>();
        previousSink_ = platform::sound::SetSink(sink);

        form = std::make_unique<app::Form1>(programFolder);
        app::SettingsRecord &s = form->Settings;
        app::ApplyFirstRunValues(s, {15360, 11520});
        app::ApplyLoadClamps(s, {15360, 11520});
        s.VoiceReadout = false;
        s.KeySound = u"没声";
        Inside(*form).Tokens() = app::BuildTokenLists(s.CustomFunctions);
        Inside(*form).Editor().StartUpScrollBars();
        Inside(*form).Controls().Picture1->resize(400, 300);
        Inside(*form).Outside().ClipboardGetText = [this] { return clipboard; };
        Inside(*form).Outside().ClipboardSetText = [this](std::u16string_view text) {
            clipboard = std::u16string(text);
            ++clipboardWrites;
        };
        Inside(*form).Outside().ShowMessage = [this](const std::u16string &text) {
            messages.push_back(text);
        };
        Inside(*form).Outside().PopupMenu = [this](platform::forms::Menu *menu, platform::user::POINT) {
            popups.push_back(menu);
        };
    }

    void TearDown() override {
        form.reset();
        platform::sound::SetSink(previousSink_);
        platform::forms::App::SetPathForTesting(u"");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Keys typed on the keyboard into the pad (key down, then the characters). A character
    // without a key of its own comes as a key event that carries only its text, as a keyboard
    // mapped to it sends it.
    void Type(const QString &text) {
        for (QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClicks(Inside(*form).Controls().Picture1, QString(ch));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(Inside(*form).Controls().Picture1, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(Inside(*form).Controls().Picture1, &release);
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Inside(*form).Controls().Picture1, key, modifiers);
    }
    // Text committed by an input method.
    void Commit(const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(Inside(*form).Controls().Picture1, &event);
    }
    std::u16string Line(int k) const { return form->Settings.Lines[static_cast<std::size_t>(k)]; }
    void SetPad(const std::vector<std::u16string> &lines) {
        for (auto &line : form->Settings.Lines)
            line.clear();
        for (std::size_t k = 0; k < lines.size(); ++k)
            form->Settings.Lines[k + 1] = lines[k];
    }
    void PlaceCursor(int column, int line) {
        form->Settings.CursorColumn = column;
        form->Settings.CursorLine = line;
        form->Settings.ClearSelection();
    }
    std::filesystem::path Folder() const { return folder_; }

    std::unique_ptr<app::Form1> form;
    std::shared_ptr<RecordingSink> sink;
    std::u16string clipboard;
    int clipboardWrites = 0;
    std::vector<std::u16string> messages;
    std::vector<platform::forms::Menu *> popups;

  private:
    std::filesystem::path folder_;
    std::shared_ptr<platform::sound::SoundSink> previousSink_;
};

} // namespace form1_input_test
