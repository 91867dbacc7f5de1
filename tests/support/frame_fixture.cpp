/*
 * Runs the program's main window inside the test process, against a simulated programmer and in a
 * temporary program directory. The constructor prepares the simulator, data files, environment and
 * globals, start() creates the window, runUntil() pumps messages and idle calls in place of a main
 * loop, and the destructor puts the surroundings back. The working directory, environment
 * variable, profile, message queue and UI observer belong to the whole process, and the old
 * runtime directory has a single slot, so benches must not overlap within one process.
 */
#include "frame_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <sys/stat.h>

#include "app/app.h"
#include "app/frame.h"
#include "app/globals.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/resource.h"
#include "platform/system.h"
#include "platform/wait.h"
#include "resources/ids.h"
#include "resources/modules.h"

namespace {

// The window registry of the single-instance rule is per user: each bench gets its own, so that
// benches of tests running side by side never see each other's frames.
std::optional<std::string> g_oldRuntimeDir;

void copyDataFiles(const QString& to, bool database, bool others)
{
    const QDir data(QStringLiteral(SORVIK_SOURCE_DIR "/data"));
    for (const QFileInfo& f : data.entryInfoList(QDir::Files)) {
        if (f.fileName() == QLatin1String("CMakeLists.txt"))
            continue;
        const bool isDatabase = f.fileName() == QLatin1String("SORVIK.DB");
        // Each flag rules its own kind of file: with database false and others true, SORVIK.DB is
        // skipped and the remaining files are copied.
        if (isDatabase ? !database : !others)
            continue;
        QFile::copy(f.filePath(), to + "/" + f.fileName());
    }
}

}  // namespace

FrameBench::FrameBench(FrameBenchSetup setup) : setup_(std::move(setup))
{
    bench_ = std::make_unique<sim::InProcessBench>(setup_.sim);
    transfers = sim::installTransferCommands(bench_->sim);
    operations = sim::installOperationCommands(bench_->sim);
    platform::VirtualClock::WakeSource moment;
    // UINT64_MAX says this source has no event of its own to wait for; it exists for the runUntil
    // hook, which looks up onEveryMoment at each call, so a test may set it after construction.
    moment.nextEventMs = [] { return UINT64_MAX; };
    moment.runUntil = [this](uint64_t) {
        if (onEveryMoment)
            onEveryMoment();
    };
    momentSource_ = bench_->clock.addWakeSource(moment);
    if (!setup_.simulatorOnCom1)
        sim::installSimulatorPorts({nullptr, nullptr, nullptr, nullptr});
    platform::res::setModule(&sorvikwResources());
    platform::resetMessageQueue();
    platform::resetKeyState();
    platform::resetBeepCount();
    platform::resetEarlyEnd();

    const QString d = dir_.path();
    copyDataFiles(d, setup_.database, setup_.dataFiles);
    const QString runtime = d + "/runtime";
    ::mkdir(runtime.toLocal8Bit().constData(), 0700);
    // The value is copied into a string because the setenv below may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv("SORVIK_RUNTIME_DIR"))
        g_oldRuntimeDir = old;
    else
        g_oldRuntimeDir.reset();
    ::setenv("SORVIK_RUNTIME_DIR", runtime.toLocal8Bit().constData(), 1);

    // Must be read before the change of directory, since the destructor returns to it.
    oldDir_ = QDir::currentPath().toStdString();
    QDir::setCurrent(d);

    // What the program entry would have set.
    std::memset(&profile, 0, sizeof profile);
    copyText(cmdLine, (d + "/sorvikw").toLocal8Bit().constData());
    copyText(startDir, d.toLocal8Bit().constData());
    argFile[0] = '\0';
    argDevice[0] = '\0';
    argTrace = setup_.trace;

    platform::setUiObserver(&op);
}

// The window goes first, while the observer, clock and simulator it may still use exist. The bench
// goes last, because the violation check and the removal of the wake source need it.
FrameBench::~FrameBench()
{
    if (app_) {
        TFrameWindow* w = app_->GetMainWindow();
        // Detached before the delete, so the application never holds a pointer to a destroyed
        // window.
        app_->SetMainWindow(nullptr);
        if (w) {
            w->Destroy(0);
            delete w;
        }
        app_.reset();
    }
    platform::setUiObserver(nullptr);
    // An answer the test scripted but no window asked for fails the test here.
    for (const auto& u : op.unused())
        ADD_FAILURE() << "expected but never shown: " << u;
    if (!violationsExpected_) {
        EXPECT_EQ(bench_->sim.violationText(), "") << "the programmer saw protocol violations";
    }
    platform::resetMessageQueue();
    platform::resetKeyState();
    argTrace = 0;
    onEveryMoment = nullptr;
    // The source's callback captures this object, so it must not outlive it in the clock.
    bench_->clock.removeWakeSource(momentSource_);
    QDir::setCurrent(QString::fromStdString(oldDir_));
    if (g_oldRuntimeDir)
        ::setenv("SORVIK_RUNTIME_DIR", g_oldRuntimeDir->c_str(), 1);
    else
        ::unsetenv("SORVIK_RUNTIME_DIR");
    bench_.reset();
}

// Returns the early-end status when one was set (0 or above), otherwise what runCatchingExit gave.
// An early end during InitMainWindow leaves the window uncreated.
int FrameBench::start()
{
    app_ = std::make_unique<TApp>();
    platform::resetEarlyEnd();
    const int status = platform::runCatchingExit([this] {
        app_->InitMainWindow();
        if (platform::earlyEndStatus() >= 0)
            return;
        if (TFrameWindow* w = app_->GetMainWindow()) {
            w->Create();
            w->Show(app_->nCmdShow);
        }
    });
    return platform::earlyEndStatus() >= 0 ? platform::earlyEndStatus() : status;
}

TFrame* FrameBench::frame() const { return app_ ? app_->frame : nullptr; }

// The command is recorded before it is dispatched, but searched_ is set only once the
// CM_INITIALIZE handler has returned. toFrame is worked out beforehand, so the frame is not
// touched after a handler that may have closed it.
void FrameBench::dispatch(const MSG& msg)
{
    TFrame* f = frame();
    const bool toFrame = f != nullptr && msg.hwnd == f && msg.message == WM_COMMAND;
    if (toFrame)
        frameCommands_.push_back(LOWORD(msg.wParam));
    DispatchMessage(msg);
    if (toFrame && LOWORD(msg.wParam) == CM_INITIALIZE)
        searched_ = true;
}

// The condition is tested before the quit flag and the limit, so one that already holds succeeds
// even with limitMs 0 or after WM_QUIT. Once WM_QUIT has been taken, later calls pump nothing and
// just report done().
bool FrameBench::runUntil(const std::function<bool()>& done, uint64_t limitMs)
{
    if (!app_)
        return done();
    const uint64_t deadline = clock().nowMs() + limitMs;
    long idleCount = 0;
    for (;;) {
        if (done())
            return true;
        if (quitTaken_ || clock().nowMs() >= deadline)
            return false;
        bool dispatched = false;
        MSG msg;
        while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitTaken_ = true;
                quitCode_ = static_cast<int>(msg.wParam);
                return done();
            }
            dispatch(msg);
            dispatched = true;
            if (done())
                return true;
        }
        platform::clearInputPending();
        // Any dispatched message ends the idle run: both counts restart at 0 and the queue is
        // looked at again before the next idle call.
        if (dispatched) {
            idleCount = 0;
            idleCalls_ = 0;
            continue;
        }
        // Announcing a dialog can lead to an answer that posts messages, so the queue is checked
        // again before going idle.
        platform::announceShownDialogs();
        if (platform::queuedMessageCount() > 0 || platform::quitPending())
            continue;
        // The argument counts up 0, 1, 2 while nothing arrives; idleCalls_ is the copy
        // runUntilIdle() watches. Work posted by the idle action is handled at once, without the
        // wait below.
        app_->IdleAction(idleCount++);
        ++idleCalls_;
        if (platform::queuedMessageCount() > 0 || platform::quitPending())
            continue;
        platform::waitForInput(20);
    }
}

void FrameBench::runUntilIdle()
{
    // Two idle calls in a row with nothing dispatched in between.
    idleCalls_ = 0;
    // Without the reset above, a count left by an earlier run could satisfy this at once. The
    // result is dropped, so the call also returns when 5000 ms pass without the program settling.
    runUntil([&] { return idleCalls_ >= 2 && platform::queuedMessageCount() == 0; }, 5000);
}

bool FrameBench::searched() const { return searched_; }

int FrameBench::countShown(const std::string& what) const
{
    int n = 0;
    for (const testsupport::SeenWindow& w : op.seen()) {
        const bool box = w.kind == testsupport::SeenWindow::MessageBox;
        // Message boxes count only under "MessageBox", whatever their own name; other windows
        // count by name.
        n += (box ? what == "MessageBox" : w.name == what) ? 1 : 0;
    }
    return n;
}

std::string FrameBench::dir() const { return dir_.path().toStdString(); }

std::string FrameBench::trace() const
{
    QFile f(dir_.filePath("TRACE.TXT"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// The test's hook runs first, so it can still script an answer for this very dialog. A fallback is
// added as an ordinary expectation only when none is pending under that name, so a scripted answer
// wins; the base class then handles the dialog.
void FrameBench::Operator::dialogShown(TDialog& dialog)
{
    if (bench_.onDialog)
        bench_.onDialog(dialog);
    const std::string name = dialog.GetResourceName();
    if (auto fb = bench_.fallbacks_.find(name); fb != bench_.fallbacks_.end()) {
        const auto pending = unused();
        if (std::find(pending.begin(), pending.end(), name) == pending.end())
            onDialog(name).press(fb->second);
    }
    ScriptedOperator::dialogShown(dialog);
}

// The hooks run before the base class, so what they script or change is in place when it acts.
void FrameBench::Operator::waiting()
{
    if (bench_.onWaiting)
        bench_.onWaiting();
    if (bench_.onEveryMoment)
        bench_.onEveryMoment();
    ScriptedOperator::waiting();
}
