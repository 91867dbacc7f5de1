// Start-up and shut-down of the application against the in-process programmer: the search on AUTO
// port and baud, the Retry / Setup / Exit loop, the early ends, the whole run with its trace, and
// the size of the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame.h"
#include "app/globals.h"
#include "app/mainwindow.h"
#include "app/profile.h"
#include "app/statushelp.h"
#include "pure/textutil.h"
#include "support/frame_fixture.h"
#include "support/trace_checks.h"
#include "platform/application.h"
#include "platform/gadgets.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "sim/protocol.h"

namespace {

using testsupport::inOrder;
using testsupport::traceTexts;

// The program entry run in this process with the bench's working directory and ports.
int runProgram(FrameBench& b, std::vector<std::string> args)
{
    args.insert(args.begin(), b.dir() + "/sorvikw");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return platform::runCatchingExit([&] {
        const int r = OwlMain(static_cast<int>(argv.size()), argv.data());
        platform::exitProgram(r);
    });
}

}  // namespace

TEST(EntryStartup, FindsTheProgrammerOnAutoPortAndBaud)
{
    FrameBench b;
    ASSERT_TRUE(sim::parseVersion("5.12", b.sim().state().version.firmware));
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());

    TFrame* f = b.frame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->portCount, 1);
    EXPECT_EQ(profile.commPort, -1);
    EXPECT_EQ(profile.baudRate, -1);
    EXPECT_STREQ(f->firmwareVersion, "5.12");
    EXPECT_EQ(b.bench().link.pcBaudRate(), 38400);
    EXPECT_TRUE(b.bench().link.portOpen());
    EXPECT_EQ(b.countShown("SETUP_DIALOG"), 0);
    EXPECT_FALSE(b.quitTaken());
    // The search is over: messages flow again, the splash is gone.
    EXPECT_EQ(f->noPump, 0);
    EXPECT_EQ(f->logoShown, 0);
    EXPECT_EQ(f->logoWindow, nullptr);
    EXPECT_EQ(b.frameCommands().front(), static_cast<unsigned>(CM_INITIALIZE));

    // The first idle moment wrote the quantity; the caption is the program's.
    auto* screen = dynamic_cast<TMainWindow*>(f->GetClientWindow());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetDlgItemTextString(IDC_MAIN_QUANTITY), "1");
    EXPECT_STREQ(f->GetCaption(), "Dovrel Sorvik Programmer");
    EXPECT_EQ(b.app()->initPending, 0);
}

TEST(EntryStartup, FrameStartsTopLeftAndFitsScreenAndBars)
{
    FrameBench b;
    ASSERT_EQ(b.start(), -1);
    TFrame* f = b.frame();
    ASSERT_NE(f, nullptr);
    const TRect frame = f->GetWindowRect();
    const TRect client = f->GetClientWindow()->GetWindowRect();
    const TRect bar = f->controlBar->GetWindowRect();
    const TRect status = f->statusBar->GetWindowRect();
    const int bx = GetSystemMetrics(SM_CXBORDER);
    const int by = GetSystemMetrics(SM_CYBORDER);

    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);

    // Nothing clipped and nothing to spare: the bars and the main screen fill the frame exactly.
    EXPECT_EQ(client.Width() + 2 * bx, frame.Width());
    EXPECT_EQ(bar.top, frame.top + by + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(client.top, bar.bottom);
    EXPECT_EQ(status.top, client.bottom);
    EXPECT_EQ(status.bottom, frame.bottom - by);
    // The main screen keeps the size of its resource (362 x 179 dialog units, rounded to pixels).
    EXPECT_EQ(client.Width(), (362 * 6 + 2) / 4);
    EXPECT_EQ(client.Height(), (179 * 13 + 4) / 8);
}

// The answers given in the cannot-communicate dialog while the programmer stays silent.
constexpr int ESC = -1;
struct RetryCase {
    const char* name;
    std::vector<int> answers;  // button ids, or ESC; the last one is Exit
};

class EntryRetryLoop : public testing::TestWithParam<RetryCase> {};

TEST_P(EntryRetryLoop, SearchesAgainUntilExitThenQuitsNormally)
{
    const RetryCase& c = GetParam();
    FrameBench b;
    b.sim().setFault(sim::Fault::Silence);
    // Setup's communications dialog is left with Cancel: the search goes on as before.
    b.fallback("COMM_SETUP_DIALOG", IDCANCEL);
    for (int a : c.answers) {
        if (a == ESC)
            b.op.onDialog("SETUP_DIALOG").escape();
        else
            b.op.onDialog("SETUP_DIALOG").press(a);
    }
    ASSERT_EQ(b.start(), -1);
    b.runUntil([] { return false; });

    EXPECT_EQ(b.countShown("SETUP_DIALOG"), static_cast<int>(c.answers.size()));
    EXPECT_GE(platform::beepCount(), static_cast<int>(c.answers.size()));
    EXPECT_TRUE(b.quitTaken());
    EXPECT_EQ(b.quitCode(), 0);
    EXPECT_TRUE(b.searched());
    EXPECT_EQ(b.frame()->noPump, 0);
    EXPECT_EQ(b.frame()->logoShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, EntryRetryLoop,
                         testing::Values(RetryCase{"ExitAtOnce", {7}}, RetryCase{"RetryThenExit", {1, 7}},
                                         RetryCase{"EscCountsAsRetry", {ESC, 7}},
                                         RetryCase{"SetupTriesAgain", {6, 1, 7}}),
                         [](const testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST(EntryStartup, RetryFindsAProgrammerThatCameBack)
{
    FrameBench b;
    b.sim().setFault(sim::Fault::Silence);
    b.op.onDialog("SETUP_DIALOG").then([&](TDialog&) { b.sim().clearFaults(); }).press(1);
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());
    b.runUntilIdle();

    ASSERT_EQ(b.countShown("SETUP_DIALOG"), 1);
    const std::map<int, std::string> texts{
        {10073, "Cannot Communicate to the Sorvik Programmer:"},
        {10074, "  -  Make Sure Power is Turned On."},
        {10075, "  -  Check Serial Port Connection."},
        {10076, "  -  Remove Device from Socket."},
        {10077, "  -  Programmer Failed POST (see Help)."},
        {1, "&Retry"},
        {6, "&Setup"},
        {7, "E&xit"},
        {4, "&Help"},
    };
    EXPECT_EQ(b.op.seen()[0].texts, texts);
    EXPECT_FALSE(b.quitTaken());
    EXPECT_EQ(b.bench().link.pcBaudRate(), 38400);
    EXPECT_STRNE(b.frame()->firmwareVersion, "");
}

// A program directory longer than the Part-sized fields: held whole, so the settings, the help
// file and the configuration and algorithm files are found where the program lies.
TEST(EntryStartup, ALongProgramDirectoryIsHeldWhole)
{
    FrameBench b;
    const QString longDir = QString::fromStdString(b.dir()) + "/" + QString(150, 'p') + "/" + QString(60, 'q');
    ASSERT_TRUE(QDir().mkpath(longDir));
    for (const QFileInfo& fi : QDir(QString::fromStdString(b.dir())).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fi.filePath(), longDir + "/" + fi.fileName()));
    const std::string dir = longDir.toStdString();
    copyText(startDir, dir.c_str());
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());
    TFrame* f = b.frame();
    EXPECT_EQ(std::string(f->appDir), dir);
    EXPECT_EQ(std::string(profile.curDir), dir);

    profile.commPort = 0;
    profile.baudRate = 19200;
    ASSERT_EQ(f->writeIniFile("SORVIK.INI"), 1);
    EXPECT_TRUE(QFile::exists(longDir + "/SORVIK.INI"));
    char help[FILE_PATH_SIZE];
    ASSERT_TRUE(helpFilePath(help, sizeof help, f->appDir));
    EXPECT_EQ(std::string(help), dir + "/SORVIKW.HLP");
    // The device's configuration and algorithm come from the program directory.
    EXPECT_EQ(f->autoSelect("ZRS128"), 1);
    EXPECT_TRUE(b.sim().state().gateArray.configured);
    EXPECT_TRUE(b.sim().state().algorithmFile.loaded);
}

// Early ends, each before the message loop: a message box without owner and exit status 1.
struct EarlyEnd {
    const char* name;
    bool database;
    bool port;
    const char* text;
};

class EntryEarlyEnd : public testing::TestWithParam<EarlyEnd> {};

TEST_P(EntryEarlyEnd, ShowsItsMessageAndEndsWithStatusOne)
{
    const EarlyEnd& c = GetParam();
    FrameBenchSetup setup;
    setup.database = c.database;
    setup.simulatorOnCom1 = c.port;
    FrameBench b(setup);
    b.op.onMessageBox(c.text, IDOK, " ");

    EXPECT_EQ(runProgram(b, {"-T"}), 1);

    EXPECT_EQ(b.countShown("MessageBox"), 1);
    const auto texts = traceTexts(b.trace());
    EXPECT_TRUE(inOrder(texts, {"START -> app.run ()", " Start - Building TFrame"}));
    // Neither the end of the run is traced nor the message loop entered.
    EXPECT_FALSE(inOrder(texts, {"END -> app.run ()"}));
    EXPECT_FALSE(inOrder(texts, {"  Post Initialize Message"}));
    EXPECT_EQ(GetApplicationObject(), nullptr);
    // Nothing unwinds: the frame's destructor runs once, at the port count's end only.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), " Start - Deleting TFrame"), c.port ? 0 : 1);
    if (c.port) {
        EXPECT_FALSE(inOrder(texts, {"  Device DB Loaded"}));
    } else {
        EXPECT_TRUE(inOrder(texts, {" Start - Deleting TFrame", " End - Deleting TFrame"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, EntryEarlyEnd,
                         testing::Values(EarlyEnd{"NoDatabase", false, true, "Error Opening DB File"},
                                         EarlyEnd{"NoSerialPort", true, false, "Serial Port Not Installed"}),
                         [](const testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

TEST(EntryEarlyEnd, NoSerialPortStillTakesTheFrameDown)
{
    FrameBenchSetup setup;
    setup.simulatorOnCom1 = false;
    setup.trace = 1;
    FrameBench b(setup);
    b.op.onMessageBox("Serial Port Not Installed", IDOK, " ");
    EXPECT_EQ(b.start(), 1);
    EXPECT_EQ(b.frame(), nullptr);
    EXPECT_TRUE(inOrder(traceTexts(b.trace()), {"  Checking number of ports", " Start - Deleting TFrame",
                                                "  Start - deinitComm ()", " End - Deleting TFrame"}));
}

// The whole run: the program finds the programmer, File > Exit ends it with status 0, and the
// trace holds the steps of start-up and shut-down in order.
TEST(EntryRun, ExitEndsWithStatusZeroAndTracesTheRun)
{
    FrameBench b;
    bool asked = false;
    b.onWaiting = [&] {
        TApp* app = theApp();
        if (!asked && app && app->frame && app->frame->firmwareVersion[0] != '\0' && app->frame->logoShown == 0 &&
            app->frame->noPump == 0) {
            asked = true;
            PostMessage(app->frame, WM_COMMAND, CM_QUIT);
        }
    };
    EXPECT_EQ(runProgram(b, {"-T"}), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(b.countShown("SETUP_DIALOG"), 0);

    const auto texts = traceTexts(b.trace());
    EXPECT_TRUE(inOrder(texts, testsupport::startAndExitTrace()));
    EXPECT_EQ(texts.back(), "END -> app.run ()");
}

TEST(EntryRun, ExitInTheRetryDialogEndsNormallyAndTakesTheFrameDown)
{
    FrameBench b;
    b.sim().setFault(sim::Fault::Silence);
    b.op.onDialog("SETUP_DIALOG").press(7);
    EXPECT_EQ(runProgram(b, {"-T"}), 0);
    EXPECT_TRUE(inOrder(traceTexts(b.trace()), {"  End - findProgrammer ()", "  End - initProgrammer ()",
                                                " Start - Deleting TFrame", " End - Deleting TFrame",
                                                "END -> app.run ()"}));
}

TEST(EntryRun, WithoutTraceOptionNoTraceFile)
{
    FrameBench b;
    b.onWaiting = [&] {
        TApp* app = theApp();
        if (app && app->frame && app->frame->firmwareVersion[0] != '\0' && app->frame->quitPending == 0 &&
            app->frame->noPump == 0)
            PostMessage(app->frame, WM_COMMAND, CM_QUIT);
    };
    EXPECT_EQ(runProgram(b, {"-?"}), 0);
    EXPECT_EQ(b.trace(), "");
}
