// The application object and the main message loop.
//
// Run: InitMainWindow (the program builds its main window and calls SetMainWindow), then the main
// window is created and shown, then the message loop runs until PostQuitMessage; Run returns the
// quit code after the main window has been destroyed and deleted.
//
// The loop: let window-system input through, dispatch every queued message; when the queue is
// empty, call IdleAction(idleCount) once (idleCount counts the idle calls since the last message),
// then block in platform::waitForNextInput until something arrives: window-system input, a posted
// message, serial data (the line's notifier) or a termination signal. An idle program thus sleeps
// in the event dispatcher and wakes only for events; the idle poll runs whenever the queue empties
// and whenever bytes arrive (at once again when it has just taken a byte, as more may wait). While
// IdleAction returns false the loop waits until something happens before calling it again.
//
// Ending early: platform::endProgram(status), called before the message loop (InitMainWindow, a
// constructor it runs), asks for the end without unwinding anything: the caller returns as usual,
// Run then creates no window and runs no loop, and the program's entry returns the status.
// (platform::exitProgram, which unwinds, remains for code outside the program's own.)
#pragma once

#include "platform/messages.h"
#include "platform/window.h"

#include <functional>

class TApplication : public TModule {
public:
    explicit TApplication(const char* name = nullptr);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Builds the main window; the base makes an empty frame.
    virtual void InitMainWindow();
    // Idle time in the main loop; the base hands it to the main window. True asks for more.
    virtual bool IdleAction(long idleCount);
    virtual bool CanClose();

    int Run();
    void SetMainWindow(TFrameWindow* window);
    TFrameWindow* GetMainWindow() const { return mainWindow_; }
    // Dispatches every waiting message (input first); stops before a quit. False after a quit.
    bool PumpWaitingMessages();
    // The three-dimensional look of dialog controls is the style's own here; kept for the calls.
    void EnableCtl3d(bool enable = true) { ctl3d_ = enable; }
    bool Ctl3dEnabled() const { return ctl3d_; }

    int nCmdShow = SW_SHOWNORMAL;

    static TApplication* Current();

protected:
    virtual void InitInstance();
    virtual void TermInstance();
    virtual int MessageLoop();

private:
    TFrameWindow* mainWindow_ = nullptr;
    bool ctl3d_ = false;
    TApplication* previous_ = nullptr;
};

TApplication* GetApplicationObject();

namespace platform {

// Asks the program to end with status before its message loop; nothing is thrown.
void endProgram(int status);
// The status asked for with endProgram, or -1 when the program is not ending early.
int earlyEndStatus();
// Forgets an early end (a test's next program run).
void resetEarlyEnd();

// Thrown by exitProgram; runProgram and runCatchingExit catch it. Never escapes those.
struct ProgramExit {
    int status;
};
// Leaves the program with status: unwinds to runProgram (or runCatchingExit), running the
// destructors on the way. Not for use inside a Qt signal or event handler.
[[noreturn]] void exitProgram(int status);

// The program's main: makes the QApplication (if none), installs the input watch, runs
// programMain(argc, argv) and returns its result, or the status given to exitProgram.
int runProgram(int argc, char** argv, int (*programMain)(int, char**));
// Runs fn; returns -1 when it returned normally, else the status given to exitProgram.
int runCatchingExit(const std::function<void()>& fn);

// One pass of the loop's input step: window-system events, without blocking, without the queue.
void processWindowSystemEvents();

}  // namespace platform
