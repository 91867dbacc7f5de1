// The application object: the single-instance rule, the main window and the idle processing.
#include "app/app.h"
#include "app/msgids.h"

#include "app/frame.h"
#include "app/globals.h"
#include "app/mainwindow.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "pure/protocol.h"
#include "platform/dialog.h"
#include "platform/gadgets.h"
#include "platform/instance.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "resources/msgids.h"

#include <cstring>
#include <strings.h>

namespace {
constexpr const char WINDOW_CLASS[] = "OwlWindow";
constexpr int GADGET_FONT_POINTS = 10;
constexpr int SEPARATOR_WIDTH = 6;

// The control bar from left to right: a command id (its bitmap has the same id), or 0 for a separator.
constexpr int CONTROL_BAR[] = {
    CM_FILESELECTDEVICE, 0, 0, 0,
    CM_FILEDESIGNFILE, CM_FILEPROFILELOAD, CM_FILECREATEFILE, CM_OPTIONSAPPEND, 0, 0, 0,
    CM_OPTIONSPROGRAM, CM_OPTIONSVERIFY, CM_OPTIONSLOAD, CM_OPTIONSBLANK, CM_OPTIONSCHECKSUM, CM_OPTIONSSIGNATURE,
    0, 0, 0,
    CM_ABORTOPERATION,
};

// The device operations that the programmer's start request repeats.
bool repeatedByStartRequest(short command)
{
    switch (command) {
    case CM_OPTIONSPROGRAM:
    case CM_OPTIONSVERIFY:
    case CM_OPTIONSCHECKSUM:
    case CM_OPTIONSLOAD:
    case CM_OPTIONSBLANK:
    case CM_OPTIONSSIGNATURE:
        return true;
    default:
        return false;
    }
}

// The format with the first "%s" replaced by title; the format is never handed to printf.
void nameWindow(char (&out)[256], const char* format, const char* title)
{
    out[0] = '\0';
    const char* mark = std::strstr(format, "%s");
    if (mark == nullptr) {
        copyText(out, format);
        return;
    }
    char head[128];
    const size_t n = static_cast<size_t>(mark - format);
    copyText(head, n + 1 < sizeof head ? n + 1 : sizeof head, format);  // the text before the mark
    copyText(out, head);
    appendText(out, title);
    appendText(out, mark + 2);
}

void traceStackAvail()
{
    // The figure is not measured here: 0, as the trace format allows.
    formatText(traceBuf, "  stackAvail=%d", 0);
    dprint(traceBuf);
}

}  // namespace

TApp* theApp() { return dynamic_cast<TApp*>(GetApplicationObject()); }

TApp::TApp() : TApplication(nullptr) {}

TApp::~TApp() = default;

void TApp::centerDialog(TWindow* window)
{
    if (window != nullptr)
        platform::centerDialog(*window, true);
}

short TApp::isRunning()
{
    char caption[128];
    char format[128];
    copyText(caption, TFrame::getMsg(MSG_CAPTION));
    copyText(format, TFrame::getMsg(MSG_ANOTHER_INSTANCE));

    for (int id = MSG_FIRST_TITLE;; ++id) {
        char title[128];
        copyText(title, TFrame::getMsg(id));
        if (title[0] == '\0')
            return 0;
        const platform::HWND window = platform::FindWindow(WINDOW_CLASS, title);
        if (window == 0)
            continue;
        if (strcasecmp(title, caption) == 0) {
            platform::activateFoundWindow(window);
        } else {
            MessageBeep(0);
            char found[128];
            if (platform::GetWindowText(window, found, sizeof found) == 0)
                copyText(found, title);
            char text[256];
            nameWindow(text, format, found);
            ::MessageBox(nullptr, text, caption, MB_OK);
        }
        return 1;
    }
}

void TApp::InitMainWindow()
{
    dprint("  Start - TApp::InitMainWindow ()");
    if (isRunning() == 1) {
        platform::endProgram(1);
        return;
    }

    EnableCtl3d(true);
    dprint("  Enabling CTL3D");

    auto* mainScreen = new TMainWindow(nullptr, "MAIN_SCREEN");
    // The frame's constructor may end the program; the main screen goes with it as its client.
    frame = new TFrame(nullptr, nullptr, mainScreen, true);
    if (platform::earlyEndStatus() >= 0) {
        // The constructor ended the program; the frame goes with its client (and, when it got as
        // far as the port count, through its destructor's steps).
        delete frame;
        frame = nullptr;
        return;
    }
    frame->Attr.X = 0;
    frame->Attr.Y = 0;

    dprint("  Creating status bar");
    frame->statusBar = new TStatusBar(frame, TGadget::Recessed, 0, new TGadgetWindowFont(GADGET_FONT_POINTS));

    dprint("  Creating control bar");
    frame->controlBar =
        new TControlBar(frame, TGadgetWindow::Horizontal, new TGadgetWindowFont(GADGET_FONT_POINTS));
    for (int id : CONTROL_BAR) {
        if (id == 0)
            frame->controlBar->Insert(*new TSeparatorGadget(SEPARATOR_WIDTH));
        else
            frame->controlBar->Insert(*new TButtonGadget(id, id, TButtonGadget::Command, false));
    }

    dprint("  Inserting sb and cb to framewindow");
    frame->Insert(*frame->controlBar, TDecoratedFrame::Top);
    frame->Insert(*frame->statusBar, TDecoratedFrame::Bottom);

    dprint("  Assigning main window - SetMainWindow ()");
    SetMainWindow(frame);

    dprint("  Assigning menu");
    frame->AssignMenu("COMMANDS");

    dprint("  Setting the dovrel icon");
    frame->SetIcon(this, "DOVREL_ICON");

    dprint("  Setting the title");
    frame->SetCaption(TFrame::getMsg(MSG_CAPTION));

    initPending = 1;
    dprint("  End - TApp::InitMainWindow ()");
}

bool TApp::IdleAction(long idleCount)
{
    TApplication::IdleAction(idleCount);
    if (frame == nullptr)
        return true;

    if (initPending == 1) {
        frame->drawQuantity();
        frame->drawDeviceArea();
        frame->PostMessage(WM_COMMAND, CM_INITIALIZE);
        dprint("  Post Initialize Message");
        traceStackAvail();
        initPending = 0;
    } else if (frame->quitPending == 0 && frame->rxCharReady() == 1) {
        // Only the start request means anything here; every other byte is dropped.
        const short c = frame->rxChar();
        if (c == START_REQUEST && repeatedByStartRequest(frame->lastCommand))
            frame->PostMessage(WM_COMMAND, static_cast<WPARAM>(frame->lastCommand));
    }

    if (frame->quitPending == 1) {
        PostQuitMessage(0);
        dprint("PostQuitMessage");
    }
    return true;
}
