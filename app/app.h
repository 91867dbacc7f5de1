// The application object: builds the main window, refuses to run beside another copy of the
// program or a sibling program of the product, and polls the serial line while the program is idle.
#pragma once

#include "platform/application.h"

class TFrame;
class TWindow;

class TApp : public TApplication {
public:
    TApp();
    ~TApp() override;

    // Ends the program with exit status 1 when isRunning finds another program's window; otherwise
    // builds the main screen, the frame with its bars, menu, icon and caption.
    void InitMainWindow() override;
    // The first call draws the screen and posts CM_INITIALIZE; later calls answer the programmer's
    // start request and post the quit once one is pending. Always true: the line is polled on.
    bool IdleAction(long idleCount) override;

    // 1 when a window of this program or of a sibling program exists (the earlier copy of this
    // program is brought to the front, a sibling is named in a message); else 0.
    short isRunning();
    // Moves window so that its centre lies on its parent's centre, size kept, repainted.
    static void centerDialog(TWindow* window);

    short initPending = 0;
    TFrame* frame = nullptr;
};

// The application object in force (the program has one), or nullptr.
TApp* theApp();

// The program entry proper: command line, application run, working directory restored.
int OwlMain(int argc, char** argv);
