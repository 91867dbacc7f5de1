// sorvikw: the programmer application. Its resources go in first; the program entry does the rest.
// A termination signal ends the program the way File > Exit does: a running operation is aborted
// first (as by the Abort command), an open dialog or message box is answered with Cancel, and the
// quit is posted, so the frame is destroyed, the link closed and the trace ended as usual.
#include "app/app.h"
#include "app/frame.h"
#include "app/globals.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "platform/resource.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "resources/modules.h"

namespace {

void endAsFileExit(int)
{
    if (TApp* app = theApp(); app && app->frame) {
        TFrame* frame = app->frame;
        frame->abortFlag = 1;
        if (frame->quitPending == 0) {
            frame->quitPending = 1;
            dprint("quitPending==TRUE");
        }
    }
    if (TWindow* box = GetSysModalWindow())
        PostMessage(box, WM_COMMAND, IDCANCEL);
    PostQuitMessage(0);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::res::setModule(&sorvikwResources());
    platform::watchTerminationSignals(endAsFileExit);
    return platform::runProgram(argc, argv, OwlMain);
}
