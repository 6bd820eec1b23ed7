// The main window without a display: start-up and shut-down in a temporary program folder, the
// single-instance check, the layout, the activity timer with a fake clock and a fake foreground,
// the slides to the left edge and back, the tray clicks, the wheel, and pixel probes of the pad's
// drawing.
#include "app/form1.h"
#include "tests/app/form1_test_access.h"

#include "app/single_instance.h"
#include "platform/forms/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "runtime/vb_runtime.h"
#include "platform/user/user.h"
#include "services/graphics.h"
#include "services/simulated_input.h"
#include "support/wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace kernel = platform::kernel;
namespace user = platform::user;

using app::Form1;

constexpr int kTwips = 15; // twips per pixel of the headless screen

void Pump(int times = 3) {
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

// A program folder of its own, with its own runtime folder for the single-instance lock.
class Form1Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(dir_.path() + "/runtime"));
        QFile::setPermissions(dir_.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        folder_ = dir_.path().toStdU16String() + u"/";
        forms::App::SetPathForTesting(folder_);
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", (dir_.path() + "/runtime").toUtf8());
        kernel::SetTickSource([this] { return now_; });
    }
    void TearDown() override {
        forms_.clear();
        kernel::SetTickSource({});
        forms::App::SetPathForTesting(u"");
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }

    // A main window, loaded and shown, with its activity timer stopped (the tests tick it).
    Form1 &Start(const std::function<void(Form1 &)> &beforeShow = {}) {
        forms_.push_back(std::make_unique<Form1>(folder_));
        Form1 &f = *forms_.back();
        Inside(f).Outside().EndProcess = [this] { ++ended_; };
        Inside(f).Outside().ForegroundIsOurs = [this] { return foreground_; };
        Inside(f).Outside().ReportStoreFailure = [this](const std::filesystem::path &) { ++storeFailures_; };
        Inside(f).Outside().TrayHostAvailable = [this] { return tray_; };
        if (beforeShow)
            beforeShow(f);
        f.Show();
        Inside(f).Controls().Timer2.SetEnabled(false);
        Pump();
        return f;
    }
    QString SettingsPath() const { return dir_.path() + "/计算器.设"; }
    app::SettingsRecord StoredRecord() const {
        QFile file(SettingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return app::DecodeSettings(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    QTemporaryDir dir_;
    std::u16string folder_;
    QByteArray oldRuntime_;
    std::vector<std::unique_ptr<Form1>> forms_;
    kernel::DWORD now_ = 1000;
    bool foreground_ = true;
    bool tray_ = true; // a desktop with a tray host
    int ended_ = 0;
    int storeFailures_ = 0;
};

// ---- start-up and shut-down ------------------------------------------------------------------

TEST_F(Form1Fixture, FirstStartCreatesTheSettingsAndSetsUpTheWindow) {
    Form1 &f = Start();
    EXPECT_TRUE(QFile::exists(SettingsPath()));
    EXPECT_EQ(f.Settings.EditorFontName, u"宋体");
    EXPECT_EQ(f.Settings.EditorFontSize, 14);
    EXPECT_TRUE(f.Settings.KeepTextOnExit);
    // The first start's 5400 twips are widened to the window's own minimum.
    EXPECT_EQ(f.Width(), 6150);
    EXPECT_GE(f.Height(), 3000);
    // Captionless, topmost, watched by the interceptor, in the tray with its caption as the tip.
    EXPECT_FALSE(f.HasCaption());
    EXPECT_TRUE(user::IsTopmost(f.hWnd()));
    EXPECT_TRUE(Inside(f).Controls().窗口消息拦截1->Intercepting());
    EXPECT_EQ(Inside(f).Controls().窗口消息拦截1->被拦截ID(), f.hWnd());
    user::MINMAXINFO limits{};
    ASSERT_TRUE(user::GetAppliedSizeLimits(f.hWnd(), limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 300);
    EXPECT_EQ(limits.ptMinTrackSize.y, 150);
    EXPECT_TRUE(Inside(f).Controls().栏显图标1->显示图标());
    EXPECT_EQ(Inside(f).Controls().栏显图标1->提示(), f.Caption());
    EXPECT_EQ(Inside(f).Controls().窗口1->窗口名(), f.Caption());
    // The pad font follows the record; the token lists hold the ten default user functions.
    EXPECT_EQ(Inside(f).Controls().Picture1->FontName(), u"宋体");
    EXPECT_EQ(Inside(f).Controls().Picture1->FontSize(), 14);
    EXPECT_TRUE(Inside(f).Controls().Picture1->FontBold());
    ASSERT_EQ(Inside(f).Tokens().FunctionNames.size(), 36u);
    EXPECT_EQ(Inside(f).Tokens().FunctionNames.back(), u"SYX");
    EXPECT_EQ(Inside(f).Tokens().OperatorTokens.size(), 29u);
    // The frame's toolbar: eleven items, undo and redo disabled.
    EXPECT_EQ(Inside(f).Controls().窗口1->工具列总数(), 11);
    EXPECT_NE(
        Inside(f).Controls().窗口1->工具列配置().find(u"95,45,0,0,0,撤消当前输入|141,43,0,0,0,重做修改"),
        std::u16string::npos);
    EXPECT_FALSE(Inside(f).SuppressScrollEvents());
    EXPECT_FALSE(Inside(f).Controls().Command1->isVisibleTo(&f));
    EXPECT_EQ(ended_, 0);
}

TEST_F(Form1Fixture, CloseStoresThePadFontAndPlaceAndTheNextStartRestoresThem) {
    {
        Form1 &f = Start();
        f.Settings.Lines[1] = u"1+1=2";
        f.Settings.Lines[7] = u"sin30";
        f.Settings.CursorLine = 7;
        f.Settings.CursorColumn = 3;
        f.Move(3000, 2400, 7500, 4500);
        Inside(f).Controls().Picture1->SetFontSize(
            10.5); // a size between whole points is stored halves to even
        Pump();
        ASSERT_TRUE(f.Unload());
        EXPECT_TRUE(f.Unloaded());
        EXPECT_FALSE(Inside(f).Controls().栏显图标1->显示图标());
        EXPECT_FALSE(Inside(f).Controls().窗口消息拦截1->Intercepting());
    }
    const app::SettingsRecord stored = StoredRecord();
    EXPECT_EQ(stored.Lines[1], u"1+1=2");
    EXPECT_EQ(stored.Lines[7], u"sin30");
    EXPECT_EQ(stored.CursorLine, 7);
    EXPECT_EQ(stored.EditorFontSize, 10);
    EXPECT_EQ(stored.WindowLeft, 3000);
    EXPECT_EQ(stored.WindowTop, 2400);
    EXPECT_EQ(stored.WindowWidth, 7500);
    EXPECT_EQ(stored.WindowHeight, 4500);
    forms_.clear();

    Form1 &again = Start();
    EXPECT_EQ(again.Settings.Lines[1], u"1+1=2");
    EXPECT_EQ(again.Settings.CursorColumn, 3);
    EXPECT_EQ(again.Left(), 3000);
    EXPECT_EQ(again.Top(), 2400);
    EXPECT_EQ(again.Width(), 7500);
    EXPECT_EQ(Inside(again).Controls().Picture1->FontSize(), 10);
    EXPECT_EQ(storeFailures_, 0);
}

TEST_F(Form1Fixture, WithoutKeepingTheTextTheNextStartShowsAnEmptyPadButKeepsTheRest) {
    {
        Form1 &f = Start();
        f.Settings.KeepTextOnExit = false;
        f.Settings.Lines[3] = u"5*5=25";
        f.Settings.CursorLine = 3;
        f.Settings.CursorColumn = 4;
        f.Settings.FirstLine = 2;
        f.Settings.Select(1, 3, 3, 3);
        f.Settings.DecimalPlaces = 0;
        Inside(f).Controls().Picture1->SetFontSize(20);
        f.Unload();
    }
    const app::SettingsRecord stored = StoredRecord();
    EXPECT_EQ(stored.Lines[3], u"");
    EXPECT_EQ(stored.CursorLine, 1);
    EXPECT_EQ(stored.CursorColumn, 1);
    EXPECT_EQ(stored.FirstLine, 1);
    EXPECT_EQ(stored.FirstColumn, 0);
    EXPECT_FALSE(stored.HasSelection());
    EXPECT_EQ(stored.DecimalPlaces, 0);
    EXPECT_EQ(stored.EditorFontSize, 20);
    EXPECT_FALSE(stored.KeepTextOnExit);
}

TEST_F(Form1Fixture, AFailedStoreIsReported) {
    // A folder where the settings file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(SettingsPath()));
    Form1 &f = Start();
    EXPECT_EQ(f.Settings.EditorFontName, u"宋体"); // the first-run values stand in
    f.Unload();
    EXPECT_EQ(storeFailures_, 1);
}

TEST_F(Form1Fixture, AStoredWholeWindowTransparencyIsAppliedAtStart) {
    {
        Form1 &f = Start();
        f.Settings.WindowTransparency = 20;
        f.Unload();
    }
    forms_.clear();
    Form1 &f = Start();
    std::uint8_t alpha = 0;
    ASSERT_TRUE(user::GetLayeredWindowAttributes(f.hWnd(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 204);
}

TEST_F(Form1Fixture, WhatThePanelCallsReachesTheWindow) {
    Form1 &f = Start();
    // The whole-window transparency of the record, on and off again.
    f.Settings.WindowTransparency = 30;
    f.ApplyWindowTransparency();
    std::uint8_t alpha = 0;
    ASSERT_TRUE(user::GetLayeredWindowAttributes(f.hWnd(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 178);
    f.Settings.WindowTransparency = 0;
    f.ApplyWindowTransparency();
    EXPECT_FALSE(user::GetLayeredWindowAttributes(f.hWnd(), nullptr, &alpha, nullptr)) << "opaque again";
    // A user function saved by the panel is coloured and explained once the names are rebuilt.
    f.Settings.CustomFunctions[0] = u"1";
    f.Settings.CustomFunctions[1] = u"QQQa+b|";
    EXPECT_NE(Inside(f).Tokens().FunctionNames.back(), u"QQQ");
    f.RebuildFunctionNames();
    EXPECT_EQ(Inside(f).Tokens().FunctionNames.back(), u"QQQ");
    // The folder and the settings file the window was given.
    EXPECT_EQ(f.ProgramFolder(), folder_);
    EXPECT_EQ(QString::fromStdString(f.SettingsFile().string()), SettingsPath());
    EXPECT_EQ(&f.EditorFont(), Inside(f).Controls().Picture1);
    EXPECT_EQ(&f.窗口1(), Inside(f).Controls().窗口1);
}

TEST_F(Form1Fixture, StartUpRemovesTheTemporariesThatACrashedRunLeft) {
    const pid_t crashed = ::fork();
    if (crashed == 0)
        ::_exit(0);
    ::waitpid(crashed, nullptr, 0);
    const QString ended = QString::number(crashed), live = QString::number(::getpid());
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/皮肤"));
    const QStringList stale = {"/计算器.设.tmp" + ended, "/.计算器.设.tmp" + ended + "-Q2w3E4r5",
                               "/.记录.TXT.tmp" + ended + "-a", "/皮肤/.配置.INI.tmp" + ended + "-b"};
    const QStringList kept = {"/记录.TXT", "/.记录.TXT.tmp" + live + "-a"};
    for (const QString &name : stale + kept) {
        QFile file(dir_.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("part of a pad");
    }
    Start();
    for (const QString &name : stale)
        EXPECT_FALSE(QFile::exists(dir_.path() + name)) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(dir_.path() + name)) << name.toStdString();
}

// ---- single instance -------------------------------------------------------------------------

TEST_F(Form1Fixture, ASecondStartWakesTheFirstAndEndsWithoutTouchingTheSettings) {
    Form1 &first = Start();
    Inside(first).Controls().隐藏Vexilo计算器->Choose(); // hidden to the tray
    ASSERT_FALSE(first.Visible());
    Inside(first).IsActive() = false;
    first.Settings.Lines[1] = u"only in memory";
    const QDateTime stamp = QFileInfo(SettingsPath()).lastModified();
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    forms_.push_back(std::make_unique<Form1>(folder_));
    Form1 &second = *forms_.back();
    Inside(second).Outside().EndProcess = [this] { ++ended_; };
    second.Show();
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(second.Unloaded());
    EXPECT_EQ(second.Settings.EditorFontName, u""); // it never read the settings file

    EXPECT_TRUE(test_support::WaitFor([&] { return first.Visible(); }));
    EXPECT_TRUE(Inside(first).IsActive());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QFileInfo(SettingsPath()).lastModified(), stamp);
}

TEST_F(Form1Fixture, OnlyKeyCode300WakesTheWindow) {
    Form1 &f = Start();
    f.SetVisible(false);
    Inside(f).IsActive() = false;
    std::int16_t shift = 0;
    for (std::int16_t code : {std::int16_t{13}, std::int16_t{65}, std::int16_t{299}}) {
        f.RaiseKeyDown(code, shift);
        EXPECT_FALSE(f.Visible()) << code;
        EXPECT_FALSE(Inside(f).IsActive()) << code;
    }
    std::int16_t wake = 300;
    f.RaiseKeyDown(wake, shift);
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(Inside(f).IsActive());
}

// Watches the wake-ups that reach the window's key handler: how many calls, how deeply they nest,
// and how many were carried out (the window left active) at the top and inside another call.
struct WakeProbe {
    int calls = 0;
    int depth = 0;
    int deepest = 0;
    int carriedOut = 0;
    int carriedOutInside = 0;
    void Attach(Form1 &f) {
        Inside(f).IsActive() = false;
        f.KeyDown = [this, &f, inner = f.KeyDown](std::int16_t &k, std::int16_t &s) {
            ++calls;
            deepest = std::max(deepest, ++depth);
            const bool activeBefore = Inside(f).IsActive();
            inner(k, s);
            if (Inside(f).IsActive() && !activeBefore) {
                ++(depth > 1 ? carriedOutInside : carriedOut);
                Inside(f).IsActive() = false;
            }
            --depth;
        };
    }
};

TEST_F(Form1Fixture, AWakeUpNeverRunsInsideAnother) {
    Form1 &f = Start();
    WakeProbe probe;
    probe.Attach(f);
    // Queued as the posted key-downs of a flood would be.
    for (int i = 0; i < 1000; ++i)
        services::模拟键盘::PostKeyDown(f.hWnd(), 300);
    ASSERT_TRUE(test_support::WaitFor([&] { return probe.calls == 1000 && probe.depth == 0; }));
    EXPECT_GE(probe.carriedOut, 1);
    EXPECT_EQ(probe.carriedOutInside, 0);
    EXPECT_LE(probe.deepest, 2); // the ones that its message pump delivered returned at once
}

TEST_F(Form1Fixture, AFloodOfWakeUpsOnTheSocketLeavesTheWindowWhole) {
    Form1 &f = Start();
    f.Settings.Lines[1] = u"1+1=2";
    WakeProbe probe;
    probe.Attach(f);
    app::SingleInstance names(QDir::cleanPath(dir_.path()));
    QLocalSocket peer;
    peer.connectToServer(names.SocketPath());
    ASSERT_TRUE(test_support::WaitFor([&] { return peer.state() == QLocalSocket::ConnectedState; }));
    const QByteArray burst = QByteArray("wake\n").repeated(1000);
    for (int i = 0; i < 20; ++i) {
        peer.write(burst);
        ASSERT_TRUE(test_support::WaitFor([&] { return peer.bytesToWrite() == 0; }));
    }
    peer.disconnectFromServer();
    ASSERT_TRUE(test_support::WaitFor([&] { return probe.carriedOut > 0 && probe.depth == 0; }));
    Pump();
    // At most one wake-up waits in the queue at a time, so none reaches the handler inside another.
    EXPECT_EQ(probe.deepest, 1);
    EXPECT_EQ(probe.carriedOutInside, 0);
    EXPECT_TRUE(f.Visible());
    ASSERT_TRUE(f.Unload());
    EXPECT_EQ(StoredRecord().Lines[1], u"1+1=2");
}

TEST_F(Form1Fixture, AStaleLockOfAnEndedRunDoesNotBlockAStart) {
    app::SingleInstance probe(QDir::cleanPath(dir_.path()));
    ASSERT_FALSE(probe.LockPath().isEmpty());
    // The lock file of a process that no longer runs, as a crash leaves it.
    QFile lock(probe.LockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\nvexilo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(probe.SocketPath());
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly)); // and its socket file
    socket.close();

    Form1 &f = Start();
    EXPECT_EQ(ended_, 0);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.Settings.EditorFontName, u"宋体");
}

// An earlier version of the calculator reads the lock file as Qt's lock files are read: the first
// line names the holding process, so that it waits for a running one and takes over from one that
// ended.
TEST_F(Form1Fixture, TheLockFileNamesTheProcessThatHoldsIt) {
    Start();
    app::SingleInstance probe(QDir::cleanPath(dir_.path()));
    QFile lock(probe.LockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = lock.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].toLongLong(), static_cast<long long>(getpid()));
    EXPECT_EQ(lines[2], QSysInfo::machineHostName().toUtf8());
}

TEST(SingleInstanceFolder, ARuntimeFolderOpenToOthersIsNotUsed) {
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR"), home = qgetenv("HOME"),
                     cache = qgetenv("XDG_CACHE_HOME");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    qputenv("HOME", dir.path().toUtf8() + "/home");
    qunsetenv("XDG_CACHE_HOME");
    QDir().mkpath(dir.path() + "/home");
    const QString folder = app::SingleInstance::RuntimeFolder();
    EXPECT_EQ(folder, dir.path() + "/home/.cache/vexilo-run");
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
    qputenv("XDG_RUNTIME_DIR", old);
    qputenv("HOME", home);
    if (!cache.isEmpty())
        qputenv("XDG_CACHE_HOME", cache);
}

// ---- layout ----------------------------------------------------------------------------------

TEST(Form1Layout, ThePadTheBarsAndTheStopButtonFollowTheClientSize) {
    const app::PadLayout l = app::LayoutForClientSize(410, 273);
    EXPECT_EQ(l.Picture1, (gdi::RECT{4, 48, 389, 235}));
    EXPECT_EQ(l.VScroll1, (gdi::RECT{389, 48, 407, 235}));
    EXPECT_EQ(l.HScroll1, (gdi::RECT{4, 235, 389, 253}));
    EXPECT_EQ(l.Command1.x, 5);
    EXPECT_EQ(l.Command1.y, 245);
}

TEST_F(Form1Fixture, ResizingPlacesTheControlsAndKeepsTheMinimumSize) {
    Form1 &f = Start();
    f.Move(f.Left(), f.Top(), 600 * kTwips, 400 * kTwips);
    Pump();
    const app::PadLayout l =
        app::LayoutForClientSize(static_cast<int>(f.ScaleWidth()), static_cast<int>(f.ScaleHeight()));
    EXPECT_EQ(Inside(f).Controls().Picture1->geometry(),
              QRect(l.Picture1.left, l.Picture1.top, l.Picture1.right - l.Picture1.left,
                    l.Picture1.bottom - l.Picture1.top));
    EXPECT_EQ(Inside(f).Controls().VScroll1->geometry().x(), l.VScroll1.left);
    EXPECT_EQ(Inside(f).Controls().VScroll1->width(), 18);
    EXPECT_EQ(Inside(f).Controls().HScroll1->geometry().y(), l.HScroll1.top);
    EXPECT_EQ(Inside(f).Controls().HScroll1->height(), 18);
    EXPECT_EQ(Inside(f).Controls().Command1->pos(), QPoint(l.Command1.x, l.Command1.y));

    // Too small: snapped back to 6150 x 3000 twips.
    f.Move(f.Left(), f.Top(), 3000, 1500);
    Pump();
    EXPECT_EQ(f.Width(), 6150);
    EXPECT_EQ(f.Height(), 3000);

    // During the frame's live resize nothing happens; its end applies the minimum.
    bool start = true;
    Inside(f).Controls().窗口1->on窗口改变(start);
    f.Move(f.Left(), f.Top(), 4500, 2250);
    Pump();
    EXPECT_EQ(f.Width(), 4500);
    start = false;
    Inside(f).Controls().窗口1->on窗口改变(start);
    Pump();
    EXPECT_EQ(f.Width(), 6150);
    EXPECT_EQ(f.Height(), 3000);
    EXPECT_FALSE(Inside(f).SuppressScrollEvents());
}

TEST_F(Form1Fixture, MinimisingHidesTheWindowToTheTray) {
    Form1 &f = Start();
    f.SetWindowState(1);
    Pump();
    EXPECT_EQ(f.WindowState(), 0);
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(Inside(f).Controls().栏显图标1->显示图标());
    EXPECT_TRUE(Inside(f).Controls().Timer2.Enabled());

    // With auto-hide the minimise parks the shown window at the left edge instead.
    Inside(f).Controls().栏显图标1->MouseUp(1, 0);
    ASSERT_TRUE(f.Visible());
    f.Settings.AutoHide = true;
    std::int32_t minimise = 3;
    Inside(f).Controls().窗口1->on窗口按钮单击(minimise);
    f.SetWindowState(1);
    Pump();
    EXPECT_EQ(f.WindowState(), 0);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.Left(), 60 - f.Width());
}

TEST_F(Form1Fixture, WithoutATrayHostTheWindowIsMinimisedInsteadOfHidden) {
    tray_ = false;
    Form1 &f = Start();
    f.SetWindowState(1); // the minimise button
    Pump();
    EXPECT_EQ(f.WindowState(), 1);
    EXPECT_TRUE(f.Visible());
    f.SetWindowState(0);
    Inside(f).Controls().隐藏Vexilo计算器->Choose();
    Pump();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), 1);
    EXPECT_TRUE(Inside(f).Controls().Timer2.Enabled());
    // A second start's wake-up brings it back to the normal state.
    std::int16_t wake = 300, shift = 0;
    f.RaiseKeyDown(wake, shift);
    Pump();
    EXPECT_EQ(f.WindowState(), 0);
}

// ---- slides and the parking edge -------------------------------------------------------------

TEST(Form1Slides, PositionsOfTheSlidesAndTheEdgeTest) {
    EXPECT_EQ(
        app::SlideOutPositions(3000, 6150),
        (std::vector<int>{3000, 2250, 1500, 750, 0, -750, -1500, -2250, -3000, -3750, -4500, -5250, -6000}));
    EXPECT_EQ(app::SlideInPositions(-6090),
              (std::vector<int>{-6090, -5340, -4590, -3840, -3090, -2340, -1590, -840, -90}));
    EXPECT_EQ(app::SlideInPositions(150), (std::vector<int>{150}));
    EXPECT_TRUE(app::SlideInPositions(151).empty());
    EXPECT_TRUE(app::SlideOutPositions(-6091, 6150).empty());

    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {0, 100, true}, {4, 100, true},  {5, 100, false}, // within 5 pixels of the edge
        {0, 60, false}, {0, 61, true},                    // strictly below the top (900 twips)
        {0, 259, true}, {0, 260, false},                  // strictly above the bottom (3900)
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::PointerAtParkingEdge(c.x, c.y, 900, 3000, 15), c.hit) << c.x << "," << c.y;
}

TEST_F(Form1Fixture, AutoHideParksTheWindowAndThePointerAtTheEdgeBringsItBack) {
    Form1 &f = Start();
    f.Settings.AutoHide = true;
    f.Move(3000, 3000);
    Pump();
    Inside(f).Controls().Timer2.Fire(); // our window in front
    ASSERT_TRUE(Inside(f).IsActive());

    foreground_ = false;
    Inside(f).Controls().Timer2.Fire();
    EXPECT_FALSE(Inside(f).IsActive());
    EXPECT_EQ(f.Left(), 60 - f.Width());
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.Caption() == Inside(f).Controls().窗口1->窗口名());

    // The pointer at the left edge but above the window: nothing.
    user::SetCursorPos(1, static_cast<int>(f.Top() / kTwips) - 5);
    Inside(f).Controls().Timer2.Fire();
    EXPECT_EQ(f.Left(), 60 - f.Width());
    // At the window's height: it slides back in and is active.
    user::SetCursorPos(1, static_cast<int>(f.Top() / kTwips) + 20);
    Inside(f).Controls().Timer2.Fire();
    EXPECT_EQ(f.Left(), 150);
    EXPECT_TRUE(Inside(f).IsActive());
    EXPECT_TRUE(Inside(f).Controls().Timer2.Enabled());
}

TEST_F(Form1Fixture, TrayClicksHideAndShowAndTheMenuRestartsTheTimer) {
    Form1 &f = Start();
    Inside(f).Controls().栏显图标1->MouseUp(1, 0);
    EXPECT_FALSE(f.Visible());
    Inside(f).Controls().栏显图标1->MouseUp(1, 0);
    EXPECT_TRUE(f.Visible());

    // The tray menu: its items in order, then dismissed.
    std::vector<std::u16string> names;
    for (const forms::Menu *item : Inside(f).Controls().菜单->Items())
        names.push_back(item->IsSeparator() ? u"-" : item->Caption());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"显示Vexilo计算器", u"隐藏Vexilo计算器", u"-",
                                                  u"关闭Vexilo计算器"}));
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        opened = test_support::WaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        if (opened)
            QApplication::activePopupWidget()->close();
    });
    Inside(f).Controls().栏显图标1->MouseUp(2, 0);
    EXPECT_TRUE(opened) << "the tray menu popped up and waited";
    EXPECT_TRUE(Inside(f).Controls().Timer2.Enabled());
    EXPECT_TRUE(f.Visible());

    // With auto-hide a parked window comes back on a left click.
    f.Settings.AutoHide = true;
    Inside(f).Controls().隐藏Vexilo计算器->Choose();
    EXPECT_LT(f.Left(), 0);
    Inside(f).Controls().栏显图标1->MouseUp(1, 0);
    EXPECT_EQ(f.Left(), 150);
}

TEST_F(Form1Fixture, TheTrayMenuClosesTheWindow) {
    Form1 &f = Start();
    Inside(f).Controls().关闭Vexilo计算器->Choose();
    EXPECT_TRUE(f.Unloaded());
    EXPECT_FALSE(Inside(f).Controls().Timer2.Enabled());
    EXPECT_TRUE(QFile::exists(SettingsPath()));
}

// ---- the activity timer ----------------------------------------------------------------------

TEST_F(Form1Fixture, TheCaretBlinksEvery700MillisecondsAcrossTheTickWrap) {
    Form1 &f = Start();
    struct Step {
        kernel::DWORD last, now;
        bool toggles;
    } steps[] = {
        {1000, 1700, false}, // exactly 700: not yet
        {1000, 1701, true},
        {0x7FFFFF00u, 0x800001C0u, true}, // across 2^31
        {0xFFFFFF00u, 0x000001C0u, true}, // across the wrap to 0
        {0xFFFFFF00u, 0x00000100u, false},
    };
    for (const Step &s : steps) {
        Inside(f).LastCaretToggle() = s.last;
        now_ = s.now;
        const bool before = Inside(f).Controls().Line1->Visible();
        Inside(f).Controls().Timer2.Fire();
        EXPECT_EQ(Inside(f).Controls().Line1->Visible() != before, s.toggles)
            << std::hex << s.last << " -> " << s.now;
        EXPECT_EQ(Inside(f).LastCaretToggle(), s.toggles ? s.now : s.last);
    }
}

TEST_F(Form1Fixture, ActiveAndInactiveColoursAndTheAutomaticTranslucency) {
    Form1 &f = Start();
    f.Settings.AutoTransparent = true;
    f.Settings.EditorTransparency = 100; // no skin over the background
    Inside(f).IsActive() = false;
    f.显示();
    const int x = static_cast<int>(Inside(f).Controls().Picture1->ScaleWidth()) - 5,
              y = static_cast<int>(Inside(f).Controls().Picture1->ScaleHeight()) - 5;
    EXPECT_EQ(gdi::GetPixel(Inside(f).Controls().Picture1->hDC(), x, y), 0xE0E0E0u);

    Inside(f).Controls().Timer2.Fire(); // the program comes to the front: white
    EXPECT_TRUE(Inside(f).IsActive());
    EXPECT_EQ(gdi::GetPixel(Inside(f).Controls().Picture1->hDC(), x, y), 0xFFFFFFu);
    EXPECT_FALSE(user::GetWindowLongA(f.hWnd(), user::GWL_EXSTYLE) & user::WS_EX_LAYERED);

    foreground_ = false;
    Inside(f).Controls().Line1->SetVisible(false);
    Inside(f)
        .Controls()
        .Timer2.Fire(); // another program in front: half transparent, caret steady, not redrawn
    EXPECT_FALSE(Inside(f).IsActive());
    EXPECT_TRUE(Inside(f).Controls().Line1->Visible());
    EXPECT_EQ(gdi::GetPixel(Inside(f).Controls().Picture1->hDC(), x, y), 0xFFFFFFu);
    std::uint8_t alpha = 0;
    ASSERT_TRUE(user::GetLayeredWindowAttributes(f.hWnd(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 127);

    foreground_ = true;
    Inside(f).Controls().Timer2.Fire();
    EXPECT_FALSE(user::GetWindowLongA(f.hWnd(), user::GWL_EXSTYLE) & user::WS_EX_LAYERED);

    // With a whole-window transparency set, the automatic one changes nothing.
    f.Settings.WindowTransparency = 30;
    foreground_ = false;
    Inside(f).Controls().Timer2.Fire();
    EXPECT_FALSE(user::GetWindowLongA(f.hWnd(), user::GWL_EXSTYLE) & user::WS_EX_LAYERED);
}

// ---- the wheel and the scroll bars -----------------------------------------------------------

TEST_F(Form1Fixture, TheWheelScrollsOneLineWithinTheBar) {
    Form1 &f = Start();
    for (int i = 1; i <= 40; ++i)
        f.Settings.Lines[i] = u"line";
    Inside(f).Editor().计算最大垂直滚动条();
    const int maximum = Inside(f).Controls().VScroll1->Max();
    ASSERT_GT(maximum, 2);
    Inside(f).Controls().窗口消息拦截1->滚轮动作(0, true, 0, 0);
    EXPECT_EQ(f.Settings.FirstLine, 1);
    Inside(f).Controls().窗口消息拦截1->滚轮动作(0, false, 0, 0);
    EXPECT_EQ(f.Settings.FirstLine, 2);
    EXPECT_EQ(Inside(f).Controls().VScroll1->Value(), 2);
    Inside(f).Controls().VScroll1->SetValue(maximum);
    EXPECT_EQ(f.Settings.FirstLine, maximum);
    Inside(f).Controls().窗口消息拦截1->滚轮动作(0, false, 0, 0);
    EXPECT_EQ(f.Settings.FirstLine, maximum);
    Inside(f).Controls().窗口消息拦截1->滚轮动作(0, true, 0, 0);
    EXPECT_EQ(f.Settings.FirstLine, maximum - 1);
}

// ---- pixel probes of the drawing -------------------------------------------------------------

class DrawFixture : public Form1Fixture {
  protected:
    Form1 &Pad() {
        Form1 &f = Start();
        f.Move(f.Left(), f.Top(), 600 * kTwips, 400 * kTwips);
        Pump();
        f.Settings.EditorTransparency = 100;
        Inside(f).IsActive() = false; // grey: a white outline stands out
        for (int i = 1; i <= app::kPadLines; ++i)
            f.Settings.Lines[i].clear();
        f.Settings.FirstLine = 1;
        f.Settings.FirstColumn = 0;
        f.Settings.CursorLine = 20;
        f.Settings.CursorColumn = 1;
        f.Settings.ClearSelection();
        return f;
    }
    // How many pixels of the colour lie in the columns [x0, x1) of line i's text.
    int Count(Form1 &f, int line, int x0, int x1, gdi::COLORREF colour) {
        const int lh = Inside(f).Editor().Geometry().LineHeight;
        const int top = (line - f.Settings.FirstLine) * lh;
        int n = 0;
        for (int y = top; y < top + lh; ++y)
            for (int x = x0; x < x1; ++x)
                n += gdi::GetPixel(Inside(f).Controls().Picture1->hDC(), x, y) == colour;
        return n;
    }
    // The columns of the characters [from, to) (1-based) of line i, as drawn with FirstColumn 0.
    std::pair<int, int> Columns(Form1 &f, int line, int from, int to) {
        return {3 + Inside(f).Editor().PrefixWidth(line, from - 1),
                3 + Inside(f).Editor().PrefixWidth(line, to - 1)};
    }
};

constexpr gdi::COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF, kBlue = gdi::RGB(0, 0, 255),
                        kMagenta = gdi::RGB(255, 0, 255), kGreen = gdi::RGB(0, 64, 0),
                        kBox = gdi::RGB(0, 112, 158), kGrey = 0xE0E0E0;

TEST_F(DrawFixture, TokensTakeTheirColours) {
    Form1 &f = Pad();
    f.Settings.Lines[1] = u"12+sin30=12.5";
    f.Settings.Lines[2] = u"2e3";
    f.Settings.Lines[3] = u"7＋8";
    f.显示();
    auto [d0, d1] = Columns(f, 1, 1, 3); // "12"
    EXPECT_GT(Count(f, 1, d0, d1, kBlack), 0);
    EXPECT_GT(Count(f, 1, d0, d1, kWhite), 0); // outlined
    EXPECT_EQ(Count(f, 1, d0, d1, kBlue), 0);
    auto [p0, p1] = Columns(f, 1, 3, 4); // "+"
    EXPECT_GT(Count(f, 1, p0, p1, kBlue), 0);
    auto [s0, s1] = Columns(f, 1, 4, 7); // "sin"
    EXPECT_GT(Count(f, 1, s0, s1, kMagenta), 0);
    auto [e0, e1] = Columns(f, 1, 9, 10); // "="
    EXPECT_GT(Count(f, 1, e0, e1, kBlue), 0);
    auto [r0, r1] = Columns(f, 1, 10, 14); // "12.5": the result
    EXPECT_GT(Count(f, 1, r0, r1, kGreen), 0);
    EXPECT_EQ(Count(f, 1, r0, r1, kBlack), 0);
    auto [c0, c1] = Columns(f, 2, 2, 3); // the "e" of 2e3, as the constant e
    EXPECT_GT(Count(f, 2, c0, c1, kMagenta), 0);
    auto [w0, w1] = Columns(f, 3, 2, 3); // a full-width plus, found as "+"
    EXPECT_GT(Count(f, 3, w0, w1, kBlue), 0);
}

TEST_F(DrawFixture, ALongLineScrolledSidewaysKeepsItsColoursToBothEdges) {
    Form1 &f = Pad();
    std::u16string line;
    for (int i = 0; i < 150; ++i)
        line += u"7+";
    f.Settings.Lines[1] = line + u"=1050";
    f.Settings.FirstColumn = 60; // 300 pixels to the right
    f.显示();
    const int width = static_cast<int>(Inside(f).Controls().Picture1->ScaleWidth());
    const int x0 = 3 - 5 * f.Settings.FirstColumn;
    int shown = 0;
    for (int k = 2; k <= 300; k += 2) { // every plus that lies wholly on the surface is blue
        const int left = x0 + Inside(f).Editor().PrefixWidth(1, k - 1),
                  right = x0 + Inside(f).Editor().PrefixWidth(1, k);
        if (left < 0 || right > width)
            continue;
        ++shown;
        EXPECT_GT(Count(f, 1, left, right, kBlue), 0) << "plus " << k / 2 << " at " << left;
    }
    EXPECT_GT(shown, 10);
}

TEST_F(DrawFixture, ASelectionOnOneLineIsWhiteOnBlueAndTheRestStaysPlain) {
    Form1 &f = Pad();
    f.Settings.Lines[2] = u"abcdef";
    f.Settings.Select(2, 2, 4, 2);
    f.显示();
    auto [a0, a1] = Columns(f, 2, 1, 2);
    EXPECT_GT(Count(f, 2, a0, a1, kWhite), 0); // "a": outlined
    auto [b0, b1] = Columns(f, 2, 2, 4);
    EXPECT_GT(Count(f, 2, b0, b1, kBox), 0); // "bc": on the box
    EXPECT_GT(Count(f, 2, b0, b1, kWhite), 0);
    auto [d0, d1] = Columns(f, 2, 4, 7);
    EXPECT_GT(Count(f, 2, d0, d1, kBlack), 0); // "def": black without an outline
    EXPECT_EQ(Count(f, 2, d0, d1, kWhite), 0);
    EXPECT_EQ(Count(f, 2, d0, d1, kBox), 0);
}

TEST_F(DrawFixture, ASelectionOverSeveralLines) {
    Form1 &f = Pad();
    f.Settings.Lines[3] = u"xyz";
    f.Settings.Lines[4] = u"middle";
    f.Settings.Lines[5] = u"ab+cd";
    f.Settings.Select(2, 3, 3, 5);
    f.显示();
    auto [x0, x1] = Columns(f, 3, 1, 2);
    EXPECT_EQ(Count(f, 3, x0, x1, kBox), 0);
    auto [y0, y1] = Columns(f, 3, 2, 4);
    EXPECT_GT(Count(f, 3, y0, y1, kBox), 0);
    auto [m0, m1] = Columns(f, 4, 1, 7);
    EXPECT_GT(Count(f, 4, m0, m1, kBox), 0);
    auto [e0, e1] = Columns(f, 5, 1, 3); // "ab" selected on the end line
    EXPECT_GT(Count(f, 5, e0, e1, kBox), 0);
    auto [r0, r1] = Columns(f, 5, 3, 6); // "+cd" styled: the plus in blue
    EXPECT_EQ(Count(f, 5, r0, r1, kBox), 0);
    EXPECT_GT(Count(f, 5, r0, r1, kBlue), 0);
}

TEST_F(DrawFixture, TheCursorLineBandAndTheSkinBlend) {
    Form1 &f = Pad();
    f.Settings.CursorLine = 2;
    f.显示();
    const int lh = Inside(f).Editor().Geometry().LineHeight;
    const gdi::HDC dc = Inside(f).Controls().Picture1->hDC();
    EXPECT_EQ(gdi::GetPixel(dc, 0, lh), gdi::RGB(59, 151, 211));            // the band's border
    EXPECT_EQ(gdi::GetPixel(dc, 50, lh + lh / 2), gdi::RGB(233, 243, 250)); // its fill
    EXPECT_EQ(gdi::GetPixel(dc, 50, 3 * lh + 2), kGrey);                    // outside it

    // Half transparent: the window's own surface at (4, 48) lies over the background.
    f.Settings.EditorTransparency = 50;
    Inside(f).IsActive() = true;
    f.显示();
    const int alpha = 图形操作::AlphaOfTransparency(50);
    for (auto [x, y] : {std::pair{30, 5 * lh + 3}, std::pair{200, 8 * lh + 1}}) {
        const gdi::COLORREF skin = gdi::GetPixel(f.hDC(), x + 4, y + 48);
        ASSERT_NE(skin, kWhite); // a skin that shows
        const gdi::COLORREF got = gdi::GetPixel(dc, x, y);
        auto blend = [&](int s, int d) {
            return static_cast<int>(std::lround((s * alpha + d * (255 - alpha)) / 255.0));
        };
        EXPECT_NEAR(gdi::GetRValue(got), blend(gdi::GetRValue(skin), 255), 1) << x << "," << y;
        EXPECT_NEAR(gdi::GetGValue(got), blend(gdi::GetGValue(skin), 255), 1);
        EXPECT_NEAR(gdi::GetBValue(got), blend(gdi::GetBValue(skin), 255), 1);
    }
}

TEST_F(DrawFixture, TheCaretAndTheHorizontalLimit) {
    Form1 &f = Pad();
    f.Settings.Lines[1] = u"abc";
    f.Settings.CursorLine = 1;
    f.Settings.CursorColumn = 1;
    f.显示();
    const int lh = Inside(f).Editor().Geometry().LineHeight;
    EXPECT_EQ(Inside(f).Controls().Line1->X1(), 2);
    EXPECT_EQ(Inside(f).Controls().Line1->Y1(), 0);
    EXPECT_EQ(Inside(f).Controls().Line1->Y2(), lh);
    f.Settings.CursorColumn = 3;
    f.显示();
    EXPECT_EQ(Inside(f).Controls().Line1->X1(), Inside(f).Editor().PrefixWidth(1, 2) + 2);
    EXPECT_EQ(Inside(f).Controls().HScroll1->Max(), 1); // short lines: the least limit

    // A line much wider than the text area sets the limit while it is in view.
    f.Settings.Lines[1] = std::u16string(200, u'9');
    f.显示();
    const int over =
        Inside(f).Editor().TextWidth(f.Settings.Lines[1]) - Inside(f).Editor().Geometry().TextAreaWidth;
    EXPECT_EQ(Inside(f).Controls().HScroll1->Max(), static_cast<int>(runtime::RoundHalfEven(over / 5.0)));
    // Scrolled to where only short lines are: the limit drops at the next redraw.
    for (int i = 100; i < 140; ++i)
        f.Settings.Lines[i] = u"1";
    Inside(f).Editor().计算最大垂直滚动条();
    Inside(f).Controls().VScroll1->SetValue(100);
    EXPECT_EQ(f.Settings.FirstLine, 100);
    EXPECT_EQ(Inside(f).Controls().HScroll1->Max(), 1);
    // A cursor column below 1 is raised to 1 by the redraw.
    f.Settings.CursorColumn = 0;
    f.显示();
    EXPECT_EQ(f.Settings.CursorColumn, 1);
}

} // namespace
