/*
 * Runs the program from entry to exit code: runProgram sets up Qt and calls the program's main,
 * where an application object's Run builds the main window, loops over messages and tears the
 * window down. The loop alternates between Qt's events and the message queue, and calls the idle
 * action once both are drained. The current application and the early-end status are shared by the
 * whole process.
 */
#include "platform/application.h"
#include "platform/dialogunits.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/observer.h"
#include "platform/serialdevice.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/wait.h"
#include "platform/windowwidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

namespace {
TApplication* g_current = nullptr;
}

// The previous application is saved before the body replaces it, so nested applications must be
// destroyed in reverse order for the destructor to restore it.
TApplication::TApplication(const char* name) : TModule(name), previous_(g_current)
{
    g_current = this;
    platform::installInputWatch();
}

TApplication::~TApplication()
{
    delete mainWindow_;
    mainWindow_ = nullptr;
    if (g_current == this)
        g_current = previous_;
}

TApplication* TApplication::Current() { return g_current; }
TApplication* GetApplicationObject() { return g_current; }

void TApplication::InitMainWindow() { SetMainWindow(new TFrameWindow(nullptr, GetName())); }

bool TApplication::IdleAction(long idleCount)
{
    return mainWindow_ && mainWindow_->IsWindow() ? mainWindow_->IdleAction(idleCount) : false;
}

bool TApplication::CanClose() { return !mainWindow_ || mainWindow_->CanClose(); }

// The application owns the window from here on and deletes it in TermInstance or the destructor,
// so it must come from new. A window already set is not deleted by the replacement.
void TApplication::SetMainWindow(TFrameWindow* window) { mainWindow_ = window; }

void TApplication::InitInstance()
{
    InitMainWindow();
    if (platform::earlyEndStatus() >= 0)
        return;
    if (mainWindow_) {
        mainWindow_->Create();
        mainWindow_->Show(nCmdShow);
    }
}

void TApplication::TermInstance()
{
    // The member is cleared first, so code that runs during the window's destruction finds no main
    // window, and the destructor cannot delete it twice.
    TFrameWindow* w = mainWindow_;
    mainWindow_ = nullptr;
    if (w) {
        w->Destroy(0);
        delete w;
    }
}

int TApplication::Run()
{
    platform::installInputWatch();
    InitInstance();
    if (platform::earlyEndStatus() >= 0) {
        // InitMainWindow may have set a window before the early end was asked for, so the teardown
        // is still needed.
        TermInstance();
        return platform::earlyEndStatus();
    }
    int status = MessageLoop();
    TermInstance();
    platform::dropQuitMessages();
    return status;
}

int TApplication::MessageLoop()
{
    long idleCount = 0;
    for (;;) {
        platform::processWindowSystemEvents();
        bool dispatched = false;
        MSG msg;
        while (platform::takeNextMessage(msg, false)) {
            if (msg.message == WM_QUIT)
                return static_cast<int>(msg.wParam);
            DispatchMessage(msg);
            dispatched = true;
            platform::processWindowSystemEvents();
        }
        platform::clearInputPending();
        // Dispatching may have caused new events, so the queue is checked again before idling, and
        // the idle count restarts at 0.
        if (dispatched) {
            idleCount = 0;
            continue;
        }
        platform::announceShownDialogs();
        if (platform::queuedMessageCount() > 0 || platform::quitPending())
            continue;
        // Compared after the idle call: a count going from 40 to 41 means a byte was taken, and
        // the loop goes round without sleeping if more idle time was asked for.
        const uint64_t taken = platform::serialBytesTaken();
        bool more = IdleAction(idleCount++);
        if (platform::queuedMessageCount() > 0 || platform::quitPending())
            continue;
        // The idle poll took a byte: more may wait behind it, and they wake nobody.
        if (more && platform::serialBytesTaken() != taken)
            continue;
        // Sleep until something arrives that can change the idle poll's outcome (input, a posted
        // message, bytes on the line, a signal).
        while (!platform::waitForNextInput() && !more && platform::queuedMessageCount() == 0 &&
               !platform::quitPending()) {
        }
    }
}

bool TApplication::PumpWaitingMessages()
{
    platform::processWindowSystemEvents();
    MSG msg;
    while (platform::takeNextMessage(msg, true)) {
        DispatchMessage(msg);
        platform::processWindowSystemEvents();
    }
    platform::clearInputPending();
    return !platform::frontIsQuit();
}

namespace platform {

namespace {
int g_earlyEnd = -1;
}  // namespace

// A negative status becomes 0 because -1 stands for "not ending": endProgram(-5) ends with 0,
// endProgram(3) with 3.
void endProgram(int status) { g_earlyEnd = status < 0 ? 0 : status; }
int earlyEndStatus() { return g_earlyEnd; }
void resetEarlyEnd() { g_earlyEnd = -1; }

void exitProgram(int status) { throw ProgramExit{status}; }

int runCatchingExit(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const ProgramExit& e) {
        return e.status;
    }
    return -1;
}

int runProgram(int argc, char** argv, int (*programMain)(int, char**))
{
    // Set only when the QApplication is made here; it then lives until programMain has returned.
    // An existing one is used as it is, font included.
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        app = std::make_unique<QApplication>(argc, argv);
        // Menus and system message boxes in the same face as the dialogs.
        QFont font = QApplication::font();
        useSystemSansSerif(font);
        QApplication::setFont(font);
    }
    installInputWatch();
    attachTerminationSignals();
    try {
        return programMain(argc, argv);
    } catch (const ProgramExit& e) {
        return e.status;
    } catch (...) {
        // Any other exception ends here and becomes exit status 3.
        return 3;
    }
}

void processWindowSystemEvents()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves deferred deletions alone when no Qt event loop is running, so they are
    // sent by hand, but not inside a Qt callback, whose object might still be in use.
    if (qtCallbackDepth() == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace platform
